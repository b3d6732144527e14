// The contextual action prompts as gameplay tests read them: a component whose two sub-movie clips
// are bound (as the HUD movie binds them once loaded), so prompts take widgets, and what a prompt's
// widget plays. Without a HUD movie a fade ends at once, so a prompt faded out frees its widget
// while one taken ("_Completed") or failed keeps it until its clip's outro ends.
#pragma once

#include "GFxMovie.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "UnGFxObjects.h"
#include "UnObject.h"

#include <initializer_list>

// The widgets made and both clips bound; the movie playing them is returned. The named actions
// show whatever the player's HUD options (no settings list them here).
inline UGFxMoviePlayer* BindContextualActionClips(UGloamUIContextualActionsComponent* _Prompts,
                                                  std::initializer_list<const TCHAR*> _Shown = {}) {
  if (!_Prompts) return nullptr;
  if (!_Prompts->Widgets[0]) _Prompts->Init();
  for (const TCHAR* Name : _Shown) _Prompts->SetActionState(FName(Name), 0);
  auto* Player = ConstructObject<UGFxMoviePlayer>(_Prompts);
  if (!Player->Start(TEXT("Test.ContextualActions"))) return nullptr;
  FGFxDisplayObject& Stage = Player->GetMovie()->GetStage();
  _Prompts->OnContentLoaded(FName(TEXT("InWorldContextualActions_mc")), Player->Wrap(Stage.AddChild(L"InWorld_mc")));
  _Prompts->OnContentLoaded(FName(TEXT("StaticContextualActions_mc")), Player->Wrap(Stage.AddChild(L"Static_mc")));
  return Player;
}

// The widget holding the action's prompt, or null.
inline UGloamUIContextualActionBase* FindPromptWidget(const UGloamUIContextualActionsComponent* _Prompts, FName _Name) {
  if (!_Prompts) return nullptr;
  for (UGloamUIContextualActionBase* Widget : _Prompts->Widgets)
    if (Widget && Widget->Clip && Widget->ActionName == _Name) return Widget;
  return nullptr;
}

// The outro the action's widget plays or has queued (CAKIND_Label: the prompt was taken);
// CAKIND_None when it plays none.
inline BYTE PromptOutroKind(const UGloamUIContextualActionsComponent* _Prompts, FName _Name) {
  const UGloamUIContextualActionBase* Widget = FindPromptWidget(_Prompts, _Name);
  if (!Widget) return (BYTE)CAKIND_None;
  if (Widget->AnimState == CAANIM_Outro) return Widget->AnimKind;
  return Widget->QueuedOp == CAQUEUED_Outro ? Widget->QueuedKind : (BYTE)CAKIND_None;
}

// Widgets of the pool in use (prompts shown or leaving).
inline INT NumPromptWidgetsInUse(const UGloamUIContextualActionsComponent* _Prompts) {
  INT Count = 0;
  for (const UGloamUIContextualActionBase* Widget : _Prompts->Widgets) Count += Widget && Widget->Clip ? 1 : 0;
  return Count;
}
