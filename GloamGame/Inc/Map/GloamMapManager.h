// The map manager of the running game: the region the hero is in, what he has discovered or had
// charted, the map's north, and the current region across checkpoints and map changes. The HUD's
// minimap hears of every change of the current region.
#pragma once

#include "GloamManager.h"
#include "UnMath.h"

class AGloamMapVolume;
class UGloamMapRegionData;
class UGloamMapRegionDataRoot;

class UGloamMapManager : public UGloamManager {
  DECLARE_CLASS(UGloamMapManager, UGloamManager, CLASS_Config, GloamGame)

public:
  UGloamMapRegionData* mCurrentRegion = nullptr;
  // The world direction the maps show as north (of unit length).
  FVector mNorth = FVector(1.f, 0.f, 0.f);
  // Read from a checkpoint, made current once the load is over.
  UGloamMapRegionData* mRestoredRegion = nullptr;

  void BeginDestroy() override;
  void PreLoadCheckpoint() override;
  void PostLoadCheckpoint() override;
  void PreCommitMapChange(const FString& _FromMap, const FString& _ToMap) override;
  void WriteCheckpointData(FArchive& Ar) override;
  void ReadCheckpointData(FArchive& Ar) override;

  // A sub-region becomes current only as one of the exclusive sub-regions of its parent.
  SCRIPT_NATIVE(void, SetCurrentRegion, (UGloamMapRegionData * _Region))
  SCRIPT_NATIVE(void, OnMapVolumeTouched, (AGloamMapVolume * _Volume, UBOOL _bEntered))
  SCRIPT_NATIVE(void, OnMapVolumeCleared, (UGloamMapRegionData * _Region))
  SCRIPT_NATIVE(void, ChartRegion, (UGloamMapRegionData * _Region, UBOOL _bVisited, UBOOL _bNotify))
  SCRIPT_NATIVE(void, UnchartRegion, (UGloamMapRegionData * _Region))
  SCRIPT_NATIVE(UGloamMapRegionDataRoot*, GetCurrentRootRegion, ())

  // Marks the region discovered: its clip shows, its root's discovered area grows and, with
  // _bNotify, the hero is told of new map data.
  void DiscoverRegion(UGloamMapRegionData* _Region, UBOOL _bNotify);
  // Tells the HUD minimap of the current region (none allowed).
  void NotifyMiniMap(UGloamMapRegionData* _Region);
};

// The running game's map manager; null without one.
UGloamMapManager* GetMapManager();
// Radians from the world X axis to the map manager's north (turned to negative with north's Y
// above 0); 0 without a running game or its map manager.
FLOAT GetMapNorthAngle();
