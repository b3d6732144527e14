// The built-in map's level script asks TestChest for its "Open" action as the level script's
// interactant and waits for the answer: the request reaches the lid's tree, which has no branch
// for it, so it is refused at once, logged, and leaves no reservation behind.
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

#include <gtest/gtest.h>

extern AGloamGameInfo* GCurrentGameInfo;

namespace {

TEST(TestMapChestRequestTest, TheChestRefusesTheLevelScriptsOpenRequest) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  AGloamGameInfo* SavedGameInfo = GCurrentGameInfo;
  GCurrentGameInfo = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  GCurrentGameInfo->LevelScriptTickets = ConstructObject<UGloamLevelScriptTicketRegistry>(GCurrentGameInfo);
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  AGloamSmartObject* Chest = Level.FindActor<AGloamSmartObject>(TEXT("TestChest"));
  ASSERT_NE(Chest, nullptr);

  FScopedLogCapture Log;
  Level.BeginPlay();
  Level.Tick(1.f / 30.f, 30);
  EXPECT_TRUE(Log.Contains(TEXT("TestChest refused")));
  EXPECT_FALSE(Log.Contains(TEXT("TestChest opened")));
  EXPECT_EQ(GCurrentGameInfo->LevelScriptTickets->mEntries.Num(), 0);
  const UGSOInteractionSlot* Slot = Chest->GetInteractionSlot();
  EXPECT_TRUE(!Slot || Slot->mTickets.Num() == 0) << "the refused reservation holds nothing";
  GCurrentGameInfo = SavedGameInfo;
}

}  // namespace
