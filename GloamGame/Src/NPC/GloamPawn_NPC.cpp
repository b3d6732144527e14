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
  PROPERTY_BOOL(mbAware, CPF_Transient);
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
