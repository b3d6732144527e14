// The base of the game's hierarchical state machines: the active states, outermost first, the
// owner's callbacks and the machine's counters, and the table of operations its kind adds.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"

// One state of a machine. A state that runs machines of its own answers for them.
class FGameState {
public:
  virtual ~FGameState() = default;
  // The terminal state reports finished at once; others when their work is done.
  virtual UBOOL IsFinished() const { return FALSE; }
};

class FGameStateMachineBase;

// What a kind of machine adds to the base. The base's own table has the destructor only.
struct FGameStateMachineOps {
  void (*Destroy)(FGameStateMachineBase& Machine) = nullptr;
  void (*Update)(FGameStateMachineBase& Machine, UBOOL bTick) = nullptr;
  UBOOL (*Dispatch)(FGameStateMachineBase& Machine, INT EventId) = nullptr;
};

class FGameStateMachineBase {
public:
  typedef FGameState* (*FStateFactory)(void* Owner, INT StateId);
  typedef void (*FStateHook)(void* Owner, FGameState* State);

  FGameStateMachineBase();
  explicit FGameStateMachineBase(const FGameStateMachineOps* InOps);
  ~FGameStateMachineBase();
  FGameStateMachineBase(const FGameStateMachineBase&) = delete;
  FGameStateMachineBase& operator=(const FGameStateMachineBase&) = delete;

  static const FGameStateMachineOps& GetBaseOps();

  // The first active state's finished test; a machine with no active state reports nothing
  // finished.
  UBOOL IsCurrentStateFinished() const;

  // Owned: the machine deletes the states still active when it goes.
  TArray<FGameState*> ActiveStates;
  void* Owner = nullptr;
  FStateFactory Factory = nullptr;
  FStateHook OnEnter = nullptr;
  FStateHook OnExit = nullptr;
  INT TransitionCount = 0;
  INT UpdateCount = 0;
  const FGameStateMachineOps* Ops = nullptr;
};
