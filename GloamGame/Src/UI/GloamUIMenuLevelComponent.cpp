/*
 * Opens, runs and closes one menu, and carries out the level action chosen in it. Update turns
 * input actions into OpenMenu or a close request; OpenMenu attaches the menu and starts loading
 * its movie, and OnContentLoaded completes the opening later. CloseMenu undoes both, after which
 * OnMenuClosed hands the UI state back to the game and runs the console command for
 * PendingLevelAction. Menu stays null when the configured class is unsuitable, so code that uses
 * it has to check.
 */
#include "GloamUIMenuLevelComponent.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamUILoadingScreen.h"
#include "WindowDriverFlags.h"
#include "GloamActionMapManager.h"
#include "GloamFrontEndBenchmark.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "Menus/GloamUIMenu.h"
#include "MemoryReserve.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamUIMenuLevelComponent) {
  CONFIG(UI);
  PROPERTY(ToggleAction, CPF_Config);
  PROPERTY(OpenAction, CPF_Config);
  PROPERTY(CloseAction, CPF_Config);
  PROPERTY(InitInfo, CPF_Transient);
  PROPERTY(Menu, CPF_Transient);
  PROPERTY_CLASS(MenuClass, UGloamUIMenu, CPF_Config);
  PROPERTY(MenuInfo, CPF_Config);
  PROPERTY_BOOL(bShowBackground, CPF_Config);
  PROPERTY_BOOL(bPauseGame, CPF_Config);
  PROPERTY(MenuMovieName, CPF_Config);
  PROPERTY(PendingLevelAction, CPF_Transient);
  PROPERTY(Broadcaster, CPF_Transient);
  PROPERTY(mLevelActionPublisher, CPF_Transient);
  PROPERTY_BOOL(mbMenuAttached, CPF_Transient);
  PROPERTY_BOOL(mbMenuContentLoaded, CPF_Transient);
}

namespace {

UBOOL IsWorldPaused() { return GWorld && GWorld->IsPaused(); }

void PublishEmpty(UBroadcastPublisher* _Publisher, INT _Channel) {
  // With no subscriber no message is published at all.
  if (_Publisher && _Publisher->IsSubscribed()) _Publisher->PublishEmpty(_Channel);
}

void PublishKind(UBroadcastPublisher* _Publisher, INT _Channel, BYTE _Kind) {
  if (_Publisher && _Publisher->IsSubscribed()) _Publisher->PublishInteger(_Channel, _Kind);
}

}  // namespace

// -- Life ----------------------------------------------------------------------------------------

void UGloamUIMenuLevelComponent::Init() {
  Super::Init();
  if (MenuClass && MenuClass->IsChildOf(UGloamUIMenu::StaticClass())) {
    Menu = ConstructObject<UGloamUIMenu>(MenuClass, this);
    // A MenuInfo of another type is ignored and the menu keeps whatever it was constructed with.
    if (UGloamUIMenuInfo* Info = Cast<UGloamUIMenuInfo>(MenuInfo)) Menu->mMenuInfo = Info;
    Menu->mComponentKind = Kind;
  }
  InitInfo = ConstructObject<UGloamUIMenuInitInfo>(this);
  // Clean does not drop the publishers, so a second Init finds them and keeps them, while Menu and
  // InitInfo are built anew.
  if (!Broadcaster) {
    Broadcaster = ConstructObject<UBroadcastPublisher>(this);
    // The mask keeps the upper 16 bits, which makes a base channel for the group: 0x00030007 would
    // become 0x00030000.
    Broadcaster->SetChannel(BROADCAST_UIMenuOpened & (INT)0xFFFF0000);
  }
  if (!mLevelActionPublisher) {
    mLevelActionPublisher = ConstructObject<UBroadcastPublisher>(this);
    mLevelActionPublisher->SetChannel(BROADCAST_UILevelActionFirst & (INT)0xFFFF0000);
  }
}

void UGloamUIMenuLevelComponent::Clean() {
  // Shutdown has to run while the pointer is still held. The null checks let Clean run twice, as
  // happens when BeginDestroy follows an earlier Clean.
  if (Menu) Menu->Shutdown();
  Menu = nullptr;
  mbMenuAttached = mbMenuContentLoaded = 0;
  if (InitInfo) InitInfo->ClearEntries();
  InitInfo = nullptr;
  Super::Clean();
}

void UGloamUIMenuLevelComponent::BeginDestroy() {
  Clean();
  Super::BeginDestroy();
}

// Attached and loaded are separate steps, since the content arrives after OpenMenu has returned.
// Until then the menu counts as not open and is not ticked.
UBOOL UGloamUIMenuLevelComponent::IsMenuOpen() const { return Menu && mbMenuAttached && mbMenuContentLoaded ? TRUE : FALSE; }

UBOOL UGloamUIMenuLevelComponent::CanOpenMenu() const {
  // With no game running there is no fade to wait for. With one running, a missing transition
  // screen counts as a refusal.
  if (!AGloamGameInfo::GetCurrent()) return TRUE;
  UGloamUIComponentManager* Manager = GetManager() ? GetManager() : GetUIComponentManager();
  const UGloamUITransitionScreen* Screen = Manager ? Manager->GetComponent<UGloamUITransitionScreen>(GLOAMUI_TransitionScreen) : nullptr;
  // Not while the screen fades or is black.
  return Screen && !Screen->IsFading() && !Screen->IsFullyBlack();
}

void UGloamUIMenuLevelComponent::SetPendingLevelAction(BYTE _Action) {
  PendingLevelAction = _Action;
  // The manager holds a copy of whether an action is waiting, so the field should be changed
  // through here to keep the two in step.
  if (UGloamUIComponentManager* Manager = GetManager()) Manager->bLevelActionPending = _Action != UILEVELACTION_None ? 1 : 0;
}

FString UGloamUIMenuLevelComponent::GetLevelActionCommand(BYTE _Action) {
  static const TCHAR* const Commands[] = {TEXT("ReloadMostRecent"), TEXT("LoadInstant"),  TEXT("LoadCheckpoint"),
                                          TEXT("LoadChapter"),      TEXT("RestartLevel"), TEXT("LoadBackUpBeforeQuest")};
  // The action's value is the index, so the order of the strings is significant: 0 gives
  // ReloadMostRecent and 5 gives LoadBackUpBeforeQuest. An action matched nowhere gives an empty
  // string, which OnMenuClosed takes as nothing to run.
  if (_Action < ARRAY_COUNT(Commands)) return Commands[_Action];
  if (_Action == UILEVELACTION_Exit) return TEXT("EXIT");
  if (_Action != UILEVELACTION_MainMenu) return FString();
  // A loading screen picked for the main menu, from the running game's table (its defaults' in
  // the front end).
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!Game) Game = AGloamGameInfo::StaticClass()->GetDefaultObject<AGloamGameInfo>();
  const FString Screen = Game ? Game->GetLoadingScreenName(FName(TEXT("Unique_Location_MainMenu"))) : FString();
  return FString::Printf(TEXT("Open %s?QUIET?loadingScreenName=%s"), *GetGloamMainMenuMapName(), *Screen);
}

// -- The frame -----------------------------------------------------------------------------------

void UGloamUIMenuLevelComponent::Update(FLOAT _DeltaTime) {
  Super::Update(_DeltaTime);
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  UGloamActionMapManager* Actions = Player ? Player->mActionMapManager : nullptr;
  const UBOOL bHasAction = !ToggleAction.IsNone() || !OpenAction.IsNone() || !CloseAction.IsNone();
  // CanOpenMenu gates closing as well as opening, so input is ignored in both directions during a
  // fade.
  if (Player && Actions && bHasAction && CanOpenMenu()) {
    // One action is handled per frame, with toggle tested first, then open, then close.
    if (!ToggleAction.IsNone() && Actions->IsActionRequested(ToggleAction)) {
      if (!IsMenuOpen() && !IsWorldPaused()) {
        OpenMenu();
      } else if (IsMenuOpen() && Menu->CanClose()) {
        if (!GUsingKeyboardMouse) {
          RequestCloseMenu();
        } else if ((!CloseAction.IsNone() && Actions->IsActionRequested(CloseAction)) || !(Menu->mScreenManager && Menu->mScreenManager->CanNavigateBack(1))) {
          RequestCloseMenu();
        }
      }
    } else if (!OpenAction.IsNone() && Actions->IsActionRequested(OpenAction)) {
      if (!IsMenuOpen() && !IsWorldPaused()) OpenMenu();
    } else if (!CloseAction.IsNone() && Actions->IsActionRequested(CloseAction)) {
      if (IsMenuOpen() && Menu->CanClose()) RequestCloseMenu();
    }
  }
  // Outside the input test, so an open menu keeps running while a fade blocks its actions.
  if (IsMenuOpen()) Menu->Tick(_DeltaTime);
}

void UGloamUIMenuLevelComponent::OpenMenu() {
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (bPauseGame && Player) Player->eventOnUIChanged(1);
  // A later update opens the menu once the pause has taken effect.
  if (bPauseGame && !IsWorldPaused()) return;
  UGloamUIComponentManager* Manager = GetManager() ? GetManager() : GetUIComponentManager();
  // The UI state also stops a second opening while the first movie is still loading, when
  // IsMenuOpen does not yet hold.
  if (!Manager || Manager->UIState == UIState_Menu) return;
  Manager->SetUIState(UIState_Menu);
  if (Menu) {
    // Must come before the load request: Initialize creates the screen manager that the first
    // screen needs once the content arrives.
    Menu->Initialize(Manager->GetHUDMovie());
    mbMenuAttached = 1;
  }
  LoadSubMovieByName(MenuMovieName);
  PublishKind(Broadcaster, BROADCAST_UIMenuOpened, Kind);
  if (Kind == GLOAMUI_JournalMenu || Kind == GLOAMUI_GameMenu) {
    if (UPlatformManager* Platform = UPlatformManager::Get()) Platform->OnInGameMenuOpened();
  }
}

void UGloamUIMenuLevelComponent::RequestCloseMenu() {
  if (Menu) Menu->RequestClose();
}

UBOOL UGloamUIMenuLevelComponent::OnContentLoaded(FName _MovieName, UGFxObject* _Content) {
  // An unset movie name is refused explicitly, otherwise an unnamed movie would match it.
  if (_MovieName != MenuMovieName || MenuMovieName.IsNone()) return FALSE;
  if (Menu) {
    Menu->mRootClip = _Content;
    mbMenuContentLoaded = 1;
    Menu->OnMovieLoaded(bShowBackground ? TRUE : FALSE);
  }
  return TRUE;
}

void UGloamUIMenuLevelComponent::CloseMenu() {
  if (InitInfo) InitInfo->ClearEntries();
  UnloadSubMovieByName(MenuMovieName);
  if (Menu) Menu->Shutdown();
  // Cleared before OnMenuClosed, so that anything reacting to the closing already finds the menu
  // not open.
  mbMenuAttached = mbMenuContentLoaded = 0;
  OnMenuClosed();
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  // The pause is lifted last, after the level action has been handled.
  if (Player && IsWorldPaused()) Player->eventOnUIChanged(0);
}

void UGloamUIMenuLevelComponent::OnMenuClosed() {
  FMemoryReserve::Ensure();
  // Copied because the field is reset below, before the closing message and the command; neither
  // can then find the same action still waiting.
  const BYTE Action = PendingLevelAction;
  // Each of these actions has its own channel, counted from the first: action 2 is published on
  // the first channel plus 2.
  if (Action <= UILEVELACTION_LoadBackUpBeforeQuest) PublishEmpty(mLevelActionPublisher, BROADCAST_UILevelActionFirst + Action);
  if (Action == UILEVELACTION_MainMenu) {
    if (UPlatformManager* Platform = UPlatformManager::Get()) Platform->mFlags |= UPlatformManager::FLAG_ReturnToMainMenu;
  }
  const FString Command = GetLevelActionCommand(Action);
  PendingLevelAction = UILEVELACTION_None;
  UGloamUIComponentManager* Manager = GetManager() ? GetManager() : GetUIComponentManager();
  if (Manager) {
    Manager->bLevelActionPending = 0;
    // The state returns to the game before the closing message goes out, so receivers see the menu
    // as already gone.
    Manager->SetUIState(UIState_Game);
  }
  PublishKind(Broadcaster, BROADCAST_UIMenuClosed, Kind);
  if (Kind == GLOAMUI_JournalMenu || Kind == GLOAMUI_GameMenu) {
    if (UPlatformManager* Platform = UPlatformManager::Get()) Platform->OnInGameMenuClosed();
  }
  if (Command.IsEmpty()) return;
  // The screen goes black at once, then the command runs.
  if (UGloamUITransitionScreen* Screen = Manager ? Manager->GetComponent<UGloamUITransitionScreen>(GLOAMUI_TransitionScreen) : nullptr)
    Screen->FadeOut(0.f, TRANSITIONREASON_LevelScript);
  if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) Player->ConsoleCommand(Command, TRUE);
}

void UGloamUIMenuLevelComponent::OpenMenuOnScreen(UClass* _ScreenClass, UObject* _ScreenData) {
  if (IsMenuOpen() || !InitInfo) return;
  FGloamUIScreenDescription Entry;
  Entry.ScreenClass = _ScreenClass;
  Entry.ScreenData = _ScreenData;
  // Old entries go first, so the menu finds exactly one requested screen. Both steps precede
  // OpenMenu because the entry has to be in place when the first screen is pushed.
  InitInfo->ClearEntries();
  InitInfo->Entries.AddItem(Entry);
  OpenMenu();
}
