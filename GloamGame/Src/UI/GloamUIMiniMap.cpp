#include "GloamUIMiniMap.h"

#include "Widgets/GFxHUDComponent.h"
#include "GloamMapManager.h"
#include "GloamMapViewer.h"
#include "GloamNames.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIMiniMap) {
  CONFIG(UI);
  PROPERTY(mClip, CPF_Transient);
  PROPERTY(mViewerClip, CPF_Transient);
  PROPERTY(mViewerSettings, CPF_Edit);
  PROPERTY_BOOL(bNorthUp, CPF_Config);
  PROPERTY_BOOL(bMiniMapActive, CPF_Transient);
}

namespace {

UGloamMapViewer* GetViewer(const UGloamUIComponentManager* _Manager) {
  if (_Manager) return _Manager->GetMapViewer();
  const UGloamUIComponentManager* Running = GetUIComponentManager();
  return Running ? Running->GetMapViewer() : nullptr;
}

}  // namespace

void UGloamUIMiniMap::OnCurrentRegionChanged(UGloamMapRegionData* _Region) {
  const FName Entry(NAME_MiniMap_mc);
  if (!_Region) {
    if (bMiniMapActive) {
      if (UGloamMapViewer* Viewer = GetViewer(GetManager())) Viewer->Reset(FALSE);
      bMiniMapActive = 0;
    }
    mClip = nullptr;
    mViewerClip = nullptr;
    UnloadSubMovieByName(Entry);
    return;
  }
  LoadSubMovieByName(Entry);
  UGloamMapViewer* Viewer = GetViewer(GetManager());
  if (bMiniMapActive && Viewer) Viewer->SetFocusRegion(_Region, FALSE, 1);
}

void UGloamUIMiniMap::OpenMiniMap() {
  UGloamMapViewer* Viewer = GetViewer(GetManager());
  if (!Viewer || !mClip || !mClip->IsValid()) return;
  mViewerClip = Cast<UGFxMapViewer>(mClip->CreateEmptyMovieClip(TEXT("mapViewer_mc"), UGFxMapViewer::StaticClass()));
  if (!mViewerClip) return;
  Viewer->Initialize(mViewerClip, mViewerSettings, bNorthUp ? GLOAMMAP_MinimapNorth : GLOAMMAP_MinimapTurning);
  bMiniMapActive = 1;
  const UGloamMapManager* Maps = GetMapManager();
  Viewer->SetFocusRegion(Maps ? Maps->mCurrentRegion : nullptr, FALSE, 1);
}

UBOOL UGloamUIMiniMap::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != FName(NAME_MiniMap_mc)) return FALSE;
  mClip = _Content;
  OpenMiniMap();
  return TRUE;
}

void UGloamUIMiniMap::OnSubMovieUnloaded(FName _MovieName) {
  if (_MovieName == FName(NAME_MiniMap_mc)) ReleaseMapView();
}

void UGloamUIMiniMap::Clean() {
  ReleaseMapView();
  Super::Clean();
}

UBOOL UGloamUIMiniMap::ReleaseMapView() {
  if (!mClip && !bMiniMapActive) return FALSE;
  if (bMiniMapActive) {
    if (UGloamMapViewer* Viewer = GetViewer(GetManager())) Viewer->Reset(FALSE);
  }
  bMiniMapActive = 0;
  mClip = nullptr;
  mViewerClip = nullptr;
  return TRUE;
}
