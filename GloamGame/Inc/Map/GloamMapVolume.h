// A map volume says which map region the hero stands in. It keeps its region's discovered and new
// flags in the level's persistent and checkpoint records, so a region's state lives as long as a
// volume points at it.
#pragma once

#include "UnVolume.h"
#include "UnScript.h"

class UGloamMapRegionData;

// Bit 0: the record holds region state; bit 1 discovered; bit 2 new.
struct FGloamMapVolumeRecord {
  DWORD mFlags = 0;
};
DECLARE_STRUCT(FGloamMapVolumeRecord)

class AGloamMapVolume : public AVolume {
  DECLARE_CLASS(AGloamMapVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  // Touched by the hero, never met by the game's shape checks.
  AGloamMapVolume();

  enum : DWORD { RECORD_HasRegion = 1, RECORD_Discovered = 2, RECORD_New = 4 };

  UGloamMapRegionData* mRegion = nullptr;

  // The volume going (destroyed, or its level leaving the world) may take the current region.
  void ClearComponents() override;
  UBOOL MayRecord() const override { return TRUE; }

  SCRIPT_NATIVE(void, CreatePersistentRecord, (FGloamMapVolumeRecord & _Record))
  SCRIPT_NATIVE(void, ApplyPersistentRecord, (const FGloamMapVolumeRecord& _Record))
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FGloamMapVolumeRecord & _Record))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (const FGloamMapVolumeRecord& _Record))
  // Only the hero's touches count.
  SCRIPT_NATIVE(void, Touch, (AActor * _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation, FVector _HitNormal))
  SCRIPT_NATIVE(void, UnTouch, (AActor * _Other))
};
