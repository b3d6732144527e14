// The engine's map-name query and the navigation world class a new world loads.
#include "KynapseEngine.h"
#include "MapAndWorldHooks.h"

#include "UnClass.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both tests change state that outlives them, the global world pointer and the navigation class
// name on AWorldInfo's default object, so the fixture puts both back after each test and frees
// every world it made.
class MapAndWorldHooksTest : public testing::Test {
protected:
  void TearDown() override {
    // The old world goes back first, so GWorld no longer points at one of the test's worlds when
    // they are cleaned up and collected.
    GWorld = SavedWorld;
    Defaults()->NavigationWorldClassName.Empty();
    for (UWorld* World : Worlds) {
      World->CleanupWorld();
      // A rooted object survives garbage collection, so each world leaves the root set before the
      // collection below.
      World->RemoveFromRoot();
    }
    UObject::CollectGarbage();
  }
  static AWorldInfo* Defaults() { return AWorldInfo::StaticClass()->GetDefaultObject<AWorldInfo>(); }
  UWorld* MakeWorld(const TCHAR* _Name) {
    UWorld* World = UWorld::CreateNew(_Name, FALSE);
    // A null world is not recorded, so TearDown can call through every entry; the tests assert on
    // the returned pointer themselves.
    if (World) Worlds.AddItem(World);
    return World;
  }
  UWorld* SavedWorld = GWorld;
  TArray<UWorld*> Worlds;
};

TEST_F(MapAndWorldHooksTest, ANewWorldLoadsTheNavigationClassItsInfoNames) {
  struct FCase {
    const char* ClassName;
    UClass* Expected;
  };
  const FCase Cases[] = {
      {"", nullptr},
      {"KynapseEngine.KynapseWorld", UKynapseWorld::StaticClass()},
      {"KynapseWorld", UKynapseWorld::StaticClass()},
      {"Engine.WorldInfo", nullptr},  // not a navigation world
      {"NoSuchPackage.NoSuchClass", nullptr},
  };
  INT Index = 0;
  for (const FCase& Case : Cases) {
    // Set before MakeWorld, because the world's info is expected to have its class resolved by the
    // time the world is returned.
    Defaults()->NavigationWorldClassName = Case.ClassName;
    UWorld* World = MakeWorld(*FString::Printf(TEXT("NavClassMap%d"), Index++));
    ASSERT_NE(World, nullptr) << Case.ClassName;
    ASSERT_NE(World->GetWorldInfo(), nullptr);
    EXPECT_EQ(World->GetWorldInfo()->NavigationWorldClass, Case.Expected) << Case.ClassName;
  }
}

TEST_F(MapAndWorldHooksTest, TheMapInPlayIsTheFirstPersistentStreamingLevelsElseTheWorldsPackage) {
  UWorld* World = MakeWorld(TEXT("CurrentNameMap"));
  ASSERT_NE(World, nullptr);
  GWorld = World;
  EXPECT_EQ(std::string(*GetCurrentMapName()), "CurrentNameMap");

  AWorldInfo* Info = World->GetWorldInfo();
  auto* Kismet = ConstructObject<ULevelStreamingKismet>(Info);
  Kismet->PackageName = FName(TEXT("StreamedPart"));
  Info->StreamingLevels.AddItem(Kismet);
  EXPECT_EQ(std::string(*GetCurrentMapName()), "CurrentNameMap") << "the first entry is not a persistent one";

  auto* Persistent = ConstructObject<ULevelStreamingPersistent>(Info);
  Persistent->PackageName = FName(TEXT("SeamlessMap"));
  // Insert(0) opens a slot at the front and moves the Kismet entry to index 1, so the persistent
  // level becomes the first entry and its package name is the expected answer.
  Info->StreamingLevels.Insert(0);
  Info->StreamingLevels(0) = Persistent;
  EXPECT_EQ(std::string(*GetCurrentMapName()), "SeamlessMap");
}

}  // namespace
