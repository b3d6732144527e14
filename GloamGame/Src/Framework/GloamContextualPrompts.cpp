#include "GloamContextualPrompts.h"

#include "GloamGameInfo.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamContextualPromptRegistry) {}

UGloamContextualPromptRegistry* UGloamContextualPromptRegistry::GetCurrent() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->ContextualPrompts : nullptr;
}

void UGloamContextualPromptRegistry::AddContextualPrompt(FName _Key, FName _Prompt, const FGloamContextualActionData& _DisplayData,
                                                         INT _Value, INT _Extra) {
  UGloamUIContextualActionsComponent* Hud = UGloamUIContextualActionsComponent::GetCurrent();
  if (!Hud || _Prompt.IsNone()) return;
  if (const FName* Shown = mShownPrompts.Find(_Key); Shown && *Shown != _Prompt) Hud->RemoveAction(*Shown, 0);
  mShownPrompts.Set(_Key, _Prompt);
  Hud->AddAction(_Prompt, _Value, _Extra);
  Hud->UpdateAction(_Prompt, _DisplayData);
}

void UGloamContextualPromptRegistry::RemoveContextualPrompt(FName _Key) {
  const FName* Shown = mShownPrompts.Find(_Key);
  if (!Shown) return;
  const FName Prompt = *Shown;
  mShownPrompts.Remove(_Key);
  if (UGloamUIContextualActionsComponent* Hud = UGloamUIContextualActionsComponent::GetCurrent()) Hud->RemoveAction(Prompt, 0);
}
