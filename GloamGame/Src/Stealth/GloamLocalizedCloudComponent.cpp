/*
 * Holds one connected part of a cloud: a grid of cells, its lighting and its bounds, and sends
 * copies of them to the render side. Tick steps the grid when the owning cloud says so, then
 * compares the grid's and the light data's counters with the last seen values to learn what must
 * be redone. The order matters: lighting, clusters and bounds are brought up to date before the
 * update is sent. The component owns the grid and light data, and ResetCloud lets go of both.
 */
#include "GloamLocalizedCloudComponent.h"

#include "GloamLocalizedCloud.h"
#include "GloamLocalizedCloudLattice.h"
#include "GloamLocalizedCloudLighting.h"
#include "GloamLocalizedCloudParticle.h"
#include "GloamLocalizedCloudRendering.h"
#include "RenderingThread.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnLightComponent.h"
#include "UnWorld.h"

namespace {

constexpr FLOAT BoundsTolerance = 1e-4f;

// The render side may still hold the light data (its lock, its shared list): it goes after every
// command sent before, and the proxy forgets it first.
void DeleteLightDataAfterRenderSide(FGloamCloudLightData* _Data, FPrimitiveSceneProxy* _Proxy) {
  if (!_Data) return;
  if (_Proxy) {
    ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(ForgetCloudLightDataCmd, FGloamLocalizedCloudSceneProxy*, Proxy,
                                               static_cast<FGloamLocalizedCloudSceneProxy*>(_Proxy),
                                               { Proxy->LightData = nullptr; });
  }
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(DeleteCloudLightDataCmd, FGloamCloudLightData*, Data, _Data, { delete Data; });
}

UBOOL LightReachesBox(const ULightComponent* _Light, const FBox& _Box) {
  if (!_Light || !_Light->bEnabled || !_Box.IsValid) return FALSE;
  if (const UPointLightComponent* Point = Cast<UPointLightComponent>(_Light)) {
    const FVector Origin = Point->GetOrigin();
    // Clamping the light's origin to the box gives the box's nearest point. For a box from 0 to 10
    // on each axis and a light at (15,5,5) that is (10,5,5), at squared distance 25, so a radius
    // of 5 just reaches it.
    const FVector Closest(Clamp(Origin.X, _Box.Min.X, _Box.Max.X), Clamp(Origin.Y, _Box.Min.Y, _Box.Max.Y),
                          Clamp(Origin.Z, _Box.Min.Z, _Box.Max.Z));
    return FDistSquared(Closest, Origin) <= Point->Radius * Point->Radius;
  }
  // Enabled lights that are not point lights have no radius to test and count as reaching any
  // valid box.
  return TRUE;
}

// Serves both loading and saving, so the two can't drift apart. The order of the members is the
// saved layout; changing it makes cells saved earlier unreadable.
void SerializeCell(FArchive& _Ar, FGloamCloudCell& _Cell) {
  _Ar << _Cell.Position << _Cell.Key << _Cell.Amount[0] << _Cell.Amount[1];
  for (INT Slot = 0; Slot < 2; ++Slot) _Ar << _Cell.Type[Slot] << _Cell.Age[Slot] << _Cell.Temperature[Slot];
  _Ar << _Cell.Offset;
  for (BYTE& Byte : _Cell.Wind) _Ar << Byte;
  for (BYTE& Level : _Cell.LightLevels) _Ar << Level;
  _Ar << _Cell.LightPending << _Cell.Fade << _Cell.Cluster << _Cell.Environment << _Cell.Environment2 << _Cell.Mask
      << _Cell.ElementMarker << _Cell.Noise << _Cell.Flags;
}

}  // namespace

IMPLEMENT_CLASS(UGloamLocalizedCloudComponent) {
  PROPERTY(Settings);
  PROPERTY(LatticeOrigin);
  PROPERTY_INT(StatusFlags, CPF_Transient);
  PROPERTY(CloudBounds, CPF_Transient);
}

AGloamLocalizedCloud* UGloamLocalizedCloudComponent::GetCloud() const { return Cast<AGloamLocalizedCloud>(GetOuter()); }

void UGloamLocalizedCloudComponent::InitCloud(UGloamLocalizedCloudParticle* _Settings, const FVector& _Point) {
  // The old grid must go first, because EnsureGrid keeps a grid that already exists, along with
  // its old origin and cell size.
  ResetCloud();
  Settings = _Settings;
  LatticeOrigin = _Point;
  // ResetCloud deliberately spares this flag, so it is cleared here, before EnsureGrid passes it
  // to the new grid.
  StatusFlags &= ~CLOUDCOMP_QueryManager;
  EnsureGrid();
}

// Makes the grid on first need and returns null while there are no settings or no valid cell size,
// so callers must test the result.
FGloamCloudGrid* UGloamLocalizedCloudComponent::EnsureGrid() {
  if (!Grid && Settings && Settings->HasValidCellSize()) {
    Grid = new FGloamCloudGrid(LatticeOrigin, Settings->CellSize, Settings->ProbeSize,
                               (StatusFlags & CLOUDCOMP_QueryManager) != 0);
  }
  return Grid;
}

void UGloamLocalizedCloudComponent::ResetCloud() {
  delete Grid;
  Grid = nullptr;
  DeleteLightDataAfterRenderSide(LightData, GetSceneProxy());
  LightData = nullptr;
  CloudBounds = FBox();
  StatusFlags &= CLOUDCOMP_QueryManager;
  // Counters that run up from zero never equal -1, so the next Tick treats cells, clusters and
  // lighting as changed.
  mLastStructureCounter = mLastChangeCounter = mLastLightVersion = -1;
}

INT UGloamLocalizedCloudComponent::GetNumCells() const { return Grid ? Grid->Cells.Num() : 0; }

UBOOL UGloamLocalizedCloudComponent::ContainsPoint(const FVector& _Point) const {
  if (!Grid || !CloudBounds.IsValid || !CloudBounds.IsInside(_Point)) return FALSE;
  // The outer bounds also take in the gaps between clusters, so a point inside them must still lie
  // in one of the cluster boxes.
  for (const FGloamCloudCluster& Cluster : Grid->Clusters) {
    if (Cluster.Box.IsValid && Cluster.Box.IsInside(_Point)) return TRUE;
  }
  return FALSE;
}

const FGloamCloudCell* UGloamLocalizedCloudComponent::FindCellAt(const FVector& _Point) const {
  const INT Index = Grid ? Grid->FindCellAt(_Point) : INDEX_NONE;
  return Index == INDEX_NONE ? nullptr : &Grid->Cells[Index];
}

// Takes the box around all clusters and passes it on to the engine's bounds only if there was none
// before, it came or went, or a corner moved by more than the tolerance.
void UGloamLocalizedCloudComponent::RecomputeBounds() {
  FBox Box;
  if (Grid) {
    for (const FGloamCloudCluster& Cluster : Grid->Clusters) Box += Cluster.Box;
  }
  const UBOOL bWasSet = CloudBounds.IsValid != 0;
  const UBOOL bMoved = Box.IsValid != CloudBounds.IsValid ||
                       (Box.IsValid && (!Box.Min.Equals(CloudBounds.Min, BoundsTolerance) ||
                                        !Box.Max.Equals(CloudBounds.Max, BoundsTolerance)));
  CloudBounds = Box;
  if (!bWasSet || bMoved) UpdateBounds();
}

void UGloamLocalizedCloudComponent::UpdateBounds() {
  if (!CloudBounds.IsValid) {
    // An empty cloud gets a box of no size at the lattice origin, not the meaningless corners of
    // an invalid box.
    Bounds = FBoxSphereBounds(LatticeOrigin, FVector(), 0.f);
    return;
  }
  const FVector Extent = CloudBounds.GetExtent();
  // The sphere reaches the box's corners: half-sizes of 3, 4 and 12 give a radius of 13.
  Bounds = FBoxSphereBounds(CloudBounds.GetCenter(), Extent, Extent.Size());
}

// Updates the light slots and then the cells' levels, making the light data on first use. A
// version that differs from the last one seen becomes CLOUDCOMP_LightingChanged, which Tick turns
// into a render update.
void UGloamLocalizedCloudComponent::RefreshLighting() {
  if (!Grid) return;
  const UBOOL bNew = !LightData;
  if (bNew) LightData = new FGloamCloudLightData(GetCloud());
  LightData->RefreshSlots(TRUE, Grid->Cells);
  LightData->UpdateCellLevels(Grid->Cells, GetWorld());
  if (LightData->Version != mLastLightVersion) {
    mLastLightVersion = LightData->Version;
    StatusFlags |= CLOUDCOMP_LightingChanged;
  }
  // The proxy needs the light data: it is made again now that they exist.
  if (bNew && IsAttached() && !GetSceneProxy()) BeginDeferredReattach();
}

void UGloamLocalizedCloudComponent::RelightAll() {
  if (!Grid) return;
  // The cells are marked before RefreshLighting, which hands them to UpdateCellLevels.
  for (FGloamCloudCell& Cell : Grid->Cells) Cell.LightPending = 255;
  RefreshLighting();
}

void UGloamLocalizedCloudComponent::SendRenderUpdate() {
  FGloamLocalizedCloudSceneProxy* Proxy = static_cast<FGloamLocalizedCloudSceneProxy*>(GetSceneProxy());
  // Without a proxy there is nobody to update; CreateSceneProxy takes its own copy of the cells
  // when one is made.
  if (!Proxy || !Grid) return;
  FGloamCloudRenderUpdate Update;
  FGloamCloudRenderUpdate::TakeKeptLists(Update);
  // The cells are copied because the game side goes on changing the grid while the render side
  // reads the update.
  Update.Cells = Grid->Cells;
  for (const FGloamCloudCluster& Cluster : Grid->Clusters) Update.ClusterBoxes.AddItem(Cluster.Box);
  if (LightData) {
    LightData->GetSlotColors(Update.LightColors);
    Update.PresentMask = LightData->PresentMask;
    Update.RestrictedMask = LightData->RestrictedMask;
  } else {
    for (FLinearColor& Color : Update.LightColors) Color = FLinearColor::Transparent;
  }
  Update.LatticeOrigin = Grid->Origin;
  if (UWorld* World = GetWorld()) {
    for (const TArray<ULightComponent*>* List : {&World->StaticLights, &World->DynamicLights}) {
      for (ULightComponent* Light : *List) {
        // Chosen by CloudBounds, so the bounds must be current before this is called.
        if (LightReachesBox(Light, CloudBounds)) Update.Lights.AddItem(Light);
      }
    }
  }
  // The update is moved into the command and must not be used here afterwards. Its lists are
  // handed back for reuse once the proxy has applied it.
  ENQUEUE_UNIQUE_RENDER_COMMAND_TWOPARAMETER(UpdateCloudProxyCmd, FGloamLocalizedCloudSceneProxy*, Target, Proxy,
                                             FGloamCloudRenderUpdate, Data, std::move(Update),
                                             {
                                               Target->ApplyUpdate(Data);
                                               FGloamCloudRenderUpdate::KeepLists(Data);
                                             });
}

void UGloamLocalizedCloudComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  // This mark lasts from the tick that rebuilt the clusters to the start of the next one.
  StatusFlags &= ~CLOUDCOMP_ClustersRebuilt;
  AGloamLocalizedCloud* Cloud = GetCloud();
  if (!Settings || !EnsureGrid()) return;
  if (Cloud && Cloud->IsStepDue()) {
    FGloamCloudStepParams Params;
    Params.Settings = Settings;
    // Passed by pointer, so the grid reads the counters the cloud has gathered up to this step,
    // not a copy.
    Params.AgeCounters = &Cloud->AgeCounters;
    Params.DeltaTime = Settings->GetTimeStep();
    Grid->Step(Params);
  }
  if (Grid->ChangeCounter != mLastChangeCounter) {
    mLastChangeCounter = Grid->ChangeCounter;
    Grid->RefreshElementMasks(Settings);
    StatusFlags |= CLOUDCOMP_CellsChanged;
  }
  RefreshLighting();
  if (Grid->StructureCounter != mLastStructureCounter) {
    Grid->RebuildClusters(Settings);
    // Taken after the rebuild, so a change of the counter made by the rebuild itself does not
    // cause another one next tick.
    mLastStructureCounter = Grid->StructureCounter;
    StatusFlags |= CLOUDCOMP_ClustersChanged | CLOUDCOMP_ClustersRebuilt;
    // Comes before SendRenderUpdate, which picks the lights by these bounds.
    RecomputeBounds();
  }
  if (StatusFlags & (CLOUDCOMP_CellsChanged | CLOUDCOMP_LightingChanged)) {
    SendRenderUpdate();
    StatusFlags &= ~(CLOUDCOMP_CellsChanged | CLOUDCOMP_LightingChanged);
  }
}

FPrimitiveSceneProxy* UGloamLocalizedCloudComponent::CreateSceneProxy() {
  // Before the first RefreshLighting there is no light data and so no proxy; that method asks for
  // a reattach once the data exist.
  if (!Settings || !Grid || !LightData) return nullptr;
  // The render data need one entry more than there are levels of detail, so three levels call for
  // four entries; any other count has them built anew.
  if (Settings->RenderData.Num() != Settings->LevelsOfDetail.Num() + 1) Settings->BuildRenderData();
  FGloamCloudRenderUpdate Initial;
  Initial.Cells = Grid->Cells;
  for (const FGloamCloudCluster& Cluster : Grid->Clusters) Initial.ClusterBoxes.AddItem(Cluster.Box);
  LightData->GetSlotColors(Initial.LightColors);
  Initial.PresentMask = LightData->PresentMask;
  Initial.RestrictedMask = LightData->RestrictedMask;
  Initial.LatticeOrigin = Grid->Origin;
  return new FGloamLocalizedCloudSceneProxy(this, std::move(Initial));
}

void UGloamLocalizedCloudComponent::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  INT NumCells = Grid ? Grid->Cells.Num() : 0;
  // The count goes first and is written as 0 without a grid, so loading knows how many cells to
  // read.
  Ar << NumCells;
  if (Ar.IsLoading()) {
    EnsureGrid();
    if (Grid) {
      Grid->Cells.Empty(NumCells);
      Grid->Cells.AddZeroed(NumCells);
      for (FGloamCloudCell& Cell : Grid->Cells) SerializeCell(Ar, Cell);
      // Both counters are raised so that the next Tick works out the element masks and clusters,
      // which are not saved as such.
      ++Grid->StructureCounter;
      ++Grid->ChangeCounter;
    } else {
      FGloamCloudCell Skipped;
      // With no grid to fill, the cells are still read and dropped, or the guids after them would
      // be read from the wrong place.
      for (INT Index = 0; Index < NumCells; ++Index) SerializeCell(Ar, Skipped);
    }
  } else if (Grid) {
    for (FGloamCloudCell& Cell : Grid->Cells) SerializeCell(Ar, Cell);
  }
  // The light slots by their lights' guids; the identifiers are worked out again from them.
  FGuid Guids[FGloamCloudLightData::NumSlots];
  if (LightData) {
    for (INT Index = 0; Index < FGloamCloudLightData::NumSlots; ++Index) Guids[Index] = LightData->Slots[Index].LightGuid;
  }
  // The full number of guids is written even without light data, which keeps the layout the same
  // in both cases.
  for (FGuid& Guid : Guids) Ar << Guid;
  if (Ar.IsLoading()) {
    if (!LightData) LightData = new FGloamCloudLightData(GetCloud());
    for (INT Index = 0; Index < FGloamCloudLightData::NumSlots; ++Index) LightData->Slots[Index].LightGuid = Guids[Index];
    LightData->RehashLightIds();
  }
}

void UGloamLocalizedCloudComponent::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  // A full reset: grid, lighting and clusters made again at once.
  ResetCloud();
  if (!EnsureGrid()) return;
  RelightAll();
  Grid->RebuildClusters(Settings);
  // The clusters have just been rebuilt, so the counter is noted to spare the next Tick from doing
  // it again.
  mLastStructureCounter = Grid->StructureCounter;
  RecomputeBounds();
}

void UGloamLocalizedCloudComponent::BeginDestroy() {
  // The cloud drops its pointers first, while the outer can still be reached; ResetCloud then
  // frees the grid and queues the light data for deletion.
  if (AGloamLocalizedCloud* Cloud = GetCloud()) Cloud->ForgetComponent(this);
  ResetCloud();
  Super::BeginDestroy();
}
