// What the hero's begin play gives him on a map of the game: his inventory, the three upgrade
// managers that read it, and his XP settings from the game's settings content.
#include "Broadcast/BroadcastPublisher.h"
#include "GameContent.h"
#include "GloamHeroSettings.h"
#include "GloamInventorySystem.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUpgradeManager.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

TEST(HeroBeginPlayTest, AHeroOnTheMapOwnsAnInventoryItsUpgradeManagersReadAndTheContentsXP) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  // The start-up content sets the hero's defaults for this process; they are put back at the end.
  AGloamPawn_Hero* Defaults = AGloamPawn_Hero::StaticClass()->GetDefaultObject<AGloamPawn_Hero>();
  UGloamXPSettings* const SavedXP = Defaults->mXPSettings;
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("Startup"), LOAD_None));

  FTestLevelBuilder Level(TEXT("HeroBeginPlayMap"));
  Level.AddFloor(FVector(0, 0, 0), 1000.f, 1000.f);
  Level.Build();
  Level.BeginPlay();
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                                AGloamPawn_Hero::StaticClass(),
                                                                AGloamPlayerController::StaticClass()));
  ASSERT_TRUE(Hero);
  ASSERT_TRUE(Hero->mInventory);
  UClass* const Expected[] = {UGloamGearUpgradeManager::StaticClass(), UGloamFocusUpgradeManager::StaticClass(),
                              UGloamItemUpgradeManager::StaticClass()};
  for (INT i = 0; i < 3; ++i) {
    ASSERT_TRUE(Hero->mUpgradeManagers[i]) << i;
    EXPECT_EQ(Hero->mUpgradeManagers[i]->GetClass(), Expected[i]);
    EXPECT_EQ(Hero->mUpgradeManagers[i]->mInventory, Hero->mInventory);
  }

  // A lock picked anywhere reaches him over the bus and pays the content's amount, in the item the
  // game's database knows as "Core_XP".
  FSavedGameInfo SavedGame;
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_TRUE(Game);
  if (!Game->ItemDatabase) Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Game);
  UseShippedItemDatabase(Game);
  GCurrentGameInfo = Game;
  ASSERT_TRUE(Game->ItemDatabase->FindItem(FName(NAME_Core_XP)));
  ASSERT_TRUE(Hero->mXPSettings);
  EXPECT_EQ(Hero->mXPSettings->GetPathName(), FString(TEXT("Prog_GP_Settings.Settings_XP")));
  ASSERT_GT(Hero->mXPSettings->PickLockCompleted, 0);
  UBroadcastPublisher* Locks = ConstructObject<UBroadcastPublisher>();
  Locks->SetChannel(BROADCAST_LockPicked);
  Locks->PublishEmpty(BROADCAST_LockPicked);
  EXPECT_EQ(Hero->mInventory->GetItemCount(FName(NAME_Core_XP)), Hero->mXPSettings->PickLockCompleted);

  Defaults->mXPSettings = SavedXP;
}

}  // namespace
