/*
 * Steers wrists and feet toward targets taken from the animation, from an NPC's hand targets or by
 * way of the vertical navigation component. InitHumanIK builds one entry per limb, each tied by
 * its mEffectorIndex to a slot in Values and in mRecordSpaces, so these arrays have to grow and
 * empty together. TickHumanIK stores the time step; EvaluateHumanIK then refreshes weights and
 * targets, lets the subclass hooks change them, smooths them in the entry's attach space and
 * writes the results into the solver's record. UpdateVNav is a second way in that drives the same
 * entries without a record.
 */
#include "GloamAnimNodeHIKReach.h"

#include "3C/GloamDreskVNComponent.h"
#include "Averagers.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "HumanIKEffectors.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

namespace {

// Row order is a contract: the rows become mEntries in this order, which is indexed with the
// HIKREACH_ constants and split into hands and feet at HIKREACH_LeftFoot. The hand and the foot of
// one side share a curve bone; bFoot decides which axis of it each one reads.
const struct {
  INT EffectorId;
  const TCHAR* Name;
  const TCHAR* EndBone;
  const TCHAR* IKBone;
  const TCHAR* GuidanceBone;
  const TCHAR* CurveBone;
  UBOOL bFoot;
} GReachEntries[HIKREACH_EntryCount] = {
    {HIKEffector_LeftWrist, TEXT("Left Wrist"), TEXT("Bone-L-Hand"), TEXT("Bone-L-Hand-IK"),
     TEXT("Bone-L-Hand-Guidance"), TEXT("Bone-L-ReachCurve"), FALSE},
    {HIKEffector_RightWrist, TEXT("Right Wrist"), TEXT("Bone-R-Hand"), TEXT("Bone-R-Hand-IK"),
     TEXT("Bone-R-Hand-Guidance"), TEXT("Bone-R-ReachCurve"), FALSE},
    {HIKEffector_LeftFootReach, TEXT("Left Foot"), TEXT("Bone-L-Toe0"), TEXT("Bone-L-Foot-IK"),
     TEXT("Bone-L-Foot-Guidance"), TEXT("Bone-L-ReachCurve"), TRUE},
    {HIKEffector_RightFootReach, TEXT("Right Foot"), TEXT("Bone-R-Toe0"), TEXT("Bone-R-Foot-IK"),
     TEXT("Bone-R-Foot-Guidance"), TEXT("Bone-R-ReachCurve"), TRUE},
};

const TArray<FBoneAtom> GNoPose;

// _A is applied first, then _B, so a chain reads from child to parent: local x parent x world.
FBoneAtom Mul(const FBoneAtom& _A, const FBoneAtom& _B) { return AveragerMultiplyBoneAtoms(_A, _B); }

// B x Inverse(B) is the identity; a zero scale has no inverse and gives the identity.
FBoneAtom InverseAtom(const FBoneAtom& _B) {
  if (_B.Scale == 0.f) return FBoneAtom();
  const FQuat R = _B.Rotation.Inverse();
  const FLOAT S = 1.f / _B.Scale;
  // For scale 2 and translation (10, 0, 0) without rotation this gives scale 0.5 and translation
  // (-5, 0, 0): a point at 3 goes to 16 and comes back as 8 - 5 = 3.
  return FBoneAtom(R, -(R.RotateVector(_B.Translation) * S), S);
}

FBoneAtom AtomFromMatrix(const FMatrix& _M) { return FBoneAtom(FQuat(_M).GetNormalized(), _M.GetOrigin()); }

}  // namespace

// ---- base ----

void UGloamAnimNodeHIKBaseReach::InitHumanIK(USkeletalMeshComponent* _MeshComponent) {
  Super::InitHumanIK(_MeshComponent);
  // Without this a second InitHumanIK, which UpdateVNav can bring about, would append four more
  // entries behind the old ones.
  ClearReachEntries();
  for (const auto& Def : GReachEntries) {
    AddReachEntry(Def.EffectorId, FName(Def.EndBone), FName(Def.IKBone), FName(Def.GuidanceBone), FName(Def.CurveBone),
                  Def.bFoot, FString(Def.Name));
  }
  for (INT i = 0; i < mEntries.Num(); ++i) {
    FGloamReachEntry& Entry = mEntries[i];
    // EvaluateHumanIK looks at mEnabled and not at these two bits, so a change of Hands or Feet in
    // mReachFlags is applied by the next InitHumanIK.
    Entry.mEnabled = (mReachFlags & (i < HIKREACH_LeftFoot ? HIKREACH_Hands : HIKREACH_Feet)) != 0;
    if (!Entry.mEnabled) {
      Entry.mTargetAverager->Reset();
      Entry.mTranslationWeight->Reset();
      Entry.mRotationWeight->Reset();
    }
  }
}

void UGloamAnimNodeHIKBaseReach::TickHumanIK(FLOAT _DeltaSeconds) {
  mLastDeltaTime = _DeltaSeconds;
  Super::TickHumanIK(_DeltaSeconds);
}

// The averagers and attach actors hang on plain structs in mEntries, which is not a registered
// property, so they are reported by hand; otherwise the garbage collector could free them while an
// entry still points to them.
void UGloamAnimNodeHIKBaseReach::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  for (const FGloamReachEntry& Entry : mEntries) {
    if (Entry.mTargetAverager) _Objects.AddItem(Entry.mTargetAverager);
    if (Entry.mTranslationWeight) _Objects.AddItem(Entry.mTranslationWeight);
    if (Entry.mRotationWeight) _Objects.AddItem(Entry.mRotationWeight);
    if (Entry.mAttachActor) _Objects.AddItem(Entry.mAttachActor);
  }
}

// Adds a slot to Values and one to mRecordSpaces in step, so that the single index in
// mEffectorIndex fits both. The averagers are new objects for each entry, with this node as their
// outer. Without a SkelComponent the bone indices stay at their defaults.
void UGloamAnimNodeHIKBaseReach::AddReachEntry(INT _EffectorId, FName _EndBoneName, FName _IKBoneName,
                                               FName _GuidanceBoneName, FName _CurveBoneName, UBOOL _bFoot,
                                               const FString& _Name) {
  FHumanIKEffectorValue Record;
  Record.EffectorId = _EffectorId;
  const INT RecordIndex = Values.AddItem(Record);
  mRecordSpaces.AddItem(FGloamReachRecordSpace());

  FGloamReachEntry Entry;
  Entry.mEffectorIndex = RecordIndex;
  if (SkelComponent) {
    Entry.mEndBone = SkelComponent->MatchRefBone(_EndBoneName);
    Entry.mIKBone = SkelComponent->MatchRefBone(_IKBoneName);
    Entry.mGuidanceBone = SkelComponent->MatchRefBone(_GuidanceBoneName);
    Entry.mCurveBone = SkelComponent->MatchRefBone(_CurveBoneName);
  }
  Entry.mCurveAxis = _bFoot ? 1 : 0;
  Entry.mName = _Name;
  Entry.mTargetAverager = ConstructObject<UBoneAtomAverager>(this);
  Entry.mTranslationWeight = ConstructObject<UFloatAverager>(this);
  Entry.mRotationWeight = ConstructObject<UFloatAverager>(this);
  Entry.mTargetAverager->Reset();
  Entry.mTranslationWeight->Reset();
  Entry.mRotationWeight->Reset();
  mEntries.AddItem(Entry);
}

void UGloamAnimNodeHIKBaseReach::ClearReachEntries() {
  Values.Empty();
  mRecordSpaces.Empty();
  mEntries.Empty();
}

UBOOL UGloamAnimNodeHIKBaseReach::IsReachActive() const { return NodeWeight > 0.f; }

const TArray<FBoneAtom>& UGloamAnimNodeHIKBaseReach::GetPose() const {
  return SkelComponent ? SkelComponent->LocalAtoms : GNoPose;
}

// TRUE also means that the index is valid for LocalAtoms, and UpdateReachEntryTargets reads its
// pose on the strength of that, so it has to be given the array from GetPose.
UBOOL UGloamAnimNodeHIKBaseReach::IsBoneRequired(INT _BoneIndex) const {
  if (!SkelComponent || !SkelComponent->LocalAtoms.IsValidIndex(_BoneIndex)) return FALSE;
  const TArray<BYTE>& Required = SkelComponent->AnimTree.GetRequiredBones();
  // Without a running tree every bone of the pose is evaluated.
  if (Required.Num() == 0) return TRUE;
  for (const BYTE Bone : Required) {
    if (Bone == _BoneIndex) return TRUE;
  }
  return FALSE;
}

// Climbs from the bone toward the root, multiplying local atoms: for bone 5 under bone 2 under the
// root the result is Pose[5] x Pose[2]. Bone 0, a negative index or a missing mesh gives the
// identity.
FBoneAtom UGloamAnimNodeHIKBaseReach::GetBoneAtomInComponentSpace(const TArray<FBoneAtom>& _Pose, INT _BoneIndex) const {
  FBoneAtom Result;
  if (!SkelComponent || !SkelComponent->SkeletalMesh) return Result;
  const TArray<FMeshBone>& Bones = SkelComponent->SkeletalMesh->RefSkeleton;
  // Bone 0 is the root and stays out.
  for (INT Bone = _BoneIndex; Bone > 0 && Bones.IsValidIndex(Bone) && _Pose.IsValidIndex(Bone);
       Bone = Bones[Bone].ParentIndex) {
    Result = Mul(Result, _Pose[Bone]);
  }
  return Result;
}

// Gives the transform from the entry's attach space to world space. World attachment, and an actor
// attachment whose actor is missing, give the identity, so callers can multiply by it without
// asking for the mode.
FBoneAtom UGloamAnimNodeHIKBaseReach::GetReachAttachTransform(const FGloamReachEntry& _Entry) const {
  switch (_Entry.mAttachMode) {
    case HIKREACH_AttachActor:
      if (!_Entry.mAttachActor) return FBoneAtom();
      return FBoneAtom(FQuat(_Entry.mAttachActor->Rotation).GetNormalized(), _Entry.mAttachActor->Location);
    case HIKREACH_AttachBone: {
      if (!SkelComponent || !mRecordSpaces.IsValidIndex(_Entry.mEffectorIndex)) return FBoneAtom();
      const INT Bone = mRecordSpaces[_Entry.mEffectorIndex].AttachBoneIndex;
      const TArray<FBoneAtom>& Pose = GetPose();
      if (!Pose.IsValidIndex(Bone)) return AtomFromMatrix(SkelComponent->GetBoneMatrix(Bone));
      return Mul(GetBoneAtomInComponentSpace(Pose, Bone), AtomFromMatrix(SkelComponent->LocalToWorld));
    }
    default:
      return FBoneAtom();
  }
}

// Carries the target, the smoothing state and, where used, the guidance over to world space. The
// averager has to move along, or its old values would be read in the new space and the limb would
// jump. mAttachMode is left alone: the caller changes it afterwards, since a second call under the
// old mode would apply the transform twice.
void UGloamAnimNodeHIKBaseReach::ConvertReachEntryToWorld(INT _EntryIndex) {
  if (!IsValidReachEntry(_EntryIndex)) return;
  FGloamReachEntry& Entry = mEntries[_EntryIndex];
  if (Entry.mAttachMode == HIKREACH_AttachWorld) return;
  const FBoneAtom T = GetReachAttachTransform(Entry);
  Entry.mReachTarget = Mul(Entry.mReachTarget, T);
  Entry.mTargetAverager->PostMultiply(T);
  if (Entry.mUseGuidance) {
    Entry.mGuidance = Mul(Entry.mGuidance, T);
    Entry.mPreviousGuidance = Mul(Entry.mPreviousGuidance, T);
  }
}

// The counterpart of ConvertReachEntryToWorld. It works from the mode, bone and actor already
// stored for the entry, so these have to be the new ones before the call.
void UGloamAnimNodeHIKBaseReach::ConvertReachEntryToAttachSpace(INT _EntryIndex) {
  if (!IsValidReachEntry(_EntryIndex)) return;
  FGloamReachEntry& Entry = mEntries[_EntryIndex];
  if (Entry.mAttachMode == HIKREACH_AttachWorld) return;
  const FBoneAtom T = InverseAtom(GetReachAttachTransform(Entry));
  Entry.mReachTarget = Mul(Entry.mReachTarget, T);
  Entry.mTargetAverager->PostMultiply(T);
  if (Entry.mUseGuidance) {
    Entry.mGuidance = Mul(Entry.mGuidance, T);
    Entry.mPreviousGuidance = Mul(Entry.mPreviousGuidance, T);
  }
}

FLOAT UGloamAnimNodeHIKBaseReach::GetReachEntryWeight(INT _EntryIndex) const {
  return IsValidReachEntry(_EntryIndex) ? mEntries[_EntryIndex].mTranslationWeight->mCurrent : 0.f;
}

FLOAT UGloamAnimNodeHIKBaseReach::GetReachEntryTargetWeight(INT _EntryIndex) const {
  return IsValidReachEntry(_EntryIndex) ? mEntries[_EntryIndex].mTranslationWeight->mTarget : 0.f;
}

void UGloamAnimNodeHIKBaseReach::StartReachEntryBlend(INT _EntryIndex, FLOAT _Duration, UBOOL _bAlsoWeights) {
  if (!IsValidReachEntry(_EntryIndex)) return;
  FGloamReachEntry& Entry = mEntries[_EntryIndex];
  Entry.mTargetAverager->StartBlend(_Duration);
  if (_bAlsoWeights) {
    Entry.mTranslationWeight->StartBlend(_Duration);
    Entry.mRotationWeight->StartBlend(_Duration);
  }
}

FBoneAtom UGloamAnimNodeHIKBaseReach::GetReachEntryGuidance(INT _EntryIndex) const {
  return IsValidReachEntry(_EntryIndex) ? mEntries[_EntryIndex].mGuidance : FBoneAtom();
}

void UGloamAnimNodeHIKBaseReach::SetReachEntryInWorld(INT _EntryIndex) {
  if (!IsValidReachEntry(_EntryIndex)) return;
  // Comes first, while the old mode and actor are still there for GetReachAttachTransform to read.
  ConvertReachEntryToWorld(_EntryIndex);
  FGloamReachEntry& Entry = mEntries[_EntryIndex];
  if (mRecordSpaces.IsValidIndex(Entry.mEffectorIndex)) mRecordSpaces[Entry.mEffectorIndex].Space = HIKREACH_SpaceWorld;
  Entry.mAttachMode = HIKREACH_AttachWorld;
  Entry.mAttachActor = nullptr;
}

// Moves the entry in two halves, old attachment to world and world to new attachment, so the
// target stays where it is in the world at the moment of the switch. Returns FALSE, with nothing
// changed, for an entry or bone that does not exist, and TRUE at once if the entry already hangs
// on that bone.
UBOOL UGloamAnimNodeHIKBaseReach::SetReachEntryLocalToBone(INT _EntryIndex, INT _BoneIndex) {
  if (!IsValidReachEntry(_EntryIndex)) return FALSE;
  const INT NumBones = SkelComponent && SkelComponent->SkeletalMesh ? SkelComponent->SkeletalMesh->RefSkeleton.Num() : 0;
  if (_BoneIndex < 0 || _BoneIndex >= NumBones) return FALSE;
  FGloamReachEntry& Entry = mEntries[_EntryIndex];
  if (!mRecordSpaces.IsValidIndex(Entry.mEffectorIndex)) return FALSE;
  FGloamReachRecordSpace& Record = mRecordSpaces[Entry.mEffectorIndex];
  if (Entry.mAttachMode == HIKREACH_AttachBone && Record.AttachBoneIndex == _BoneIndex) return TRUE;
  ConvertReachEntryToWorld(_EntryIndex);
  Entry.mAttachActor = nullptr;
  Record.Space = HIKREACH_SpaceWorld;
  Entry.mAttachMode = HIKREACH_AttachBone;
  Record.AttachBoneIndex = _BoneIndex;
  ConvertReachEntryToAttachSpace(_EntryIndex);
  return TRUE;
}

// A target at world X 100 attached to an unrotated actor at X 30 is stored as 70; evaluation adds
// the actor's place again, so the limb follows when the actor moves. A null _Actor is accepted and
// behaves like the world, as its attach transform is the identity.
UBOOL UGloamAnimNodeHIKBaseReach::SetReachEntryLocalToActor(INT _EntryIndex, AActor* _Actor) {
  if (!IsValidReachEntry(_EntryIndex)) return FALSE;
  FGloamReachEntry& Entry = mEntries[_EntryIndex];
  if (Entry.mAttachMode == HIKREACH_AttachActor && Entry.mAttachActor == _Actor) return TRUE;
  ConvertReachEntryToWorld(_EntryIndex);
  if (mRecordSpaces.IsValidIndex(Entry.mEffectorIndex)) {
    mRecordSpaces[Entry.mEffectorIndex].Space = HIKREACH_SpaceWorld;
    mRecordSpaces[Entry.mEffectorIndex].AttachBoneIndex = INDEX_NONE;
  }
  Entry.mAttachMode = HIKREACH_AttachActor;
  Entry.mAttachActor = _Actor;
  ConvertReachEntryToAttachSpace(_EntryIndex);
  return TRUE;
}

// The weight is read from the offset of a curve bone: with -0.5 on the entry's axis and a scale of
// 1, the value before SnapWeight is 0.5. It drives both the translation and the rotation weight.
// Entries without a curve bone in the pose keep the weight targets they have.
void UGloamAnimNodeHIKBaseReach::UpdateReachWeightTargetsFromCurves(const TArray<FBoneAtom>& _Pose) {
  for (FGloamReachEntry& Entry : mEntries) {
    if (!Entry.mUseCurveWeights || Entry.mCurveBone == INDEX_NONE || !_Pose.IsValidIndex(Entry.mCurveBone)) continue;
    const FVector& T = _Pose[Entry.mCurveBone].Translation;
    const FLOAT Lane = Entry.mCurveAxis == 0 ? T.X : Entry.mCurveAxis == 1 ? T.Y : T.Z;
    const FLOAT V = SnapWeight(Abs(Lane) * Entry.mCurveScale);
    for (UFloatAverager* Weight : {Entry.mTranslationWeight, Entry.mRotationWeight}) {
      if (IsResetting()) {
        AveragerResetFloat(Weight, V, V);
      } else {
        AveragerSetTargetFloat(Weight, V);
      }
    }
  }
}

// Without mFollowAnimation the target is the effector that the solver's record already holds,
// taken to world space; with it, the target is the IK bone's local atom on top of a guidance
// transform.
UBOOL UGloamAnimNodeHIKBaseReach::UpdateReachEntryTargets(const TArray<FBoneAtom>& _Pose, const FHumanIKRecord& _Record) {
  mRootAtom = _Pose.Num() > 0 ? _Pose[0] : FBoneAtom();
  mComponentToWorld = SkelComponent ? AtomFromMatrix(SkelComponent->LocalToWorld) : FBoneAtom();
  const FBoneAtom RootToWorld = Mul(mRootAtom, mComponentToWorld);
  for (FGloamReachEntry& Entry : mEntries) {
    if (!Entry.mFollowAnimation) {
      const FBoneAtom Solved = _Record.IsValid() && Values.IsValidIndex(Entry.mEffectorIndex)
                                   ? _Record.GetEffector(Values[Entry.mEffectorIndex].EffectorId)
                                   : FBoneAtom();
      Entry.mReachTarget = Mul(Solved, mComponentToWorld);
      continue;
    }
    // Remembered so that the loss of the bone is noticed once: the weights get their zero target
    // on the pass where the bone drops out, not on each later one.
    const UBOOL bWasRelevant = Entry.mIKBoneRelevant;
    Entry.mIKBoneRelevant = IsBoneRequired(Entry.mIKBone);
    if (Entry.mIKBoneRelevant) {
      Entry.mIKLocal = _Pose[Entry.mIKBone];
      if (Entry.mGuidanceBone < 0 || !_Pose.IsValidIndex(Entry.mGuidanceBone)) {
        // Without a guidance bone the IK bone's parent stands in, which puts the target just where
        // the animation has the IK bone.
        const INT Parent = SkelComponent->SkeletalMesh->RefSkeleton[Entry.mIKBone].ParentIndex;
        Entry.mGuidance = Mul(GetBoneAtomInComponentSpace(_Pose, Parent), RootToWorld);
      } else {
        Entry.mPreviousGuidance = Entry.mGuidance;
        if (!Entry.mHoldGuidance) {
          // Only the root and the component are multiplied onto the bone's own atom, so the
          // guidance bone has to be a direct child of the root.
          Entry.mGuidance = Mul(_Pose[Entry.mGuidanceBone], RootToWorld);
          if (IsResetting()) Entry.mPreviousGuidance = Entry.mGuidance;
          if (Entry.mAttachMode != HIKREACH_AttachWorld) {
            // EvaluateHumanIK multiplies by the attach transform after smoothing, so it is taken
            // out here beforehand.
            Entry.mGuidance = Mul(Entry.mGuidance, InverseAtom(GetReachAttachTransform(Entry)));
          }
        }
        Entry.mLastGuidance = Entry.mGuidance;
        Entry.mLastGuidanceBoneAtom = _Pose[Entry.mGuidanceBone];
      }
      Entry.mReachTarget = Mul(Entry.mIKLocal, Entry.mGuidance);
    } else if (bWasRelevant) {
      for (UFloatAverager* Weight : {Entry.mTranslationWeight, Entry.mRotationWeight}) {
        if (IsResetting()) {
          AveragerResetFloat(Weight, 0.f, 0.f);
        } else {
          AveragerSetTargetFloat(Weight, 0.f);
        }
      }
    }
  }
  return TRUE;
}

void UGloamAnimNodeHIKBaseReach::EvaluateHumanIK(FHumanIKRecord& _Record) {
  const UBOOL bActive = IsReachActive();
  const TArray<FBoneAtom>& Pose = GetPose();
  if (bActive) UpdateReachWeightTargetsFromCurves(Pose);
  if (bActive && UpdateReachEntryTargets(Pose, _Record)) {
    OnReachTargetsUpdated(Pose);
    const FLOAT Pull = (mReachFlags & HIKREACH_Pull) ? 1.f : 0.f;
    for (INT i = 0; i < mEntries.Num(); ++i) {
      FGloamReachEntry& Entry = mEntries[i];
      if (!Values.IsValidIndex(Entry.mEffectorIndex)) continue;
      FHumanIKEffectorValue& Record = Values[Entry.mEffectorIndex];
      if (!Entry.mEnabled) {
        // A disabled limb needs zero reach and pull, because the loop further down writes all of
        // Values into the record, disabled entries included.
        Record.TranslationReach = Record.RotationReach = Record.Pull = 0.f;
        continue;
      }
      // Runs before the updates, so that weights and guidance set by the hook count in this pass.
      PreSmoothReachEntry(i, Pose);
      Record.Pull = Pull;
      Entry.mTranslationWeight->Update(mLastDeltaTime);
      Entry.mRotationWeight->Update(mLastDeltaTime);
      Record.TranslationReach = SnapWeight(Entry.mTranslationWeight->mCurrent);
      Record.RotationReach = SnapWeight(Entry.mRotationWeight->mCurrent);
      if (Entry.mUseGuidance) {
        // Out of the evaluated bones the effector stays where it was while its weights fade.
        if (!Entry.mIKBoneRelevant) continue;
        // Built again because PreSmoothReachEntry may have replaced mGuidance since
        // UpdateReachEntryTargets. Entries without mUseGuidance skip this and keep the target as
        // it stands after OnReachTargetsUpdated.
        Entry.mReachTarget = Mul(Entry.mIKLocal, Entry.mGuidance);
      }
      if (IsResetting()) {
        Entry.mTargetAverager->Init(Entry.mReachTarget, Entry.mReachTarget);
      } else {
        Entry.mTargetAverager->SetTarget(Entry.mReachTarget);
      }
      Entry.mTargetAverager->Update(mLastDeltaTime);
      // Smoothing runs in attach space and the attachment is applied afterwards, so a limb on a
      // moving actor or bone follows it without lag.
      const FBoneAtom World = Mul(Entry.mTargetAverager->mCurrent, GetReachAttachTransform(Entry));
      Record.Translation = World.Translation;
      Record.Rotation = World.Rotation;
    }
  }
  // The engine's effector update, with the world-space records taken into the mesh's space.
  UAnimNodeHumanIKBase::EvaluateHumanIK(_Record);
  const FMatrix& ToWorld = SkelComponent ? SkelComponent->LocalToWorld : FMatrix::Identity;
  const FQuat ToMesh = FQuat(ToWorld).GetNormalized().Inverse();
  for (INT i = 0; i < Values.Num(); ++i) {
    const FHumanIKEffectorValue& Value = Values[i];
    const UBOOL bWorld = mRecordSpaces.IsValidIndex(i) && mRecordSpaces[i].Space == HIKREACH_SpaceWorld;
    _Record.SetEffectorTranslation(Value.EffectorId,
                                   bWorld ? ToWorld.InverseTransformFVector(Value.Translation) : Value.Translation);
    _Record.SetEffectorRotation(Value.EffectorId, bWorld ? (ToMesh * Value.Rotation).GetNormalized() : Value.Rotation);
    _Record.SetEffectorParameter(Value.EffectorId, HIKParameter_TranslationReach, Value.TranslationReach);
    _Record.SetEffectorParameter(Value.EffectorId, HIKParameter_RotationReach, Value.RotationReach);
    _Record.SetEffectorParameter(Value.EffectorId, HIKParameter_Pull, Value.Pull);
    _Record.SetEffectorParameter(Value.EffectorId, HIKParameter_Resist, Value.Resist);
  }
  if (bActive) {
    OnReachSolved();
    DrawDebugReachText();
  }
}

void UGloamAnimNodeHIKBaseReach::DrawDebugReachText() {
  // A negative mDebugEntry turns the text off, but lines left from an earlier pass still have to
  // be cleared once.
  if (mDebugText.Num() == 0 && mDebugEntry < 0) return;
  mDebugText.Empty();
  if (mDebugEntry < 0) return;
  for (INT i = 0; i < mEntries.Num(); ++i) {
    const FGloamReachEntry& Entry = mEntries[i];
    if (!IsDebugEntry(i) || !Entry.mEnabled || !Values.IsValidIndex(Entry.mEffectorIndex)) continue;
    FGloamReachDebugLine Line;
    Line.X = 950.f;
    // The row follows the entry's index, so a line keeps its place when others are left out: entry
    // 2 is at 330.
    Line.Y = 300.f + 15.f * i;
    Line.Text = FString::Printf(TEXT("Effector (%d): Weight %0.3f, Blend %d"), i,
                                Values[Entry.mEffectorIndex].TranslationReach,
                                Entry.mTargetAverager->GetRemainingTime() > 0.f ? 1 : 0);
    mDebugText.AddItem(Line);
  }
}

void UGloamAnimNodeHIKBaseReach::DrawDebugReachAveragers() {
  for (const FGloamReachEntry& Entry : mEntries) {
    if (Values.IsValidIndex(Entry.mEffectorIndex) && Values[Entry.mEffectorIndex].TranslationReach > 0.f) {
      Entry.mTargetAverager->DrawDebug();
    }
  }
}

// ---- NPC ----

void UGloamAnimNodeHIKNPCReach::InitHumanIK(USkeletalMeshComponent* _MeshComponent) {
  Super::InitHumanIK(_MeshComponent);
  mNPC = _MeshComponent ? Cast<AGloamPawn_NPC>(_MeshComponent->Owner) : nullptr;
}

UBOOL UGloamAnimNodeHIKNPCReach::IsReachActive() const { return Super::IsReachActive() && mNPC; }

// Hands take their weight from mHandWeights, and a positive one also swaps the guidance for
// mHandTargets; feet are sent to 0. At weight 0 the guidance worked out in this pass stays, so a
// released hand fades out along the animation.
void UGloamAnimNodeHIKNPCReach::PreSmoothReachEntry(INT _EntryIndex, const TArray<FBoneAtom>& _Pose) {
  (void)_Pose;
  if (!IsValidReachEntry(_EntryIndex)) return;
  FGloamReachEntry& Entry = mEntries[_EntryIndex];
  FLOAT Weight = 0.f;
  if (_EntryIndex <= HIKREACH_RightWrist) {
    Weight = mHandWeights[_EntryIndex];
    if (Weight > 0.f) Entry.mGuidance = mHandTargets[_EntryIndex];
  }
  AveragerBlendToFloat(Entry.mTranslationWeight, Clamp(Weight, 0.f, 1.f), 0.2f);
}

// ---- vertical navigation ----

void UGloamAnimNodeHIKReachVNav::InitHumanIK(USkeletalMeshComponent* _MeshComponent) {
  Super::InitHumanIK(_MeshComponent);
  mHero = _MeshComponent ? Cast<AGloamPawn_Hero>(_MeshComponent->Owner) : nullptr;
  // With guidance in use, EvaluateHumanIK would rebuild each target from the IK bone after
  // OnReachTargetsUpdated has run and discard the one held in mReachTarget.
  for (FGloamReachEntry& Entry : mEntries) Entry.mUseGuidance = FALSE;
}

UBOOL UGloamAnimNodeHIKReachVNav::IsHeroInVerticalNavigation() const {
  INT bActive = 0;
  return mHero && mHero->Mesh && mHero->Mesh->GetAnimVariableInt(FName(TEXT("VN_bActive")), bActive) && bActive != 0;
}

UBOOL UGloamAnimNodeHIKReachVNav::IsReachActive() const {
  return Super::IsReachActive() && mHero && IsHeroInVerticalNavigation();
}

void UGloamAnimNodeHIKReachVNav::OnReachTargetsUpdated(const TArray<FBoneAtom>& _Pose) {
  (void)_Pose;
  for (INT i = 0; i < HIKREACH_EntryCount && i < mEntries.Num(); ++i) mTrackedGuidance[i] = mEntries[i].mGuidance;
  UpdateVNavLimbs();
}

UBOOL UGloamAnimNodeHIKReachVNav::UpdateVNavLimbs() {
  UGloamDreskVNComponent* Limbs = mHero ? mHero->mVNComponent : nullptr;
  if (!Limbs || mEntries.Num() < HIKREACH_EntryCount) return FALSE;
  return Limbs->UpdateLimbs(mEntries[HIKREACH_LeftWrist].mReachTarget, mEntries[HIKREACH_RightWrist].mReachTarget,
                            mEntries[HIKREACH_LeftFoot].mReachTarget, mEntries[HIKREACH_RightFoot].mReachTarget);
}

// Drives the smoothing without a solver, straight from the mesh's bones. It initializes the node
// when it meets another mesh or lacks a full set of entries, and it leaves early while navigation
// is inactive or the limbs could not be updated.
void UGloamAnimNodeHIKReachVNav::UpdateVNav(USkeletalMeshComponent& _Mesh, FLOAT _DeltaSeconds) {
  if (SkelComponent != &_Mesh || mEntries.Num() < HIKREACH_EntryCount) InitHumanIK(&_Mesh);
  mLastDeltaTime = _DeltaSeconds;
  const UBOOL bWasActive = mbVNavActive;
  mbVNavActive = IsReachActive();
  if (!mbVNavActive) return;
  // Marks a fresh start on the change from inactive to active. The flag is dropped again at the
  // end of the method, so if UpdateVNavLimbs fails it stays up for the next call.
  if (!bWasActive) HumanIKFlags |= HIKNODEF_FirstEvaluation;
  // Without a solver's record each limb starts from its bone as the pose has it (the body's
  // origin for a bone the mesh lacks).
  for (FGloamReachEntry& Entry : mEntries) {
    const INT Bone = Entry.mEndBone != INDEX_NONE ? Entry.mEndBone : Entry.mIKBone;
    Entry.mReachTarget = AtomFromMatrix(Bone != INDEX_NONE ? _Mesh.GetBoneMatrix(Bone) : _Mesh.LocalToWorld);
  }
  if (!UpdateVNavLimbs()) return;
  for (FGloamReachEntry& Entry : mEntries) {
    if (IsResetting()) {
      Entry.mTargetAverager->Init(Entry.mReachTarget, Entry.mReachTarget);
    } else {
      Entry.mTargetAverager->SetTarget(Entry.mReachTarget);
    }
    Entry.mTargetAverager->Update(_DeltaSeconds);
  }
  HumanIKFlags &= ~HIKNODEF_FirstEvaluation;
}

// Gives the smoothed position as the averager holds it, with no attach transform applied.
FVector UGloamAnimNodeHIKReachVNav::GetReachEntryHeldLocation(INT _EntryIndex) const {
  if (!IsValidReachEntry(_EntryIndex) || !mEntries[_EntryIndex].mTargetAverager) return FVector();
  return mEntries[_EntryIndex].mTargetAverager->mCurrent.Translation;
}


IMPLEMENT_CLASS(UGloamAnimNodeHIKBaseReach) {
  PROPERTY_INT(mReachFlags, CPF_Edit);
  PROPERTY(mDebugEntry, CPF_Edit);
  PROPERTY(mLastDeltaTime, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamAnimNodeHIKNPCReach) { PROPERTY(mNPC, CPF_Transient); }
IMPLEMENT_CLASS(UGloamAnimNodeHIKReachVNav) {
  PROPERTY(mHero, CPF_Transient);
  PROPERTY_INT(mVNavFlags, CPF_Edit);
  PROPERTY(mLimbBlendTime, CPF_Edit);
}
