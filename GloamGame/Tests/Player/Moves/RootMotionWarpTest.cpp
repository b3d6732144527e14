// The placement target and the root-motion warp: targets relative to bases, the side and share of
// each warped frame, the final frame, the turn directions, and the final placement on exit.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CRootState.h"
#include "AnimSequenceTestSupport.h"
#include "HeroAimTestSupport.h"
#include "Moves/Gloam3CRootMotionWarp.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "UnAnimSequence.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

namespace {

constexpr FLOAT Tolerance = 1e-3f;

// Compares the axes one by one with non-fatal checks, so one failing call reports every axis that
// is off and the test still runs on.
FVector ExpectNear(const FVector& _Actual, const FVector& _Expected) {
  EXPECT_NEAR(_Actual.X, _Expected.X, Tolerance);
  EXPECT_NEAR(_Actual.Y, _Expected.Y, Tolerance);
  EXPECT_NEAR(_Actual.Z, _Expected.Z, Tolerance);
  return _Actual;
}

// Sets just the playing position and the window. The other fields keep their defaults, so tests
// that need a remaining motion or another play rate write those fields afterwards.
FGloamWarpAnimation Playing(FLOAT _Position, FLOAT _Start, FLOAT _End) {
  FGloamWarpAnimation Animation;
  Animation.Position = _Position;
  Animation.WindowStart = _Start;
  Animation.WindowEnd = _End;
  return Animation;
}

// Fixture for the warp tests. They call WarpRootMotion directly with a made-up animation and read
// the result from the Delta they pass in. The expected numbers count on a hero at (0, 0, 90)
// facing yaw 0, so a target at (100, 0, 90) leaves a gap of exactly 100 along X.
class RootMotionWarpTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    Target = GetHeroPlacementTarget(Hero);
    ASSERT_TRUE(Target) << "the controller holds the placement target";
    // The expected turns are measured from yaw 0, so any spawn rotation is cleared first.
    Hero->SetRotation(FRotator(0, 0, 0));
    Hero->Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(Hero->Mesh);
  }
  // The yaw is in rotator units, 65536 to a full turn, so 16384 is a quarter turn.
  AActor* SpawnBase(const FVector& _Location, INT _Yaw) {
    AActor* Base = Level.Spawn(AInterpActor::StaticClass(), _Location);
    Base->SetRotation(FRotator(0, _Yaw, 0));
    return Base;
  }
  FGloam3CPlacementTarget* Target = nullptr;
};

TEST_F(RootMotionWarpTest, TargetsFollowTheirBaseAndADyingBaseLeavesTheRelativeRotation) {
  AActor* Base = SpawnBase(FVector(500, 0, 0), 16384);
  // With the base at yaw 16384 the world offset (0, 100, 50) becomes (100, 0, 50) in the base's
  // frame, and the yaw 20000 becomes 20000 - 16384 = 3616. Pitch 1000 and roll 500 are dropped.
  Target->SetTarget(FName(TEXT("Node")), FVector(500, 100, 50), FRotator(1000, 20000, 500), Base, 0);
  EXPECT_EQ(Target->GetTargetRotation(), FRotator(0, 20000, 0)) << "only the yaw, in the base's frame";
  ExpectNear(Target->GetTargetLocation(), FVector(500, 100, 50));

  Base->SetLocation(FVector(600, 0, 0));
  // The base now points along -X, so the relative (100, 0, 50) lands at (600 - 100, 0, 50), and
  // the yaw becomes 3616 + 32768 = 36384, which is 20000 + 16384.
  Base->SetRotation(FRotator(0, 32768, 0));
  ExpectNear(Target->GetTargetLocation(), FVector(500, 0, 50));  // a further quarter turn with its base
  EXPECT_EQ(Target->GetTargetRotation().Yaw, 20000 + 16384);

  // Marks the base as dying by hand. The rotation then no longer goes through the base and comes
  // back as the bare relative yaw 3616. The flag is cleared again because the edge case below uses
  // the same base.
  Base->bDeleteMe = 1;
  EXPECT_EQ(Target->GetTargetRotation(), FRotator(0, 20000 - 16384, 0)) << "the stored relative rotation";
  Base->bDeleteMe = 0;

  // With nothing set, the getters answer with the hero's own place and facing, which leaves no gap
  // to close.
  Target->ClearTargets();
  EXPECT_EQ(Target->GetTargetLocation(), Hero->Location);
  EXPECT_EQ(Target->GetTargetRotation(), Hero->Rotation);

  FGloamTraversalTarget Edge;
  Edge.Edge.Owner = Base;
  // The reverse of (0, -1, 0) is (0, 1, 0), a yaw of 16384. The mask in the check folds equal
  // angles such as -49152 onto the same number.
  Edge.Edge.Normal = FVector(0, -1, 0);
  Edge.Point = FVector(10, 20, 30);
  Target->SetTargetFromEdge(FName(TEXT("Edge")), Edge, 1);
  EXPECT_EQ(Target->RotationBase, Base);
  EXPECT_EQ(Target->TeleportMode, 1);
  EXPECT_EQ(Target->GetTargetRotation().Yaw & 0xFFFF, 16384) << "facing the reversed normal";
  ExpectNear(Target->GetTargetLocation(), Edge.Point);
}

TEST_F(RootMotionWarpTest, TheSideFollowsTheTargetAgainstTheAuthoredSidewaysMotion) {
  // The third and fourth cases share a target and differ in the authored motion alone. So the side
  // says whether target and animation agree, not whether the target lies left or right in the
  // world.
  const struct {
    FVector Target;
    FLOAT AuthoredY;
    FLOAT Side;
  } Cases[] = {
      {FVector(100, 0, 90), 30.f, 1.f},    // straight ahead
      {FVector(100, 50, 90), 30.f, 1.f},   // on the authored side
      {FVector(100, -50, 90), 30.f, -1.f}, // the other side
      {FVector(100, -50, 90), -30.f, 1.f},
  };
  for (const auto& Case : Cases) {
    // Cleared so that the value checked below comes from this call and not from the case before.
    Target->Side = 0.f;
    Target->SetTargetLocation(FName(TEXT("Node")), Case.Target, nullptr, 0);
    FGloamWarpAnimation Animation = Playing(0.2f, 0.f, 1.f);
    Animation.Remaining.Translation = FVector(0, Case.AuthoredY, 0);
    FBoneAtom Delta;
    WarpRootMotion(*Target, Animation, Delta, 0.1f);
    EXPECT_EQ(Target->Side, Case.Side) << Case.Target.Y << " " << Case.AuthoredY;
  }
}

TEST_F(RootMotionWarpTest, EachFrameClosesItsShareOfTheWindowAndTheLastFramePlacesTheRest) {
  Target->SetTargetLocation(FName(TEXT("Node")), FVector(100, 0, 90), nullptr, 0);
  // Set by hand, so the steps expected below do not depend on how the warp picks a side.
  Target->Side = 1.f;
  // Half the rest of the window at rate 1: half the gap, plus the authored step.
  FBoneAtom Delta(FQuat::Identity, FVector(4, 0, 0));
  WarpRootMotion(*Target, Playing(0.5f, 0.f, 1.f), Delta, 0.25f);
  // The share is 0.25 / (1 - 0.5) = 0.5, so 50 of the 100 are closed and the authored 4 is added
  // on top.
  ExpectNear(Delta.Translation, FVector(54, 0, 0));

  // A frame that reaches the end of the window exactly closes all of it (k = 1).
  Delta = FBoneAtom();
  WarpRootMotion(*Target, Playing(0.75f, 0.f, 1.f), Delta, 0.25f);
  ExpectNear(Delta.Translation, FVector(100, 0, 0));
  // The warp writes the step into Delta and does not move the hero. The gap is therefore still
  // there after the call and the target stays set, which is why the next calls can start from the
  // same 100.
  EXPECT_EQ(Target->bLocationTarget, 1);

  // The authored rest still to come is left to the animation.
  FGloamWarpAnimation Animation = Playing(0.75f, 0.f, 1.f);
  // The animation will still cover 30 by itself, so the warp supplies 100 - 30 = 70. Adding the
  // full 100 would carry the hero past the target.
  Animation.Remaining.Translation = FVector(30, 0, 0);
  Delta = FBoneAtom();
  WarpRootMotion(*Target, Animation, Delta, 0.25f);
  ExpectNear(Delta.Translation, FVector(70, 0, 0));

  // After the window: the offset at once; on the target, nothing and the target is done.
  Delta = FBoneAtom();
  WarpRootMotion(*Target, Playing(1.f, 0.f, 1.f), Delta, 0.1f);
  ExpectNear(Delta.Translation, FVector(100, 0, 0));
  // The hero has to stand exactly on the target here, since the checks below compare without a
  // tolerance.
  Hero->SetLocation(FVector(100, 0, 90));
  Hero->Location = FVector(100, 0, 90);
  // The authored (3, 3, 3) must be thrown away, or it would push the hero off the target he has
  // just reached.
  Delta = FBoneAtom(FQuat::Identity, FVector(3, 3, 3));
  WarpRootMotion(*Target, Playing(1.f, 0.f, 1.f), Delta, 0.1f);
  EXPECT_EQ(Delta.Translation, FVector());
  EXPECT_EQ(Target->bLocationTarget, 0);
}

TEST_F(RootMotionWarpTest, BeforeTheWindowOnlyTheYawOfTheAnimationTurnsTheHero) {
  Target->SetTarget(FName(TEXT("Node")), FVector(100, 0, 90), FRotator(0, 8000, 0), nullptr, 0);
  // Position 0.1 lies before the window's start at 0.3, so the target's yaw of 8000 has no effect
  // yet. The authored pitch and roll go, while the yaw and the translation pass through.
  FBoneAtom Delta(FRotator(2000, 3000, 1000).Quaternion(), FVector(5, 6, 7));
  WarpRootMotion(*Target, Playing(0.1f, 0.3f, 1.f), Delta, 0.1f);
  const FRotator Turn = Delta.Rotation.Rotator();
  EXPECT_EQ(Turn.Pitch, 0);
  EXPECT_EQ(Turn.Roll, 0);
  // The trip through a quaternion and back can cost a unit or two, hence the tolerance.
  EXPECT_NEAR(Turn.Yaw, 3000, 2);
  EXPECT_EQ(Delta.Translation, FVector(5, 6, 7));
}

TEST_F(RootMotionWarpTest, TheTurnGoesTheWayItsDirectionAsks) {
  // A quarter turn to the right is still to do; halfway through the rest of the window.
  const struct {
    INT TurnDirection;
    INT HalfwayYaw;
  } Cases[] = {
      {PLACEMENTTURN_Shortest, -8192},
      {PLACEMENTTURN_Positive, 24576},  // the long way round: +270 degrees in all
      {PLACEMENTTURN_Negative, -8192},
  };
  for (const auto& Case : Cases) {
    Target->SetTargetRotation(FName(TEXT("Node")), FRotator(0, -16384, 0), nullptr);
    Target->TurnDirection = Case.TurnDirection;
    Target->Side = 1.f;
    FBoneAtom Delta;
    WarpRootMotion(*Target, Playing(0.5f, 0.f, 1.f), Delta, 0.25f);
    // Folds the yaw into -32768 to 32767, so 57344 and -8192 compare as the same angle.
    const INT Yaw = (INT)(SWORD)(Delta.Rotation.Rotator().Yaw & 0xFFFF);
    EXPECT_NEAR(Yaw, (INT)(SWORD)(Case.HalfwayYaw & 0xFFFF), 4) << Case.TurnDirection;
  }

  // After the window the rest of the turn is given at once, and a finished turn is cleared.
  Target->TurnDirection = PLACEMENTTURN_Shortest;
  FBoneAtom Delta;
  // The rotation target is still the one from the loop's last case, and the hero has not turned
  // since, so the full -16384 is due.
  WarpRootMotion(*Target, Playing(1.f, 0.f, 1.f), Delta, 0.1f);
  EXPECT_NEAR(Delta.Rotation.Rotator().Yaw, -16384, 4);
  EXPECT_EQ(Target->bRotationTarget, 1);
  Hero->SetRotation(FRotator(0, -16384, 0));
  // Once the hero faces the target, the authored yaw of 500 is dropped like the leftover
  // translation in the location test.
  Delta = FBoneAtom(FRotator(0, 500, 0).Quaternion(), FVector());
  WarpRootMotion(*Target, Playing(1.f, 0.f, 1.f), Delta, 0.1f);
  EXPECT_EQ(Delta.Rotation, FQuat::Identity);
  EXPECT_EQ(Target->bRotationTarget, 0);
}

TEST_F(RootMotionWarpTest, AnAnimationThatDoesNotPlayForwardClosesNothing) {
  Target->SetTargetLocation(FName(TEXT("Node")), FVector(100, 0, 90), nullptr, 0);
  Target->Side = 1.f;
  for (const FLOAT Rate : {0.f, -1.f}) {
    // At rate 1 this frame would close 0.1 / 0.5 of the gap and give 2 + 20 = 22. With a rate of
    // zero or below, the authored 2 comes through alone.
    FGloamWarpAnimation Animation = Playing(0.5f, 0.f, 1.f);
    Animation.PlayRate = Rate;
    FBoneAtom Delta(FQuat::Identity, FVector(2, 0, 0));
    WarpRootMotion(*Target, Animation, Delta, 0.1f);
    ExpectNear(Delta.Translation, FVector(2, 0, 0));
  }
}

TEST_F(RootMotionWarpTest, ThePlacementStateWarpsRootMotionAndPlacesTheHeroWhenItEnds) {
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  ASSERT_TRUE(Manager && Manager->Controller);
  AActor* Base = SpawnBase(FVector(300, 0, 0), 0);
  Target->SetTarget(FName(TEXT("Node")), FVector(250, 40, 120), FRotator(0, 12000, 0), Base, 1);
  Hero->SetBase(nullptr);
  // Read before the machine starts, so the checks at the end can tell that both flags came back.
  const UBOOL bCollide = Hero->bCollideActors;
  const UBOOL bIgnoreEncroachers = Hero->bIgnoreEncroachers;

  FGameStateMachine Machine;
  // The state receives the target as a plain address in the machine's parameter and still writes
  // to it on exit. The target must therefore outlive the Stop call below.
  Machine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CPlacementState>(), reinterpret_cast<QWORD>(Target)},
                nullptr, 1024);
  EXPECT_EQ(Target->StartLocation, Hero->Location);
  // Identity until the first root-motion event, which brings the mesh whose matrix is copied.
  EXPECT_EQ(Target->MeshToWorldAtStart, FMatrix::Identity);

  // Without its animation node the state keeps the motion but takes the event and the start frame.
  ASSERT_TRUE(Hero->Mesh);
  Hero->Mesh->LocalToWorld.SetOrigin(FVector(1, 2, 3));
  FBoneAtom Delta(FQuat::Identity, FVector(7, 0, 0));
  FGloam3CRootMotionEvent Event(Hero);
  Event.mMesh = Hero->Mesh;
  // The event carries a pointer, so a handler changes the caller's Delta in place.
  Event.mDelta = &Delta;
  Event.mDeltaTime = 0.1f;
  EXPECT_EQ(Machine.DispatchEvent(FGloam3CPawnEvent(Event)), 1);
  EXPECT_EQ(Delta.Translation, FVector(7, 0, 0));
  EXPECT_EQ(Target->MeshToWorldAtStart.GetOrigin(), FVector(1, 2, 3));

  TArray<FName> Accepted;
  Machine.DispatchEvent(FGloam3CInputFilterRequest(Accepted));
  EXPECT_EQ(Accepted.Num(), 0) << "the placement accepts no input";

  // The event above left the motion alone, so the whole way to the target is covered by the
  // state's exit.
  Machine.Stop(TRUE);
  ExpectNear(Hero->Location, FVector(250, 40, 120));
  EXPECT_EQ(Manager->Controller->DesiredRotation.Yaw, 12000);
  EXPECT_EQ(Target->bLocationTarget, 0);
  EXPECT_EQ(Target->bRotationTarget, 0);
  EXPECT_EQ(Target->RotationBase, nullptr) << "reset";
  EXPECT_EQ(Hero->bCollideActors, bCollide) << "the teleport's collision override is undone";
  EXPECT_EQ(Hero->bIgnoreEncroachers, bIgnoreEncroachers);
  const FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(Hero);
  ASSERT_TRUE(VN);
  EXPECT_EQ(VN->TeleportPoint, Hero->Location);
}

}  // namespace

namespace {

TEST(RemainingRootMotionTest, TheRestOfTheRootTracksMotionFromThePlayingTime) {
  UObject* Outer = UObject::GetTransientPackage();
  USkeletalMesh* Asset = ConstructObject<USkeletalMesh>(Outer);
  Asset->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  UAnimSet* Set = ConstructObject<UAnimSet>(Outer);
  ASSERT_TRUE(MakeRootWalk(Set));
  UAnimTree* Tree = ConstructObject<UAnimTree>(Outer);
  UAnimNodeSequence* Node = ConstructObject<UAnimNodeSequence>(Tree);
  Node->NodeName = FName(TEXT("WalkNode"));
  Node->AnimSeqName = FName(TEXT("Walk"));
  Tree->Children[0].Anim = Node;
  USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Outer);
  Mesh->SetSkeletalMesh(Asset);
  Mesh->AnimSets.AddItem(Set);
  Mesh->SetAnimTreeTemplate(Tree);
  Mesh->UpdateAnimation(0.f);
  Mesh->FinishAnimation();
  const INT Index = Mesh->AnimTree.FindNodeByName(FName(TEXT("WalkNode")));
  ASSERT_NE(Index, INDEX_NONE);
  // Playback starts at 0.5, halfway through the walk, so 50 of its 100 units remain. The whole
  // motion does not depend on the playing time.
  ASSERT_TRUE(Mesh->PlayAnim(FName(TEXT("WalkNode")), FALSE, 1.f, 0.5f));
  EXPECT_TRUE(GetRemainingRootMotion(Mesh, Index).Translation.Equals(FVector(50.f, 0.f, 0.f), 1e-3f));
  EXPECT_TRUE(GetWholeRootMotion(Mesh, Index).Translation.Equals(FVector(100.f, 0.f, 0.f), 1e-3f));

  // A set whose tracks do not include the root: nothing is left to play.
  Set->TrackBoneNames = {FName(TEXT("Hand"))};
  EXPECT_TRUE(GetRemainingRootMotion(Mesh, Index).Translation.IsZero());
  Mesh->AnimTree.Release();
}

}  // namespace
