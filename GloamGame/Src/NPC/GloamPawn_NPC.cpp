#include "GloamPawn_NPC.h"

#include "GloamAIEventStimulus.h"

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
  PROPERTY_BOOL(mbAware, CPF_Transient);
  PROPERTY(mNPCKind);
  PROPERTY_INT(mNPCFlags);
  PROPERTY(mAlertTriggers);
  PROPERTY(mHitAlertFactor);
  PROPERTY(mTargetLock);
  PROPERTY(mPendingAlerts, CPF_Transient);
  PROPERTY(mHeroHitsLanded, CPF_Transient);
  PROPERTY_BOOL(mbHearingEnabled);
  PROPERTY(mHearingRange, CPF_Edit);
  PROPERTY(mPendingStimuli, CPF_Transient);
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

UBOOL AGloamPawn_NPC::CanHear() const { return mbHearingEnabled && !IsPendingKill() && IsAliveAndWell(); }

FLOAT AGloamPawn_NPC::GetNoiseLoudness(BYTE /*_Kind*/, FLOAT _DistanceMetres) const {
  if (mHearingRange <= 0.f) return 0.f;
  return Clamp(1.f - _DistanceMetres / mHearingRange, 0.f, 1.f);
}

void AGloamPawn_NPC::SendStimulusEvent(UGloamAIEventStimulus* _Stimulus) {
  if (_Stimulus) mPendingStimuli.AddItem(_Stimulus);
}

FVector AGloamPawn_NPC::GetMeshTranslationOffset() const { return Mesh ? Mesh->Translation : FVector(); }

IMPLEMENT_CLASS(AGloamPawn_Freak) {}

void AGloamPawn_NPC::HearNoise(BYTE _Kind, FLOAT _DistanceMetres, FLOAT _Value, AActor* _Source) {
  mLastHeardNoise = {_Kind, _DistanceMetres, _Value, _Source};
  ++mHeardNoiseCount;
}

void AGloamPawn_Freak::NoticeHeroPresence(FLOAT _DistanceMetres, FLOAT /*_Value*/, AActor* /*_Hero*/) {
  mLastPresenceDistanceMetres = _DistanceMetres;
  ++mPresenceNoticeCount;
}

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
