// The damped follower of the 3C moves and the climbing animations' translation window: when new
// targets count as a change, the snap of a zero duration, and the window, time left and root
// motion read from a playing sequence node.
#include "3C/GloamDampedPair.h"
#include "3C/GloamVNTranslationWindow.h"
#include "AnimSequenceTestSupport.h"
#include "UnAnimNodeHandlers.h"
#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnPackage.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// Each case starts from the same targets, half a second long and 0.2 seconds into the run, then
// offers new ones with the last argument TRUE. A change of 0.005 in one axis is dropped, one of
// 0.02 is taken.
TEST(DampedPairTest, OnlyIfChangedIgnoresChangesBelowOneHundredth) {
  const struct {
    const char* Name;
    FVector Location;
    FVector Velocity;
    UBOOL bAccepted;
  } Cases[] = {
      {"0.005 in one location axis", FVector(10.005f, 20.f, 30.f), FVector(1, 2, 3), FALSE},
      {"0.005 in one velocity axis", FVector(10, 20, 30), FVector(1.f, 2.005f, 3.f), FALSE},
      {"0.02 in one location axis", FVector(10.f, 20.f, 30.02f), FVector(1, 2, 3), TRUE},
      {"0.02 in one velocity axis", FVector(10, 20, 30), FVector(0.98f, 2.f, 3.f), TRUE},
  };
  for (const auto& Case : Cases) {
    FGloamDampedPair Pair;
    Pair.Init();
    Pair.SetTargets(FVector(10, 20, 30), 0.5f, FVector(1, 2, 3), FALSE);
    // Moves the run off zero; otherwise a restarted run and an ignored call would both show an
    // Elapsed of 0.
    Pair.Advance(0.2f);
    ASSERT_FLOAT_EQ(Pair.Elapsed, 0.2f);
    // The duration changes in every case, yet it does not count as a change by itself: when
    // location and velocity are close enough, the old 0.5 stays as well.
    Pair.SetTargets(Case.Location, 1.5f, Case.Velocity, TRUE);
    if (Case.bAccepted) {
      EXPECT_EQ(Pair.TargetLocation, Case.Location) << Case.Name;
      EXPECT_EQ(Pair.TargetVelocity, Case.Velocity) << Case.Name;
      EXPECT_EQ(Pair.Elapsed, 0.f) << Case.Name << ": the run restarts";
      EXPECT_EQ(Pair.Duration, 1.5f) << Case.Name;
    } else {
      EXPECT_EQ(Pair.TargetLocation, FVector(10, 20, 30)) << Case.Name;
      EXPECT_EQ(Pair.TargetVelocity, FVector(1, 2, 3)) << Case.Name;
      EXPECT_FLOAT_EQ(Pair.Elapsed, 0.2f) << Case.Name;
      EXPECT_EQ(Pair.Duration, 0.5f) << Case.Name;
    }
  }
}

TEST(DampedPairTest, ZeroDurationSnapsAndALongerOneSettlesWithinIt) {
  FGloamDampedPair Pair;
  Pair.Init();
  Pair.SetTargets(FVector(100, -50, 8), 0.f, FVector(3, 0, 0), FALSE);
  // Elapsed is the smaller of the time passed and the duration, here min(0.01, 0) = 0, and a run
  // at its end stands on its targets.
  Pair.Advance(0.01f);
  EXPECT_EQ(Pair.CurrentLocation, FVector(100, -50, 8));
  EXPECT_EQ(Pair.CurrentVelocity, FVector(3, 0, 0));
  EXPECT_EQ(Pair.Elapsed, 0.f) << "capped at the duration";

  Pair.SetTargets(FVector(0, -50, 8), 0.5f, FVector(), FALSE);
  Pair.Advance(1.f / 30.f);
  EXPECT_LT(Pair.CurrentLocation.X, 100.f);
  EXPECT_GT(Pair.CurrentLocation.X, 80.f) << "a step, not a jump";
  // Starts at 1 because one step was made above: 30 steps of 1/30 make one second. Elapsed still
  // stops at the duration of 0.5.
  for (INT Frame = 1; Frame < 30; ++Frame) Pair.Advance(1.f / 30.f);
  EXPECT_NEAR(Pair.CurrentLocation.X, 0.f, 0.5f) << "a second is twice the follow time";
  EXPECT_NEAR(Pair.CurrentLocation.Y, -50.f, 0.5f) << "the other axes keep their own targets";
  EXPECT_EQ(Pair.Elapsed, 0.5f);

  // A snap keeps the duration and stands at the new place at once.
  Pair.SetTargetsAndSnap(FVector(7, 7, 7), FVector(1, 0, 0));
  EXPECT_EQ(Pair.CurrentLocation, FVector(7, 7, 7));
  EXPECT_EQ(Pair.CurrentVelocity, FVector(1, 0, 0));
  EXPECT_EQ(Pair.Duration, 0.5f);
  EXPECT_EQ(Pair.Elapsed, 0.f);
}

// A mesh whose tree plays the one-second root walk (the root moves 100 forward) on one node.
class VNTranslationWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    UObject* Outer = UObject::GetTransientPackage();
    USkeletalMesh* Asset = ConstructObject<USkeletalMesh>(Outer);
    Asset->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    UAnimSet* Set = ConstructObject<UAnimSet>(Outer);
    Walk = MakeRootWalk(Set);
    ASSERT_TRUE(Walk);
    UAnimTree* Tree = ConstructObject<UAnimTree>(Outer);
    UAnimNodeSequence* Node = ConstructObject<UAnimNodeSequence>(Tree);
    Node->NodeName = NodeName;
    Node->AnimSeqName = FName(TEXT("Walk"));
    Tree->Children[0].Anim = Node;
    Mesh = ConstructObject<USkeletalMeshComponent>(Outer);
    Mesh->SetSkeletalMesh(Asset);
    Mesh->AnimSets.AddItem(Set);
    Mesh->SetAnimTreeTemplate(Tree);
    Mesh->UpdateAnimation(0.f);
    Mesh->FinishAnimation();
    // The index is looked up in the mesh's own tree, not in the template built above, because the
    // instance and the root motion are read from there.
    Index = Mesh->AnimTree.FindNodeByName(NodeName);
    ASSERT_NE(Index, INDEX_NONE);
  }
  void TearDown() override {
    // TearDown runs even when an assertion ends SetUp early, and Mesh is still null if the walk
    // could not be made.
    if (Mesh) Mesh->AnimTree.Release();
  }
  void AddNotify(const TCHAR* _Name, FLOAT _Time) {
    FAnimNotifyEvent Event;
    Event.Time = _Time;
    Event.Comment = FName(_Name);
    Walk->Notifies.AddItem(Event);
  }
  // A failed assertion here leaves this helper but not the calling test, which goes on with its
  // next line.
  void Play(FLOAT _Rate, FLOAT _Time) { ASSERT_TRUE(Mesh->PlayAnim(NodeName, FALSE, _Rate, _Time)); }
  // Returns a reference, so a test can change the rate or the time of the playing node directly.
  // The cast relies on Index naming the sequence node.
  FAnimSequenceInstance& Node() {
    return static_cast<FAnimSequenceInstance&>(Mesh->AnimTree.GetInstance(Index));
  }

  const FName NodeName = FName(TEXT("VNClimbNode"));
  UAnimSequence* Walk = nullptr;
  USkeletalMeshComponent* Mesh = nullptr;
  INT Index = INDEX_NONE;
};

TEST_F(VNTranslationWindowTest, TheWindowRunsBetweenTheNotifiesAndEndsAtTheLengthWithoutAStop) {
  Play(2.f, 0.f);
  FLOAT Start = -1.f;
  FLOAT Stop = -1.f;
  // This earlier notify must not open the window: Start is expected at 0.4, not at 0.1.
  AddNotify(TEXT("VNEntryAnimEnd"), 0.1f);
  AddNotify(TEXT("StartVNTranslation"), 0.4f);
  EXPECT_FLOAT_EQ(GetVNTranslationWindow(&Node(), Start, Stop), 0.3f) << "(1.0 - 0.4) at twice the speed";
  EXPECT_FLOAT_EQ(Start, 0.4f);
  EXPECT_FLOAT_EQ(Stop, 1.f) << "no stop notify: the sequence's length";
  AddNotify(TEXT("StopVNTranslation"), 0.8f);
  // (0.8 - 0.4) / 2 = 0.2 seconds of real time, while Start and Stop remain positions within the
  // sequence.
  EXPECT_FLOAT_EQ(GetVNTranslationWindow(&Node(), Start, Stop), 0.2f);
  EXPECT_FLOAT_EQ(Stop, 0.8f);

  // A node that does not play forward answers nothing and leaves the outputs.
  for (const FLOAT Rate : {0.f, -1.f}) {
    Node().Rate = Rate;
    // Sets values that no window can have, so that a write to either output would be noticed.
    Start = Stop = -1.f;
    EXPECT_EQ(GetVNTranslationWindow(&Node(), Start, Stop), 0.f) << Rate;
    EXPECT_EQ(Start, -1.f);
    EXPECT_EQ(Stop, -1.f);
    EXPECT_EQ(GetVNTimeLeft(NodeName, Mesh), 0.f) << Rate;
  }
  EXPECT_EQ(GetVNTranslationWindow(nullptr, Start, Stop), 0.f);
}

TEST_F(VNTranslationWindowTest, TimeLeftAndRootMotionRunToTheWindowsStop) {
  AddNotify(TEXT("StopVNTranslation"), 0.75f);
  Play(0.5f, 0.25f);
  // (0.75 - 0.25) / 0.5 = 1 second. The time left needs no start notify, since it is measured from
  // the node's current time.
  EXPECT_FLOAT_EQ(GetVNTimeLeft(NodeName, Mesh), 1.f) << "0.5 of the sequence at half speed";
  EXPECT_EQ(GetVNTimeLeft(FName(TEXT("NoSuchNode")), Mesh), 0.f);
  // Turn and Move start away from the identity and zero, so the checks below fail if the call
  // leaves them unwritten.
  FQuat Turn(1.f, 0.f, 0.f, 0.f);
  FVector Move(9, 9, 9);
  GetVNRootMotion(Mesh, Index, Turn, Move);
  EXPECT_TRUE(Move.Equals(FVector(50.f, 0.f, 0.f), 1e-3f)) << "from 0.25 to 0.75 of a 100-unit walk, not to its end";
  EXPECT_NEAR(Turn.W, 1.f, 1e-5f);

  // Past the stop: nothing is left, in time or in motion.
  Node().CurrentTime = 0.9f;
  EXPECT_EQ(GetVNTimeLeft(NodeName, Mesh), 0.f);
  GetVNRootMotion(Mesh, Index, Turn, Move);
  EXPECT_TRUE(Move.IsZero());

  // Without a root track the identity and no move.
  Node().CurrentTime = 0.25f;
  Walk->GetAnimSet()->TrackBoneNames = {FName(TEXT("Hand"))};
  Move = FVector(9, 9, 9);
  GetVNRootMotion(Mesh, Index, Turn, Move);
  EXPECT_TRUE(Move.IsZero());
  EXPECT_EQ(Turn.W, 1.f);
}

}  // namespace
