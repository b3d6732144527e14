#include "GloamPawn_NPC.h"

#include "GloamAIEventStimulus.h"

#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(AGloamPawn_NPC) {
  PROPERTY_BOOL(mbInterpInitialTransformCached, CPF_Transient);
  PROPERTY(mAttackKind, CPF_Transient);
  PROPERTY_BOOL(mbHearingEnabled);
  PROPERTY(mHearingRange, CPF_Edit);
  PROPERTY(mPendingStimuli, CPF_Transient);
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
