#include "GameStateMachineBase.h"

namespace {

void DestroyActiveStates(FGameStateMachineBase& Machine) {
  // Innermost first, as exits run.
  for (INT Index = Machine.ActiveStates.Num() - 1; Index >= 0; --Index) delete Machine.ActiveStates(Index);
  Machine.ActiveStates.Empty();
}

const FGameStateMachineOps GBaseOps = {&DestroyActiveStates, nullptr, nullptr};

}  // namespace

const FGameStateMachineOps& FGameStateMachineBase::GetBaseOps() { return GBaseOps; }

FGameStateMachineBase::FGameStateMachineBase() : Ops(&GBaseOps) {}

FGameStateMachineBase::FGameStateMachineBase(const FGameStateMachineOps* InOps) : Ops(InOps ? InOps : &GBaseOps) {}

FGameStateMachineBase::~FGameStateMachineBase() {
  if (Ops && Ops->Destroy) {
    Ops->Destroy(*this);
  } else {
    DestroyActiveStates(*this);
  }
}

UBOOL FGameStateMachineBase::IsCurrentStateFinished() const {
  return ActiveStates.Num() > 0 && ActiveStates(0) && ActiveStates(0)->IsFinished();
}
