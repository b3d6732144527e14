// The test map's painting: its frame search puts the placement's material option on the frame
// and finds its setting; and the chest's global data has its action map after the start.
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataKinds.h"
#include "GSOGameplaySettings.h"
#include "GameContent.h"
#include "GloamGameInfo.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnMaterial.h"
#include "UnPackage.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

// Loads the map package, fills a test level from it, starts the game info and then looks at two of
// the smart objects the map placed. The steps depend on each other: the level can only be filled
// once the package is in memory, and the objects are looked up by name in the level that was
// filled. The painting checks follow its material and its frame search, the chest checks its
// action map.
TEST(TestPaintingTest, ThePaintingShowsItsOptionAndTheChestsActionsAreMapped) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  Level.GetWorld()->GetWorldInfo()->Game = Game;
  Game->Init();
  // The search is bound to this level as the outer object. A missing name or an object of another
  // class gives null, so the result is asserted before use.
  const auto Find = [&](const TCHAR* _Name) {
    return Cast<AGloamSmartObject>(UObject::StaticFindObject(AGloamSmartObject::StaticClass(), Level.GetLevel(), _Name));
  };

  AGloamSmartObject* Painting = Find(TEXT("TestPainting"));
  ASSERT_TRUE(Painting && Painting->IsReadyForInitialization());
  // The cast gives null for a main mesh of another component class, which the next assert catches
  // before slot 0 is read.
  UStaticMeshComponent* Frame = Cast<UStaticMeshComponent>(Painting->GetMainMesh());
  ASSERT_TRUE(Frame);
  ASSERT_TRUE(Frame->GetMaterial(0));
  EXPECT_EQ(Frame->GetMaterial(0)->GetName(), FString(TEXT("PaintingGilt")));
  auto* Search = Cast<UGSOConfigDataFrameSearchInstance>(Painting->mSystemComponent->FindConfigData(
      UGSOConfigDataFrameSearch::StaticClass(), FName(TEXT("Default")), TRUE));
  ASSERT_TRUE(Search);
  FFrameSearchSetting Setting;
  EXPECT_TRUE(Search->GetSetting(Setting));
  EXPECT_EQ(Setting.mName, FName(TEXT("BehindPainting")));

  AGloamSmartObject* Chest = Find(TEXT("TestChest"));
  ASSERT_TRUE(Chest && Chest->IsReadyForInitialization());
  UGSOConfigDataGlobal* Global = Chest->FindConfigDataGlobal(FName(TEXT("Default")));
  ASSERT_TRUE(Global);
  // An assert, since the next line reads through the returned pointer.
  ASSERT_TRUE(Global->FindAction(FName(TEXT("PickLock"))));
  EXPECT_EQ(Global->FindAction(FName(TEXT("PickLock")))->mInputActionName, FName(TEXT("Interact")));
}

}  // namespace
