/*
 * Keeps track of the map region the hero is in and of which regions are discovered or new. Map
 * volumes report touches here; the manager updates the region's flags and clips, recomputes the
 * discovered bounds from the root region down, and passes the current region to the minimap.
 * Around a checkpoint load the order is PreLoadCheckpoint, ReadCheckpointData, PostLoadCheckpoint.
 */
#include "GloamMapManager.h"

#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamMapRegionData.h"
#include "GloamMapVolume.h"
#include "GloamNotifierQueuerComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamUIComponentManager.h"
#include "GloamUIMiniMap.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamMapManager) {
  CONFIG(Game);
  PROPERTY(mCurrentRegion, CPF_Transient);
  PROPERTY(mNorth, CPF_Edit | CPF_Config);
  PROPERTY(mRestoredRegion, CPF_Transient);
  NATIVE(SetCurrentRegion);
  NATIVE(OnMapVolumeTouched);
  NATIVE(OnMapVolumeCleared);
  NATIVE(ChartRegion);
  NATIVE(UnchartRegion);
  NATIVE(GetCurrentRootRegion);
}

UGloamMapManager* GetMapManager() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->MapManager : nullptr;
}

FLOAT GetMapNorthAngle() {
  const UGloamMapManager* Manager = GetMapManager();
  if (!Manager) return 0.f;
  // The clamp keeps acos in its domain, as an X beyond 1 would give NaN. acos alone cannot tell
  // the two sides apart, so the sign comes from Y: a north of (0, 1) gives minus pi/2, and (0, -1)
  // gives plus pi/2.
  const FLOAT Angle = std::acos(Clamp(Manager->mNorth.X, -1.f, 1.f));
  return Manager->mNorth.Y > 0.f ? -Angle : Angle;
}

void UGloamMapManager::BeginDestroy() {
  mCurrentRegion = nullptr;
  mRestoredRegion = nullptr;
  Super::BeginDestroy();
}

void UGloamMapManager::PreLoadCheckpoint() {
  mCurrentRegion = nullptr;
  mRestoredRegion = nullptr;
}

void UGloamMapManager::PostLoadCheckpoint() {
  if (!mRestoredRegion) return;
  // Reading the checkpoint sets the region without telling the minimap; going through
  // SetCurrentRegion does that once loading is over.
  SetCurrentRegion(mRestoredRegion);
  mRestoredRegion = nullptr;
}

void UGloamMapManager::PreCommitMapChange(const FString& /*_FromMap*/, const FString& /*_ToMap*/) { PreLoadCheckpoint(); }

void UGloamMapManager::WriteCheckpointData(FArchive& Ar) {
  UObject* Current = mCurrentRegion;
  Ar << Current;
}

void UGloamMapManager::ReadCheckpointData(FArchive& Ar) {
  UObject* Current = nullptr;
  Ar << Current;
  mCurrentRegion = Cast<UGloamMapRegionData>(Current);
  // The second reference marks a region as restored, so that PostLoadCheckpoint has something to
  // announce; it stays null when the checkpoint held no region.
  mRestoredRegion = mCurrentRegion;
}

void UGloamMapManager::NotifyMiniMap(UGloamMapRegionData* _Region) {
  if (auto* MiniMap = GetHUDComponent<UGloamUIMiniMap>(GLOAMUI_MiniMap)) MiniMap->SetMap(_Region);
}

void UGloamMapManager::SetCurrentRegion(UGloamMapRegionData* _Region) {
  if (!_Region) return;
  // The volumes of a map whose sub-regions are all shown point at the enclosing region instead.
  if (UGloamMapRegionData* Parent = _Region->mParent) {
    // A refused sub-region leaves both the current region and the minimap as they were.
    if (!Parent->bExclusiveSubRegions || !Parent->mSubRegions.ContainsItem(_Region)) return;
  }
  mCurrentRegion = _Region;
  NotifyMiniMap(_Region);
}

// Callers make sure _Region is not null.
void UGloamMapManager::DiscoverRegion(UGloamMapRegionData* _Region, UBOOL _bNotify) {
  _Region->bDiscovered = 1;
  ShowMapClip(_Region->mMapClip, TRUE);
  UGloamMapRegionData* Root = _Region->mParent ? _Region->mParent->GetRootRegion() : _Region;
  // The flag must be set by now, because the recomputation reads it. It starts at the root since a
  // parent's bounds are built from those of its sub-regions.
  Root->RecomputeDiscoveredBounds();
  if (!_bNotify) return;
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (Hero && Hero->mNotifierQueuer) Hero->mNotifierQueuer->NotifyNewMapData(_Region);
}

void UGloamMapManager::OnMapVolumeTouched(AGloamMapVolume* _Volume, UBOOL _bEntered) {
  if (!_Volume) return;
  UGloamMapRegionData* Region = _Volume->mRegion;
  if (_bEntered) {
    // Touching a second volume of the current region changes nothing.
    if (!Region || Region == mCurrentRegion) return;
    if (!Region->bDiscovered) DiscoverRegion(Region, TRUE);
    Region->bNew = 0;
    ShowMapClip(Region->mNewClip, FALSE);
    SetCurrentRegion(Region);
    return;
  }
  // Leaving matters just for the current region. If no other touched volume offers a different
  // region, the current one is kept, so the minimap does not go blank between volumes.
  if (!Region || Region != mCurrentRegion) return;
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (!Hero) return;
  // The newest touch first; every entry is examined (the first one too, so that a hero whose
  // other volume was touched first does not keep the region he left).
  for (INT Index = Hero->Touching.Num() - 1; Index >= 0; --Index) {
    const AGloamMapVolume* Other = Cast<AGloamMapVolume>(Hero->Touching(Index));
    if (Other && Other != _Volume && Other->mRegion && Other->mRegion != mCurrentRegion) {
      SetCurrentRegion(Other->mRegion);
      return;
    }
  }
}

void UGloamMapManager::OnMapVolumeCleared(UGloamMapRegionData* _Region) {
  // A volume may go while the hero is in another region, which must then stay current.
  if (!_Region || _Region != mCurrentRegion) return;
  mCurrentRegion = nullptr;
  NotifyMiniMap(nullptr);
}

void UGloamMapManager::ChartRegion(UGloamMapRegionData* _Region, UBOOL _bVisited, UBOOL _bNotify) {
  if (!_Region) return;
  if (!_Region->bDiscovered) DiscoverRegion(_Region, _bNotify);
  // Applies to regions discovered earlier too: charting one again with _bVisited false marks it as
  // new once more.
  _Region->bNew = _bVisited ? 0 : 1;
  ShowMapClip(_Region->mNewClip, _Region->bNew);
}

void UGloamMapManager::UnchartRegion(UGloamMapRegionData* _Region) {
  if (!_Region || !_Region->bDiscovered) return;
  _Region->bDiscovered = 0;
  ShowMapClip(_Region->mMapClip, FALSE);
  UGloamMapRegionData* Root = _Region->mParent ? _Region->mParent->GetRootRegion() : _Region;
  Root->RecomputeDiscoveredBounds();
}

UGloamMapRegionDataRoot* UGloamMapManager::GetCurrentRootRegion() {
  // Null without a current region, and also when the topmost region is not a
  // UGloamMapRegionDataRoot.
  return mCurrentRegion ? Cast<UGloamMapRegionDataRoot>(mCurrentRegion->GetRootRegion()) : nullptr;
}
