#include "GloamNPCAnimComponent.h"

#include "GloamNPCFreeTargeting.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamNPCAnimComponent) {
  PROPERTY(mNPC, CPF_Transient);
  PROPERTY(mStage, CPF_Transient);
  PROPERTY(mStanceAnimValue, CPF_Transient);
  PROPERTY(mLightSourcePosition, CPF_Transient);
  PROPERTY(mLightSourceNode, CPF_Transient);
  PROPERTY(mLightSourceBlend, CPF_Transient);
  PROPERTY(mActionNPC, CPF_Transient);
  PROPERTY(mActionBytes, CPF_Transient);
  PROPERTY(mFreeTargetingMode, CPF_Transient);
  PROPERTY(mFreeTargetingSubState, CPF_Transient);
  PROPERTY(mAdditiveWeight, CPF_Transient);
  PROPERTY(mAimHorizontal, CPF_Transient);
  PROPERTY(mAimVertical, CPF_Transient);
}

FGloamNPCStanceRequest* NPCAnimGetStanceRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->mStanceRequest : nullptr;
}

FGloamNPCReactionRequest* NPCAnimGetReactionRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->mReactionRequest : nullptr;
}

void NPCAnimReapplyStance(UGloamNPCAnimComponent* _Holder, UBOOL _bApply) {
  if (_Holder && _Holder->mNPC) _Holder->mNPC->SetStance(_Holder->mStanceRequest.mStance, _bApply);
}

void NPCAnimSendEarlyInterrupt(UGloamNPCAnimComponent* _Holder, const FAnimNotifyEventRecord& _Record, FLOAT _Value) {
  if (!_Holder || !_Holder->IsStateMachineRunning()) return;
  FGloamNPCEarlyInterruptEvent Event;
  Event.mRecord = _Record;
  Event.mValue = _Value;
  _Holder->mStateMachine->DispatchEvent(Event);
}

void NPCAnimSendFootPose(UGloamNPCAnimComponent* _Holder, const FAnimNotifyEventRecord& _Record,
                         const UGloamAnimNotify_FootPose* _Notify) {
  if (!_Holder || !_Holder->IsStateMachineRunning()) return;
  FGloamNPCFootPoseEvent Event;
  Event.mRecord = _Record;
  Event.mNotify = _Notify;
  _Holder->mStateMachine->DispatchEvent(Event);
}

void FGloamNPCBlendedWeight::Update(FLOAT _DeltaTime) {
  const FLOAT Step = Rate * _DeltaTime;
  if (Rate <= 0.f || Abs(Target - Value) <= Step) Value = Target;
  else Value += Target > Value ? Step : -Step;
}

FGloamNPCFreeTargetingRequest* UGloamNPCAnimComponent::GetFreeTargetingRequest() {
  if (!mFreeTargeting) mFreeTargeting = new FGloamNPCFreeTargetingRequest(this);
  if (mFreeTargeting->mNPC != mNPC) mFreeTargeting->Bind(mNPC);
  return mFreeTargeting;
}

void UGloamNPCAnimComponent::RunFreeTargetingRequest() {
  FGloamNPCFreeTargetingRequest* Request = GetFreeTargetingRequest();
  if (!Request->mbActive) {
    if (Request->mStatus != NPCTASK_Idle) Request->Stop();
    return;
  }
  if (Request->IsRunning()) Request->Restart();
  else Request->Start();
}

void UGloamNPCAnimComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  // A finishing request still runs its machine through the end state.
  if (mFreeTargeting && (mFreeTargeting->mStatus == NPCTASK_Running || mFreeTargeting->mStatus == NPCTASK_Finishing)) {
    mFreeTargeting->Tick(_DeltaSeconds);
  }
  mAimWeight.Update(_DeltaSeconds);
  mActionWeight.Update(_DeltaSeconds);
}

void UGloamNPCAnimComponent::BeginDestroy() {
  delete mFreeTargeting;
  mFreeTargeting = nullptr;
  Super::BeginDestroy();
}

void RunNPCAnimRequest(UGloamNPCAnimComponent* _Holder, FGloamNPCAnimRequest& _Request) {
  if (!_Holder) return;
  ++_Holder->mRequestsRun;
  _Holder->mLastRequestCode = _Request.mCode;
}
