// The look-at node: turns the upper body and head toward a world target through the chest-end and
// head effectors. The chest turns first, within its limits, as a damped rotation with capped
// speed and acceleration; the head turns on top of it within its own limits and makes up what the
// chest does not cover.
#pragma once

#include "UnAnimNodeHumanIK.h"
#include "UnMatrix.h"
#include "UnRotator.h"

class AActor;

// Look-at flags.
enum : DWORD {
  // Blend out on the next evaluation.
  HIKLOOKAT_Release = 1u << 0,
  // Without it the limits clamp nothing.
  HIKLOOKAT_LimitsActive = 1u << 1,
  // The wrists take part.
  HIKLOOKAT_ArmsFollow = 1u << 2,
  // The head's target lay within the head limits in the last evaluation.
  HIKLOOKAT_HeadWithinLimits = 1u << 7,
  // The head reached its clamped target (kept up to date while the target is beyond the limits).
  HIKLOOKAT_HeadReachedClamp = 1u << 8,
};

class UGloamAnimNodeHIKLookAt : public UAnimNodeHumanIKController {
  DECLARE_CLASS(UGloamAnimNodeHIKLookAt, UAnimNodeHumanIKController, 0, GloamGame)

public:
  FVector mTarget;
  DWORD mLookAtFlags = HIKLOOKAT_LimitsActive;
  // Above 0 the look is on; below 1 it also holds the chest toward its rest.
  FLOAT mLookIntensity = 1.f;
  // Degrees.
  FLOAT mHeadYawLimit = 70.f;
  FLOAT mHeadPitchUpLimit = 40.f;
  FLOAT mHeadPitchDownLimit = -40.f;
  FLOAT mChestYawLimit = 30.f;
  FLOAT mChestPitchDownLimit = 15.f;
  FLOAT mChestPitchUpLimit = 15.f;
  // Radians per second.
  FLOAT mHeadMaxAngularSpeed = 6.f;
  FLOAT mChestMaxAngularSpeed = 3.f;
  FLOAT mMaxAngularAcceleration = 30.f;
  FLOAT mAccelerationGain = 20.f;
  FLOAT mSpeedGain = 8.f;
  FLOAT mBlendTime = 0.3f;
  AActor* mOwner = nullptr;
  FLOAT mStep = 0.f;

  NOT_REFLECTED FQuat mAnimatedHeadToChest = FQuat::Identity;
  NOT_REFLECTED FQuat mHeadRotation = FQuat::Identity;
  // The same in rotator units, where the head moves (no drift through quaternion round trips).
  FRotator mHeadRotator;
  NOT_REFLECTED FQuat mHeadTargetUnclamped = FQuat::Identity;
  FVector mHeadAngularVelocity;
  NOT_REFLECTED FQuat mRestRotation = FQuat::Identity;
  NOT_REFLECTED FQuat mChestRotation = FQuat::Identity;
  NOT_REFLECTED FQuat mChestTarget = FQuat::Identity;
  FVector mChestAngularVelocity;
  // The mesh's rotation at this evaluation and at the last one.
  NOT_REFLECTED FQuat mMeshRotation = FQuat::Identity;
  NOT_REFLECTED FQuat mLastMeshRotation = FQuat::Identity;
  INT mTurnCarry = 0;
  FLOAT mChestWeight = 0.f;
  FLOAT mArmsWeight = 0.f;
  // What the last evaluation left: the head effector in the world, the hips effector.
  FVector mHeadLocation;
  NOT_REFLECTED FBoneAtom mHipsEffector;
  // The look rotation of the last evaluation (mesh space), used while blending out.
  NOT_REFLECTED FQuat mLookRotation = FQuat::Identity;

  // Looks at a world location, blending in over the blend time.
  void SetTarget(const FVector& _Location);
  // The owner's rotation with the chest's and head's turns, at the head effector.
  FMatrix GetHeadFrame() const;
  // Clamps each axis of _Rotator into [_Min, _Max]; FALSE, leaving it, without active limits.
  virtual UBOOL ClampToLimits(FRotator& _Rotator, const FRotator& _Max, const FRotator& _Min) const;
  virtual FMatrix GetHipsFrame() const { return mHipsEffector.ToMatrix(); }
  FBoneAtom GetTargetTransform() const override { return FBoneAtom(FQuat::Identity, mTarget); }

  void InitHumanIK(USkeletalMeshComponent* _MeshComponent) override;
  void ResetHumanIK() override;
  void TickHumanIK(FLOAT _DeltaSeconds) override;
  void EvaluateHumanIK(FHumanIKRecord& _Record) override;
  void PreEvaluateHumanIK(FHumanIKRecord& _Record) override;

  // One damped step of _Rotation toward _Target; TRUE when it lands on the target. Without
  // _bIntegrate only the velocity moves.
  UBOOL DampedRotationStep(FQuat& _Rotation, FVector& _Velocity, const FQuat& _Target, FLOAT _MaxSpeed, FLOAT _Step,
                           UBOOL _bIntegrate = TRUE) const;

private:
  void ResetLook();
  FQuat ComputeLookRotation(const FHumanIKRecord& _Record);
  void UpdateChest(const FQuat& _Look);
  UBOOL UpdateHead(const FQuat& _Look);
};
