// The lattice a cloud component's gas lives on: a sparse close-packed lattice (12 neighbours at
// CellSize) of cells kept sorted by key, each holding up to two gases with their amounts, ages and
// temperatures; the fixed-rate simulation step (ageing, buoyancy, wind, pressure, the dry-ice
// reaction, boundary cells); and the clusters and islands the cloud splits and merges by.
#pragma once

#include "UnArray.h"
#include "UnBox.h"
#include "UnVector.h"

class UGloamLocalizedCloudParticle;

// Keys: the lattice coordinates relative to the grid's origin, ten bits each (two's complement),
// i in bits 0-9, j in 10-19, k in 20-29. Anything above 0x3FFFFFFF is no key.
inline constexpr DWORD CLOUDKEY_Invalid = 0x40000000;
inline constexpr INT CLOUDKEY_MinCoord = -512;
inline constexpr INT CLOUDKEY_MaxCoord = 511;
DWORD MakeCloudKey(INT _I, INT _J, INT _K);
void DecodeCloudKey(DWORD _Key, INT& _OutI, INT& _OutJ, INT& _OutK);
inline UBOOL IsValidCloudKey(DWORD _Key) { return _Key <= 0x3FFFFFFF; }
// The key of the lattice point nearest _Point, on the lattice of that origin and spacing.
DWORD ComputeCloudKey(const FVector& _Origin, FLOAT _CellSize, const FVector& _Point);

// The 12 neighbour offsets in index order, their opposites, and their unit world directions.
struct FGloamCloudNeighbours {
  static const INT Offsets[12][3];
  static const INT Opposite[12];
  static const FVector& Direction(INT _Index);
};

// The lattice of unit spacing every cloud and element grid shares: i·b1 + j·b2 + k·b3 with
// b1 = (1, 0, 0), b2 = (0.5, 0.866, 0), b3 = (0, 0.577, 0.816); neighbours in the order above.
class FMatrix;
// The neighbour's direction, normalised (a near-zero offset stays as it is), and its raw offset.
void GetLatticeNeighbourDirection(FVector& _OutDirection, INT _Index);
void GetLatticeNeighbourOffset(FVector& _OutOffset, INT _Index);
// The lattice of that scale with its origin at zero: rows s·b1, s·b2, s·b3 and the origin; the
// inverse maps world points to lattice coordinates.
void BuildLatticeMatrices(FLOAT _Scale, FMatrix& _OutInverse, FMatrix& _OutForward);
// Halves round up: the nearest integer (ties to even) of 2c + 0.5, shifted right by one.
INT RoundLatticeCoordinate(FLOAT _Value);
// The point's nearest lattice coordinates; TRUE when the point is that node (within 1e-6 of its
// length on every axis, or exactly).
UBOOL IsLatticeNode(const FMatrix& _Inverse, const FVector& _Point, INT _OutCoords[3]);
// Snaps the point to its nearest node of the lattice of that scale, and re-anchors the matrices on
// that node.
void SnapToLattice(const FVector& _Point, FLOAT _Scale, FMatrix& _InOutInverse, FMatrix& _InOutForward,
                   FVector& _OutSnapped, INT _OutCoords[3]);

// Bits of a cell's Flags.
enum : DWORD {
  CLOUDCELL_Solid = 0x1,
  CLOUDCELL_Removed = 0x2,
  CLOUDCELL_Empty = 0x8,
  CLOUDCELL_Settled = 0x10,
  CLOUDCELL_CompositionChanged = 0x20,
  CLOUDCELL_Drawable = 0x40,
  CLOUDCELL_Highlighted = 0x100,
  CLOUDCELL_Container = 0x200,
};
// Bits of a cell's environment words.
enum : DWORD {
  CLOUDENV_Water = 0x80,
  CLOUDENV_Wind = 0x1000,
  CLOUDENV_Solid = 0x2000,
  CLOUDENV_Fire = 0x4000,
};
// Every cell's mask has this bit.
inline constexpr DWORD CLOUDMASK_Cell = 0x8000;
inline constexpr BYTE CLOUD_NoCluster = 255;
inline constexpr INT CLOUD_MaxClusters = 255;
inline constexpr INT CLOUD_NumLightSlots = 8;

struct FGloamCloudCell {
  FVector Position;
  DWORD Key = CLOUDKEY_Invalid;
  FLOAT Amount[2] = {1.f, 0.f};
  BYTE Type[2] = {254, 255};
  // Age steps left (255 never ages, 0 aged out) and temperatures ((byte - 128) / 32).
  BYTE Age[2] = {255, 255};
  BYTE Temperature[2] = {128, 128};
  FVector Offset;
  // The wind / 8 in the engine's packed form (byte b is b / 127.5 - 1); the fourth byte is 127.
  BYTE Wind[4] = {128, 128, 128, 127};
  BYTE LightLevels[CLOUD_NumLightSlots] = {};
  BYTE LightPending = 255;
  BYTE Fade = 0;
  BYTE Cluster = 0;
  DWORD Environment = 0;
  DWORD Environment2 = 0;
  DWORD Mask = CLOUDMASK_Cell;
  BYTE ElementMarker = 0;
  BYTE Noise = 0;
  DWORD Flags = CLOUDCELL_Empty | CLOUDCELL_Settled;

  UBOOL HasFlag(DWORD _Flag) const { return (Flags & _Flag) != 0; }
  // The slot holding the type; -1 for none.
  INT FindSlot(BYTE _Type) const { return Type[0] == _Type ? 0 : (Type[1] == _Type ? 1 : -1); }
  FLOAT GetTemperature(INT _Slot) const { return ((FLOAT)Temperature[_Slot] - 128.f) / 32.f; }
  void SetTemperature(INT _Slot, FLOAT _Value);
  FVector GetWind() const;
  // Amounts of both slots, clear air included.
  FLOAT GetTotalAmount() const { return Amount[0] + Amount[1]; }
  // Gas gone: clear air in slot 0, nothing in slot 1, empty and settled, not drawable.
  void SetEmptyComposition();
  // Slot 1 back to no gas.
  void ClearSlot(INT _Slot);
};

// One cluster of connected gas cells with the boundary cells around it.
struct FGloamCloudCluster {
  FLOAT Amount = 0.f;
  FBox Box;
  INT Island = -1;
};

// What one simulation step needs of the cloud.
struct FGloamCloudStepParams {
  const UGloamLocalizedCloudParticle* Settings = nullptr;
  // Age steps of this frame, per type.
  const TArray<BYTE>* AgeCounters = nullptr;
  FLOAT DeltaTime = 0.f;
  UBOOL bSuppressFlow = FALSE;
};

class FGloamCloudGrid {
public:
  // Centred on the lattice point nearest _Point.
  FGloamCloudGrid(const FVector& _Point, FLOAT _CellSize, FLOAT _ProbeSize, UBOOL _bQueryManager);

  // -- The lattice --------------------------------------------------------------------------------
  // The nearest lattice point's coordinates relative to the origin (halves round up).
  void WorldToLattice(const FVector& _Point, INT& _OutI, INT& _OutJ, INT& _OutK) const;
  FVector LatticeToWorld(INT _I, INT _J, INT _K) const;
  DWORD GetKeyAt(const FVector& _Point) const;
  FVector GetKeyPosition(DWORD _Key) const;
  // The key's absolute lattice coordinates (the origin's plus the key's).
  void GetAbsoluteCoords(DWORD _Key, INT& _OutI, INT& _OutJ, INT& _OutK) const;

  // -- Cells --------------------------------------------------------------------------------------
  INT FindCell(DWORD _Key) const;
  INT FindCellAt(const FVector& _Point) const { return FindCell(GetKeyAt(_Point)); }
  // The cell's neighbour n, or -1.
  INT GetNeighbour(INT _Cell, INT _Neighbour);
  // New cells in their empty state at the keys (sorted, duplicates and existing keys dropped).
  void InsertCells(TArray<DWORD>& _Keys, const UGloamLocalizedCloudParticle* _Settings);
  // Drops the cells marked removed, keeping order.
  void Compact();

  // -- Gas ----------------------------------------------------------------------------------------
  // Adds gas at the point (the cloud's AddGas): 0 when the point has no key, else 1 unless its cell
  // is solid.
  INT AddGas(const FVector& _Point, BYTE _Type, FLOAT _Amount, FLOAT _Temperature, FLOAT _Lifetime,
             const UGloamLocalizedCloudParticle* _Settings);
  void AddGasToCell(INT _Cell, FLOAT _Amount, FLOAT _Temperature, BYTE _Type, BYTE _Age,
                    const UGloamLocalizedCloudParticle* _Settings);
  // One fixed step of the simulation.
  void Step(const FGloamCloudStepParams& _Params);
  // Drawable flags, fade bytes and element masks after the gas changed.
  void RefreshElementMasks(const UGloamLocalizedCloudParticle* _Settings);

  // -- Clusters and islands -----------------------------------------------------------------------
  void RebuildClusters(const UGloamLocalizedCloudParticle* _Settings);
  // Moves the cells of island 1 to _Other (made at this grid's origin); the cluster records with
  // them. The clusters of the other islands are renumbered.
  void MoveIslandTo(FGloamCloudGrid& _Other);
  // Takes _Other's cells, re-centred on this grid's origin (cells that fall out of range are
  // dropped), and its clusters after this grid's (as many as fit); they are rebuilt by the next
  // refresh.
  void MergeFrom(const FGloamCloudGrid& _Other);

  TArray<FGloamCloudCell> Cells;
  TArray<FGloamCloudCluster> Clusters;
  INT NumIslands = 0;
  FVector Origin;
  INT OriginI = 0, OriginJ = 0, OriginK = 0;
  FLOAT CellSize;
  FLOAT ProbeSize;
  INT StructureCounter = 0;
  INT ChangeCounter = 0;
  // The grid is one the element-interaction manager serves (its cell cache and probes).
  UBOOL bQueryManager;
  // The neighbours of every cell, found at once when first needed and dropped whenever cells come
  // or go; without the cache every look-up is a binary search.
  UBOOL bUseNeighbourCache = TRUE;

private:
  void BuildNeighbourCache();
  void DropNeighbourCache() { NeighbourCache.Empty(); }
  void InitCell(FGloamCloudCell& _Cell, DWORD _Key, const UGloamLocalizedCloudParticle* _Settings) const;
  void AddMissingNeighbourKeys(INT _Cell, TArray<DWORD>& _OutKeys);
  void UpdateStructureAfterStep(const UGloamLocalizedCloudParticle* _Settings);
  void LabelIslands();

  // 13 values per cell: the bit set of neighbours looked up, then the 12 neighbour indices (-1 for
  // none). Indices are 32-bit so that large grids keep the cache too.
  TArray<INT> NeighbourCache;
  // The scratch index by lattice coordinates the cache is built from.
  TArray<INT> mDenseIndex;
};
