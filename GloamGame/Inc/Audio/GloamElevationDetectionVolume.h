// A volume that tells the sound world which elevation zone the hero stands in: his touches (and a
// start inside it) are reported to the running game's occlusion manager, whose elevation tracker
// keeps the volumes that hold him and picks the current one.
#pragma once

#include "UnScript.h"
#include "UnVolume.h"

class AGloamElevationDetectionVolume : public AVolume {
  DECLARE_CLASS(AGloamElevationDetectionVolume, AVolume, CLASS_Placeable | CLASS_Config, GloamGame)

public:
  // Of the touched volumes that hold the hero, the highest wins.
  BYTE ElevationPriority = 0;
  // The script's id of the zone.
  INT mElevationId = -1;

  SCRIPT_NATIVE(void, ProcessTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, ProcessUnTouch, (AActor * _Other))
  SCRIPT_NATIVE(void, Touch, (AActor * _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation, FVector _HitNormal))
  SCRIPT_NATIVE(void, UnTouch, (AActor * _Other))
  // A hero who starts inside is registered without a touch.
  void PostBeginPlay() override;
  // A volume that leaves the world (destroyed, or collected with its level) leaves the tracker's
  // list.
  void ClearComponents() override;
};
