/*
 * Four small state-machine behaviours that put the behaviour manager through awkward endings. One
 * reports success while its sub-behaviour still runs, one needs time to give in to a cancel, one
 * ignores requests to complete, and one circles through its states while cutting its sub-behaviour
 * short. They work in pairs: the false-complete one runs the never-complete one as its child, and
 * the state switcher runs the latent-cancel one. Start picks the first state before the FSM base
 * starts, and UpdateFSM returns TRUE for the calls it handles and hands the others to the base.
 */
#include "Behaviors/GloamAIBehaviorTest.h"

#include "UnClassBuilder.h"
#include "UnRandom.h"

IMPLEMENT_CLASS(UGloamAIBehaviorTestFalseComplete) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAIBehaviorTestLatentCancel) {
  CONFIG(Engine);
  PROPERTY(mCancelDelay);
}
IMPLEMENT_CLASS(UGloamAIBehaviorTestNeverComplete) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamAIBehaviorTestSwitchStates) {
  CONFIG(Engine);
  PROPERTY(mTimer);
  PROPERTY(mMaxWaitTime);
}

// -- False complete -------------------------------------------------------------------------------

void UGloamAIBehaviorTestFalseComplete::Start() {
  ChangeStateUnlessIn(InitialState);
  UGloamAIBehaviorFSM::Start();
}

void UGloamAIBehaviorTestFalseComplete::Complete(INT _Result) {
  // Marked succeeded while the sub-behaviour still runs: it reports success only once the
  // manager has unlinked that one.
  OnCompleted(_Result);
  StopSubBehavior();
  UGloamAIBehaviorFSM::Complete(_Result);
}

UBOOL UGloamAIBehaviorTestFalseComplete::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  if (_State == InitialState && _Kind == GloamFSMCall_Enter) {
    StartSubBehavior(MakePooledBehavior(UGloamAIBehaviorTestNeverComplete::StaticClass()));
    return TRUE;
  }
  return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
}

// -- Latent cancel ----------------------------------------------------------------------------------

void UGloamAIBehaviorTestLatentCancel::Start() {
  ChangeStateUnlessIn(STATE_Running);
  UGloamAIBehaviorFSM::Start();
}

// The request just opens the cancel. Success comes later from UpdateFSM, once mCancelDelay has run
// out, so the caller must be ready to wait for it.
void UGloamAIBehaviorTestLatentCancel::Complete(INT /*_Result*/) { ChangeStateUnlessIn(STATE_Cancelling); }

UBOOL UGloamAIBehaviorTestLatentCancel::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  if (_State == STATE_Cancelling && _Kind == GloamFSMCall_Update) {
    // Counted down in place: with 0.5 left and updates of 0.2 it goes 0.3, 0.1, -0.1, and the
    // third update moves on to STATE_Cancelled.
    mCancelDelay -= _DeltaTime;
    if (mCancelDelay <= 0.f) ChangeState(STATE_Cancelled, TRUE);
    return TRUE;
  }
  if (_State == STATE_Cancelled && _Kind == GloamFSMCall_Enter) {
    // Succeeded without being ended: the manager ends it with code 3.
    OnCompleted(0);
    return TRUE;
  }
  return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
}

// -- Never complete ---------------------------------------------------------------------------------

void UGloamAIBehaviorTestNeverComplete::Start() {
  ChangeStateUnlessIn(InitialState);
  UGloamAIBehaviorFSM::Start();
}

// The empty body drops the request: being asked to complete neither ends this behaviour nor makes
// it succeed.
void UGloamAIBehaviorTestNeverComplete::Complete(INT /*_Result*/) {}

// -- Switch states ----------------------------------------------------------------------------------

void UGloamAIBehaviorTestSwitchStates::Start() {
  ChangeStateUnlessIn(STATE_Begin);
  UGloamAIBehaviorFSM::Start();
}

// The states form a ring, Begin to SubBehavior to Wait and back to Begin. None of them calls
// OnCompleted, so the behaviour runs until something outside ends it.
UBOOL UGloamAIBehaviorTestSwitchStates::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  switch (_State) {
    case STATE_Begin:
      if (_Kind != GloamFSMCall_Enter) break;
      ChangeState(STATE_SubBehavior, FALSE);
      return TRUE;
    case STATE_SubBehavior:
      if (_Kind == GloamFSMCall_Enter) {
        StartSubBehavior(MakePooledBehavior(UGloamAIBehaviorTestLatentCancel::StaticClass()));
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        // Through the wait state, which cuts the sub-behaviour short.
        if (mSubBehavior && mSubBehavior->IsStarted() && !mSubBehavior->IsEnded()) ChangeState(STATE_Wait, TRUE);
        return TRUE;
      }
      break;
    case STATE_Wait:
      if (_Kind == GloamFSMCall_Enter) {
        // The division is done in floating point, so the wait lands between 0 and mMaxWaitTime: a
        // draw of half APP_RAND_MAX with a maximum of 4 gives 2.
        mTimer = appRand() * mMaxWaitTime / (FLOAT)APP_RAND_MAX;
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        mTimer -= _DeltaTime;
        if (mTimer <= 0.f) ChangeState(STATE_Begin, FALSE);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
}
