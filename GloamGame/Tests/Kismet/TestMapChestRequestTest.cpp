// The built-in map's level script asks TestChest for its "Open" action as the level script's
// interactant (a moment after the start) and waits for the answer: the request reaches the lid's
// tree, which takes a second to open; the answer is logged then. The script goes on from its
// checkpoint and asks once more; the second answer leaves no reservation behind.
#include "Data/GSOInteractionSlot.h"
#include "GameContent.h"
#include "GloamGameInfo.h"
#include "GloamLevelScriptTickets.h"
#include "GloamSmartObject.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

extern AGloamGameInfo* GCurrentGameInfo;

namespace {

TEST(TestMapChestRequestTest, TheChestOpensForTheLevelScriptsRequestASecondLater) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  AGloamGameInfo* SavedGameInfo = GCurrentGameInfo;
  auto* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_TRUE(Game);
  Level.GetWorldInfo()->Game = Game;
  Game->Init();
  ASSERT_TRUE(GCurrentGameInfo == Game && Game->LevelScriptTickets);
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  AGloamSmartObject* Chest = Level.FindActor<AGloamSmartObject>(TEXT("TestChest"));
  ASSERT_NE(Chest, nullptr);

  FScopedLogCapture Log;
  Level.BeginPlay();
  Level.Tick(1.f / 30.f, 33);
  EXPECT_FALSE(Log.Contains(TEXT("TestChest opened"))) << "still opening at 1.1 s";
  EXPECT_EQ(GCurrentGameInfo->LevelScriptTickets->mEntries.Num(), 1) << "the request holds its ticket meanwhile";
  Level.Tick(1.f / 30.f, 6);
  EXPECT_TRUE(Log.Contains(TEXT("TestChest opened")));
  EXPECT_FALSE(Log.Contains(TEXT("TestChest refused")));
  EXPECT_FALSE(Log.Contains(TEXT("Pure virtual not implemented"))) << "the level script's interactant has no animation";
  EXPECT_EQ(GCurrentGameInfo->LevelScriptTickets->mEntries.Num(), 1) << "the second request, past the checkpoint";
  Level.Tick(1.f / 30.f, 33);
  EXPECT_TRUE(Log.Contains(TEXT("TestChest opened again")));
  EXPECT_EQ(GCurrentGameInfo->LevelScriptTickets->mEntries.Num(), 0);
  const UGSOInteractionSlot* Slot = Chest->GetInteractionSlot();
  EXPECT_TRUE(!Slot || Slot->mTickets.Num() == 0) << "the completed interaction holds nothing";
  GCurrentGameInfo = SavedGameInfo;
}

}  // namespace
