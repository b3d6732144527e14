// The game's mover on small test levels: each builds the few walls, steps, slopes and beams it
// needs, puts game pawns on them and ticks the world.
#include "ActorEventRecorder.h"
#include "GloamGameInfo.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPawnPhysics.h"
#include "GloamPlayerController.h"
#include "TestFrames.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "FMemStack.h"
#include "UnCoreGlobals.h"
#include "UnGameInfo.h"
#include "UnInterp.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStreaming.h"
#include "UnVolume.h"
#include "UnPrimitiveComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

// A pawn that counts how often it was found stuck.
class ATestStuckPawn : public AGloamPawn {
  // The last argument is the package name, the same text SetUp registers; the registration there
  // is what introduces this class to the object system.
  DECLARE_CLASS(ATestStuckPawn, AGloamPawn, 0, PawnMovementTest)

public:
  INT StuckNotices = 0;
  // It only counts and does not call the base class, so a test can tell how many times the mover
  // gave up on freeing the pawn.
  void NotifyStuck(const FPawnMoveHit&) override { ++StuckNotices; }
};
IMPLEMENT_CLASS(ATestStuckPawn) { PROPERTY(StuckNotices); }

namespace {

constexpr FLOAT Radius = 30.f;
constexpr FLOAT HalfHeight = 50.f;

class PawnMovementTest : public testing::Test {
protected:
  void SetUp() override {
    // The global frame time is set to the same step the tests pass to Tick, so code that reads
    // either one works with the same number.
    GDeltaTime = Frame30Hz;
    // SetUp runs before each test, but a native package stays registered for the whole process, so
    // only the first test to get here registers it.
    if (!UObject::IsNativePackageRegistered(TEXT("PawnMovementTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("PawnMovementTest"),
                                           [](FNativePackageContents& P) { P.Class<ATestStuckPawn>(); });
    }
  }

  // A room: a floor with its top at z = 0.
  static void AddRoom(FTestLevelBuilder& Level) { Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f); }

  // A game pawn of Class (AGloamPawn by default) standing on the floor at (X, Y), with a
  // controller, walking.
  template <class T = AGloamPawn>
  T* SpawnWalker(FTestLevelBuilder& Level, FLOAT X, FLOAT Y, FLOAT FloorZ = 0.f) {
    // The centre goes half a unit above its standing height, so the cylinder does not start in
    // contact with the floor. A failed spawn or a wrong class gives null, which callers must
    // assert on before using the pawn.
    T* Pawn = Cast<T>(Level.SpawnPawn(FVector(X, Y, FloorZ + HalfHeight + 0.5f), Radius, HalfHeight, NAME_None,
                                      T::StaticClass(), AController::StaticClass()));
    if (Pawn) Pawn->SetPhysics(PHYS_Walking);
    return Pawn;
  }
};

TEST_F(PawnMovementTest, AWalkerWalksAtItsVelocityOnTheFloorAndStandsWhereItStops) {
  FTestLevelBuilder Level;
  AddRoom(Level);
  Level.Build();
  AGloamPawn* Pawn = SpawnWalker(Level, 0, 0);
  ASSERT_TRUE(Pawn);
  Pawn->mDesiredVelocity = FVector(300.f, 0.f, 0.f);
  // 30 frames of 1/30 s at 300 a second make 300 units. The tolerance of 12 below allows for about
  // one frame of 10 units.
  Level.Tick(Frame30Hz, 30);
  EXPECT_EQ(Pawn->Physics, PHYS_Walking);
  EXPECT_NEAR(Pawn->Location.X, 300.f, 12.f);
  EXPECT_NEAR(Pawn->Location.Z, HalfHeight, 0.5f);
  EXPECT_NEAR(Pawn->Velocity.X, 300.f, 1.f);
  EXPECT_EQ(Pawn->Base, (AActor*)Level.GetWorldInfo());
  // The pawn is put at round numbers first, because the description is compared as exact text and
  // the walked position is only known to within a tolerance.
  Pawn->SetLocation(FVector(300.f, -2.5f, HalfHeight));
  EXPECT_EQ(std::string(*DescribePawnMovement(Pawn)),
            std::string(*Pawn->GetName()) + ": PHYS_Walking at (300.0, -2.5, 50.0)");

  // Standing: nothing creeps.
  Pawn->mDesiredVelocity = FVector();
  // One frame lets the pawn take up the zero request. The position is recorded after it, and the
  // next 30 frames must then match it exactly, so even a tiny drift per frame fails.
  Level.Tick(Frame30Hz, 1);
  const FVector Stopped = Pawn->Location;
  Level.Tick(Frame30Hz, 30);
  EXPECT_EQ(Pawn->Location, Stopped);
  EXPECT_EQ(Pawn->Velocity, FVector());
}

TEST_F(PawnMovementTest, APlayerJoiningTheGamePlaysAHeroThatFallsFromItsStartAndStandsOnTheFloor) {
  FTestLevelBuilder Level;
  AddRoom(Level);
  Level.Build();
  // The start is placed before Login, so it is there when the player's pawn needs a place. At z =
  // 150 it is well above the floor, which makes the hero fall first.
  Level.Spawn<APlayerStart>(FVector(-300.f, 0.f, 150.f));
  FString Error;
  AGameInfo* Game = AGameInfo::SpawnGameInfo(Level.GetWorld(), TEXT("?Game=GloamGame.GloamGameInfo"), Error);
  ASSERT_TRUE(Game) << *Error;
  APlayerController* Player = Game->Login(FString(), FString(), Error);
  ASSERT_TRUE(Player) << *Error;
  Game->PostLogin(Player);
  EXPECT_TRUE(Player->IsA(AGloamPlayerController::StaticClass()));
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Player->Pawn);
  ASSERT_TRUE(Hero);
  Level.Tick(Frame30Hz, 60);
  EXPECT_EQ(Hero->Physics, PHYS_Walking);
  EXPECT_NEAR(Hero->Location.X, -300.f, 0.5f);
  // The hero brings its own cylinder, so the expected height comes from its standing extent and
  // not from this file's HalfHeight.
  EXPECT_NEAR(Hero->Location.Z, Hero->GetStandingCollisionExtent().Z, 2.5f) << "on the floor's top at z = 0";
}

TEST_F(PawnMovementTest, AStepUpToTheMaximumHeightPlusTwoIsClimbedAndAHigherOneStopsTheWalker) {
  // The limit is MaxStepHeight plus 2, so 35 + 2 = 37 is the highest step still climbed; 39.5 lies
  // clearly past it.
  struct FCase {
    FLOAT Height;
    bool bClimbs;
  } const Cases[] = {{35.f, true}, {37.f, true}, {39.5f, false}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "step of " << Case.Height);
    FTestLevelBuilder Level;
    AddRoom(Level);
    Level.AddBox(FBox(FVector(200.f, -500.f, 0.f), FVector(1000.f, 500.f, Case.Height)));
    Level.Build();
    AGloamPawn* Pawn = SpawnWalker(Level, 0, 0);
    ASSERT_TRUE(Pawn);
    // The heights in the table only make sense for this class default. If it changes, this stops
    // the test here instead of failing later with a confusing position.
    ASSERT_EQ(Pawn->MaxStepHeight, 35.f);
    Pawn->mDesiredVelocity = FVector(300.f, 0.f, 0.f);
    // 45 frames at 10 units each would cover 450. The front of the cylinder meets the step after
    // 200 - 30 = 170 units, so there is time left to climb and pass x = 300.
    Level.Tick(Frame30Hz, 45);
    EXPECT_EQ(Pawn->Physics, PHYS_Walking);
    if (Case.bClimbs) {
      EXPECT_GT(Pawn->Location.X, 300.f);
      EXPECT_NEAR(Pawn->Location.Z, Case.Height + HalfHeight, 0.5f);
    } else {
      // A blocked walker stops with its edge on the step's face, its centre at 200 - 30 = 170, and
      // still counts as walking.
      EXPECT_NEAR(Pawn->Location.X, 200.f - Radius, 0.5f);
      EXPECT_NEAR(Pawn->Location.Z, HalfHeight, 0.5f);
    }
  }
}

TEST_F(PawnMovementTest, WalkingIntoACornerSlidesAlongBothWallsAndStopsInTheCorner) {
  FTestLevelBuilder Level;
  AddRoom(Level);
  // Two walls meeting at right angles at (300, 300).
  Level.AddWall(FVector(300.f, -600.f, 0.f), FVector(300.f, 300.f, 0.f), 300.f);
  Level.AddWall(FVector(-600.f, 300.f, 0.f), FVector(300.f, 300.f, 0.f), 300.f);
  Level.Build();
  AGloamPawn* Pawn = SpawnWalker(Level, 0, -200.f);
  ASSERT_TRUE(Pawn);
  // Mostly east and a little north: first along the east wall, then into the corner.
  Pawn->mDesiredVelocity = FVector(400.f, 150.f, 0.f);
  // Y is the slow axis: from -200 to the corner at 262 is 462 units at 150 a second, about 3.1 s.
  // 120 frames are 4 s, so the pawn has arrived with time to spare.
  Level.Tick(Frame30Hz, 120);
  // The walls' near faces are expected 8 in front of the lines they were given, so the centre can
  // get to 300 - 8 - 30 = 262 on both axes.
  const FLOAT Corner = 300.f - 8.f - Radius;
  EXPECT_NEAR(Pawn->Location.X, Corner, 0.5f);
  EXPECT_NEAR(Pawn->Location.Y, Corner, 0.5f);
  // The checks above would accept a pawn up to half a unit inside a wall. These two allow no
  // overlap at all.
  EXPECT_LE(Pawn->Location.X, Corner);
  EXPECT_LE(Pawn->Location.Y, Corner);
  const FVector InCorner = Pawn->Location;
  // The request still pushes into both walls here, so this catches a pawn that jitters between
  // them or creeps through.
  Level.Tick(Frame30Hz, 10);
  EXPECT_LT(FDist(Pawn->Location, InCorner), 0.05f) << "it stays in the corner";
}

TEST_F(PawnMovementTest, AFallOntoASteepSlopeSlidesDownAndLandsOnTheFloorWithItsEvents) {
  FTestLevelBuilder Level;
  AddRoom(Level);
  // A slope falling 300 over 150 toward +x (normal Z 0.45, too steep to stand on).
  FLevelGeometry& Geometry = Level.GetLevel()->Geometry;
  // The quad's upper edge is at x = 0 and its foot at x = 150, where it meets the floor. Its two
  // triangles share the diagonal from V0 to V2.
  const INT V0 = Geometry.AddVertex(FVector(0.f, -500.f, 300.f));
  const INT V1 = Geometry.AddVertex(FVector(0.f, 500.f, 300.f));
  const INT V2 = Geometry.AddVertex(FVector(150.f, 500.f, 0.f));
  const INT V3 = Geometry.AddVertex(FVector(150.f, -500.f, 0.f));
  Geometry.AddTriangle(V0, V2, V1, 0);
  Geometry.AddTriangle(V0, V3, V2, 0);
  Level.Build();

  FActorEventRecorder Events({TEXT("Landed"), TEXT("Falling")});
  // The feet start at 250.5. The slope is highest under the cylinder's uphill edge at x = 45,
  // where it reaches 210, so the pawn starts clear of it and drops about 40 before touching.
  AGloamPawn* Pawn = SpawnWalker(Level, 75.f, 0.f, 250.f);
  ASSERT_TRUE(Pawn);
  // SpawnWalker leaves the pawn walking, so the fall has to be started by hand. Clearing the
  // recorder afterwards drops whatever the spawn and this change recorded.
  Pawn->SetPhysics(PHYS_Falling);
  Events.Clear();
  // The loop ends on the first frame that is no longer falling, so the checks see the landing
  // itself; 90 frames bound it at 3 s if the pawn never lands.
  for (INT i = 0; i < 90 && Pawn->Physics == PHYS_Falling; ++i) Level.Tick(Frame30Hz, 1);
  EXPECT_EQ(Pawn->Physics, PHYS_Walking);
  EXPECT_GT(Pawn->Location.X, 150.f) << "it came down the slope";
  EXPECT_NEAR(Pawn->Location.Z, HalfHeight, 1.f);
  EXPECT_EQ(Pawn->Velocity.Z, 0.f);
  // The pawn touches the slope before the floor, yet only one landing may be reported: a surface
  // too steep to stand on is not a landing.
  EXPECT_EQ(Events.Of(TEXT("Landed")).size(), 1u);

  // A controller that takes the landing itself keeps the pawn from hearing it.
  FActorEventRecorder ControllerEvents({TEXT("NotifyLanded")}, AController::StaticClass());
  FVector Feet;
  // Feet is captured by reference, so it has to outlive the recorder's calls. Returning TRUE is
  // the controller's answer that it has dealt with the landing.
  ControllerEvents.OnEvent = [&Feet](FScriptCallContext& Call) {
    Feet = Call.Parm<FVector>(TEXT("FootLocation"));
    Call.ReturnValue<UBOOL>() = TRUE;
  };
  Events.Clear();
  Pawn->mDesiredVelocity = FVector(0.f, 0.f, 0.f);
  // x = 600 is far from the slope's foot at 150, so this is a straight drop onto flat floor.
  Pawn->SetLocation(FVector(600.f, 0.f, 200.f));
  Pawn->SetPhysics(PHYS_Falling);
  for (INT i = 0; i < 60 && Pawn->Physics == PHYS_Falling; ++i) Level.Tick(Frame30Hz, 1);
  EXPECT_EQ(Pawn->Physics, PHYS_Walking);
  EXPECT_EQ(ControllerEvents.Of(TEXT("NotifyLanded")).size(), 1u);
  EXPECT_TRUE(Events.Of(TEXT("Landed")).empty());
  // The location passed to the controller is at the pawn's feet, on the floor's top at z = 0, and
  // not at its centre 50 higher.
  EXPECT_NEAR(Feet.Z, 0.f, 0.5f);
}

TEST_F(PawnMovementTest, ASlideAlongASlopeThatReachesTheFloorReportsTheFloorAsItsBestHit) {
  FTestLevelBuilder Level;
  AddRoom(Level);
  Level.Build();
  AGloamPawn* Pawn = SpawnWalker(Level, 0.f, 0.f);
  ASSERT_TRUE(Pawn);
  // The mark is set before the move code runs, so memory that code takes from the thread's stack
  // allocator is released when the mark goes out of scope.
  FMemMark Mark(GetThreadMemStack());
  FPawnMoveContext Context;
  InitPawnMoveContext(Context, Pawn);
  // Only the context's location is raised; the pawn itself stays put. A drop of 10 from 5 above
  // the standing height is sure to run into the floor.
  Context.Location.Z = HalfHeight + 5.f;
  const FVector Delta(0.f, 0.f, -10.f);
  // The cache is built from the box swept by this Delta at this location, so both must be set
  // first. A longer move could leave the area it covers.
  BuildStepCollisionCache(Context, GetWalkingSweptBox(Context, Delta));
  FPawnMoveHit Slope;
  // The slope exists only as this hit; the level has just the floor. Its normal has Z = 1 /
  // sqrt(5), about 0.45, too steep to stand on, so a walkable Best can only come from the floor.
  Slope.Normal = FVector(2.f, 0.f, 1.f).SafeNormal();
  FVector Move = Delta;
  FPawnMoveHit Best;
  ASSERT_TRUE(SlideAlongSlope(Context, Move, Slope, Best));
  EXPECT_NEAR(Best.Normal.Z, 1.f, 1e-4f) << "the floor it came down on, walkable";
  EXPECT_NEAR(Context.Location.Z, HalfHeight + 0.1f, 0.1f);
}

TEST_F(PawnMovementTest, WalkingOffALedgeFallsWithTheFallingEvent) {
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 300.f, 300.f);
  Level.AddFloor(FVector(0, 0, -400.f), 2000.f, 2000.f);
  Level.Build();
  FActorEventRecorder Events({TEXT("Falling")});
  AGloamPawn* Pawn = SpawnWalker(Level, 200.f, 0.f);
  ASSERT_TRUE(Pawn);
  Pawn->mDesiredVelocity = FVector(300.f, 0.f, 0.f);
  // The loop stops on the first frame that is not walking, so the next check sees the mode that
  // directly follows walking off the edge.
  for (INT i = 0; i < 30 && Pawn->Physics == PHYS_Walking; ++i) Level.Tick(Frame30Hz, 1);
  EXPECT_EQ(Pawn->Physics, PHYS_Falling);
  // The event is sent once when the fall starts, not again on each frame of it.
  EXPECT_EQ(Events.Of(TEXT("Falling")).size(), 1u);
  Level.Tick(Frame30Hz, 60);
  EXPECT_EQ(Pawn->Physics, PHYS_Walking);
  EXPECT_NEAR(Pawn->Location.Z, -400.f + HalfHeight, 1.f);
}

TEST_F(PawnMovementTest, AHeroOnANarrowBeamStandsForTheGraceTimeThenIsPushedOffTheNearerSide) {
  FTestLevelBuilder Level;
  AddRoom(Level);
  Level.Build();
  AStaticMeshActor* Beam = Level.SpawnStaticMeshBox(FBox(FVector(-500.f, -10.f, 190.f), FVector(500.f, 10.f, 200.f)));
  ASSERT_TRUE(Beam);
  AGloamPawn_Hero* Hero = SpawnWalker<AGloamPawn_Hero>(Level, 0.f, 4.f, 200.f);
  ASSERT_TRUE(Hero);
  // The beam must be what carries the hero; if he had dropped past it to the floor, the support
  // checks below would test nothing.
  ASSERT_EQ(Hero->Base, (AActor*)Beam);
  UGloamHeroMoveSettings* Settings = ConstructObject<UGloamHeroMoveSettings>(Hero);
  // Four probes a little inside the cylinder: on a 20-wide beam only the two along it find ground.
  for (INT Yaw = 0; Yaw < 360; Yaw += 90) Settings->mSupportProbes.AddItem({(FLOAT)Yaw, 25.f, 2.f, 1.f});
  // The two probes along the beam weigh 1 each and give 2, short of 3, so the hero counts as
  // unsupported. On open floor all four would give 4.
  Settings->mMinSupportWeight = 3.f;
  Settings->mSupportGraceTime = 0.25f;
  Hero->mSettings.AddItem(Settings);
  Hero->mbUseFloorSupport = 1;

  // The grace time: 0.25 s is seven frames and a half.
  Level.Tick(Frame30Hz, 7);
  EXPECT_EQ(Hero->Physics, PHYS_Walking);
  // After seven frames the time is 7 / 30 = 0.233 s, still under 0.25. The eighth makes it 0.267
  // and ends the grace time.
  EXPECT_NEAR(Hero->mUnsupportedTime, 7.f * Frame30Hz, 1e-4f);
  const FLOAT StandingZ = Hero->Location.Z;
  Level.Tick(Frame30Hz, 1);
  EXPECT_EQ(Hero->Physics, PHYS_Falling);
  // Pushed toward +y, the nearer side, at radius + 100 a second, and lifted by 1.
  EXPECT_NEAR(Hero->Location.Y, 4.f + (Radius + 100.f) * Frame30Hz, 0.2f);
  EXPECT_NEAR(Hero->Location.Z, StandingZ + 1.f, 0.01f);
  Level.Tick(Frame30Hz, 90);
  EXPECT_EQ(Hero->Physics, PHYS_Walking);
  EXPECT_NEAR(Hero->Location.Z, HalfHeight, 1.f);
  // Past 10 + 30 the whole cylinder is beyond the beam's edge, so he came down beside it and does
  // not overlap it.
  EXPECT_GT(Hero->Location.Y, 10.f + Radius);
}

TEST_F(PawnMovementTest, APushThroughPawnMovesTheFullDeltaAndPushesAnotherAsideByTheOverlap) {
  FTestLevelBuilder Level;
  AddRoom(Level);
  Level.Build();
  AGloamPawn* Pusher = SpawnWalker(Level, 0.f, 0.f);
  // The radii add up to 60, so at 61 apart the two start one unit clear and the overlap comes only
  // from the pusher's move.
  AGloamPawn* Other = SpawnWalker(Level, 61.f, 0.f);
  ASSERT_TRUE(Pusher && Other);
  Pusher->SetPhysics(PHYS_PushThrough);
  Pusher->mDesiredVelocity = FVector(300.f, 0.f, 0.f);
  Level.Tick(Frame30Hz, 1);
  // 300 a second for 1/30 s is 10 units, and the pusher gets all of it although the other pawn is
  // in the way.
  EXPECT_NEAR(Pusher->Location.X, 10.f, 1e-3f);
  // Overlap of the target (radii 60 less the gap of 51), plus 0.1.
  EXPECT_NEAR(Other->Location.X, 61.f + 9.1f, 0.05f);
  EXPECT_NEAR(Other->Location.Y, 0.f, 1e-3f);
  EXPECT_TRUE(Pusher->bBlockActors) << "the pusher blocks again";
}

TEST_F(PawnMovementTest, AStuckPawnIsPushedOutByLessThanItsSizeAndOneWithItsCentreInsideStays) {
  // The wall spans x = 100 to 200. At 75 the cylinder reaches 105, a small overlap that can be
  // undone; at 150 the centre itself is in the middle of the wall.
  struct FCase {
    const char* Name;
    FLOAT X;
    bool bFreed;
  } const Cases[] = {{"five inside the wall", 75.f, true}, {"centre inside the wall", 150.f, false}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FTestLevelBuilder Level;
    AddRoom(Level);
    Level.AddSolidBox(FBox(FVector(100.f, -500.f, 0.f), FVector(200.f, 500.f, 300.f)));
    Level.Build();
    ATestStuckPawn* Pawn = SpawnWalker<ATestStuckPawn>(Level, 0.f, 0.f);
    ASSERT_TRUE(Pawn);
    // The field is written directly so that no placement check can keep the pawn out of the wall.
    // The components must then be updated, or the collision would still be at the spawn point.
    Pawn->Location = FVector(Case.X, 0.f, HalfHeight + 0.5f);
    Pawn->ForceUpdateComponents();
    Pawn->mDesiredVelocity = FVector(150.f, 0.f, 0.f);
    Level.Tick(Frame30Hz, 1);
    if (Case.bFreed) {
      EXPECT_EQ(Pawn->StuckNotices, 0);
      EXPECT_LE(Pawn->Location.X, 100.f - Radius);
      // Together with the check above this puts the centre between 69 and 70: just out of the
      // wall, not thrown far from it.
      EXPECT_GT(Pawn->Location.X, 100.f - Radius - 1.f);
    } else {
      EXPECT_EQ(Pawn->StuckNotices, 1);
      // An exact match: when no free spot is found the pawn is not moved at all, not even by its
      // requested velocity.
      EXPECT_EQ(Pawn->Location.X, Case.X);
    }
  }
}

TEST_F(PawnMovementTest, AStuckStepWhereThePawnIsFreeFindsNoSpotAndNotifies) {
  FTestLevelBuilder Level;
  AddRoom(Level);
  Level.Build();
  ATestStuckPawn* Pawn = SpawnWalker<ATestStuckPawn>(Level, 0.f, 0.f);
  ASSERT_TRUE(Pawn);
  // The search is called directly on a pawn that overlaps nothing. It returns false without a
  // notice, so a false result alone does not mean NotifyStuck has run.
  EXPECT_FALSE(Pawn->FindFreeSpot());
  EXPECT_EQ(Pawn->StuckNotices, 0);
}

TEST_F(PawnMovementTest, APawnWithoutAControllerStopsDeadUnlessItRunsWithoutOne) {
  FTestLevelBuilder Level;
  AddRoom(Level);
  Level.Build();
  AGloamPawn* Pawn = SpawnWalker(Level, 0.f, 0.f);
  ASSERT_TRUE(Pawn);
  Pawn->Controller->UnPossess();
  ASSERT_EQ(Pawn->Controller, nullptr);
  Pawn->mDesiredVelocity = FVector(300.f, 0.f, 0.f);
  // Velocity and acceleration start non-zero so that the zeros checked below must have been
  // written by the tick.
  Pawn->Velocity = FVector(300.f, 0.f, 0.f);
  Pawn->Acceleration = FVector(10.f, 0.f, 0.f);
  Level.Tick(Frame30Hz, 5);
  EXPECT_EQ(Pawn->Velocity, FVector());
  EXPECT_EQ(Pawn->Acceleration, FVector());
  EXPECT_NEAR(Pawn->Location.X, 0.f, 1e-4f);

  // The request of 300 a second is still set, so with this bit alone five frames move the pawn 5 *
  // 10 = 50 units.
  Pawn->bRunPhysicsWithNoController = 1;
  Level.Tick(Frame30Hz, 5);
  EXPECT_NEAR(Pawn->Location.X, 50.f, 2.f);
}

TEST_F(PawnMovementTest, AZeroFrameTimeMovesNothing) {
  FTestLevelBuilder Level;
  AddRoom(Level);
  Level.Build();
  AGloamPawn* Pawn = SpawnWalker(Level, 0.f, 0.f);
  ASSERT_TRUE(Pawn);
  Pawn->mDesiredVelocity = FVector(300.f, 0.f, 0.f);
  const FVector Before = Pawn->Location;
  // The mover is called directly with a time of zero while a velocity is requested, so the time is
  // the only reason to stay, and the position must match exactly.
  PerformPawnPhysics(Pawn, 0.f);
  EXPECT_EQ(Pawn->Location, Before);
}

TEST_F(PawnMovementTest, AHeroWaitsForTheStreamingLevelAroundItThenFallsOntoTheFloor) {
  FTestLevelBuilder Level;
  AddRoom(Level);
  Level.Build();
  AGloamPawn_Hero* Hero = SpawnWalker<AGloamPawn_Hero>(Level, 0.f, 0.f);
  ASSERT_TRUE(Hero);
  // The streaming entry starts with no loaded level. Being listed in the world and tied to a
  // volume around the hero is what makes him wait for it.
  ULevelStreamingKismet* Streaming = ConstructObject<ULevelStreamingKismet>(Level.GetWorldInfo());
  Streaming->PackageName = FName(TEXT("HeroStreamedLevel"));
  Level.GetWorldInfo()->StreamingLevels.AddItem(Streaming);
  ALevelStreamingVolume* Volume = Cast<ALevelStreamingVolume>(Level.SpawnVolume(
      FBox(FVector(-200, -200, -50), FVector(200, 200, 300)), NAME_None, ALevelStreamingVolume::StaticClass()));
  ASSERT_TRUE(Volume);
  Streaming->StreamingVolumes.AddItem(Volume);
  Hero->SetPhysicsEnabled(FALSE);
  Hero->SetLocation(FVector(0.f, 0.f, HalfHeight + 5.f));

  Level.Tick(Frame30Hz, 3);
  EXPECT_EQ(Hero->Physics, PHYS_None) << "its level is not there";
  EXPECT_FALSE(Hero->IsPlaced());
  // The mode he is to take up is kept here while his physics is PHYS_None, so it is not lost
  // during the wait.
  EXPECT_EQ(Hero->mPendingPhysics, PHYS_Walking);
  EXPECT_NEAR(Hero->Location.Z, HalfHeight + 5.f, 1e-3f);

  // The level is in: the hero falls onto the floor and walks there.
  Streaming->LoadedLevel = Level.GetLevel();
  // The test's own level serves as the loaded one, so no package is read. The entry is made both
  // loaded and visible before the hero is expected to move.
  Streaming->bIsVisible = 1;
  Level.Tick(Frame30Hz, 1);
  EXPECT_TRUE(Hero->IsPlaced());
  // After one frame he may still be falling the 5 units or already be walking, so only the end of
  // the wait is checked here.
  EXPECT_NE(Hero->Physics, PHYS_None);
  Level.Tick(Frame30Hz, 15);
  EXPECT_EQ(Hero->Physics, PHYS_Walking);
  EXPECT_NEAR(Hero->Location.Z, HalfHeight, 0.5f);
  EXPECT_EQ(Hero->Base, (AActor*)Level.GetWorldInfo());
}

TEST_F(PawnMovementTest, ADrivenPawnFollowsItsMatineeMoveTrack) {
  FTestLevelBuilder Level;
  AddRoom(Level);
  Level.Build();
  AGloamPawn* Pawn = SpawnWalker(Level, 0.f, 0.f);
  ASSERT_TRUE(Pawn);
  USeqAct_Interp* Action = ConstructObject<USeqAct_Interp>(Level.GetPackage());
  Action->InterpData = ConstructObject<UInterpData>(Action);
  UInterpGroup* Group = ConstructObject<UInterpGroup>(Action->InterpData);
  UInterpTrackMove* Track = ConstructObject<UInterpTrackMove>(Group);
  Track->Keys.AddItem({0.f, FVector(0.f, 0.f, 100.f), FRotator()});
  // 16384 is a quarter turn, as a full turn is 65536 units.
  Track->Keys.AddItem({2.f, FVector(200.f, 0.f, 100.f), FRotator(0, 16384, 0)});
  Group->InterpTracks.AddItem(Track);
  Action->InterpData->InterpGroups.AddItem(Group);
  ASSERT_TRUE(Action->AddGroupActor(Group, Pawn));
  Action->bIsPlaying = 1;
  // Time 1 is halfway between the keys at 0 and 2, which gives x = 100 and a yaw of 8192. The
  // position is set by hand and must not advance during the tick: one frame more would add 3.3 to
  // x.
  Action->Position = 1.f;
  Pawn->SetPhysics(PHYS_Interpolating);
  Level.Tick(Frame30Hz, 1);
  EXPECT_NEAR(Pawn->Location.X, 100.f, 1e-3f);
  EXPECT_NEAR(Pawn->Location.Z, 100.f, 1e-3f);
  EXPECT_EQ(Pawn->Rotation.Yaw, 8192);

  // A disabled track holds the pawn at its first key.
  Track->bDisableTrack = 1;
  Level.Tick(Frame30Hz, 1);
  // Position is still 1, which would give x = 100, so the 0 shows that a disabled track ignores
  // the time.
  EXPECT_NEAR(Pawn->Location.X, 0.f, 1e-3f);
}

TEST_F(PawnMovementTest, TheVelocityOfAStepComesFromRootMotionOrTheRequestWithTheExtraVelocitysPart) {
  FTestLevelBuilder Level;
  AddRoom(Level);
  Level.Build();
  AGloamPawn* Pawn = SpawnWalker(Level, 0.f, 0.f);
  ASSERT_TRUE(Pawn);
  USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Pawn);
  Pawn->AttachComponent(Mesh);
  Pawn->Mesh = Mesh;
  // Root motion is a distance per frame, so 5 units in 1/30 s give 150 a second. It counts only
  // when both the current and the previous mode take it. The extra velocity replaces the part of
  // the request along its own direction: 50 on Y becomes -20, not 30.
  struct FCase {
    const char* Name;
    ERootMotionMode Mode, Previous;
    FVector Translation, Requested, Extra, Expected;
  } const Cases[] = {
      {"requested", RMM_Ignore, RMM_Ignore, FVector(5, 0, 0), FVector(100, 50, 0), FVector(), FVector(100, 50, 0)},
      {"root motion", RMM_Velocity, RMM_Velocity, FVector(5, 0, 0), FVector(100, 50, 0), FVector(), FVector(150, 0, 0)},
      {"accelerating root motion", RMM_Accel, RMM_Accel, FVector(0, 2, 0), FVector(), FVector(), FVector(0, 60, 0)},
      {"root motion not taken yet", RMM_Velocity, RMM_Ignore, FVector(5, 0, 0), FVector(100, 0, 0), FVector(),
       FVector(100, 0, 0)},
      {"extra velocity", RMM_Ignore, RMM_Ignore, FVector(), FVector(100, 50, 0), FVector(0, -20, 0),
       FVector(100, -20, 0)},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Mesh->RootMotionMode = Case.Mode;
    Mesh->PreviousRootMotionMode = Case.Previous;
    Mesh->RootMotionTranslation = Case.Translation;
    Pawn->mDesiredVelocity = Case.Requested;
    Pawn->mForcedVelocity = Case.Extra;
    // A non-zero start, so the zero checked below shows that the call clears the acceleration.
    Pawn->Acceleration = FVector(1, 1, 1);
    Pawn->ComputeAnimatedVelocity(Frame30Hz);
    EXPECT_NEAR(FDist(Pawn->Velocity, Case.Expected), 0.f, 1e-3f);
    EXPECT_EQ(Pawn->Acceleration, FVector());
    if (Case.Mode != RMM_Ignore && Case.Previous != RMM_Ignore) {
      // Motion that has been used must be cleared, or the next frame would apply it again. This is
      // also why each case sets the translation anew.
      EXPECT_EQ(Mesh->RootMotionTranslation, FVector()) << "taken";
    }
  }
  // Root motion that is not finite gives no velocity.
  Pawn->mForcedVelocity = FVector();
  Mesh->RootMotionMode = Mesh->PreviousRootMotionMode = RMM_Velocity;
  Mesh->RootMotionTranslation = FVector(std::numeric_limits<FLOAT>::infinity(), 0.f, 0.f);
  Pawn->ComputeAnimatedVelocity(Frame30Hz);
  // The last case's request of (100, 50, 0) is still set, so a zero result shows that bad root
  // motion does not fall back to the request.
  EXPECT_EQ(Pawn->Velocity, FVector());
}

}  // namespace
