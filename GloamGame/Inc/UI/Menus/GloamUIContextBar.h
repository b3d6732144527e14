// The strip of input prompts a menu shows ("contextBar_mc"): the active screen hands it its
// actions, ActionScript builds a prompt for each and reports their renderers, screens enable or
// disable single prompts, and a click on a prompt goes out as a UI command the menu answers like
// the input.
#pragma once

#include "UnGFxObjects.h"
#include "UnMap.h"
#include "UnScript.h"

class UBroadcastPublisher;

// One prompt of a screen: its action, its text and where it sits (0 left, ...).
struct FGloamUIContextAction {
  FString ActionName;
  FString Description;
  BYTE Alignment = 0;
};
DECLARE_STRUCT(FGloamUIContextAction)

class UGloamUIContextBar : public UGFxObject {
  DECLARE_CLASS(UGloamUIContextBar, UGFxObject, CLASS_Transient, GloamGame)

public:
  struct FActionEntry {
    UGFxObject* Renderer = nullptr;
    BITFIELD bEnabled : 1 = 1;
  };
  NOT_REFLECTED TMap<FName, FActionEntry> mActions;
  UBroadcastPublisher* mBroadcaster = nullptr;

  SCRIPT_NATIVE(void, UpdateContent, ())
  SCRIPT_NATIVE(void, UpdateItems, ())
  SCRIPT_NATIVE(void, OnItemClicked, (UGFxObject * _Item))

  // The clip's "updateContent", "updateMovieClips" and "onItemClicked_CPP" reach the natives.
  void BindCallbacks();
  void SetActions(const TArray<FGloamUIContextAction>& _Actions);
  // The array becomes the clip's "content"; the map starts afresh from its action names.
  void SetContextBarContent(UGFxObject* _Content);
  void SetActionEnabled(const FString& _ActionName, UBOOL _bEnabled, UBOOL _bApply);
  void ClearActions();
  UBOOL HasAction(const FString& _ActionName) const { return mActions.Find(FName(*_ActionName)) != nullptr; }

  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};
