// Item counts by item name, with per-item caps: the hero's inventory, the game's upgrade
// inventories, and the shops with their locked and unlocked stock. Every change is told to the
// owner's level script and to the message bus (BROADCAST_ItemAcquired, BROADCAST_ItemCountChanged).
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamManager.h"
#include "UnArray.h"
#include "UnMap.h"
#include "UnName.h"
#include "UnScript.h"
#include "UnString.h"

class AActor;
class FArchive;
class FOutputDevice;
class UBroadcastPublisher;
class UGloamInventoryItemSettings;
class UGloamInventoryItemSettingsList;

// An item and a count (a cap in the limited-amount list). A fresh record holds no item and 1.
struct FGloamItemStack {
  UGloamInventoryItemSettings* Item = nullptr;
  INT Count = 1;

  // Item set and Count not negative.
  UBOOL IsValid() const { return Item != nullptr && Count >= 0; }
  // The item's worth times the count; 0 without an item.
  INT GetTotalValue() const;
};
DECLARE_STRUCT(FGloamItemStack)
FArchive& operator<<(FArchive& Ar, FGloamItemStack& _Item);

// An addition the HUD notifies, with the reason it shows ("HUD_XP_PickLockCompleted").
struct FGloamInventoryNotice {
  FName mItem;
  INT mCount = 0;
  FName mReason;
};
DECLARE_STRUCT(FGloamInventoryNotice)

// Declared for the script side; nothing native of its own.
class UGloamInventoryItemWorkshop : public UGloamManager {
  DECLARE_CLASS(UGloamInventoryItemWorkshop, UGloamManager, 0, GloamGame)
};

class UGloamInventorySystem : public UGloamManager {
  DECLARE_CLASS(UGloamInventorySystem, UGloamManager, CLASS_Config, GloamGame)

public:
  // The cap of an item without one.
  static constexpr INT UnlimitedCount = 2147483647;

  // Where the item messages go; sent only while somebody listens.
  UBroadcastPublisher* mPublisher = nullptr;
  // Every item the inventory has known, by name; an entry stays at 0 until taken out.
  TMap<FName, INT> mItemCounts;
  // The items that came in as new entries with a count, each once.
  TArray<FName> mNewItemNames;
  // The items' caps (Count); the first entry of an item counts, an item without one is unlimited.
  TArray<FGloamItemStack> mLimitedAmountItemList;
  // The hero's tick writes the listing below every frame.
  BITFIELD bShowDebugListing : 1 = 0;

  // The map whose rune gives its focus points once ("Core_FocusPoint"), and the level scripts'
  // global boolean that remembers it did (configuration).
  FString RuneDistrictMapName;
  FString RuneCollectedVariable;
  // Where ListToConsole writes; the game's log when null.
  NOT_REFLECTED FOutputDevice* mConsole = nullptr;

  // The HUD's reward notifications still to show, oldest first.
  TArray<FGloamInventoryNotice> mNotices;

  // The item the hero has in hand (None: none).
  FName mSelectedItem;
  void SelectItem(FName _Item) { mSelectedItem = _Item; }
  // How much the item in hand makes an NPC's strikes miss; no item carries a factor yet.
  FLOAT GetMissChanceFactor() const { return 1.f; }

  // -- Script natives ---------------------------------------------------------------------------
  SCRIPT_NATIVE(void, Initialize, ())
  // By name, through the running game's item database: the count afterwards; 0 when the item is
  // unknown or nothing was added (removed).
  virtual INT AddItemByName(FName _Item, INT _Count, UBOOL _bFlag);
  virtual INT RemoveItemByName(FName _Item, INT _Count, UBOOL _bFlag);
  // Sum of the counts of the entries whose names begin with the prefix (no case; empty: all).
  SCRIPT_CONST_NATIVE(INT, GetTotalItemCount, (const FString& _Prefix))
  // 0 without an entry.
  SCRIPT_CONST_NATIVE(INT, GetItemCount, (FName _Item))
  // Adds or removes the difference: caps, money and the rune rule apply; the count afterwards.
  SCRIPT_NATIVE(INT, SetItemCount, (FName _Item, INT _Count, UBOOL _bFlag))
  // The names of the entries whose names begin with the prefix, entries at 0 included.
  SCRIPT_CONST_NATIVE(void, GetInventoryItems, (TArray<FName> & _Names, const FString& _Prefix))
  // The counts become the records' (set items, counts above 0), quietly.
  SCRIPT_NATIVE(void, SetContent, (const TArray<FGloamItemStack>& _Items))
  SCRIPT_NATIVE(void, SetLimitedAmountItemList, (const TArray<FGloamItemStack>& _Items))
  // One line per entry the database holds: "%3d %s (%s)" (count, display name, item name).
  SCRIPT_NATIVE(void, ListToConsole, ())
  SCRIPT_STATIC_NATIVE(UBOOL, IsInventoryItemValid, (const FGloamItemStack& _Item))
  // The hero's inventory, or a smart object's "mInventory"; null for any other actor.
  SCRIPT_STATIC_NATIVE(UGloamInventorySystem*, GetInventorySystem, (AActor * _Actor))

  // -- The rest of the inventory's operations ------------------------------------------------------
  // Takes the entry out (telling its count fell to 0); FALSE when there was none.
  virtual UBOOL RemoveItemEntry(FName _Item);
  // Tells every entry fell to 0 (in a running game, with a live owner), then empties the counts.
  virtual UBOOL ClearInventory();
  // The item is in the new-items list.
  virtual UBOOL IsItemNew(FName _Item) const;
  // Takes the item out of the new-items list (nothing when it is not there).
  virtual void ClearNewItem(FName _Item);
  // The owner's level-script events and BROADCAST_ItemCountChanged (name, new, old, flag).
  virtual void OnItemCountChanged(FName _Item, INT _OldCount, INT _NewCount, UBOOL _bFlag);
  // BROADCAST_ItemAcquired (name, flag).
  virtual void OnItemAcquired(FName _Item, UBOOL _bFlag);

  // The forms by settings object, which do the work. Adding is capped and pays valuables'
  // worth in "Core_Gold"; removing never goes below 0 and keeps the entry.
  virtual INT AddItem(UGloamInventoryItemSettings* _Item, INT _Count, UBOOL _bFlag);
  virtual INT RemoveItem(UGloamInventoryItemSettings* _Item, INT _Count, UBOOL _bFlag);
  // The record's item and count when the record is valid; else 0.
  INT AddInventoryItem(const FGloamItemStack& _Record, UBOOL _bFlag);
  INT RemoveInventoryItem(const FGloamItemStack& _Record, UBOOL _bFlag);
  // Money, experience and focus points are items of the name table; an amount of 0 or less
  // changes nothing.
  INT AddGold(INT _Amount, UBOOL _bFlag);
  INT RemoveGold(INT _Amount, UBOOL _bFlag);
  INT GetGold() const;
  INT AddXP(INT _Amount, UBOOL _bFlag);
  INT GetFocusPoints() const;
  // Adds a reward and queues its HUD notice with the reason, for what the add let through.
  INT AddRewardItem(FName _Item, INT _Count, FName _Reason);

  // The first cap entry of the item, else UnlimitedCount.
  INT GetItemMaxCount(const UGloamInventoryItemSettings* _Item) const;
  // Writes the cap into every entry of the item; adds none.
  void SetItemMaxCount(const UGloamInventoryItemSettings* _Item, INT _Cap);
  UBOOL IsItemAtMaxCount(const UGloamInventoryItemSettings* _Item) const;
  // An entry exists with a count above 0.
  UBOOL HasItem(FName _Item) const;
  // The names of the list's set elements that the inventory holds, in list order.
  void CollectOwnedItemNames(const UGloamInventoryItemSettingsList* _List, TArray<FName>& _Names) const;
  // GetItemCount summed over the list's set elements.
  INT GetTotalCountOfItems(const UGloamInventoryItemSettingsList* _List) const;
  // GetInventoryItems, each name replaced by its settings object (null for a name the database
  // does not hold).
  void GetInventoryItemSettings(TArray<UGloamInventoryItemSettings*>& _Items, const FString& _Prefix) const;
  void GetInventoryItemSettings(TArray<UGloamInventoryItemSettings*>& _Items, FName _Prefix) const;
  // The array becomes the names of the held items (count above 0) whose names begin with the
  // prefix (no case; empty: all held items), in the inventory's order.
  void CollectItemNamesWithPrefix(TArray<FName>& _Names, const FString& _Prefix) const;
  // The settings of the held items whose names begin with the category's text, in the
  // inventory's order; null for a name the running game's item database does not hold.
  void CollectItemsWithPrefix(TArray<UGloamInventoryItemSettings*>& _Items, FName _Category) const;
  // The held item names of the category (the caller tests their number).
  void HasItemsInCategory(TArray<FName>& _Names, FName _Category) const;
  // Some new item's name begins with the category's text (None: there is a new item).
  UBOOL HasNewItemInCategory(FName _Category) const;

  // The owning actor: the first actor among the outers.
  AActor* GetOwnerActor() const;

  // The manager's share of a checkpoint: the counts, then the caps. A record that does not read
  // whole, or holds a negative count or an invalid cap, leaves the inventory as it was.
  void WriteCheckpointData(FArchive& Ar) override;
  void ReadCheckpointData(FArchive& Ar) override;

  void PostInitProperties() override;

protected:
  // Reads the counts and caps into the arguments; FALSE (with a log line) when they are damaged.
  UBOOL ReadCountsAndCaps(FArchive& Ar, TMap<FName, INT>& _Counts, TArray<FGloamItemStack>& _Caps) const;
  // Tells every entry as it stands (old and new the same), walking a copy of the names: listeners
  // may change the inventory while they hear of it.
  void AnnounceAllCounts(UBOOL _bToZero, UBOOL _bFlag);
  // A running game and an owner that is not being destroyed.
  UBOOL MayAnnounceToAll() const;
};

// Walks an inventory's entries in map order whose items' names begin with the prefix (no case;
// empty: all); each entry's settings object is looked up by name in the running game's item
// database. Without a running game it yields nothing.
class FGloamInventoryItemIterator {
public:
  FGloamInventoryItemIterator(const UGloamInventorySystem* _Inventory, const FString& _Prefix);
  explicit operator bool() const { return mIndex < mNames.Num(); }
  void operator++() { ++mIndex; }
  FName GetItemName() const { return mNames(mIndex); }
  INT GetCount() const;
  UGloamInventoryItemSettings* GetItem() const;

private:
  const UGloamInventorySystem* mInventory;
  TArray<FName> mNames;
  INT mIndex = 0;
};

// What a shop gets when it is restocked for a progress index.
struct FGloamShopStock {
  INT mProgressIndex = 0;
  TArray<FGloamItemStack> mItems;
};
DECLARE_STRUCT(FGloamShopStock)

// A shop's stock: it announces nothing, saves its locked and unlocked lists with its counts, and
// drops the items an objective watched once it is completed.
class UGloamInventorySystem_Shop : public UGloamInventorySystem, public BroadcastReceiver {
  DECLARE_CLASS(UGloamInventorySystem_Shop, UGloamInventorySystem, CLASS_Config, GloamGame)

public:
  TArray<FName> mLockedItemNames;
  TArray<FName> mUnlockedItemNames;
  TArray<FGloamShopStock> mStock;

  // Joins the game's managers.
  void Initialize() override;
  // Locks an item the shop holds; TRUE when it was locked now.
  SCRIPT_NATIVE(UBOOL, LockItem, (UGloamInventoryItemSettings * _Item))
  // Moves a locked item the shop holds to the unlocked list; TRUE when it was added there now.
  SCRIPT_NATIVE(UBOOL, UnlockItem, (UGloamInventoryItemSettings * _Item))

  UBOOL IsItemLocked(const UGloamInventoryItemSettings* _Item) const;
  UBOOL IsItemUnlocked(const UGloamInventoryItemSettings* _Item) const;
  UBOOL IsItemNameUnlocked(FName _Item) const;
  void EmptyLockedItemNames();
  void EmptyUnlockedItemNames();

  // Adds the stock entry of the progress index; FALSE, nothing changed, when there is none.
  UBOOL Restock(INT _ProgressIndex);

  UBOOL RemoveItemEntry(FName _Item) override;
  UBOOL ClearInventory() override;
  void OnItemCountChanged(FName, INT, INT, UBOOL) override {}
  void OnItemAcquired(FName, UBOOL) override {}
  void WriteCheckpointData(FArchive& Ar) override;
  void ReadCheckpointData(FArchive& Ar) override;

  // -- BroadcastReceiver: an objective completed drops the items it watched --------------------------
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;

private:
  // Hears the objectives' summaries from Initialize on.
  class UBroadcastSubscriber* mObjectiveSubscriber = nullptr;
};
