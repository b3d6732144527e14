// The built-in map's floor and walls, loaded from its content's boxes, answer the game's shape
// checks through the level's BSP.
#include "GJKGeom.h"
#include "GJKGeomLevel.h"
#include "TestMapSupport.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapShapeChecksTest, TheMapsFloorAndWallsAnswerShapeSweepsAndOverlaps) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  UWorld* World = Map.Level.GetWorld();
  ULevel* Level = Map.Level.GetLevel();
  ASSERT_TRUE(Level->Model);
  EXPECT_GT(Level->Model->Nodes.Num(), 0) << "built as the level loaded";
  FGJKGeomLeafHullCache::Get().Empty();
  // The hero's body swept down onto the floor (its top at 0) in the open west, and east into the
  // east wall (its face at 1000); nobody is the source, so the hero is left out by being ignored.
  const FGJKGeomCapsule Body(FVector(0, 0, 0), FVector(0, 0, 50), 30.f);
  const struct {
    const char* Name;
    FVector Start;
    FVector End;
    FLOAT Time;
    FVector Normal;
  } Cases[] = {
      {"down onto the floor", FVector(-600, -600, 200), FVector(-600, -600, -20), 120.f / 220.f, FVector(0, 0, 1)},
      {"east into the wall", FVector(800, -600, 150), FVector(1100, -600, 150), 170.f / 300.f, FVector(-1, 0, 0)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FCheckResult Hit(1.f);
    ASSERT_FALSE(World->GloamMultiLineCheck(Hit, nullptr, Case.End, Case.Start, Body, 0x80000 | 0x2086, 3, nullptr,
                                            Map.Hero));
    EXPECT_EQ(Hit.Actor, World->GetWorldInfo());
    EXPECT_EQ(Hit.Level, Level);
    EXPECT_NEAR(Hit.Time, Case.Time, 2e-3f);
    EXPECT_NEAR(Hit.Normal | Case.Normal, 1.f, 1e-2f);
  }
  EXPECT_GT(FGJKGeomLeafHullCache::Get().Num(), 0) << "the leaves' hulls were built on the way";
  FCheckResult Hit(1.f);
  const FGJKGeomSphere InFloor(30.f, FTranslationMatrix(FVector(-600, -600, 10)));
  EXPECT_FALSE(World->GloamSingleLineCheck(Hit, InFloor, 0x2086, 3, nullptr, Map.Hero));
  const FGJKGeomSphere Open(30.f, FTranslationMatrix(FVector(-600, -600, 100)));
  EXPECT_TRUE(World->GloamSingleLineCheck(Hit, Open, 0x2086, 3, nullptr, Map.Hero));
  FGJKGeomLeafHullCache::Get().Empty();
}

}  // namespace
