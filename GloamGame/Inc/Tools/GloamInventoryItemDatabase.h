// The item database: the settings object of every item the game knows, by the item's name (the
// object's name: "Upgrades_Focus_...", "Upgrades_Gear_...", "Item_...").
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnString.h"

class UGloamItemSettings : public UObject {
  DECLARE_CLASS(UGloamItemSettings, UObject, 0, GloamGame)
};

class UGloamInventoryItemDatabase : public UObject {
  DECLARE_CLASS(UGloamInventoryItemDatabase, UObject, 0, GloamGame)

public:
  TArray<UGloamItemSettings*> mItems;

  // The item of that name; null when the game has none.
  UGloamItemSettings* FindItem(FName _Name) const;
  // The items whose name begins with _Filter (without regard to case; empty: every item).
  void GetItems(TArray<UGloamItemSettings*>& _Out, const FString& _Filter = FString()) const;
};
