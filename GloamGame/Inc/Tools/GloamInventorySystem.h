// Item counts by item name: the hero's inventory, and a station's shop with its restocks.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class FArchive;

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

  // Adds _Count of the item (a count of 0 or less adds nothing).
  virtual void AddItemByName(FName _Item, INT _Count);
  // The same for the item a settings object stands for (its name); _bFlag is the caller's (the game
  // info passes TRUE).
  virtual void AddItem(UObject* _ItemSettings, INT _Count, UBOOL _bFlag);
  // The inventory's part of a checkpoint record: its items in order, and back.
  virtual void CheckpointWrite(FArchive& Ar);
  virtual void CheckpointRead(FArchive& Ar);
  INT GetItemCount(FName _Item) const;
  // Every item's count, summed.
  INT GetTotalItemCount() const;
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
