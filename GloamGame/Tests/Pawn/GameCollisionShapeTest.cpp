// Which actors the engine's extent checks sweep as the game's cylinder, as the game answers the
// world's shape hook.
#include "GSOBreakable.h"
#include "GloamGameCollisionShape.h"
#include "GloamPawn.h"
#include "TestLevelBuilder.h"
#include "UnSkeletalMeshActor.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

namespace {

// One pawn and one breakable are put through a table of settings each, and UsesGameCollisionShape
// is asked again after every change, so its answer has to follow the actor's present state. The
// pawn's cases also go through the world's hook, which must agree with the direct call.
TEST(GameCollisionShapeTest, PawnsOfTheGameAlgorithmsAndFlaggedBreakablesUseTheGameShape) {
  FTestLevelBuilder Level;
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  Level.Build();
  AGloamPawn* Pawn =
      Cast<AGloamPawn>(Level.SpawnPawn(FVector(0, 0, 51), 30.f, 50.f, NAME_None, AGloamPawn::StaticClass()));
  AGSOBreakable* Breakable = Level.Spawn<AGSOBreakable>(FVector(200, 0, 50));
  AActor* Plain = Level.Spawn<ASkeletalMeshActor>(FVector(-200, 0, 50));
  ASSERT_TRUE(Pawn);
  ASSERT_TRUE(Breakable);
  ASSERT_TRUE(Plain);
  const struct {
    BYTE Algorithm;
    UBOOL bUses;
  } PawnCases[] = {{0, FALSE}, {1, TRUE}, {2, TRUE}, {3, FALSE}};
  for (const auto& Case : PawnCases) {
    SCOPED_TRACE(Case.Algorithm);
    Pawn->SetCollisionAlgorithm(Case.Algorithm);
    EXPECT_EQ(UsesGameCollisionShape(Pawn), Case.bUses);
    // The game answers the world's hook from start-up on.
    EXPECT_EQ(UWorld::OnUsesGameCollisionShape.BroadcastUntilHandled(Pawn), Case.bUses != FALSE);
  }
  // Only the bit 0x80 decides: 0x7F sets all seven bits below it and still answers FALSE, while
  // 0x83 shows that lower bits set beside it do no harm.
  const struct {
    DWORD Flags;
    UBOOL bUses;
  } BreakableCases[] = {{0, FALSE}, {0x7F, FALSE}, {0x80, TRUE}, {0x83, TRUE}};
  for (const auto& Case : BreakableCases) {
    SCOPED_TRACE(Case.Flags);
    Breakable->mBreakableFlags = Case.Flags;
    EXPECT_EQ(UsesGameCollisionShape(Breakable), Case.bUses);
  }
  EXPECT_FALSE(UsesGameCollisionShape(Plain));
  // A null actor is a plain no, both here and through the hook, so callers need no check of their
  // own.
  EXPECT_FALSE(UsesGameCollisionShape(nullptr));
  EXPECT_FALSE(UWorld::OnUsesGameCollisionShape.BroadcastUntilHandled(nullptr));
}

}  // namespace
