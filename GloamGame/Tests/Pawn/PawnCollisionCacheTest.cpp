// The collision a pawn's movement step gathers: records of level surfaces, level shapes and
// primitives, sorted into what blocks and what only touches.
#include "FMemStack.h"
#include "GloamPawn.h"
#include "GloamPawnCollisionCache.h"
#include "TestLevelBuilder.h"
#include "UnController.h"
#include "UnLevelGeometry.h"
#include "UnPrimitiveComponent.h"
#include "UnVolume.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

class PawnCollisionCacheTest : public testing::Test {
protected:
  FTestLevelBuilder Level;
  AGloamPawn* Pawn = nullptr;
  INT NoStepSurface = INDEX_NONE;
  INT NoFloorSurface = INDEX_NONE;

  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
    NoStepSurface = Level.AddSurface(nullptr, SURFACE_NoStepUp);
    NoFloorSurface = Level.AddSurface(nullptr, SURFACE_NoFloor);
    Level.AddBox(FBox(FVector(100.f, -50.f, 0.f), FVector(150.f, 50.f, 20.f)), NoStepSurface);
    Level.AddSolidBox(FBox(FVector(-150.f, -50.f, 0.f), FVector(-100.f, 50.f, 20.f)), NoFloorSurface);
    // Far away: never gathered.
    Level.AddBox(FBox(FVector(800.f, 800.f, 0.f), FVector(900.f, 900.f, 50.f)));
    Level.Build();
    Pawn = Cast<AGloamPawn>(Level.SpawnPawn(FVector(0.f, 0.f, 51.f), 30.f, 50.f, NAME_None,
                                            AGloamPawn::StaticClass(), AController::StaticClass()));
    ASSERT_TRUE(Pawn);
  }

  void Build(FPawnCollisionCache& Cache, BYTE Channel = COLLISIONCHANNEL_None) {
    BuildPawnCollisionCache(Cache, Pawn, Channel, FVector(0.f, 0.f, 50.f), FVector(300.f, 300.f, 150.f));
  }
};

TEST_F(PawnCollisionCacheTest, LevelSurfacesAndShapesNearThePawnAreRecordsWithTheirStepAndFloorRules) {
  FMemMark Mark(GetThreadMemStack());
  FPawnCollisionCache Cache;
  Build(Cache);
  // The floor's and the low box's surfaces, and the solid box.
  ASSERT_EQ(Cache.NumBlocking, 3);
  EXPECT_EQ(Cache.NumTouching, 0);
  for (INT i = 0; i < Cache.NumBlocking; ++i) {
    const FPawnCollisionShape* Object = Cache.Blocking[i];
    EXPECT_TRUE(Object->IsBlocking());
    EXPECT_EQ(Object->Actor, (AActor*)Level.GetWorldInfo());
    const UBOOL bStep = Object->ShapeIndex == INDEX_NONE && Object->NumTriangles == 12;
    if (Object->ShapeIndex != INDEX_NONE) {
      EXPECT_TRUE(Object->CanStepUpOn());
      EXPECT_FALSE(Object->CanBeFloor()) << "the solid box";
    } else if (bStep) {
      EXPECT_FALSE(Object->CanStepUpOn()) << "the low box";
      EXPECT_TRUE(Object->CanBeFloor());
    }
  }
  // Sweeps name the record they hit: down onto the floor, across into the low box.
  FCheckResultList Down;
  ASSERT_TRUE(PawnCollisionCacheSweep(Cache, FVector(0.f, 0.f, 51.f), FVector(0.f, 0.f, 0.f),
                                      FVector(30.f, 30.f, 50.f), TRUE, Down));
  EXPECT_NEAR(Down.GetHead()->Time, 1.f / 51.f, 1e-4f) << "exact: no skin of the engine's";
  EXPECT_TRUE(GetHitMoveFlags(*Down.GetHead()) & PHYSOBJ_CanBeFloor);
  FCheckResultList Across;
  ASSERT_TRUE(PawnCollisionCacheSweep(Cache, FVector(0.f, 0.f, 51.f), FVector(200.f, 0.f, 51.f),
                                      FVector(30.f, 30.f, 50.f), TRUE, Across, TRUE));
  EXPECT_EQ(Across.Num(), 1);
  EXPECT_FALSE(GetHitMoveFlags(*Across.GetHead()) & PHYSOBJ_CanStepUpOn);
}

TEST_F(PawnCollisionCacheTest, PrimitivesThatBlockThePawnBlockVolumesOnlyTouchAndAnIgnoredChannelHidesThem) {
  AGloamPawn* Other = Cast<AGloamPawn>(Level.SpawnPawn(FVector(0.f, 150.f, 51.f), 30.f, 50.f, NAME_None,
                                                       AGloamPawn::StaticClass(), AController::StaticClass()));
  AVolume* Volume = Level.SpawnVolume(FBox(FVector(-50.f, -250.f, 0.f), FVector(50.f, -150.f, 100.f)));
  ASSERT_TRUE(Other && Volume);
  FMemMark Mark(GetThreadMemStack());
  FPawnCollisionCache Cache;
  Build(Cache);
  auto Has = [](FPawnCollisionShape* const* Objects, INT Num, const AActor* Actor) {
    for (INT i = 0; i < Num; ++i) {
      if (Objects[i]->Actor == Actor) return true;
    }
    return false;
  };
  EXPECT_TRUE(Has(Cache.Blocking, Cache.NumBlocking, Other));
  EXPECT_FALSE(Has(Cache.Blocking, Cache.NumBlocking, Pawn)) << "never itself";
  EXPECT_TRUE(Has(Cache.Touching, Cache.NumTouching, Volume));
  EXPECT_FALSE(Has(Cache.Blocking, Cache.NumBlocking, Volume));
  // Another pawn cannot be climbed as a step.
  for (INT i = 0; i < Cache.NumBlocking; ++i) {
    if (Cache.Blocking[i]->Actor == Other) {
      EXPECT_FALSE(Cache.Blocking[i]->CanStepUpOn());
    }
  }
  FCheckResultList Overlaps;
  EXPECT_TRUE(PawnCollisionCacheOverlap(Cache, FVector(0.f, -200.f, 50.f), FVector(10.f, 10.f, 10.f), FALSE, Overlaps));
  EXPECT_EQ(Overlaps.GetHead()->Actor, (AActor*)Volume);

  // A primitive that ignores the pawn's channel is not gathered.
  Other->CylinderComponent->ChannelResponse.SetResponse(3, COLLISIONRESPONSE_Ignore);
  Other->CylinderComponent->UpdateCollision();
  FPawnCollisionCache OnChannel;
  Build(OnChannel, 3);
  EXPECT_FALSE(Has(OnChannel.Blocking, OnChannel.NumBlocking, Other));
}

}  // namespace
