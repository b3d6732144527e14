// Tests that need an objective in a given state, whatever the transition rules say: it is
// registered silently and its record takes the state.
#pragma once

#include "GloamObjectiveManager.h"

inline void ForceObjectiveState(UGloamObjectiveManager* _Manager, UGloamObjectiveBase* _Objective, BYTE _State) {
  _Manager->AddObjective(_Objective, FALSE);
  if (FGloamObjectiveRecord* Record = _Manager->GetObjectiveRecordOf(_Objective)) Record->mState = _State;
}

#include "UnLocalize.h"

#include <map>
#include <string>

// Texts by section and key, whatever the file, as the localised files would give them; the source
// while it lives.
class FObjectiveTestTexts : public FLocalizedTextSource {
public:
  FObjectiveTestTexts() { appSetLocalizedTextSource(this); }
  ~FObjectiveTestTexts() override { appSetLocalizedTextSource(nullptr); }
  void Set(const TCHAR* _Section, const TCHAR* _Key, const TCHAR* _Text) { mTexts[Key(_Section, _Key)] = _Text; }
  UBOOL FindLocalizedText(const TCHAR* /*_Package*/, const TCHAR* _Section, const TCHAR* _Key, FString& _Out) const override {
    const auto Found = mTexts.find(Key(_Section, _Key));
    if (Found == mTexts.end()) return FALSE;
    _Out = FString(Found->second.c_str());
    return TRUE;
  }

private:
  static std::string Key(const TCHAR* _Section, const TCHAR* _Key) { return std::string(_Section) + "|" + _Key; }
  std::map<std::string, std::string> mTexts;
};
