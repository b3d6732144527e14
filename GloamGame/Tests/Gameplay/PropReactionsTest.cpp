/*
 * Checks how props react to being broken, rocked and pushed, by building a small level with a
 * floor and spawning box-shaped props on it. A fixture for each kind of reaction sets its tuning
 * values on the prop or its component. The tests then call the component's request method and step
 * time by hand. A break or a move is only requested by the call and carried out by the component's
 * next tick, so many tests call Tick(0.f) to get the result before any time has passed. Where
 * physics must run as well, Level.Tick comes first and the component's tick follows it.
 */
#include "CollisionCandidates.h"
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GloamBreakableMeshComponent.h"
#include "GloamPhysicsReactions.h"
#include "PhysXIntegration.h"
#include "GameAudioTestSupport.h"
#include "RigidBodyPhysics.h"
#include "TestLevelBuilder.h"
#include "UnActor.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "ZudidStack.h"

#include <gtest/gtest.h>

namespace {

// A level with a floor and a physics scene.
class PropReactionsTest : public ::testing::Test {
protected:
  PropReactionsTest() {
    // The physics manager is started before the level is built, since the floor and the props need
    // a physics scene to stand in.
    FPhysXManager::Init(0);
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
  }
  ~PropReactionsTest() override { FPhysXManager::Shutdown(); }

  // A prop standing on the floor: a box mesh from Min to Max around the actor's origin, with a
  // body set-up, on an actor at Location.
  AStaticMeshActor* SpawnProp(const FVector& Location, const FBox& Box) {
    UStaticMesh* Mesh = ConstructObject<UStaticMesh>(Level.GetPackage());
    Mesh->AddBox(Box);
    Mesh->Build();
    Mesh->BodySetup = ConstructObject<URB_BodySetup>(Mesh);
    FKBoxElem Elem;
    Elem.TM = FTranslationMatrix(Box.GetCenter());
    Elem.HalfExtent = Box.GetExtent();
    Mesh->BodySetup->AggGeom.BoxElems.AddItem(Elem);
    AStaticMeshActor* Actor = Level.Spawn<AStaticMeshActor>(Location);
    Actor->StaticMeshComponent->SetStaticMesh(Mesh);
    return Actor;
  }

  // As a member it is constructed before the constructor's body and destroyed after the
  // destructor's, so it exists both when the physics manager starts and when it shuts down.
  FTestLevelBuilder Level;
};

// -- Breaking ----------------------------------------------------------------------------------------

class BreakableMeshTest : public PropReactionsTest {
protected:
  BreakableMeshTest() {
    Vase = SpawnProp(FVector(0, 0, 0), FBox(FVector(-10, -10, 0), FVector(10, 10, 40)));
    // Two shards side by side, each a body of its own.
    USkeletalMesh* Shards = ConstructObject<USkeletalMesh>(Level.GetPackage());
    Shards->AddBone(FName(TEXT("Root")), NAME_None, FVector());
    // The two shard bones lie 16 apart on X, and their boxes reach 4 to either side, which leaves
    // a gap of 8. The bodies do not overlap at the start, so contact between them cannot add to
    // the speeds the tests measure.
    Shards->AddBone(FName(TEXT("ShardA")), FName(TEXT("Root")), FVector(-8, 0, 20));
    Shards->AddBone(FName(TEXT("ShardB")), FName(TEXT("Root")), FVector(8, 0, 20));
    UPhysicsAsset* Asset = ConstructObject<UPhysicsAsset>(Shards);
    for (const TCHAR* Bone : {TEXT("ShardA"), TEXT("ShardB")}) {
      URB_BodySetup* Setup = ConstructObject<URB_BodySetup>(Asset);
      // The bone name ties the body to its shard. It has to match the name given to AddBone above.
      Setup->BoneName = FName(Bone);
      FKBoxElem Box;
      Box.HalfExtent = FVector(4, 4, 4);
      Setup->AggGeom.BoxElems.AddItem(Box);
      Asset->BodySetup.AddItem(Setup);
    }
    // Created but not attached: the break is what attaches it, and a broken mesh that is already
    // attached makes RequestBreak refuse.
    Broken = ConstructObject<USkeletalMeshComponent>(Vase);
    Broken->SetSkeletalMesh(Shards);
    Broken->PhysicsAsset = Asset;
    Pieces = ConstructObject<UGloamBreakableMeshComponent>(Vase);
    Pieces->mSimulationTime = 3.f;
    Pieces->mForceControlState = ConstructObject<UZudidState>(Pieces);
    Pieces->mForceControlState->StateName = FName(TEXT("Shatter"));
    // The force control state makes the bodies simulated at full weight. Without simulated bodies
    // the throw would have nothing to act on.
    Pieces->mForceControlState->DefaultBodyMode = OBM_Simulated;
    Pieces->mForceControlState->DefaultPhysicsWeight = 1.f;
    Vase->AttachComponent(Pieces);
    Pieces->SetMeshes(Vase->StaticMeshComponent, Broken);
    Level.BeginPlay();
  }

  // Gives an empty array while the broken mesh has no physics instance, so a loop over it then
  // checks nothing. The first break test asserts the count of two before it loops.
  TArray<URB_BodyInstance*> Bodies() const {
    return Broken->PhysicsAssetInstance ? Broken->PhysicsAssetInstance->Bodies : TArray<URB_BodyInstance*>();
  }

public:
  // Public because the lambdas in ABreakIsRefusedWithoutWhatItNeeds reach these through a
  // BreakableMeshTest&. A test class derived from the fixture may use protected members only
  // through its own type.
  AStaticMeshActor* Vase = nullptr;
  USkeletalMeshComponent* Broken = nullptr;
  UGloamBreakableMeshComponent* Pieces = nullptr;
};

// The hit direction (0, 0, -1) times the level's speed of 1000 gives the expected (0, 0, -1000).
// The level itself is never ticked here, so gravity has not yet changed the speed when it is read.
TEST_F(BreakableMeshTest, ALevelTwoBreakAlongTheHitThrowsEveryPieceDownAtAThousand) {
  FGloamHitDescription Hit;
  Hit.HitDirection = FVector(0, 0, -1);
  Pieces->RequestBreak(Hit, 2, 2);
  EXPECT_EQ(Pieces->mBreakState, BREAKABLEMESH_Requested);
  // Carries out the request. A step of zero seconds uses up none of the simulation time.
  Pieces->Tick(0.f);
  EXPECT_EQ(Pieces->mBreakState, BREAKABLEMESH_Simulating);
  EXPECT_FALSE(Vase->StaticMeshComponent->IsAttached()) << "the intact mesh left";
  EXPECT_TRUE(Broken->IsAttached());
  EXPECT_EQ(Vase->CollisionComponent, Broken);
  EXPECT_TRUE(Broken->LocalToWorld.GetOrigin().Equals(FVector(0, 0, 0), 1e-3f)) << "in the intact mesh's place";
  ASSERT_EQ(Bodies().Num(), 2);
  for (URB_BodyInstance* Body : Bodies()) {
    ASSERT_TRUE(Body->BodyActor);
    EXPECT_TRUE(Body->GetLinearVelocity().Equals(FVector(0, 0, -1000), 0.5f)) << Body->BodyIndex;
    EXPECT_TRUE(Body->ShapeFilterFlags & SHAPEFILTER_ContinuousCollision);
    // Continuous collision has to be on in both places, the body's filter flags and the PhysX
    // shape, or a fast shard could pass through the floor between two steps.
    EXPECT_TRUE(Body->BodyActor->getShape(0)->hasSweptBounds());
  }
  EXPECT_EQ(Vase->TickGroup, TG_PostAsyncWork);
  EXPECT_TRUE(Broken->PeekPhysicsObject() && Broken->PeekPhysicsObject()->bOnRefreshList);
}

// The direction is the offset from the bounds' centre and is not normalised. For (30, 0, 0) the
// length is 30, so Z is raised to a tenth of that, 3, while X stays 30. For (0, 0, 30) Z is
// already above 3 and is left alone.
TEST_F(BreakableMeshTest, FromTheCentreAPieceLevelWithItLeavesSlightlyUpwards) {
  FGloamHitDescription Hit;
  Pieces->RequestBreak(Hit, BREAKABLEMESH_ImpulseFromCentre, 0);
  Pieces->Tick(0.f);
  const FVector Centre = Broken->Bounds.Origin;
  // This local hides the fixture's Level for the rest of the test, so the test level cannot be
  // ticked by that name below this line.
  const FVector Level(Centre + FVector(30, 0, 0));
  const FVector Direction = Pieces->GetThrowDirection(Level);
  EXPECT_NEAR(Direction.X, 30.f, 1e-3f);
  EXPECT_NEAR(Direction.Z, 3.f, 1e-3f) << "a tenth of the direction's length";
  const FVector Above = Pieces->GetThrowDirection(Centre + FVector(0, 0, 30));
  EXPECT_NEAR(Above.Z, 30.f, 1e-3f) << "steeper than that it keeps its own";
  // Level 0 breaks without throwing.
  for (URB_BodyInstance* Body : Bodies()) EXPECT_TRUE(Body->GetLinearVelocity().IsNearlyZero(1e-3f));
}

TEST_F(BreakableMeshTest, PiecesAreHiddenAtTheirTimeAndTheBrokenMeshLeavesTwoSecondsLater) {
  FGloamHitDescription Hit;
  // Impulse level 0 keeps the shards from being thrown, so they stay close together and only the
  // simulation time can end the simulation.
  Pieces->RequestBreak(Hit, 2, 0);
  Pieces->Tick(0.f);
  INT Frames = 0;
  // The limit of 200 frames, over twice the 90 expected, ends the loop if the state never changes.
  while (Pieces->mBreakState == BREAKABLEMESH_Simulating && Frames < 200) {
    Level.Tick(1.f / 30.f);
    Pieces->Tick(1.f / 30.f);
    ++Frames;
  }
  // Three seconds are 90 frames. The tolerance of 0.05 s is one and a half frames, so 89 to 91
  // pass and rounding in the summed time does no harm.
  EXPECT_NEAR(Frames / 30.f, 3.f, 0.05f);
  EXPECT_EQ(Pieces->mBreakState, BREAKABLEMESH_Hidden);
  EXPECT_TRUE(Broken->HiddenGame);
  EXPECT_FALSE(Broken->PeekPhysicsObject()->bOnRefreshList);
  for (URB_BodyInstance* Body : Bodies()) EXPECT_FALSE(Body->BodyActor) << "frozen";
  // 59 ticks make 1.97 s, just short of the two seconds, so the mesh must still be attached. The
  // two ticks after the check bring it to 2.03 s, past the limit even if the sum is rounded down.
  for (INT i = 0; i < 59; ++i) Pieces->Tick(1.f / 30.f);
  EXPECT_TRUE(Broken->IsAttached());
  Pieces->Tick(1.f / 30.f);
  Pieces->Tick(1.f / 30.f);
  EXPECT_EQ(Pieces->mBreakState, BREAKABLEMESH_Finished);
  EXPECT_FALSE(Broken->IsAttached());
}

TEST_F(BreakableMeshTest, PiecesSpreadFarAreFrozenEarly) {
  // A hundred seconds would take 3000 frames and the loop stops at 300, so only the spread of the
  // pieces can hide them here.
  Pieces->mSimulationTime = 100.f;
  FGloamHitDescription Hit;
  Pieces->RequestBreak(Hit, BREAKABLEMESH_ImpulseFromCentre, 3);
  Pieces->Tick(0.f);
  INT Frames = 0;
  while (Pieces->mBreakState == BREAKABLEMESH_Simulating && Frames < 300) {
    Level.Tick(1.f / 30.f);
    Broken->Tick(1.f / 30.f);
    Pieces->Tick(1.f / 30.f);
    ++Frames;
  }
  EXPECT_EQ(Pieces->mBreakState, BREAKABLEMESH_Hidden);
  // 90 frames are three seconds.
  EXPECT_LT(Frames, 90) << "1500 apart well before the simulation time";
}

// Each case takes away one thing the break needs, expects the request to leave the state at idle,
// and puts everything back. All cases share one fixture, so a state left behind by one would spoil
// the next.
TEST_F(BreakableMeshTest, ABreakIsRefusedWithoutWhatItNeeds) {
  struct FCase {
    const TCHAR* What;
    // A plain function pointer is enough because the lambdas capture nothing; they get the fixture
    // as an argument.
    void (*Prepare)(BreakableMeshTest&);
  };
  const FCase Cases[] = {
      {TEXT("no broken mesh"), [](BreakableMeshTest& T) { T.Pieces->SetMeshes(T.Vase->StaticMeshComponent, nullptr); }},
      {TEXT("broken mesh already attached"), [](BreakableMeshTest& T) { T.Vase->AttachComponent(T.Broken); }},
      {TEXT("broken mesh without an asset"), [](BreakableMeshTest& T) { T.Broken->SetSkeletalMesh(nullptr); }},
      {TEXT("intact mesh not attached"),
       [](BreakableMeshTest& T) { T.Vase->DetachComponent(T.Vase->StaticMeshComponent); }},
  };
  for (const FCase& Case : Cases) {
    // Kept because one case clears the skeletal mesh, and the repair below needs it.
    USkeletalMesh* Mesh = Broken->SkeletalMesh;
    Case.Prepare(*this);
    Pieces->RequestBreak(FGloamHitDescription(), 2, 1);
    EXPECT_EQ(Pieces->mBreakState, BREAKABLEMESH_Idle) << Case.What;
    // Back as it was for the next case.
    Pieces->SetMeshes(Vase->StaticMeshComponent, Broken);
    // Does something only after the case that attached the broken mesh; likewise the last line of
    // the loop acts only after the case that detached the intact one.
    if (Broken->IsAttached()) Vase->DetachComponent(Broken);
    Broken->SetSkeletalMesh(Mesh);
    if (!Vase->StaticMeshComponent->IsAttached()) Vase->AttachComponent(Vase->StaticMeshComponent);
  }
  // With everything back in place the same request is accepted, which shows that the refusals came
  // from what each case took away.
  Pieces->RequestBreak(FGloamHitDescription(), 2, 1);
  EXPECT_EQ(Pieces->mBreakState, BREAKABLEMESH_Requested);
  // No tick has run since the first request, so it is still waiting. The level stays 1, not 3.
  Pieces->RequestBreak(FGloamHitDescription(), 1, 3);
  EXPECT_EQ(Pieces->mImpulseLevel, 1) << "a second request is ignored";
}

// -- Rocking -----------------------------------------------------------------------------------------

class MonostaticTest : public PropReactionsTest {
protected:
  // The tuning is set on the mesh before Rock() makes the component that uses it. The candle
  // reaches from 0 to 60 in height with its rim 10 from the middle, which the hit places and
  // pivots in the tests rely on.
  MonostaticTest() {
    Candle = SpawnProp(FVector(100, 0, 0), FBox(FVector(-10, -10, 0), FVector(10, 10, 60)));
    Mesh = Candle->StaticMeshComponent;
    Mesh->MonostaticMass = 1.f;
    Mesh->MonostaticStiffness = 40.f;
    Mesh->MonostaticDampingMin = 0.5f;
    Mesh->MonostaticDampingMax = 0.8f;
    Mesh->MonostaticMaxAngle = 25.f;
    Mesh->MonostaticPivotMode = 1;
    // Anything other than PHYS_None would do: the tests must be able to see the mode change while
    // the candle may rock and come back afterwards.
    Candle->Physics = PHYS_Projectile;
    Level.BeginPlay();
  }

  // Calling this already affects the candle: its physics mode becomes PHYS_None before any impulse
  // is applied.
  UGloamMonostaticMeshComponent* Rock() { return FindOrCreateMonostatic(Candle, Mesh, TRUE); }
  // Runs it until it settles (or Seconds pass); each step's rotation goes to Check.
  template <class F> INT RunFor(UGloamMonostaticMeshComponent* Rocking, FLOAT Seconds, F&& Check) {
    // Ten seconds allow at most 600 steps, so a result below 600 means that it settled. A
    // component at rest gives 0 without a tick. The world is not ticked, as rocking needs only the
    // component's own steps.
    INT Frames = 0;
    for (; Frames < INT(Seconds * 60.f) && Rocking->bActive; ++Frames) {
      Rocking->Tick(1.f / 60.f);
      Check(Rocking->mRotation);
    }
    return Frames;
  }

  AStaticMeshActor* Candle = nullptr;
  UStaticMeshComponent* Mesh = nullptr;
};

TEST_F(MonostaticTest, AHitWithoutPlaceOrPushDoesNothing) {
  UGloamMonostaticMeshComponent* Rocking = Rock();
  ASSERT_TRUE(Rocking);
  EXPECT_EQ(Candle->Physics, PHYS_None) << "held still while it may rock";
  // A location of exactly zero counts as no place, although it is a real point in the level. The
  // second call has a place but no push.
  Rocking->ApplyImpulse(FVector(), FVector(100, 0, 0));
  Rocking->ApplyImpulse(FVector(100, 0, 50), FVector());
  EXPECT_FALSE(Rocking->bActive);
}

// The push along X tips the candle about Y, while the equal push along Y would tip it about X,
// which pivot mode 1 does not allow. X and Z of the rotation must therefore stay zero at every
// step.
TEST_F(MonostaticTest, PivotModeOneNeverTurnsAboutXOrTheVerticalAndSettlesUpright) {
  FGameTestAudio Audio;
  ASSERT_TRUE(Audio.bReady);
  // Declared before the first push and alive until the parameter sets are counted at the end, so
  // the whole swing falls within its lifetime.
  AK::Headless::FCallRecorder Calls;
  UGloamMonostaticMeshComponent* Rocking = Rock();
  // Pushed sideways and forwards at its top: only its turn about Y is free.
  Rocking->ApplyImpulse(FVector(100, 0, 55), FVector(150, 150, 0));
  ASSERT_TRUE(Rocking->bActive);
  FLOAT MaxTilt = 0.f;
  const INT Frames = RunFor(Rocking, 10.f, [&](const FQuat& Q) {
    EXPECT_NEAR(Q.X, 0.f, 1e-5f);
    EXPECT_NEAR(Q.Z, 0.f, 1e-5f);
    MaxTilt = Max(MaxTilt, Abs(Q.Y));
  });
  EXPECT_GT(MaxTilt, 0.02f) << "it did rock";
  // For a turn about Y alone, the quaternion's Y is the sine of half the angle. The largest tilt
  // of 25 degrees gives sin(12.5 degrees), about 0.216.
  EXPECT_LT(MaxTilt, appSin(0.5f * 25.f * PI / 180.f) + 1e-3f) << "within its largest tilt";
  EXPECT_LT(Frames, 600) << "settled within ten seconds";
  EXPECT_FALSE(Rocking->bActive);
  // Compared exactly: settling has to set the rotation to identity, not merely come close, or
  // small errors could add up over many hits.
  EXPECT_EQ(Rocking->mRotation, FQuat::Identity);
  EXPECT_EQ(Candle->Physics, PHYS_Projectile) << "its physics mode back";
  EXPECT_TRUE(Mesh->LocalToWorld.GetOrigin().Equals(FVector(100, 0, 0), 1e-3f));
  EXPECT_NEAR(Mesh->LocalToWorld.GetAxis(2).Z, 1.f, 1e-5f) << "exactly upright";
  EXPECT_FALSE(Rocking->IsAttached());
  EXPECT_EQ(FGameTestAudio::CountParameterSets(4196158671u), 0) << "no smart object: its swings are silent";
}

// Struck at its top it leans the way the push goes, about the rim on that side.
TEST_F(MonostaticTest, ItLeansAwayFromThePushAboutTheRimOnThatSide) {
  struct FCase {
    BYTE PivotMode;
    FVector Push;
  };
  const FCase Cases[] = {
      {1, FVector(300, 0, 0)}, {1, FVector(-300, 0, 0)}, {2, FVector(0, 300, 0)}, {2, FVector(0, -300, 0)},
      {3, FVector(300, 0, 0)}, {3, FVector(0, -300, 0)},
  };
  FLOAT Y = 200.f;
  for (const FCase& Case : Cases) {
    // Y grows before it is used, so the props stand at 300, 400 and so on up to 800. At 100 apart
    // and 20 wide they do not touch.
    const FVector At(100, Y += 100.f, 0);
    AStaticMeshActor* Prop = SpawnProp(At, FBox(FVector(-10, -10, 0), FVector(10, 10, 60)));
    UStaticMeshComponent* Body = Prop->StaticMeshComponent;
    Body->MonostaticMass = 1.f;
    Body->MonostaticStiffness = 40.f;
    Body->MonostaticDampingMin = 0.5f;
    Body->MonostaticDampingMax = 0.8f;
    Body->MonostaticMaxAngle = 25.f;
    Body->MonostaticPivotMode = Case.PivotMode;
    UGloamMonostaticMeshComponent* Rocking = FindOrCreateMonostatic(Prop, Body, TRUE);
    ASSERT_TRUE(Rocking);
    Rocking->ApplyImpulse(At + FVector(0, 0, 55), Case.Push);
    const FVector Way = Case.Push.SafeNormal();
    // The pivot is relative to the prop, not to the world. Its part along the push must be more
    // than half the 10 units from the middle to the rim, and positive, so the far rim fails.
    EXPECT_GT(Rocking->mPivot | Way, 5.f) << Case.Push.X << " " << Case.Push.Y << ": the rim on its side";
    for (INT i = 0; i < 4; ++i) Rocking->Tick(1.f / 30.f);
    // The up axis has to tip towards the push by more than 0.02, a little over one degree.
    EXPECT_GT(Body->LocalToWorld.GetAxis(2) | Way, 0.02f) << Case.Push.X << " " << Case.Push.Y;
    // Turning about the near rim moves the origin slightly with the push, by 10 * (1 -
    // cos(angle)): about 0.15 at 10 degrees. About the far rim it would move back by as much.
    EXPECT_GT((Body->LocalToWorld.GetOrigin() - At) | Way, -1e-3f) << "it turns about its rim, not its origin";
  }
}

// The second push comes from another side and would choose another rim if the pivot were picked
// anew.
TEST_F(MonostaticTest, ModeThreeKeepsTheFirstPivot) {
  Mesh->MonostaticPivotMode = 3;
  UGloamMonostaticMeshComponent* Rocking = Rock();
  Rocking->ApplyImpulse(FVector(100, 0, 55), FVector(150, 0, 0));
  const FVector First = Rocking->mPivot;
  // Without this check two zero pivots would compare equal and the test would prove nothing.
  EXPECT_FALSE(First.IsZero());
  Rocking->Tick(1.f / 30.f);
  Rocking->ApplyImpulse(FVector(100, 0, 55), FVector(0, -150, 0));
  EXPECT_EQ(Rocking->mPivot, First);
}

// While the candle leans, a proxy stands in the collision registry in place of its own simple
// collision, so queries meet it where it stood upright. Once it settles, the proxy leaves the
// registry and the mesh's own flag returns.
TEST_F(MonostaticTest, QueriesSeeItAtRestThroughItsProxy) {
  UGloamMonostaticMeshComponent* Rocking = Rock();
  Rocking->ApplyImpulse(FVector(100, 0, 55), FVector(300, 0, 0));
  for (INT i = 0; i < 8; ++i) Rocking->Tick(1.f / 30.f);
  ASSERT_TRUE(Rocking->bActive);
  EXPECT_GT(Abs(Rocking->mRotation.Y), 0.01f);
  EXPECT_FALSE(Mesh->GetPhysicsObject()->Flags & PHYSOBJF_AllowSimple) << "its own simple collision stands aside";
  // A box where the top of the upright candle is.
  FMemMark Mark(GetThreadMemStack());
  TArray<FCollisionQueryHit> Hits;
  // The box covers 53 to 57 in height and 2 to either side of the axis, well inside the top of the
  // upright candle.
  FCollisionQuery::GatherHits(FCollisionQuery::Box(FVector(100, 0, 55), FVector(2, 2, 2), GCC_Blocking), nullptr, Hits);
  UBOOL bProxy = FALSE;
  // The query may return several hits in any order, so one that names the proxy is enough.
  for (const FCollisionQueryHit& Hit : Hits) bProxy = bProxy || (Hit.PhysicsObject == Rocking->mCollisionProxy);
  EXPECT_TRUE(bProxy);
  RunFor(Rocking, 10.f, [](const FQuat&) {});
  EXPECT_FALSE(GetCollisionCandidateRegistry(Level.GetWorld())->Contains(Rocking->mCollisionProxy));
  EXPECT_TRUE(Mesh->GetPhysicsObject()->Flags & PHYSOBJF_AllowSimple);
}

// The sums that would divide by zero or take a root of less than zero add no speed instead.
TEST_F(MonostaticTest, NoSpeedWhereItsFormulasBreakDown) {
  struct FCase {
    const TCHAR* What;
    FLOAT MaxAngle;
    FLOAT Stiffness;
    FVector Location;
  };
  const FCase Cases[] = {
      {TEXT("largest tilt 0"), 0.f, 40.f, FVector(100, 0, 55)},
      {TEXT("stiffness 0"), 25.f, 0.f, FVector(100, 0, 55)},
      // Along the line to its corner: no lever.
      {TEXT("through the corner"), 25.f, 40.f, FVector(100 + 10, 10, 60)},
  };
  for (const FCase& Case : Cases) {
    Mesh->MonostaticMaxAngle = Case.MaxAngle;
    Mesh->MonostaticStiffness = Case.Stiffness;
    // A new component for each case, not the one FindOrCreateMonostatic might hand back, so no
    // rotation or impulse carries over. InitForMesh follows once the mesh has the case's values.
    UGloamMonostaticMeshComponent* Rocking = ConstructObject<UGloamMonostaticMeshComponent>(Candle);
    Rocking->InitForMesh(Mesh);
    // The push runs from the mesh's origin towards the hit. In the last case that is (10, 10, 60),
    // the line to the corner itself.
    Rocking->ApplyImpulse(Case.Location, Case.Location - FVector(100, 0, 0));
    EXPECT_TRUE(Rocking->mAngularImpulse.IsZero()) << Case.What;
    Rocking->Tick(1.f / 30.f);
    EXPECT_EQ(Rocking->mRotation, FQuat::Identity) << Case.What;
    EXPECT_FALSE(Rocking->bActive) << Case.What << ": at rest it settles at once";
  }
  // Rocking, and leaning beyond its largest tilt (30 degrees of 25) when a push comes: it adds
  // nothing and keeps the side it swings about, so the swing is still damped and settles.
  Mesh->MonostaticMaxAngle = 25.f;
  Mesh->MonostaticStiffness = 40.f;
  Mesh->MonostaticPivotMode = 4;
  UGloamMonostaticMeshComponent* Rocking = ConstructObject<UGloamMonostaticMeshComponent>(Candle);
  Rocking->InitForMesh(Mesh);
  Rocking->ApplyImpulse(FVector(100, 0, 55), FVector(300, 0, 0));
  Rocking->Tick(1.f / 30.f);
  // Read after a first push and one tick, so it belongs to a swing that is really under way.
  const FQuat Swing = Rocking->mSwingReference;
  // Forced by hand, since the swing itself is held within 25 degrees.
  Rocking->mRotation = FQuat(FVector(0, 1, 0), 30.f * PI / 180.f);
  Rocking->ApplyImpulse(FVector(100, 0, 55), FVector(300, 0, 0));
  EXPECT_TRUE(Rocking->mAngularImpulse.IsZero()) << "beyond its largest tilt";
  EXPECT_EQ(Rocking->mSwingReference, Swing);
  // A NaN would spread through every later step, so each one is checked, not just the end.
  const INT Frames = RunFor(Rocking, 10.f, [](const FQuat& Q) { EXPECT_FALSE(appIsNaN(Q.W)); });
  EXPECT_LT(Frames, 600);
  EXPECT_FALSE(Rocking->bActive);
  EXPECT_EQ(Rocking->mRotation, FQuat::Identity);
}

// -- Pushing -----------------------------------------------------------------------------------------

class MoverTest : public PropReactionsTest {
protected:
  MoverTest() {
    Chair = SpawnProp(FVector(-100, 0, 0), FBox(FVector(-15, -15, 0), FVector(15, 15, 40)));
    Seat = Chair->StaticMeshComponent;
    // Both values differ from what a move sets, channel 5 and blocking on, so the tests can tell
    // moving settings from restored ones.
    Seat->RBChannel = 3;
    Seat->BlockRigidBody = 0;
    Level.BeginPlay();
    Mover = FindOrCreateMover(Chair, Seat, TRUE);
  }
  void Run(FLOAT Seconds) {
    // Adding 0.5 rounds to the nearest frame, so a product just under a whole number does not lose
    // a step. One second gives 30 steps.
    for (INT i = 0; i < INT(Seconds * 30.f + 0.5f); ++i) {
      Level.Tick(1.f / 30.f);
      // A mover that has ended its move and restored the prop is detached, so it is ticked only
      // while attached.
      if (Mover->IsAttached()) Mover->Tick(1.f / 30.f);
    }
  }

  AStaticMeshActor* Chair = nullptr;
  UStaticMeshComponent* Seat = nullptr;
  UGloamPhysicsMeshMoverComponent* Mover = nullptr;
};

TEST_F(MoverTest, AVelocityChangeLiftsItAtThreeHundredAndASetVelocityStopsIt) {
  ASSERT_TRUE(Mover);
  EXPECT_EQ(Mover->mTarget, Seat);
  FGloamPhysicsMoveParams Push;
  Push.Impulse = FVector(0, 0, 300);
  // With this flag the impulse is a change of speed, so 300 is reached whatever the prop's mass.
  Push.LinearFlags = PHYSICSMOVE_VelocityChange;
  Mover->StartMove(Push);
  Mover->Tick(0.f);
  EXPECT_EQ(Mover->mMoveState, PHYSICSMOVER_Moving);
  ASSERT_TRUE(Seat->BodyInstance && Seat->BodyInstance->IsRigidDynamic());
  EXPECT_TRUE(Seat->BodyInstance->GetLinearVelocity().Equals(FVector(0, 0, 300), 0.5f));
  EXPECT_TRUE(Seat->BlockRigidBody);
  EXPECT_EQ(Seat->RBChannel, 5);

  FGloamPhysicsMoveParams Stop;
  // The impulse is left at its default. With SetVelocity that replaces the speed by zero; added as
  // a plain change it would leave the 300 as it was.
  Stop.LinearFlags = PHYSICSMOVE_VelocityChange | PHYSICSMOVE_SetVelocity;
  Mover->StartMove(Stop);
  Mover->Tick(0.f);
  EXPECT_TRUE(Seat->BodyInstance->GetLinearVelocity().IsNearlyZero(0.5f));
}

// The second push comes while the seat is already on channel 5. If it saved the settings again,
// the end would restore 5 instead of 3. The pushes come at 0 and 1 s; at 2 s the prop still moves,
// and by 4 s it is idle and restored.
TEST_F(MoverTest, TwoPushesASecondApartRestoreTheSettingsFromBeforeTheFirst) {
  const ETickingGroup Group = Chair->TickGroup;
  FGloamPhysicsMoveParams Push;
  Push.Impulse = FVector(50, 0, 100);
  Push.LinearFlags = PHYSICSMOVE_VelocityChange;
  Mover->StartMove(Push);
  Run(1.f);
  EXPECT_EQ(Mover->mMoveState, PHYSICSMOVER_Moving);
  Mover->StartMove(Push);
  Run(1.f);
  EXPECT_EQ(Seat->RBChannel, 5) << "still moving";
  Run(2.f);
  EXPECT_EQ(Mover->mMoveState, PHYSICSMOVER_Idle);
  EXPECT_EQ(Seat->RBChannel, 3);
  EXPECT_FALSE(Seat->BlockRigidBody);
  EXPECT_FALSE(Seat->bNotifyRigidBodyCollision);
  EXPECT_EQ(Chair->TickGroup, Group);
  EXPECT_FALSE(Seat->BodyActor) << "it had no body before";
  EXPECT_FALSE(Mover->IsAttached());
}

// The views stamp draw times after the tick, so a prop drawn every frame is one frame behind when
// the two-second look comes: only the world's allowance keeps it counted as seen.
TEST_F(MoverTest, ADrawnPropKeepsMovingOnlyWithinTheWorldsRenderTimeAllowance) {
  struct FCase {
    const char* What;
    UBOOL bAllowance;
    FLOAT Allowance;
    UBOOL bDrawn;
    UBOOL bStillMoving;
  } Cases[] = {
      {"drawn every frame, allowance on", TRUE, 0.5f, TRUE, TRUE},
      {"drawn every frame, allowance off", FALSE, 0.5f, TRUE, FALSE},
      {"never drawn, allowance on", TRUE, 0.5f, FALSE, FALSE},
      {"drawn every frame, allowance on but 0", TRUE, 0.f, TRUE, FALSE},
  };
  AWorldInfo* Info = Level.GetWorld()->GetWorldInfo();
  for (const FCase& Case : Cases) {
    Info->bUseRenderTimeAllowance = Case.bAllowance;
    Info->RenderTimeAllowance = Case.Allowance;
    // Asked for again in each case, because a mover that ended in the case before has been
    // detached.
    Mover = FindOrCreateMover(Chair, Seat, TRUE);
    ASSERT_TRUE(Mover) << Case.What;
    FGloamPhysicsMoveParams Throw;
    // Thrown high: still in the air, awake, at the first look.
    Throw.Impulse = FVector(0, 0, 1500);
    Throw.LinearFlags = PHYSICSMOVE_VelocityChange;
    Mover->StartMove(Throw);
    Mover->Tick(0.f);
    ASSERT_EQ(Mover->mMoveState, PHYSICSMOVER_Moving) << Case.What;
    // 61 frames are 2.03 s, just past the two-second look. The last draw was then one frame, about
    // 0.033 s, ago: within an allowance of 0.5 but not within 0.
    for (INT Frame = 0; Frame < 2 * 30 + 1; ++Frame) {
      Level.Tick(1.f / 30.f);
      if (Mover->IsAttached()) Mover->Tick(1.f / 30.f);
      // The frame's draw, after its tick.
      if (Case.bDrawn) Seat->SetLastRenderTime(Info->TimeSeconds);
    }
    EXPECT_EQ(Mover->mMoveState == PHYSICSMOVER_Moving, Case.bStillMoving) << Case.What;
    if (Mover->mMoveState != PHYSICSMOVER_Idle) {
      // Ends the move with its settings restored, so the next case starts from the same seat. The
      // tick of zero seconds carries out the stop.
      Mover->StopMove(TRUE);
      Mover->Tick(0.f);
    }
    // Clears the draw time, so the case that never draws does not profit from the frames drawn
    // before it.
    Seat->SetLastRenderTime(0.f);
    Chair->SetLocation(FVector(-100, 0, 0));
  }
}

// StopMove(FALSE) ends the move but keeps the settings it made, where StopMove(TRUE) would bring
// back channel 3 and no blocking.
TEST_F(MoverTest, AStopWithoutRestoringLeavesItSimulated) {
  FGloamPhysicsMoveParams Push;
  Push.Impulse = FVector(0, 0, 100);
  Mover->StartMove(Push);
  Mover->Tick(0.f);
  Mover->StopMove(FALSE);
  Mover->Tick(0.f);
  EXPECT_EQ(Mover->mMoveState, PHYSICSMOVER_Idle);
  EXPECT_EQ(Seat->RBChannel, 5);
  EXPECT_TRUE(Seat->BlockRigidBody);
  // Nothing is done without an attached target.
  Seat->ConditionalDetach();
  // The target is named again while it is detached, and StartMove refuses at once, so no tick is
  // needed to see it.
  Mover->SetTarget(Seat);
  Mover->StartMove(Push);
  EXPECT_EQ(Mover->mMoveState, PHYSICSMOVER_Idle);
}

}  // namespace
