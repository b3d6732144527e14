// The pawn's movement additions: the forced velocity's projection, root motion and desired
// velocities that are not numbers, the desired velocity's hold on braking, and contact ageing.
#include "GloamPawn.h"
#include "TestFrames.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnPhysicsAsset.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

// A pawn that lists the contacts it is told are new.
class ATestContactPawn : public AGloamPawn {
  DECLARE_CLASS(ATestContactPawn, AGloamPawn, 0, PawnMovementAdditionsTest)

public:
  std::vector<UObject*> mAdded;
  // Keeps the key of each new contact in order, so a test can check both how often the pawn was
  // told and about what.
  void OnContactAdded(const FGloamPawnContact& _Contact) override { mAdded.push_back(_Contact.Key); }
  // The engine's velocity step, reachable from the test.
  void StepVelocity(FLOAT _DeltaSeconds, FLOAT _Friction) { CalcVelocity(_DeltaSeconds, 1000.f, _Friction); }
};
IMPLEMENT_CLASS(ATestContactPawn) {}

namespace {

const FLOAT Inf = std::numeric_limits<FLOAT>::infinity();
const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();

// Most tests set the pawn's input fields by hand, call one step of its movement directly and read
// the result, so nothing else in a tick can disturb the numbers. The wall test is the one that
// ticks the level, because its contact has to come out of real movement.
class PawnMovementAdditionsTest : public testing::Test {
protected:
  FTestLevelBuilder Level;
  ATestContactPawn* Pawn = nullptr;

  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("PawnMovementAdditionsTest"),
                                         [](FNativePackageContents& P) { P.Class<ATestContactPawn>(); });
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    Level.Build();
    Pawn = Cast<ATestContactPawn>(
        Level.SpawnPawn(FVector(0, 0, 51), 30.f, 50.f, NAME_None, ATestContactPawn::StaticClass()));
    ASSERT_TRUE(Pawn);
  }
};

// The part of the desired velocity along the forced one is removed and the forced one added. In
// the diagonal case (100, 0, 0) · (10, 10, 0) / 200 = 5, so (50, 50, 0) is taken away, leaving
// (50, -50, 0), and adding (10, 10, 0) gives (60, -40, 0). A forced velocity that is tiny, or has
// a single component that is not a number, is ignored as a whole.
TEST_F(PawnMovementAdditionsTest, TheForcedVelocityReplacesTheVelocitysPartAlongIt) {
  struct FCase {
    const char* Name;
    FVector Desired;
    FVector Forced;
    FVector Expected;
  } const Cases[] = {
      {"straight down", FVector(100, 50, 30), FVector(0, 0, -200), FVector(100, 50, -200)},
      {"along x", FVector(100, 50, 0), FVector(40, 0, 0), FVector(40, 50, 0)},
      {"diagonal", FVector(100, 0, 0), FVector(10, 10, 0), FVector(60, -40, 0)},
      {"below the threshold", FVector(100, 50, 30), FVector(0, 0, 5e-5f), FVector(100, 50, 30)},
      {"not a number", FVector(100, 50, 30), FVector(0, NaN, -200), FVector(100, 50, 30)},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Pawn->mDesiredVelocity = Case.Desired;
    Pawn->mForcedVelocity = Case.Forced;
    // Set to something other than zero so that the check below shows the call clearing it.
    Pawn->Acceleration = FVector(1, 2, 3);
    Pawn->ComputeAnimatedVelocity(Frame10Hz);
    EXPECT_NEAR(Pawn->Velocity.X, Case.Expected.X, 1e-3f);
    EXPECT_NEAR(Pawn->Velocity.Y, Case.Expected.Y, 1e-3f);
    EXPECT_NEAR(Pawn->Velocity.Z, Case.Expected.Z, 1e-3f);
    EXPECT_EQ(Pawn->Acceleration, FVector());
  }
}

TEST_F(PawnMovementAdditionsTest, VelocitiesThatAreNotNumbersStopThePawnForTheTick) {
  USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Pawn);
  Pawn->AttachComponent(Mesh);
  Pawn->Mesh = Mesh;
  struct FCase {
    const char* Name;
    UBOOL bRootMotion;
    FVector Translation;
    FVector Desired;
  } const Cases[] = {
      {"infinite root motion", TRUE, FVector(Inf, 0, 0), FVector(300, 0, 0)},
      {"root motion not a number", TRUE, FVector(0, NaN, 0), FVector(300, 0, 0)},
      {"desired velocity not a number", FALSE, FVector(), FVector(NaN, 0, 0)},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Mesh->RootMotionMode = Case.bRootMotion ? RMM_Velocity : RMM_Ignore;
    // Both modes are set alike so that no case depends on a change of mode.
    Mesh->PreviousRootMotionMode = Mesh->RootMotionMode;
    Mesh->RootMotionTranslation = Case.Translation;
    // In the root-motion cases this is a valid 300, so the expected zero also shows that the pawn
    // does not fall back on its desired velocity.
    Pawn->mDesiredVelocity = Case.Desired;
    Pawn->mForcedVelocity = FVector();
    Pawn->Velocity = FVector(1, 1, 1);
    Pawn->ComputeAnimatedVelocity(Frame10Hz);
    EXPECT_EQ(Pawn->Velocity, FVector());
    EXPECT_EQ(Mesh->RootMotionTranslation, FVector()) << "the accumulated motion is taken";
  }
  // The next tick's motion counts again.
  Mesh->RootMotionMode = Mesh->PreviousRootMotionMode = RMM_Velocity;
  Mesh->RootMotionTranslation = FVector(10, 0, 0);
  Pawn->ComputeAnimatedVelocity(Frame10Hz);
  // 10 units in a tenth of a second make 100 a second. The desired velocity is still not a number
  // from the last case, which does no harm while root motion supplies the velocity.
  EXPECT_NEAR(Pawn->Velocity.X, 100.f, 1e-3f);
}

TEST_F(PawnMovementAdditionsTest, ADesiredVelocityEvenOfZeroHoldsOffFrictionAndBraking) {
  Pawn->SetPhysics(PHYS_Flying);
  // With no acceleration, friction and braking are all that can change the velocity in the steps
  // below.
  Pawn->Acceleration = FVector();
  Pawn->Velocity = FVector(400, 0, 0);
  Pawn->StepVelocity(Frame10Hz, 2.f);
  const FLOAT Braked = Pawn->Velocity.X;
  EXPECT_LT(Braked, 400.f) << "without a desired velocity the pawn brakes";

  Pawn->SetDesiredVelocity(FVector());
  // The flag marks that a desired velocity is held. The value cannot, since zero is a valid one
  // and means standing still.
  EXPECT_TRUE(Pawn->mPawnFlags & GLOAMPAWN_DesiredVelocityActive);
  Pawn->Velocity = FVector(400, 0, 0);
  Pawn->StepVelocity(Frame10Hz, 2.f);
  EXPECT_EQ(Pawn->Velocity, FVector(400, 0, 0));
  Pawn->ComputeAnimatedVelocity(Frame10Hz);
  EXPECT_EQ(Pawn->Velocity, FVector()) << "and it moves by the zero it holds";

  Pawn->ClearDesiredVelocity();
  EXPECT_FALSE(Pawn->mPawnFlags & GLOAMPAWN_DesiredVelocityActive);
  Pawn->Velocity = FVector(400, 0, 0);
  Pawn->StepVelocity(Frame10Hz, 2.f);
  // The same start and step as at the top must brake by the same amount once the hold is cleared.
  EXPECT_NEAR(Pawn->Velocity.X, Braked, 1e-3f);
}

TEST_F(PawnMovementAdditionsTest, ContactsLiveWhileTouchedAndAnUntouchedOneGoesAtFiveTicks) {
  // Contacts are told apart by key alone, so two different objects are enough, whatever they are.
  UObject* Wall = Pawn->CylinderComponent;
  UObject* Crate = Level.GetPackage();
  Pawn->ProcessTouch(nullptr, nullptr, FVector(), FVector(0, 0, 1));  // without a key: nothing
  EXPECT_EQ(Pawn->mContacts.Num(), 0);
  Pawn->RecordContact(Wall, FVector(10, 0, 0), FVector(-1, 0, 0));
  Pawn->RecordContact(Crate, FVector(0, 10, 0), FVector(0, -1, 0));
  Pawn->RecordContact(Wall, FVector(12, 0, 0), FVector(-1, 0, 0));
  ASSERT_EQ(Pawn->mContacts.Num(), 2);
  EXPECT_EQ(Pawn->mContacts[0].Location, FVector(12, 0, 0)) << "refreshed in place";
  EXPECT_EQ(Pawn->mContacts[0].bNew, 1);

  // The wall is touched every tick; the crate only at first.
  std::vector<INT> Counts;
  for (INT Tick = 0; Tick < 8; ++Tick) {
    // Skipped on the first pass because the wall has just been recorded above.
    if (Tick > 0) Pawn->RecordContact(Wall, FVector(12, 0, 0), FVector(-1, 0, 0));
    Pawn->AgeContacts(Frame10Hz);
    Counts.push_back(Pawn->mContacts.Num());
  }
  // Ages of the crate after each ageing: 0.1 .. 0.5; at 0.5 it is no longer below 5 x 0.1.
  EXPECT_EQ(Counts, (std::vector<INT>{2, 2, 2, 2, 2, 1, 1, 1}));
  ASSERT_EQ(Pawn->mContacts.Num(), 1);
  EXPECT_EQ(Pawn->mContacts[0].Key, Wall);
  EXPECT_NEAR(Pawn->mContacts[0].Age, Frame10Hz, 1e-6f) << "refreshed each tick, aged once";
  // Touching a known contact again resets its age but does not make it new a second time.
  EXPECT_EQ(Pawn->mContacts[0].bNew, 0);
}

TEST_F(PawnMovementAdditionsTest, AWallHitDuringTheUpdateIsANewContactAtThePawnsSide) {
  ATestContactPawn* Other = Cast<ATestContactPawn>(
      Level.SpawnPawn(FVector(100, 0, 51), 30.f, 50.f, NAME_None, ATestContactPawn::StaticClass()));
  ASSERT_TRUE(Other);
  // Both pawns must collide and block, or the walker would pass through without a hit.
  Pawn->SetCollision(TRUE, TRUE, FALSE);
  Other->SetCollision(TRUE, TRUE, FALSE);
  Pawn->SetPhysics(PHYS_Walking);
  Pawn->bRunPhysicsWithNoController = TRUE;
  Pawn->mDesiredVelocity = FVector(400, 0, 0);
  // The cylinders' sides are 100 - 30 - 30 = 40 apart and the pawn covers up to 40 in a tick, so
  // three ticks are enough to reach the other and keep pushing against it.
  Level.Tick(Frame10Hz, 3);
  ASSERT_EQ(Pawn->mAdded.size(), 1u) << "told once, when it is new";
  EXPECT_EQ(Pawn->mAdded[0], Other->CylinderComponent);
  ASSERT_EQ(Pawn->mContacts.Num(), 1);
  // The near side of the other cylinder: its centre at 100 less its radius of 30.
  EXPECT_NEAR(Pawn->mContacts[0].Location.X, 70.f, 1.f) << "the other pawn's side";
}

TEST_F(PawnMovementAdditionsTest, ARagdolledPawnFollowsItsRootBodyOntoTheFloorAndLyingStillStaysPut) {
  USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Pawn);
  Pawn->AttachComponent(Mesh);
  Pawn->Mesh = Mesh;
  Pawn->CollisionComponent = Mesh;
  Pawn->Physics = PHYS_RigidBody;
  Pawn->Velocity = FVector(5, 5, 5);
  Pawn->FollowPhysicsRoot();
  // The velocity was set to (5, 5, 5), so a pawn without a physics instance is stopped and does
  // not keep its old speed.
  EXPECT_EQ(Pawn->Velocity, FVector()) << "no bodies: no motion";

  UPhysicsAssetInstance* Instance = ConstructObject<UPhysicsAssetInstance>(Mesh);
  URB_BodyInstance* Root = ConstructObject<URB_BodyInstance>(Instance);
  Root->BodyIndex = 0;
  Root->bHasActor = TRUE;
  // The body 60 above the floor, 200 along x, its x axis turned to +y and tilted.
  FMatrix Pose = FRotationMatrix(FRotator(2000, 16384, 3000));
  Pose.SetOrigin(FVector(200, 0, 60));
  Root->GlobalPose = Pose;
  Root->LinearVelocity = FVector(10, 0, 0);
  Root->AngularVelocity = FVector(0, 0, 1);
  Instance->Bodies.AddItem(Root);
  Mesh->PhysicsAssetInstance = Instance;

  Pawn->FollowPhysicsRoot();
  EXPECT_NEAR(Pawn->Location.X, 200.f, 0.5f);
  // The floor is at 0 and the pawn's half-height is 50, so its centre belongs at 50 although the
  // body is at 60.
  EXPECT_NEAR(Pawn->Location.Z, 50.f, 0.5f) << "on the floor under the body, not at its centre";
  EXPECT_NEAR(Pawn->Rotation.Yaw, 16384, 2);
  EXPECT_EQ(Pawn->Rotation.Pitch, 0) << "upright";
  EXPECT_EQ(Pawn->Velocity, FVector(10, 0, 0));
  EXPECT_EQ(Pawn->AngularVelocity, FVector(0, 0, 1));
  EXPECT_TRUE(Pawn->mbMovedByRigidBody);

  // Lying still: no move, and the components are brought up to date once.
  const FVector Still = Pawn->Location;
  // The body's pose has not changed since the last call, so the pawn stays and the moved flag
  // drops.
  Pawn->FollowPhysicsRoot();
  EXPECT_EQ(Pawn->Location, Still);
  EXPECT_FALSE(Pawn->mbMovedByRigidBody);
  Pawn->FollowPhysicsRoot();
  EXPECT_EQ(Pawn->Location, Still);

  // The velocity from the last good state is kept, unlike the case without bodies, which sets it
  // to zero.
  Root->LinearVelocity = FVector(NaN, 0, 0);
  Pawn->FollowPhysicsRoot();
  EXPECT_EQ(Pawn->Velocity, FVector(10, 0, 0)) << "a body state that is not a number is not followed";
}

TEST_F(PawnMovementAdditionsTest, RootMotionInTheEnginesModesMovesThePawnAlongItsAcceleration) {
  USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Pawn);
  Pawn->AttachComponent(Mesh);
  Pawn->Mesh = Mesh;
  Pawn->SetPhysics(PHYS_Swimming);
  // Well above the floor, so that the ground does not interfere with the movement.
  Pawn->SetLocation(FVector(0, 0, 200));
  struct FCase {
    const char* Name;
    ERootMotionMode Mode;
    ERootMotionMode Previous;
    FVector Acceleration;
    UBOOL bMoves;
  } const Cases[] = {
      {"root motion as velocity", RMM_Velocity, RMM_Velocity, FVector(5, 0, 0), TRUE},
      {"root motion ignored before", RMM_Velocity, RMM_Ignore, FVector(5, 0, 0), FALSE},
      {"no root motion", RMM_Translate, RMM_Translate, FVector(), FALSE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Mesh->RootMotionMode = Case.Mode;
    Mesh->PreviousRootMotionMode = Case.Previous;
    Pawn->Acceleration = Case.Acceleration;
    Pawn->Velocity = FVector();
    // Taken anew for each case, because the pawn stays where the previous case left it.
    const FVector Before = Pawn->Location;
    Pawn->PerformEnginePhysics(Frame10Hz);
    if (Case.bMoves) {
      // The engine's step, then the root-motion step at the full rate along +x.
      EXPECT_GT(Pawn->Location.X, Before.X);
      EXPECT_NEAR(Pawn->Location.Y, Before.Y, 1e-3f);
      EXPECT_EQ(Pawn->Acceleration, Case.Acceleration) << "the pawn's own acceleration is kept";
    } else {
      // The engine's own step may still move the pawn a little: an acceleration of 5 for a tenth
      // of a second gives at most 0.5 units a second, or 0.05 units of travel, far inside the
      // tolerance.
      EXPECT_NEAR(Pawn->Location.X, Before.X, 1.f);
    }
  }
}

TEST_F(PawnMovementAdditionsTest, ShowOrientationDrawsWhereThePawnFacesForOneFrame) {
  // A reference to the world's own recorder, so lines drawn later show up without fetching it
  // again.
  const FDebugDrawRecorder& Frame0 = Level.GetWorld()->DebugDraw.LineBatcher;
  Pawn->Rotation = FRotator(0, 16384, 0);
  Pawn->PerformPhysics(Frame10Hz);
  EXPECT_EQ(Frame0.GetLines().Num(), 0);
  Pawn->bDebugShowOrientation = TRUE;
  Pawn->PerformPhysics(Frame10Hz);
  ASSERT_EQ(Frame0.GetLines().Num(), 1);
  const FBatchedLine& Line = Frame0.GetLines()[0];
  EXPECT_EQ(Line.Start, Pawn->Location);
  // A yaw of 16384 faces +y, so the line's whole length of 120 appears in Y.
  EXPECT_NEAR(Line.End.Y - Line.Start.Y, 120.f, 1e-3f);
  EXPECT_EQ(Line.Color, FLinearColor(FColor(255, 40, 176, 255)));
}

}  // namespace
