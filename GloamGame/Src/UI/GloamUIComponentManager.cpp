#include "GloamUIComponentManager.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GFxMovie.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_MoviePlayer.h"
#include "GloamUIHUDComponent.h"
#include "GloamInventorySystem.h"
#include "GloamMapViewer.h"
#include "GloamObjective.h"
#include "GloamUIAnimation.h"
#include "GloamUIMainMenu.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "UnEngine.h"
#include "UnPackage.h"
#include "UnViewport.h"
#include "UnWorldInfo.h"
#include "UnWorld.h"
#include "UnOutputDevice.h"

IMPLEMENT_CLASS(UGloamUIComponent) {
  PROPERTY(mKind);
  PROPERTY_BOOL(mbOpen);
  PROPERTY(mManager);
  PROPERTY_INT(mShowReasons, CPF_Transient);
  PROPERTY_INT(mGroupFlags);
}
IMPLEMENT_CLASS(UGloamUIDeathMenuComponent) { PROPERTY_INT(mDeathMenuFlags, CPF_Transient); }

IMPLEMENT_CLASS(UGloamUIObjectiveMenu) { PROPERTY(mObjectives); }
IMPLEMENT_CLASS(UGloamUIStationMenu) {
  PROPERTY(mShop);
  PROPERTY(mExtraInventory);
}
IMPLEMENT_CLASS(UGloamUITransitionScreen) {
  PROPERTY(mTransition);
  PROPERTY_BOOL(mbShowing);
  PROPERTY_INT(mBlackScreenReasons, CPF_Transient);
  PROPERTY(mDefaultFadeInTime, CPF_Edit);
  PROPERTY(mDefaultFadeOutTime, CPF_Edit);
  PROPERTY(mBlackScreenTarget, CPF_Transient);
  PROPERTY(mBlackScreenFadeTime, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamUIMenuLevelComponent) {
  PROPERTY(mMenu);
  PROPERTY_BOOL(mbMenuAttached);
  PROPERTY_BOOL(mbMenuContentLoaded);
  PROPERTY(mScreenRequests);
  PROPERTY(mShownScreen);
}
IMPLEMENT_CLASS(UGloamUIScreenRequest) {
  PROPERTY_CLASS(mScreenClass, UGloamUIScreen);
  PROPERTY(mScreenData);
}
IMPLEMENT_CLASS(UGloamUIScreen) { PROPERTY(mScreenData); }
IMPLEMENT_CLASS(UGloamUICheatMenuScreenData) { PROPERTY_BOOL(mbLevelSelect); }
IMPLEMENT_CLASS(UGloamUICheatMenuScreen) {}
IMPLEMENT_CLASS(UGloamUIGameMenuComponent) {}
IMPLEMENT_CLASS(UGloamUIMainMenuComponent) {
  PROPERTY(mPendingConsoleCommand);
  PROPERTY(mPendingURL);
  PROPERTY(mMoviePath);
}

void UGloamUIMenuLevelComponent::AddScreenRequest(UClass* _ScreenClass, UObject* _ScreenData) {
  UGloamUIScreenRequest* Request = ConstructObject<UGloamUIScreenRequest>(this);
  Request->mScreenClass = _ScreenClass;
  Request->mScreenData = _ScreenData;
  mScreenRequests.AddItem(Request);
}

void UGloamUIMenuLevelComponent::OpenRequestedScreens() {
  if (mScreenRequests.Num() == 0) return;
  UGloamUIScreenRequest* Request = mScreenRequests(0);
  mScreenRequests.Empty();
  if (!Request || !Request->mScreenClass || !Request->mScreenClass->IsChildOf(UGloamUIScreen::StaticClass())) return;
  UGloamUIScreen* Screen = ConstructObject<UGloamUIScreen>(Request->mScreenClass, this);
  if (!Screen) return;
  Screen->mScreenData = Request->mScreenData;
  mShownScreen = Screen;
  Open();
}

void UGloamUIMenuLevelComponent::CloseScreen() {
  if (!mShownScreen) return;
  mShownScreen = nullptr;
  Close();
}

void UGloamUIMainMenuComponent::OpenRequestedScreens() {
  if (mScreenRequests.Num() > 0 || mMenu) {
    Super::OpenRequestedScreens();
    return;
  }
  UGloamUIMainMenu* Menu = ConstructObject<UGloamUIMainMenu>(this);
  UGloamUITweenableMoviePlayer* Movie = ConstructObject<UGloamUITweenableMoviePlayer>(Menu);
  mMenu = Menu;
  mbMenuAttached = 1;
  Menu->mMovie = Movie;
  Menu->Open(this);
  Open();
  Movie->Start(mMoviePath);
  // The movie's stage: the ticker's clips the native side drives.
  if (FGFxMovie* Stage = Movie->GetMovie()) {
    FGFxDisplayObject* Infocast = Stage->GetStage().AddChild(L"infocast_mc");
    Infocast->AddChild(L"messageTxt_mc", L"TextField")->SetFloat(L"width", 600.f);
  }
  mbMenuContentLoaded = 1;
  Menu->OnMovieLoaded(Movie);
}

void UGloamUIMainMenuComponent::TickMenu(FLOAT _DeltaTime) {
  if (UGloamUIMainMenu* Menu = Cast<UGloamUIMainMenu>(mMenu); Menu && IsMenuOpen()) Menu->Tick(_DeltaTime);
}

void UGloamUIMainMenuComponent::CloseScreen() {
  const UBOOL bWasShowing = mShownScreen != nullptr || mMenu != nullptr;
  if (UGloamUIMainMenu* Menu = Cast<UGloamUIMainMenu>(mMenu)) {
    mMenu = nullptr;
    mbMenuAttached = 0;
    mbMenuContentLoaded = 0;
    Menu->Close();
    Close();
  }
  Super::CloseScreen();
  if (!bWasShowing) return;
  // Cleared first: what runs may queue another.
  const FString Command = !mPendingURL.IsEmpty() ? mPendingURL : mPendingConsoleCommand;
  if (!mPendingURL.IsEmpty()) mPendingURL.Empty();
  else mPendingConsoleCommand.Empty();
  if (!Command.IsEmpty() && GEngine) GEngine->Exec(*Command, *GLog);
}
IMPLEMENT_CLASS(UGloamUIVideo) { PROPERTY(MovieName, CPF_Edit); }
IMPLEMENT_CLASS(UGloamUIVideoManager) {
  PROPERTY(mVideoState);
  PROPERTY_BOOL(mbUninterruptible, CPF_Transient);
  PROPERTY(Video, CPF_Transient);
  PROPERTY(Requester, CPF_Transient);
  PROPERTY(Mode, CPF_Transient);
}

void UGloamUIVideoManager::PlayVideo(UGloamUIVideo* _Video, UGloamSeqAct_MoviePlayer* _Requester) {
  if (!_Video || !_Requester || _Video->MovieName.IsEmpty()) return;
  if (IsVideoPlaying() && Mode == GLOAMVIDEOMODE_Video) return;
  Video = _Video;
  Requester = _Requester;
  Mode = GLOAMVIDEOMODE_Video;
  // The player clip plays it (the UI kit's); headless it is ready at once.
  mVideoState = GLOAMVIDEO_Playing;
}

void UGloamUIVideoManager::StopVideo() {
  if (!IsVideoPlaying()) return;
  mVideoState = GLOAMVIDEO_Stopping;
  if (Mode == GLOAMVIDEOMODE_Video && Requester) Requester->OnMovieSkipped();
  // A skipped video's playback ends with the skip.
  FinishVideo();
}

void UGloamUIVideoManager::FinishVideo() {
  if (!IsVideoPlaying()) return;
  UGloamSeqAct_MoviePlayer* const Listener = Requester;
  // Idle before the requester hears of it, so that what it starts next may play a video.
  Video = nullptr;
  Requester = nullptr;
  Mode = GLOAMVIDEOMODE_None;
  mVideoState = GLOAMVIDEO_Stopped;
  if (Listener) Listener->OnMovieFinished();
}
IMPLEMENT_CLASS(UGloamUIComponentManager) {
  PROPERTY(mComponents);
  PROPERTY(mHUD);
  PROPERTY(mUIState);
  PROPERTY_BOOL(mbLanguageChanged);
  PROPERTY(mMenuLayers);
  PROPERTY(mPublisher);
  PROPERTY(mMapViewer);
}

void UGloamUIComponent::Open() {
  mbOpen = 1;
  if (mManager) mManager->PublishMenuChange(mKind, TRUE);
}

void UGloamUIComponent::Close() {
  if (!mbOpen) return;
  mbOpen = 0;
  if (mManager) mManager->PublishMenuChange(mKind, FALSE);
}

void UGloamUIComponent::AddHideRequest(INT _Channel, INT _Count) {
  if (_Channel >= 0 && _Channel < 3 && _Count > 0) mHideRequests[_Channel] += _Count;
}

void UGloamUIComponent::RemoveHideRequest(INT _Channel, INT _Count) {
  if (_Channel >= 0 && _Channel < 3 && _Count > 0) mHideRequests[_Channel] = Max(0, mHideRequests[_Channel] - _Count);
}

void UGloamUIComponentManager::AddGroupHideRequest(DWORD _GroupMask, INT _Source) {
  for (UGloamUIComponent* Component : mComponents) {
    if (Component && (Component->mGroupFlags & _GroupMask) == _GroupMask) Component->AddHideRequest(_Source, 1);
  }
}

void UGloamUIComponentManager::RemoveGroupHideRequest(DWORD _GroupMask, INT _Source) {
  for (UGloamUIComponent* Component : mComponents) {
    if (Component && (Component->mGroupFlags & _GroupMask) == _GroupMask) Component->RemoveHideRequest(_Source, 1);
  }
}

UBOOL UGloamUIComponentManager::AreAllComponentsReady() const {
  for (const UGloamUIComponent* Component : mComponents) {
    if (Component && !Component->IsComponentReady()) return FALSE;
  }
  return TRUE;
}

void UGloamUIComponentManager::HideShownComponentsExcept(const TArray<INT>& _Kinds,
                                                         TArray<FGloamUIHiddenComponent>& _OutHidden) {
  for (UGloamUIComponent* Component : mComponents) {
    if (!Component || !Component->IsComponentShown() || _Kinds.ContainsItem(Component->mKind)) continue;
    const DWORD Reasons = Component->mShowReasons;
    _OutHidden.AddItem(FGloamUIHiddenComponent{Component, Reasons});
    for (INT Reason = 0; Reason < 32; ++Reason) {
      if (Reasons & (1u << Reason)) Component->HideComponent(Reason);
    }
  }
}

void UGloamUIComponentManager::ShowHiddenComponents(const TArray<FGloamUIHiddenComponent>& _Hidden) {
  for (const FGloamUIHiddenComponent& Entry : _Hidden) {
    if (!Entry.Component || !mComponents.ContainsItem(Entry.Component)) continue;
    for (INT Reason = 0; Reason < 32; ++Reason) {
      if (Entry.ShowReasons & (1u << Reason)) Entry.Component->ShowComponent(Reason);
    }
  }
}

namespace {
DWORD ShowReasonBit(INT _Reason) { return _Reason >= 0 && _Reason < 32 ? 1u << _Reason : 0u; }
}  // namespace

void UGloamUIComponent::ShowComponent(INT _Reason) { mShowReasons |= ShowReasonBit(_Reason); }

void UGloamUIComponent::HideComponent(INT _Reason) { mShowReasons &= ~ShowReasonBit(_Reason); }

void UGloamUIObjectiveMenu::OpenWithObjectives(const TArray<UGloamObjective*>& _Objectives, FObjectiveGiverContext* _Giver) {
  mObjectives = _Objectives;
  mGiver = _Giver;
  mFence = nullptr;
  Open();
}

void UGloamUIObjectiveMenu::OpenWithOffer(FHollowdamesGiverContext* _Fence) {
  mObjectives.Empty();
  mGiver = nullptr;
  mFence = _Fence;
  Open();
}

void UGloamUIObjectiveMenu::Close() {
  // The conversation that opened the menu may end with it.
  mGiver = nullptr;
  mFence = nullptr;
  Super::Close();
}

void UGloamUIStationMenu::OpenShop(UGloamInventorySystem* _Shop, UGloamInventorySystem* _ExtraInventory) {
  mShop = _Shop;
  mExtraInventory = _ExtraInventory;
  Open();
}

void UGloamUITransitionScreen::StartTransition(FName _Transition) {
  mTransition = _Transition;
  mbShowing = 0;
  Open();
}

void UGloamUITransitionScreen::EndTransition(FName _Transition) {
  mTransition = _Transition;
  mbShowing = 0;
  Close();
}

namespace {
DWORD BlackScreenReasonBit(INT _Reason) { return _Reason >= 0 && _Reason < 32 ? 1u << _Reason : 0u; }
}  // namespace

void UGloamUITransitionScreen::ShowBlackScreen(FLOAT _Duration, INT _Reason) {
  mBlackScreenReasons |= BlackScreenReasonBit(_Reason);
  const FLOAT Duration = _Duration < 0.f ? mDefaultFadeInTime : _Duration;
  mBlackScreenTarget = 1.f;
  mBlackScreenFadeTime = Duration < 1e-8f ? 0.f : Duration;
  mBlackScreenShownAt = appSeconds();
}

UBOOL UGloamUITransitionScreen::IsBlackScreenFullyShown() const {
  return mBlackScreenReasons && mBlackScreenTarget >= 1.f && appSeconds() - mBlackScreenShownAt >= (DOUBLE)mBlackScreenFadeTime;
}

void UGloamUITransitionScreen::HideBlackScreen(FLOAT _Duration, INT _Reason) {
  mBlackScreenReasons &= ~BlackScreenReasonBit(_Reason);
  if (mBlackScreenReasons) return;
  const FLOAT Duration = _Duration < 0.f ? mDefaultFadeOutTime : _Duration;
  mBlackScreenTarget = 0.f;
  mBlackScreenFadeTime = Duration < 1e-8f ? 0.f : Duration;
}

void UGloamUIComponentManager::PostInitProperties() {
  Super::PostInitProperties();
  if (IsTemplate()) return;
  mPublisher = ConstructObject<UBroadcastPublisher>(this);
  mPublisher->SetChannel(BROADCAST_UIMenuOpened & (INT)0xFFFF0000);
  mMapViewer = ConstructObject<UGloamMapViewer>(GetTransientPackage());
}

void UGloamUIComponentManager::SetUIState(INT _State) {
  mUIState = _State;
  for (UGloamUIComponent* Component : mComponents) {
    if (Component) Component->OnUIStateChanged(_State);
  }
}

void UGloamUIComponentManager::EnterMenuLayer(INT _Layer, INT _SubLayer) {
  mMenuLayers.AddItem(_Layer);
  mMenuLayers.AddItem(_SubLayer);
}

void UGloamUIComponentManager::ExitMenuLayer(INT _Layer, INT _SubLayer) {
  for (INT Index = mMenuLayers.Num() - 2; Index >= 0; Index -= 2) {
    if (mMenuLayers(Index) == _Layer && mMenuLayers(Index + 1) == _SubLayer) {
      mMenuLayers.Remove(Index, 2);
      return;
    }
  }
}

UGloamUIComponent* UGloamUIComponentManager::GetComponent(INT _Kind) const {
  for (UGloamUIComponent* Component : mComponents) {
    if (Component && Component->mKind == _Kind) return Component;
  }
  return nullptr;
}

UGloamUIComponent* UGloamUIComponentManager::AddComponent(UClass* _Class, INT _Kind) {
  for (INT Index = mComponents.Num() - 1; Index >= 0; --Index) {
    if (mComponents(Index) && mComponents(Index)->mKind == _Kind) mComponents.Remove(Index);
  }
  auto* Component = Cast<UGloamUIComponent>(StaticConstructObject(_Class, this));
  if (!Component) return nullptr;
  Component->mKind = _Kind;
  Component->mManager = this;
  mComponents.AddItem(Component);
  return Component;
}

void UGloamUIComponentManager::ShowComponent(INT _Kind, INT _Reason) {
  if (UGloamUIComponent* Component = GetComponent(_Kind)) Component->ShowComponent(_Reason);
}

void UGloamUIComponentManager::HideComponent(INT _Kind, INT _Reason) {
  if (UGloamUIComponent* Component = GetComponent(_Kind)) Component->HideComponent(_Reason);
}

void UGloamUIComponentManager::PublishMenuChange(INT _Kind, UBOOL _bOpened) {
  if (mPublisher && mPublisher->IsSubscribed()) {
    mPublisher->PublishInteger(_bOpened ? BROADCAST_UIMenuOpened : BROADCAST_UIMenuClosed, _Kind);
  }
}

void UGloamUIComponentManager::CleanUp() {
  mMenuLayers.Empty();
  mHUD = nullptr;
  // The world's markers and the HUD's clips go with it.
  if (mMapViewer) mMapViewer->Reset(TRUE);
}

UGloamUIComponentManager* GetUIComponentManager() {
  if (const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) return Game->UIComponentManager;
  // The front end runs the menu game.
  const AWorldInfo* Info = GWorld ? GWorld->GetWorldInfo() : nullptr;
  const AGloamMenuGameInfo* Menu = Info ? Cast<AGloamMenuGameInfo>(Info->Game) : nullptr;
  return Menu && !Menu->IsPendingKillActor() ? Menu->UIComponentManager : nullptr;
}

FVector2D GetGameViewportMousePosition() {
  const FViewport* Viewport = GEngine ? GEngine->GameViewportFrame : nullptr;
  return Viewport ? FVector2D((FLOAT)Viewport->GetMouseX(), (FLOAT)Viewport->GetMouseY()) : FVector2D(0.f, 0.f);
}

AGloamHUD* UGloamUIComponentManager::FindHUD() const {
  if (mHUD) return mHUD;
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  return Player ? Cast<AGloamHUD>(Player->myHUD) : nullptr;
}

void UGloamUIComponentManager::RequestVisibilityUpdate(INT _Kind) {
  const TArray<UGloamUIComponent*> Components = mComponents;
  for (UGloamUIComponent* Component : Components) {
    auto* HUDComponent = Cast<UGloamUIHUDComponent>(Component);
    if (HUDComponent && HUDComponent->mKind == _Kind) HUDComponent->UpdateVisibility(_Kind);
  }
}

void UGloamUIComponentManager::UpdateHUDComponents(FLOAT _DeltaTime) {
  if (AGloamHUD* HUD = FindHUD()) {
    HUD->UpdateHUDMovie(this);
    // The movie's loads and tweens move on with the frame.
    if (HUD->mHUDMovie) HUD->mHUDMovie->AdvanceLoads();
    if (auto* Tweenable = Cast<UGloamUITweenableMoviePlayer>(HUD->mHUDMovie)) Tweenable->TickAnimations(_DeltaTime);
  }
  // A component's update may add or replace components: walk a copy.
  const TArray<UGloamUIComponent*> Components = mComponents;
  for (UGloamUIComponent* Component : Components) {
    if (auto* HUDComponent = Cast<UGloamUIHUDComponent>(Component)) HUDComponent->Update(_DeltaTime);
  }
}

// -- HUD components -----------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamUIHUDComponent) { PROPERTY(mDisplayState, CPF_Transient); }

AGloamHUD* UGloamUIHUDComponent::GetHUD() const {
  if (AGloamHUD* HUD = mManager ? mManager->GetHUD() : nullptr) return HUD;
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  return Player ? Cast<AGloamHUD>(Player->myHUD) : nullptr;
}

void UGloamUIHUDComponent::ShowComponent(INT _Reason) {
  Super::ShowComponent(_Reason);
  Show();
}

void UGloamUIHUDComponent::HideComponent(INT _Reason) {
  Super::HideComponent(_Reason);
  Hide();
}

void UGloamUIHUDComponent::GetViewportSize(FLOAT& _OutWidth, FLOAT& _OutHeight) const {
  if (const AGloamHUD* HUD = GetHUD()) {
    HUD->GetViewportSize(_OutWidth, _OutHeight);
    return;
  }
  // Without a HUD the movie is shown at its own size.
  const AGloamHUD* Defaults = AGloamHUD::StaticClass()->GetDefaultObject<AGloamHUD>();
  _OutWidth = Defaults->mMovieWidth;
  _OutHeight = Defaults->mMovieHeight;
}

FVector2D UGloamUIHUDComponent::ViewportToMovie(const FVector2D& _Pixel) const {
  const AGloamHUD* HUD = GetHUD();
  return HUD ? HUD->ViewportToMovie(_Pixel) : _Pixel;
}

UBOOL UGloamUIHUDComponent::LoadWidget(FName _WidgetName) const {
  AGloamHUD* HUD = GetHUD();
  return HUD && HUD->LoadWidget(_WidgetName);
}

UBOOL UGloamUIHUDComponent::UnloadWidget(FName _WidgetName) const {
  AGloamHUD* HUD = GetHUD();
  return HUD && HUD->UnloadWidget(_WidgetName);
}
