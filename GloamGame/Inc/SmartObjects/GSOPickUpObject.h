// Smart objects the hero picks up (loot, keys, arrows): the items they hold, and their
// interaction flags.
#pragma once

#include "GloamSmartObject.h"

class UGloamItemSettings;

// One item a smart object gives: its settings and how many.
struct FGloamSOItemHandle {
  UGloamItemSettings* mItem = nullptr;
  INT mCount = 1;
};
DECLARE_STRUCT(FGloamSOItemHandle)

class AGSOPickUpObject : public AGloamSmartObject {
  DECLARE_CLASS(AGSOPickUpObject, AGloamSmartObject, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    // It may be interacted with (cleared once picked up).
    PICKUPFLAG_Interactive = 0x1,
  };
  DWORD mInteractionFlags = PICKUPFLAG_Interactive;
  TArray<FGloamSOItemHandle> mItems;

  // The item handles it holds, appended.
  virtual void GetItemHandles(TArray<FGloamSOItemHandle>& _Out) const;
};
