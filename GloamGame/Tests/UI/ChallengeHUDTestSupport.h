// The challenge HUD's three widgets as the HUD's content makes them, staged on a test movie and
// bound to the components as the HUD's sub-movies bind them (each then waits hidden).
#pragma once

#include "GameContent.h"
#include "GloamUIChallengeMode.h"
#include "GloamUIComponentManager.h"
#include "UnGFxObjects.h"
#include "UnPackage.h"

#include <string>

// The definition's clips and timeline below a new stage clip of the name; null without the
// definition (GloamHUD not loaded).
inline UGFxObject* StageMovieDefinition(UGFxMoviePlayer* _Movie, const TCHAR* _ClipName, const TCHAR* _Definition,
                                        UClass* _Class = nullptr) {
  const UGFxMovieDefinition* Definition = LoadObject<UGFxMovieDefinition>(nullptr, _Definition);
  if (!_Movie || !_Movie->GetMovie() || !Definition) return nullptr;
  const std::string Name(_ClipName);
  UGFxObject* Clip = _Movie->Wrap(_Movie->GetMovie()->GetStage().AddChild(std::wstring(Name.begin(), Name.end())), _Class);
  Definition->Build(Clip);
  return Clip;
}

// TRUE when the component took the widget.
inline UBOOL BindChallengeWidget(UGloamUIComponent* _Component, UGFxMoviePlayer* _Movie, const TCHAR* _ClipName,
                                 const TCHAR* _Definition) {
  UGFxObject* Widget = StageMovieDefinition(_Movie, _ClipName, _Definition);
  if (!_Component || !Widget || !_Component->OnContentLoaded(FName(_ClipName), Widget)) return FALSE;
  _Component->AddReferencedObject(Widget);
  _Component->OnContentAttached(FName(_ClipName));
  return TRUE;
}

// The manager's three components bound to their widgets (the timer needs the manager's HUD).
inline UBOOL BindChallengeHUD(UGloamUIComponentManager* _Manager, UGFxMoviePlayer* _Movie) {
  if (!_Manager || !UseGameContent() || !UObject::LoadPackage(nullptr, TEXT("GloamHUD"), LOAD_None)) return FALSE;
  return BindChallengeWidget(_Manager->GetComponent(GLOAMUI_ChallengeScore), _Movie, TEXT("ChallengeMode_Score_mc"),
                             TEXT("GloamHUD.ChallengeModeScore")) &&
         BindChallengeWidget(_Manager->GetComponent(GLOAMUI_ChallengeTimer), _Movie, TEXT("ChallengeMode_Timer_mc"),
                             TEXT("GloamHUD.ChallengeModeTimer")) &&
         BindChallengeWidget(_Manager->GetComponent(GLOAMUI_ChallengeLeaderboard), _Movie,
                             TEXT("ChallengeMode_Leaderboard_mc"), TEXT("GloamHUD.ChallengeModeLeaderboard"));
}
