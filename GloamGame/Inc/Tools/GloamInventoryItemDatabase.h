// The item database: the settings object of every item the game knows, by the item's name (the
// object's name: "Upgrades_Focus_...", "Upgrades_Gear_...", "Item_...").
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnString.h"

class UAkEvent;

class UGloamItemSettings : public UObject {
  DECLARE_CLASS(UGloamItemSettings, UObject, 0, GloamGame)

public:
  // What one of it is worth as loot.
  INT mValue = 0;
  // How heavy it sounds when picked up (0 light, 1 medium, 2 heavy; heavier: silent), and its own
  // pick-up sound, which wins over the weight's.
  BYTE mWeightClass = 0;
  UAkEvent* mPickUpEvent = nullptr;
};

// What a loot entry of _Count items is worth; 0 without an item.
inline INT GetLootEntryValue(const UGloamItemSettings* _Item, INT _Count) { return _Item ? _Count * _Item->mValue : 0; }

// What completing a collection grants: a count of an item.
struct FGloamCollectionReward {
  UGloamItemSettings* mItem = nullptr;
  INT mCount = 0;
};
DECLARE_STRUCT(FGloamCollectionReward)

// A collection of items (the special loot sets); their pick-up has the collection's sound.
class UGSOCollection : public UObject {
  DECLARE_CLASS(UGSOCollection, UObject, 0, GloamGame)

public:
  TArray<UGloamItemSettings*> mItems;
  // The key of its name in the UI's texts.
  FString mDisplayName;
  TArray<FGloamCollectionReward> mRewards;
};

class UGloamInventoryItemDatabase : public UObject {
  DECLARE_CLASS(UGloamInventoryItemDatabase, UObject, 0, GloamGame)

public:
  TArray<UGloamItemSettings*> mItems;
  TArray<UGSOCollection*> mCollections;

  // The item of that name; null when the game has none.
  UGloamItemSettings* FindItem(FName _Name) const;
  // Whether one of the collections holds the item.
  UBOOL IsInCollection(const UGloamItemSettings* _Item) const;
  // The items whose name begins with _Filter (without regard to case; empty: every item).
  void GetItems(TArray<UGloamItemSettings*>& _Out, const FString& _Filter = FString()) const;

  // The arrow items the editor offers where a behaviour-tree condition names an arrow.
  TArray<UGloamItemSettings*> mArrows;
};

// The loot collections: the first of the list whose items hold the object, or null.
UGSOCollection* FindCollectionContaining(const UObject* _Object, const TArray<UGSOCollection*>& _Collections);
// The running game's loot collections (its item database's); null without a game or a database.
const TArray<UGSOCollection*>* GetGameLootCollections();
