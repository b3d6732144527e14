// The game's mover on small test levels.
#include "GloamPawn.h"
#include "GloamPawnPhysics.h"
#include "TestLevelBuilder.h"
#include "UnController.h"
#include "UnCoreGlobals.h"
#include "UnPrimitiveComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

// Spawns a walking pawn on a flat floor, gives it a requested velocity and ticks the level, then
// checks where the mover left it. The sizes and the frame time are shared by the fixture and the
// test, so the expected heights follow from them.
constexpr FLOAT Radius = 30.f;
constexpr FLOAT HalfHeight = 50.f;
constexpr FLOAT Frame = 1.f / 30.f;

class PawnMovementTest : public testing::Test {
protected:
  void SetUp() override { GDeltaTime = Frame; }

  // A game pawn standing at Location (its feet at Location.Z - HalfHeight), with a controller.
  AGloamPawn* SpawnWalker(FTestLevelBuilder& Level, const FVector& Location, UClass* Class = nullptr) {
    APawn* Pawn = Level.SpawnPawn(Location, Radius, HalfHeight, NAME_None,
                                  Class ? Class : AGloamPawn::StaticClass(), AController::StaticClass());
    AGloamPawn* Walker = Cast<AGloamPawn>(Pawn);
    if (Walker) Walker->SetPhysics(PHYS_Walking);
    return Walker;
  }
};

TEST_F(PawnMovementTest, AWalkerOnAFloorWalksAtItsVelocityAndStaysOnTheFloor) {
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
  Level.Build();
  // The pawn starts one unit above its resting height, so the Z check below also shows that it
  // settled onto the floor.
  AGloamPawn* Pawn = SpawnWalker(Level, FVector(0, 0, HalfHeight + 1.f));
  ASSERT_TRUE(Pawn);
  Pawn->mRequestedVelocity = FVector(300.f, 0.f, 0.f);
  Level.Tick(Frame, 30);
  EXPECT_EQ(Pawn->Physics, PHYS_Walking);
  // Thirty frames of 1/30 s at 300 units per second make 300 units. The tolerance of 15 equals one
  // and a half frames of travel.
  EXPECT_NEAR(Pawn->Location.X, 300.f, 15.f);
  EXPECT_NEAR(Pawn->Location.Z, HalfHeight, 0.5f);
  EXPECT_NEAR(Pawn->Velocity.X, 300.f, 1.f);
  EXPECT_EQ(Pawn->Base, (AActor*)Level.GetWorldInfo());
}

}  // namespace
