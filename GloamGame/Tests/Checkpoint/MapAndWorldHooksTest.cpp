// The engine's map-name query and the navigation world class a new world loads.
#include "GloamSequenceAnimInfo.h"
#include "KynapseEngine.h"
#include "MapAndWorldHooks.h"

#include "UnAnimSequence.h"
#include "UnAsyncLoading.h"
#include "UnClass.h"
#include "UnContentRegistry.h"
#include "UnObjPackage.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Exercises the map-name query, the loading of a navigation class by name and the creation of a
// sequence's info object. Tests on the fixture make worlds through MakeWorld, which records them
// so that TearDown can release them. They also change two things that outlive a test, GWorld and
// the default AWorldInfo, and TearDown resets both. The sequence test at the end uses no fixture
// and works in packages of its own.
class MapAndWorldHooksTest : public testing::Test {
protected:
  void TearDown() override {
    GWorld = SavedWorld;
    Defaults()->NavigationWorldClassName.Empty();
    for (UWorld* World : Worlds) {
      World->CleanupWorld();
      // A rooted object survives collection, so the root has to go before CollectGarbage runs.
      World->RemoveFromRoot();
    }
    UObject::CollectGarbage();
  }
  static AWorldInfo* Defaults() { return AWorldInfo::StaticClass()->GetDefaultObject<AWorldInfo>(); }
  UWorld* MakeWorld(const TCHAR* _Name) {
    UWorld* World = UWorld::CreateNew(_Name, FALSE);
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
    // The name goes on the default object before the world exists, because the new world's info
    // starts from those defaults and the class is looked up during creation.
    Defaults()->NavigationWorldClassName = Case.ClassName;
    // The worlds of earlier cases stay alive until TearDown, so the index gives each its own name,
    // NavClassMap0 to NavClassMap4.
    UWorld* World = MakeWorld(*FString::Printf(TEXT("NavClassMap%d"), Index++));
    ASSERT_NE(World, nullptr) << Case.ClassName;
    ASSERT_NE(World->GetWorldInfo(), nullptr);
    EXPECT_EQ(World->GetWorldInfo()->NavigationWorldClass, Case.Expected) << Case.ClassName;
  }
}

TEST_F(MapAndWorldHooksTest, TheMapInPlayIsTheFirstPersistentStreamingLevelsElseTheWorldsPackage) {
  UWorld* World = MakeWorld(TEXT("CurrentNameMap"));
  ASSERT_NE(World, nullptr);
  // GetCurrentMapName takes no argument, so the world under test has to be installed as GWorld
  // first.
  GWorld = World;
  EXPECT_EQ(std::string(*GetCurrentMapName()), "CurrentNameMap");

  AWorldInfo* Info = World->GetWorldInfo();
  auto* Kismet = ConstructObject<ULevelStreamingKismet>(Info);
  Kismet->PackageName = FName(TEXT("StreamedPart"));
  Info->StreamingLevels.AddItem(Kismet);
  EXPECT_EQ(std::string(*GetCurrentMapName()), "CurrentNameMap") << "the first entry is not a persistent one";

  auto* Persistent = ConstructObject<ULevelStreamingPersistent>(Info);
  Persistent->PackageName = FName(TEXT("SeamlessMap"));
  // Opens a slot at index 0 and moves the Kismet level to index 1, so the persistent level becomes
  // the first entry.
  Info->StreamingLevels.Insert(0);
  Info->StreamingLevels(0) = Persistent;
  EXPECT_EQ(std::string(*GetCurrentMapName()), "SeamlessMap");
}

TEST(SequenceAnimInfoTest, ASequenceThatAsksGetsTheGamesInfoWhenSetUpButNotDuringAsyncLoading) {
  UPackage* Package = UPackage::CreatePackage(TEXT("SequenceInfoAnims"));
  auto* Set = ConstructObject<UAnimSet>(Package, FName(TEXT("Set")));
  UAnimSequence* Plain = Set->AddSequence(FName(TEXT("Walk")));
  UAnimSequence* Asking = Set->AddSequence(FName(TEXT("Vault")));
  Asking->bCreateSequenceAnimInfo = 1;
  Plain->PostLoad();
  EXPECT_EQ(Plain->SequenceAnimInfo, nullptr);

  FContentRegistry::Get().DefinePackage(TEXT("SequenceInfoPending"));
  ASSERT_TRUE(LoadPackageAsync(FName(TEXT("SequenceInfoPending"))));
  // The request has to be still pending here, or the PostLoad below would not be tested during
  // loading.
  ASSERT_TRUE(IsAsyncLoading());
  Asking->PostLoad();
  EXPECT_EQ(Asking->SequenceAnimInfo, nullptr);
  FlushAsyncLoading();

  Asking->PostLoad();
  // Cast gives null for an object of another class, so the assertion below checks the type as well
  // as the presence.
  auto* Info = Cast<UGloamSequenceAnimInfo>(Asking->SequenceAnimInfo);
  ASSERT_NE(Info, nullptr);
  EXPECT_EQ(Info->GetSequence(), Asking);
  EXPECT_EQ(std::string(*Info->GetName()), std::string(*Asking->GetName()) + "_RootMotionExtracter");
  EXPECT_TRUE(Info->HasAnyFlags(RF_Public));
  EXPECT_TRUE(Info->HasAnyFlags(RF_Transactional));
  // Set up again, the sequence drops the former info for a new one.
  Info->Rename(TEXT("FormerInfo"));
  // The rename above frees the name derived from the sequence, so old and new info can exist
  // together and their pointers can be compared.
  Asking->PostLoad();
  EXPECT_NE(Asking->SequenceAnimInfo, Info);
  EXPECT_NE(Asking->SequenceAnimInfo, nullptr);
}

}  // namespace
