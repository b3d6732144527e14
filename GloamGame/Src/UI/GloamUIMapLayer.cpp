/*
 * Keeps the icons of a map layer in step with its registered components and the map viewer's mode.
 * Update rebuilds the marker list, places the icons and then removes leaving icons whose outro has
 * ended, which the movie reports through a callback that only sets a flag. The player layer adds
 * the pawn and a north marker; the objective layer adds a mask, places region clips itself and
 * refreshes the tracked state after objective broadcasts. Update does nothing until Init has
 * supplied a holder clip and a viewer.
 */
#include "GloamUIMapLayer.h"

#include "Broadcast/BroadcastMessage.h"
#include "GFxMovie.h"
#include "GloamHelpers.h"
#include "GloamMapManager.h"
#include "GloamMapViewer.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPlayerController.h"
#include "GloamPointOfInterest.h"
#include "GloamUIMapActorComponent.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnController.h"
#include "UnPawn.h"
#include "UnStringConv.h"
#include "Widgets/GFxInventoryWidgets.h"

#include <cmath>
#include <memory>

IMPLEMENT_CLASS(UGloamUIMapLayer) {
  PROPERTY(mLayerIndex, CPF_Transient);
  PROPERTY(mHolderClip, CPF_Transient);
  PROPERTY(mRegionHolderClip, CPF_Transient);
  PROPERTY(mMapViewer, CPF_Transient);
  PROPERTY_BOOL(bPickable);
  PROPERTY_BOOL(bLayerVisible);
  // Set by Init and by objective messages, cleared at the end of Update; while set, UpdateIcon
  // also refreshes marker state.
  PROPERTY_BOOL(bMarkersDirty, CPF_Transient);
  PROPERTY(mComponents, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamUIPlayerMapLayer) {}
IMPLEMENT_CLASS(UGloamUIObjectiveMapLayer) {
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mMaskHolder, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

namespace {

constexpr FLOAT DegreesPerRadian = 57.295776f;
constexpr FLOAT RadiansPerDegree = 0.017453292f;
// A full turn is 65536 rotator units, so a yaw of 16384 becomes about 1.5708 radians, a quarter
// turn.
constexpr FLOAT RadiansPerRotatorUnit = 9.58738e-5f;
constexpr FLOAT DimmedAlpha = 0.3f;
const TCHAR* const NorthMarkerName = TEXT("northMiniMapIcon_mc");

// The objective changes that can move a point of interest in or out of the tracked objective.
constexpr DWORD MarkerStateChanges = (1u << 7) | (1u << 8) | (1u << 9) | (1u << 10);

UBOOL IsMiniMapMode(BYTE _Mode) { return _Mode == GLOAMMAP_MinimapTurning || _Mode == GLOAMMAP_MinimapNorth; }

FString ClipName(const UGFxObject* _Clip) { return _Clip && _Clip->GetValue() ? appFromWide(_Clip->GetValue()->GetName()) : FString(); }

// The unit vector of p times the length; the origin when p has no length to speak of.
FVector2D ScaledDirection(const FVector2D& _P, FLOAT _Length) {
  const FLOAT LengthSquared = _P.X * _P.X + _P.Y * _P.Y;
  // Guards the division below: a squared length of 1e-8 is a length of 0.0001.
  if (LengthSquared <= 1e-8f) return FVector2D(0.f, 0.f);
  // For (3, 4) and a length of 10 the scale is 10 / 5 = 2, which gives (6, 8).
  const FLOAT Scale = _Length / std::sqrt(LengthSquared);
  return FVector2D(_P.X * Scale, _P.Y * Scale);
}

void SetDisplay(UGFxObject* _Clip, const FVector2D& _P, FLOAT _Rotation, FLOAT _Scale) {
  if (!_Clip) return;
  // Starts from the current info so that the fields not set here keep their values.
  FGFxDisplayInfo Info = _Clip->GetDisplayInfo();
  Info.X = _P.X;
  Info.Y = _P.Y;
  Info.Rotation = _Rotation;
  Info.XScale = Info.YScale = _Scale;
  _Clip->SetDisplayInfo(Info);
}

// The movie's "onOutroFinished" of one leaving icon.
class FMapIconOutroCallback : public IGFxFunction {
public:
  // The layer must not be null. Its object index is taken now, while the pointer is known to be
  // good.
  FMapIconOutroCallback(UGloamUIMapLayer* _Layer, UGFxObject* _Icon) : mLayer(_Layer), mLayerIndex(_Layer->GetIndex()), mIcon(_Icon) {}
  FGFxValue Call(FGFxDisplayObject& /*This*/, const std::vector<FGFxValue>& /*Args*/) override {
    // The layer may be gone when the movie calls, so its slot in the object table is compared with
    // the pointer before the layer is touched.
    if (UObject::GetIndexedObject(mLayerIndex) == mLayer && !mLayer->IsPendingKill()) mLayer->OnOutroFinished(mIcon);
    return FGFxValue();
  }

private:
  UGloamUIMapLayer* mLayer;
  INT mLayerIndex;
  // Serves only as an identity for OnOutroFinished, which compares it and never dereferences it.
  UGFxObject* mIcon;
};

}  // namespace

// The marker lists are not among the declared properties, so the objects they hold are reported to
// the garbage collector here.
void UGloamUIMapLayer::AddReferencedObjects(TArray<UObject*>& _ObjectArray) {
  Super::AddReferencedObjects(_ObjectArray);
  for (const TArray<FMapMarker>* List : {&mMarkers, &mLeavingMarkers}) {
    for (const FMapMarker& Marker : *List) {
      if (Marker.Actor) _ObjectArray.AddItem((UObject*)Marker.Actor);
      if (Marker.Icon) _ObjectArray.AddItem((UObject*)Marker.Icon);
      if (Marker.RegionIcon) _ObjectArray.AddItem(Marker.RegionIcon);
    }
  }
}

FString UGloamUIMapLayer::GetMapIconSymbol(INT _Kind) {
  static const TCHAR* const Symbols[] = {
      TEXT("GenericMapIcon"),    TEXT("GloamStationIcon"), TEXT("StashIcon"), TEXT("QuestGiverIcon"),
      TEXT("HideoutIcon"),       TEXT("ObjectiveIcon"),    TEXT("SideObjectiveIcon"), TEXT("JobObjectiveIcon"),
      TEXT("TolloIcon"),         TEXT("MorvellIcon"),      TEXT("DurnamIcon"), TEXT("HollowdameIcon"),
  };
  // Kind 5 gives ObjectiveIcon; a kind outside the table, such as -1 or 12, gives GenericMapIcon.
  return FString(_Kind >= 0 && _Kind < (INT)ARRAY_COUNT(Symbols) ? Symbols[_Kind] : Symbols[0]);
}

FVector UGloamUIMapLayer::GetEntryLocation(const FMapMarker& _Marker) { return _Marker.Actor ? _Marker.Actor->Location : FVector(); }

void UGloamUIMapLayer::Init(INT _LayerIndex, UGFxObject* _HolderClip, UGloamMapViewer* _Viewer) {
  mLayerIndex = _LayerIndex;
  mHolderClip = _HolderClip;
  mMapViewer = _Viewer;
  if (mHolderClip) mHolderClip->SetVisible(bLayerVisible);
  // Init receives no region holder; one that is already set gets the same visibility. Without one,
  // regions are attached to mHolderClip.
  if (mRegionHolderClip) mRegionHolderClip->SetVisible(bLayerVisible);
  bMarkersDirty = 1;
}

void UGloamUIMapLayer::AddComponent(UGloamUIMapActorComponent* _Component) {
  // A component listed twice would get a second icon, because its first entry has already taken
  // the existing marker.
  if (_Component && !mComponents.ContainsItem(_Component)) mComponents.AddItem(_Component);
}

// The icon stays until the next Rebuild, where no component claims its marker and it starts to
// leave.
void UGloamUIMapLayer::RemoveComponent(UGloamUIMapActorComponent* _Component) { mComponents.RemoveItem(_Component); }

UBOOL UGloamUIMapLayer::IsLayerActive() const { return mHolderClip && mMapViewer && mLayerIndex != GLOAMMAPLAYER_Closing; }

void UGloamUIMapLayer::OnOutroFinished(UGFxObject* _Icon) {
  for (FMapMarker& Marker : mLeavingMarkers) {
    if (_Icon && (UGFxObject*)Marker.Icon == _Icon) {
      // Only marks the entry; the next Update removes the clips, outside the movie's call.
      Marker.OutroState |= MAPMARKER_OutroDone;
      return;
    }
  }
}

void UGloamUIMapLayer::RemoveMarkerClips(const FMapMarker& _Marker) {
  if (_Marker.Icon && mHolderClip) mHolderClip->RemoveChild(ClipName(_Marker.Icon));
  // Must pick the same parent as CreateMarkers did, since the child is looked up by name in it.
  UGFxObject* RegionHolder = mRegionHolderClip ? mRegionHolderClip : mHolderClip;
  if (_Marker.RegionIcon && RegionHolder) RegionHolder->RemoveChild(ClipName(_Marker.RegionIcon));
}

void UGloamUIMapLayer::Update(FLOAT _DeltaTime) {
  if (!IsLayerActive()) return;
  // Comes first so that new markers are placed in the same update.
  Rebuild(_DeltaTime);
  for (FMapMarker& Marker : mMarkers) UpdateIcon(Marker);
  // Runs backwards because Remove shifts the later entries down.
  for (INT Index = mLeavingMarkers.Num() - 1; Index >= 0; --Index) {
    if (mLeavingMarkers(Index).OutroState & MAPMARKER_OutroDone) {
      RemoveMarkerClips(mLeavingMarkers(Index));
      mLeavingMarkers.Remove(Index);
    } else {
      UpdateIcon(mLeavingMarkers(Index));
    }
  }
  // Cleared last, since each UpdateIcon call above reads it.
  bMarkersDirty = 0;
}

void UGloamUIMapLayer::Clear() {
  // Clips go at once, without an outro, and before the holder pointers that RemoveMarkerClips
  // needs are reset.
  for (const TArray<FMapMarker>* List : {&mMarkers, &mLeavingMarkers}) {
    for (const FMapMarker& Marker : *List) RemoveMarkerClips(Marker);
  }
  mMarkers.Empty();
  mLeavingMarkers.Empty();
  mComponents.Empty();
  mMapViewer = nullptr;
  mHolderClip = nullptr;
  mRegionHolderClip = nullptr;
}

void UGloamUIMapLayer::Rebuild(FLOAT /*_DeltaTime*/) {
  // Markers still wanted are moved out of mMarkers with their icon and state. If A and B exist and
  // B and C are wanted, B is moved, C is created and A stays behind to leave.
  TArray<FMapMarker> Current;
  CreateMarkers(Current);
  CreateExtraMarkers(Current);
  // What is left in mMarkers no longer applies.
  for (const FMapMarker& Marker : mMarkers) {
    if (Marker.Icon) {
      // Installed before the outro starts, so that its end cannot be missed.
      Marker.Icon->SetNativeFunction(TEXT("onOutroFinished"), std::make_shared<FMapIconOutroCallback>(this, Marker.Icon));
      mLeavingMarkers.AddItem(Marker);
      PlayIntroOutro(Marker.Icon, FALSE);
      PlayIntroOutro(Marker.RegionIcon, FALSE);
    } else if (Marker.RegionIcon) {
      // With no icon there is no outro to wait for, so the region goes immediately.
      UGFxObject* RegionHolder = mRegionHolderClip ? mRegionHolderClip : mHolderClip;
      if (RegionHolder) RegionHolder->RemoveChild(ClipName(Marker.RegionIcon));
    }
  }
  Exchange(mMarkers, Current);
}

INT UGloamUIMapLayer::FindMarker(const AActor* _Actor) const {
  for (INT Index = 0; Index < mMarkers.Num(); ++Index) {
    // A null actor is a valid key: it finds the north marker, which has no actor.
    if (mMarkers(Index).Actor == _Actor) return Index;
  }
  return INDEX_NONE;
}

UBOOL UGloamUIMapLayer::TakeMarker(const AActor* _Actor, TArray<FMapMarker>& _Out) {
  const INT Index = FindMarker(_Actor);
  if (Index == INDEX_NONE) return FALSE;
  // Copied before Remove, which would overwrite or drop the entry. FALSE tells the caller to
  // create a marker instead.
  _Out.AddItem(mMarkers(Index));
  mMarkers.Remove(Index);
  return TRUE;
}

UGFxMiniMapIcon* UGloamUIMapLayer::AttachIcon(const FString& _Symbol, const FString& _InstanceName) {
  if (!mHolderClip) return nullptr;
  // The cast gives null if the attached clip is not a minimap icon; callers still store the
  // marker, so the attach is not repeated on each rebuild.
  auto* Icon = Cast<UGFxMiniMapIcon>(mHolderClip->AttachMovie(_Symbol, _InstanceName, -1, UGFxMiniMapIcon::StaticClass()));
  if (Icon) Icon->InitMiniMapIcon();
  return Icon;
}

void UGloamUIMapLayer::CreateMarkers(TArray<FMapMarker>& _Out) {
  for (UGloamUIMapActorComponent* Component : mComponents) {
    AActor* Actor = Component ? Component->GetOwner() : nullptr;
    if (!Actor) continue;
    // Markers are matched by actor, so an icon that already exists is kept and the setup below
    // runs once per marker.
    if (TakeMarker(Actor, _Out)) continue;
    FMapMarker Marker;
    Marker.Actor = Actor;
    Marker.Icon = AttachIcon(GetMapIconSymbol(Component->mIconKind), Actor->GetName());
    const AGloamPointOfInterest* Point = Cast<AGloamPointOfInterest>(Actor);
    if (Point && Point->mMarkerRadius > 0.f) {
      UGFxObject* RegionHolder = mRegionHolderClip ? mRegionHolderClip : mHolderClip;
      Marker.RegionIcon =
          RegionHolder ? RegionHolder->AttachMovie(GetMapIconSymbol(Component->mIconKind) + TEXT("Region"), Actor->GetName() + TEXT("Region"), -1)
                       : nullptr;
      if (Marker.RegionIcon && mMapViewer) {
        // A radius of 5 at a map scale of 0.1 gives 100; a minimap factor of 0.5 then makes it 50.
        FLOAT Size = Point->mMarkerRadius * 200.f * mMapViewer->GetMapScaleSetting();
        if (IsMiniMapMode(mMapViewer->GetMode())) Size *= mMapViewer->GetMiniMapFactor();
        Marker.RegionIcon->SetFloat(TEXT("width"), Size);
        Marker.RegionIcon->SetFloat(TEXT("height"), Size);
      }
    }
    // The shown and at-edge bits start clear, so the first placement that shows the icon plays its
    // intro.
    Marker.MarkerState = Component->mMarkerFlags & (MAPMARKER_ShowAtEdge | MAPMARKER_ShowFarAway);
    _Out.AddItem(Marker);
  }
}

void UGloamUIMapLayer::CreateExtraMarkers(TArray<FMapMarker>& /*_Out*/) {}

void UGloamUIMapLayer::UpdateIcon(FMapMarker& _Marker) {
  if (_Marker.Icon) PlaceIcon(_Marker);
  if (bMarkersDirty) UpdateMarkerState(_Marker);
}

void UGloamUIMapLayer::PlaceIcon(FMapMarker& _Marker) { PlaceIconOnMap(_Marker, TRUE); }

// With _bMoveLabel false the region clip is left where the caller put it, but it still plays its
// intro and outro with the icon.
void UGloamUIMapLayer::PlaceIconOnMap(FMapMarker& _Marker, UBOOL _bMoveLabel) {
  if (!mMapViewer || !_Marker.Icon) return;
  UGFxMiniMapIcon* Icon = _Marker.Icon;
  UGFxObject* Label = _Marker.RegionIcon;
  const FVector Location = GetEntryLocation(_Marker);
  FVector2D P = mMapViewer->WorldToMapOffset(Location);
  const BYTE Mode = mMapViewer->GetMode();
  FLOAT Rotation = 0.f, Scale = 1.f;
  auto SetStuck = [&](UBOOL _bStuck) {
    // The negations reduce both sides to 0 or 1. The clip is told only when the state changes, and
    // the AtEdge bit remembers what it was last told.
    if (!_bStuck == !(_Marker.MarkerState & MAPMARKER_AtEdge)) return;
    _Marker.MarkerState ^= MAPMARKER_AtEdge;
    Icon->SetSticked(_bStuck);
  };
  if (IsMiniMapMode(Mode)) {
    const FLOAT DistanceSquared = P.X * P.X + P.Y * P.Y;
    const FLOAT Inner = mMapViewer->GetMiniMapInnerRadius(), Outer = mMapViewer->GetMiniMapOuterRadius();
    UBOOL bStuck, bShown;
    // With radii of 80 and 100, a marker at 120 sticks if it has ShowAtEdge and is visible if it
    // has ShowFarAway; at 90 ShowAtEdge decides both; at 50 it moves freely and is visible.
    if (DistanceSquared > Outer * Outer) {
      bStuck = (_Marker.MarkerState & MAPMARKER_ShowAtEdge) != 0;
      bShown = (_Marker.MarkerState & MAPMARKER_ShowFarAway) != 0;
    } else if (DistanceSquared >= Inner * Inner) {
      bStuck = (_Marker.MarkerState & MAPMARKER_ShowAtEdge) != 0;
      bShown = bStuck;
    } else {
      bStuck = FALSE;
      bShown = TRUE;
    }
    SetStuck(bStuck);
    // Animations play only on a change; otherwise they would restart with each update.
    if (!bShown != !(_Marker.MarkerState & MAPMARKER_Shown)) {
      _Marker.MarkerState ^= MAPMARKER_Shown;
      PlayIntroOutro(Icon, bShown);
      PlayIntroOutro(Label, bShown);
    }
    if (bStuck) {
      Icon->SetStickedRotation(std::atan2(P.Y, P.X) * DegreesPerRadian);
      // Pulls the icon back to the inner ring: (120, 0) with an inner radius of 80 becomes (80,
      // 0).
      P = ScaledDirection(P, Inner);
    }
  } else if (Mode == GLOAMMAP_Journal) {
    const FLOAT ViewerScale = mMapViewer->GetMapScale();
    // A viewer of no scale has no size to show the icon at.
    if (!(ViewerScale > 0.f) || !std::isfinite(ViewerScale)) return;
    // The journal shows each marker, whatever its edge and distance flags say.
    if (!(_Marker.MarkerState & MAPMARKER_Shown)) {
      _Marker.MarkerState |= MAPMARKER_Shown;
      PlayIntroOutro(Icon, TRUE);
      PlayIntroOutro(Label, TRUE);
    }
    const UBOOL bStuck = !mMapViewer->IsPointInMapRegion(Location);
    SetStuck(bStuck);
    const FLOAT MapRotation = mMapViewer->GetRotation();
    // Turning and scaling against the map keeps the icon upright and at a constant size: at a map
    // rotation of 30 and a scale of 2 it gets -30 and 50 percent.
    Rotation = -MapRotation;
    Scale = 1.f / ViewerScale;
    // The icon itself is turned by -MapRotation, so the angle is added back to keep the pointer on
    // the true direction.
    if (bStuck) Icon->SetStickedRotation(MapRotation + std::atan2(P.Y, P.X) * DegreesPerRadian);
  }
  SetDisplay(Icon, P, Rotation, 100.f * Scale);
  if (_bMoveLabel) SetDisplay(Label, P, Rotation, 100.f * Scale);
}

void UGloamUIMapLayer::SetHighlight(UObject* _Object) {
  TArray<const AActor*> Lit;
  // A null object restores full alpha everywhere. An objective with no record or no resolved
  // location dims all icons.
  UBOOL bDim = _Object != nullptr;
  if (auto* Objective = Cast<UGloamObjectiveBase>(_Object)) {
    const UGloamObjectiveManager* Objectives = GetObjectiveManager();
    const FGloamObjectiveRecord* Record = Objectives ? Objectives->GetObjectiveRecordOf(Objective) : nullptr;
    if (Record) {
      for (const FGloamObjectiveLocation& Location : Record->mLocations) {
        if (const AGloamPointOfInterest* Point = Location.ResolveLocation()) Lit.AddItem(Point);
      }
    }
  } else if (_Object) {
    Lit.AddItem(Cast<AActor>(_Object));
  }
  for (const FMapMarker& Marker : mMarkers) {
    // The actor test matters: an object that is not an actor puts a null in Lit, which would
    // otherwise match the north marker.
    if (Marker.Icon) Marker.Icon->SetAlpha(!bDim || (Marker.Actor && Lit.ContainsItem(Marker.Actor)) ? 1.f : DimmedAlpha);
  }
}

void UGloamUIMapLayer::PickMarkers(FLOAT _Threshold, TArray<FMapMarker>& _Out, const FVector2D& _Point) {
  if (!bPickable || !bLayerVisible || std::fabs(_Threshold) < 1e-8f || !mMapViewer) return;
  for (FMapMarker& Marker : mMarkers) {
    const FVector2D Offset = mMapViewer->WorldToMapOffset(GetEntryLocation(Marker));
    const FLOAT DX = Offset.X - _Point.X, DY = Offset.Y - _Point.Y;
    const FLOAT Distance = DX * DX + DY * DY;
    // Both sides are squared distances: a threshold of 25 reaches 5 units, so an offset of (3, 4)
    // is just picked. Results are appended to _Out, which is not cleared.
    if (Distance > _Threshold) continue;
    Marker.PickDistance = Distance;
    _Out.AddItem(Marker);
  }
}

// -- Player layer -------------------------------------------------------------------------------------

void UGloamUIPlayerMapLayer::CreateExtraMarkers(TArray<FMapMarker>& _Out) {
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  AActor* Pawn = Player ? (AActor*)Player->Pawn : nullptr;
  // TakeMarker has a side effect here: it keeps the current pawn's marker. After a pawn change the
  // old marker is not taken, so Rebuild lets it leave.
  if (Pawn && !TakeMarker(Pawn, _Out)) {
    FMapMarker Marker;
    Marker.Actor = Pawn;
    Marker.Icon = AttachIcon(TEXT("PlayerIcon"), Pawn->GetName());
    Marker.MarkerState = MAPMARKER_ShowFarAway;
    _Out.AddItem(Marker);
  }
  // Outside the minimap modes the north marker is not taken, so Rebuild retires it.
  if (!mMapViewer || !IsMiniMapMode(mMapViewer->GetMode())) return;
  if (TakeMarker(nullptr, _Out)) return;
  FMapMarker North;
  North.Icon = AttachIcon(TEXT("NorthMiniMapIcon"), NorthMarkerName);
  North.MarkerState = MAPMARKER_ShowAtEdge | MAPMARKER_ShowFarAway;
  _Out.AddItem(North);
}

void UGloamUIPlayerMapLayer::PlaceIcon(FMapMarker& _Marker) {
  if (!mMapViewer || !_Marker.Icon) return;
  const BYTE Mode = mMapViewer->GetMode();
  const UGloamMapManager* Maps = GetMapManager();
  const FVector North = Maps ? Maps->mNorth : FVector(1.f, 0.f, 0.f);
  const FLOAT NorthAngle = GetMapNorthAngle();
  if (!_Marker.Actor) {
    // Screen Y grows downwards, so this points up.
    FVector2D Direction(0.f, -1.f);
    FLOAT Rotation = 0.f;
    if (Mode == GLOAMMAP_MinimapTurning) {
      const FLOAT MapRotation = mMapViewer->GetRotation();
      const FLOAT Radians = MapRotation * RadiansPerDegree;
      // Turns the world north into screen axes: (1, 0) becomes (0, -1), which is up. A map
      // rotation of 90 then moves it to (1, 0), the right side.
      const FLOAT X = North.Y, Y = -North.X;
      const FLOAT C = std::cos(Radians), S = std::sin(Radians);
      Direction = FVector2D(C * X - S * Y, S * X + C * Y);
      Rotation = MapRotation - NorthAngle * DegreesPerRadian;
    }
    const FVector2D P = ScaledDirection(Direction, mMapViewer->GetMiniMapInnerRadius());
    // Written out instead of calling SetDisplay, which would also overwrite the scale.
    FGFxDisplayInfo Info = _Marker.Icon->GetDisplayInfo();
    Info.X = P.X;
    Info.Y = P.Y;
    Info.Rotation = Rotation;
    _Marker.Icon->SetDisplayInfo(Info);
    return;
  }
  const APawn* Pawn = Cast<APawn>(_Marker.Actor);
  if (!Pawn) {
    Super::PlaceIcon(_Marker);
    return;
  }
  // The yaw the player looks to, through the controller.
  const AController* Controller = Pawn->Controller;
  const FLOAT Yaw = (Controller ? Controller->Rotation.Yaw : Pawn->Rotation.Yaw) * RadiansPerRotatorUnit;
  // These defaults serve the turning minimap, where the pawn's icon stays unrotated at the origin.
  // The north-up minimap changes only the rotation.
  FVector2D P(0.f, 0.f);
  FLOAT Rotation = 0.f, Scale = 100.f;
  if (Mode == GLOAMMAP_Journal) {
    const FLOAT ViewerScale = mMapViewer->GetMapScale();
    if (!(ViewerScale > 0.f) || !std::isfinite(ViewerScale)) return;
    P = mMapViewer->WorldToMapOffset(Pawn->Location);
    Scale = 100.f / ViewerScale;
    Rotation = Yaw * DegreesPerRadian;
  } else if (Mode == GLOAMMAP_MinimapNorth) {
    // With a yaw of 90 degrees and a north angle of 30, the icon is turned by 60.
    Rotation = (Yaw - NorthAngle) * DegreesPerRadian;
  }
  SetDisplay(_Marker.Icon, P, Rotation, Scale);
}

// -- Objective layer ----------------------------------------------------------------------------------

void UGloamUIObjectiveMapLayer::PostInitProperties() {
  Super::PostInitProperties();
  // Templates get no subscriber, which is why BeginDestroy checks for null.
  if (IsTemplate()) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_ObjectiveSummary);
}

void UGloamUIObjectiveMapLayer::BeginDestroy() {
  if (mSubscriber) {
    // Disconnected before the base class tears the object down, so that messages stop reaching it.
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::BeginDestroy();
}

void UGloamUIObjectiveMapLayer::SetMaskHolder(UGFxObject* _MaskHolder) {
  mMaskHolder = _MaskHolder;
  // Needs the holder clip, so Init has to come first; Init does not apply a mask stored earlier.
  if (mHolderClip && mMaskHolder) mHolderClip->SetObject(TEXT("mask"), mMaskHolder);
  if (mMaskHolder) mMaskHolder->SetVisible(bLayerVisible);
}

void UGloamUIObjectiveMapLayer::Clear() {
  mMaskHolder = nullptr;
  Super::Clear();
}

void UGloamUIObjectiveMapLayer::PlaceIcon(FMapMarker& _Marker) {
  if (!mMapViewer || !_Marker.Icon) return;
  if (UGFxObject* Label = _Marker.RegionIcon) {
    // The region stays at the true location even when the icon is held at the edge. Its scale is
    // left alone because its size was set through width and height.
    const FVector2D P = mMapViewer->WorldToMapOffset(GetEntryLocation(_Marker));
    FGFxDisplayInfo Info = Label->GetDisplayInfo();
    Info.X = P.X;
    Info.Y = P.Y;
    Info.Rotation = 0.f;
    Label->SetDisplayInfo(Info);
  }
  PlaceIconOnMap(_Marker, FALSE);
}

void UGloamUIObjectiveMapLayer::UpdateMarkerState(FMapMarker& _Marker) {
  // Markers of other actors keep whatever tracked state their icon has.
  if (!_Marker.Icon || !Cast<AGloamPointOfInterest>(_Marker.Actor)) return;
  const UGloamObjectiveManager* Objectives = GetObjectiveManager();
  UBOOL bTracked = FALSE;
  if (Objectives && Objectives->mCurrentObjective) {
    TArray<UGloamObjectiveBase*> Named;
    Objectives->CollectObjectivesForActor(_Marker.Actor, Named);
    // A step stands for the objective that owns it.
    for (const UGloamObjectiveBase* Objective : Named) {
      if (!Cast<UGloamObjective>(Objective)) continue;
      const UObject* Owner = Objective->GetOuter();
      // Either match is enough: the entry is the current objective itself, or its outer is.
      bTracked |= Objective == Objectives->mCurrentObjective || Owner == Objectives->mCurrentObjective;
    }
  }
  // Also runs with no current objective, which clears an earlier tracked state.
  _Marker.Icon->SetTracked(bTracked);
}

void UGloamUIObjectiveMapLayer::OnMessage(const FBroadcastMessage& _Message) {
  // An inactive layer can ignore changes because Init marks the markers dirty anyway.
  if (_Message.Channel != BROADCAST_ObjectiveSummary || !IsLayerActive()) return;
  const FBroadcastValue* ObjectValue = _Message.GetValue(0);
  const FBroadcastValue* MaskValue = _Message.GetValue(1);
  const UObject* Objective = ObjectValue ? ObjectValue->GetObject() : nullptr;
  const DWORD* Mask = MaskValue ? static_cast<const DWORD*>(MaskValue->GetPointer()) : nullptr;
  if (!Objective || Objective->IsA(UGloamGloamingObjective::StaticClass()) || !Mask) return;
  // The mask covers bits 7 to 10: 0x80 sets the flag, 0x40 does not. The work itself waits for the
  // next Update.
  if (*Mask & MarkerStateChanges) bMarkersDirty = 1;
}
