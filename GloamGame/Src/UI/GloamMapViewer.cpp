/*
 * Shows a region's map movie in a viewer clip, as the journal's free map or as a minimap that
 * follows the hero. SetFocusRegion picks the map, LoadRegionMap asks for its movie, and
 * OnMapMovieLoaded later binds the region clips, builds the marker layers and makes the map
 * visible. Tick then turns input or the hero's place into pan, zoom and rotation, writes them to
 * the content, updates the layers and publishes hover changes. mPan is the negated map-plane
 * offset of the shown point from the map's centre, in world units. Initialize has to come before a
 * map can load.
 */
#include "GloamMapViewer.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Widgets/GFxHUDComponent.h"
#include "GloamActionMapManager.h"
#include "GloamHelpers.h"
#include "GloamMapManager.h"
#include "GloamMapRegionData.h"
#include "GloamNames.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPointOfInterest.h"
#include "GloamUIAnimation.h"
#include "GloamUITweenableMoviePlayer.h"
#include "GloamUIMapActorComponent.h"
#include "PdGameWindow.h"
#include "UnClassBuilder.h"
#include "WindowDriverFlags.h"
#include "UnGFxObjects.h"
#include "UnPackage.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamUIMapViewerSettings) {
  PROPERTY(mPanSpeed, CPF_Edit);
  PROPERTY(mRotateSpeed, CPF_Edit);
  PROPERTY(mZoomSpeed, CPF_Edit);
  PROPERTY(mMinZoom, CPF_Edit);
  PROPERTY(mMaxZoom, CPF_Edit);
  PROPERTY(mMaxFitZoom, CPF_Edit);
  PROPERTY(mPickRadius, CPF_Edit);
  PROPERTY_BOOL(bFocusHoveredMarker, CPF_Edit);
  PROPERTY_BOOL(bHighlightHoveredSubRegion, CPF_Edit);
  PROPERTY(mFitWidth, CPF_Edit);
  PROPERTY(mFitHeight, CPF_Edit);
  PROPERTY(mBaseScale, CPF_Edit);
  PROPERTY(mTransitionDuration, CPF_Edit);
  PROPERTY(mTransitionTweenType, CPF_Edit);
  PROPERTY(mTransitionDepthBelow, CPF_Edit);
  PROPERTY(mTransitionDepthAbove, CPF_Edit);
  PROPERTY(mMiniMapInnerRadius, CPF_Edit);
  PROPERTY(mMiniMapOuterRadius, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamMapViewer) {
  CONFIG(UI);
  PROPERTY(mMapViewerClip, CPF_Transient);
  PROPERTY(mMovieRoot, CPF_Transient);
  PROPERTY(mMapContent, CPF_Transient);
  PROPERTY(mLayersHolder, CPF_Transient);
  PROPERTY(mLayers, CPF_Transient);
  PROPERTY(mSettings, CPF_Transient);
  PROPERTY(mMode);
  PROPERTY(mMapRegion, CPF_Transient);
  PROPERTY(mFocusRegion, CPF_Transient);
  PROPERTY(mScreenOrigin);
  PROPERTY(mPanTarget);
  PROPERTY(mPan);
  PROPERTY(mBaseRotation);
  PROPERTY(mRotation);
  PROPERTY(mAlpha);
  PROPERTY(mZoom);
  PROPERTY(mUserScale);
  PROPERTY(mFitScale);
  PROPERTY(mBaseScale, CPF_Config);
  PROPERTY(mMarkers, CPF_Transient);
  PROPERTY_BOOL(bInputEnabled, CPF_Transient);
  PROPERTY_BOOL(bFocusTweenRunning, CPF_Transient);
  PROPERTY_BOOL(bViewerFlagUnused2);
  PROPERTY_BOOL(bViewerFlagUnused3);
  PROPERTY_BOOL(bPendingInTransition, CPF_Transient);
  PROPERTY_BOOL(bTransitionRunning, CPF_Transient);
  PROPERTY(mPreviousFocusRegion, CPF_Transient);
  PROPERTY(mTransitionDirection, CPF_Transient);
  PROPERTY(mHoveredMarker, CPF_Transient);
  PROPERTY(mHoveredSubRegion, CPF_Transient);
  PROPERTY(mPublisher, CPF_Transient);
  NATIVE(Initialize);
  NATIVE(Reset);
  NATIVE(SetInputEnabled);
  NATIVE(SetFocusRegion);
  NATIVE(LoadRegionMap);
  NATIVE(UnloadMap);
  NATIVE(OnMapMovieLoaded);
  NATIVE(AddMarker);
  NATIVE(RemoveMarker);
  NATIVE(HighlightObjective);
  NATIVE(FocusOn);
  NATIVE(FocusOnBox);
  NATIVE(FocusOnHero);
  NATIVE(FocusOnObjective);
  NATIVE(SetAlpha);
  // TweenClip finds these completion functions by name and calls them without parameters, so the
  // names here have to match the strings passed there.
  NATIVE(OnFocusOnTweenCompleted);
  NATIVE(OnInTransitionCompleted);
  NATIVE(OnOutTransitionCompleted);
}

namespace {

constexpr FLOAT DegreesPerRadian = 57.295776f;
constexpr FLOAT RadiansPerDegree = 0.017453292f;
constexpr FLOAT RadiansPerRotatorUnit = 9.58738e-5f;
// Maps larger than this many world units are scaled down to it in pixels.
constexpr FLOAT MaxMapPixels = 2880.f;
constexpr FLOAT FocusTweenSeconds = 0.2f;

FVector BoxCentre(const FBox& _Box) { return (_Box.Min + _Box.Max) * 0.5f; }
FVector BoxHalfExtent(const FBox& _Box) { return (_Box.Max - _Box.Min) * 0.5f; }
FLOAT PlaneLength(const FVector& _V) { return std::sqrt(_V.X * _V.X + _V.Y * _V.Y); }
FLOAT LengthSquared2D(const FVector2D& _V) { return _V.X * _V.X + _V.Y * _V.Y; }

// The comparisons are strict: a point on the box's edge counts as outside. Height is ignored.
UBOOL IsInsidePlane(const FBox& _Box, const FVector& _Location) {
  return _Location.X > _Box.Min.X && _Location.X < _Box.Max.X && _Location.Y > _Box.Min.Y && _Location.Y < _Box.Max.Y;
}

FVector2D Turn(const FVector2D& _V, FLOAT _Radians) {
  const FLOAT C = std::cos(_Radians), S = std::sin(_Radians);
  return FVector2D(C * _V.X - S * _V.Y, S * _V.X + C * _V.Y);
}

// The squared distance from a map point to a region's box on the map plane; 0 inside it.
FLOAT MapBoxDistanceSquared(const FBox& _Box, const FVector2D& _Point) {
  // The box on the map plane: u along world Y, v against world X.
  const FLOAT MinU = _Box.Min.Y, MaxU = _Box.Max.Y, MinV = -_Box.Max.X, MaxV = -_Box.Min.X;
  // Each axis gives the gap to the nearer edge, or 0 between the edges. A point 30 past MaxU and
  // 40 before MinV gives 900 + 1600 = 2500.
  const FLOAT DU = _Point.X < MinU ? MinU - _Point.X : (_Point.X > MaxU ? _Point.X - MaxU : 0.f);
  const FLOAT DV = _Point.Y < MinV ? MinV - _Point.Y : (_Point.Y > MaxV ? _Point.Y - MaxV : 0.f);
  return DU * DU + DV * DV;
}

AGloamPawn_Hero* GetLocalHero(const AGloamPlayerController** _OutPlayer = nullptr) {
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (_OutPlayer) *_OutPlayer = Player;
  return Player ? Player->GetHero() : nullptr;
}

}  // namespace

FLOAT WrapMapAngle(FLOAT _Degrees) {
  // fmod leaves a value between -360 and 360, so one shift is enough: 630 becomes 270 and then
  // -90, and -200 becomes 160. Both 180 and -180 stay as they are.
  FLOAT Angle = std::fmod(_Degrees, 360.f);
  if (Angle > 180.f) Angle -= 360.f;
  if (Angle < -180.f) Angle += 360.f;
  return Angle;
}

void UGloamMapViewer::PostInitProperties() {
  Super::PostInitProperties();
  if (IsTemplate()) return;
  mPublisher = ConstructObject<UBroadcastPublisher>(this);
  // The mask keeps the upper 16 bits of the channel number, so 0x00120003 would give 0x00120000.
  // The full number goes into each message in Publish.
  mPublisher->SetChannel(BROADCAST_MapViewerHover & (INT)0xFFFF0000);
  // A level's placed actors attach their components as the level loads, before the game's UI and
  // its viewer exist: those markers register now.
  for (TObjectIterator<UGloamUIMapActorComponent> It; It; ++It) {
    // The iterator also meets class templates and components whose actor is gone or being
    // destroyed; these tests keep them out of mMarkers.
    const AActor* Owner = It->GetOwner();
    if (!It->IsTemplate() && It->IsAttached() && Owner && !Owner->IsPendingKill()) AddMarker(*It);
  }
}

void UGloamMapViewer::BeginDestroy() {
  mLayers.Empty();
  mMarkers.Empty();
  Super::BeginDestroy();
}

void UGloamMapViewer::Publish(INT _Channel, UObject* _First, UObject* _Second, UBOOL _bTwo) {
  if (!mPublisher || !mPublisher->IsSubscribed()) return;
  // The values live on the stack, so they last for the length of the Publish call. ValueCount
  // decides whether the second one counts, which lets two nulls go out as a two-value message.
  const FBroadcastValue Values[2] = {FBroadcastValue::MakeObject(_First), FBroadcastValue::MakeObject(_Second)};
  FBroadcastMessage Message;
  Message.Channel = _Channel;
  Message.ValueCount = _bTwo ? 2 : 1;
  Message.Values = Values;
  mPublisher->Publish(Message);
}

// -- Set-up -----------------------------------------------------------------------------------------

void UGloamMapViewer::Initialize(UGFxMapViewer* _MapViewerClip, UGloamUIMapViewerSettings* _Settings, BYTE _Mode) {
  // Unloaded first, while mMapViewerClip is still the old clip: UnloadMap removes the movie and
  // the layers holder through it.
  UnloadMap();
  mMapViewerClip = _MapViewerClip;
  mSettings = _Settings;
  mMode = _Mode;
  mLayersHolder = nullptr;
}

// Markers are not tied to one map, so they stay registered unless the caller asks otherwise;
// FinishLoading hands them to the next map's layers.
void UGloamMapViewer::Reset(UBOOL _bClearMarkers) {
  UnloadMap();
  mMode = GLOAMMAP_Idle;
  mLayersHolder = nullptr;
  mMapViewerClip = nullptr;
  if (_bClearMarkers) mMarkers.Empty();
}

void UGloamMapViewer::SetInputEnabled(UBOOL _bEnable) {
  // Input is granted in the journal mode alone, so mMode has to be set before this call. Enabling
  // in another mode takes the path below that locks the group.
  bInputEnabled = _bEnable && mMode == GLOAMMAP_Journal ? 1 : 0;
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  UGloamActionMapManager* Actions = Player ? Player->mActionMapManager : nullptr;
  const FName Group(NAME_UIMap);
  if (bInputEnabled) {
    if (Actions && Actions->IsGroupLocked(Group)) Actions->UnlockGroup(Group, GLOAMMAP_InputLockLevel);
    return;
  }
  if (Actions) Actions->LockGroup(Group, GLOAMMAP_InputLockLevel);
  // UpdateHover stops working once input is off, so a highlight left on here would stay on screen.
  if (mHoveredSubRegion) {
    mHoveredSubRegion->bHighlighted = 0;
    ShowMapClip(mHoveredSubRegion->mHighlightClip, FALSE);
  }
  // Forgotten without a message: the next hover tells of what is under the cursor again.
  mHoveredMarker = nullptr;
  mHoveredSubRegion = nullptr;
}

// -- Maps -------------------------------------------------------------------------------------------

FString UGloamMapViewer::GetMapMovieAddress(UGloamMapRegionDataRoot* _Root) {
  if (!_Root || !_Root->mMapPackageObject) return FString();
  // The outermost package gives the name in the address. A play-in-editor copy carries a
  // six-letter prefix, so UEDPIETown becomes Town; the one cut of 6 fits the three prefixes.
  FString Package = _Root->mMapPackageObject->GetOutermost()->GetName();
  static const TCHAR* const EditorPrefixes[] = {TEXT("UEDPIE"), TEXT("UEDPS3"), TEXT("UED360")};
  for (const TCHAR* Prefix : EditorPrefixes) {
    if (Package.Len() >= 6 && Package.Left(6).ToUpper() == FString(Prefix)) {
      Package = Package.Mid(6);
      break;
    }
  }
  return FString::Printf(TEXT("/ package/%s/%s.gfx"), *Package, *_Root->mName);
}

UBOOL UGloamMapViewer::HasBoundMap() const { return mMapRegion && mMapRegion->mMapClip; }

FLOAT UGloamMapViewer::GetBaseScaleSetting() const { return mSettings ? mSettings->mBaseScale : mBaseScale; }

// mFitScale is left out: it takes world units to the movie's pixels, while this scales content
// that is already in pixels. GetContentPosition, which starts from world units, multiplies by
// both.
FLOAT UGloamMapViewer::GetTotalScale() const { return GetBaseScaleSetting() * mUserScale * mZoom; }

FLOAT UGloamMapViewer::GetScreenScale() const {
  // The HUD's height over the 720 lines the maps are laid out for.
  const PdHudRect Hud = GetGameWideHudRect();
  // A HUD 1080 high with mFitScale 0.5 gives 1.5 * 0.5 = 0.75. A height of 0 counts as 720, so the
  // result doesn't fall to 0 for lack of a HUD.
  return (Hud.Height > 0 ? (FLOAT)Hud.Height : 720.f) * (1.f / 720.f) * mFitScale;
}

void UGloamMapViewer::SetFocusRegion(UGloamMapRegionData* _Region, UBOOL _bAnimate, INT _Direction) {
  // A null region unloads the map but keeps mode, settings and clip, so a later call can load a
  // map without Initialize.
  if (!_Region) {
    const BYTE Mode = mMode;
    UGloamUIMapViewerSettings* Settings = mSettings;
    UGFxMapViewer* Clip = mMapViewerClip;
    UnloadMap();
    mLayersHolder = nullptr;
    mMode = Mode;
    mSettings = Settings;
    mMapViewerClip = Clip;
    return;
  }
  UGloamMapRegionData* Old = mFocusRegion;
  UGloamMapRegionData* Parent = _Region->mParent;
  // A region without a parent is its own root. Comparing roots tells a change of map, which needs
  // a new movie, from a change of focus within the loaded one.
  UGloamMapRegionData* Root = Parent ? Parent->GetRootRegion() : _Region;
  // The focus changes before a transition starts: a transition that cannot be tweened completes
  // at once, and its completion reads the new focus.
  auto SetFocus = [&] {
    mPreviousFocusRegion = Old;
    mFocusRegion = _Region;
  };
  if (Root != mMapRegion) {
    if (_bAnimate && mMapRegion) {
      // The load waits for the out-transition: OnOutTransitionCompleted sees this flag and loads
      // the new root, and FinishLoading clears it and starts the in-transition.
      bPendingInTransition = 1;
      mTransitionDirection = _Direction;
      SetFocus();
      StartOutTransition();
      return;
    }
    // Loading unloads the old map, which clears the focus, so SetFocus has to come after it.
    LoadRegionMap(Cast<UGloamMapRegionDataRoot>(Root));
    SetFocus();
    return;
  }
  if (Parent && Parent->bExclusiveSubRegions) {
    if (_bAnimate && Old && Old != _Region) {
      // The order among siblings sets the direction: going from index 1 to 3 gives 1, so the old
      // region leaves towards mTransitionDepthAbove and the new one comes from
      // mTransitionDepthBelow.
      mTransitionDirection = Old->GetSubRegionIndex() < _Region->GetSubRegionIndex() ? 1 : -1;
      SetFocus();
      StartOutTransition();
      return;
    }
    // Hidden before shown, so that focusing the same region again leaves its clip visible.
    if (Old) ShowMapClip(Old->mMapClip, FALSE);
    ShowMapClip(_Region->mMapClip, TRUE);
  }
  SetFocus();
}

void UGloamMapViewer::LoadRegionMap(UGloamMapRegionDataRoot* _Root) {
  if (!mMapViewerClip || !mSettings || _Root == mMapRegion) return;
  if (mMapRegion) UnloadMap();
  mScreenOrigin = mPanTarget = mPan = FVector2D(0.f, 0.f);
  mUserScale = mZoom = mFitScale = mAlpha = 1.f;
  ResetRotation();
  if (!_Root || !_Root->mMapPackageObject) return;
  // Set before the request, because OnMapMovieLoaded compares the answer's address with this
  // region's. The clip stays hidden until FinishLoading has placed the content.
  mMapRegion = _Root;
  mMapViewerClip->SetVisible(FALSE);
  mMapViewerClip->LoadMapMovie(GetMapMovieAddress(_Root));
}

void UGloamMapViewer::OnMapMovieLoaded(UGFxObject* _MovieRoot, const FString& _Url) {
  // A late answer for another map.
  if (!mMapRegion || _Url.ToUpper() != GetMapMovieAddress(mMapRegion).ToUpper()) return;
  mMovieRoot = _MovieRoot;
  mMapContent = GetGFxContentObject(_MovieRoot);
  BindRegionClips(mMapRegion, mMapContent);
  mMapRegion->GetRootRegion()->RecomputeDiscoveredBounds();
  if (!mMapRegion->mMapClip) return;
  const FVector Extent = mMapRegion->mBounds.Max - mMapRegion->mBounds.Min;
  const FLOAT Larger = Max(Extent.X, Extent.Y);
  // A box of no extent would give 0 / 0: such a map is shown a pixel per unit.
  mFitScale = Larger > 0.f ? Min(Larger, MaxMapPixels) / Larger : 1.f;
  // Shifts the root clip by half its scaled box: world extents of 5760 in X and 4000 in Y give
  // mFitScale 0.5 and a position of (-1000, -1440). The map's horizontal axis runs along world Y,
  // hence the swapped axes.
  mMapRegion->mMapClip->SetPosition(-Extent.Y * 0.5f * mFitScale, -Extent.X * 0.5f * mFitScale);
  FinishLoading();
}

void UGloamMapViewer::BindRegionClips(UGloamMapRegionData* _Region, UGFxObject* _ParentClip) {
  // Sub-region clips are looked up inside their parent's clip, so the parent is bound first. A
  // region without a clip ends the descent, and the regions below it are not visited.
  _Region->mMapClip = _ParentClip ? _ParentClip->GetObject(_Region->mName) : nullptr;
  if (!_Region->mMapClip) return;
  UBOOL bShow = _Region->bDiscovered;
  if (_Region->mParent && _Region->mParent->bExclusiveSubRegions) {
    const UGloamMapManager* Manager = GetMapManager();
    bShow = Manager && Manager->mCurrentRegion == _Region;
  }
  _Region->mMapClip->SetVisible(bShow);
  _Region->mHighlightClip = _Region->mMapClip->GetObject(_Region->mName + TEXT("_H"));
  _Region->bHighlighted = 0;
  ShowMapClip(_Region->mHighlightClip, FALSE);
  _Region->mNewClip = _Region->mMapClip->GetObject(_Region->mName + TEXT("_New"));
  ShowMapClip(_Region->mNewClip, _Region->bNew);
  for (UGloamMapRegionData* Sub : _Region->mSubRegions) {
    if (Sub && Sub != _Region) BindRegionClips(Sub, _Region->mMapClip);
  }
}

void UGloamMapViewer::FinishLoading() {
  if (mMovieRoot && HasBoundMap()) mMovieRoot->SetAlpha(mAlpha);
  mLayers.Empty();
  mLayers.AddZeroed(GLOAMMAPLAYER_Count);
  mLayersHolder = mMapViewerClip ? mMapViewerClip->CreateEmptyMovieClip(TEXT("MapLayersHolder")) : nullptr;
  struct FLayerPlan {
    INT Index;
    UClass* Class;
    const TCHAR* Clip;
  };
  const FLayerPlan Plans[] = {
      {GLOAMMAPLAYER_Default, UGloamUIMapLayer::StaticClass(), TEXT("DefaultMapLayer")},
      {GLOAMMAPLAYER_MainObjectives, UGloamUIObjectiveMapLayer::StaticClass(), TEXT("MainObjectiveMapLayer")},
      {GLOAMMAPLAYER_SideObjectives, UGloamUIObjectiveMapLayer::StaticClass(), TEXT("SideObjectiveMapLayer")},
      {GLOAMMAPLAYER_JobObjectives, UGloamUIObjectiveMapLayer::StaticClass(), TEXT("JobObjectiveMapLayer")},
      {GLOAMMAPLAYER_Player, UGloamUIPlayerMapLayer::StaticClass(), TEXT("PlayerMapLayer")},
  };
  UGFxObject* MaskHolder = mSettings && mMapViewerClip ? mMapViewerClip->GetObject(TEXT("maskedHolder_mc")) : nullptr;
  for (const FLayerPlan& Plan : Plans) {
    auto* Layer = Cast<UGloamUIMapLayer>(StaticConstructObject(Plan.Class, this));
    UGFxObject* Clip = mLayersHolder ? mLayersHolder->CreateEmptyMovieClip(Plan.Clip) : nullptr;
    Layer->Init(Plan.Index, Clip, this);
    if (auto* Objectives = Cast<UGloamUIObjectiveMapLayer>(Layer)) {
      if (MaskHolder) Objectives->SetMaskHolder(MaskHolder);
    }
    mLayers(Plan.Index) = Layer;
  }
  // Markers registered before the layers existed are handed over now; a marker whose index fits no
  // layer stays in mMarkers alone.
  for (UGloamUIMapActorComponent* Marker : mMarkers) {
    const INT Index = Marker ? Marker->GetLayerIndex() : INDEX_NONE;
    if (mLayers.IsValidIndex(Index) && mLayers(Index)) mLayers(Index)->AddComponent(Marker);
  }
  Publish(BROADCAST_MapViewerMapLoaded, mMapRegion, nullptr, FALSE);
  // Placed before it is seen.
  Tick(0.f);
  if (mMapViewerClip) mMapViewerClip->SetVisible(TRUE);
  if (bPendingInTransition) {
    bPendingInTransition = 0;
    // The unload on the way here cleared the focus, so it goes to the new map's root, whose clip
    // StartInTransition shows.
    mFocusRegion = mMapRegion;
    StartInTransition();
  }
}

void UGloamMapViewer::UnloadMap() {
  if (mMapViewerClip) mMapViewerClip->UnloadMapMovie();
  if (mLayersHolder && mMapViewerClip) mMapViewerClip->RemoveChild(TEXT("MapLayersHolder"));
  for (UGloamUIMapLayer* Layer : mLayers) {
    if (Layer) Layer->Clear();
  }
  mLayers.Empty();
  mMapContent = nullptr;
  mMovieRoot = nullptr;
  mLayersHolder = nullptr;
  if (mMapRegion) {
    TArray<UGloamMapRegionData*> Tree;
    mMapRegion->CollectTree(Tree);
    // The regions outlive the movie, so their clips are forgotten while mMapRegion can still list
    // the tree.
    for (UGloamMapRegionData* Region : Tree) Region->ForgetClips();
  }
  // bPendingInTransition is left alone, because a change of map passes through here between its
  // out-transition and its in-transition.
  bTransitionRunning = 0;
  mMapRegion = nullptr;
  mFocusRegion = nullptr;
  mPreviousFocusRegion = nullptr;
  mHoveredMarker = nullptr;
  mHoveredSubRegion = nullptr;
  // Two nulls tell listeners that nothing is hovered any more. This is sent on each unload, even
  // when no map was loaded.
  Publish(BROADCAST_MapViewerHover, nullptr, nullptr, TRUE);
}

// -- Transitions ------------------------------------------------------------------------------------

void UGloamMapViewer::TweenClip(UGFxObject* _Clip, FLOAT _Duration, const TArray<FGloamMapTweenTarget>& _Targets, UBOOL _bEase,
                                const TCHAR* _Callback) {
  auto* Player = _Clip ? Cast<UGloamUITweenableMoviePlayer>(_Clip->mMoviePlayer) : nullptr;
  UGFxObject* Params = Player ? Player->CreateObject(TEXT("Object")) : nullptr;
  if (Params) {
    for (const FGloamMapTweenTarget& Target : _Targets) Params->SetFloat(Target.Member, Target.Value);
    if (_bEase && mSettings) Params->SetString(TEXT("TweenType"), GetTweenEaseName(mSettings->mTransitionTweenType));
    if (_Callback) Params->SetString(TEXT("callback"), _Callback);
  }
  if (TweenTo(Player, _Clip, _Clip ? _Clip->GetName() : FString(), _Duration, Params, this) || !_Callback) return;
  // No tween: its completion comes now, or the flag it clears would stay set for good.
  if (UFunction* Function = FindFunction(FName(_Callback))) ProcessEvent(Function, nullptr);
}

void UGloamMapViewer::StartOutTransition() {
  // Set before the tween is asked for: without a tween, OnOutTransitionCompleted runs inside
  // TweenClip and may already have started the in-transition or the load when this method returns.
  bTransitionRunning = 1;
  const FLOAT Duration = mSettings ? mSettings->mTransitionDuration : 0.f;
  const FLOAT Depth = !mSettings ? 0.f : (mTransitionDirection <= 0 ? mSettings->mTransitionDepthBelow : mSettings->mTransitionDepthAbove);
  TArray<FGloamMapTweenTarget> Targets;
  Targets.AddItem({TEXT("z"), Depth});
  Targets.AddItem({TEXT("alpha"), 0.f});
  TweenClip(mMapViewerClip, Duration, Targets, TRUE, TEXT("OnOutTransitionCompleted"));
}

void UGloamMapViewer::StartInTransition() {
  bTransitionRunning = 1;
  const FLOAT Duration = mSettings ? mSettings->mTransitionDuration : 0.f;
  const FLOAT Depth = !mSettings ? 0.f : (mTransitionDirection <= 0 ? mSettings->mTransitionDepthAbove : mSettings->mTransitionDepthBelow);
  if (mMapViewerClip) {
    // Made transparent and moved to its starting depth before the region's clip is shown, so the
    // new region doesn't flash at full opacity. The depths are the reverse of those in
    // StartOutTransition, which makes both halves move the same way.
    mMapViewerClip->SetAlpha(0.f);
    mMapViewerClip->SetFloat(TEXT("z"), Depth);
  }
  if (mFocusRegion) ShowMapClip(mFocusRegion->mMapClip, TRUE);
  TArray<FGloamMapTweenTarget> Targets;
  Targets.AddItem({TEXT("z"), 0.f});
  Targets.AddItem({TEXT("alpha"), 1.f});
  TweenClip(mMapViewerClip, Duration, Targets, TRUE, TEXT("OnInTransitionCompleted"));
}

void UGloamMapViewer::OnFocusOnTweenCompleted() { bFocusTweenRunning = 0; }

void UGloamMapViewer::OnInTransitionCompleted() {
  bTransitionRunning = 0;
  // The direction is kept until now because both halves of the transition read it.
  mTransitionDirection = 0;
}

void UGloamMapViewer::OnOutTransitionCompleted() {
  // The root's clip is left visible, since the clips of its sub-regions sit inside it.
  if (mPreviousFocusRegion && mPreviousFocusRegion != mMapRegion) ShowMapClip(mPreviousFocusRegion->mMapClip, FALSE);
  if (!bPendingInTransition) {
    StartInTransition();
    return;
  }
  // A change of map: the in-transition starts once the new one has loaded.
  UGloamMapRegionData* Root = mFocusRegion ? mFocusRegion->GetRootRegion() : nullptr;
  LoadRegionMap(Cast<UGloamMapRegionDataRoot>(Root));
}

// -- Markers ----------------------------------------------------------------------------------------

void UGloamMapViewer::AddMarker(UGloamUIMapActorComponent* _Marker) {
  if (!_Marker) return;
  // A marker is remembered even when no map is loaded; FinishLoading gives it to its layer later.
  mMarkers.AddUniqueItem(_Marker);
  const INT Index = _Marker->GetLayerIndex();
  if (mLayers.IsValidIndex(Index) && mLayers(Index)) mLayers(Index)->AddComponent(_Marker);
}

void UGloamMapViewer::RemoveMarker(UGloamUIMapActorComponent* _Marker) {
  if (!_Marker) return;
  mMarkers.RemoveItem(_Marker);
  for (UGloamUIMapLayer* Layer : mLayers) {
    if (Layer) Layer->RemoveComponent(_Marker);
  }
}

void UGloamMapViewer::HighlightObjective(UObject* _Objective) {
  for (INT Index = 0; Index < mLayers.Num(); ++Index) {
    if (Index != GLOAMMAPLAYER_Player && mLayers(Index)) mLayers(Index)->SetHighlight(_Objective);
  }
}

// -- Zoom and turn ----------------------------------------------------------------------------------

void UGloamMapViewer::SetZoom(FLOAT _Zoom) { mZoom = mSettings ? Clamp(_Zoom, mSettings->mMinZoom, mSettings->mMaxZoom) : _Zoom; }

void UGloamMapViewer::SetRotation(FLOAT _Degrees) { mRotation = WrapMapAngle(_Degrees); }

FLOAT UGloamMapViewer::GetRotation() const { return WrapMapAngle(mBaseRotation + mRotation); }

void UGloamMapViewer::ResetRotation() {
  // In the journal the north angle is the base and the user's turn adds to it. The minimaps take
  // 0, because UpdateFollowHero writes the whole angle into mRotation.
  mBaseRotation = mMode == GLOAMMAP_Journal ? WrapMapAngle(GetMapNorthAngle() * DegreesPerRadian) : 0.f;
  mRotation = 0.f;
}

// -- Per frame --------------------------------------------------------------------------------------

UBOOL UGloamMapViewer::IsTickable() const {
  return !HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed) && !IsTemplate() && HasBoundMap() && mSettings;
}

void UGloamMapViewer::Tick(FLOAT _DeltaTime) {
  // Tested here as well as in IsTickable, because FinishLoading calls Tick directly.
  if (!HasBoundMap() || !mSettings) return;
  if (mMode == GLOAMMAP_Journal) UpdateFreeNavigation(_DeltaTime);
  else if (mMode == GLOAMMAP_MinimapTurning || mMode == GLOAMMAP_MinimapNorth) UpdateFollowHero();
  for (UGloamUIMapLayer* Layer : mLayers) {
    if (Layer) Layer->Update(_DeltaTime);
  }
  UpdateHover();
}

FVector2D UGloamMapViewer::GetContentPosition(const FVector2D& _Pan) const {
  // The pan is scaled to pixels, turned like the content and moved by the screen origin. With a
  // total scale of 2, mFitScale 0.5 and no turn, a pan of (100, 50) lands at (100, 50) from the
  // origin.
  const FLOAT Scale = GetTotalScale() * mFitScale;
  const FLOAT Radians = GetRotation() * RadiansPerDegree;
  const FLOAT C = std::cos(Radians), S = std::sin(Radians);
  return FVector2D(C * _Pan.X * Scale - S * _Pan.Y * Scale + mScreenOrigin.X, S * _Pan.X * Scale + C * _Pan.Y * Scale + mScreenOrigin.Y);
}

void UGloamMapViewer::PlaceContent(UBOOL _bLayers) {
  if (!mMapContent) return;
  FGFxDisplayInfo Info = mMapContent->GetDisplayInfo();
  // The display info takes percent, so a scale of 1.5 is written as 150.
  Info.XScale = Info.YScale = GetTotalScale() * 100.f;
  Info.Rotation = GetRotation();
  const FVector2D Position = GetContentPosition(mPan);
  Info.X = Position.X;
  Info.Y = Position.Y;
  mMapContent->SetDisplayInfo(Info);
  if (_bLayers && mLayersHolder) mLayersHolder->SetDisplayInfo(Info);
}

FVector2D UGloamMapViewer::ClampPan(const FVector2D& _Pan) const {
  if (!mMapRegion) return _Pan;
  const UGloamMapRegionData* Area = mFocusRegion ? mFocusRegion : mMapRegion;
  // The shown point is kept within a circle around B, with half the diagonal of the discovered box
  // as its radius. With no focus region and a radius of 500, a pan of (-1000, 0) gives D (1000,
  // 0), which is cut to (500, 0), and (-500, 0) is returned.
  const FLOAT Radius = PlaneLength(BoxHalfExtent(Area->mDiscoveredBounds));
  const FVector2D B =
      mFocusRegion ? WorldToMapPlane(BoxCentre(mFocusRegion->mDiscoveredBounds) - BoxCentre(mMapRegion->mBounds)) : FVector2D(0.f, 0.f);
  FVector2D D(-_Pan.X - B.X, -_Pan.Y - B.Y);
  const FLOAT LengthSquared = LengthSquared2D(D);
  if (LengthSquared > Radius * Radius) {
    if (LengthSquared <= 1e-8f) D = FVector2D(0.f, 0.f);
    else D = D * (Radius / std::sqrt(LengthSquared));
  }
  return FVector2D(-(B.X + D.X), -(B.Y + D.Y));
}

void UGloamMapViewer::UpdateFreeNavigation(FLOAT _DeltaTime) {
  if (IsTransitioning()) return;
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  UGloamActionMapManager* Actions = Player ? Player->mActionMapManager : nullptr;
  if (Actions && bInputEnabled) {
    const FLOAT A = Actions->GetAnalogAction(FName(NAME_Map_PanX));
    const FLOAT B = Actions->GetAnalogAction(FName(NAME_Map_PanY));
    const FLOAT R = Actions->GetAnalogAction(FName(NAME_Map_Rotate));
    const FLOAT Z = Actions->GetAnalogAction(FName(NAME_Map_Zoom));
    if (GInputFromKeyboardMouse) {
      // The mouse gives a zoom step, an absolute turn and an absolute pan.
      SetZoom(Z + mZoom);
      SetRotation(R);
      mPanTarget = FVector2D(A, B);
      if (Actions->IsActionRequested(FName(NAME_Map_SelectIconUnderCursor))) {
        const FVector2D Cursor(Actions->GetAnalogAction(FName(NAME_Map_CursorX)), Actions->GetAnalogAction(FName(NAME_Map_CursorY)));
        const FLOAT Scale = GetTotalScale();
        FVector Location;
        // The squared radius is divided by the scale, so zooming in narrows the reach in map
        // units: a radius of 40 at scale 2 gives 1600 / 2 = 800, a reach of about 28.
        AActor* Actor = Scale > 0.f ? PickMarker(Cursor, mSettings->mPickRadius * mSettings->mPickRadius / Scale, &Location) : nullptr;
        if (Actor && Actor != mHoveredMarker) {
          mHoveredMarker = Actor;
          FocusOn(Location, FALSE);
          PublishHover();
        }
      }
    } else {
      // A pad's actions are tuned per frame at 30 frames a second; dividing by the scale keeps the
      // speed on screen the same at every zoom.
      const FLOAT Frames = _DeltaTime * 30.f;
      mZoom = Clamp(Frames * mSettings->mZoomSpeed * Z + mZoom, mSettings->mMinZoom, mSettings->mMaxZoom);
      mRotation = WrapMapAngle(Frames * mSettings->mRotateSpeed * R + mRotation);
      const FLOAT Scale = GetTotalScale();
      if (Scale > 0.f) {
        // At 60 frames a second Frames is 0.5; with a pan speed of 10 and a scale of 2, a full
        // stick moves the target by 0.5 * 10 / 2 = 2.5.
        const FVector2D Step(Frames * mSettings->mPanSpeed * -A / Scale, Frames * mSettings->mPanSpeed * B / Scale);
        // The step is in screen axes, so it is turned back by the map's rotation: the stick then
        // moves the view the same way on screen however the map is turned.
        mPanTarget = mPanTarget + Turn(Step, -GetRotation() * RadiansPerDegree);
      }
    }
    mPan = ClampPan(mPanTarget);
  }
  PlaceContent(TRUE);
}

void UGloamMapViewer::UpdateFollowHero() {
  const AGloamPawn_Hero* Hero = GetLocalHero();
  if (!Hero || !mMapRegion) return;
  mPanTarget = mPan = ClampPan(WorldToMapPlane(BoxCentre(mMapRegion->mBounds) - Hero->Location));
  const FLOAT Angle = mMode == GLOAMMAP_MinimapTurning ? Hero->Rotation.Yaw * RadiansPerRotatorUnit : GetMapNorthAngle();
  // The map turns against the angle: a hero yaw of 16384 units is 90 degrees and gives a rotation
  // of -90. PlaceContent leaves the layers holder unturned here, and WorldToMapOffset applies the
  // turn to the offsets it returns.
  mRotation = WrapMapAngle(-(Angle * DegreesPerRadian));
  PlaceContent(FALSE);
}

AActor* UGloamMapViewer::PickMarker(const FVector2D& _MapPoint, FLOAT _RadiusSquared, FVector* _OutLocation) const {
  TArray<FMapMarker> Near;
  for (UGloamUIMapLayer* Layer : mLayers) {
    if (Layer) Layer->PickMarkers(_RadiusSquared, Near, _MapPoint);
  }
  // The strict comparison below keeps the first of equally near markers, so the lower layer index
  // wins a tie. Best points into Near, which must not grow while it is in use.
  const FMapMarker* Best = nullptr;
  for (const FMapMarker& Entry : Near) {
    if (!Best || Entry.PickDistance < Best->PickDistance) Best = &Entry;
  }
  if (Best && _OutLocation) *_OutLocation = UGloamUIMapLayer::GetEntryLocation(*Best);
  return Best ? Best->Actor : nullptr;
}

UGloamMapRegionData* UGloamMapViewer::FindSubRegionAt(UGloamMapRegionData* _Region, FLOAT _RadiusSquared, const FVector2D& _MapPoint) const {
  if (!_Region || !_Region->bDiscovered || !_Region->mBounds.IsValid) return nullptr;
  if (MapBoxDistanceSquared(_Region->mBounds, _MapPoint) > _RadiusSquared) return nullptr;
  if (_Region->mSubRegions.Num() == 0) return _Region;
  UGloamMapRegionData* Nearest = nullptr;
  FLOAT NearestDistance = 0.f;
  for (UGloamMapRegionData* Sub : _Region->mSubRegions) {
    if (!Sub || Sub == _Region || !Sub->mBounds.IsValid) continue;
    const FLOAT Distance = MapBoxDistanceSquared(Sub->mBounds, _MapPoint);
    if (Distance > _RadiusSquared) continue;
    if (!Nearest || Distance < NearestDistance) {
      Nearest = Sub;
      NearestDistance = Distance;
    }
  }
  // The descent follows the nearest sub-region within reach. If that one is undiscovered the
  // result is null and not the parent; the parent is returned when no sub-region is in reach.
  return Nearest ? FindSubRegionAt(Nearest, _RadiusSquared, _MapPoint) : _Region;
}

void UGloamMapViewer::UpdateHover() {
  if (mMode != GLOAMMAP_Journal || !bInputEnabled || !mMapRegion) return;
  const FLOAT Scale = GetTotalScale();
  if (!(Scale > 0.f)) return;
  const FLOAT RadiusSquared = mSettings->mPickRadius * mSettings->mPickRadius / Scale;
  FVector NearestLocation;
  AActor* Marker = PickMarker(mPan, RadiusSquared, &NearestLocation);
  UBOOL bChanged = FALSE;
  if (Marker != mHoveredMarker) {
    mHoveredMarker = Marker;
    bChanged = TRUE;
    if (Marker && mSettings->bFocusHoveredMarker) FocusOn(NearestLocation, FALSE);
  }
  if (mSettings->bHighlightHoveredSubRegion) {
    const FVector2D Centre = WorldToMapPlane(BoxCentre(mMapRegion->mBounds));
    // The pan is relative to the map's centre and the region boxes are not: a centre of (300, 200)
    // and a pan of (-50, 0) give the point (350, 200).
    UGloamMapRegionData* Sub = mFocusRegion ? FindSubRegionAt(mFocusRegion, RadiusSquared, Centre - mPan) : nullptr;
    if (Sub && (!Sub->mMapClip || !mMapViewerClip || !mMapViewerClip->IsClipOriginInsideMask(Sub->mMapClip))) Sub = nullptr;
    if (Sub != mHoveredSubRegion) {
      if (mHoveredSubRegion) {
        mHoveredSubRegion->bHighlighted = 0;
        ShowMapClip(mHoveredSubRegion->mHighlightClip, FALSE);
      }
      if (Sub) {
        Sub->bHighlighted = 1;
        ShowMapClip(Sub->mHighlightClip, TRUE);
      }
      mHoveredSubRegion = Sub;
      bChanged = TRUE;
    }
  }
  if (bChanged) PublishHover();
}

// -- Focus ------------------------------------------------------------------------------------------

FVector2D UGloamMapViewer::GetFocusOffset(const FVector& _WorldLocation) const {
  if (!mMapRegion) return FVector2D(0.f, 0.f);
  FVector2D Offset = WorldToMapPlane(_WorldLocation - BoxCentre(mMapRegion->mBounds));
  const FBox& Area = mFocusRegion ? mFocusRegion->mBounds : mMapRegion->mBounds;
  if (!IsInsidePlane(Area, _WorldLocation)) {
    // A point outside the area is moved along its direction to half the map's diagonal from the
    // map's centre. With half extents of 300 and 400 that is 500, so (0, 2000) becomes (0, 500).
    const FLOAT LengthSquared = LengthSquared2D(Offset);
    if (LengthSquared <= 1e-8f) Offset = FVector2D(0.f, 0.f);
    else Offset = Offset * (PlaneLength(BoxHalfExtent(mMapRegion->mBounds)) / std::sqrt(LengthSquared));
  }
  return Offset;
}

void UGloamMapViewer::FocusOn(FVector _WorldLocation, UBOOL _bImmediate) {
  if (IsTransitioning() || !HasBoundMap()) return;
  const FVector2D Offset = GetFocusOffset(_WorldLocation);
  mPanTarget = mPan = ClampPan(FVector2D(-Offset.X, -Offset.Y));
  if (_bImmediate) {
    PlaceContent(TRUE);
    return;
  }
  // Set first, because TweenClip calls the completion at once when no tween starts.
  bFocusTweenRunning = 1;
  const FVector2D Position = GetContentPosition(mPan);
  const FLOAT Scale = GetTotalScale();
  TArray<FGloamMapTweenTarget> Targets;
  Targets.AddItem({TEXT("x"), Position.X});
  Targets.AddItem({TEXT("y"), Position.Y});
  Targets.AddItem({TEXT("scaleX"), Scale});
  Targets.AddItem({TEXT("scaleY"), Scale});
  Targets.AddItem({TEXT("rotation"), GetRotation()});
  TweenClip(mMapContent, FocusTweenSeconds, Targets, FALSE, TEXT("OnFocusOnTweenCompleted"));
  // The layers get the same targets as the content, to keep the markers on the map. The content's
  // callback already clears the flag, so this tween has none.
  TweenClip(mLayersHolder, FocusTweenSeconds, Targets, FALSE, nullptr);
}

void UGloamMapViewer::FocusOnBox(FBox _Box, UBOOL _bImmediate) {
  if (!mSettings || !mMapRegion) return;
  FLOAT Zoom = mSettings->mMaxFitZoom;
  if (_Box.IsValid && _Box.Min != _Box.Max) {
    const FVector2D Half = WorldToMapPlane(BoxHalfExtent(_Box)) * (mFitScale * mUserScale * GetBaseScaleSetting());
    const FLOAT W = std::fabs(Half.X), H = std::fabs(Half.Y);
    // The tighter side decides: a fit width of 800 and a half width of 200 give 400 / 200 = 2, a
    // fit height of 600 and a half height of 100 give 3, so 2 is taken. mZoom is left out of Half
    // because it is what is being solved for. A box that is a single point skips this and takes
    // mMaxFitZoom.
    Zoom = Min(Min(mSettings->mFitWidth * 0.5f / W, mSettings->mFitHeight * 0.5f / H), mSettings->mMaxFitZoom);
  }
  if (!_Box.IsValid) {
    const FVector Centre = BoxCentre(mFocusRegion ? mFocusRegion->mDiscoveredBounds : mMapRegion->mDiscoveredBounds);
    _Box = FBox(Centre, Centre);
  }
  // Set before FocusOn, which reads the new zoom through GetTotalScale for its targets.
  mZoom = Clamp(Zoom, mSettings->mMinZoom, mSettings->mMaxZoom);
  FocusOn(BoxCentre(_Box), _bImmediate);
}

void UGloamMapViewer::FocusOnHero(UBOOL _bImmediate) {
  const AGloamPawn_Hero* Hero = GetLocalHero();
  if (!HasBoundMap() || !Hero) return;
  // The user's turn is dropped before focusing, because FocusOn takes the rotation into its
  // target.
  ResetRotation();
  FocusOnBox(FBox(Hero->Location, Hero->Location), _bImmediate);
}

void UGloamMapViewer::FocusOnObjective(UObject* _Objective, UBOOL _bIncludeHero, UBOOL _bImmediate) {
  if (!HasBoundMap()) return;
  ResetRotation();
  const FBox& Area = mFocusRegion ? mFocusRegion->mBounds : mMapRegion->mBounds;
  const FVector Centre = BoxCentre(mMapRegion->mBounds);
  const FLOAT Reach = BoxHalfExtent(mMapRegion->mBounds).Size();
  FBox Box;
  const UGloamObjectiveManager* Objectives = GetObjectiveManager();
  const FGloamObjectiveRecord* Record = Objectives ? Objectives->GetObjectiveRecordOf(Cast<UGloamObjectiveBase>(_Objective)) : nullptr;
  if (Record) {
    for (const FGloamObjectiveLocation& Location : Record->mLocations) {
      const AActor* Target = Location.ResolveLocation();
      if (!Target) continue;
      FVector Point = Target->Location;
      // A target off the shown area is brought in along its direction to the map's reach.
      if (!IsInsidePlane(Area, Point)) {
        FVector Direction = Point - Centre;
        if (Direction.SizeSquared() > 1e-8f) Direction = Direction * (1.f / Direction.Size());
        Point = Centre + Direction * Reach;
      }
      Box += Point;
    }
  }
  const AGloamPawn_Hero* Hero = GetLocalHero();
  if (_bIncludeHero && Hero) Box += Hero->Location;
  FocusOnBox(Box, _bImmediate);
}

void UGloamMapViewer::SetAlpha(FLOAT _Alpha, UBOOL _bImmediate) {
  // Kept even when no movie is bound: FinishLoading applies mAlpha once the map is there.
  mAlpha = _Alpha;
  if (!HasBoundMap() || !mMovieRoot) return;
  if (_bImmediate) {
    mMovieRoot->SetAlpha(_Alpha);
    return;
  }
  TArray<FGloamMapTweenTarget> Targets;
  Targets.AddItem({TEXT("alpha"), _Alpha});
  TweenClip(mMovieRoot, FocusTweenSeconds, Targets, FALSE, nullptr);
}

// -- Queries ----------------------------------------------------------------------------------------

FVector2D UGloamMapViewer::ScreenToMap(const FVector2D& _Point) const {
  if (mMode != GLOAMMAP_Journal) return FVector2D(0.f, 0.f);
  const FLOAT ScreenScale = GetScreenScale();
  if (!(ScreenScale > 0.f)) return mPan;
  FLOAT X = _Point.X, Y = _Point.Y;
  if (mMapContent && mMapContent->IsValid()) {
    mMapContent->GlobalToLocal(X, Y);
  } else {
    // No content yet: the point taken into content placed at the screen origin.
    const FLOAT Scale = GetTotalScale();
    if (!(Scale > 0.f)) return mPan;
    // Undoes the steps of PlaceContent in reverse: the origin is taken off, then the turn, then
    // the scale.
    const FVector2D Local = Turn(FVector2D(X - mScreenOrigin.X, Y - mScreenOrigin.Y), -GetRotation() * RadiansPerDegree);
    X = Local.X / Scale;
    Y = Local.Y / Scale;
  }
  return FVector2D(X / ScreenScale + mPan.X, Y / ScreenScale + mPan.Y);
}

FVector2D UGloamMapViewer::WorldToMapOffset(const FVector& _WorldLocation) const {
  // No turn or zoom is applied for the journal, because PlaceContent gives both to the layers
  // holder. It leaves the holder alone for the minimaps, so their turn and base scale are applied
  // below.
  if (mMode == GLOAMMAP_Journal) return GetFocusOffset(_WorldLocation) * (mUserScale * mFitScale);
  if (mMode != GLOAMMAP_MinimapTurning && mMode != GLOAMMAP_MinimapNorth) return FVector2D(0.f, 0.f);
  const AGloamPawn_Hero* Hero = GetLocalHero();
  if (!Hero) return FVector2D(0.f, 0.f);
  return Turn(WorldToMapPlane(_WorldLocation - Hero->Location), GetRotation() * RadiansPerDegree) * (GetBaseScaleSetting() * mFitScale);
}

FVector UGloamMapViewer::GetMapCenterWorldLocation() const {
  if (!mMapRegion) return FVector();
  // Takes the plane's axes back to the world: a pan of (-50, 20) shows the point 20 along world X
  // and 50 along world Y from the map's centre.
  return BoxCentre(mMapRegion->mBounds) + FVector(mPan.Y, -mPan.X, 0.f);
}

UBOOL UGloamMapViewer::IsPointInMapRegion(const FVector& _WorldLocation) const {
  if (!HasBoundMap()) return FALSE;
  return IsInsidePlane(mFocusRegion ? mFocusRegion->mBounds : mMapRegion->mBounds, _WorldLocation);
}

FLOAT UGloamMapViewer::GetPlayerIconAngle(const AGloamPlayerController* _Player) const {
  const AGloamPawn_Hero* Hero = _Player ? _Player->GetHero() : nullptr;
  if (!Hero) return 0.f;
  const FLOAT Yaw = Hero->Rotation.Yaw * RadiansPerRotatorUnit;
  // In radians. The north-up minimap is itself turned by the north angle, so the icon's yaw is
  // taken relative to it; in the other modes the plain yaw is returned.
  return mMode == GLOAMMAP_MinimapNorth ? Yaw - GetMapNorthAngle() : Yaw;
}
