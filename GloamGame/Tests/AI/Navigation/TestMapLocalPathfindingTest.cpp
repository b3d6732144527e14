// The built-in map's local path finding: its navigation world's manager gives the guards' family
// one area, which the world's frames keep taking obstacles into, and a map change builds again.
#include "GameContent.h"
#include "KyLocalPathfinding.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "KynapseLPF.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnPackage.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

Ky::LocalPathFindingService* LocalPathfinding(UKynapseWorld* _Navigation) {
  Ky::World* KitWorld = _Navigation->GetKitWorld();
  return KitWorld ? KitWorld->FindService<Ky::LocalPathFindingService>(Ky::ServiceKind::LocalPathFinding) : nullptr;
}

TEST(TestMapLocalPathfindingTest, TheGuardsAreaTakesInObstaclesAsTheWorldTicksAndIsBuiltAgainOnAMapChange) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Level.GetWorld());
  ASSERT_NE(Navigation, nullptr);
  // An engine exit in an earlier test takes the kit down; the world starts again as on load.
  if (!Navigation->GetKitWorld()) Navigation->CreateKitWorld();
  Ky::LocalPathFindingService* Lpf = LocalPathfinding(Navigation);
  ASSERT_NE(Lpf, nullptr) << "the world's services include the manager";
  ASSERT_EQ(Lpf->GetAreaCount(), 1);
  const Ky::LpfArea* Area = Lpf->GetArea(0);
  EXPECT_EQ(Area->GetName(), "Guards_GuardsLocalPathfinding");
  EXPECT_FLOAT_EQ(Area->GetRadius(), 0.5f) << "the family's 0.4 m and the margin";

  Level.BeginPlay();
  // A crate on the floor in the north-west quarter, clear of the walker's way.
  Ky::ObstacleManager& Obstacles = Navigation->GetKitWorld()->GetObstacleManager();
  Ky::Obstacle* Crate = Obstacles.CreateObstacle(1, nullptr);
  Ky::ObstacleShape Shape;
  for (const FVector& Corner : {FVector(-600, 500, 0), FVector(-500, 500, 0), FVector(-500, 600, 0), FVector(-600, 600, 0)}) {
    const FVector Kit = KyEngineToKit(Corner);
    Shape.Vertices.push_back(Ky::Vec3(Kit.X, Kit.Y, Kit.Z));
  }
  Shape.Height = 1.f;
  Obstacles.UpdateObstacle(Crate, Shape, Ky::Vec3());
  Obstacles.AddObstacle(Crate);
  Level.Tick(0.1f, 6);
  EXPECT_GE(Area->GetComputationCount(), 2) << "every half second";
  ASSERT_EQ(Area->GetZones().size(), 1u);
  EXPECT_EQ(Area->GetZones()[0].Source, Crate);
  Obstacles.DestroyObstacle(Crate);

  Level.GetWorld()->CleanupWorld();
  Ky::LocalPathFindingService* Rebuilt = LocalPathfinding(Navigation);
  ASSERT_NE(Rebuilt, nullptr);
  EXPECT_EQ(Rebuilt->GetAreaCount(), 1);
}

}  // namespace
