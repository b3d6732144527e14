/*
 * Runs a state machine whose behaviour lives in its owner. An update first settles pending
 * transitions through the owner's exit and enter calls, then makes the owner's update call, and
 * goes round again if that call left a change behind. Both loops are bounded, so states that keep
 * requesting each other cannot hang a frame.
 */
#include "GloamFSM.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamFSMInterface) {}

IMPLEMENT_CLASS(UGloamFSM) {
  CONFIG(Engine);
  PROPERTY(mCurrentState);
  PROPERTY(mNextState);
  PROPERTY_BOOL(mbReenterState);
  PROPERTY_BOOL(mbUpdating);
  PROPERTY(mOwner);
  DELEGATE(OnStateChanged);
  NATIVE(Update);
}

UBOOL UGloamFSM::CallOwner(BYTE _Call, FLOAT _DeltaTime) { return mOwner->UpdateFSM(_Call, mCurrentState, _DeltaTime); }

void UGloamFSM::NotifyStateChanged() {
  FScriptDelegate& Delegate = __OnStateChanged__Delegate;
  if (Delegate.FunctionName.IsNone()) return;
  // A delegate that names no object is one of the machine's own functions.
  UObject* Target = Delegate.Object ? Delegate.Object : this;
  if (Target->IsPendingKill() || Target->HasAnyFlags(RF_BeginDestroyed)) return;
  ScriptPrivate::TScriptCall<delegateOnStateChanged_Signature>::CallDelegate(
      this, FName(TEXT("OnStateChanged")), FScriptDelegate(Target, Delegate.FunctionName), mCurrentState);
}

INT UGloamFSM::Update(FLOAT _DeltaTime) {
  UObject* Owner = mOwner.GetObject();
  if (!Owner || !mOwner.GetInterface() || Owner->IsPendingKill()) return mCurrentState;

  mbUpdating = 1;
  INT Answer = mCurrentState;
  for (INT Pass = 0; Pass < MaxPasses; ++Pass) {
    for (INT Change = 0; Change < MaxChangesPerPass && IsTransitionPending(); ++Change) {
      // Cleared before the exit call, so that a re-entry requested from inside exit or enter is
      // still set when the loop tests again.
      mbReenterState = 0;
      CallOwner(GloamFSMCall_Exit, _DeltaTime);
      if (mbUpdating) {
        mCurrentState = mNextState;
        NotifyStateChanged();
      }
      CallOwner(GloamFSMCall_Enter, _DeltaTime);
    }
    Answer = (INT)CallOwner(GloamFSMCall_Update, _DeltaTime);
    if (!mbReenterState) {
      if (mNextState == mCurrentState) {
        mbUpdating = 0;
        return mCurrentState;
      }
      // The update call asked for another state; the next pass carries the change out.
      Answer = mCurrentState;
    }
  }
  mbUpdating = 0;
  return Answer;
}
