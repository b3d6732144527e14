#include "GloamPawn_NPC.h"

#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamAISchmittTrigger) {
  PROPERTY_BOOL(mbEnabled);
  PROPERTY_BOOL(mbTriggered);
  PROPERTY(mValue);
  PROPERTY(mLowThreshold);
  PROPERTY(mHighThreshold);
}

IMPLEMENT_CLASS(AGloamPawn_NPC) {
  PROPERTY_BOOL(mbInterpInitialTransformCached, CPF_Transient);
  PROPERTY(mAttackKind, CPF_Transient);
  PROPERTY(mSenseHeroBoneNumber, CPF_Edit);
  PROPERTY(mTakedownState, CPF_Transient);
  PROPERTY(mRagdollRequestListeners, CPF_Transient);
  PROPERTY(mNPCKind);
  PROPERTY_INT(mNPCFlags);
  PROPERTY(mAlertTriggers);
  PROPERTY(mHitAlertFactor);
  PROPERTY(mTargetLock);
  PROPERTY(mPendingAlerts, CPF_Transient);
}

IMPLEMENT_CLASS(AGloamPawn_Critter) {}

void UGloamAISchmittTrigger::SetValue(FLOAT _Value) {
  mValue = _Value;
  if (mValue >= mHighThreshold) mbTriggered = 1;
  else if (mValue <= mLowThreshold) mbTriggered = 0;
}

void AGloamPawn_NPC::RaiseAlertFromHit() {
  if (!mTargetLock) {
    for (UGloamAISchmittTrigger* Trigger : mAlertTriggers) {
      if (Trigger && Trigger->mbEnabled) Trigger->SetValue(Trigger->mValue * mHitAlertFactor);
    }
  }
  for (FLOAT& Alert : mPendingAlerts) Alert = 0.f;
}

FVector AGloamPawn_NPC::GetMeshTranslationOffset() const { return Mesh ? Mesh->Translation : FVector(); }

UBOOL AGloamPawn_NPC::AcceptsCatch(const FVector& _NPCLocation, const FVector& _HeroLocation) {
  UFunction* Function = FindFunction(FName(TEXT("AcceptsCatch")));
  if (!Function) return TRUE;
  struct {
    FVector NPCLocation;
    FVector HeroLocation;
    UBOOL ReturnValue;
  } Parms{_NPCLocation, _HeroLocation, TRUE};
  ProcessEvent(Function, &Parms);
  return Parms.ReturnValue;
}

IMPLEMENT_CLASS(UGloamPawn_NPCRagdollRequestListener) { DELEGATE(OnRagdollRequest); }

void AGloamPawn_NPC::NotifyRagdollRequest() {
  const TArray<UGloamPawn_NPCRagdollRequestListener*> Listeners = mRagdollRequestListeners;
  for (UGloamPawn_NPCRagdollRequestListener* Listener : Listeners) {
    if (Listener && !Listener->IsPendingKill()) Listener->delegateOnRagdollRequest();
  }
}
