// The HUD's queue of pick-up notifications: what was picked up, where, and how many, shown one
// after the other.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnVector.h"

struct FGloamPickupNotice {
  UObject* mItem = nullptr;
  FVector mLocation;
  INT mCount = 0;
};
DECLARE_STRUCT(FGloamPickupNotice)

class UGloamNotifierQueuer : public UObject {
  DECLARE_CLASS(UGloamNotifierQueuer, UObject, 0, GloamGame)

public:
  TArray<FGloamPickupNotice> mPickups;

  // A count of 0 or less queues nothing.
  virtual void QueuePickup(UObject* _Item, const FVector& _Location, INT _Count);

  // The HUD's notifier (kind 9) shows that the map has new data for the region ("HUD_NewMapData"
  // of "MapData"); nothing without the notifier.
  virtual void ShowNewMapDataNotification(UObject* _Region);
};
