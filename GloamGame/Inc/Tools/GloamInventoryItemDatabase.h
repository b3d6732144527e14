// The item database: the settings object of every item the game knows, by the item's name (the
// object's name: "Consumables_BroadHeadArrow", "Core_Gold", "Upgrades_Focus_..."), the item
// categories by their name prefixes, and the items' texts from "Tst_Global_UI".
#pragma once

#include "UnArray.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnString.h"
#include "UnVector.h"

class UAkEvent;
class UGloamInventoryItemSettingsList;
class UGloamObjectReferenceBase;

class UGloamInventoryItemSettings : public UObject {
  DECLARE_CLASS(UGloamInventoryItemSettings, UObject, CLASS_Config, GloamGame)

public:
  // What one of it is worth in money ("Core_Gold"); shops treat 0 or less as free.
  INT mValue = 0;
  // An upgrade item's data (its value is the upgrade's); none for other items.
  UObject* mUpgradeData = nullptr;
  // The items that go with this one (an arrow kind's quiver, ...).
  TArray<UGloamInventoryItemSettings*> mRequiredItems;
  // How heavy it sounds when picked up (0 light, 1 medium, 2 heavy; heavier: silent), and its own
  // pick-up sound, which wins over the weight's.
  BYTE mWeightClass = 0;
  UAkEvent* mPickUpEvent = nullptr;
  // How rare its pick-up reads on the HUD: 0 common, 1 uncommon, 2 rare (others show nothing).
  BYTE mRarity = 0;
  // What the menus show of it: its icon texture and its 3D model.
  UGloamObjectReferenceBase* mIconReference = nullptr;
  UGloamObjectReferenceBase* mUIMeshReference = nullptr;

  // Empties _Names, then appends the name of every set entry of mRequiredItems, in order.
  void GetRequiredItemNames(TArray<FName>& _Names) const;
};

// What a loot entry of _Count items is worth; 0 without an item. Saturates instead of wrapping.
INT GetLootEntryValue(const UGloamInventoryItemSettings* _Item, INT _Count);

// What completing a collection grants: a count of an item.
struct FGloamCollectionReward {
  UGloamInventoryItemSettings* mItem = nullptr;
  INT mCount = 0;
};
DECLARE_STRUCT(FGloamCollectionReward)

// A collection of items (the special loot sets); their pick-up has the collection's sound.
class UGSOCollection : public UObject {
  DECLARE_CLASS(UGSOCollection, UObject, 0, GloamGame)

public:
  enum { COLLECTIONFLAG_Skippable = 0x2 };

  // Item settings, and collections whose items count as this one's.
  TArray<UObject*> mItems;
  // The keys of its name and of its description in the UI's texts.
  FString mDisplayName;
  FString mDescriptionKey;
  TArray<FGloamCollectionReward> mRewards;
  // Bit 1: left out of the counts that skip flagged collections.
  DWORD mCollectionFlags = 0;

  // At least one item, and the hero holds some of each.
  UBOOL IsComplete() const;
  // A flagged collection is left out of the counts, its own items' count included.
  UBOOL CountsItems() const { return !(mCollectionFlags & COLLECTIONFLAG_Skippable); }
  // Its description from the UI's texts ("Tst_Global_UI"); empty without a key.
  FString GetLocalizedDescription() const;
};

// An item category: the items whose names begin with Prefix, their texts in Section of
// "Tst_Global_UI".
struct FGloamInventoryItemCategory {
  enum { CATEGORYFLAG_Valuable = 0x1 };

  FString Prefix;
  FString Section;
  DWORD Flags = 0;
};
DECLARE_STRUCT(FGloamInventoryItemCategory)

// Declared for the script side; natively only the turn of the item's 3D preview.
class UGloamInventoryItemSettingsData : public UObject {
  DECLARE_CLASS(UGloamInventoryItemSettingsData, UObject, 0, GloamGame)

public:
  // Degrees: yaw, the angle about the X axis, and a third value the preview does not use.
  FVector UIMeshRotation = FVector(0.f, 0.f, 0.f);
};

class UGloamInventoryItemDatabase : public UObject {
  DECLARE_CLASS(UGloamInventoryItemDatabase, UObject, CLASS_Config, GloamGame)

public:
  // In priority order: the first that matches an item gives its texts.
  TArray<FGloamInventoryItemCategory> mCategories;
  // Every item of the game, by name; filled by Initialize.
  NOT_REFLECTED TMap<FName, UGloamInventoryItemSettings*> mItemsByName;
  TArray<UGSOCollection*> mCollections;
  // Read by the menus only.
  UGloamInventoryItemSettingsList* mSecondaryCollections = nullptr;
  // The arrow kinds the bow fires (gear-capacity upgrades raise their caps), the consumables
  // (item-capacity upgrades raise theirs), and the list whose package holds every item.
  UGloamInventoryItemSettingsList* mGearItems = nullptr;
  UGloamInventoryItemSettingsList* mConsumableItems = nullptr;
  UGloamInventoryItemSettingsList* mAllItems = nullptr;

  // The arrow items the editor offers where a behaviour-tree condition names an arrow.
  TArray<UGloamInventoryItemSettings*> mArrows;

  // Builds mItemsByName: in the game every item object of mAllItems' package, listed or not; in
  // the editor the list's own entries. An item met twice keeps one entry.
  SCRIPT_NATIVE(void, Initialize, ())

  // The item of that name; null when the game has none.
  UGloamInventoryItemSettings* FindItem(FName _Name) const;
  // Some gear item has that name.
  UBOOL IsGearItem(FName _Name) const;
  UBOOL IsInGearItems(const UGloamInventoryItemSettings* _Item) const;
  UBOOL IsInConsumableItems(const UGloamInventoryItemSettings* _Item) const;
  // The custom hardest mode's classes: an arrow is a gear item, a resource a consumable.
  UBOOL IsArrowItem(const UGloamInventoryItemSettings* _Item) const { return IsInGearItems(_Item); }
  UBOOL IsResourceItem(const UGloamInventoryItemSettings* _Item) const { return IsInConsumableItems(_Item); }
  // Whether one of the collections holds the item.
  UBOOL IsInCollection(const UGloamInventoryItemSettings* _Item) const;
  // The collections, and the complete ones among them; with _bSkipFlagged without the
  // collections of flag bit 1.
  INT CountCollections(UBOOL _bSkipFlagged) const;
  INT CountCompletedCollections(UBOOL _bSkipFlagged) const;

  void Serialize(FArchive& Ar) override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;
};

// Walks a database's items in map order, only those whose name begins with the prefix (without
// regard to case; an empty prefix: every item).
class FGloamFilteredItemIterator {
public:
  FGloamFilteredItemIterator(const UGloamInventoryItemDatabase* _Database, const FString& _Prefix);
  explicit operator bool() const { return mIndex < mItems.Num(); }
  void operator++();
  UGloamInventoryItemSettings* operator*() const { return mItems(mIndex); }
  UGloamInventoryItemSettings* operator->() const { return mItems(mIndex); }

private:
  TArray<UGloamInventoryItemSettings*> mItems;
  INT mIndex = 0;
};
using FilteredItemIterator = FGloamFilteredItemIterator;

// The running game info's database, or the class's default object when no game runs.
const UGloamInventoryItemDatabase* GetItemDatabaseOrDefault();

// The item's texts: the first category whose prefix begins the key and whose section holds the
// key gives the text; "?" and the key when none does (and without a running game).
FString LocalizeItemKey(const UObject* _Item, const FString& _Key);
// The display name (_bPlural: the key "<name>_P").
FString LocalizeItemName(const UObject* _Item, UBOOL _bPlural = FALSE);
FString LocalizeItemDescription(const UObject* _Item);
FString LocalizeItemBoughtText(const UObject* _Item);
FString GetItemEffectText(const UObject* _Item);
FString LocalizeItemContent(const UObject* _Item);

// The object's name begins with the text, without regard to case; never for an empty text.
UBOOL ObjectNameBeginsWith(const UObject* _Object, const FString& _Prefix);
// The same with a name; always for None.
UBOOL ObjectNameBeginsWithName(const UObject* _Object, FName _Prefix);
// The item is set and its name begins with the prefix of a valuable category.
UBOOL IsValuableItem(const UObject* _Item);

// The loot collections: the first of the list whose items hold the object, or null.
UGSOCollection* FindCollectionContaining(const UObject* _Object, const TArray<UGSOCollection*>& _Collections);
// The running game's loot collections (its item database's); null without a game or a database.
const TArray<UGSOCollection*>* GetGameLootCollections();
