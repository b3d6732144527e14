#include "GameStateMachine.h"

namespace {

void DestroyGameMachine(FGameStateMachineBase& Machine) {
  // The game's machines free their states as the base does.
  FGameStateMachineBase::GetBaseOps().Destroy(Machine);
}

const FGameStateMachineOps GGameOps = {&DestroyGameMachine, nullptr, nullptr};

}  // namespace

const FGameStateMachineOps& FGameStateMachine::GetGameOps() { return GGameOps; }

FGameStateMachine::FGameStateMachine() : FGameStateMachineBase(&GGameOps) {}

UBOOL FDualMachineState::IsFinished() const {
  return mFirst.IsCurrentStateFinished() && mSecond.IsCurrentStateFinished();
}
