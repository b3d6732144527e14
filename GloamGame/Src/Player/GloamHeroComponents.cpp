#include "GloamHeroComponents.h"

#include "GloamHurtReaction.h"
#include "GloamPawn_Hero.h"

#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamRotationControl) {
  PROPERTY_INT(mRotationFlags, CPF_Transient);
  PROPERTY_BOOL(mbOverrideActive, CPF_Transient);
  PROPERTY(mOverrideRotation, CPF_Transient);
  PROPERTY(mOverrideReleaseRate, CPF_Transient);
  PROPERTY(mAccumulatedOffset, CPF_Transient);
  PROPERTY(mAccumulatedOffsetCopy, CPF_Transient);
  PROPERTY(mDesiredRotation, CPF_Transient);
  PROPERTY(mRotationMode, CPF_Transient);
  PROPERTY(mRotationTarget, CPF_Transient);
  PROPERTY(mTargetOffset, CPF_Transient);
}

void UGloamRotationControl::PopRotationOverride(FLOAT _Rate) {
  mbOverrideActive = 0;
  mOverrideReleaseRate = _Rate;
}

void UGloamRotationControl::ResetToRotation(const FRotator& _Rotation) {
  mbOverrideActive = 0;
  mOverrideRotation = _Rotation;
  mOverrideReleaseRate = 0.f;
}

void UGloamRotationControl::CheckpointWrite(FArchive& Ar) {
  UBOOL bActive = mbOverrideActive;
  Ar << bActive << mOverrideRotation;
}

void UGloamRotationControl::CheckpointRead(FArchive& Ar) {
  UBOOL bActive = FALSE;
  FRotator Rotation;
  Ar << bActive << Rotation;
  if (Ar.IsError()) return;
  mbOverrideActive = bActive ? 1 : 0;
  mOverrideRotation = Rotation;
}

IMPLEMENT_CLASS(UGloamFirstPersonBody) {
  PROPERTY_BOOL(mbInCrouchPose, CPF_Transient);
  PROPERTY(mCrouchBlendParameter, CPF_Transient);
  PROPERTY(mLastPoseBlendTime, CPF_Transient);
}

void UGloamFirstPersonBody::EnterCrouchPose(INT _BlendParameter, FLOAT _BlendTime) {
  mbInCrouchPose = 1;
  mCrouchBlendParameter = _BlendParameter;
  mLastPoseBlendTime = _BlendTime;
}

void UGloamFirstPersonBody::LeaveCrouchPose(FLOAT _BlendTime) {
  mbInCrouchPose = 0;
  mLastPoseBlendTime = _BlendTime;
}

void UGloamFirstPersonBody::CheckpointWrite(FArchive& Ar) {
  UBOOL bCrouchPose = mbInCrouchPose;
  Ar << bCrouchPose;
}

void UGloamFirstPersonBody::CheckpointRead(FArchive& Ar) {
  UBOOL bCrouchPose = FALSE;
  Ar << bCrouchPose;
  if (!Ar.IsError()) mbInCrouchPose = bCrouchPose ? 1 : 0;
}

IMPLEMENT_CLASS(UGloamStaminaComponent) {
  PROPERTY(mStamina);
  PROPERTY(mTotal, CPF_Transient);
  PROPERTY_INT(mStaminaFlags, CPF_Transient);
  PROPERTY(mDrainRate, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamBasedMovementComponent) { PROPERTY(mBasedMoveState, CPF_Transient); }

IMPLEMENT_CLASS(UGloamAnimationSubTreesComponent) {
  PROPERTY(mControlMode, CPF_Transient);
  PROPERTY(mSubTrees, CPF_Transient);
  PROPERTY(mSubTreeFlags, CPF_Transient);
  PROPERTY(mSlotKeys, CPF_Edit);
  PROPERTY(mAnimSets, CPF_Transient);
}

void UGloamAnimationSubTreesComponent::SetSubTree(UAnimTree* _Tree, INT _Slot, UBOOL _bFlag) {
  if (_Slot < 1 || _Slot >= SLOT_Count) return;
  mSubTrees[_Slot] = _Tree;
  mSubTreeFlags[_Slot] = _Tree && _bFlag ? 1 : 0;
}

UBOOL UGloamAnimationSubTreesComponent::AddAnimSet(UAnimSet* _Set) {
  if (!_Set || mAnimSets.ContainsItem(_Set)) return FALSE;
  mAnimSets.AddItem(_Set);
  return TRUE;
}

FName UGloamAnimationSubTreesComponent::GetBlackboardKey(INT _Slot) const {
  return _Slot >= 0 && _Slot < SLOT_Count ? mSlotKeys[_Slot] : FName();
}

UBOOL UGloamAnimationSubTreesComponent::HasActiveSubTree() const {
  for (INT Slot = 1; Slot < SLOT_Count; ++Slot) {
    if (mSubTrees[Slot]) return TRUE;
  }
  return FALSE;
}
