#include "GloamUIMiniMap.h"

#include "GFxMapViewer.h"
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
      if (UGloamMapViewer* Viewer = GetViewer(mManager)) Viewer->Reset(FALSE);
      bMiniMapActive = 0;
    }
    mClip = nullptr;
    mViewerClip = nullptr;
    UnloadWidget(Entry);
    return;
  }
  LoadWidget(Entry);
  UGloamMapViewer* Viewer = GetViewer(mManager);
  if (bMiniMapActive && Viewer) Viewer->SetFocusRegion(_Region, FALSE, 1);
}

void UGloamUIMiniMap::OpenMiniMap() {
  UGloamMapViewer* Viewer = GetViewer(mManager);
  if (!Viewer || !mClip || !mClip->IsValid()) return;
  mViewerClip = Cast<UGFxMapViewer>(mClip->CreateEmptyMovieClip(TEXT("mapViewer_mc"), UGFxMapViewer::StaticClass()));
  if (!mViewerClip) return;
  Viewer->Initialize(mViewerClip, mViewerSettings, bNorthUp ? GLOAMMAP_MinimapNorth : GLOAMMAP_MinimapTurning);
  bMiniMapActive = 1;
  const UGloamMapManager* Maps = GetMapManager();
  Viewer->SetFocusRegion(Maps ? Maps->mCurrentRegion : nullptr, FALSE, 1);
}

UBOOL UGloamUIMiniMap::OnWidgetInitialized(FName _WidgetName, UGFxObject* _Clip) {
  if (_WidgetName != FName(NAME_MiniMap_mc)) return FALSE;
  mClip = _Clip;
  OpenMiniMap();
  return TRUE;
}

void UGloamUIMiniMap::OnWidgetUnloaded(FName _WidgetName) {
  if (_WidgetName == FName(NAME_MiniMap_mc)) ReleaseMovie();
}

UBOOL UGloamUIMiniMap::ReleaseMovie() {
  if (!mClip && !bMiniMapActive) return FALSE;
  if (bMiniMapActive) {
    if (UGloamMapViewer* Viewer = GetViewer(mManager)) Viewer->Reset(FALSE);
  }
  bMiniMapActive = 0;
  mClip = nullptr;
  mViewerClip = nullptr;
  return TRUE;
}
