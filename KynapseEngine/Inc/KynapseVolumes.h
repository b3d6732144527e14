// Navigation volumes and placement actors: what a level tells the offline pathdata generation
// (areas to leave out or to explore, terrain types, seed points, input vertices). At run time the
// volumes only answer questions about their brush, whose polygons are the faces of its hull.
#pragma once

#include "UnActor.h"
#include "UnVolume.h"

// One polygon of a brush in world space, its vertices in order round its face.
struct FKynapseVolumePolygon {
  TArray<FVector> Vertices;
};

// The pathdata's terrain-type mask of a terrain-type number: 0 every type, 1 none, n >= 2 the
// single bit n - 2 (the shift taken modulo 32).
DWORD TerrainTypeToMask(INT _TerrainType);

// The faces of a brush's hull in world space, each counter-clockwise seen from outside; empty
// without a brush or a hull.
void GetBrushPolygons(const UBrushComponent* _Brush, TArray<FKynapseVolumePolygon>& _OutPolygons);

// Merges coplanar convex polygons that meet along whole edges into outlines (the edges that two
// polygons share drop out); a set that is one piece gives one outline.
void MergeCoplanarPolygons(const TArray<FKynapseVolumePolygon>& _Polygons, TArray<FKynapseVolumePolygon>& _OutMerged);

class AKynapseVolume : public AVolume {
  DECLARE_CLASS(AKynapseVolume, AVolume, CLASS_Placeable, KynapseEngine)

public:
  // The outline of the volume's bottom at its bounding box's lower height, when its bottom faces
  // merge into one.
  SCRIPT_NATIVE(void, GetFootprint, (TArray<FVector> & _OutPoints, FLOAT& _OutMinZ, FLOAT& _OutMaxZ))
  // The faces lying at the bounding box's top and bottom heights, flattened onto them; faces
  // between (the sides) are left out.
  virtual void GetCapPolygons(TArray<FKynapseVolumePolygon>& _TopPolys, TArray<FKynapseVolumePolygon>& _BottomPolys,
                              FLOAT& _OutMinZ, FLOAT& _OutMaxZ);
  // Every vertex of every face at the bounding box's lower height (the obstacle component's
  // floor); FALSE when there is none.
  UBOOL GetFloorPoints(TArray<FVector>& _OutPoints) const;
};

class AKynapseExclusionVolume : public AKynapseVolume {
  DECLARE_CLASS(AKynapseExclusionVolume, AKynapseVolume, CLASS_Placeable, KynapseEngine)
};

class AKynapseExplorationVolume : public AKynapseVolume {
  DECLARE_CLASS(AKynapseExplorationVolume, AKynapseVolume, CLASS_Placeable, KynapseEngine)
};

class UKynapseTerrainTypeFlags;

class AKynapseTerrainTypeVolume : public AKynapseVolume {
  DECLARE_CLASS(AKynapseTerrainTypeVolume, AKynapseVolume, CLASS_Placeable, KynapseEngine)

public:
  UKynapseTerrainTypeFlags* TerrainType = nullptr;

  // Whether the ground stands under the volume: its pivot lies below its lowest vertex, or
  // something is in the way straight down from the pivot to that height.
  SCRIPT_NATIVE(UBOOL, IsGroundedUnderPivot, ())
  // The "TooHighFromGround" sprite shows only while the volume floats above the ground.
  void PostEditMove(UBOOL _bFinished) override;
};

// The terrain-type flags of the generation; their bits are declared in script.
class UKynapseTerrainTypeFlags : public UObject {
  DECLARE_CLASS(UKynapseTerrainTypeFlags, UObject, 0, KynapseEngine)
};

// Placement actors of the offline generation: no behaviour here.
class AKynapseInputVertex : public AActor {
  DECLARE_CLASS(AKynapseInputVertex, AActor, CLASS_Placeable, KynapseEngine)

public:
  TArray<FVector> Vertices;
};

class AKynapseSeedPoint : public AActor {
  DECLARE_CLASS(AKynapseSeedPoint, AActor, CLASS_Placeable, KynapseEngine)

public:
  TArray<FVector> Seeds;
};
