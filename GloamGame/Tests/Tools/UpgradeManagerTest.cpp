// Upgrade lists answer with the best upgrade the inventory holds.
#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "GloamInventorySystem.h"
#include "GloamUpgradeManager.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

namespace {

TEST(UpgradeManagerTest, TheLastOwnedUpgradeOfAListGivesTheValueAndNoneGivesOne) {
  UGloamInventorySystem* Inventory = ConstructObject<UGloamInventorySystem>();
  UGloamUpgradeManagerBase* Manager = ConstructObject<UGloamUpgradeManagerBase>();
  Manager->mInventory = Inventory;
  FGloamUpgradeList& Bow = Manager->mLists(Manager->mLists.AddZeroed());
  Bow.mEntry = 392;
  for (const TCHAR* Name : {TEXT("Bow_1"), TEXT("Bow_2"), TEXT("Bow_3")}) Bow.mUpgrades.AddItem(FName(Name));
  Bow.mValues.AddItem(0.9f);
  Bow.mValues.AddItem(0.8f);  // no value for the third

  EXPECT_EQ(Manager->FindLastOwnedUpgrade(392), -1);
  EXPECT_EQ(Manager->GetOwnedUpgradeValue(392), 1.f);
  EXPECT_EQ(Manager->GetSingleUpgradeValue(), 1.f);

  // Owning a later upgrade without the earlier ones still counts: the scan runs from the end.
  Inventory->AddItemByName(FName(TEXT("Bow_2")), 1);
  EXPECT_EQ(Manager->FindLastOwnedUpgrade(392), 1);
  EXPECT_FLOAT_EQ(Manager->GetOwnedUpgradeValue(392), 0.8f);
  EXPECT_EQ(Manager->GetSingleUpgradeValue(), 1.f) << "the single upgrade is the list's first";

  Inventory->AddItemByName(FName(TEXT("Bow_1")), 1);
  EXPECT_FLOAT_EQ(Manager->GetSingleUpgradeValue(), 0.9f);
  Inventory->AddItemByName(FName(TEXT("Bow_3")), 1);
  EXPECT_EQ(Manager->FindLastOwnedUpgrade(392), 2);
  EXPECT_EQ(Manager->GetOwnedUpgradeValue(392), 1.f) << "an upgrade without a value changes nothing";

  EXPECT_EQ(Manager->FindLastOwnedUpgrade(7), -1) << "an entry without a list";
  Manager->mInventory = nullptr;
  EXPECT_EQ(Manager->FindLastOwnedUpgrade(392), -1);
  EXPECT_EQ(GetSingleUpgradeValue(nullptr), 1.f);
}

// The list (I, II, III) with the values 0.25, 0.5 and 0.9; the test chooses what is owned.
class UpgradeQueriesTest : public ::testing::Test {
protected:
  void SetUp() override {
    Inventory = ConstructObject<UGloamInventorySystem>();
    Manager = ConstructObject<UGloamUpgradeManagerBase>();
    Manager->mInventory = Inventory;
    const FLOAT Values[] = {0.25f, 0.5f, 0.9f};
    const TCHAR* Names[] = {TEXT("Upgrade_I"), TEXT("Upgrade_II"), TEXT("Upgrade_III")};
    for (INT Index = 0; Index < 3; ++Index) {
      UGloamUpgrade* Upgrade = ConstructObject<UGloamUpgrade>(UObject::GetTransientPackage(), FName(Names[Index]));
      Upgrade->mItemSettings = ConstructObject<UGloamUpgradeItemSettings>();
      Upgrade->mItemSettings->Value = Values[Index];
      List.AddItem(Upgrade);
    }
    SavedGame = GCurrentGameInfo;
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }
  void Own(INT _Index) { Inventory->AddItemByName(List(_Index)->GetFName(), 1); }

  UGloamInventorySystem* Inventory = nullptr;
  UGloamUpgradeManagerBase* Manager = nullptr;
  TArray<UGloamUpgrade*> List;
  AGloamGameInfo* SavedGame = nullptr;
};

TEST_F(UpgradeQueriesTest, TheIncrementIsOverTheOwnedUpgradeBeforeTheLast) {
  EXPECT_FALSE(Manager->IsLastOwnedUpgrade(FName(TEXT("Upgrade_I")), List));
  EXPECT_EQ(Manager->GetLastOwnedUpgradeValue(List), 0.f) << "nothing owned: 0, not 1";
  EXPECT_EQ(Manager->GetLastOwnedUpgradeIncrement(List), 0.f);

  Own(0);
  EXPECT_TRUE(Manager->IsLastOwnedUpgrade(FName(TEXT("Upgrade_I")), List));
  EXPECT_FLOAT_EQ(Manager->GetLastOwnedUpgradeIncrement(List), 0.25f) << "only the first: all of its value";

  Own(2);
  EXPECT_TRUE(Manager->IsLastOwnedUpgrade(FName(TEXT("Upgrade_III")), List));
  EXPECT_FALSE(Manager->IsLastOwnedUpgrade(FName(TEXT("Upgrade_I")), List));
  EXPECT_FLOAT_EQ(Manager->GetLastOwnedUpgradeValue(List), 0.9f);
  EXPECT_FLOAT_EQ(Manager->GetLastOwnedUpgradeIncrement(List), 0.9f - 0.25f) << "II is skipped: not owned";

  // An owned upgrade without settings gives no value and is passed over by the increment.
  Own(1);
  List(1)->mItemSettings = nullptr;
  EXPECT_FLOAT_EQ(Manager->GetLastOwnedUpgradeIncrement(List), 0.9f - 0.25f);
  List(2)->mItemSettings = nullptr;
  EXPECT_EQ(Manager->GetLastOwnedUpgradeValue(List), 0.f);
  EXPECT_FLOAT_EQ(Manager->GetLastOwnedUpgradeIncrement(List), -0.25f);
  EXPECT_FALSE(Manager->IsUpgradeAvailable(nullptr));
}

TEST_F(UpgradeQueriesTest, RestrictedUpgradesLeaveOnlyTheAllowedList) {
  for (INT Index = 0; Index < 3; ++Index) Own(Index);
  FTestLevelBuilder Level(TEXT("UpgradeMap"));
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_TRUE(Game);
  Game->DifficultyManager = ConstructObject<UGloamDifficultyManager>(Game);
  GCurrentGameInfo = Game;
  EXPECT_TRUE(Manager->IsUpgradeAvailable(List(2))) << "the option is off";

  Game->DifficultyManager->SetCustomOption(DIFFICULTYOPTION_RestrictedUpgrades, TRUE);
  for (INT Index = 0; Index < 3; ++Index) EXPECT_FALSE(Manager->IsUpgradeAvailable(List(Index)));
  EXPECT_FALSE(Manager->IsLastOwnedUpgrade(FName(TEXT("Upgrade_III")), List));
  EXPECT_EQ(Manager->GetLastOwnedUpgradeValue(List), 0.f);
  EXPECT_EQ(Manager->GetLastOwnedUpgradeIncrement(List), 0.f);

  Manager->mAllowedUpgrades.AddItem(List(0));
  Manager->mAllowedUpgrades.AddItem(List(1));
  EXPECT_TRUE(Manager->IsLastOwnedUpgrade(FName(TEXT("Upgrade_II")), List));
  EXPECT_FLOAT_EQ(Manager->GetLastOwnedUpgradeIncrement(List), 0.5f - 0.25f);
}

}  // namespace
