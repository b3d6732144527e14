/*
 * Executes the listed actions in list order, skipping empty entries and passing null for both
 * arguments.
 */
#include "GloamSeqAct_ExecAction.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamExecutableAction) {}

IMPLEMENT_CLASS(UGloamSeqAct_ExecAction) {
  CONFIG(Engine);
  PROPERTY(mActions, CPF_Edit);
}

void UGloamSeqAct_ExecAction::Activated() {
  Super::Activated();
  for (INT Index = 0; Index < mActions.Num(); ++Index) {
    if (UGloamExecutableAction* Action = mActions(Index)) Action->Execute(nullptr, nullptr);
  }
}
