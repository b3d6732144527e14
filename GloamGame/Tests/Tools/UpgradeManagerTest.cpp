// Upgrade lists answer with the best upgrade the inventory holds.
#include "GloamInventorySystem.h"
#include "GloamUpgradeManager.h"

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

}  // namespace
