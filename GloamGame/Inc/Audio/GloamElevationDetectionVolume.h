// A volume that tells the sound world which elevation zone the hero stands in: his touches are
// reported to the running game's occlusion manager, which keeps the touched volumes and picks the
// current one.
#pragma once

#include "UnScript.h"
#include "UnVolume.h"

class AGloamElevationDetectionVolume : public AVolume {
  DECLARE_CLASS(AGloamElevationDetectionVolume, AVolume, CLASS_Placeable | CLASS_Config, GloamGame)

public:
  // Of the touched volumes that hold the hero, the highest wins.
  BYTE mPriority = 0;
  // The script's id of the zone.
  INT mElevationId = -1;

  SCRIPT_NATIVE(void, ProcessTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, ProcessUnTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, Touch, (AActor * _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation, FVector _HitNormal))
  SCRIPT_NATIVE(void, UnTouch, (AActor * _Other))
  // A volume that goes leaves the occlusion manager's list.
  void BeginDestroy() override;
};
