/*
 * Shows the current map region in a HUD sub-movie, through a map viewer that it shares with the
 * journal menu. SetMap loads or unloads the movie, OnContentLoaded finds the widget, and
 * BindMapViewer connects the widget to the viewer. Two independent hide requests, one from the
 * profile option and one from the player's toggle, decide whether the map is visible. Broadcasts
 * about saved profiles and about menus opening and closing keep the mode current and pass the
 * viewer to the journal and back.
 */
#include "GloamUIMiniMap.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamMapManager.h"
#include "GloamMapViewer.h"
#include "GloamNames.h"
#include "GloamPlayerController.h"
#include "PlatformProfileSettings.h"
#include "HUD/GloamHUDProfileOptions.h"
#include "UnClassBuilder.h"
#include "UnInterface.h"
#include "Widgets/GFxHUDComponent.h"

IMPLEMENT_CLASS(UGloamUIMiniMap) {
  CONFIG(UI);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mMapWidget, CPF_Transient);
  PROPERTY(mViewerSettings, CPF_Edit);
  PROPERTY_BOOL(bMiniMapToggledOn, CPF_Transient);
  PROPERTY_BOOL(bMiniMapActive, CPF_Transient);
  PROPERTY_BOOL(bOptionHideHeld, CPF_Transient);
  PROPERTY_BOOL(bToggleHideHeld, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
}

namespace {

// The minimap's hide reasons: its HUD option, the player's toggle.
constexpr INT MiniMapOptionReason = UIHIDE_State;
constexpr INT MiniMapToggleReason = UIHIDE_Overlay;
// The journal, which borrows the viewer.
constexpr INT JournalMenuKind = 33;

UGloamMapViewer* GetMiniMapViewer(const UGloamUIComponentManager* _Manager) {
  // A given manager is final, even if it has no viewer; the running one is consulted just when
  // none is passed.
  if (_Manager) return _Manager->GetMapViewer();
  const UGloamUIComponentManager* Running = GetUIComponentManager();
  return Running ? Running->GetMapViewer() : nullptr;
}

DWORD MiniMapHudFlags() { return GetHUDProfileSettings().HudFlagsB; }

UBOOL IsMiniMapEnabled() { return (MiniMapHudFlags() & PROFILE_MinimapEnabled) != 0; }

}  // namespace

void UGloamUIMiniMap::PostInitProperties() {
  Super::PostInitProperties();
  // Class templates are not live components, so they must not receive messages.
  if (IsTemplate()) return;
  mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(TEXT("GloamUIMiniMapSubscriber")));
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_ProfileSaved);
  mSubscriber->Subscribe(BROADCAST_UIMenuOpened);
  mSubscriber->Subscribe(BROADCAST_UIMenuClosed);
}

void UGloamUIMiniMap::BeginDestroy() {
  if (mSubscriber) {
    // The subscriber holds a reference to this object as its receiver, which has to go before
    // destruction continues.
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::BeginDestroy();
}

BYTE UGloamUIMiniMap::GetMinimapMode() {
  return (MiniMapHudFlags() & PROFILE_MinimapRotation) ? GLOAMMAP_MinimapTurning : GLOAMMAP_MinimapNorth;
}

void UGloamUIMiniMap::SetMap(UGloamMapRegionData* _Region) {
  const FName Entry(NAME_MiniMap_mc);
  // A null region means there is no map to show, so the whole movie is unloaded.
  if (!_Region) {
    UnloadSubMovieByName(Entry);
    return;
  }
  LoadSubMovieByName(Entry);
  UGloamMapViewer* Viewer = GetMiniMapViewer(GetManager());
  // On a first load the widget may not be there yet; BindMapViewer then sets the focus from the
  // map manager when the content arrives.
  if (mMapWidget && Viewer) Viewer->SetFocusRegion(_Region, FALSE, 1);
}

void UGloamUIMiniMap::BindMapViewer(UGloamMapViewer* _Viewer, UGFxMapViewer* _Widget) {
  if (!_Viewer || !_Widget) return;
  _Viewer->Initialize(_Widget, mViewerSettings, GetMinimapMode());
  // Marks the viewer as in use by the minimap, which is what later permits OnSubMovieUnloaded to
  // reset it.
  bMiniMapActive = 1;
  if (const UGloamMapManager* Maps = GetMapManager()) _Viewer->SetFocusRegion(Maps->mCurrentRegion, FALSE, 1);
}

UBOOL UGloamUIMiniMap::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  if (_MovieName != FName(NAME_MiniMap_mc) || !_Content) return FALSE;
  // The cast gives null for content of another class, which leads to the fallback below.
  mMapWidget = Cast<UGFxMapViewer>(_Content);
  // Content of another class gets a viewer clip of its own inside it.
  if (!mMapWidget && _Content->IsValid())
    mMapWidget = Cast<UGFxMapViewer>(_Content->CreateEmptyMovieClip(TEXT("mapViewer_mc"), UGFxMapViewer::StaticClass()));
  BindMapViewer(GetMiniMapViewer(GetManager()), mMapWidget);
  if (UGFxObject* Parent = _Content->GetObject(TEXT("parent"))) Parent->SetFloat(TEXT("alpha"), 0.f);
  return TRUE;
}

// The option and the toggle each hold at most one request: a second save with the option off, or a
// rebinding while toggled off, must not leave a request that the next "on" cannot take back.
void UGloamUIMiniMap::ApplyEnabledOption() {
  const UBOOL bHide = !IsMiniMapEnabled();
  if ((bOptionHideHeld != 0) == (bHide != 0)) return;
  bOptionHideHeld = bHide ? 1 : 0;
  if (bHide)
    AddHideLock(MiniMapOptionReason, 1);
  else
    RemoveHideLock(MiniMapOptionReason, 1);
}

void UGloamUIMiniMap::SetToggledOn(UBOOL _bOn) {
  bMiniMapToggledOn = _bOn ? 1 : 0;
  // Turning on from a fresh state finds no request held and so removes none; turning off twice
  // adds one request, not two.
  const UBOOL bHide = !_bOn;
  if ((bToggleHideHeld != 0) == (bHide != 0)) return;
  bToggleHideHeld = bHide ? 1 : 0;
  if (bHide)
    AddHideLock(MiniMapToggleReason, 1);
  else
    RemoveHideLock(MiniMapToggleReason, 1);
}

void UGloamUIMiniMap::OnContentAttached(FName _MovieName) {
  if (_MovieName != FName(NAME_MiniMap_mc)) return;
  ApplyEnabledOption();
  const AGloamGameInfo* Game = GCurrentGameInfo;
  // Challenge games start with the map showing; in other games it starts hidden until the player
  // toggles it.
  if (mMapWidget) SetToggledOn(Game && Game->IsChallengeModeGame());
}

void UGloamUIMiniMap::Update(FLOAT /*_DeltaTime*/) {
  // With the option off the toggle is ignored, so its state does not change behind a hidden map.
  if (!mMapWidget || !IsMiniMapEnabled()) return;
  static const FName ToggleAction(TEXT("MiniMap_Toggle"));
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (!Player || !Player->mActionMapManager || !Player->mActionMapManager->IsActionRequested(ToggleAction)) return;
  SetToggledOn(!bMiniMapToggledOn);
}

void UGloamUIMiniMap::OnSubMovieUnloaded(FName _MovieName) {
  if (_MovieName != FName(NAME_MiniMap_mc)) return;
  // While the journal has the viewer this flag is 0, so unloading the minimap's movie does not
  // reset the map the journal is showing.
  if (bMiniMapActive) {
    if (UGloamMapViewer* Viewer = GetMiniMapViewer(GetManager())) Viewer->Reset(FALSE);
  }
  bMiniMapActive = 0;
  mMapWidget = nullptr;
}

void UGloamUIMiniMap::ResetHideCounters() {
  Super::ResetHideCounters();
  // The held flags are reset together with the parent's counters. A flag left at 1 would make the
  // next hide look already requested and skip its lock.
  bOptionHideHeld = 0;
  bToggleHideHeld = 0;
  UnloadSubMovieByName(FName(NAME_MiniMap_mc));
}

void UGloamUIMiniMap::OnLevelRestored() {
  if (const UGloamMapManager* Maps = GetMapManager()) SetMap(Maps->mCurrentRegion);
}

void UGloamUIMiniMap::Clean() {
  // Releases the viewer and the widget directly, without waiting for an unload notice.
  OnSubMovieUnloaded(FName(NAME_MiniMap_mc));
  Super::Clean();
}

void UGloamUIMiniMap::OnMessage(const FBroadcastMessage& _Message) {
  UGloamMapViewer* Viewer = GetMiniMapViewer(GetManager());
  // For the menu messages the first value is the kind of the menu that opened or closed; it is
  // checked for null before use.
  const FBroadcastValue* Kind = _Message.GetValue(0);
  switch (_Message.Channel) {
    case BROADCAST_ProfileSaved:
      ApplyEnabledOption();
      if (Viewer) Viewer->SetMode(GetMinimapMode());
      break;
    case BROADCAST_UIMenuOpened:
      if (Viewer && Kind && Kind->GetInteger() == JournalMenuKind) {
        Viewer->Reset(FALSE);
        // The viewer now serves the journal, so the minimap gives up its claim while keeping its
        // widget for the return.
        bMiniMapActive = 0;
      }
      break;
    case BROADCAST_UIMenuClosed:
      // Initializes the viewer again with the minimap's settings and the present region. If the
      // widget went away in the meantime, BindMapViewer does nothing.
      if (Viewer && Kind && Kind->GetInteger() == JournalMenuKind) BindMapViewer(Viewer, mMapWidget);
      break;
    default: break;
  }
}
