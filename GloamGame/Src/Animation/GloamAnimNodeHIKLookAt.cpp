// The look-at node.
#include "GloamAnimNodeHIKLookAt.h"

#include "HumanIKEffectors.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamAnimNodeHIKLookAt) {
  PROPERTY(mTarget, CPF_Edit);
  PROPERTY_INT(mLookAtFlags, CPF_Edit);
  PROPERTY(mLookIntensity, CPF_Edit);
  PROPERTY(mHeadYawLimit, CPF_Edit);
  PROPERTY(mHeadPitchUpLimit, CPF_Edit);
  PROPERTY(mHeadPitchDownLimit, CPF_Edit);
  PROPERTY(mChestYawLimit, CPF_Edit);
  PROPERTY(mChestPitchDownLimit, CPF_Edit);
  PROPERTY(mChestPitchUpLimit, CPF_Edit);
  PROPERTY(mHeadMaxAngularSpeed, CPF_Edit);
  PROPERTY(mChestMaxAngularSpeed, CPF_Edit);
  PROPERTY(mMaxAngularAcceleration, CPF_Edit);
  PROPERTY(mAccelerationGain, CPF_Edit);
  PROPERTY(mSpeedGain, CPF_Edit);
  PROPERTY(mBlendTime, CPF_Edit);
  PROPERTY(mOwner, CPF_Transient);
  PROPERTY(mStep, CPF_Transient);
  PROPERTY(mHeadRotator, CPF_Transient);
  PROPERTY(mHeadAngularVelocity, CPF_Transient);
  PROPERTY(mChestAngularVelocity, CPF_Transient);
  PROPERTY(mTurnCarry, CPF_Transient);
  PROPERTY(mChestWeight, CPF_Transient);
  PROPERTY(mArmsWeight, CPF_Transient);
  PROPERTY(mHeadLocation, CPF_Transient);
}

namespace {

constexpr FLOAT DEGREES_TO_ROT_UNITS = 182.04445f;
constexpr FLOAT RADIANS_TO_ROT_UNITS = 10430.378f;
// From the head pivot to between the eyes, in the owner's frame.
const FVector EYE_OFFSET(11.8156f, 0.f, 6.17908f);

UBOOL IsNearlyZero(const FVector& _V) { return Abs(_V.X) < 1e-4f && Abs(_V.Y) < 1e-4f && Abs(_V.Z) < 1e-4f; }

// A facing rotation: the direction's yaw and pitch, no roll.
FQuat FacingOf(const FVector& _Direction) {
  FRotator Rotator = _Direction.Rotation();
  Rotator.Roll = 0;
  return FQuat(Rotator);
}

// Brings each axis into the signed half-turn range that ClampToLimits relies on. A yaw of 63716
// units is the same turn as -1820, but left as it is it would clamp to the positive limit.
FRotator RotatorOf(const FQuat& _Q) { return _Q.GetNormalized().Rotator().GetNormalized(); }

INT ToUnits(FLOAT _Degrees) { return appTrunc(_Degrees * DEGREES_TO_ROT_UNITS); }

// The same rotation with w >= 0: the shorter way round.
FQuat ShortWay(const FQuat& _Q) { return _Q.W < 0.f ? -_Q : _Q; }

// Compares component by component, so both sides need the same sign first: q and -q are one
// rotation but would count as different. The tolerance takes up small rounding from the trip
// through whole rotator units.
UBOOL DiffersFrom(const FQuat& _A, const FQuat& _B) {
  return Abs(_A.X - _B.X) >= 1e-4f || Abs(_A.Y - _B.Y) >= 1e-4f || Abs(_A.Z - _B.Z) >= 1e-4f ||
         Abs(_A.W - _B.W) >= 1e-4f;
}

}  // namespace

// Takes a world-space point, as ComputeLookRotation subtracts the head's world position from it.
// The release flag has to go, or EvaluateHumanIK would keep the last look and ask for a blend out
// again on each pass.
void UGloamAnimNodeHIKLookAt::SetTarget(const FVector& _Location) {
  mTarget = _Location;
  mLookAtFlags &= ~HIKLOOKAT_Release;
  BlendIn(mBlendTime);
}

FMatrix UGloamAnimNodeHIKLookAt::GetHeadFrame() const {
  const FQuat Owner = mOwner ? FQuat(mOwner->Rotation) : FQuat::Identity;
  return FQuatRotationTranslationMatrix((Owner * mChestRotation * mHeadRotation).GetNormalized(), mHeadLocation);
}

// Returns TRUE only if an axis was changed. With the limits switched off the rotator passes
// through untouched, roll included; with them on, both callers pass a zero roll range, which
// forces roll to 0.
UBOOL UGloamAnimNodeHIKLookAt::ClampToLimits(FRotator& _Rotator, const FRotator& _Max, const FRotator& _Min) const {
  if (!(mLookAtFlags & HIKLOOKAT_LimitsActive)) return FALSE;
  const FRotator Before = _Rotator;
  _Rotator.Pitch = Clamp(_Rotator.Pitch, _Min.Pitch, _Max.Pitch);
  _Rotator.Yaw = Clamp(_Rotator.Yaw, _Min.Yaw, _Max.Yaw);
  _Rotator.Roll = Clamp(_Rotator.Roll, _Min.Roll, _Max.Roll);
  return _Rotator != Before;
}

// Rotator and quaternion of the head describe one pose and have to be reset together: UpdateHead
// steps from mHeadRotator, while GetHeadFrame and EvaluateHumanIK read mHeadRotation.
void UGloamAnimNodeHIKLookAt::ResetLook() {
  mHeadRotation = mChestRotation = FQuat::Identity;
  mHeadRotator = FRotator();
  mHeadAngularVelocity = mChestAngularVelocity = FVector();
  mChestWeight = mArmsWeight = 0.f;
}

void UGloamAnimNodeHIKLookAt::InitHumanIK(USkeletalMeshComponent* _MeshComponent) {
  Super::InitHumanIK(_MeshComponent);
  mOwner = _MeshComponent ? _MeshComponent->GetOwner() : nullptr;
  ResetLook();
  BlendOut(0.f);
}

void UGloamAnimNodeHIKLookAt::ResetHumanIK() {
  Super::ResetHumanIK();
  ResetLook();
}

void UGloamAnimNodeHIKLookAt::TickHumanIK(FLOAT _DeltaSeconds) {
  mStep = _DeltaSeconds;
  if (NodeWeight > 0.f) {
    // Share of a full fade covered by this tick: 0.05 seconds with a blend time of 0.2 gives 0.25,
    // so four ticks. A blend time of zero or less finishes at once.
    const FLOAT Rate = mBlendTime > 0.f ? _DeltaSeconds / mBlendTime : 1.f;
    if (mLookIntensity > 0.f) {
      mChestWeight = Min(mChestWeight + Rate, 1.f);
    } else if (mLookIntensity == 0.f) {
      mChestWeight = Max(mChestWeight - Rate, 0.f);
    }
    mArmsWeight = (mLookAtFlags & HIKLOOKAT_ArmsFollow) ? Min(mArmsWeight + Rate, 1.f) : Max(mArmsWeight - Rate, 0.f);
  }
  Super::TickHumanIK(_DeltaSeconds);
}

void UGloamAnimNodeHIKLookAt::PreEvaluateHumanIK(FHumanIKRecord& _Record) {
  (void)_Record;
  mMeshRotation = SkelComponent ? FQuat(SkelComponent->LocalToWorld).GetNormalized() : FQuat::Identity;
}

// Steers _Velocity toward the speed that closes the remaining angle, then turns _Rotation by it.
// The wanted speed is proportional to the angle up to _MaxSpeed, and the change of velocity is
// limited too, so the turn eases in and out. With _bIntegrate FALSE only _Velocity changes. TRUE
// comes back only when this step landed on _Target; a rotation already at rest there gives FALSE.
UBOOL UGloamAnimNodeHIKLookAt::DampedRotationStep(FQuat& _Rotation, FVector& _Velocity, const FQuat& _Target,
                                                  FLOAT _MaxSpeed, FLOAT _Step, UBOOL _bIntegrate) const {
  // The turn still to go, in the frame the rotations are in.
  const FQuat Remaining = ShortWay(_Target * _Rotation.Inverse());
  const FLOAT W = Clamp(Remaining.W, -1.f, 1.f);
  const FLOAT Angle = 2.f * std::acos(W);
  const FLOAT SinHalf = std::sqrt(Max(0.f, 1.f - W * W));
  const FVector Axis =
      SinHalf < 1e-4f ? FVector(1.f, 0.f, 0.f) : FVector(Remaining.X, Remaining.Y, Remaining.Z) * (1.f / SinHalf);
  const FLOAT Speed = Clamp(Angle * mSpeedGain, -_MaxSpeed, _MaxSpeed);
  const FVector Desired = Axis * Speed;
  const FVector Change = Desired - _Velocity;
  if (!IsNearlyZero(Change)) {
    const FLOAT Length = Change.Size();
    const FLOAT Accel = Clamp(Length * mAccelerationGain, -mMaxAngularAcceleration, mMaxAngularAcceleration);
    // Accel / Length scales Change to a vector of length Accel. With Length 2, a gain of 5 and a
    // maximum of 4, Accel is 4 and a 0.1 second step moves the velocity by 0.4.
    _Velocity += Change * (Accel / Length * _Step);
  }
  if (!_bIntegrate || IsNearlyZero(_Velocity)) return FALSE;
  const FLOAT StepAngle = _Velocity.Size() * _Step;
  // A step longer than the angle left would swing past the target, so it lands on it instead.
  if (Angle < StepAngle) {
    _Rotation = _Target;
    return TRUE;
  }
  _Rotation = (FQuat(_Velocity.SafeNormal(), StepAngle) * _Rotation).GetNormalized();
  return FALSE;
}

// Needs mOwner, which EvaluateHumanIK checks beforehand. Returns the facing in mesh space and
// leaves mTurnCarry as a side result for UpdateHead. Where no usable turn is found, the look falls
// back to the owner's forward direction.
FQuat UGloamAnimNodeHIKLookAt::ComputeLookRotation(const FHumanIKRecord& _Record) {
  const FQuat Owner = FQuat(mOwner->Rotation);
  const FVector Forward = Owner.RotateVector(FVector(1.f, 0.f, 0.f));
  const FVector HeadLocal = _Record.GetEffector(HIKEffector_Head).Translation;
  const FVector Pivot = SkelComponent ? SkelComponent->LocalToWorld.TransformFVector(HeadLocal) : HeadLocal;
  const FVector Eye = Pivot + Owner.RotateVector(EYE_OFFSET);
  const FVector ToTarget = mTarget - Pivot;
  const FLOAT Radius = ToTarget.Size();
  FVector Look = Forward;
  if (Radius > 1e-4f) {
    // Where the eyes' forward line meets the sphere through the target: turning that point onto
    // the target points the eyes, not the pivot, at it.
    const FVector FromPivot = Eye - Pivot;
    const FLOAT B = FromPivot | Forward;
    const FLOAT C = (FromPivot | FromPivot) - Radius * Radius;
    const FLOAT Discriminant = B * B - C;
    if (Discriminant >= 0.f) {
      // The far root of T * T + 2 * B * T + C = 0. For an owner facing along X and Radius 100, B
      // is 11.82, T is about 87.99 and Hit is about (99.81, 0, 6.18); a target straight ahead at
      // the pivot's height therefore gives a look some 3.5 degrees downward.
      const FLOAT T = -B + std::sqrt(Discriminant);
      if (T >= 0.f) {
        const FVector Hit = Eye + Forward * T - Pivot;
        const FVector HitDir = Hit.SafeNormal();
        const FVector TargetDir = ToTarget * (1.f / Radius);
        const FVector Cross = HitDir ^ TargetDir;
        const FLOAT Dot = HitDir | TargetDir;
        // The cross product and 1 + dot product, once normalized, are the quaternion of the
        // shortest turn from HitDir to TargetDir, without trigonometry.
        const FQuat Turn = FQuat(Cross.X, Cross.Y, Cross.Z, 1.f + Dot).GetNormalized();
        // Opposite directions leave no axis to turn about, so Look keeps the forward direction.
        if (1.f + Dot > 1e-6f) Look = Turn.RotateVector(Forward);
      }
    }
  }
  const FVector LookInMesh = mMeshRotation.Inverse().RotateVector(Look);
  const FQuat LookRotation = FacingOf(LookInMesh);
  // The mesh's own turn since the last frame, when it goes the way the look needs, may be caught up.
  const INT MeshYawChange =
      FRotator::NormalizedAxisDelta(RotatorOf(mMeshRotation).Yaw, RotatorOf(mLastMeshRotation).Yaw);
  const INT LookYaw = RotatorOf(LookRotation).Yaw;
  // A mesh yaw change of 500 units with the look at 3000 gives a carry of 500; with the look at
  // -3000 it gives 0.
  mTurnCarry = (MeshYawChange > 0 && LookYaw > 0) || (MeshYawChange < 0 && LookYaw < 0) ? Abs(MeshYawChange) : 0;
  return LookRotation;
}

// At an intensity of zero or less the chest heads back to the animated facing, which is not
// clamped. Between 0 and 1 it takes that share of the turn, and the chest limits apply to the
// result.
void UGloamAnimNodeHIKLookAt::UpdateChest(const FQuat& _Look) {
  FQuat Target = mRestRotation;
  if (mLookIntensity > 0.f) {
    Target = mLookIntensity < 1.f ? SlerpQuat(mRestRotation, _Look, mLookIntensity) : _Look;
    FRotator Clamped = RotatorOf(Target);
    ClampToLimits(Clamped, FRotator(ToUnits(Abs(mChestPitchUpLimit)), ToUnits(Abs(mChestYawLimit)), 0),
                  FRotator(-ToUnits(Abs(mChestPitchDownLimit)), -ToUnits(Abs(mChestYawLimit)), 0));
    Target = FQuat(Clamped);
  }
  mChestTarget = Target;
  DampedRotationStep(mChestRotation, mChestAngularVelocity, Target, mChestMaxAngularSpeed, mStep);
}

// Has to follow UpdateChest, whose new rotation and velocity it uses: the head gets what the chest
// leaves of the look. Returns TRUE when pitch and yaw stand at the clamped target.
UBOOL UGloamAnimNodeHIKLookAt::UpdateHead(const FQuat& _Look) {
  const FQuat Unclamped = (mChestRotation.Inverse() * _Look).GetNormalized();
  mHeadTargetUnclamped = Unclamped;
  FRotator Clamped = RotatorOf(Unclamped);
  ClampToLimits(Clamped, FRotator(ToUnits(Abs(mHeadPitchUpLimit)), ToUnits(Abs(mHeadYawLimit)), 0),
                FRotator(ToUnits(mHeadPitchDownLimit), -ToUnits(Abs(mHeadYawLimit)), 0));
  const FQuat ClampedQuat = FQuat(Clamped);
  if (DiffersFrom(ShortWay(ClampedQuat), ShortWay(Unclamped))) {
    mLookAtFlags &= ~HIKLOOKAT_HeadWithinLimits;
  } else {
    mLookAtFlags |= HIKLOOKAT_HeadWithinLimits;
  }

  // The chest's turn rides along in the head's damping and is taken out again afterwards.
  const FVector ChestPart = mChestRotation.Inverse().RotateVector(mChestAngularVelocity);
  mHeadAngularVelocity += ChestPart;
  FQuat Unused = mHeadRotation;
  DampedRotationStep(Unused, mHeadAngularVelocity, ClampedQuat, mHeadMaxAngularSpeed, mStep, FALSE);
  mHeadAngularVelocity -= ChestPart;

  // The head moves in rotator units, pitch and yaw sharing the budget by what each has left.
  const FRotator Current = mHeadRotator;
  const INT PitchLeft = FRotator::NormalizedAxisDelta(Clamped.Pitch, Current.Pitch);
  const INT YawLeft = FRotator::NormalizedAxisDelta(Clamped.Yaw, Current.Yaw);
  // Speed times time in radians becomes rotator units, plus the mesh's carry. At 2 radians per
  // second and 0.05 seconds without carry that is about 1043 units; with pitch 500 and yaw 1500
  // left, Share is about 0.52 and the moves are 261 and 783.
  const FLOAT Budget = mHeadAngularVelocity.Size() * mStep * RADIANS_TO_ROT_UNITS + (FLOAT)mTurnCarry;
  const FLOAT Total = (FLOAT)(Abs(PitchLeft) + Abs(YawLeft));
  FRotator Next = Current;
  Next.Roll = 0;
  UBOOL bReached = TRUE;
  if (Total > 0.f) {
    const FLOAT Share = Min(1.f, Budget / Total);
    // Whole units, rounded away from zero so a slow head still arrives instead of stalling.
    auto MoveBy = [Share](INT _Left) {
      const INT Magnitude = Min(Abs(_Left), (INT)std::ceil((FLOAT)Abs(_Left) * Share));
      return _Left < 0 ? -Magnitude : Magnitude;
    };
    const INT PitchMove = MoveBy(PitchLeft);
    const INT YawMove = MoveBy(YawLeft);
    Next.Pitch = Current.Pitch + PitchMove;
    Next.Yaw = Current.Yaw + YawMove;
    bReached = PitchMove == PitchLeft && YawMove == YawLeft;
  }
  mHeadRotator = Next;
  mHeadRotation = FQuat(Next);
  return bReached;
}

void UGloamAnimNodeHIKLookAt::EvaluateHumanIK(FHumanIKRecord& _Record) {
  Super::EvaluateHumanIK(_Record);
  const FLOAT Weight = _Record.Weight * NodeWeight;
  if (Abs(Weight) < 1e-8f || !mOwner || !_Record.IsValid()) return;

  // Copied before the effectors are overwritten below, because the turns are laid onto the
  // animated rotations.
  const FBoneAtom AnimChest = _Record.GetEffector(HIKEffector_ChestEnd);
  const FBoneAtom AnimHead = _Record.GetEffector(HIKEffector_Head);
  mRestRotation = FacingOf(AnimChest.Rotation.RotateVector(FVector(1.f, 0.f, 0.f)));
  mAnimatedHeadToChest = (AnimChest.Rotation.Inverse() * AnimHead.Rotation).GetNormalized();

  const UBOOL bRelease = (mLookAtFlags & HIKLOOKAT_Release) != 0;
  if (!bRelease) {
    mLookRotation = ComputeLookRotation(_Record);
  } else {
    // ComputeLookRotation is skipped on release, so an old carry would otherwise be added to the
    // head's budget on each pass.
    mTurnCarry = 0;
  }
  UpdateChest(mLookRotation);
  const UBOOL bHeadReached = UpdateHead(mLookRotation);

  if (bRelease) {
    BlendOut(mBlendTime);
    // Must come after UpdateHead, which writes the same flag.
    mLookAtFlags |= HIKLOOKAT_HeadWithinLimits;
    mLookAtFlags &= ~HIKLOOKAT_HeadReachedClamp;
  } else if (!(mLookAtFlags & HIKLOOKAT_HeadWithinLimits)) {
    if (bHeadReached) {
      mLookAtFlags |= HIKLOOKAT_HeadReachedClamp;
    } else {
      mLookAtFlags &= ~HIKLOOKAT_HeadReachedClamp;
    }
  }

  // The turns away from the animated facing, laid onto the animated effector rotations.
  const FQuat RestInverse = mRestRotation.Inverse();
  const FQuat ChestTurn = mChestRotation * RestInverse;
  // With rest at yaw 10, the chest at 40 and the head at 30 relative to the chest, the chest turns
  // by 30 degrees and the head by 60. A chest at rest and a centred head give no turn, and the
  // animation shows through.
  const FQuat HeadTurn = mChestRotation * mHeadRotation * RestInverse;
  _Record.SetEffectorRotation(HIKEffector_ChestEnd, (ChestTurn * AnimChest.Rotation).GetNormalized());
  _Record.SetEffectorRotation(HIKEffector_Head, (HeadTurn * AnimHead.Rotation).GetNormalized());
  const FLOAT Reach = Clamp(Weight, 0.f, 1.f);
  _Record.SetEffectorParameter(HIKEffector_Head, HIKParameter_RotationReach, Reach);
  _Record.SetEffectorParameter(HIKEffector_ChestEnd, HIKParameter_RotationReach,
                               Clamp(Weight * mChestWeight, 0.f, 1.f));
  _Record.SetEffectorParameter(HIKEffector_Hips, HIKParameter_RotationReach, Reach);
  if (mLookAtFlags & HIKLOOKAT_ArmsFollow) {
    const FLOAT Arms = Clamp(Weight * mArmsWeight, 0.f, 1.f);
    for (INT Wrist : {(INT)HIKEffector_LeftWrist, (INT)HIKEffector_RightWrist}) {
      _Record.SetEffectorParameter(Wrist, HIKParameter_TranslationReach, Arms);
      _Record.SetEffectorParameter(Wrist, HIKParameter_RotationReach, Arms);
    }
  }
  mHeadLocation = SkelComponent ? SkelComponent->LocalToWorld.TransformFVector(AnimHead.Translation)
                                : AnimHead.Translation;
  mHipsEffector = _Record.GetEffector(HIKEffector_Hips);
  // Stored last, because ComputeLookRotation needs the previous value during this pass.
  mLastMeshRotation = mMeshRotation;
}
