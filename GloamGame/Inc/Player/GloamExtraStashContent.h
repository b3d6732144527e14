// What the hero's stash is given besides its own stock: entries granted once each (a marker item
// in the hero's inventory records the grant), their items gated by quest objectives.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class UGloamInventoryItemSettings;
class UGloamObjective;
class UGloamQuestData;

struct FGloamExtraStashItem {
  UGloamInventoryItemSettings* mItem = nullptr;
  INT mCount = 1;
  // The item goes to the stash only while this objective is shown (none: always).
  UGloamQuestData* mQuestData = nullptr;
  UGloamObjective* mObjective = nullptr;
};
DECLARE_STRUCT(FGloamExtraStashItem)

struct FGloamExtraStashContent {
  BITFIELD mbSkip : 1 = 0;
  UGloamInventoryItemSettings* mMarkerItem = nullptr;
  TArray<FGloamExtraStashItem> mItems;
};
DECLARE_STRUCT(FGloamExtraStashContent)
