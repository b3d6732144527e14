// The game's hierarchical state machines (awareness, navigation, ragdoll, weapon selection, the
// giver conversations, ...), and the state that runs two of them side by side.
#pragma once

#include "GameStateMachineBase.h"

class FGameStateMachine : public FGameStateMachineBase {
public:
  // The base with the game machine's operation table.
  FGameStateMachine();
  static const FGameStateMachineOps& GetGameOps();
};

// A state that owns two machines; it is finished when the first active state of both is. The
// second machine is asked only while the first reports finished.
class FDualMachineState : public FGameState {
public:
  UBOOL IsFinished() const override;

  FGameStateMachine mFirst;
  FGameStateMachine mSecond;
};
