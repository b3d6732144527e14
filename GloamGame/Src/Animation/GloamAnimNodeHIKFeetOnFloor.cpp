// The feet-on-floor node.
#include "GloamAnimNodeHIKFeetOnFloor.h"

#include "Averagers.h"
#include "GloamAnimNodeHIKReach.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSkeletalMeshComponent.h"
#include "GloamSurfaceTypes.h"
#include "HumanIKEffectors.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

// The CPF_Edit values are settings for the editor; the CPF_Transient ones are runtime state that
// is not saved. mFeet has no entry here, so AddReferencedObjects reports its averagers by hand.
IMPLEMENT_CLASS(UGloamAnimNodeHIKFeetOnFloor) {
  PROPERTY_INT(mFeetFlags, CPF_Edit);
  PROPERTY(mLockThreshold, CPF_Edit);
  PROPERTY(mProbeHeight, CPF_Edit);
  PROPERTY(mProbeDepth, CPF_Edit);
  PROPERTY(mPawnProbeDepth, CPF_Edit);
  PROPERTY(mFootBlendTime, CPF_Edit);
  PROPERTY(mHipsBlendTime, CPF_Edit);
  PROPERTY(mMeshOffsetBlendTime, CPF_Edit);
  PROPERTY(mPawn, CPF_Transient);
  PROPERTY(mAnimHolder, CPF_Transient);
  PROPERTY(mStep, CPF_Transient);
  PROPERTY(mHipsOffset, CPF_Transient);
  PROPERTY(mPreviousHipsOffset, CPF_Transient);
  PROPERTY(mLastNPCRootOffset, CPF_Transient);
  PROPERTY(mLastFullyWeightedFoot, CPF_Transient);
  PROPERTY(mHipsAverager, CPF_Transient);
  PROPERTY(mMeshOffsetAverager, CPF_Transient);
  PROPERTY(mLastPawnHeight, CPF_Transient);
  PROPERTY(mLastMeshHeight, CPF_Transient);
}

namespace {

// Above the feet, the hips never rise further than this.
constexpr FLOAT MAX_HIPS_ABOVE_FEET = 83.f;
// A locked foot lets go once its guidance is this far away (horizontally).
constexpr FLOAT MAX_LOCK_DISTANCE = 30.f;
// The second probe looks this far ahead of the foot for a higher step.
constexpr FLOAT TOE_PROBE_DISTANCE = 18.f;
// Seconds for the whole node to fade in or out when IsWanted changes its answer.
constexpr FLOAT NODE_BLEND_TIME = 0.3f;

// Index 0 is the left foot and 1 the right. mFeet and GBeamFootOffsets use the same order, and
// PreEvaluateHumanIK picks the curve axis by it, so the tables must change together.
const struct {
  const TCHAR* Name;
  INT Effector;
  const TCHAR* GuidanceBone;
  const TCHAR* ReachCurveBone;
} GFeet[2] = {
    {TEXT("Left Ankle"), HIKEffector_LeftAnkle, TEXT("Bone-L-Foot-Guidance"), TEXT("Bone-L-ReachCurve")},
    {TEXT("Right Ankle"), HIKEffector_RightAnkle, TEXT("Bone-R-Foot-Guidance"), TEXT("Bone-R-ReachCurve")},
};

// In the hero's frame while he balances on a beam.
const FVector GBeamFootOffsets[2] = {FVector(10.364f, 14.75f, 0.f), FVector(12.767f, -8.774f, 0.f)};

// Leaves _bOut untouched when the mesh or the variable is missing, so the value the caller put
// there acts as the default. Any value other than zero counts as set.
UBOOL ReadFlag(const USkeletalMeshComponent* _Mesh, const TCHAR* _Name, UBOOL& _bOut) {
  FLOAT Value = 0.f;
  if (!_Mesh || !_Mesh->GetAnimVariable(FName(_Name), Value)) return FALSE;
  _bOut = Value != 0.f;
  return TRUE;
}

// Both vectors must have unit length. Cross product and 1 + dot form a quaternion of half the
// angle once normalised: for vectors at 90 degrees the dot is 0 and the result is a 90 degree
// turn.
FQuat TurnBetween(const FVector& _From, const FVector& _To) {
  const FVector Cross = _From ^ _To;
  const FLOAT Dot = _From | _To;
  // Opposite vectors have no cross product to give an axis, so a half turn about X is used.
  if (1.f + Dot < 1e-6f) return FQuat(1.f, 0.f, 0.f, 0.f);
  return FQuat(Cross.X, Cross.Y, Cross.Z, 1.f + Dot).GetNormalized();
}

}  // namespace

// Clears the per-frame state and leaves the bone indices and averagers that InitHumanIK set up.
void FGloamHIKFoot::Reset() {
  mFlags = 0;
  mLockedTransform = mLastTransform = mPreviousTransform = mTarget = FBoneAtom();
  mFloorCorrection = 0.f;
  mFloorRotation = FQuat(0.f, 0.f, 0.f, 1.f);
}

// Can run again for another mesh: the averagers are built once and then reset, while bones, pawn
// and holder are looked up anew.
void UGloamAnimNodeHIKFeetOnFloor::InitHumanIK(USkeletalMeshComponent* _MeshComponent) {
  Super::InitHumanIK(_MeshComponent);
  for (INT i = 0; i < 2; ++i) {
    FGloamHIKFoot& Foot = mFeet[i];
    Foot.mName = GFeet[i].Name;
    Foot.mEffectorId = GFeet[i].Effector;
    // Stays INDEX_NONE when the mesh or bone is missing; PreEvaluateHumanIK then guides the foot
    // by its animated ankle.
    Foot.mGuidanceBone = _MeshComponent ? _MeshComponent->MatchRefBone(FName(GFeet[i].GuidanceBone)) : INDEX_NONE;
    Foot.mReachCurveBone = _MeshComponent ? _MeshComponent->MatchRefBone(FName(GFeet[i].ReachCurveBone)) : INDEX_NONE;
    if (!Foot.mReachAverager) Foot.mReachAverager = ConstructObject<UFloatAverager>(this);
    if (!Foot.mTransformAverager) Foot.mTransformAverager = ConstructObject<UBoneAtomAverager>(this);
    Foot.mReachAverager->Reset();
    Foot.mTransformAverager->Reset();
    Foot.Reset();
  }
  mPawn = _MeshComponent ? Cast<AGloamPawn>(_MeshComponent->GetOwner()) : nullptr;
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(mPawn);
  mAnimHolder = NPC ? NPC->mAnimComponent : nullptr;
  // mPawn has to be set before this, as IsHero casts it. Clearing the flag turns off the hips step
  // of EvaluateHumanIK for the hero.
  if (IsHero()) mFeetFlags &= ~HIKFEET_HipsAdjustment;
  if (!mHipsAverager) mHipsAverager = ConstructObject<UFloatAverager>(this);
  mHipsAverager->Reset();
  AveragerResetFloat(mHipsAverager, 0.f, 0.f);
  AveragerSetDuration(mHipsAverager, mHipsBlendTime);
  if (!mMeshOffsetAverager) mMeshOffsetAverager = ConstructObject<UFloatAverager>(this);
  mMeshOffsetAverager->Reset();
  // Gives the pawn a way back to this node.
  if (mPawn) mPawn->mFeetOnFloorNode = this;
  mStep = 0.f;
}

void UGloamAnimNodeHIKFeetOnFloor::ResetHumanIK() {
  Super::ResetHumanIK();
  for (FGloamHIKFoot& Foot : mFeet) Foot.Reset();
  mLastNPCRootOffset = FVector();
}

void UGloamAnimNodeHIKFeetOnFloor::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  for (const FGloamHIKFoot& Foot : mFeet) {
    if (Foot.mReachAverager) _Objects.AddItem(Foot.mReachAverager);
    if (Foot.mTransformAverager) _Objects.AddItem(Foot.mTransformAverager);
  }
}

// A null pawn counts as not the hero.
UBOOL UGloamAnimNodeHIKFeetOnFloor::IsHero() const { return Cast<AGloamPawn_Hero>(mPawn) != nullptr; }

UBOOL UGloamAnimNodeHIKFeetOnFloor::IsHolderInState(BYTE _State) const {
  return mAnimHolder && mAnimHolder->mStanceByte == _State;
}

// All conditions must hold for the node to blend in: a supported movement mode, foot IK enabled on
// the mesh, no blocking holder state and no animation variable that turns it off.
UBOOL UGloamAnimNodeHIKFeetOnFloor::IsWanted() const {
  if (!SkelComponent || !mPawn) return FALSE;
  if (mPawn->Physics != PHYS_Walking && mPawn->Physics != PHYS_PushThrough) return FALSE;
  const UGloamSkeletalMeshComponent* GameMesh = Cast<UGloamSkeletalMeshComponent>(SkelComponent);
  if (GameMesh && !GameMesh->bFootIK) return FALSE;
  if ((mFeetFlags & HIKFEET_OffInHolderState8) && IsHolderInState(8)) return FALSE;
  // Starts as TRUE so that a mesh without the variable keeps its foot IK.
  UBOOL bActivation = TRUE;
  if (ReadFlag(SkelComponent, TEXT("FootIKActivation"), bActivation) && !bActivation) return FALSE;
  return TRUE;
}

void UGloamAnimNodeHIKFeetOnFloor::TickHumanIK(FLOAT _DeltaSeconds) {
  // Kept because the evaluation and UpdateMeshOffset get no time argument but have averagers to
  // advance.
  mStep = _DeltaSeconds;
  if (SkelComponent && mPawn) {
    const UBOOL bWanted = IsWanted();
    if (bWanted && NodeWeight < 1.f) {
      BlendIn(NODE_BLEND_TIME);
    } else if (!bWanted && NodeWeight > 0.f) {
      BlendOut(NODE_BLEND_TIME);
    }
  }
  Super::TickHumanIK(_DeltaSeconds);
}

void UGloamAnimNodeHIKFeetOnFloor::PreEvaluateHumanIK(FHumanIKRecord& _Record) {
  if (!SkelComponent || !_Record.IsValid()) return;
  const UBOOL bFirst = IsFirstEvaluation();
  for (INT i = 0; i < 2; ++i) {
    FGloamHIKFoot& Foot = mFeet[i];
    Foot.mPreviousTransform = Foot.mLastTransform;
    // Moves last frame's Locked and SurfaceFlag bits into their "was" bits, after clearing the old
    // ones. It must happen before EvaluateHumanIK changes the current bits.
    Foot.mFlags = (Foot.mFlags & ~(HIKFOOT_WasLocked | HIKFOOT_HadSurfaceFlag)) |
                  ((Foot.mFlags & HIKFOOT_Locked) ? HIKFOOT_WasLocked : 0u) |
                  ((Foot.mFlags & HIKFOOT_SurfaceFlag) ? HIKFOOT_HadSurfaceFlag : 0u);
    // The reach curve's value rides on the curve bone's translation along the foot's own axis.
    // A mesh without the curve bone cannot lift its feet: they stay planted.
    FLOAT Reach = 1.f;
    if (SkelComponent->LocalAtoms.IsValidIndex(Foot.mReachCurveBone)) {
      const FVector& T = SkelComponent->LocalAtoms[Foot.mReachCurveBone].Translation;
      // The left foot's curve runs along X and the right foot's along Y; Abs makes the sign of the
      // offset irrelevant.
      Reach = SnapWeight(Abs(i == 0 ? T.X : T.Y));
    }
    if (bFirst) {
      // Starts at the value itself on the first evaluation, so no blend begins from an older pose.
      AveragerResetFloat(Foot.mReachAverager, Reach, Reach);
    } else {
      AveragerSetTargetFloat(Foot.mReachAverager, Reach);
    }
    FBoneAtom Target;
    if (Foot.mGuidanceBone != INDEX_NONE) {
      const FMatrix Bone = SkelComponent->GetBoneMatrix(Foot.mGuidanceBone);
      Target = FBoneAtom(FQuat(Bone).GetNormalized(), Bone.GetOrigin());
    } else {
      // A mesh without guidance bones: the animated ankle guides the foot.
      const FBoneAtom Ankle = _Record.GetEffector(Foot.mEffectorId);
      // The effector is in mesh space while the guidance bone's matrix is in world space, so the
      // ankle is converted here. Either way Target ends up in the world.
      Target = FBoneAtom((FQuat(SkelComponent->LocalToWorld).GetNormalized() * Ankle.Rotation).GetNormalized(),
                         SkelComponent->LocalToWorld.TransformFVector(Ankle.Translation));
    }
    if ((mFeetFlags & HIKFEET_NPCRootOffset) && mAnimHolder) Target.Translation += GetNPCRootOffset();
    Foot.mTarget = Target;
    // With all stored transforms equal to the target and no flags set, the first frame sees
    // neither movement nor a lock left from before.
    if (bFirst) {
      Foot.mLockedTransform = Foot.mLastTransform = Foot.mPreviousTransform = Target;
      Foot.mFlags = 0;
    }
  }
  if (bFirst && mPawn) {
    // Gives HasJumped a baseline; without it the first comparison would use heights from an
    // earlier activation.
    mLastPawnHeight = mPawn->Location.Z;
    mLastMeshHeight = SkelComponent->LocalToWorld.GetOrigin().Z;
  }
  UBOOL bLocking = FALSE;
  // The animation overrides the edited locking flag when it has this variable; otherwise the flag
  // stays as it was.
  if (ReadFlag(SkelComponent, TEXT("FootIKLocking"), bLocking)) {
    mFeetFlags = bLocking ? (mFeetFlags | HIKFEET_FootLocking) : (mFeetFlags & ~HIKFEET_FootLocking);
  }
}

UBOOL UGloamAnimNodeHIKFeetOnFloor::IsFootLockEligible(INT _Foot) const {
  const FGloamHIKFoot& Foot = mFeet[_Foot];
  // The foot must be planted by at least mLockThreshold, judged on this frame's reach and not on
  // the averaged one.
  if (!(mFeetFlags & HIKFEET_FootLocking) || mLockThreshold > Foot.mReachAverager->mTarget || IsFirstEvaluation()) {
    return FALSE;
  }
  if (!mAnimHolder || !mAnimHolder->IsStateMachineRunning() || mAnimHolder->mStanceByte != 1) return FALSE;
  // Waits for a running foot blend to end, so the foot isn't fixed while still on its way.
  if (Foot.mTransformAverager->GetRemainingTime() > 0.f) return FALSE;
  if (Foot.mFlags & HIKFOOT_Locked) {
    const FVector Away = Foot.mTarget.Translation - Foot.mLockedTransform.Translation;
    // Height is left out, so going up or down alone doesn't release the foot. An offset of (18,
    // 24, 50) counts as exactly 30 and still holds.
    if (FVector(Away.X, Away.Y, 0.f).Size() > MAX_LOCK_DISTANCE) return FALSE;
  }
  return TRUE;
}

FVector UGloamAnimNodeHIKFeetOnFloor::GetFloorNormalBeforeMove() const { return mPawn->mLastFloorNormal; }

// Tells a sudden height step from ordinary walking on a slope. Needs mPawn and SkelComponent,
// which EvaluateHumanIK has checked.
UBOOL UGloamAnimNodeHIKFeetOnFloor::HasJumped() const {
  const FLOAT MeshHeight = SkelComponent->LocalToWorld.GetOrigin().Z;
  if (Abs(mPawn->Location.Z - mLastPawnHeight) <= 1.f && Abs(MeshHeight - mLastMeshHeight) <= 1.f) return FALSE;
  const FVector& Floor = mPawn->Floor;
  const FVector Before = GetFloorNormalBeforeMove();
  const UBOOL bLevel = Abs(Floor.Z - 1.f) <= 0.005f;
  const UBOOL bNormalChanged =
      Abs(Floor.X - Before.X) >= 1e-4f || Abs(Floor.Y - Before.Y) >= 1e-4f || Abs(Floor.Z - Before.Z) >= 1e-4f;
  // On a steady ramp the height changes but the floor is not level and its normal stays the same,
  // so the answer is no. A height change on level ground, or together with a new normal, counts.
  return bLevel || bNormalChanged;
}

void UGloamAnimNodeHIKFeetOnFloor::ProbeFloor(FGloamHIKFoot& _Foot) {
  // Cleared before any early return, so a foot that finds no floor keeps its guided height and
  // rotation.
  _Foot.mFloorCorrection = 0.f;
  _Foot.mFloorRotation = FQuat(0.f, 0.f, 0.f, 1.f);
  _Foot.mFlags &= ~HIKFOOT_SurfaceFlag;
  UWorld* World = mPawn ? mPawn->GetWorld() : nullptr;
  if (!World || !(mFeetFlags & HIKFEET_ProbeFloor)) return;
  // The mesh already stands lower by its floor offset: the probe starts that much lower too.
  const FLOAT Above = mProbeHeight - mPawn->mMeshFloorOffset;
  const FVector Foot = _Foot.mTarget.Translation;
  auto Probe = [&](const FVector& _At, FCheckResult& _Hit) {
    // The line runs downwards, from Above over the point to mProbeDepth under it. SingleLineCheck
    // returns nonzero when nothing is in the way, hence the negation.
    const UBOOL bBlocked = !World->SingleLineCheck(_Hit, mPawn, _At - FVector(0.f, 0.f, mProbeDepth),
                                                   _At + FVector(0.f, 0.f, Above), TRACE_World | TRACE_Material | TRACE_Accurate);
    // The levels answer through the world's info actor, which is hidden but still the floor.
    const UBOOL bHiddenActor = _Hit.Actor && _Hit.Actor->bHidden && !_Hit.Actor->bWorldGeometry &&
                               _Hit.Actor != (AActor*)World->GetWorldInfo();
    return bBlocked && !bHiddenActor;
  };
  FCheckResult Hit;
  UBOOL bHit = Probe(Foot, Hit);
  FVector Forward = _Foot.mTarget.Rotation.RotateVector(FVector(1.f, 0.f, 0.f));
  // Flattened so that the toe probe looks ahead horizontally even when the foot is pitched. A foot
  // pointing straight up or down leaves no direction, and the toe probe is skipped.
  Forward.Z = 0.f;
  Forward = Forward.SafeNormal();
  if (!Forward.IsZero()) {
    FCheckResult Toe;
    // The toe's hit wins if it is higher or the foot's own probe found nothing, which lifts the
    // foot before it reaches a step.
    if (Probe(Foot + Forward * TOE_PROBE_DISTANCE, Toe) && (!bHit || Toe.Location.Z > Hit.Location.Z)) {
      Hit = Toe;
      bHit = TRUE;
    }
  }
  if (!bHit) return;
  // Measured from the foot itself even when the toe's hit won: a foot at 105 with a step at 112
  // ahead gives 7.
  _Foot.mFloorCorrection = Hit.Location.Z - Foot.Z;
  if (mFeetFlags & HIKFEET_AlignToFloor) _Foot.mFloorRotation = TurnBetween(FVector(0.f, 0.f, 1.f), Hit.Normal);
  // Hit is the winning probe's result, so the surface flag comes from the same spot as the height.
  if (Hit.PhysMaterial) {
    if (const UGloamPhysicalMaterialProperty* Property =
            Hit.PhysMaterial->GetPhysicalMaterialProperty<UGloamPhysicalMaterialProperty>()) {
      if (Property->mSurfaceFlag) _Foot.mFlags |= HIKFOOT_SurfaceFlag;
    }
  }
}

// Runs in a fixed order: the feet's targets and floor corrections, the hips offset built from
// both, the ankle effectors, the hips effector, and last the values kept for the next frame. Each
// stage reads what the one before stored in mFeet.
void UGloamAnimNodeHIKFeetOnFloor::EvaluateHumanIK(FHumanIKRecord& _Record) {
  Super::EvaluateHumanIK(_Record);
  if (Abs(NodeWeight * _Record.Weight) < 1e-8f || !mPawn || !SkelComponent || !_Record.IsValid()) return;
  const UBOOL bFirst = IsFirstEvaluation();
  const FMatrix& MeshToWorld = SkelComponent->LocalToWorld;
  const FQuat MeshRotation = FQuat(MeshToWorld).GetNormalized();
  const UBOOL bNPC = mAnimHolder != nullptr;
  // Asked before the last heights are refreshed at the end; after that the difference would be
  // zero.
  const UBOOL bJumped = HasJumped();
  const FVector RootOffset = (mFeetFlags & HIKFEET_NPCRootOffset) && bNPC ? GetNPCRootOffset() : FVector();

  // 2-4: the targets, locked or guided, then put on the floor.
  UBOOL bJustUnlocked[2] = {FALSE, FALSE};
  FVector Guided[2];
  for (INT i = 0; i < 2; ++i) {
    FGloamHIKFoot& Foot = mFeet[i];
    if (IsFootLockEligible(i)) {
      if (!(Foot.mFlags & HIKFOOT_Locked)) {
        // The place is captured on the first locked frame alone; later frames reuse it, which
        // keeps the foot still while the animation moves on.
        Foot.mLockedTransform = Foot.mTarget;
        Foot.mFlags |= HIKFOOT_Locked;
      }
      Foot.mTarget = Foot.mLockedTransform;
    } else {
      // Remembered because letting go can move the target at once, and the ankle step uses it to
      // restart the blend.
      bJustUnlocked[i] = (Foot.mFlags & HIKFOOT_Locked) != 0;
      Foot.mFlags &= ~HIKFOOT_Locked;
      UBOOL bBeam = FALSE, bPeek = FALSE;
      ReadFlag(SkelComponent, TEXT("BeamNavigation_bActive"), bBeam);
      ReadFlag(SkelComponent, TEXT("PeekOver_bActive"), bPeek);
      // On a beam the guided position gives way to a fixed offset turned with the pawn; the guided
      // rotation is kept.
      if (IsHero() && bBeam && !bPeek) {
        Foot.mTarget.Translation = mPawn->Location + FQuat(mPawn->Rotation).RotateVector(GBeamFootOffsets[i]);
      }
    }
    // Taken before the floor correction, which the ankle step adds again in proportion to the
    // reach weight.
    Guided[i] = Foot.mTarget.Translation;
    ProbeFloor(Foot);
    Foot.mTarget.Translation.Z += Foot.mFloorCorrection;
    Foot.mTarget.Rotation = (Foot.mFloorRotation * Foot.mTarget.Rotation).GetNormalized();
  }

  // 5: the hips come down as far as the lower foot needs (NPCs).
  const FLOAT LastHipsOffset = mHipsOffset;
  if (!IsHero()) {
    mPreviousHipsOffset = mHipsOffset;
    // Takes the larger correction and caps it at zero: -10 and -4 give -4, while 3 and -10 give 0.
    // The offset can never raise the hips.
    mHipsOffset = Min(0.f, Max(mFeet[0].mFloorCorrection, mFeet[1].mFloorCorrection));
  }

  // 6: each ankle effector between its animated place and the floor by the reach weight.
  for (INT i = 0; i < 2; ++i) {
    FGloamHIKFoot& Foot = mFeet[i];
    const FLOAT Weight = Foot.mReachAverager->mTarget;
    const FBoneAtom Effector = _Record.GetEffector(Foot.mEffectorId);
    // The guided place already carries the NPC's root offset: only the hips' share is common.
    const FLOAT Common = mHipsOffset;
    FBoneAtom Goal;
    Goal.Translation = Guided[i];
    // At weight 0 the foot just follows the hips' offset; at weight 1 it gets its full floor
    // correction. With an offset of -4, a correction of -10 and a weight of 0.5 it moves by -7.
    Goal.Translation.Z += Common + Weight * (Foot.mFloorCorrection - Common);
    // The animated rotation is first taken from mesh to world space, then the floor's turn is
    // applied on top in the world.
    Goal.Rotation = (Foot.mFloorRotation * MeshRotation * Effector.Rotation).GetNormalized();
    UBoneAtomAverager* Averager = Foot.mTransformAverager;
    if (bFirst) {
      Averager->Init(Goal, Goal);
    } else {
      Averager->SetTarget(Goal);
      if (mFeetFlags & HIKFEET_RestartBlends) {
        // A height step restarts the blend at full length whatever the foot's weight, but for NPCs
        // outside holder state 8 alone.
        if (bJumped && bNPC && !IsHolderInState(8)) {
          Averager->StartBlend(mFootBlendTime);
        } else if ((Abs(Foot.mFloorCorrection - Foot.mLastFloorHeight) > 1.f || bJustUnlocked[i] ||
                    Abs(mHipsOffset - LastHipsOffset) > 1.f || (RootOffset - mLastNPCRootOffset).Size() > 1.f) &&
                   Weight > 0.004f) {
          // A lightly planted foot catches up faster: a weight of 0.5 halves the time. The small
          // lower limit on Weight keeps a lifted foot from restarting at all.
          Averager->StartBlend(mFootBlendTime * Weight);
        }
      }
    }
    Foot.mReachAverager->Update(mStep);
    Averager->Update(mStep);
    // The averager works in world space, so a planted foot doesn't drift along with the moving
    // mesh; the record expects mesh space.
    const FVector MeshLocation = MeshToWorld.InverseTransformFVector(Averager->mCurrent.Translation);
    _Record.SetEffectorTranslation(Foot.mEffectorId, MeshLocation);
    _Record.SetEffectorRotation(Foot.mEffectorId, (MeshRotation.Inverse() * Averager->mCurrent.Rotation).GetNormalized());
    // Full reach, because the mix of animation and floor is already in the goal.
    _Record.SetEffectorParameter(Foot.mEffectorId, HIKParameter_TranslationReach, 1.f);
    _Record.SetEffectorParameter(Foot.mEffectorId, HIKParameter_RotationReach, 1.f);
    // World height of the ankle as really placed. The hips step uses it as a limit, so both feet
    // must be done first.
    Foot.mEffectorHeight = Averager->mCurrent.Translation.Z;
    Foot.mLastTransform = Foot.mTarget;
  }

  // 7: the hips between the feet's floors, never too far above either foot.
  if (mFeetFlags & HIKFEET_HipsAdjustment) {
    const FLOAT W0 = mFeet[0].mReachAverager->mTarget, W1 = mFeet[1].mReachAverager->mTarget;
    // Changes when exactly one foot has full weight; with both or neither, the earlier foot is
    // kept.
    if (W1 == 1.f && W0 != 1.f) mLastFullyWeightedFoot = 1;
    if (W0 == 1.f && W1 != 1.f) mLastFullyWeightedFoot = 0;
    const FLOAT H0 = mFeet[0].mFloorCorrection, H1 = mFeet[1].mFloorCorrection, F = mHipsOffset;
    const FBoneAtom Hips = _Record.GetEffector(HIKEffector_Hips);
    FVector HipsWorld = MeshToWorld.TransformFVector(Hips.Translation);
    // Averages each foot's extra correction by its weight, on top of the common offset.
    // Corrections of -10 and -4 with an offset of -4 and full weights lower the hips by 7.
    FLOAT Target = ((H0 - F) * W0 + (H1 - F) * W1) / 2.f + F + HipsWorld.Z;
    Target = Min(Target, Min(mFeet[0].mEffectorHeight, mFeet[1].mEffectorHeight) + MAX_HIPS_ABOVE_FEET);
    if (bFirst) {
      AveragerResetFloat(mHipsAverager, Target, Target);
    } else {
      AveragerSetTargetFloat(mHipsAverager, Target);
      // Changes count by weight: a floor 3 units different under a foot with reach 0.2 counts as
      // 0.6 and is ignored.
      const UBOOL bFloorMoved = Abs(H0 - mFeet[0].mLastFloorHeight) * W0 > 1.f ||
                                Abs(H1 - mFeet[1].mLastFloorHeight) * W1 > 1.f;
      if (bNPC && !IsHolderInState(8) && (bFloorMoved || bJumped || Abs(mHipsOffset - mPreviousHipsOffset) > 1.f)) {
        if (bJumped) mHipsAverager->mCurrent -= mPawn->Location.Z - mLastPawnHeight;
        // A blend still in its first half is left running, so floor changes that follow each other
        // closely, as on stairs, don't keep sending it back to its start.
        if (mHipsAverager->GetRemainingTime() < mHipsBlendTime / 2.f) mHipsAverager->StartBlend(mHipsBlendTime);
      }
    }
    mHipsAverager->Update(mStep);
    // Never above the feet's reach, even while the blend catches up.
    HipsWorld.Z = Min(mHipsAverager->mCurrent,
                      Min(mFeet[0].mEffectorHeight, mFeet[1].mEffectorHeight) + MAX_HIPS_ABOVE_FEET);
    _Record.SetEffectorTranslation(HIKEffector_Hips, MeshToWorld.InverseTransformFVector(HipsWorld));
    _Record.SetEffectorParameter(HIKEffector_Hips, HIKParameter_TranslationReach, 1.f);
  }

  // 8: what the next frame compares with.
  for (FGloamHIKFoot& Foot : mFeet) Foot.mLastFloorHeight = Foot.mFloorCorrection;
  mLastPawnHeight = mPawn->Location.Z;
  mLastMeshHeight = MeshToWorld.GetOrigin().Z;
  mLastNPCRootOffset = RootOffset;
}

// Gives the lowest floor height, relative to the pawn's feet, among three points under it. A
// crouched pawn, or one without a world, gets zero.
FLOAT UGloamAnimNodeHIKFeetOnFloor::ComputePawnFloorOffset() const {
  if (!mPawn || mPawn->IsCrouched(nullptr, 0, FALSE)) return 0.f;
  UWorld* World = mPawn->GetWorld();
  if (!World) return 0.f;
  // Without a cylinder both sizes are zero and the three points fall together at the pawn's
  // location.
  const FLOAT Radius = mPawn->CylinderComponent ? mPawn->CylinderComponent->CollisionRadius : 0.f;
  const FLOAT Height = mPawn->CylinderComponent ? mPawn->CylinderComponent->CollisionHeight : 0.f;
  const FQuat Turn(mPawn->Rotation);
  const FVector X = Turn.RotateVector(FVector(1.f, 0.f, 0.f));
  const FVector Y = Turn.RotateVector(FVector(0.f, 1.f, 0.f));
  // The feet's level under the centre, and one point to each side a little behind.
  const FVector Centre = mPawn->Location - FVector(0.f, 0.f, Height);
  // With a radius of 30 the side points lie 24 to each side and 6 behind.
  const FVector Points[3] = {Centre, Centre - Y * (0.8f * Radius) - X * (0.2f * Radius),
                             Centre + Y * (0.8f * Radius) - X * (0.2f * Radius)};
  FLOAT Lowest = 0.f;
  for (INT i = 0; i < 3; ++i) {
    FCheckResult Hit;
    FLOAT Offset = 0.f;
    // The line starts at the height of the pawn's centre and ends mPawnProbeDepth below its feet.
    // A miss leaves the offset at zero.
    if (!World->SingleLineCheck(Hit, mPawn, Points[i] - FVector(0.f, 0.f, mPawnProbeDepth),
                                Points[i] + FVector(0.f, 0.f, Height), TRACE_World | TRACE_Accurate)) {
      Offset = Hit.Location.Z - Points[i].Z;
    }
    // The first point sets the value outright; comparing it with the initial zero would hide a
    // floor that is higher everywhere, such as offsets of 3, 5 and 4, which give 3.
    Lowest = i == 0 ? Offset : Min(Lowest, Offset);
  }
  return Lowest;
}

void UGloamAnimNodeHIKFeetOnFloor::UpdateMeshOffset() {
  if (!mPawn || !mMeshOffsetAverager) return;
  if (NodeWeight >= 1e-8f) {
    if (IsFirstEvaluation()) {
      // The first evaluation starts from a reset averager, so the offset blends in on later calls.
      mMeshOffsetAverager->Reset();
    } else {
      AveragerSetTargetFloat(mMeshOffsetAverager, ComputePawnFloorOffset());
      mMeshOffsetAverager->StartBlend(mMeshOffsetBlendTime);
    }
    mMeshOffsetAverager->Update(mStep);
    // Scaled by the node's weight so that the mesh offset fades with the node: -8 at half weight
    // moves the mesh by -4.
    mPawn->SetMeshFloorOffset(mMeshOffsetAverager->mCurrent * NodeWeight);
  } else if (mMeshOffsetAverager->mCurrent != 0.f || mMeshOffsetAverager->mTarget != 0.f) {
    mMeshOffsetAverager->Reset();
    mPawn->SetMeshFloorOffset(0.f);
  }
}
