/*
 * Keeps one on-screen prompt per key and passes the changes on to the HUD's contextual actions
 * component. The map from key to shown prompt lets a caller replace or remove a prompt by key
 * alone.
 */
#include "GloamContextualPrompts.h"

#include "GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamContextualPromptRegistry) {}

UGloamContextualPromptRegistry* UGloamContextualPromptRegistry::GetCurrent() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->ContextualPrompts : nullptr;
}

void UGloamContextualPromptRegistry::AddContextualPrompt(FName _Key, FName _Prompt, const FUITextRef& _Label, INT /*_Value*/,
                                                         INT /*_Extra*/, AActor* _Anchor, FName _AnchorSocket) {
  UGloamUIContextualActionsComponent* Hud = UGloamUIContextualActionsComponent::GetCurrent();
  // Returns before the map is touched, so a key is not recorded for a prompt that had no HUD to go
  // to.
  if (!Hud || _Prompt.IsNone()) return;
  if (const FName* Shown = mShownPrompts.Find(_Key); Shown && *Shown != _Prompt) Hud->RemoveAction(*Shown, 0);
  mShownPrompts.Set(_Key, _Prompt);
  Hud->SetActionLabel(_Prompt, _Label);
  // The prompt floats over the object it concerns.
  if (_Anchor) {
    Hud->SetActionAnchor(_Prompt, _Anchor, _AnchorSocket, _AnchorSocket.IsNone() ? UIANCHOR_Bone : UIANCHOR_Socket,
                         FVector2D(0.f, 0.f));
  }
  Hud->AddAction(_Prompt, CAKIND_Fade);
}

void UGloamContextualPromptRegistry::RemoveContextualPrompt(FName _Key) {
  const FName* Shown = mShownPrompts.Find(_Key);
  if (!Shown) return;
  // Copied out first, because Shown points into the entry that the next line removes.
  const FName Prompt = *Shown;
  mShownPrompts.Remove(_Key);
  if (UGloamUIContextualActionsComponent* Hud = UGloamUIContextualActionsComponent::GetCurrent()) Hud->RemoveAction(Prompt, 0);
}
