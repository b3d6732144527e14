// Item counts by item name: the hero's inventory, and a station's shop with its restocks.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class FArchive;

// An addition the HUD notifies, with the reason it shows ("HUD_XP_PickLockCompleted").
struct FGloamInventoryNotice {
  FName mItem;
  INT mCount = 0;
  FName mReason;
};
DECLARE_STRUCT(FGloamInventoryNotice)

struct FGloamInventoryItem {
  FName mItem;
  INT mCount = 0;
};
DECLARE_STRUCT(FGloamInventoryItem)
FArchive& operator<<(FArchive& Ar, FGloamInventoryItem& _Item);

class UGloamInventorySystem : public UObject {
  DECLARE_CLASS(UGloamInventorySystem, UObject, 0, GloamGame)

public:
  TArray<FGloamInventoryItem> mItems;

  // The HUD's notifications still to show, oldest first.
  TArray<FGloamInventoryNotice> mNotices;

  // Adds _Count of the item (a count of 0 or less adds nothing).
  virtual void AddItemByName(FName _Item, INT _Count);
  // The same, and the HUD notifies it with the reason; nothing added, nothing notified.
  virtual void AddItemByName(FName _Item, INT _Count, FName _Reason);
  // The same for the item a settings object stands for (its name); _bFlag is the caller's (the game
  // info passes TRUE). The item's count after it; 0 without an item or for a negative count.
  virtual INT AddItem(UObject* _ItemSettings, INT _Count, UBOOL _bFlag);
  // The inventory's part of a checkpoint record: its items in order, and back.
  virtual void CheckpointWrite(FArchive& Ar);
  virtual void CheckpointRead(FArchive& Ar);
  INT GetItemCount(FName _Item) const;
  // Sets the item's count (0 or less: removes it); with _bNotify a count that rose is noticed by the HUD.
  void SetItemCount(FName _Item, INT _Count, UBOOL _bNotify);
  // Takes _Count of the item; FALSE, taking nothing, when it holds fewer (or for a count below 1).
  virtual UBOOL RemoveItemByName(FName _Item, INT _Count);
  // Every item's count, summed.
  INT GetTotalItemCount() const;
  // The item the hero has in hand (None: none).
  FName mSelectedItem;
  void SelectItem(FName _Item) { mSelectedItem = _Item; }
  // How much the item in hand makes an NPC's strikes miss; no item carries a factor yet.
  FLOAT GetMissChanceFactor() const { return 1.f; }

  // The most of an item it can hold, for the items that have a cap.
  TArray<FGloamInventoryItem> mItemCaps;
  // The item has a cap and its count equals it; an item without a cap is never at it.
  UBOOL IsItemAtCap(FName _Item) const;
};

// What a shop gets when it is restocked for a progress index.
struct FGloamShopStock {
  INT mProgressIndex = 0;
  TArray<FGloamInventoryItem> mItems;
};
DECLARE_STRUCT(FGloamShopStock)

class UGloamInventorySystem_Shop : public UGloamInventorySystem {
  DECLARE_CLASS(UGloamInventorySystem_Shop, UGloamInventorySystem, 0, GloamGame)

public:
  TArray<FGloamShopStock> mStock;

  // Adds the stock entry of the progress index; FALSE, nothing changed, when there is none.
  UBOOL Restock(INT _ProgressIndex);
};
