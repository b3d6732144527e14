// How much of a segment a cloud's gas hides: the walk through its components, testing every cell
// near the segment or marching along it, whichever costs less.
#include "GloamLocalizedCloud.h"
#include "GloamLocalizedCloudComponent.h"
#include "GloamLocalizedCloudLattice.h"
#include "GloamLocalizedCloudParticle.h"
#include "UnCoreGlobals.h"
#include "UnLentArray.h"

namespace {

constexpr FLOAT MinLength = 1e-8f;
constexpr FLOAT MinAxisSquared = 1e-5f;
constexpr FLOAT SlabTolerance = 0.1f;
constexpr FLOAT MarchStepScale = 0.666f;
constexpr FLOAT LightStopLevel = 0.00999999f;
// Bit 31 of the cluster set stands for every cluster from 31 up and for cells of none.
constexpr INT LastClusterBit = 31;

struct FOpacityQuery {
  // The density table is lent from a store kept per thread: sight lines ask every frame.
  FOpacityQuery() : Lent(DensityStore), Densities(*Lent) {}

  FLOAT Transmittance = 1.f;
  FLOAT StopLevel = 0.f;
  DWORD ElementMask = 0;

private:
  static thread_local TArray<FLOAT> DensityStore;
  TLentArray<FLOAT> Lent;

public:
  // One density per cloud type of the settings.
  TArray<FLOAT>& Densities;

  // The cell's gas in the way: FALSE once the transmittance is down to the stop level.
  UBOOL Visit(const FGloamCloudCell& _Cell) {
    FLOAT Density = 0.f;
    for (INT Slot = 0; Slot < 2; ++Slot) {
      if (Densities.IsValidIndex(_Cell.Type[Slot])) Density += Densities[_Cell.Type[Slot]] * _Cell.Amount[Slot];
    }
    Transmittance *= 1.f - Min(1.f, Density);
    return Transmittance > StopLevel;
  }
};

DWORD ClusterBit(BYTE _Cluster) { return 1u << Min((INT)_Cluster, LastClusterBit); }

// The stretch of the segment from _Start (its delta given by the inverse of each component, 0 where
// the segment does not move along an axis) inside the box, as parameters in [0, 1]; FALSE when it
// misses. Points within the tolerance of the box count.
UBOOL ClipToBox(const FVector& _Start, const FVector& _Inverse, const FBox& _Box, FLOAT& _OutEnter, FLOAT& _OutLeave) {
  FLOAT Enter = 0.f, Leave = 1.f;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    const FLOAT Min = _Box.Min[Axis] - SlabTolerance, Max = _Box.Max[Axis] + SlabTolerance;
    if (_Inverse[Axis] == 0.f) {
      if (_Start[Axis] < Min || _Start[Axis] > Max) return FALSE;
      continue;
    }
    FLOAT T0 = (Min - _Start[Axis]) * _Inverse[Axis], T1 = (Max - _Start[Axis]) * _Inverse[Axis];
    if (T0 > T1) std::swap(T0, T1);
    Enter = ::Max(Enter, T0);
    Leave = ::Min(Leave, T1);
    if (Enter > Leave) return FALSE;
  }
  _OutEnter = Enter;
  _OutLeave = Leave;
  return TRUE;
}

class FCloudWalk {
public:
  FCloudWalk(const FVector& _Start, const FVector& _End, FLOAT _CellSize, FOpacityQuery& _Query, BYTE _Method)
      : Start(_Start), Delta(_End - _Start), Query(_Query), Method(_Method) {
    for (INT Axis = 0; Axis < 3; ++Axis) Inverse[Axis] = Delta[Axis] * Delta[Axis] <= MinAxisSquared ? 0.f : 1.f / Delta[Axis];
    Length = Delta.Size();
    Direction = Length >= MinLength ? Delta / Length : FVector();
    SegmentBox = FBox(_Start.ComponentMin(_End), _Start.ComponentMax(_End));
    Radius = _CellSize;
    March = MarchStepScale * _CellSize;
  }

  UBOOL IsEmpty() const { return Length < MinLength || Radius <= 0.f; }

  // FALSE once the query is done.
  UBOOL WalkComponent(UGloamLocalizedCloudComponent& _Component) {
    FGloamCloudGrid* Grid = _Component.Grid;
    if (!Grid || !_Component.HasBounds() || !_Component.CloudBounds.Intersect(SegmentBox)) return TRUE;
    FLOAT Enter, Leave;
    if (!ClipToBox(Start, Inverse, _Component.CloudBounds, Enter, Leave)) return TRUE;
    const FVector End = Start + Delta;
    const FVector P0 = _Component.CloudBounds.IsInside(Start) ? Start : Start + Delta * Enter;
    const FVector P1 = _Component.CloudBounds.IsInside(End) ? End : Start + Delta * Leave;
    const FLOAT Inside = (P1 - P0) | Direction;
    const INT NumCells = Grid->Cells.Num();
    UBOOL bTestEveryCell = Method == CLOUDWALK_TestEveryCell;
    if (Method == CLOUDWALK_Choose) bTestEveryCell = NumCells > 0 && (Inside / March) * appLog2((FLOAT)NumCells) >= NumCells;
    if (Grid->Clusters.Num() <= 1) {
      return bTestEveryCell ? TestEveryCell(*Grid, ClusterBit(0)) : MarchAlong(*Grid, P0, Inside);
    }
    DWORD Crossed = 0;
    for (INT Index = 0; Index < Grid->Clusters.Num(); ++Index) {
      const FGloamCloudCluster& Cluster = Grid->Clusters[Index];
      FLOAT ClusterEnter, ClusterLeave;
      if (!Cluster.Box.IsValid || !ClipToBox(Start, Inverse, Cluster.Box, ClusterEnter, ClusterLeave)) continue;
      if (bTestEveryCell) {
        Crossed |= ClusterBit((BYTE)Index);
        continue;
      }
      const FVector From = Cluster.Box.IsInside(Start) ? Start : Start + Delta * ClusterEnter;
      const FVector To = Cluster.Box.IsInside(End) ? End : Start + Delta * ClusterLeave;
      if (!MarchAlong(*Grid, From, (To - From) | Direction)) return FALSE;
    }
    return bTestEveryCell && Crossed ? TestEveryCell(*Grid, Crossed) : TRUE;
  }

private:
  UBOOL TestEveryCell(const FGloamCloudGrid& _Grid, DWORD _Clusters) {
    const FLOAT RadiusSquared = Radius * Radius;
    for (const FGloamCloudCell& Cell : _Grid.Cells) {
      if (!(_Clusters & ClusterBit(Cell.Cluster))) continue;
      if (Query.ElementMask && !(Cell.Mask & Query.ElementMask)) continue;
      if (Cell.HasFlag(CLOUDCELL_Solid) || Cell.HasFlag(CLOUDCELL_Empty)) continue;
      const FVector W = Cell.Position - Start;
      const FLOAT T = W | Direction;
      const FLOAT Off = (Direction * T - W).SizeSquared();
      if (Off >= RadiusSquared) continue;
      if (T < 0.f && T * T + Off > RadiusSquared) continue;
      if (T > Length && Square(T - Length) + Off > RadiusSquared) continue;
      if (!Query.Visit(Cell)) return FALSE;
    }
    return TRUE;
  }

  UBOOL MarchAlong(const FGloamCloudGrid& _Grid, const FVector& _From, FLOAT _Length) {
    const FLOAT RadiusSquared = Radius * Radius;
    DWORD LastKey = CLOUDKEY_Invalid;
    for (FLOAT Travelled = 0.f; Travelled < _Length;) {
      const FVector Sample = _From + Direction * Travelled;
      const DWORD Key = _Grid.GetKeyAt(Sample);
      if (Key == LastKey) {
        Travelled += March * 0.5f;
        continue;
      }
      LastKey = Key;
      const INT Index = _Grid.FindCell(Key);
      if (Index == INDEX_NONE) {
        Travelled += March;
        continue;
      }
      const FGloamCloudCell& Cell = _Grid.Cells[Index];
      if (!Cell.HasFlag(CLOUDCELL_Solid) && !Cell.HasFlag(CLOUDCELL_Empty) &&
          FDistSquared(Cell.Position, Sample) < RadiusSquared && !Query.Visit(Cell)) {
        return FALSE;
      }
      Travelled += March * 0.5f;
    }
    return TRUE;
  }

  FVector Start;
  FVector Delta;
  FVector Inverse;
  FVector Direction;
  FLOAT Length = 0.f;
  FBox SegmentBox;
  FLOAT Radius = 0.f;
  FLOAT March = 0.f;
  FOpacityQuery& Query;
  BYTE Method;
};

void Walk(const AGloamLocalizedCloud& _Cloud, const FVector& _Start, const FVector& _End, FOpacityQuery& _Query, BYTE _Method) {
  FCloudWalk Walker(_Start, _End, _Cloud.Settings->CellSize, _Query, _Method);
  if (Walker.IsEmpty()) return;
  for (UGloamLocalizedCloudComponent* Component : _Cloud.CloudComponents) {
    if (Component && !Walker.WalkComponent(*Component)) return;
  }
}

// The table sized to the settings' types (any number of them), each type's sight density when the
// query's mask is empty or shares a bit with the type's.
thread_local TArray<FLOAT> FOpacityQuery::DensityStore;

void FillDensities(const UGloamLocalizedCloudParticle& _Settings, FOpacityQuery& _Query) {
  _Query.Densities.Reset();
  _Query.Densities.Reserve(_Settings.CloudTypes.Num());
  for (const FGloamLocalizedCloudType& Type : _Settings.CloudTypes) {
    _Query.Densities.AddItem(!_Query.ElementMask || (Type.ElementMask & _Query.ElementMask) ? Type.SightDensity : 0.f);
  }
}

}  // namespace

FLOAT AGloamLocalizedCloud::Opacity(const FVector& _Start, const FVector& _End, FLOAT _StopOpacity, DWORD _ElementMask,
                                    BYTE _Method) const {
  if (!Settings) return 0.f;
  FOpacityQuery Query;
  Query.StopLevel = 1.f - _StopOpacity;
  Query.ElementMask = _ElementMask;
  FillDensities(*Settings, Query);
  // A cloud thinned or thickened by whoever drives its density hides that much less or more.
  if (Density != 1.f) {
    for (FLOAT& Value : Query.Densities) Value *= Max(Density, 0.f);
  }
  Walk(*this, _Start, _End, Query, _Method);
  return 1.f - Query.Transmittance;
}

FLOAT AGloamLocalizedCloud::GetLightTransmittance(const FVector& _LightPosition, const FVector& _CellPosition) const {
  if (!GIsGame || !Settings) return 1.f;
  FOpacityQuery Query;
  Query.StopLevel = LightStopLevel;
  Query.ElementMask = CLOUDELEMENT_ShadowsLight;
  FillDensities(*Settings, Query);
  Walk(*this, _LightPosition, _CellPosition, Query, CLOUDWALK_Choose);
  return Query.Transmittance;
}
