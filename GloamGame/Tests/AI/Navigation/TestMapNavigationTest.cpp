// The built-in map's navigation world: named by its world information, loaded with the map, with a
// kit world of one database (the guards' family) that each frame advances and a map change
// rebuilds empty.
#include "GameContent.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "KynapseWorldServices.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnPackage.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapNavigationTest, TheMapsNavigationWorldHasOneFamilyAndItsClockAdvances) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Level.GetWorld());
  ASSERT_NE(Navigation, nullptr) << *Level.GetWorldInfo()->KynapseWorldName;
  // An engine exit in an earlier test of this process takes the kit down with the worlds' kit
  // worlds; the map's world then starts again as it would on load.
  if (!Navigation->GetKitWorld()) Navigation->CreateKitWorld();
  ASSERT_NE(Navigation->GetKitWorld(), nullptr);
  ASSERT_EQ(Navigation->PathdataFamilies.Num(), 1);
  Ky::DatabaseManager& Databases = Navigation->GetKitWorld()->GetDatabaseManager();
  ASSERT_EQ(Databases.GetDatabaseCount(), 1);
  EXPECT_EQ(Databases.GetDatabase(0)->GetName(), "Guards");
  ASSERT_EQ(Navigation->Services.Num(), 3);
  for (UKynapseWorldService* Service : Navigation->Services) EXPECT_NE(Service->mKitObject, nullptr);

  FLOAT Start = 0.f, Last, Async;
  ASSERT_TRUE(Navigation->GetKitTimings(Start, Last, Async));
  Level.BeginPlay();
  Level.Tick(0.1f, 5);
  FLOAT Now = 0.f;
  ASSERT_TRUE(Navigation->GetKitTimings(Now, Last, Async));
  EXPECT_NEAR(Now - Start, 0.5f, 1e-4f);

  // A map change: a new kit world, its database waiting for the pathdata.
  Level.GetWorld()->CleanupWorld();
  ASSERT_TRUE(Navigation->GetKitTimings(Now, Last, Async));
  EXPECT_EQ(Now, 0.f) << "a new kit world";
  ASSERT_EQ(Navigation->GetKitWorld()->GetDatabaseManager().GetDatabaseCount(), 1);
  EXPECT_FALSE(Navigation->GetKitWorld()->GetDatabaseManager().GetDatabase(0)->HasData());
}

// The map's navigation names the clear-area agents, and the AI manager's start sets their
// traversal for them.
TEST(TestMapNavigationTest, TheMapsClearAreaAgentsHaveTheirTraversal) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  Map.Level.Tick(1.f / 30.f);
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map.Level.GetWorld());
  ASSERT_TRUE(Navigation && Navigation->GetKitWorld());
  const Ky::TraversalRegistry& Registry = Navigation->GetKitWorld()->GetTraversalRegistry();
  const int Type = Registry.FindAgentType("ClearAreaAgent");
  ASSERT_GE(Type, 0);
  const int Kind = Registry.FindKind("ClearAreaTraversal");
  ASSERT_GE(Kind, 0);
  EXPECT_EQ(Registry.GetDescriptor(Kind)->AgentType, Type);
}

}  // namespace
