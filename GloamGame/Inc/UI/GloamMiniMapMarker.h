// A minimap marker that stands for an inventory item: the player knows it once he holds that item.
#pragma once

#include "UnActor.h"

class UGloamItemSettings;

class AGloamInventoryItemMarker : public AActor {
  DECLARE_CLASS(AGloamInventoryItemMarker, AActor, 0, GloamGame)

public:
  UGloamItemSettings* mInventoryItem = nullptr;
};
