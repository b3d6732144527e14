// The game pawn's collision: resizing its cylinder (at once when there is room, in steps pushed
// away from a wall when not), blocking on and off, the cylinder overlap test and ignored blockers.
#include "CollisionQuery.h"
#include "GloamPawn.h"
#include "TestLevelBuilder.h"
#include "UnPrimitiveComponent.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

class PawnCollisionSizeTest : public testing::Test {
protected:
  FTestLevelBuilder Level;
  AGloamPawn* Pawn = nullptr;

  void SetUp() override {
    // A wall along x = 100 (its face at 92).
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f).AddWall(FVector(100, -500, 0), FVector(100, 500, 0), 300.f);
    Level.Build();
    Pawn = SpawnPawn(FVector(0, 0, 51));
    ASSERT_TRUE(Pawn);
  }

  // Spawns a pawn of radius 30 and half-height 50 that collides and blocks, which the tests start
  // from. It returns null if the spawn or the cast fails, so callers check the result.
  AGloamPawn* SpawnPawn(const FVector& Location) {
    AGloamPawn* Spawned =
        Cast<AGloamPawn>(Level.SpawnPawn(Location, 30.f, 50.f, NAME_None, AGloamPawn::StaticClass()));
    if (Spawned) Spawned->SetCollision(TRUE, TRUE, FALSE);
    return Spawned;
  }

  // Read from the component on each call, so the checks see the size in force and not the one last
  // asked for.
  FLOAT Radius() const { return Pawn->CylinderComponent->CollisionRadius; }
  FLOAT Height() const { return Pawn->CylinderComponent->CollisionHeight; }
  // Set while a requested size has not been reached yet. The comparison turns the masked bit into
  // plain TRUE or FALSE.
  UBOOL Pending() const { return (Pawn->mPawnFlags & GLOAMPAWN_CollisionSizePending) != 0; }
};

// The cases run in order on one pawn, each starting from the size the last one left. Even the
// widest, radius 45 at x 0, stays short of the wall's face at 92.
TEST_F(PawnCollisionSizeTest, ShrinkingAndGrowingInTheOpenAreReachedInOneCall) {
  struct FCase {
    const char* Name;
    FLOAT Radius;
    FLOAT Height;
  } const Cases[] = {{"shrink", 20.f, 30.f}, {"grow back", 30.f, 50.f}, {"grow wider", 45.f, 50.f}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_TRUE(Pawn->SetCollisionSize(Case.Radius, Case.Height));
    EXPECT_EQ(Radius(), Case.Radius);
    EXPECT_EQ(Height(), Case.Height);
    EXPECT_FALSE(Pending());
  }
}

TEST_F(PawnCollisionSizeTest, GrowingNearAWallPushesThePawnAwayAndGrowsInStepsOverSeveralTicks) {
  Pawn->SetLocation(FVector(60, 0, 51));
  ASSERT_EQ(Pawn->Location.X, 60.f);
  // Radius 30 at x 60 leaves 2 to the wall's face; 40 does not fit.
  EXPECT_FALSE(Pawn->SetCollisionSize(40.f, 50.f));
  EXPECT_TRUE(Pending());
  // One call goes from 30 to 32 and leaves the remaining 8 units to later ticks.
  EXPECT_EQ(Radius(), 32.f) << "at most 2 per call";
  EXPECT_LE(Pawn->Location.X, 60.f - 2.f) << "pushed away from the wall by at least one step";
  // Starts at 1 because the call above has already taken the first step.
  INT Ticks = 1;
  // The limit of 20 makes a resize that never finishes fail the checks below instead of hanging
  // the test.
  while (Pending() && Ticks < 20) {
    Level.Tick(1.f / 30.f, 1);
    ++Ticks;
  }
  EXPECT_FALSE(Pending());
  EXPECT_GT(Ticks, 2) << "2 units a tick until there is room for the rest";
  EXPECT_LE(Ticks, 5);
  EXPECT_EQ(Radius(), 40.f);
  // For the full radius of 40 the centre has to be at x 52 or less, so the pawn must have been
  // moved at least 8 units from where it stood.
  EXPECT_LE(Pawn->Location.X + 40.f, 92.f) << "clear of the wall";
}

TEST_F(PawnCollisionSizeTest, APawnThatDoesNotBlockOrIsInterpolatingResizesWithoutAQuery) {
  struct FCase {
    const char* Name;
    UBOOL bBlock;
    BYTE Physics;
  } const Cases[] = {{"not blocking", FALSE, PHYS_Walking}, {"interpolating", TRUE, PHYS_Interpolating}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Restores size and place before each case, since the case before leaves the pawn 60 wide and
    // inside the wall.
    Pawn->SetCollisionSize(30.f, 50.f);
    Pawn->SetLocation(FVector(60, 0, 51));
    Pawn->SetCollision(TRUE, Case.bBlock, FALSE);
    Pawn->Physics = (EPhysics)Case.Physics;
    FVector Where;
    TArray<FCollisionQueryHit> Hits;
    // A radius of 60 at x 60 reaches x 120, well past the face at 92. A query would find the wall,
    // so an empty hit list together with TRUE shows that none was made.
    EXPECT_TRUE(Pawn->CanResizeAt(60.f, 50.f, Where, Hits));
    EXPECT_EQ(Hits.Num(), 0);
    EXPECT_TRUE(Pawn->SetCollisionSize(60.f, 50.f)) << "into the wall, in one call";
    EXPECT_EQ(Radius(), 60.f);
  }
}

TEST_F(PawnCollisionSizeTest, ABaseOffsetKeepsTheFeetAndFollowsTheHeight) {
  // The offset equals the half-height, so it points from the pawn's centre to its feet, at z 1.
  Pawn->SetBaseTranslationOffset(-50.f);
  FVector Where;
  TArray<FCollisionQueryHit> Hits;
  EXPECT_TRUE(Pawn->CanResizeAt(30.f, 30.f, Where, Hits));
  // Shrinking the half-height from 50 to 30 lowers the centre by 20, from 51 to 31, and the bottom
  // stays at z 1.
  EXPECT_EQ(Where, FVector(0, 0, 31)) << "the feet where they are";
  EXPECT_TRUE(Pawn->SetCollisionSize(30.f, 30.f));
  // The offset changes by the same 20 units as the height, from -50 to -30, and so still reaches
  // the feet.
  EXPECT_EQ(Pawn->mBaseTranslationOffset, -30.f);
  EXPECT_EQ(Height(), 30.f);
}

TEST_F(PawnCollisionSizeTest, SettingCollidingSwitchesBlockingAndEncroacherIgnoring) {
  Pawn->SetColliding(FALSE);
  // The pawn goes on colliding with actors when blocking is off, so it can still be found by
  // touch. Just the blocking flag and the encroacher flag change, in opposite directions.
  EXPECT_TRUE(Pawn->bCollideActors);
  EXPECT_FALSE(Pawn->bBlockActors);
  EXPECT_TRUE(Pawn->bIgnoreEncroachers);
  Pawn->SetColliding(TRUE);
  EXPECT_TRUE(Pawn->bBlockActors);
  EXPECT_FALSE(Pawn->bIgnoreEncroachers);
}

TEST_F(PawnCollisionSizeTest, TheGamesCylinderTestNeedsMoreThanATenthOfHorizontalOverlap) {
  AGloamPawn* Other = SpawnPawn(FVector(300, 0, 51));
  ASSERT_TRUE(Other);
  // At 50 apart, 50^2 - 60^2 = -1100, far below the limit of -0.1. At 61 apart the result is +121,
  // so the cylinders are clear of each other.
  struct FCase {
    const char* Name;
    BYTE Algorithm;
    FLOAT OtherX;  // radii 30 + 30: 60 apart they touch
    UBOOL bOverlaps;
  } const Cases[] = {
      {"the game's test, clearly overlapping", 1, 50.f, TRUE},
      // 59.9999^2 - 60^2 = -0.012: overlapping by less than 0.1 squared units.
      {"the game's test, barely touching", 2, 59.9999f, FALSE},
      {"the game's test, apart", 1, 61.f, FALSE},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Pawn->SetCollisionAlgorithm(Case.Algorithm);
    // The flag follows the algorithm: off for the two non-zero ones used here, on again for 0 at
    // the end of the test.
    EXPECT_FALSE(Pawn->CylinderComponent->bDrawBoundingBox);
    Other->SetLocation(FVector(Case.OtherX, 0, 51));
    // Location is written directly so that the distance is exactly the case's, which the barely
    // touching one depends on. A plain write to the field doesn't move the component, so its
    // matrix is set by hand on the next line.
    Other->Location = FVector(Case.OtherX, 0, 51);
    Other->CylinderComponent->LocalToWorld = Other->LocalToWorld();
    FCheckResult Hit(1.f);
    EXPECT_EQ(Pawn->IsOverlapping(Other, &Hit), Case.bOverlaps);
    if (Case.bOverlaps) {
      EXPECT_EQ(Hit.Component, Other->CylinderComponent);
    }
  }
  Pawn->SetCollisionAlgorithm(0);
  EXPECT_TRUE(Pawn->CylinderComponent->bDrawBoundingBox);
  EXPECT_FALSE(Pawn->IsOverlapping(Pawn)) << "never with itself";
}

TEST_F(PawnCollisionSizeTest, AnIgnoredBlockerIsWalkedThrough) {
  // At 80 apart, cylinders of radius 30 leave a gap of 20, so a move of 30 can't be completed
  // while the other pawn blocks.
  AGloamPawn* Other = SpawnPawn(FVector(80, 0, 51));
  ASSERT_TRUE(Other);
  FCheckResult Hit(1.f);
  const FVector Start = Pawn->Location;
  Level.GetWorld()->MoveActor(Pawn, FVector(30, 0, 0), Pawn->Rotation, 0, Hit);
  EXPECT_LT(Pawn->Location.X, Start.X + 30.f) << "the other pawn blocks";
  EXPECT_EQ(Hit.Actor, Other);

  Pawn->AddIgnoredBlocker(Other);
  // Taken again because the blocked move may have brought the pawn part of the way. The second
  // move is measured from here and would end well inside the other pawn.
  const FVector Before = Pawn->Location;
  Level.GetWorld()->MoveActor(Pawn, FVector(30, 0, 0), Pawn->Rotation, 0, Hit);
  EXPECT_NEAR(Pawn->Location.X, Before.X + 30.f, 1e-3f);
}

TEST_F(PawnCollisionSizeTest, ASizeThatIsNotANumberIsRefusedAndChangesNothing) {
  // Comparisons with a NaN are false, so it can slip through a simple range check. That makes it a
  // case of its own, next to infinity.
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  EXPECT_FALSE(Pawn->SetCollisionSize(NaN, 50.f));
  EXPECT_FALSE(Pawn->SetCollisionSize(30.f, std::numeric_limits<FLOAT>::infinity()));
  EXPECT_EQ(Radius(), 30.f);
  EXPECT_EQ(Height(), 50.f);
  // A refused size must not stay behind as a pending one, or later ticks would try to reach it.
  EXPECT_FALSE(Pending());
}

TEST_F(PawnCollisionSizeTest, TheOverlapQueryListsEachActorOnceAndNeedsACollidingCylinder) {
  AGloamPawn* Other = SpawnPawn(FVector(40, 0, 51));
  ASSERT_TRUE(Other);
  TArray<FCollisionQueryHit> Hits;
  // The query is made at x 30, not where the pawn stands. The other pawn is 10 units from there
  // and the pawn itself 30, both within the 60 of the two radii, so the pawn has to be left out on
  // purpose.
  ASSERT_TRUE(Pawn->QueryPawnOverlaps(FVector(30, 0, 51), TRACE_Pawns | TRACE_Level, Hits));
  TArray<AActor*> Actors;
  for (const FCollisionQueryHit& Hit : Hits) {
    AActor* Actor = Hit.Component ? Hit.Component->GetOwner() : nullptr;
    EXPECT_FALSE(Actors.ContainsItem(Actor));
    Actors.AddItem(Actor);
  }
  EXPECT_TRUE(Actors.ContainsItem(Other));
  EXPECT_FALSE(Actors.ContainsItem(Pawn)) << "not itself";

  Pawn->SetCollision(FALSE, FALSE, FALSE);
  EXPECT_FALSE(Pawn->QueryPawnOverlaps(FVector(30, 0, 51), TRACE_Pawns, Hits));
  // Hits still held the first query's results, so an empty array shows that a query that can't run
  // clears it too.
  EXPECT_EQ(Hits.Num(), 0);
}

}  // namespace
