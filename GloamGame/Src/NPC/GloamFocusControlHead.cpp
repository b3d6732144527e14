#include "GloamFocusControlHead.h"

#include "ActionLookAtSettings.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamFocusControlHead) {
  PROPERTY(mDuration, CPF_Transient);
  PROPERTY(mHeadSettings, CPF_Transient);
  PROPERTY(mTuningSettings, CPF_Transient);
  PROPERTY(mWeight, CPF_Transient);
  PROPERTY(mFocusMode, CPF_Transient);
  PROPERTY_INT(mHeadFlags, CPF_Transient);
  PROPERTY(mActorOffset, CPF_Transient);
  PROPERTY(mFocusRotation, CPF_Transient);
}

void UGloamFocusControlHead::Start(FName _Name, AActor* _Target, FLOAT _Duration) {
  mChannel = NPCFOCUS_Head;
  mDuration = _Duration;
  mFocusMode = FOCUSMODE_Actor;
  AimAt(_Target, FVector(0.f, 0.f, 0.f), _Name, nullptr);
}

void UGloamFocusControlHead::InitFromLookAtSettings(FName _Name, const UActionLookAtSettings* _Settings) {
  mChannel = NPCFOCUS_Head;
  mName = _Name;
  if (!_Settings) return;
  mDuration = _Settings->mDuration;
  const FLOAT Limits[NumHeadSettings] = {_Settings->mFirstJointLimitLow,       _Settings->mFirstJointLimitHigh,
                                         _Settings->mSecondJointLimit,         _Settings->mFirstRemainderLimitHigh,
                                         _Settings->mRemainderLimitLow,        _Settings->mSecondRemainderLimitHigh};
  for (INT Index = 0; Index < NumHeadSettings; ++Index) mHeadSettings[Index] = Limits[Index];
  mTuningSettings[0] = _Settings->mFirstTuning;
  mTuningSettings[1] = _Settings->mSecondTuning;
  if (AActor* Target = _Settings->ResolveTarget()) {
    mFocusMode = FOCUSMODE_Actor;
    mHeadFlags &= ~HEADFLAG_RotationRelativeToPawn;
    AimAt(Target, FVector(0.f, 0.f, 0.f), _Name, nullptr);
    mActorOffset = _Settings->mOffset;
    mPosition = Target->Location + mActorOffset;
  } else {
    AimAt(nullptr, FVector(0.f, 0.f, 0.f), _Name, nullptr);
    mFocusMode = FOCUSMODE_Rotation;
    mHeadFlags |= HEADFLAG_RotationRelativeToPawn;
    _Settings->ClampAngles(_Settings->mFirstAngle, _Settings->mSecondAngle, mFocusRotation);
  }
}

void UGloamFocusControlHead::SetWeight(FLOAT _Weight) { mWeight = Clamp(_Weight, 0.f, 1.f); }

UBOOL UGloamFocusControlHead::Update(FLOAT _DeltaTime, AGloamPawn_NPC* _Pawn) {
  if (mFocusMode == FOCUSMODE_Actor && mTargetActor) {
    mPosition = mTargetActor->Location + mActorOffset;
  } else if (mFocusMode == FOCUSMODE_Rotation && _Pawn) {
    const FRotator Direction = (mHeadFlags & HEADFLAG_RotationRelativeToPawn) ? _Pawn->Rotation + mFocusRotation : mFocusRotation;
    mPosition = _Pawn->GetHeadBonePosition() + Direction.Vector() * RotationFocusDistance;
  }
  if (mDuration < 0.f) return FALSE;
  mDuration -= _DeltaTime;
  return mDuration < 0.f;
}
