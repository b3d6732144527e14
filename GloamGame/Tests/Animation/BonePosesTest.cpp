// Poses without a tree: a bone relative to the root from local transforms or from a sampled
// sequence, one bone's sampled local transform (reference pose, sign of W, additive base), and the
// best-matching mesh of a set.
#include "Animation/GloamBonePoses.h"
#include "UnAnimSequence.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// A quarter turn about Z, with the sine and cosine of 45 degrees as Z and W. It takes the X axis
// to Y, which is how the expected places below are worked out.
const FQuat QuarterYaw(0.f, 0.f, 0.70710678f, 0.70710678f);

FMeshBone Bone(const TCHAR* _Name, INT _Parent) {
  FMeshBone Out;
  Out.Name = FName(_Name);
  Out.ParentIndex = _Parent;
  return Out;
}

// Root, Spine under it, Arm under Spine, and Hand under Arm (which no track moves).
USkeletalMesh* MakeMesh() {
  USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>();
  Mesh->RefSkeleton = {Bone(TEXT("Root"), INDEX_NONE), Bone(TEXT("Spine"), 0), Bone(TEXT("Arm"), 1),
                       Bone(TEXT("Hand"), 2)};
  return Mesh;
}

// A sequence of the set holding the same rotation and translation on each track at both keys.
UAnimSequence* MakeHeldSequence(UAnimSet* _Set, const TCHAR* _Name, const TArray<FQuat>& _Rotations,
                                const TArray<FVector>& _Translations) {
  // Each track gets the same key twice, so a sample gives one pose whatever the time, and the
  // tests need no interpolation. The keys of a track lie side by side, track 1 at entries 2 and 3.
  UAnimSequence* Sequence = _Set->AddSequence(FName(_Name));
  TArray<FQuat> Rotations;
  TArray<FVector> Translations;
  for (INT Track = 0; Track < _Rotations.Num(); ++Track) {
    Rotations.AddItem(_Rotations(Track));
    Rotations.AddItem(_Rotations(Track));
    Translations.AddItem(_Translations(Track));
    Translations.AddItem(_Translations(Track));
  }
  TArray<FAnimTrackKeys> Tracks;
  for (INT Track = 0; Track < _Rotations.Num(); ++Track) {
    // These are pointers into the two key arrays. They are taken in a second loop, when the arrays
    // have stopped growing, since adding an item may move the storage and leave earlier pointers
    // dangling.
    Tracks.AddItem(FAnimTrackKeys{&Rotations(Track * 2), &Translations(Track * 2), 2, 2});
  }
  // Gives null if the keys are refused, so callers have to check the result before they sample it.
  return Sequence->SetKeys(Tracks.GetData(), Tracks.Num(), 2, 1.f, 2, ACS_Decoded) ? Sequence : nullptr;
}

// Negating W alone is not the same rotation with another sign, as negating all four parts would
// be. For a unit quaternion it is the inverse rotation, so a flip missed or done twice turns the
// bone the wrong way.
FQuat FlippedW(const FQuat& _Q) { return FQuat(_Q.X, _Q.Y, _Q.Z, -_Q.W); }

TEST(BonePosesTest, AChainIsComposedBelowTheRootWithoutTheRootItself) {
  USkeletalMesh* Mesh = MakeMesh();
  // The root is turned and 100 away from the origin, so applying it by mistake would show in the
  // results for the spine and the arm.
  const TArray<FBoneAtom> Locals = {FBoneAtom(QuarterYaw, FVector(100.f, 0.f, 0.f)),
                                    FBoneAtom(QuarterYaw, FVector(10.f, 0.f, 0.f), 2.f),
                                    FBoneAtom(FQuat(0.f, 0.f, 0.f, 1.f), FVector(5.f, 0.f, 0.f)), FBoneAtom()};
  FBoneAtom Out;
  ASSERT_TRUE(GetBoneTransformRelativeToRoot(Mesh, Locals, 0, Out));
  EXPECT_TRUE(Out.Equals(Locals(0), 1e-4f)) << "the root gives its own local transform";
  ASSERT_TRUE(GetBoneTransformRelativeToRoot(Mesh, Locals, 1, Out));
  EXPECT_TRUE(Out.Equals(Locals(1), 1e-4f)) << "a child of the root gives its own, the root not applied";
  // The arm's (5, 0, 0) is doubled to (10, 0, 0) by the spine's scale, turned to (0, 10, 0) and
  // moved by the spine's (10, 0, 0), giving (10, 10, 0). The root's 100 does not appear.
  ASSERT_TRUE(GetBoneTransformRelativeToRoot(Mesh, Locals, 2, Out));
  // The arm's offset turned a quarter by the spine and doubled by its scale.
  EXPECT_TRUE(Out.Translation.Equals(FVector(10.f, 10.f, 0.f), 1e-3f));
  EXPECT_TRUE(Out.Rotation.Equals(QuarterYaw, 1e-4f));
  EXPECT_FLOAT_EQ(Out.Scale, 2.f);
}

TEST(BonePosesTest, BadIndicesAndBrokenSkeletonsAnswerFalseOrEnd) {
  USkeletalMesh* Mesh = MakeMesh();
  const TArray<FBoneAtom> Locals = {FBoneAtom(), FBoneAtom(), FBoneAtom()};
  const FBoneAtom Untouched(QuarterYaw, FVector(1.f, 2.f, 3.f));
  FBoneAtom Out = Untouched;
  EXPECT_FALSE(GetBoneTransformRelativeToRoot(Mesh, Locals, 4, Out)) << "outside the skeleton";
  EXPECT_FALSE(GetBoneTransformRelativeToRoot(Mesh, Locals, -1, Out));
  // Bone 3 exists in the skeleton, but only three local transforms were given. Both lengths have
  // to be checked, not just the bone count.
  EXPECT_FALSE(GetBoneTransformRelativeToRoot(Mesh, Locals, 3, Out)) << "outside the local transforms";
  EXPECT_FALSE(GetBoneTransformRelativeToRoot(nullptr, Locals, 0, Out));
  // Checked once after all four refusals: a failed call must leave the caller's transform as it
  // was.
  EXPECT_TRUE(Out.Equals(Untouched));

  const TArray<FBoneAtom> Four = {FBoneAtom(), FBoneAtom(), FBoneAtom(), FBoneAtom()};
  Mesh->RefSkeleton(3).ParentIndex = 9;
  EXPECT_FALSE(GetBoneTransformRelativeToRoot(Mesh, Four, 3, Out)) << "a parent outside the skeleton";
  // Arm and Spine each other's parent: the walk ends after the bone count.
  Mesh->RefSkeleton(3).ParentIndex = 2;
  Mesh->RefSkeleton(1).ParentIndex = 2;
  // The walk from the hand never meets the root. It must stop by count and still answers true, so
  // a broken skeleton costs a bounded number of steps; the transform itself is not checked.
  EXPECT_TRUE(GetBoneTransformRelativeToRoot(Mesh, Four, 3, Out));
}

TEST(BonePosesTest, ASampledBoneFlipsWBelowTheRootAndOneWithoutATrackTakesTheReferencePose) {
  USkeletalMesh* Mesh = MakeMesh();
  UAnimSet* Set = ConstructObject<UAnimSet>();
  // Three tracks for four bones: the hand has none, and sampling it must fall back to the
  // reference pose.
  Set->TrackBoneNames = {FName(TEXT("Root")), FName(TEXT("Spine")), FName(TEXT("Arm"))};
  const FQuat Tilt = FQuat(0.6f, 0.f, 0.f, 0.8f);
  UAnimSequence* Pose = MakeHeldSequence(Set, TEXT("Pose"), {Tilt, Tilt, FQuat(0.f, 0.f, 0.f, 1.f)},
                                         {FVector(1.f, 0.f, 0.f), FVector(0.f, 2.f, 0.f), FVector(3.f, 0.f, 0.f)});
  ASSERT_NE(Pose, nullptr);
  const TArray<FBoneAtom> RefPose = {FBoneAtom(), FBoneAtom(), FBoneAtom(),
                                     FBoneAtom(QuarterYaw, FVector(0.f, 0.f, 7.f))};
  FBoneAtom Out;
  ASSERT_TRUE(GetSequenceBoneLocalTransform(Pose, Mesh, RefPose, 0.5f, 0, Out, FALSE));
  EXPECT_TRUE(Out.Rotation.Equals(Tilt, 1e-3f)) << "the root keeps its sign";
  // Below the root the decoded track holds W the other way round; the helper turns it back to the
  // pose as keyed.
  FBoneAtom Decoded;
  // Reads the track without the helper, to show what it has to correct. The spine was keyed with W
  // 0.8 and is held here with -0.8; the root is not flipped.
  ASSERT_TRUE(Pose->SampleTrack(1, 0.5f, FBoneAtom(), Decoded));
  ASSERT_TRUE(GetSequenceBoneLocalTransform(Pose, Mesh, RefPose, 0.5f, 1, Out, FALSE));
  EXPECT_TRUE(Out.Rotation.Equals(FlippedW(Decoded.Rotation), 1e-3f));
  EXPECT_TRUE(Out.Rotation.Equals(Tilt, 1e-3f));
  EXPECT_TRUE(Out.Translation.Equals(FVector(0.f, 2.f, 0.f), 1e-3f));
  ASSERT_TRUE(GetSequenceBoneLocalTransform(Pose, Mesh, RefPose, 0.5f, 3, Out, FALSE));
  EXPECT_TRUE(Out.Equals(RefPose(3))) << "no track: the reference pose as it is";

  ASSERT_TRUE(GetSequenceBoneTransformRelativeToRoot(Pose, Mesh, RefPose, 0.5f, 1, Out));
  EXPECT_TRUE(Out.Rotation.Equals(Tilt, 1e-3f)) << "the child of the root: its own local transform";
  // Reset to identity, so that the check after the two refused calls proves that neither wrote to
  // it.
  Out = FBoneAtom();
  EXPECT_FALSE(GetSequenceBoneTransformRelativeToRoot(nullptr, Mesh, RefPose, 0.5f, 1, Out));
  EXPECT_FALSE(GetSequenceBoneLocalTransform(Pose, nullptr, RefPose, 0.5f, 1, Out, FALSE));
  EXPECT_TRUE(Out.Equals(FBoneAtom()));
}

// An additive sequence holds only the difference to its base pose. Translations are summed: the
// root gets 10 + 1 = 11 along X, the spine the base's 20 along Y and its own 3 along Z.
TEST(BonePosesTest, AnAdditiveSampleWithoutRotationTakesTheBaseRotationAndAddsTheBaseTranslation) {
  USkeletalMesh* Mesh = MakeMesh();
  UAnimSet* Set = ConstructObject<UAnimSet>();
  Set->TrackBoneNames = {FName(TEXT("Root")), FName(TEXT("Spine"))};
  const FQuat BaseTurn = FQuat(0.f, 0.6f, 0.f, 0.8f);
  UAnimSequence* Base = MakeHeldSequence(Set, TEXT("Base"), {BaseTurn, BaseTurn},
                                         {FVector(10.f, 0.f, 0.f), FVector(0.f, 20.f, 0.f)});
  UAnimSequence* Additive = MakeHeldSequence(Set, TEXT("Additive"), {FQuat(0.f, 0.f, 0.f, 1.f), QuarterYaw},
                                             {FVector(1.f, 0.f, 0.f), FVector(0.f, 0.f, 3.f)});
  ASSERT_TRUE(Base && Additive);
  Additive->bIsAdditive = 1;
  Additive->AdditiveBasePose = Base;
  const TArray<FBoneAtom> RefPose = {FBoneAtom(), FBoneAtom()};

  FBoneAtom Out;
  ASSERT_TRUE(GetSequenceBoneLocalTransform(Additive, Mesh, RefPose, 0.f, 0, Out, FALSE));
  EXPECT_TRUE(Out.Rotation.Equals(BaseTurn, 1e-3f)) << "W is 1: the base rotation";
  EXPECT_TRUE(Out.Translation.Equals(FVector(11.f, 0.f, 0.f), 1e-3f));
  ASSERT_TRUE(GetSequenceBoneLocalTransform(Additive, Mesh, RefPose, 0.f, 1, Out, FALSE));
  // The order matters, as the two turns are about different axes, Z and Y. Swapping the factors
  // would give another rotation.
  EXPECT_TRUE(Out.Rotation.Equals(QuarterYaw * BaseTurn, 1e-3f)) << "the sample's rotation composed with the base's";
  EXPECT_TRUE(Out.Translation.Equals(FVector(0.f, 20.f, 3.f), 1e-3f));
}

TEST(BonePosesTest, TheBestMatchingMeshNeedsASetAndARatioReachingTheMinimum) {
  UAnimSet* Set = ConstructObject<UAnimSet>();
  // The search is not handed this mesh; making it ensures that there is at least one to find.
  // Meshes of other tests may still exist, so the check below asks only that some mesh was found.
  USkeletalMesh* Mesh = MakeMesh();
  USkeletalMesh* Found = nullptr;
  FLOAT Ratio = -5.f;
  EXPECT_FALSE(FindBestMatchingSkeletalMesh(nullptr, Found, Ratio, 0.f));
  // The ratio reached here is 1, as the last check shows, so a minimum of 1.5 cannot be met. The
  // -5 put in before shows that a failed search writes neither output.
  EXPECT_FALSE(FindBestMatchingSkeletalMesh(Set, Found, Ratio, 1.5f)) << "no mesh fits that well";
  EXPECT_EQ(Found, nullptr);
  EXPECT_FLOAT_EQ(Ratio, -5.f) << "outputs untouched";
  ASSERT_TRUE(FindBestMatchingSkeletalMesh(Set, Found, Ratio, 0.f));
  EXPECT_NE(Found, nullptr);
  EXPECT_FLOAT_EQ(Ratio, 1.f);
  (void)Mesh;
}

}  // namespace
