#include "Behaviors/GloamAIBehaviorFSM.h"

#include "GloamAIController.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamAIBehaviorFSM) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamFSMInterface);
  IMPLEMENTS(IGloamAIBehaviorListener);
  PROPERTY(mPendingState);
  PROPERTY(mStateMachine);
}

void UGloamAIBehaviorFSM::Init(AGloamAIController* _Controller) {
  UGloamAIBehavior::Init(_Controller);
  // The machine is an ordinary object, not a pooled one: a recycled behaviour keeps its own.
  if (!mStateMachine) {
    mStateMachine = ConstructObject<UGloamFSM>(UObject::GetTransientPackage());
    // A new machine stands in state 0 without having entered it: enter it at the first update,
    // as a request for state 0 at the start cannot (it is the current state already).
    mStateMachine->SetNextState(InitialState, TRUE);
  }
  mStateMachine->mOwner = this;
}

UBOOL UGloamAIBehaviorFSM::Update(FLOAT _DeltaTime) {
  if (!IsSucceeded()) {
    PreUpdateFSM(_DeltaTime);
    if (mStateMachine) mStateMachine->Update(_DeltaTime);
    PostUpdateFSM(_DeltaTime);
  }
  return IsSucceeded();
}

void UGloamAIBehaviorFSM::Start() {
  RegisterAsBehaviorListener();
  UGloamAIBehavior::Start();
}

void UGloamAIBehaviorFSM::Complete(INT _Result) {
  if (mSubBehavior) mSubBehavior->Complete(0);
  UGloamAIBehavior::Complete(_Result);
}

void UGloamAIBehaviorFSM::End() {
  UnregisterAsBehaviorListener();
  UGloamAIBehavior::End();
}

void UGloamAIBehaviorFSM::Abort() {
  UGloamAIBehavior::Abort();
  UnregisterAsBehaviorListener();
}

UBOOL UGloamAIBehaviorFSM::UpdateFSM(BYTE _Kind, INT _State, FLOAT /*_DeltaTime*/) {
  if (_State != WaitForSubBehavior) return FALSE;
  switch (_Kind) {
    case GloamFSMCall_Enter:
      StopSubBehavior();
      return TRUE;
    case GloamFSMCall_Update:
      StopSubBehavior();
      // The manager unlinks the sub-behaviour once it has ended it.
      if (!mSubBehavior && mStateMachine && mPendingState != mStateMachine->mCurrentState)
        mStateMachine->SetNextState(mPendingState, FALSE);
      return TRUE;
    default:
      return FALSE;
  }
}

void UGloamAIBehaviorFSM::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE /*_EndCode*/) {
  // The manager tells its listeners before it unlinks the ended behaviour, so the pending state
  // stays pending here and the wait state lets the machine go at the next update.
  if (GetState() == WaitForSubBehavior && _Behavior && _Behavior == mSubBehavior) ChangeState(mPendingState, TRUE);
}

void UGloamAIBehaviorFSM::ChangeState(INT _State, UBOOL _bDefer) {
  if (!mStateMachine || _State == mStateMachine->mCurrentState) return;
  const UBOOL bWaiting =
      mStateMachine->mCurrentState == WaitForSubBehavior || mStateMachine->mNextState == WaitForSubBehavior;
  if (bWaiting) {
    // The last request wins; without a sub-behaviour nothing is left to wait for.
    if (HasRunningSubBehavior()) mPendingState = _State;
    else mStateMachine->SetNextState(_State, FALSE);
    return;
  }
  if (HasRunningSubBehavior() && _bDefer) {
    mPendingState = _State;
    mStateMachine->SetNextState(WaitForSubBehavior, FALSE);
    return;
  }
  mStateMachine->SetNextState(_State, FALSE);
}

void UGloamAIBehaviorFSM::StopSubBehavior() {
  UGloamAIBehavior* Sub = mSubBehavior;
  if (Sub && Sub->IsStarted() && !Sub->IsSucceeded() && !Sub->IsEnded()) Sub->Complete(0);
}

void UGloamAIBehaviorFSM::CompleteWithSubBehaviors(INT _Result, UGloamAIBehavior** const* _Slots, INT _Count,
                                                    UGloamAIBehavior** _Decider) {
  UBOOL bAnyAsked = FALSE;
  UBOOL bLastSucceeded = TRUE;
  UBOOL bDeciderAsked = FALSE;
  UBOOL bDeciderSucceeded = FALSE;
  for (INT i = 0; i < _Count; ++i) {
    UGloamAIBehavior** Slot = _Slots[i];
    UGloamAIBehavior* Sub = *Slot;
    if (!Sub) continue;
    Sub->Complete(0);
    const UBOOL bSucceeded = Sub->IsSucceeded();
    if (bSucceeded) *Slot = nullptr;
    bAnyAsked = TRUE;
    bLastSucceeded = bSucceeded;
    if (Slot == _Decider) {
      bDeciderAsked = TRUE;
      bDeciderSucceeded = bSucceeded;
    }
  }
  const UBOOL bSucceed = bDeciderAsked ? bDeciderSucceeded : (!bAnyAsked || bLastSucceeded);
  if (bSucceed) UGloamAIBehaviorFSM::Complete(_Result);
  else MarkEnded();
}

void UGloamAIBehaviorFSM::ChangeStateUnlessIn(INT _State) {
  if (GetState() != _State) ChangeState(_State, TRUE);
}

UGloamAIBehavior* UGloamAIBehaviorFSM::MakePooledBehavior(UClass* _Class) const {
  AGloamPawn_NPC* Pawn = GetPawn();
  return ConstructPooledObject(Pawn ? static_cast<UObject*>(Pawn) : UObject::GetTransientPackage(), _Class);
}

UBOOL UGloamAIBehaviorFSM::StartSubBehavior(UGloamAIBehavior* _Child) {
  if (!_Child) return FALSE;
  _Child->Init(mController);
  UGloamAIBehaviorManager* Manager = GetBehaviorManager();
  if (Manager && Manager->StartChildBehavior(this, _Child)) return TRUE;
  // Never started: its pool slot is free again.
  _Child->SetInUse(FALSE);
  return FALSE;
}

UGloamAIBehaviorManager* UGloamAIBehaviorFSM::GetBehaviorManager() const {
  return mController ? mController->mBehaviorManager : nullptr;
}

void UGloamAIBehaviorFSM::RegisterAsBehaviorListener() {
  if (UGloamAIBehaviorManager* Manager = GetBehaviorManager())
    Manager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
}

void UGloamAIBehaviorFSM::UnregisterAsBehaviorListener() {
  if (UGloamAIBehaviorManager* Manager = GetBehaviorManager())
    Manager->RemoveBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
}
