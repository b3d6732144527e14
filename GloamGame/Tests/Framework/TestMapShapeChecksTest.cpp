// The built-in map's floor and walls, loaded from its content's boxes, answer the game's shape
// checks through the level's BSP; its box meshes answer them through their simple collision.
#include "GJKGeom.h"
#include "GJKGeomLevel.h"
#include "GloamPawn_Hero.h"
#include "TestMapSupport.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnPhysicsAsset.h"
#include "UnStaticMeshComponent.h"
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

TEST(TestMapShapeChecksTest, ThePillarAnswersTheHerosBodyAsItsTrianglesAnswerTheEnginesBox) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  AStaticMeshActor* Pillar = Map.Level.FindActor<AStaticMeshActor>(TEXT("Pillar"));
  ASSERT_TRUE(Pillar && Pillar->StaticMeshComponent->StaticMesh);
  const URB_BodySetup* Body = Pillar->StaticMeshComponent->StaticMesh->BodySetup;
  ASSERT_TRUE(Body) << "the pillar's boxes are its simple collision";
  EXPECT_EQ(Body->AggGeom.BoxElems.Num(), 1);
  // The partition door's leaf keeps the empty body the map gives it.
  const UStaticMesh* Leaf = FindObject<UStaticMesh>(nullptr, TEXT("GloamTestMap.PartitionDoorMesh"));
  ASSERT_TRUE(Leaf && Leaf->BodySetup);
  EXPECT_EQ(Leaf->BodySetup->AggGeom.GetElementCount(), 0);

  // The pillar stands at (400, 400), its west face at x = 350.
  UWorld* World = Map.Level.GetWorld();
  AGloamPawn_Hero* Hero = Map.Hero;
  const FVector Extent(30, 30, 80);
  const DWORD Box = TRACE_World | TRACE_Blocking;
  for (const DWORD Flags : {Box, Box | TRACE_GameShape}) {
    SCOPED_TRACE(Flags & TRACE_GameShape ? "the hero's shape" : "a box");
    FCheckResult Hit(1.f);
    EXPECT_FALSE(World->ShapeExtentPointCheck(Hit, FVector(330, 400, 150), Extent, Flags, Hero));
    EXPECT_EQ(Hit.Actor, Pillar);
    EXPECT_TRUE(World->ShapeExtentPointCheck(Hit, FVector(310, 400, 150), Extent, Flags, Hero));

    FCheckResult Engine(1.f), Shape(1.f);
    const FVector Start(200, 400, 150), End(400, 400, 150);
    ASSERT_FALSE(World->SingleLineCheck(Engine, Hero, End, Start, Box, Extent));
    ASSERT_FALSE(World->ShapeExtentLineCheck(Shape, Hero, End, Start, Flags, Extent));
    EXPECT_EQ(Shape.Actor, Pillar);
    EXPECT_EQ(Engine.Actor, Pillar);
    EXPECT_NEAR(Shape.Time, Engine.Time, 0.01f);
    EXPECT_NEAR(Shape.Time, 120.f / 200.f, 0.01f);
    EXPECT_LT(Shape.Normal.X, -0.99f);
  }
}

}  // namespace
