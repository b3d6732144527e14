// Running a HumanIK chain on a skeletal mesh's pose.
#include "UnSkeletalMeshHumanIK.h"

#include "HumanIK.h"
#include "HumanIKEffectors.h"
#include "UnAnimNodeHumanIK.h"
#include "UnSkeletalMeshComponent.h"

namespace {

// Child (in its parent's space) composed onto its parent's component-space transform.
FBoneAtom ToParentSpaceOf(const FBoneAtom& Local, const FBoneAtom& Parent) {
  // The child's offset is scaled by the parent and then turned, before the parent's position is
  // added. With an unturned parent at X 10 and scale 2, a local X of 1 lands at 10 + 1 * 2 = 12.
  return FBoneAtom((Parent.Rotation * Local.Rotation).GetNormalized(),
                   Parent.Rotation.RotateVector(Local.Translation * Parent.Scale) + Parent.Translation,
                   Local.Scale * Parent.Scale);
}

// Undoes ToParentSpaceOf: subtract the parent's position, turn back, then divide by its scale, so
// X 12 under that same parent gives (12 - 10) / 2 = 1. A parent scale of zero is treated as 1 to
// avoid dividing by it.
FBoneAtom RelativeTo(const FBoneAtom& Child, const FBoneAtom& Parent) {
  const FQuat Unturn = Parent.Rotation.Inverse();
  const FLOAT InvScale = Parent.Scale != 0.f ? 1.f / Parent.Scale : 1.f;
  return FBoneAtom((Unturn * Child.Rotation).GetNormalized(),
                   Unturn.RotateVector(Child.Translation - Parent.Translation) * InvScale, Child.Scale * InvScale);
}

}  // namespace

FSkeletalMeshHumanIK::~FSkeletalMeshHumanIK() { Release(); }

// The state and the effector set were created from the character, so they go before it. Clearing
// the pointers makes Update return early until Init succeeds again, and clearing bStarted makes
// the next run announce itself as new.
void FSkeletalMeshHumanIK::Release() {
  HIKDestroyEffectorSetState(Effectors);
  HIKDestroyCharacterState(State);
  HIKDestroyCharacter(Character);
  Effectors = nullptr;
  State = nullptr;
  Character = nullptr;
  Root = nullptr;
  EffectorIds.Empty();
  EffectorBones.Empty();
  bStarted = FALSE;
}

// Any binding that fails ends Init with Character still null, so a half-read binding list is never
// solved. The next Init clears what was gathered.
UBOOL FSkeletalMeshHumanIK::Init(USkeletalMeshComponent& Mesh, UAnimNodeHumanIKBase* InRoot,
                                 const TArray<FHumanIKBoneBinding>& Bindings) {
  Release();
  if (!InRoot || !Mesh.SkeletalMesh) return FALSE;
  const FAnimSkeleton& Skeleton = Mesh.SkeletalMesh->GetAnimSkeleton();
  TArray<HIKNodeDefinition> Nodes;
  // Bone 0 is the root and gets parent -1, whatever the skeleton stores for it.
  for (INT b = 0; b < Skeleton.Num(); ++b) Nodes.AddItem({b, b == 0 ? -1 : (int)Skeleton.Parents[b]});
  TArray<HIKLimbDefinition> Limbs;
  TArray<INT> Bound;
  for (const FHumanIKBoneBinding& Binding : Bindings) {
    const INT Bone = Skeleton.FindBone(Binding.Bone);
    if (Bone == INDEX_NONE || Binding.EffectorId < 0 || Binding.EffectorId >= HIK_EFFECTOR_COUNT) return FALSE;
    // Naming either limb bone makes the binding a limb. It must then be an unbroken chain, with
    // the bound bone directly under LimbMid and LimbMid directly under LimbRoot. Bone 0 is refused
    // as a limb root.
    if (!Binding.LimbRoot.IsNone() || !Binding.LimbMid.IsNone()) {
      const INT LimbRoot = Skeleton.FindBone(Binding.LimbRoot);
      const INT LimbMid = Skeleton.FindBone(Binding.LimbMid);
      if (LimbRoot <= 0 || LimbMid == INDEX_NONE || Skeleton.Parents[LimbMid] != LimbRoot ||
          Skeleton.Parents[Bone] != LimbMid) {
        return FALSE;
      }
      Limbs.AddItem({Binding.EffectorId, LimbRoot, LimbMid, Bone});
    } else {
      // Effector and bone are stored as flat pairs, because they can be bound only once the
      // character exists.
      Bound.AddItem(Binding.EffectorId);
      Bound.AddItem(Bone);
    }
    EffectorIds.AddItem(Binding.EffectorId);
    EffectorBones.AddItem(Bone);
  }
  Character = HIKCreateCharacter(Nodes.GetData(), Nodes.Num(), Limbs.GetData(), Limbs.Num());
  if (!Character) {
    Release();
    return FALSE;
  }
  for (INT i = 0; i < Bound.Num(); i += 2) HIKBindEffector(Character, Bound[i], Bound[i + 1]);
  State = HIKCreateCharacterState(Character);
  Effectors = HIKCreateEffectorSetState(Character);
  Root = InRoot;
  Root->InitHumanIK(&Mesh);
  return TRUE;
}

void FSkeletalMeshHumanIK::Update(USkeletalMeshComponent& Mesh, FLOAT DeltaSeconds) {
  if (!Character || !Root || !Mesh.SkeletalMesh) return;
  const FAnimSkeleton& Skeleton = Mesh.SkeletalMesh->GetAnimSkeleton();
  TArray<FBoneAtom>& Local = Mesh.LocalAtoms;
  // Pose, skeleton and character must agree on the bone count, since one index is used for all
  // three below.
  if (Local.Num() != Skeleton.Num() || Local.Num() != HIKGetNodeCount(Character)) return;

  // The first update after Init also carries JustBecameRelevant; later ones carry only Relevant.
  Root->RelevanceFlags = HIKRELEVANCE_Relevant | (bStarted ? 0u : HIKRELEVANCE_JustBecameRelevant);
  bStarted = TRUE;
  Root->TickHumanIK(DeltaSeconds);

  // The pose in component space, into the character state; every effector where its bone is.
  if (Space.Num() != Local.Num()) Space.Init(FBoneAtom(), Local.Num());
  for (INT b = 0; b < Local.Num(); ++b) {
    // Relies on parents having lower indices than their children: a bone 2 under bone 1 reads
    // Space[1], written one pass earlier.
    Space[b] = b == 0 ? Local[0] : ToParentSpaceOf(Local[b], Space[Skeleton.Parents[b]]);
    const FBoneAtom& A = Space[b];
    const float T[4] = {A.Translation.X, A.Translation.Y, A.Translation.Z, 1.f};
    const float Q[4] = {A.Rotation.X, A.Rotation.Y, A.Rotation.Z, A.Rotation.W};
    const float S[4] = {A.Scale, A.Scale, A.Scale, 1.f};
    HIKSetNodeTransform(Character, State, b, T, Q, S);
  }
  // Parameters go back to zero each update, so a value set by the last evaluation does not linger
  // when no node sets it again.
  for (INT e = 0; e < HIK_EFFECTOR_COUNT; ++e) {
    for (INT p = 0; p < HIK_EFFECTOR_PARAMETER_COUNT; ++p) HIKSetEffectorParameter(Character, Effectors, e, p, 0.f);
  }
  for (INT i = 0; i < EffectorIds.Num(); ++i) {
    const FBoneAtom& A = Space[EffectorBones[i]];
    const float T[4] = {A.Translation.X, A.Translation.Y, A.Translation.Z, 1.f};
    const float Q[4] = {A.Rotation.X, A.Rotation.Y, A.Rotation.Z, A.Rotation.W};
    const float S[4] = {A.Scale, A.Scale, A.Scale, 1.f};
    HIKSetEffectorTransform(Character, Effectors, EffectorIds[i], T, Q, S);
  }

  // The nodes write through this record, so evaluation has to come after the reset above and
  // before the solve.
  FHumanIKRecord Record(Character, State, Effectors, 1.f);
  Root->EvaluateHumanIK(Record);
  // While the root has no weight the flag stays set, so the first weighted evaluation still counts
  // as the first.
  if (Root->NodeWeight > 0.f) Root->HumanIKFlags &= ~HIKNODEF_FirstEvaluation;
  // The same state is both the input pose and the solved output.
  HIKSolve(Character, State, Effectors, State);

  // Back to each bone's parent space.
  for (INT b = 0; b < Local.Num(); ++b) {
    float T[4], Q[4], S[4];
    HIKGetNodeTransform(Character, State, b, T, Q, S);
    // FBoneAtom has a single uniform scale, so only the first scale component is read back.
    Space[b] = FBoneAtom(FQuat(Q[0], Q[1], Q[2], Q[3]), FVector(T[0], T[1], T[2]), S[0]);
  }
  // Space already holds every solved transform and Local is only written here, so no bone depends
  // on another's new local value.
  for (INT b = Local.Num() - 1; b >= 0; --b) Local[b] = b == 0 ? Space[0] : RelativeTo(Space[b], Space[Skeleton.Parents[b]]);
}
