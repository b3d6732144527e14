// The hero's HUD map-data component: its publisher speaks on the inventory's channel for the
// map's data (a challenge's start tells the inventory's listeners with an empty item message).
#pragma once

#include "UnObject.h"

class UBroadcastPublisher;

class UHUDMapDataComponent : public UObject {
  DECLARE_CLASS(UHUDMapDataComponent, UObject, 0, GloamGame)

public:
  UBroadcastPublisher* Publisher = nullptr;

  // Makes the publisher once, on the inventory's channel.
  void Initialize();
};
