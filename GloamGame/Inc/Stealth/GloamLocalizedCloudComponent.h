// One island of a localized cloud's gas: its lattice, clusters, bounds and light slots, ticked after
// its cloud, and the scene proxy that draws it.
#pragma once

#include "UnBox.h"
#include "UnPrimitiveComponent.h"

class AGloamLocalizedCloud;
class FGloamCloudGrid;
class FGloamCloudLightData;
class UGloamLocalizedCloudParticle;
struct FGloamCloudCell;

class UGloamLocalizedCloudComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UGloamLocalizedCloudComponent, UPrimitiveComponent, 0, GloamGame)

public:
  enum : DWORD {
    // Its clusters changed: its bounds are merge-tested on the next tick.
    CLOUDCOMP_ClustersChanged = 0x1,
    // Its cells changed this step; its clusters were rebuilt; its lighting changed.
    CLOUDCOMP_CellsChanged = 0x2,
    CLOUDCOMP_ClustersRebuilt = 0x4,
    CLOUDCOMP_LightingChanged = 0x8,
    // New cells take their environment from the element-interaction manager.
    CLOUDCOMP_QueryManager = 0x10,
  };

  UGloamLocalizedCloudParticle* Settings = nullptr;
  FVector LatticeOrigin;
  DWORD StatusFlags = 0;
  // The box of its clusters (invalid while it has none).
  FBox CloudBounds;
  NOT_REFLECTED FGloamCloudGrid* Grid = nullptr;
  NOT_REFLECTED FGloamCloudLightData* LightData = nullptr;

  // Starts it on the settings with its lattice centred on the lattice point nearest _Point.
  void InitCloud(UGloamLocalizedCloudParticle* _Settings, const FVector& _Point);
  // Grid, cells, clusters, light data and bounds gone (it waits in its cloud's free pool).
  void ResetCloud();
  // The grid once it has settings (its first tick makes it).
  FGloamCloudGrid* EnsureGrid();
  INT GetNumCells() const;
  UBOOL HasBounds() const { return CloudBounds.IsValid != 0; }
  // The point lies strictly inside its bounds and one of its cluster boxes.
  UBOOL ContainsPoint(const FVector& _Point) const;
  // Its cell at the point's nearest lattice point, or null.
  const FGloamCloudCell* FindCellAt(const FVector& _Point) const;
  // The box of its clusters again; the engine bounds follow when it moved by more than 1e-4.
  void RecomputeBounds();
  AGloamLocalizedCloud* GetCloud() const;

  // The lighting refresh of its tick (slots and cells' light levels).
  void RefreshLighting();
  // Every cell's light levels computed again.
  void RelightAll();
  // A copy of the cells, clusters and light colours for the render side ("UpdateCloudProxyCmd").
  void SendRenderUpdate();

  void Tick(FLOAT DeltaSeconds) override;
  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
  void Serialize(FArchive& Ar) override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void BeginDestroy() override;

private:
  NOT_REFLECTED INT mLastStructureCounter = -1;
  NOT_REFLECTED INT mLastChangeCounter = -1;
  NOT_REFLECTED INT mLastLightVersion = -1;
};
