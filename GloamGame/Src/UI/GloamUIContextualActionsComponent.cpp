#include "GloamUIContextualActionsComponent.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIContextualActionsComponent) { PROPERTY(mActionStates, CPF_Transient); }

INT UGloamUIContextualActionsComponent::GetActionState(INT _Action) const {
  const INT* State = mActionStates.Find(_Action);
  return State ? *State : -1;
}
