#include "GloamUIMapLayer.h"

#include "GloamHelpers.h"
#include "GloamMapViewer.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPlayerController.h"
#include "GloamPointOfInterest.h"
#include "GloamUIMapActorComponent.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIMapLayer) {
  PROPERTY(mLayerIndex, CPF_Transient);
  PROPERTY(mClip, CPF_Transient);
  PROPERTY(mViewer, CPF_Transient);
  PROPERTY(mMarkers, CPF_Transient);
  PROPERTY_BOOL(bLayerActive);
  PROPERTY_BOOL(bLayerVisible);
  PROPERTY(mHighlightedMarkers, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamUIPlayerMapLayer) {}
IMPLEMENT_CLASS(UGloamUIObjectiveMapLayer) { PROPERTY(mMaskHolder, CPF_Transient); }

namespace {

FString MarkerClipName(const UGloamUIMapActorComponent* _Marker) {
  const UObject* Owner = _Marker->GetOwner();
  return FString::Printf(TEXT("marker_%s"), *(Owner ? Owner->GetName() : _Marker->GetName()));
}

}  // namespace

void UGloamUIMapLayer::InitLayer(INT _Index, UGFxObject* _Clip, UGloamMapViewer* _Viewer) {
  mLayerIndex = _Index;
  mClip = _Clip;
  mViewer = _Viewer;
  if (mClip) mClip->SetVisible(bLayerVisible);
}

void UGloamUIMapLayer::AddLayerMarker(UGloamUIMapActorComponent* _Marker) {
  if (!_Marker || mMarkers.ContainsItem(_Marker)) return;
  mMarkers.AddItem(_Marker);
  if (mClip) mClip->CreateEmptyMovieClip(MarkerClipName(_Marker));
}

void UGloamUIMapLayer::RemoveLayerMarker(UGloamUIMapActorComponent* _Marker) {
  if (!_Marker || mMarkers.RemoveItem(_Marker) == 0) return;
  mHighlightedMarkers.RemoveItem(_Marker);
  if (mClip) mClip->RemoveChild(MarkerClipName(_Marker));
}

void UGloamUIMapLayer::ListMarkersNear(FLOAT _RadiusSquared, TArray<FGloamMapMarkerDistance>& _Out, const FVector2D& _MapPoint) const {
  if (!bLayerActive || !bLayerVisible || _RadiusSquared < 1e-8f || !mViewer) return;
  for (UGloamUIMapActorComponent* Marker : mMarkers) {
    if (!Marker) continue;
    const FVector Location = Marker->GetMarkerLocation();
    const FVector2D Offset = mViewer->WorldToMapOffset(Location);
    const FLOAT DX = Offset.X - _MapPoint.X, DY = Offset.Y - _MapPoint.Y;
    const FLOAT DistanceSquared = DX * DX + DY * DY;
    if (DistanceSquared > _RadiusSquared) continue;
    FGloamMapMarkerDistance Entry;
    Entry.Marker = Marker;
    Entry.DistanceSquared = DistanceSquared;
    Entry.Location = Location;
    _Out.AddItem(Entry);
  }
}

void UGloamUIMapLayer::HighlightObjectiveMarkers(UObject* _Objective) {
  mHighlightedMarkers.Empty();
  const UGloamObjectiveManager* Objectives = GetObjectiveManager();
  const FGloamObjectiveRecord* Record = Objectives ? Objectives->GetObjectiveRecordOf(Cast<UGloamObjectiveBase>(_Objective)) : nullptr;
  for (UGloamUIMapActorComponent* Marker : mMarkers) {
    UBOOL bTarget = FALSE;
    if (Record && Marker) {
      for (const FGloamObjectiveLocation& Location : Record->mLocations) bTarget |= Location.ResolveLocation() == Marker->GetOwner();
    }
    if (bTarget) mHighlightedMarkers.AddItem(Marker);
    UGFxObject* Clip = Marker && mClip ? mClip->GetObject(MarkerClipName(Marker)) : nullptr;
    if (Clip) Clip->SetBool(TEXT("highlighted"), bTarget);
  }
}

void UGloamUIMapLayer::Tick(FLOAT /*_DeltaTime*/) {
  if (!mClip || !mViewer) return;
  for (UGloamUIMapActorComponent* Marker : mMarkers) {
    UGFxObject* Clip = Marker ? mClip->GetObject(MarkerClipName(Marker)) : nullptr;
    if (!Clip) continue;
    const FVector2D Offset = mViewer->WorldToMapOffset(Marker->GetMarkerLocation());
    Clip->SetPosition(Offset.X, Offset.Y);
  }
}

void UGloamUIMapLayer::Shutdown() {
  mMarkers.Empty();
  mHighlightedMarkers.Empty();
  mClip = nullptr;
  mViewer = nullptr;
}

void UGloamUIPlayerMapLayer::Tick(FLOAT _DeltaTime) {
  Super::Tick(_DeltaTime);
  if (!mClip || !mViewer) return;
  UGFxObject* Icon = mClip->GetObject(TEXT("player_mc"));
  if (!Icon) Icon = mClip->CreateEmptyMovieClip(TEXT("player_mc"));
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  const AActor* Hero = Player ? (const AActor*)Player->GetHero() : nullptr;
  if (!Icon || !Hero) return;
  const FVector2D Offset = mViewer->WorldToMapOffset(Hero->Location);
  Icon->SetPosition(Offset.X, Offset.Y);
  Icon->SetFloat(TEXT("rotation"), mViewer->GetPlayerIconAngle(Player) * 57.295776f);
}

void UGloamUIObjectiveMapLayer::InitLayer(INT _Index, UGFxObject* _Clip, UGloamMapViewer* _Viewer) {
  Super::InitLayer(_Index, _Clip, _Viewer);
  if (mMaskHolder) mMaskHolder->SetVisible(bLayerVisible);
}

void UGloamUIObjectiveMapLayer::SetMaskHolder(UGFxObject* _MaskHolder) {
  mMaskHolder = _MaskHolder;
  if (mClip && mMaskHolder) mClip->SetObject(TEXT("mask"), mMaskHolder);
}

void UGloamUIObjectiveMapLayer::Shutdown() {
  mMaskHolder = nullptr;
  Super::Shutdown();
}
