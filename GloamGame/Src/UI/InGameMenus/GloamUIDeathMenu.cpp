/*
 * Runs the menu shown after the hero dies, along with save-related helpers that take any menu
 * screen. The camera is kept faded out until the movie has loaded. The entries offered depend on
 * the kind of world being played and on which saves exist, so the list is rebuilt when the engine
 * reports save changes. Most clicks only ask a question; once it is accepted, the screen records a
 * pending level action on the menu's component and then asks the menu to close. Saves still in the
 * queue delay the slot screen behind a please-wait box.
 */
#include "InGameMenus/GloamUIDeathMenu.h"

#include "Broadcast/BroadcastMessage.h"
#include "FrontEnd/GloamUIMainSlotChoiceScreen.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUISound.h"
#include "PlatformManager.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnCoreGlobals.h"

IMPLEMENT_CLASS(UGloamUIDeathMenu) {}
IMPLEMENT_CLASS(UGloamUIDeathMenuComponent) { PROPERTY_INT(mDeathMenuFlags, CPF_Transient); }
IMPLEMENT_CLASS(UGloamUIDeathMenuScreen) {
  PROPERTY(mSubscriber, CPF_Transient);
  NATIVE(OnCorruptedSavepointDialogConfirmationEvent);
  NATIVE(OnPleaseWaitConfirmationEvent);
}

// -- The save questions ----------------------------------------------------------------------------

UGloamEngine* GetInGameMenuEngine() { return Cast<UGloamEngine>(GEngine); }

// Passes in the editor and without an engine, unlike InGameMenuCurrentSaveTest below, which fails
// in both cases.
UBOOL InGameMenuLoadTest() {
  const UGloamEngine* Engine = GetInGameMenuEngine();
  return GIsEditor || !Engine || Engine->IsSaveSystemAvailable();
}

// A save of the current kind is not enough: one whose iron man run is already over does not count.
UBOOL InGameMenuCurrentSaveTest() {
  const UGloamEngine* Engine = GetInGameMenuEngine();
  return !GIsEditor && Engine && Engine->IsCurrentSavePresent() && !Engine->IsCurrentIronManGameOver();
}

// Opens the slot choice at once if no save is queued, otherwise shows the please-wait box. The box
// calls OnPleaseWaitConfirmationEvent by name on _Screen, so that class needs such a function.
// _Mode is not kept across the wait, and the callback has to supply it again.
void OpenInGameSaveSlotScreen(UGloamUIMenuScreen* _Screen, INT _Mode) {
  if (!_Screen) return;
  UGloamEngine* Engine = GetInGameMenuEngine();
  if (GIsEditor || !Engine || Engine->IsSaveSlotQueueEmpty()) {
    auto* Data = ConstructObject<UGloamUIMenuScreenData>(_Screen);
    // The mode travels in SelectedIndex. INDEX_NONE leaves that field at the value the new data
    // object starts with.
    if (_Mode != INDEX_NONE) Data->SelectedIndex = _Mode;
    if (_Screen->Menu) _Screen->Menu->OpenScreen(UGloamUIMainSlotChoiceScreen::StaticClass(), TRUE, Data);
    return;
  }
  Engine->ShowPleaseWait(_Screen, FName(TEXT("OnPleaseWaitConfirmationEvent")));
}

// Second half of the wait. If saves are still queued it returns with the box pointer untouched;
// otherwise it clears the pointer and opens the slot screen, whose own queue test then passes.
void ResumeInGameSaveSlotScreen(UGloamUIMenuScreen* _Screen, INT _Mode) {
  UGloamEngine* Engine = GetInGameMenuEngine();
  if (Engine && !GIsEditor) {
    if (!Engine->IsSaveSlotQueueEmpty()) return;
    Engine->mPleaseWaitBox = nullptr;
  }
  OpenInGameSaveSlotScreen(_Screen, _Mode);
}

INT GetClickedOptionId(UGFxObject* _Item, INT _Current) {
  UGFxObject* Data = _Item ? _Item->GetObject(TEXT("itemData")) : nullptr;
  const FASValue Id = Data ? Data->Get(TEXT("optionID")) : FASValue();
  // The movie may hand the id back as an integer or as a floating number, so 2 and 2.0 both give
  // 2. For other types the caller's current option is used.
  if (Id.Type == 3) return Id.i;
  return Id.Type == 2 ? (INT)Id.n : _Current;
}

// _Count is both the next free index and the length: with 2 entries present, the new one goes to
// element 2 and the length becomes 3. Callers start it at 0.
void AddInGameMenuEntry(UGloamUIMenuScreen* _Screen, UGFxObject* _DataProvider, INT& _Count, const FGloamUIOption& _Option) {
  if (!_Screen || !_DataProvider) return;
  _DataProvider->SetElement(_Count++, FASValue::Object(_Screen->CreateOptionObject(_Option)));
  _DataProvider->SetInt(TEXT("length"), _Count);
}

void PlayInGameMenuLeaveSound() {
  if (UGloamEngine* Engine = GetInGameMenuEngine()) Engine->PlayLeaveSound();
}

// -- The menu --------------------------------------------------------------------------------------

namespace {

ACamera* GetMenuCamera(APlayerController* _Controller) { return _Controller ? _Controller->PlayerCamera : nullptr; }

void SetScreenFade(APlayerController* _Controller, UBOOL _bOn, FLOAT _Amount) {
  if (ACamera* Camera = GetMenuCamera(_Controller)) {
    Camera->bEnableFading = _bOn ? 1 : 0;
    Camera->FadeAmount = _Amount;
  }
}

UGloamUIDeathMenuComponent* FindDeathMenuComponent() {
  return FindInGameMenuComponent<UGloamUIDeathMenuComponent>(GLOAMUI_DeathMenu);
}

}  // namespace

void UGloamUIDeathMenu::Initialize(UGloamUITweenableMoviePlayer* _MoviePlayer) {
  Super::Initialize(_MoviePlayer);
  // The screen goes fully faded here and OnMovieLoaded lifts it, which hides the world while the
  // movie loads.
  SetScreenFade(mPlayerController, TRUE, 1.f);
}

void UGloamUIDeathMenu::OnMovieLoaded(UBOOL _bShowBackground) {
  Super::OnMovieLoaded(_bShowBackground);
  SetScreenFade(mPlayerController, FALSE, 0.f);
}

// Prefers the death menu's own sounds and falls back to the base class when the event is unset or
// the kind is another one. mSoundSet guards all of it: without that set, even mMenuSoundSet is not
// consulted.
UAkEvent* UGloamUIDeathMenu::GetMenuSound(INT _Kind) const {
  if (mSoundSet) {
    UAkEvent* Event = nullptr;
    if (_Kind == MENUSOUND_OwnOpen) Event = mMenuSoundSet ? mMenuSoundSet->mDeathMenuOpenEvent : nullptr;
    else if (_Kind == MENUSOUND_Open) Event = mSoundSet->mDeathMenuOpenEvent;
    else if (_Kind == MENUSOUND_Close) Event = mSoundSet->mDeathMenuCloseEvent;
    if (Event) return Event;
  }
  return Super::GetMenuSound(_Kind);
}

// -- The component ---------------------------------------------------------------------------------

UGloamUIDeathMenuComponent::UGloamUIDeathMenuComponent() {
  Kind = GLOAMUI_DeathMenu;
  MenuClass = UGloamUIDeathMenu::StaticClass();
}

// Clears the one bit and then sets it if asked, so other flags in mDeathMenuFlags survive.
// BindClips reads the result, so it has to be set before the screen binds.
void UGloamUIDeathMenuComponent::SetChapterFailed(UBOOL _bFailed) {
  mDeathMenuFlags = (mDeathMenuFlags & ~(DWORD)DEATHMENU_ChapterFailed) | (_bFailed ? (DWORD)DEATHMENU_ChapterFailed : 0u);
}

void UGloamUIDeathMenuComponent::CloseMenu() {
  // The failure belongs to one showing of the menu. Left set, it would mark the next ordinary
  // death as a failed chapter.
  SetChapterFailed(FALSE);
  Super::CloseMenu();
}

// Does nothing when there is no game, no component manager, or no component of this class under
// the death menu's kind.
void OpenDeathMenu() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamUIComponentManager* Manager = Game ? Game->UIComponentManager : nullptr;
  if (auto* Menu = Manager ? Cast<UGloamUIDeathMenuComponent>(Manager->GetComponent(GLOAMUI_DeathMenu)) : nullptr) Menu->OpenMenu();
}

// -- The screen ------------------------------------------------------------------------------------

namespace {

// Loading is offered: outside the editor, a save of the current kind, and no broken rule forbids it.
UBOOL IsLoadingOffered() {
  const UGloamEngine* Engine = GetInGameMenuEngine();
  if (GIsEditor || !Engine || !Engine->IsCurrentSavePresent()) return FALSE;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return !(Game && Game->CustomHardestModeManager && Game->CustomHardestModeManager->mbNoLoadFromDeathMenu);
}

}  // namespace

// Decides whether an entry appears at all; IsEntryAllowed then decides whether it can be chosen.
// In a mission with a current save and no rule against loading, both load entries, the hub and the
// main menu appear. In challenge mode it is the restart and the main menu.
UBOOL UGloamUIDeathMenuScreen::IsEntryListed(INT _OptionId) const {
  const INT Context = GetPlayerWorldContext(AGloamGameInfo::GetCurrent());
  switch (_OptionId) {
  case DEATHENTRY_LoadRecent:
  case DEATHENTRY_LoadOptions: return Context != PWC_ChallengeMode && IsLoadingOffered();
  case DEATHENTRY_RestartChallenge: return Context == PWC_ChallengeMode;
  case DEATHENTRY_BackToHub: return (Context == PWC_Mission || Context == PWC_SideQuest) && IsLoadingOffered();
  case DEATHENTRY_MainMenu: return TRUE;
  default: return FALSE;
  }
}

// A listed entry can still be disabled. The hub entry is listed on the strength of the current
// save but needs a save of kind SaveKind_BBQ to be enabled, and the main menu is listed in the
// editor but disabled there.
UBOOL UGloamUIDeathMenuScreen::IsEntryAllowed(INT _OptionId) const {
  const UGloamEngine* Engine = GetInGameMenuEngine();
  switch (_OptionId) {
  case DEATHENTRY_LoadRecent:
  case DEATHENTRY_LoadOptions: return InGameMenuLoadTest();
  case DEATHENTRY_BackToHub: return Engine && Engine->IsSaveKindPresent(SaveKind_BBQ);
  case DEATHENTRY_MainMenu: return !GIsEditor;
  default: return TRUE;
  }
}

FString UGloamUIDeathMenuScreen::GetEntryLabelKey(INT _OptionId) const {
  switch (_OptionId) {
  case DEATHENTRY_LoadRecent: return TEXT("Global_LoadRecent");
  case DEATHENTRY_LoadOptions: return TEXT("Global_LoadOptions");
  case DEATHENTRY_RestartChallenge: return TEXT("Global_RestartChallenge");
  case DEATHENTRY_BackToHub: return TEXT("Global_BackToHub");
  case DEATHENTRY_MainMenu: return TEXT("Global_MainMenu");
  default: return FString();
  }
}

void UGloamUIDeathMenuScreen::FillDataProvider(UGFxObject* _DataProvider) {
  // Reset ahead of the early return, so that a failed fill leaves a count of zero and not the
  // previous list's.
  EntryCount = 0;
  if (!_DataProvider || !Menu) return;
  // The enum's numeric order is the order on screen. An id that IsEntryListed doesn't handle is
  // skipped, so a new entry needs a case there as well as in the label, click and accept switches.
  for (INT Id = DEATHENTRY_LoadRecent; Id <= DEATHENTRY_MainMenu; ++Id) {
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

void UGloamUIDeathMenuScreen::UpdateEntryHelp(INT _OptionId) {
  if (_OptionId == DEATHENTRY_MainMenu && Menu) Menu->SetHelpText(LocalizeText(TEXT("Global_MainMenu_Death_HELP")), FALSE);
}

void UGloamUIDeathMenuScreen::OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) {
  // The base class runs first so that the main menu's warning text is the last help set.
  Super::OnCurrentOptionChanged(_OldOptionId, _NewOptionId);
  UpdateEntryHelp(_NewOptionId);
}

void UGloamUIDeathMenuScreen::OnFocusGained() {
  Super::OnFocusGained();
  UpdateEntryHelp(SelectedOptionId);
}

void UGloamUIDeathMenuScreen::BindClips() {
  // No header on this screen: the list and the chapter members only.
  if (!ListClip) ListClip = GetScreenClip(TEXT("list_mc"));
  if (ListClip) RefreshList();
  // The subscriber object outlives a teardown: ClearMovieObjects detaches it, and a later bind
  // attaches the same one again.
  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_EngineSaveStarted);
  mSubscriber->Subscribe(BROADCAST_EngineSavesChanged);
  UGloamUIDeathMenuComponent* Component = FindDeathMenuComponent();
  if (!Component || !ContentClip) return;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Component->IsChapterFailed() && Game) {
    const UBOOL bSideQuest = GetPlayerWorldContext(Game) == PWC_SideQuest;
    // These are text keys passed on unlocalized. Every context other than a side quest is worded
    // as a mission.
    ContentClip->SetString(TEXT("chapterType"), bSideQuest ? TEXT("Global_SideQuest_AllCaps") : TEXT("Global_Mission_AllCaps"));
  }
  ContentClip->SetBool(TEXT("isChapterFail"), Component->IsChapterFailed());
}

void UGloamUIDeathMenuScreen::ClearMovieObjects() {
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
    mSubscriber->UnsubscribeAll();
  }
  Super::ClearMovieObjects();
}

// Apart from the slot screen, a click just shows a message, and the real work waits in
// OnDialogAccepted. That method goes by SelectedOptionId, not by the id clicked here.
void UGloamUIDeathMenuScreen::OnListItemClick(UGFxObject* _Item) {
  if (!_Item) return;
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  switch (GetClickedOptionId(_Item, SelectedOptionId)) {
  case DEATHENTRY_LoadRecent: ShowPlatformMessage(MENUMSG_LoadRecentDead); break;
  case DEATHENTRY_LoadOptions: OpenInGameSaveSlotScreen(this, SelectedOptionId == DEATHENTRY_LoadOptions ? (INT)SAVESLOTMODE_Load : (INT)INDEX_NONE); break;
  case DEATHENTRY_RestartChallenge: ShowPlatformMessage(MENUMSG_RestartChallengeDead); break;
  case DEATHENTRY_BackToHub: ShowPlatformMessage(MENUMSG_BackToHub); break;
  case DEATHENTRY_MainMenu: ShowPlatformMessage(MENUMSG_QuitToMainMenuDead); break;
  default: break;
  }
}

void UGloamUIDeathMenuScreen::OnPleaseWaitConfirmationEvent(BYTE /*_Result*/) {
  // The callback does not say which entry started the wait, so the selection is checked before the
  // load screen is resumed.
  if (SelectedOptionId == DEATHENTRY_LoadOptions) ResumeInGameSaveSlotScreen(this, SAVESLOTMODE_Load);
}

void UGloamUIDeathMenuScreen::OnDialogAccepted() {
  Super::OnDialogAccepted();
  UGloamUIDeathMenuComponent* Component = FindDeathMenuComponent();
  if (!Component) return;
  UGloamEngine* Engine = GetInGameMenuEngine();
  UBOOL bKnownEntry = TRUE;
  switch (SelectedOptionId) {
  case DEATHENTRY_LoadRecent:
    // A damaged save can't be reloaded, so a second message replaces the action. The return keeps
    // the menu open and silent until that message is confirmed.
    if (Engine && Engine->IsCurrentSaveDamaged()) {
      UPlatformManager* Platform = UPlatformManager::Get();
      if (UPlatformManagerUIInterface* UI = Platform ? Platform->GetUIInterface() : nullptr)
        UI->ShowMessage(MENUMSG_SaveCorrupt, this, FName(TEXT("OnCorruptedSavepointDialogConfirmationEvent")), FALSE, FString());
      return;
    }
    // Without an engine no reload is recorded, yet the menu still closes with the leave sound.
    if (Engine) Component->SetPendingLevelAction(UILEVELACTION_ReloadMostRecent);
    break;
  case DEATHENTRY_RestartChallenge: Component->SetPendingLevelAction(UILEVELACTION_RestartLevel); break;
  case DEATHENTRY_BackToHub: Component->SetPendingLevelAction(UILEVELACTION_LoadBackUpBeforeQuest); break;
  case DEATHENTRY_MainMenu: Component->SetPendingLevelAction(UILEVELACTION_MainMenu); break;
  default: bKnownEntry = FALSE; break;
  }
  // The action has been recorded by now, so whatever runs on closing can find it. An unknown entry
  // closes the menu too, but with no action and no sound.
  if (Menu) Menu->RequestClose();
  if (bKnownEntry) PlayInGameMenuLeaveSound();
}

// The result is ignored: however the message is answered, the player goes to the main menu.
void UGloamUIDeathMenuScreen::OnCorruptedSavepointDialogConfirmationEvent(BYTE /*_Result*/) {
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  if (UGloamUIDeathMenuComponent* Component = FindDeathMenuComponent()) Component->SetPendingLevelAction(UILEVELACTION_MainMenu);
  if (Menu) Menu->RequestClose();
}

void UGloamUIDeathMenuScreen::OnMessage(const FBroadcastMessage& _Message) {
  if (!IsLoadedFlag()) return;
  // Which entries are listed and enabled depends on the saves present, so both channels rebuild
  // the list.
  if (_Message.Channel == BROADCAST_EngineSaveStarted || _Message.Channel == BROADCAST_EngineSavesChanged) RefreshList();
}
