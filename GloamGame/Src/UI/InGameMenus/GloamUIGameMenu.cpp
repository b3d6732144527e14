/*
 * Runs the root page of the in-game menu: which entries are shown in the current world context,
 * which of them can be chosen, and what follows a choice. The list is built by asking the same
 * per-entry tests for every id, and SelectedOptionId then tells the later dialog callbacks which
 * entry they are answering for. Entries that leave the current play state first raise a platform
 * message; accepting it leaves a pending level action on the menu component and asks the menu to
 * close. Engine save broadcasts rebuild the list, or finish a quit that was waiting for a save to
 * end.
 */
#include "InGameMenus/GloamUIGameMenu.h"

#include "FrontEnd/GloamUIMainSlotChoiceScreen.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamActionMapManager.h"
#include "GloamChallengeModeManager.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "InGameMenus/GloamUICheatMenuScreen.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"
#include "UnCString.h"
#include "UnCoreGlobals.h"

IMPLEMENT_CLASS(UGloamUIGameMenu) {}
IMPLEMENT_CLASS(UGloamUIGameMenuComponent) {}
IMPLEMENT_CLASS(UGloamUIGameMenuMainScreen) {
  PROPERTY(mSavingBox, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
  // Dialogs reach these handlers by FName, so the text passed to ShowMessage in OnDialogAccepted
  // must match the registered name; a rename has to change both.
  NATIVE(OnCorruptedSavepointDialogConfirmationEvent);
  NATIVE(OnPleaseWaitConfirmationEvent);
}

namespace {

// The custom hardest option that takes the game menu's save away.
constexpr INT CustomHardestNoMenuSave = 1;

UGloamUIGameMenuComponent* FindGameMenuComponent() { return FindInGameMenuComponent<UGloamUIGameMenuComponent>(GLOAMUI_GameMenu); }

}  // namespace

// -- The menu --------------------------------------------------------------------------------------

UAkEvent* UGloamUIGameMenu::GetMenuSound(INT _Kind) const {
  // Only the open and close sounds can come from mSoundSet. A missing set, an unset event or
  // another kind of sound falls through to the base class.
  if (mSoundSet && (_Kind == MENUSOUND_Open || _Kind == MENUSOUND_Close)) {
    if (UAkEvent* Event = _Kind == MENUSOUND_Open ? mSoundSet->mGameMenuOpenEvent : mSoundSet->mGameMenuCloseEvent) return Event;
  }
  return Super::GetMenuSound(_Kind);
}

void UGloamUIGameMenu::OnUICommand(const FString& _Command) {
  // The comparison ignores case. The command arriving here asks for a close, and only while
  // CanClose() agrees.
  if (appStricmp(*_Command, TEXT("GameMenu_Open")) == 0 && CanClose()) RequestClose();
}

// -- The component ---------------------------------------------------------------------------------

UGloamUIGameMenuComponent::UGloamUIGameMenuComponent() {
  Kind = GLOAMUI_GameMenu;
  MenuClass = UGloamUIGameMenu::StaticClass();
}

// After the base cleanup, the lock held under UIMENU_LockOwner on ToggleAction is given back, so
// that the action does not stay blocked once the component is done.
void UGloamUIGameMenuComponent::Clean() {
  Super::Clean();
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (Player && Player->mActionMapManager) Player->mActionMapManager->UnlockAction(ToggleAction, UIMENU_LockOwner);
}

// -- The root screen -------------------------------------------------------------------------------

UBOOL UGloamUIGameMenuMainScreen::IsSavingAllowed() {
  // Both the enabled state and the label of the save entry come from this answer, which keeps the
  // two in step. In the editor it is FALSE whatever the engine says.
  UGloamEngine* Engine = GetInGameMenuEngine();
  return !GIsEditor && Engine && Engine->CanSave(SaveKind_Instant);
}

UBOOL UGloamUIGameMenuMainScreen::IsEntryListed(INT _OptionId) const {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const INT Context = GetPlayerWorldContext(Game);
  // An entry refused here gets no row at all, while one refused by IsEntryAllowed is still shown
  // but disabled. In PWC_ChallengeMode the list is restart, settings and main menu; in PWC_Mission
  // without hardest-mode limits it is save, both load entries, cancel, settings and main menu.
  switch (_OptionId) {
  case GAMEENTRY_Save: {
    const UGloamCustomHardestModeManager* Hardest = Game ? Game->CustomHardestModeManager : nullptr;
    if (!Game || Context == PWC_ChallengeMode) return FALSE;
    // Either the option bit or the ban on instant saves hides the entry. Without a hardest-mode
    // manager neither limit applies.
    if (Hardest && (Hardest->TestBitInFlagArray(CustomHardestNoMenuSave) || !const_cast<UGloamCustomHardestModeManager*>(Hardest)->IsSaveTypeAllowed(SaveKind_Instant))) return FALSE;
    return TRUE;
  }
  case GAMEENTRY_LoadRecent:
  case GAMEENTRY_LoadOptions: return Context != PWC_ChallengeMode;
  case GAMEENTRY_RestartChallenge: return Context == PWC_ChallengeMode;
  case GAMEENTRY_CancelQuest: return Context == PWC_Mission || Context == PWC_SideQuest;
  case GAMEENTRY_Settings:
  case GAMEENTRY_MainMenu: return TRUE;
  default: return FALSE;
  }
}

UBOOL UGloamUIGameMenuMainScreen::IsEntryAllowed(INT _OptionId) const {
  const UGloamEngine* Engine = GetInGameMenuEngine();
  switch (_OptionId) {
  case GAMEENTRY_CheatMenu: return FALSE;
  case GAMEENTRY_Save: return IsSavingAllowed();
  case GAMEENTRY_LoadRecent: return InGameMenuLoadTest() && InGameMenuCurrentSaveTest();
  case GAMEENTRY_LoadOptions: {
    if (!InGameMenuLoadTest() || !InGameMenuCurrentSaveTest()) return FALSE;
    // Outside the hub the two load tests are enough. In the hub an instant or regular save must
    // exist as well, so other kinds of save alone do not enable the entry.
    if (GetPlayerWorldContext(AGloamGameInfo::GetCurrent()) != PWC_Hub) return TRUE;
    return Engine && (Engine->IsSaveKindPresent(SaveKind_Instant) || Engine->IsSaveKindPresent(SaveKind_Regular));
  }
  // Accepting this entry queues UILEVELACTION_LoadBackUpBeforeQuest, so it stays disabled until a
  // save of SaveKind_BBQ is present.
  case GAMEENTRY_CancelQuest: return Engine && InGameMenuCurrentSaveTest() && Engine->IsSaveKindPresent(SaveKind_BBQ);
  case GAMEENTRY_MainMenu: return !GIsEditor;
  default: return TRUE;
  }
}

FString UGloamUIGameMenuMainScreen::GetEntryLabelKey(INT _OptionId) const {
  switch (_OptionId) {
  case GAMEENTRY_CheatMenu: return TEXT("Game_CheatMenu");
  case GAMEENTRY_Save: return IsSavingAllowed() ? TEXT("Global_Save") : TEXT("Global_SaveDisabled");
  case GAMEENTRY_LoadRecent: return TEXT("Global_LoadRecent");
  case GAMEENTRY_LoadOptions: return TEXT("Global_LoadOptions");
  case GAMEENTRY_RestartChallenge: return TEXT("Global_RestartChallenge");
  case GAMEENTRY_CancelQuest: {
    const INT Context = GetPlayerWorldContext(AGloamGameInfo::GetCurrent());
    if (Context == PWC_Mission) return TEXT("Global_CancelMission");
    return Context == PWC_SideQuest || Context == PWC_Hub ? TEXT("Global_CancelSideQuest") : TEXT("");
  }
  case GAMEENTRY_Settings: return TEXT("Game_Settings");
  case GAMEENTRY_MainMenu: return TEXT("Global_MainMenu");
  default: return FString();
  }
}

void UGloamUIGameMenuMainScreen::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  if (!_DataProvider || !Menu) return;
  // Ids are walked in numeric order, which is also the order of the rows. An id outside the span
  // from GAMEENTRY_Save to GAMEENTRY_MainMenu is not considered.
  for (INT Id = GAMEENTRY_Save; Id <= GAMEENTRY_MainMenu; ++Id) {
    if (!IsEntryListed(Id)) continue;
    FGloamUIOption Option;
    Option.OptionId = Id;
    Option.Label = LocalizeText(GetEntryLabelKey(Id));
    Option.bEnabled = IsEntryAllowed(Id) ? 1 : 0;
    Option.bToSub = EntryLeadsToSubScreen(Id) ? 1 : 0;
    Option.CurrentAction = TEXT("Menu_Confirm");
    AddInGameMenuEntry(this, _DataProvider, EntryCount, Option);
  }
}

void UGloamUIGameMenuMainScreen::BindClips() {
  Super::BindClips();
  // The subscriber is built once and reused when the clips are bound again; ClearMovieObjects
  // detaches it but keeps the object.
  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_EngineSaveStarted);
  mSubscriber->Subscribe(BROADCAST_EngineSavesChanged);
}

void UGloamUIGameMenuMainScreen::ClearMovieObjects() {
  // Detaching comes before the base teardown, so that no save broadcast asks for a list refresh
  // while the movie objects are going away.
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::ClearMovieObjects();
}

void UGloamUIGameMenuMainScreen::OnPleaseWaitConfirmationEvent(BYTE /*_Result*/) {
  if (SelectedOptionId == GAMEENTRY_Save) ResumeInGameSaveSlotScreen(this, SAVESLOTMODE_Save);
  else if (SelectedOptionId == GAMEENTRY_LoadOptions) ResumeInGameSaveSlotScreen(this, SAVESLOTMODE_Load);
}

void UGloamUIGameMenuMainScreen::OnListItemClick(UGFxObject* _Item) {
  if (!_Item) return;
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  switch (GetClickedOptionId(_Item, SelectedOptionId)) {
  case GAMEENTRY_CheatMenu:
    if (Menu) Menu->OpenScreen(UGloamUICheatMenuScreen::StaticClass(), TRUE, nullptr);
    break;
  case GAMEENTRY_Save:
  case GAMEENTRY_LoadOptions: {
    INT Mode = INDEX_NONE;
    if (SelectedOptionId == GAMEENTRY_Save) Mode = SAVESLOTMODE_Save;
    else if (SelectedOptionId == GAMEENTRY_LoadOptions) Mode = SAVESLOTMODE_Load;
    OpenInGameSaveSlotScreen(this, Mode);
    break;
  }
  // This and the other message entries change nothing yet: the level action is set in
  // OnDialogAccepted, so declining leaves the game as it was.
  case GAMEENTRY_LoadRecent: ShowPlatformMessage(MENUMSG_LoadRecent); break;
  case GAMEENTRY_RestartChallenge: ShowPlatformMessage(MENUMSG_RestartChallenge); break;
  case GAMEENTRY_CancelQuest: ShowPlatformMessage(MENUMSG_BackToHub); break;
  case GAMEENTRY_Settings: OpenScreen(UGloamUISettingsCategoryScreen::StaticClass(), TRUE, nullptr); break;
  case GAMEENTRY_MainMenu: ShowPlatformMessage(MENUMSG_QuitToMainMenu); break;
  default: break;
  }
}

void UGloamUIGameMenuMainScreen::OnDialogAccepted() {
  Super::OnDialogAccepted();
  UGloamUIGameMenuComponent* Component = FindGameMenuComponent();
  if (!Component) return;
  UGloamEngine* Engine = GetInGameMenuEngine();
  UPlatformManager* Platform = UPlatformManager::Get();
  UPlatformManagerUIInterface* UI = Platform ? Platform->GetUIInterface() : nullptr;
  UBOOL bKnownEntry = TRUE;
  switch (SelectedOptionId) {
  case GAMEENTRY_Save:
    // Saving is the one accepted entry that keeps the menu open: it issues the console command,
    // tells subscribers if there are any, and reactivates this screen instead of reaching the
    // close below.
    if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) Player->ConsoleCommand(TEXT("quicksave"), TRUE);
    if (Component->Broadcaster && Component->Broadcaster->IsSubscribed()) Component->Broadcaster->PublishEmpty(BROADCAST_GameSaved);
    Activate();
    return;
  case GAMEENTRY_LoadRecent:
    // A damaged save must not be queued for reloading. The return leaves the menu open with no
    // pending action, and the answer to the message arrives in
    // OnCorruptedSavepointDialogConfirmationEvent.
    if (Engine && Engine->IsCurrentSaveDamaged()) {
      if (UI) UI->ShowMessage(MENUMSG_SaveCorrupt, this, FName(TEXT("OnCorruptedSavepointDialogConfirmationEvent")), FALSE, FString());
      return;
    }
    if (Engine) Component->SetPendingLevelAction(UILEVELACTION_ReloadMostRecent);
    break;
  case GAMEENTRY_RestartChallenge: {
    Component->SetPendingLevelAction(UILEVELACTION_RestartLevel);
    const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
    if (Game && Game->ChallengeModeManager) Game->ChallengeModeManager->SetEndReason(7);
    break;
  }
  case GAMEENTRY_CancelQuest: Component->SetPendingLevelAction(UILEVELACTION_LoadBackUpBeforeQuest); break;
  case GAMEENTRY_MainMenu:
    // The action is stored before the test for a running save, because on that path the menu is
    // closed later by OnMessage, which sets no action itself.
    Component->SetPendingLevelAction(UILEVELACTION_MainMenu);
    // A save still being written: the menu waits for its end behind the saving box.
    if (GetPlatformStateFlag() >= 1) {
      mSavingBox = UI ? UI->ShowMessage(MENUMSG_SavingPleaseWait, nullptr, NAME_None, FALSE, FString()) : nullptr;
      PlayInGameMenuLeaveSound();
      return;
    }
    break;
  // An unknown id still closes the menu, but without the leave sound.
  default: bKnownEntry = FALSE; break;
  }
  if (Menu) Menu->RequestClose();
  if (bKnownEntry) PlayInGameMenuLeaveSound();
}

void UGloamUIGameMenuMainScreen::OnCorruptedSavepointDialogConfirmationEvent(BYTE /*_Result*/) { AnswerCorruptedSavepoint(Menu); }

void UGloamUIGameMenuMainScreen::OnMessage(const FBroadcastMessage& _Message) {
  if (!IsLoadedFlag()) return;
  if (_Message.Channel == BROADCAST_EngineSaveStarted) {
    RefreshList();
  } else if (_Message.Channel == BROADCAST_EngineSavesChanged) {
    // With no saving box up, a change of the saves only affects which entries are enabled, so a
    // refresh is enough. With the box up, a quit is waiting: the box is dismissed, its pointer
    // cleared so that later messages take the refresh path, and the menu closes with the main menu
    // action already pending.
    if (!mSavingBox) {
      RefreshList();
      return;
    }
    UPlatformManager* Platform = UPlatformManager::Get();
    if (UPlatformManagerUIInterface* UI = Platform ? Platform->GetUIInterface() : nullptr) UI->DismissMessage(mSavingBox, 0.f);
    mSavingBox = nullptr;
    if (Menu) Menu->RequestClose();
  }
}
