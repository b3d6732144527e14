// Pawns: walking and its limits, steps and ledges, crouching, turning toward a desired rotation,
// damage and death.
#include "ActorEventRecorder.h"
#include "PawnTestSupport.h"

namespace {

class PawnTest : public FWorldTest {};

// A pawn of half height 50, radius 30, standing on the room's floor.
APawn* StandingPawn(FGameTestRoom& Room, const FVector& Where = FVector(0, 0, 51)) {
  APawn* Pawn = Room.Level.SpawnPawn(Where, 30.f, 50.f, NAME_None, APawn::StaticClass());
  Pawn->CrouchHeight = 30.f;
  Pawn->CrouchRadius = 30.f;
  Pawn->BaseEyeHeight = Pawn->EyeHeight = 40.f;
  Pawn->SetPhysics(PHYS_Walking);
  return Pawn;
}

TEST_F(PawnTest, WalkingReachesTheTopSpeedOfItsStance) {
  struct FCase {
    UBOOL bCrouched;
    FLOAT Expected;
  };
  const FCase Cases[] = {{FALSE, 600.f}, {TRUE, 300.f}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.bCrouched ? "crouched" : "standing");
    // A room for each case, so the second pawn starts with no trace of the first.
    FGameTestRoom Room;
    Room.Level.BeginPlay();
    APawn* Pawn = StandingPawn(Room, FVector(-1500, 0, 51));
    // Only the wish is set; the crouch itself has to come from the movement during the ticks.
    Pawn->bWantsToCrouch = Case.bCrouched;
    Pawn->Acceleration = FVector(Pawn->AccelRate, 0, 0);
    // Thirty ticks make one second. Even at 600 a second the pawn gets no further than x = -900,
    // far from the floor's edge at 2000.
    Room.Level.Tick(1.f / 30.f, 30);
    EXPECT_EQ(Pawn->Physics, PHYS_Walking);
    EXPECT_NEAR(Pawn->Velocity.Size(), Case.Expected, 1e-2f);
    EXPECT_NEAR(Pawn->Velocity.Z, 0.f, 1e-4f);
    // Without a push it brakes to a stop, never backwards.
    Pawn->Acceleration = FVector();
    Room.Level.Tick(1.f / 30.f, 30);
    // Exactly zero is asked for: braking that overshot, or that only faded toward zero, would
    // leave a remainder.
    EXPECT_TRUE(Pawn->Velocity.IsZero());
  }
}

TEST_F(PawnTest, WalksUpASmallStepAndStopsAtAWall) {
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
  // A step 20 high from x = 200, and a wall 200 high from x = 600.
  Level.AddBox(FBox(FVector(200, -500, 0), FVector(1000, 500, 20)));
  Level.AddBox(FBox(FVector(600, -500, 0), FVector(700, 500, 200)));
  Level.Build();
  Level.BeginPlay();
  APawn* Pawn = Level.SpawnPawn(FVector(0, 0, 51), 30.f, 50.f, NAME_None, APawn::StaticClass());
  Pawn->SetPhysics(PHYS_Walking);
  Pawn->Acceleration = FVector(Pawn->AccelRate, 0, 0);
  Level.Tick(1.f / 30.f, 20);
  // The step's edge at 200 plus the radius of 30: beyond 230 the whole cylinder is over the step.
  // Its centre then stands at 20 + 50 = 70.
  EXPECT_GT(Pawn->Location.X, 230.f);
  EXPECT_NEAR(Pawn->Location.Z, 70.f, 1.f);
  Level.Tick(1.f / 30.f, 40);
  EXPECT_EQ(Pawn->Physics, PHYS_Walking);
  // The wall's face at 600 less the radius of 30. The push is still on, so the pawn is held there
  // while walking.
  EXPECT_NEAR(Pawn->Location.X, 570.f, 1.f);
}

TEST_F(PawnTest, WalkingOffALedgeFallsAndLandsWalking) {
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 500.f, 500.f);
  // The upper floor ends at x = 500, where the lower one begins 300 further down, so the pawn has
  // something to land on as soon as it leaves the edge.
  Level.AddFloor(FVector(1000, 0, -300), 500.f, 500.f);
  Level.Build();
  Level.BeginPlay();
  FActorEventRecorder Events({TEXT("Falling"), TEXT("Landed")});
  APawn* Pawn = Level.SpawnPawn(FVector(300, 0, 51), 30.f, 50.f, FName(TEXT("Walker")), APawn::StaticClass());
  Pawn->SetPhysics(PHYS_Walking);
  Pawn->Acceleration = FVector(Pawn->AccelRate, 0, 0);
  Level.Tick(1.f / 30.f, 15);
  // The push ends after half a second; speed already gained carries the pawn on, and without a
  // push it can brake on the lower floor instead of walking off its far end.
  Pawn->Acceleration = FVector();
  Level.Tick(1.f / 30.f, 60);
  EXPECT_EQ(Pawn->Physics, PHYS_Walking);
  // The edge at 500 plus the radius of 30, so no part of the pawn is still over the upper floor.
  // Landed, its centre is at -300 + 50 = -250.
  EXPECT_GT(Pawn->Location.X, 530.f);
  EXPECT_NEAR(Pawn->Location.Z, -250.f, 1.f);
  EXPECT_EQ(Events.Of(TEXT("Falling")).size(), 1u);
  EXPECT_EQ(Events.Of(TEXT("Landed")).size(), 1u);
}

TEST_F(PawnTest, CrouchingKeepsTheFeetAndStandsUpOnlyWithRoomAbove) {
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
  // A low ceiling over x = 500.
  Level.AddBox(FBox(FVector(450, -200, 70), FVector(550, 200, 100)));
  Level.Build();
  Level.BeginPlay();
  FActorEventRecorder Events({TEXT("StartCrouch"), TEXT("EndCrouch")}, APawn::StaticClass());
  // Standing, a pawn reaches from z = 1 to 101; crouched with its feet kept, from 1 to 61. At x =
  // 500 the box from 70 to 100 therefore leaves room for the crouched pawn and blocks the standing
  // one, while x = 0 has nothing overhead.
  for (const FLOAT X : {0.f, 500.f}) {
    SCOPED_TRACE(X);
    APawn* Pawn = Level.SpawnPawn(FVector(X, 0, 51), 30.f, 50.f, NAME_None, APawn::StaticClass());
    Pawn->CrouchHeight = 30.f;
    Pawn->CrouchRadius = 30.f;
    Pawn->BaseEyeHeight = Pawn->EyeHeight = 40.f;
    const FLOAT Feet = Pawn->Location.Z - 50.f;
    ASSERT_TRUE(Pawn->Crouch());
    EXPECT_TRUE(Pawn->bIsCrouched);
    // The centre must come down by the 20 the half height loses, from 51 to 31, or the pawn would
    // hang above the floor.
    EXPECT_NEAR(Pawn->Location.Z - Pawn->GetCylinderExtent().Z, Feet, 1e-3f);
    EXPECT_NEAR(Pawn->EyeHeight, 20.f, 1e-4f);
    EXPECT_FALSE(Pawn->Crouch());
    const UBOOL bRoom = X == 0.f;
    // A UBOOL may hold any nonzero value for true; the double negation brings both sides to 0 or 1
    // before they are compared.
    EXPECT_EQ(!!Pawn->UnCrouch(), !!bRoom);
    EXPECT_EQ(!!Pawn->bIsCrouched, !bRoom);
    EXPECT_NEAR(Pawn->GetCylinderExtent().Z, bRoom ? 50.f : 30.f, 1e-4f);
  }
  // Two pawns crouched and one stood up. The refused second Crouch and the refused UnCrouch sent
  // no event.
  EXPECT_EQ(Events.Of(TEXT("StartCrouch")).size(), 2u);
  EXPECT_EQ(Events.Of(TEXT("EndCrouch")).size(), 1u);
}

TEST_F(PawnTest, ALockedDesiredRotationWinsUntilReachedOrReset) {
  FGameTestRoom Room;
  Room.Level.BeginPlay();
  APawn* Pawn = StandingPawn(Room);
  // A quarter turn in half a second.
  Pawn->SetDesiredRotation(FRotator(0, 16384, 0), TRUE, TRUE, 0.5f);
  // A full turn is 65536 units, so 16384 in 0.5 seconds needs a rate of 32768 a second. A quarter
  // second then covers 8192, which the first tick below checks.
  EXPECT_EQ(Pawn->RotationRate.Yaw, 32768);
  // Ordinary requests and the controller's facing do not override it.
  Pawn->SetDesiredRotation(FRotator(0, -16384, 0));
  Pawn->FaceRotation(FRotator(0, 8000, 0), 0.f);
  EXPECT_EQ(Pawn->DesiredRotation.Yaw, 16384);
  EXPECT_EQ(Pawn->Rotation.Yaw, 0);
  Room.Level.Tick(0.25f, 1);
  EXPECT_NEAR(Pawn->Rotation.Yaw, 8192, 2);
  EXPECT_TRUE(Pawn->IsDesiredRotationLocked());
  Room.Level.Tick(0.25f, 1);
  EXPECT_EQ(Pawn->Rotation.Yaw, 16384);
  // Reached: unlocked.
  EXPECT_FALSE(Pawn->IsDesiredRotationInUse());

  // Without the third argument the lock does not end by itself: it is still on after the tick, and
  // the reset is what lets the next ordinary request through.
  Pawn->SetDesiredRotation(FRotator(0, 0, 0), TRUE);
  Room.Level.Tick(0.5f, 1);
  EXPECT_TRUE(Pawn->IsDesiredRotationLocked());
  Pawn->ResetDesiredRotation();
  Pawn->SetDesiredRotation(FRotator(0, 4000, 0));
  EXPECT_EQ(Pawn->DesiredRotation.Yaw, 4000);
}

TEST_F(PawnTest, DamageKillsOnceAndTheControllerLetsGo) {
  FGameTestRoom Room;
  Room.Level.BeginPlay();
  APawn* Pawn = Room.Level.SpawnPawn(FVector(0, 0, 51), 30.f, 50.f);
  // Kept apart because death clears the links in both directions, and the controller's side is
  // checked afterwards.
  AController* Controller = Pawn->Controller;
  ASSERT_TRUE(Controller);
  FActorEventRecorder Events({TEXT("PawnDied")}, APawn::StaticClass());
  Pawn->TakeDamage(0, nullptr, FVector(), FVector());
  // Negative damage must not heal, just as zero damage must not hurt.
  Pawn->TakeDamage(-5, nullptr, FVector(), FVector());
  EXPECT_EQ(Pawn->Health, 100);
  Pawn->TakeDamage(40, Controller, FVector(), FVector());
  EXPECT_EQ(Pawn->Health, 60);
  EXPECT_TRUE(Pawn->IsAliveAndWell());
  Pawn->TakeDamage(60, Controller, FVector(), FVector());
  // The hit before this one took the last 60 points. This one strikes a dead pawn: health stays at
  // 0 and no second PawnDied is sent.
  Pawn->TakeDamage(60, Controller, FVector(), FVector());
  EXPECT_EQ(Pawn->Health, 0);
  EXPECT_FALSE(Pawn->IsAliveAndWell());
  EXPECT_EQ(Events.GetLog().size(), 1u);
  EXPECT_EQ(Controller->Pawn, nullptr);
  EXPECT_EQ(Pawn->Controller, nullptr);
}

TEST_F(PawnTest, JumpsOnlyFromTheGround) {
  FGameTestRoom Room;
  Room.Level.BeginPlay();
  APawn* Pawn = StandingPawn(Room);
  const FLOAT Ground = Pawn->Location.Z;
  ASSERT_TRUE(Pawn->DoJump());
  EXPECT_EQ(Pawn->Physics, PHYS_Falling);
  // The first jump switched to falling at once, with no tick in between, so the second is refused
  // straight away.
  EXPECT_FALSE(Pawn->DoJump());
  Room.Level.Tick(1.f / 30.f, 10);
  EXPECT_GT(Pawn->Location.Z, Ground + 50.f);
  Room.Level.Tick(1.f / 30.f, 60);
  EXPECT_EQ(Pawn->Physics, PHYS_Walking);
  EXPECT_NEAR(Pawn->Location.Z, Ground, 1.f);
}

}  // namespace
