// The built-in map's animated figure.
#include "UnBuiltInAnimation.h"

#include "UnActor.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

namespace {

// One row of the skeleton table. Parent is null for the root, and Position is the offset from the
// parent bone, so heights add up along a chain: pelvis 95, thigh -5, calf -45 and foot -45 bring
// the foot to height 0.
struct FBoneSpec {
  const TCHAR* Name;
  const TCHAR* Parent;
  FVector Position;
};

// Facing +X, Z up, feet on the ground.
const FBoneSpec Bones[] = {
    {TEXT("Root"), nullptr, FVector(0.f, 0.f, 0.f)},
    {TEXT("Pelvis"), TEXT("Root"), FVector(0.f, 0.f, 95.f)},
    {TEXT("Spine"), TEXT("Pelvis"), FVector(0.f, 0.f, 15.f)},
    {TEXT("Chest"), TEXT("Spine"), FVector(0.f, 0.f, 20.f)},
    {TEXT("Neck"), TEXT("Chest"), FVector(0.f, 0.f, 20.f)},
    {TEXT("Head"), TEXT("Neck"), FVector(0.f, 0.f, 10.f)},
    {TEXT("L_UpperArm"), TEXT("Chest"), FVector(0.f, -20.f, 15.f)},
    {TEXT("L_Forearm"), TEXT("L_UpperArm"), FVector(0.f, 0.f, -30.f)},
    {TEXT("R_UpperArm"), TEXT("Chest"), FVector(0.f, 20.f, 15.f)},
    {TEXT("R_Forearm"), TEXT("R_UpperArm"), FVector(0.f, 0.f, -30.f)},
    {TEXT("L_Thigh"), TEXT("Pelvis"), FVector(0.f, -10.f, -5.f)},
    {TEXT("L_Calf"), TEXT("L_Thigh"), FVector(3.f, 0.f, -45.f)},
    {TEXT("L_Foot"), TEXT("L_Calf"), FVector(-3.f, 0.f, -45.f)},
    {TEXT("R_Thigh"), TEXT("Pelvis"), FVector(0.f, 10.f, -5.f)},
    {TEXT("R_Calf"), TEXT("R_Thigh"), FVector(3.f, 0.f, -45.f)},
    {TEXT("R_Foot"), TEXT("R_Calf"), FVector(-3.f, 0.f, -45.f)},
};
constexpr INT NumBones = sizeof(Bones) / sizeof(Bones[0]);

// Searches the table by name, ignoring case, and gives INDEX_NONE for a name that is not in it.
// The result doubles as the track index in MakeSequence.
INT BoneIndex(const TCHAR* Name) {
  for (INT i = 0; i < NumBones; ++i) {
    if (appStricmp(Bones[i].Name, Name) == 0) return i;
  }
  return INDEX_NONE;
}

FQuat Turn(const FVector& Axis, FLOAT Radians) { return FQuat(Axis, Radians); }

// A looping sequence of Frames keys over Length seconds; Pose gives each bone's rotation at a
// phase of 0..2pi (identity for bones it leaves alone).
template <class PoseFunction>
UAnimSequence* MakeSequence(UAnimSet* Set, const TCHAR* Name, INT Frames, FLOAT Length, UBOOL bAdditive,
                            PoseFunction Pose) {
  UAnimSequence* Sequence = Set->AddSequence(FName(Name));
  // One array of keys per bone. All of them are filled before any track takes a pointer, since
  // adding a key may move an array's memory.
  TArray<TArray<FQuat>> Rotations(NumBones);
  for (INT b = 0; b < NumBones; ++b) {
    for (INT k = 0; k < Frames; ++k) {
      // Dividing by Frames - 1 puts the last key at a full 2pi, so it repeats the first and the
      // loop closes: with 17 frames, key 8 is at pi and key 16 at 2pi. Frames must be at least 2,
      // or this divides by zero.
      const FLOAT Phase = 2.f * PI * (FLOAT)k / (FLOAT)(Frames - 1);
      FQuat Rotation(0.f, 0.f, 0.f, 1.f);
      Pose(b, Phase, Rotation);
      Rotations[b].AddItem(Rotation);
    }
  }
  // The tracks hold raw pointers into Rotations and Positions, so neither may be resized from here
  // until SetKeys has run.
  TArray<FAnimTrackKeys> Tracks(NumBones);
  TArray<FVector> Positions(NumBones);
  for (INT b = 0; b < NumBones; ++b) {
    // An additive sequence is laid over another pose, so its offset is zero. A full one repeats
    // the bone's offset from the table, which keeps the limbs at their length.
    Positions[b] = bAdditive ? FVector() : Bones[b].Position;
    Tracks[b].mRotations = Rotations[b].GetData();
    Tracks[b].mNumRotations = Frames;
    Tracks[b].mTranslations = &Positions[b];
    Tracks[b].mNumTranslations = 1;
  }
  Sequence->bIsAdditive = bAdditive;
  Sequence->SetKeys(Tracks.GetData(), NumBones, Frames, Length, 8, ACS_Deflate);
  return Sequence;
}

// The objects that the attached figures share. A null Mesh means they have not been built yet.
struct FBuiltInFigure {
  USkeletalMesh* Mesh = nullptr;
  UAnimSet* Set = nullptr;
  UAnimTree* Tree = nullptr;
};

// Builds the mesh, sequences and blend tree on the first call and hands out the same ones
// afterwards.
FBuiltInFigure& Figure() {
  static FBuiltInFigure Content;
  if (Content.Mesh) return Content;
  UPackage* Package = UObject::GetTransientPackage();
  Content.Mesh = ConstructObject<USkeletalMesh>(Package, FName(TEXT("BuiltInFigure")));
  // The table lists parents before their children, so a parent's name is already on the mesh when
  // its child is added.
  for (const FBoneSpec& Bone : Bones) {
    Content.Mesh->AddBone(FName(Bone.Name), Bone.Parent ? FName(Bone.Parent) : NAME_None, Bone.Position);
  }
  // Left and right swap when the figure is mirrored.
  Content.Mesh->SkelMirrorTable.Empty();
  // Entry b names the bone that b takes its pose from when mirrored: L_Thigh at 10 points to
  // R_Thigh at 13 and the reverse, while a bone with neither prefix points to itself.
  for (INT b = 0; b < NumBones; ++b) {
    FMirrorTableEntry Entry;
    FString Name = Bones[b].Name;
    if (Name.StartsWith(TEXT("L_"))) Name = FString(TEXT("R_")) + Name.Mid(2);
    else if (Name.StartsWith(TEXT("R_"))) Name = FString(TEXT("L_")) + Name.Mid(2);
    Entry.mSourceIndex = BoneIndex(*Name);
    Content.Mesh->SkelMirrorTable.AddItem(Entry);
  }
  // The two sides differ in the sign of Y, as in -10 and 10 for the thighs.
  Content.Mesh->SkelMirrorAxis = MIRRORAXIS_Y;
  Content.Mesh->MarkSkeletonChanged();

  Content.Set = ConstructObject<UAnimSet>(Package, FName(TEXT("BuiltInFigureAnims")));
  // Track names go in table order because MakeSequence numbers its tracks by bone index. A
  // different order would put rotations on the wrong bones.
  for (const FBoneSpec& Bone : Bones) Content.Set->TrackBoneNames.AddItem(FName(Bone.Name));
  const INT Spine = BoneIndex(TEXT("Spine")), Chest = BoneIndex(TEXT("Chest")), Head = BoneIndex(TEXT("Head"));
  const INT LArm = BoneIndex(TEXT("L_UpperArm")), RArm = BoneIndex(TEXT("R_UpperArm"));
  const INT LThigh = BoneIndex(TEXT("L_Thigh")), RThigh = BoneIndex(TEXT("R_Thigh"));
  const INT LCalf = BoneIndex(TEXT("L_Calf")), RCalf = BoneIndex(TEXT("R_Calf"));
  const FVector Forward(1.f, 0.f, 0.f), Side(0.f, 1.f, 0.f), Up(0.f, 0.f, 1.f);
  MakeSequence(Content.Set, TEXT("Idle"), 33, 4.f, FALSE, [&](INT Bone, FLOAT Phase, FQuat& Out) {
    if (Bone == Spine) Out = Turn(Forward, 0.03f * std::sin(Phase));
    if (Bone == Head) Out = Turn(Up, 0.15f * std::sin(Phase));
    // The half-turn phase shift makes the arms sway against each other.
    if (Bone == LArm || Bone == RArm) Out = Turn(Side, 0.05f * std::sin(Phase + (Bone == LArm ? 0.f : PI)));
    if (Bone == LThigh || Bone == RThigh) Out = Turn(Side, 0.02f * std::sin(Phase));
  });
  MakeSequence(Content.Set, TEXT("Walk"), 17, 1.f, FALSE, [&](INT Bone, FLOAT Phase, FQuat& Out) {
    // The legs swing in opposition by up to 0.45 radians, and each arm goes against the leg on its
    // own side at half that angle.
    const FLOAT Swing = 0.45f * std::sin(Phase);
    if (Bone == LThigh) Out = Turn(Side, Swing);
    if (Bone == RThigh) Out = Turn(Side, -Swing);
    // The knee bends one way only, between 0 and -0.6 radians: at phase 0 the left calf is at -0.6
    // and the right at 0, and at pi they have changed places.
    if (Bone == LCalf) Out = Turn(Side, -0.3f * (1.f + std::cos(Phase)));
    if (Bone == RCalf) Out = Turn(Side, -0.3f * (1.f - std::cos(Phase)));
    if (Bone == LArm) Out = Turn(Side, -0.5f * Swing);
    if (Bone == RArm) Out = Turn(Side, 0.5f * Swing);
  });
  MakeSequence(Content.Set, TEXT("Breathe"), 17, 3.f, TRUE, [&](INT Bone, FLOAT Phase, FQuat& Out) {
    // Starts and ends at no rotation and reaches -0.08 radians at pi, so the breath adds nothing
    // at the loop point.
    if (Bone == Chest) Out = Turn(Side, -0.04f * (1.f - std::cos(Phase)));
  });

  // Idle and walk by the locomotion blend, breathing on top of both.
  Content.Tree = ConstructObject<UAnimTree>(Package, FName(TEXT("BuiltInFigureTree")));
  UAnimNodeBlend* Locomotion = ConstructObject<UAnimNodeBlend>(Content.Tree, FName(TEXT("Locomotion")));
  Locomotion->NodeName = FName(TEXT("Locomotion"));
  // Makes a looping player that is already running. The one name serves as object name, node name
  // and key to the sequence, so it must match a name given to MakeSequence.
  auto Sequence = [&](const TCHAR* Name) {
    UAnimNodeSequence* Node = ConstructObject<UAnimNodeSequence>(Content.Tree, FName(Name));
    Node->NodeName = FName(Name);
    Node->AnimSeqName = FName(Name);
    Node->bPlaying = 1;
    Node->bLooping = 1;
    return Node;
  };
  Locomotion->Children[0].Anim = Sequence(TEXT("Idle"));
  Locomotion->Children[1].Anim = Sequence(TEXT("Walk"));
  Locomotion->AddChild(Sequence(TEXT("Breathe")), 1.f, TRUE, FName(TEXT("Breathing")));
  Content.Tree->Children[0].Anim = Locomotion;

  // The static struct is not something the garbage collector looks through, so the three objects
  // are rooted to outlive the figures that use them.
  Content.Mesh->AddToRoot();
  Content.Set->AddToRoot();
  Content.Tree->AddToRoot();
  return Content;
}

}  // namespace

// Gives the owner a component of its own over the shared content. A null owner yields null and
// builds nothing.
USkeletalMeshComponent* AttachBuiltInAnimatedMesh(AActor* Owner) {
  if (!Owner) return nullptr;
  FBuiltInFigure& Content = Figure();
  USkeletalMeshComponent* Component = ConstructObject<USkeletalMeshComponent>(Owner, FName(TEXT("FigureMesh")));
  Component->SetSkeletalMesh(Content.Mesh);
  Component->AnimSets.AddItem(Content.Set);
  Component->SetAnimTreeTemplate(Content.Tree);
  // Listed from hip to foot. The position in this list is the limb index that SetIKTarget takes, 0
  // for left and 1 for right.
  TArray<FAnimIKLimb> Legs = {{FName(TEXT("L_Thigh")), FName(TEXT("L_Calf")), FName(TEXT("L_Foot"))},
                              {FName(TEXT("R_Thigh")), FName(TEXT("R_Calf")), FName(TEXT("R_Foot"))}};
  if (Component->SetIKLimbs(Legs)) {
    // The feet stay where the reference pose puts them.
    Component->SetIKTarget(0, FVector(0.f, -10.f, 0.f), 1.f);
    Component->SetIKTarget(1, FVector(0.f, 10.f, 0.f), 1.f);
  }
  // Attached last, when mesh, animations and leg targets are already set.
  Owner->AttachComponent(Component);
  return Component;
}

IMPLEMENT_CLASS(ABuiltInFigurePawn) {}

// The figure is attached once play begins, with the pawn itself as owner.
void ABuiltInFigurePawn::PostBeginPlay() {
  Super::PostBeginPlay();
  AttachBuiltInAnimatedMesh(this);
}
