// Behaviours that exercise the state-machine framework: sub-behaviours that never end, a
// completion that only starts a cancellation, a machine that keeps switching states.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"

// Starts a never-completing sub-behaviour; its completion reports success while that one runs.
class UGloamAIBehaviorTestFalseComplete : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorTestFalseComplete, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  void Start() override;
  void Complete(INT _Result) override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
};

// Completing it only starts a countdown of mCancelDelay seconds, after which it finishes.
class UGloamAIBehaviorTestLatentCancel : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorTestLatentCancel, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT { STATE_Running = 0, STATE_Cancelling = 1, STATE_Cancelled = 2 };
  FLOAT mCancelDelay = 0.f;

  void Start() override;
  void Complete(INT _Result) override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
};

// Never completes: only Abort, or the manager's Reset or DestroyAllBehaviors, end it.
class UGloamAIBehaviorTestNeverComplete : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorTestNeverComplete, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  void Start() override;
  void Complete(INT _Result) override;
};

// Cycles 0 -> 1 (a latent-cancel sub-behaviour, cut short through the wait state) -> 2 (a random
// wait of up to mMaxWaitTime seconds) -> 0, for ever.
class UGloamAIBehaviorTestSwitchStates : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorTestSwitchStates, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT { STATE_Begin = 0, STATE_SubBehavior = 1, STATE_Wait = 2 };
  FLOAT mTimer = 0.f;
  FLOAT mMaxWaitTime = 0.f;

  void Start() override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
};
