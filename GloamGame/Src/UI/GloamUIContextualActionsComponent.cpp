#include "GloamUIContextualActionsComponent.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIContextualActionsComponent) {
  PROPERTY(mActionStates, CPF_Transient);
  PROPERTY(mShownPrompts, CPF_Transient);
  PROPERTY(mUsedPrompts, CPF_Transient);
}

INT UGloamUIContextualActionsComponent::GetActionState(INT _Action) const {
  const INT* State = mActionStates.Find(_Action);
  return State ? *State : -1;
}

void UGloamUIContextualActionsComponent::AddAction(FName _Prompt, INT /*_Flags*/) {
  if (!_Prompt.IsNone()) mShownPrompts.AddUniqueItem(_Prompt);
}

void UGloamUIContextualActionsComponent::RemoveAction(FName _Prompt, INT _Flags) {
  if (mShownPrompts.RemoveItem(_Prompt) > 0 && (_Flags & 1)) mUsedPrompts.AddUniqueItem(_Prompt);
}
