// Inverse kinematics on a skeleton through the IK kit, as jobs of the animation list.
#include "UnAnimIK.h"

#include "AnimationJobs.h"
#include "HumanIK.h"
#include "PoseProgramJob.h"

// Bends limbs towards targets with HumanIK, as a job, and puts the solved rotations back into a
// local-space pose. Init checks the limbs and builds the kit's character, and SetEffector stores
// targets. Submit converts the pose to component space and queues the solve, Finish waits for it,
// and Apply makes the results local again. The job works on buffers this object owns, so Finish
// must come between Submit and Apply, and both Submit and Release call it before they touch those
// buffers.
FAnimIKRig::~FAnimIKRig() { Release(); }

UBOOL FAnimIKRig::Init(const FAnimSkeleton& Skeleton, const TArray<FAnimIKLimb>& Limbs) {
  Release();
  TArray<INT> Bones;
  for (const FAnimIKLimb& Limb : Limbs) {
    const INT Root = Skeleton.FindBone(Limb.RootBone);
    const INT Mid = Skeleton.FindBone(Limb.MidBone);
    const INT End = Skeleton.FindBone(Limb.EndBone);
    // Root <= 0 refuses a missing bone and also bone 0, which has no parent to be made local
    // against. The three bones must be direct parent and child, because Apply derives each local
    // rotation from the bone before it. After a refusal there is no character, so SetEffector and
    // Submit do nothing.
    if (Root <= 0 || Mid == INDEX_NONE || End == INDEX_NONE || Skeleton.Parents[Mid] != Root ||
        Skeleton.Parents[End] != Mid) {
      return FALSE;
    }
    Bones.AddItem(Root);
    Bones.AddItem(Mid);
    Bones.AddItem(End);
  }
  // One node per bone, the bone's index as its id.
  TArray<HIKNodeDefinition> Nodes;
  // The skeleton stores 0 as the root's parent; passed on unchanged, that would make the root its
  // own parent.
  for (INT b = 0; b < Skeleton.Num(); ++b) Nodes.AddItem({b, b == 0 ? -1 : (int)Skeleton.Parents[b]});
  TArray<HIKLimbDefinition> Definitions;
  for (INT l = 0; l < Bones.Num() / 3; ++l) Definitions.AddItem({l, Bones[3 * l], Bones[3 * l + 1], Bones[3 * l + 2]});
  Character = HIKCreateCharacter(Nodes.GetData(), Nodes.Num(), Definitions.GetData(), Definitions.Num());
  if (!Character) return FALSE;
  InState = HIKCreateCharacterState(Character);
  OutState = HIKCreateCharacterState(Character);
  Effectors = HIKCreateEffectorSetState(Character);
  LimbBones = Bones;
  QueryIds.Empty();
  // The ids keep the order of LimbBones, so record 3 * l + 1 belongs to the middle bone of limb l.
  for (INT Bone : Bones) QueryIds.AddItem(Bone);
  QueryIds.AddItem(ANIM_IK_LIST_END);
  Reach.Init(0.f, NumLimbs());
  Targets.Init(FVector(), NumLimbs());
  RootParentRotations.Init(FQuat(0.f, 0.f, 0.f, 1.f), NumLimbs());
  Records.Init(0.f, Bones.Num() * (ANIM_IK_RECORD_BYTES / sizeof(FLOAT)));
  return TRUE;
}

void FAnimIKRig::Release() {
  Finish();
  HIKDestroyEffectorSetState(Effectors);
  HIKDestroyCharacterState(OutState);
  HIKDestroyCharacterState(InState);
  HIKDestroyCharacter(Character);
  Effectors = nullptr;
  OutState = nullptr;
  InState = nullptr;
  Character = nullptr;
  LimbBones.Empty();
  QueryIds.Empty();
  Reach.Empty();
  Targets.Empty();
  // Cleared after Finish, which sets it when it has waited for a solve.
  bResultReady = FALSE;
}

void FAnimIKRig::SetEffector(INT Limb, const FVector& Target, FLOAT InReach) {
  if (!Character || !Reach.IsValidIndex(Limb)) return;
  // A solve in flight reads the kit's effectors: the target reaches them with the next solve.
  Targets[Limb] = Target;
  // Apply reads this value too, so a reach set to 0 after Submit already leaves the limb as
  // animated.
  Reach[Limb] = Clamp(InReach, 0.f, 1.f);
}

UBOOL FAnimIKRig::IsReaching() const {
  for (FLOAT R : Reach) {
    if (R > 0.f) return TRUE;
  }
  return FALSE;
}

// Skeleton must number its bones as the one given to Init did, since LimbBones holds indices from
// there. A pose of another length is ignored, and an earlier solve stays as it was.
void FAnimIKRig::Submit(const TArray<FBoneAtom>& LocalAtoms, const FAnimSkeleton& Skeleton, FJobListHandle& InList) {
  if (!Character || LocalAtoms.Num() != Skeleton.Num()) return;
  Finish();
  // The limbs' bones and their parents' chain in component space.
  TArray<FBoneTransform>& Component = ComponentPose;
  Component.Reset();
  Component.Add(LocalAtoms.Num());
  for (INT b = 0; b < LocalAtoms.Num(); ++b) {
    // One pass is enough because parents come before their children.
    Component[b] = b == 0 ? LocalAtoms[0] : PoseCompose(Component[Skeleton.Parents[b]], LocalAtoms[b]);
  }
  for (INT Bone : LimbBones) {
    const FBoneTransform& C = Component[Bone];
    const float T[4] = {C.Translation.X, C.Translation.Y, C.Translation.Z, 1.f};
    const float Q[4] = {C.Rotation.X, C.Rotation.Y, C.Rotation.Z, C.Rotation.W};
    const float S[4] = {C.Scale, C.Scale, C.Scale, 1.f};
    HIKSetNodeTransform(Character, InState, Bone, T, Q, S);
  }
  for (INT l = 0; l < NumLimbs(); ++l) {
    // Kept for Apply, which needs the parent's rotation from the very pose that was solved.
    RootParentRotations[l] = Component[Skeleton.Parents[LimbBones[3 * l]]].Rotation;
    const float T[4] = {Targets[l].X, Targets[l].Y, Targets[l].Z, 1.f};
    HIKSetEffectorTarget(Character, Effectors, l, T, Reach[l]);
  }
  FJobDesc Desc;
  SetupIkSolveJob(Desc, Character, OutState, Effectors, InState, QueryIds.GetData(), QueryIds.Num(), Records.GetData(),
                  Records.Num() * (INT)sizeof(FLOAT));
  InList.Submit(&Desc);
  // Only the address is kept, so the list must live until Finish.
  List = &InList;
}

// FALSE means no solve was in flight; an earlier result may still be there for Apply.
UBOOL FAnimIKRig::Finish() {
  if (!List) return FALSE;
  List->Wait();
  List = nullptr;
  bResultReady = TRUE;
  return TRUE;
}

void FAnimIKRig::Apply(TArray<FBoneAtom>& LocalAtoms) const {
  if (!bResultReady) return;
  constexpr INT Stride = ANIM_IK_RECORD_BYTES / sizeof(FLOAT);
  auto Solved = [&](INT Slot) {
    // The rotation takes floats 4 to 7 of a record, in the order X, Y, Z, W.
    const FLOAT* Q = &Records[Slot * Stride + 4];
    return FQuat(Q[0], Q[1], Q[2], Q[3]);
  };
  for (INT l = 0; l < NumLimbs(); ++l) {
    if (Reach[l] <= 0.f) continue;
    const INT Root = LimbBones[3 * l], Mid = LimbBones[3 * l + 1], End = LimbBones[3 * l + 2];
    if (!LocalAtoms.IsValidIndex(Root) || !LocalAtoms.IsValidIndex(Mid) || !LocalAtoms.IsValidIndex(End)) continue;
    const FQuat RootRotation = Solved(3 * l), MidRotation = Solved(3 * l + 1), EndRotation = Solved(3 * l + 2);
    // Local is the parent's inverse times the bone. About one axis, with the parent at 30 degrees,
    // the root solved to 50 and the middle to 90, the locals are 20 and 40. The middle and end
    // bones use the solved rotation above them, not the animated one. Translation and scale stay
    // as animated.
    LocalAtoms[Root].Rotation = PoseNormalize(RootParentRotations[l].Inverse() * RootRotation);
    LocalAtoms[Mid].Rotation = PoseNormalize(RootRotation.Inverse() * MidRotation);
    LocalAtoms[End].Rotation = PoseNormalize(MidRotation.Inverse() * EndRotation);
  }
}
