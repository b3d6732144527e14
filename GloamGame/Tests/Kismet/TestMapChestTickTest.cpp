// On the built-in map TestChest ticks through the game's smart-object tick manager only: the world's
// own passes never tick it, it ticks in the manager's lists while the level script's request keeps
// it busy, and it always stands in one of the manager's lists.
#include "GameContent.h"
#include "GloamGameInfo.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectTickManager.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnPackage.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

extern AGloamGameInfo* GCurrentGameInfo;

namespace {

TEST(TestMapChestTickTest, TheChestTicksThroughTheTickManagerAndNeverInTheWorldsPasses) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  AGloamGameInfo* SavedGameInfo = GCurrentGameInfo;
  auto* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_TRUE(Game);
  Level.GetWorldInfo()->Game = Game;
  Game->Init();
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  AGloamSmartObject* Chest = Level.FindActor<AGloamSmartObject>(TEXT("TestChest"));
  ASSERT_NE(Chest, nullptr);

  Level.BeginPlay();
  INT TickedFrames = 0;
  for (INT Frame = 0; Frame < 60; ++Frame) {
    Level.Tick(1.f / 30.f, 1);
    auto* Manager = Cast<UGloamSmartObjectTickManager>(Game->SmartObjectTickManager);
    ASSERT_TRUE(Manager);
    ASSERT_TRUE(Chest->bTickedApart);
    const INT Places = (Manager->mTickableActors.ContainsItem(Chest) ? 1 : 0) +
                       (Manager->mPriorityActors.ContainsItem(Chest) ? 1 : 0) +
                       (Manager->mDormantActors.ContainsItem(Chest) ? 1 : 0);
    ASSERT_EQ(Places, 1) << "frame " << Frame;
    const INT Index = Manager->mTickableActors.FindItemIndex(Chest);
    if (Index != INDEX_NONE && (Manager->mTickableStates[Index] & SOTICKSTATE_Ticked)) ++TickedFrames;
  }
  EXPECT_GT(TickedFrames, 0) << "the level script's request wakes it";
  GCurrentGameInfo = SavedGameInfo;
}

}  // namespace
