/*
 * Keeps one slot per component kind and drives the registered components from a single tick,
 * passing group operations such as hiding, dimming, saving and resetting on to them. The kind is
 * the index into Components, and empty slots are skipped. PostInitProperties makes the slots,
 * Initialize adds the map viewer, and Shutdown has to run while components and HUD are still set.
 * Free functions find the manager through the running game or the menu game. The main menu
 * component at the end starts its own movie, attaches the menu to it and runs a queued command
 * after closing.
 */
#include "GloamUIComponentManager.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamDebugDraw.h"
#include "GFxMovie.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInventorySystem.h"
#include "GloamMapViewer.h"
#include "GloamObjective.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_MoviePlayer.h"
#include "GloamUIAnimation.h"
#include "Broadcast/BroadcastMessage.h"
#include "GloamUIHUDComponent.h"
#include "GloamUIMainMenu.h"
#include "GloamUITweenableMoviePlayer.h"
#include "HUD/GloamUIHUD.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnEngine.h"
#include "UnGameViewportClient.h"
#include "UnIntPoint.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnViewport.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WindowDriverFlags.h"

#include <cmath>


// -- The manager ---------------------------------------------------------------------------------

namespace {
using FGetComponent = UGloamUIComponent* (UGloamUIComponentManager::*)(INT);
}  // namespace

IMPLEMENT_CLASS(UGloamUIComponentManager) {
  CONFIG(UI);
  PROPERTY(UIState);
  PROPERTY(Components);
  PROPERTY(TweenMovies, CPF_Transient);
  PROPERTY(HUD, CPF_Transient);
  PROPERTY_BOOL(bHUDRefreshPending, CPF_Transient);
  PROPERTY_BOOL(bShowSafeFrame, CPF_Config);
  PROPERTY_BOOL(bLevelActionPending, CPF_Transient);
  PROPERTY(MapViewer);
  PROPERTY(DimTime, CPF_Config);
  PROPERTY(DimAlpha, CPF_Config);
  PROPERTY_BOOL(mbLanguageChanged);
  PROPERTY(mMenuLayers);
  PROPERTY(mPublisher);
  NATIVE(NotifyPause);
  NATIVE(Initialize);
  NATIVE(RegisterHUD);
  NATIVE(RegisterComponent);
  NATIVE(UnregisterComponent);
  // GetComponent also has a template form, so the cast picks the member that takes an INT.
  R.Native<static_cast<FGetComponent>(&UGloamUIComponentManager::GetComponent)>(TEXT("GetComponent"), TEXT("(INT _Kind)"),
                                                                           &UGloamUIComponentManager::execGetComponent);
}

IMPLEMENT_FUNCTION(UGloamUIComponentManager, execGetComponent) {
  TNativeThunk<static_cast<FGetComponent>(&UGloamUIComponentManager::GetComponent)>::Call(Context, Stack, Result);
}

namespace {

// One copy for the process: the cursor position the manager sampled last.
FIntPoint LastCursorPos(0, 0);

FViewport* GameViewport() { return GEngine ? GEngine->GameViewportFrame : nullptr; }

void SampleCursor() {
  // Without a viewport the last sampled position stays as it was.
  if (const FViewport* Viewport = GameViewport()) {
    LastCursorPos.X = Viewport->GetMouseX();
    LastCursorPos.Y = Viewport->GetMouseY();
  }
}

UBOOL IsUIKitShown() {
  const UGameViewportClient* Client = GEngine ? GEngine->GameViewport : nullptr;
  // With no viewport client the UI counts as shown, so Tick still runs.
  return !Client || Client->bShowGFxUI;
}

// Every non-null component, in kind order; a call may register or remove components.
template <class FunctionType> void ForEachComponent(const TArray<UGloamUIComponent*>& _Components, FunctionType&& _Function) {
  // The slot is read afresh on each pass: a component replaced at a later kind is visited in its
  // new form, and one removed there is skipped.
  for (INT Kind = 0; Kind < _Components.Num(); ++Kind)
    if (UGloamUIComponent* Component = _Components(Kind)) _Function(Component);
}

}  // namespace

void GetLastCursorPos(INT& _OutX, INT& _OutY) {
  _OutX = LastCursorPos.X;
  _OutY = LastCursorPos.Y;
}

void UGloamUIComponentManager::PostInitProperties() {
  Super::PostInitProperties();
  // The class template gets neither slots nor a publisher, which is why other methods test
  // mPublisher before use.
  if (IsTemplate()) return;
  // The slots are there before Initialize, so a component registered early is kept.
  Components.AddZeroed(GLOAMUI_NumKinds);
  mPublisher = ConstructObject<UBroadcastPublisher>(this);
  // The mask keeps the upper 16 bits of the message id as the channel: an id of 0x00050002 would
  // give 0x00050000.
  mPublisher->SetChannel(BROADCAST_UIMenuOpened & (INT)0xFFFF0000);
}

UBOOL UGloamUIComponentManager::IsTickable() const { return !IsTemplate() && !IsPendingKill(); }

void UGloamUIComponentManager::Initialize() {
  // Calling this again keeps the registered components and the map viewer; only the cursor is
  // sampled anew.
  if (Components.Num() != GLOAMUI_NumKinds) {
    Components.Empty(GLOAMUI_NumKinds);
    Components.AddZeroed(GLOAMUI_NumKinds);
  }
  if (!MapViewer) MapViewer = ConstructObject<UGloamMapViewer>(GetTransientPackage());
  SampleCursor();
}

void UGloamUIComponentManager::RegisterHUD(AHUD* _HUD) {
  // Has to be set first, because GetHUDMovie reads the movie from HUD.
  HUD = _HUD;
  UGloamUITweenableMoviePlayer* Movie = GetHUDMovie();
  // Added once only, so registering the same HUD again does not make Tick advance its movie twice.
  if (Movie) TweenMovies.AddUniqueItem(Movie);
}

UGloamUIComponent* UGloamUIComponentManager::RegisterComponent(UClass* _Class, BYTE _Kind) {
  // Returns null for a kind without a slot, a missing class or a class that is not a UI component.
  // The slots must therefore exist before the first registration.
  if (_Kind >= Components.Num() || !_Class || !_Class->IsChildOf(UGloamUIComponent::StaticClass())) return nullptr;
  auto* Component = Cast<UGloamUIComponent>(StaticConstructObject(_Class, this));
  if (!Component) return nullptr;
  // Replaces a kind set by the component's own constructor, so that Kind matches the slot and
  // PublishMenuChange reports the right number.
  Component->Kind = _Kind;
  Components(_Kind) = Component;
  return Component;
}

void UGloamUIComponentManager::UnregisterComponent(BYTE _Kind) {
  // Only empties the slot. The array keeps its length, since removing the element would shift the
  // later kinds to wrong indices.
  if (_Kind < Components.Num()) Components(_Kind) = nullptr;
}

UGloamUIComponent* UGloamUIComponentManager::GetComponent(INT _Kind) {
  return _Kind >= 0 && _Kind < Components.Num() ? Components(_Kind) : nullptr;
}

void UGloamUIComponentManager::ShowComponent(INT _Kind, INT _Layer) {
  // Takes off one lock, so two HideComponent calls on a layer need two ShowComponent calls on that
  // same layer.
  if (UGloamUIComponent* Component = GetComponent(_Kind)) Component->RemoveHideLock(_Layer, 1);
}

void UGloamUIComponentManager::HideComponent(INT _Kind, INT _Layer) {
  if (UGloamUIComponent* Component = GetComponent(_Kind)) Component->AddHideLock(_Layer, 1);
}

void UGloamUIComponentManager::ShowCategory(DWORD _Mask, INT _Layer) {
  ForEachComponent(Components, [&](UGloamUIComponent* _Component) {
    if (_Component->HasCategoryFlags(_Mask)) _Component->RemoveHideLock(_Layer, 1);
  });
}

void UGloamUIComponentManager::HideCategory(DWORD _Mask, INT _Layer) {
  ForEachComponent(Components, [&](UGloamUIComponent* _Component) {
    if (_Component->HasCategoryFlags(_Mask)) _Component->AddHideLock(_Layer, 1);
  });
}

void UGloamUIComponentManager::ResetComponents() {
  // The counters are cleared before HideCategory adds its lock, so each HUD element ends with
  // exactly one lock on the state layer. A counter of 2 goes to 0 and then 1, and the single
  // ShowCategory in RestoreComponents brings it back to 0. In the other order the new lock would
  // be wiped out.
  ForEachComponent(Components, [](UGloamUIComponent* _Component) { _Component->ResetHideCounters(); });
  if (MapViewer) MapViewer->Reset(TRUE);
  HideCategory(UICATEGORY_HUDElements, UIHIDE_State);
}

void UGloamUIComponentManager::RestoreComponents() {
  // Runs before the state lock is taken off, so the components restore themselves while that lock
  // still hides the HUD elements.
  ForEachComponent(Components, [](UGloamUIComponent* _Component) { _Component->OnLevelRestored(); });
  ShowCategory(UICATEGORY_HUDElements, UIHIDE_State);
}

void UGloamUIComponentManager::ForwardReservedHookA() {
  ForEachComponent(Components, [](UGloamUIComponent* _Component) { _Component->OnReservedHookA(); });
}

void UGloamUIComponentManager::ForwardReservedHookB() {
  ForEachComponent(Components, [](UGloamUIComponent* _Component) { _Component->OnReservedHookB(); });
}

void UGloamUIComponentManager::ClearAll(UBOOL _bA, UBOOL _bB) {
  ForEachComponent(Components, [&](UGloamUIComponent* _Component) { _Component->ClearContent(_bA, _bB); });
  if (MapViewer) MapViewer->Reset(FALSE);
}

void UGloamUIComponentManager::ForwardReinitialize() {
  ForEachComponent(Components, [](UGloamUIComponent* _Component) { _Component->OnReinitialize(); });
}

void UGloamUIComponentManager::PurgeStaleComponents() {
  ForEachComponent(Components, [](UGloamUIComponent* _Component) { _Component->PurgeStaleContent(); });
}

void UGloamUIComponentManager::FlushHUDRefresh() {
  if (!bHUDRefreshPending) return;
  // The kit's immediate refresh: the movie's frame now.
  if (UGloamUITweenableMoviePlayer* Movie = GetHUDMovie()) Movie->Advance(0.f);
  // Cleared even when there is no HUD movie, so the request does not linger until one is
  // registered.
  bHUDRefreshPending = 0;
}

void UGloamUIComponentManager::SaveState(FArchive& _Ar) {
  // No kind or count is written with the data. LoadState reads in the same kind order, so the same
  // kinds must be registered when loading; with one missing, the components after it would read
  // values that belong to others.
  ForEachComponent(Components, [&](UGloamUIComponent* _Component) { _Component->SaveState(_Ar); });
}

void UGloamUIComponentManager::LoadState(FArchive& _Ar) {
  ForEachComponent(Components, [&](UGloamUIComponent* _Component) { _Component->LoadState(_Ar); });
}

void UGloamUIComponentManager::NotifyPause(UBOOL _bPaused) {
  ForEachComponent(Components, [&](UGloamUIComponent* _Component) { _Component->NotifyPause(_bPaused); });
}

void UGloamUIComponentManager::SetUIState(BYTE _State) {
  if (_State == UIState) return;
  // Stored before the callbacks, so a component that asks for the state during OnUIStateChanged
  // sees the new one. It also makes a nested call with the same state return at once.
  UIState = _State;
  ForEachComponent(Components, [&](UGloamUIComponent* _Component) { _Component->OnUIStateChanged(_State); });
  if (AGloamUIHUD* UIHUD = GetHUD()) UIHUD->OnUIStateChanged(_State);
  // Cursor tracking starts from rest.
  if (_State == UIState_Menu) SampleCursor();
}

AGloamUIHUD* UGloamUIComponentManager::GetHUD() const { return Cast<AGloamUIHUD>(HUD); }

AGloamHUD* UGloamUIComponentManager::GetBaseHUD() const { return Cast<AGloamHUD>(HUD); }

UGloamUITweenableMoviePlayer* UGloamUIComponentManager::GetHUDMovie() const {
  const AGloamUIHUD* UIHUD = GetHUD();
  return UIHUD ? UIHUD->HUDMovie : nullptr;
}

UBOOL UGloamUIComponentManager::AreComponentsReady() const {
  // Empty slots do not hold readiness back, and with no components at all the answer is TRUE.
  for (const UGloamUIComponent* Component : Components)
    if (Component && !Component->IsReady()) return FALSE;
  return TRUE;
}

void UGloamUIComponentManager::FadeClips(const TArray<UGFxObject*>& _Clips, FLOAT _Alpha, FLOAT _Duration) const {
  for (UGFxObject* Clip : _Clips) {
    // Each clip is tweened by the movie it belongs to, so one list may mix clips of several
    // movies. Null or invalid clips, and clips of other player types, are skipped.
    auto* Movie = Clip ? Cast<UGloamUITweenableMoviePlayer>(Clip->mMoviePlayer) : nullptr;
    if (!Movie || !Clip->IsValid()) continue;
    UGFxObject* Props = Movie->CreateObject(TEXT("Object"));
    if (!Props) continue;
    Props->SetFloat(TEXT("alpha"), _Alpha);
    TweenTo(Movie, Clip, Clip->GetName(), _Duration, Props, nullptr);
  }
}

// Gathers the objects of the kinds to keep first, then fades the objects of dimmable components
// that are not among them. An object referenced by both a kept and a dimmed component is therefore
// left alone. Kinds without a registered component are ignored.
void UGloamUIComponentManager::DimHUDComponents(const TArray<INT>& _Kinds) {
  TArray<UGFxObject*> Kept;
  for (const INT Kind : _Kinds) {
    if (UGloamUIComponent* Component = GetComponent(Kind)) {
      TArray<UGFxObject*> Objects;
      Component->GetReferencedObjects(Objects);
      Kept.Append(Objects);
    }
  }
  TArray<UGFxObject*> Dimmed;
  ForEachComponent(Components, [&](UGloamUIComponent* _Component) {
    if (!(_Component->GetCategoryFlags() & UICATEGORY_Dimmable)) return;
    TArray<UGFxObject*> Objects;
    _Component->GetReferencedObjects(Objects);
    for (UGFxObject* Object : Objects)
      if (!Kept.ContainsItem(Object)) Dimmed.AddItem(Object);
  });
  FadeClips(Dimmed, DimAlpha, DimTime);
}

// Fades the objects of all dimmable components back to full alpha, including those
// DimHUDComponents had kept; no record of what was dimmed is needed.
void UGloamUIComponentManager::RestoreHUDComponents() {
  TArray<UGFxObject*> Restored;
  ForEachComponent(Components, [&](UGloamUIComponent* _Component) {
    if (!(_Component->GetCategoryFlags() & UICATEGORY_Dimmable)) return;
    TArray<UGFxObject*> Objects;
    _Component->GetReferencedObjects(Objects);
    Restored.Append(Objects);
  });
  FadeClips(Restored, 1.f, DimTime);
}

void UGloamUIComponentManager::Shutdown() {
  ForEachComponent(Components, [](UGloamUIComponent* _Component) { _Component->Clean(); });
  // Uses HUD, so it must come before HUD is set to null below.
  if (AGloamUIHUD* UIHUD = GetHUD()) UIHUD->ClearHyperlinks();
  if (MapViewer) MapViewer->Reset(TRUE);
  mMenuLayers.Empty();
  HUD = nullptr;
}

void UGloamUIComponentManager::BeginDestroy() {
  // Has to run while the slots are still filled, because it calls Clean on each component found
  // there.
  Shutdown();
  for (INT Kind = 0; Kind < Components.Num(); ++Kind)
    if (Components(Kind)) UnregisterComponent((BYTE)Kind);
  Components.Empty();
  Super::BeginDestroy();
}

void UGloamUIComponentManager::Tick(FLOAT _DeltaTime) {
  if (!IsUIKitShown()) return;
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  // Dividing by the dilation lets the UI run at normal speed in slow motion: a tick of 0.01 s at
  // dilation 0.5 becomes 0.02 s. A missing world or a dilation of 0 falls back to 1, which avoids
  // a division by zero.
  const FLOAT Dilation = Info && Info->TimeDilation > 0.f ? Info->TimeDilation : 1.f;
  const FLOAT RealDelta = _DeltaTime / Dilation;

  FViewport* Viewport = GameViewport();
  if (UIState == UIState_Menu && Viewport) {
    const INT X = Viewport->GetMouseX(), Y = Viewport->GetMouseY();
    // Only looked for while another device is active; this test switches towards keyboard and
    // mouse, never back.
    if (!GUsingKeyboardMouse) {
      const INT DX = X - LastCursorPos.X, DY = Y - LastCursorPos.Y;
      // A move of 30 across and 40 down gives a distance of 50. In a tick of 0.016 s the limit is
      // 26.67, cut to 26, so this move counts as the mouse, while a drift of 10 does not.
      const INT Distance = (INT)std::sqrt((FLOAT)(DX * DX + DY * DY));
      // A cursor moving faster than about 1667 pixels a second is the mouse's.
      if (Distance > (INT)(_DeltaTime * 1666.6667f)) {
        GUsingKeyboardMouse = 1;
        bInputDeviceChanged = 1;
      }
    }
    // Stored on each menu tick, whichever device is active, so the next comparison covers one
    // tick's movement only.
    LastCursorPos.X = X;
    LastCursorPos.Y = Y;
  }
  if (bInputDeviceChanged) {
    if (Viewport) Viewport->SetUIKitCursor(GUsingKeyboardMouse ? TRUE : FALSE);
    UGloamUITweenableMoviePlayer* Movie = GetHUDMovie();
    if (UGFxObject* Extensions = Movie ? Movie->GetDefinitionByName(TEXT("gloam.utils.GloamExtensions")) : nullptr)
      Extensions->SetBool(TEXT("MouseKeyboardActive"), GUsingKeyboardMouse ? TRUE : FALSE);
  }

  // A component's tick may register or replace components, and a movie's tick close movies.
  for (INT Kind = 0; Kind < Components.Num(); ++Kind)
    if (UGloamUIComponent* Component = Components(Kind)) Component->Tick(RealDelta);
  // Movies advance after the components, so what a component changed in this tick is already set
  // when its movie moves on. Num is read again on each pass because the list may change meanwhile.
  for (INT Index = 0; Index < TweenMovies.Num(); ++Index) {
    UGloamUITweenableMoviePlayer* Movie = TweenMovies(Index);
    if (Movie && !Movie->IsPendingKill()) Movie->TickMovie(RealDelta);
  }

  if (bShowSafeFrame && Viewport) {
    // The title-safe area: the view inset by 7.5% on each side, in green.
    const FLOAT Width = (FLOAT)Viewport->GetSizeX(), Height = (FLOAT)Viewport->GetSizeY();
    // The size is 0.85 because 0.075 is taken off at both ends. A view of 1920 by 1080 gives a
    // rectangle at 144, 81 with a size of 1632 by 918.
    DrawDebugRect2D(Width * 0.075f, Height * 0.075f, Width * 0.85f, Height * 0.85f, FColor(0, 255, 0, 255));
  }
}

// -- The stand-in menus' state -------------------------------------------------------------------

void UGloamUIComponentManager::EnterMenuLayer(INT _Layer, INT _SubLayer) {
  // The array is flat: a layer sits at an even index and its sub-layer right after it. Both must
  // be added and removed together.
  mMenuLayers.AddItem(_Layer);
  mMenuLayers.AddItem(_SubLayer);
}

void UGloamUIComponentManager::ExitMenuLayer(INT _Layer, INT _SubLayer) {
  // Walks the pairs from the newest back: with 6 entries it looks at 4, 2 and 0, and with none it
  // starts at -2 and ends at once. Only the newest match goes, so a pair entered twice must be
  // exited twice.
  for (INT Index = mMenuLayers.Num() - 2; Index >= 0; Index -= 2) {
    if (mMenuLayers(Index) == _Layer && mMenuLayers(Index + 1) == _SubLayer) {
      mMenuLayers.Remove(Index, 2);
      return;
    }
  }
}

void UGloamUIComponentManager::PublishMenuChange(INT _Kind, UBOOL _bOpened) {
  // Without a subscriber nothing is sent, and the change is not kept for later.
  if (mPublisher && mPublisher->IsSubscribed()) {
    mPublisher->PublishInteger(_bOpened ? BROADCAST_UIMenuOpened : BROADCAST_UIMenuClosed, _Kind);
  }
}

// -- Finding the manager -------------------------------------------------------------------------

UGloamUIComponentManager* GetUIComponentManager() {
  // A current game decides the result even if its manager is null; the menu game is asked only
  // when there is none.
  if (const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) return Game->UIComponentManager;
  // The front end runs the menu game.
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  const AGloamMenuGameInfo* Menu = Info ? Cast<AGloamMenuGameInfo>(Info->Game) : nullptr;
  return Menu && !Menu->IsPendingKillActor() ? Menu->UIComponentManager : nullptr;
}

UBOOL IsInMenuState() {
  const UGloamUIComponentManager* Manager = GetUIComponentManager();
  // Without a manager the answer is FALSE.
  return Manager && Manager->UIState == UIState_Menu;
}

UGloamMapViewer* GetUIMapViewer(UObject* /*_Caller*/) {
  const UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->MapViewer : nullptr;
}

void SetGameCursorVisible(UBOOL _bVisible) {
  if (FViewport* Viewport = GEngine ? GEngine->GameViewportFrame : nullptr) Viewport->SetCursorVisible(_bVisible);
}

void SetGameViewportMenuWorldView(UBOOL _bWorldView) {
  if (FViewport* Viewport = GEngine ? GEngine->GameViewportFrame : nullptr) Viewport->SetMenuWorldView(_bWorldView);
}

FVector2D GetGameViewportMousePosition() {
  const FViewport* Viewport = GameViewport();
  // Reads the live position, unlike GetLastCursorPos, which gives the last sample. Without a
  // viewport it returns 0, 0.
  return Viewport ? FVector2D((FLOAT)Viewport->GetMouseX(), (FLOAT)Viewport->GetMouseY()) : FVector2D(0.f, 0.f);
}

// -- The stand-in components ---------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamUIMainMenuComponent) {
  PROPERTY(mPendingConsoleCommand);
  PROPERTY(mPendingURL);
  PROPERTY(mMoviePath);
  PROPERTY(mMovie, CPF_Transient);
}


UGloamUIMainMenuComponent::UGloamUIMainMenuComponent() { MenuClass = UGloamUIMainMenu::StaticClass(); }

void UGloamUIMainMenuComponent::OpenMenu() {
  // Needs a menu object, and does nothing while the menu is already attached, so a second call
  // cannot start a second movie.
  if (!Menu || mbMenuAttached) return;
  UGloamUITweenableMoviePlayer* Movie = mMovie = ConstructObject<UGloamUITweenableMoviePlayer>(this);
  Movie->Start(mMoviePath);
  // The movie's stage: the menu's frame and the ticker's clips the native side drives.
  if (FGFxMovie* Stage = Movie->GetMovie()) {
    FGFxDisplayObject& Root = Stage->GetStage();
    Root.AddChild(L"contextBar_mc");
    Root.AddChild(L"screenHolder_mc");
    FGFxDisplayObject* Infocast = Root.AddChild(L"infocast_mc");
    Infocast->AddChild(L"messageTxt_mc", L"TextField")->SetFloat(L"width", 600.f);
  }
  Menu->Initialize(Movie);
  mbMenuAttached = 1;
  Open();
  // Set before OnMovieLoaded, so the menu has its root clip when that handler runs. In Flash,
  // _level0 is the root of the base movie.
  Menu->mRootClip = Movie->GetVariableObject(TEXT("_level0"));
  mbMenuContentLoaded = 1;
  Menu->OnMovieLoaded(bShowBackground ? TRUE : FALSE);
}

void UGloamUIMainMenuComponent::TickMenu(FLOAT _DeltaTime) {
  if (IsMenuOpen()) Menu->Tick(_DeltaTime);
}

void UGloamUIMainMenuComponent::OnMenuClosed() {
  if (mMovie) mMovie->Close();
  mMovie = nullptr;
  Close();
  Super::OnMenuClosed();
  // Cleared first: what runs may queue another.
  const FString Command = !mPendingURL.IsEmpty() ? mPendingURL : mPendingConsoleCommand;
  if (!mPendingURL.IsEmpty()) mPendingURL.Empty();
  else mPendingConsoleCommand.Empty();
  if (!Command.IsEmpty() && GEngine) GEngine->Exec(*Command, *GLog);
}

