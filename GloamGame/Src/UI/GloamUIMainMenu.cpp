/*
 * Runs the front-end menu: the menu object sorts configured entries into categories, scrolls a
 * message ticker and turns a chosen game into an open command. The main screen lists the entries
 * and routes a click to continue, new game, slot choice or another screen, partly through engine
 * checks and questions that answer later by function name. When no user is active the autosave
 * screen opens first and gives way once the save slot has settled. The ticker is shared: the menu
 * scrolls it, while the main screen starts and hides it.
 */
#include "GloamUIMainMenu.h"

#include "CoreSwitches.h"
#include "FrontEnd/GloamUIMainDifficultyScreen.h"
#include "FrontEnd/GloamUIMainMenuHLMScreen.h"
#include "FrontEnd/GloamUIMainSlotChoiceScreen.h"
#include "GloamBenchmarkMap.h"
#include "GloamBenchmarkSequence.h"
#include "GloamEngine.h"
#include "GloamFrontEndBenchmark.h"
#include "GloamInputManager.h"
#include "GloamPlayerController.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamUIComponentManager.h"
#include "GloamUIHelpers.h"
#include "InGameMenus/GloamUIDeathMenu.h"
#include "InGameMenus/GloamUIGameMenu.h"
#include "FrontEnd/GloamUIMainChallengeModeScreens.h"
#include "FrontEnd/GloamUIMainLeaderboardsSelectionScreen.h"
#include "Leaderboards/GloamUILeaderboardsMenu.h"
#include "PlatformProfileSettings.h"
#include "UnContentRegistry.h"
#include "PlatformManager.h"
#include "Settings/GloamUIGammaScreen.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnGFxObjects.h"
#include "UnURL.h"

// Category holds the name of the category the entry belongs to; BuildCategories matches it against
// the category's Name, not its Label.
IMPLEMENT_STRUCT(FGloamMainMenuEntry, GloamGame) {
  PROPERTY(Category);
  PROPERTY(Name);
  PROPERTY(Label);
}

IMPLEMENT_STRUCT(FGloamMainMenuCategory, GloamGame) {
  PROPERTY(Name);
  PROPERTY(Label);
  PROPERTY(Entries);
}

IMPLEMENT_CLASS(UGloamUIMainMenu) {
  CONFIG(UI);
  PROPERTY(mMapName);
  PROPERTY(mDefaultCategory, CPF_Config);
  PROPERTY(mCategories, CPF_Config);
  PROPERTY(mEntries, CPF_Config);
  PROPERTY_INT(mMenuFlags);
  PROPERTY(mInfocastKind);
  PROPERTY(mInfocastClip);
  PROPERTY(mMessageClip);
  PROPERTY(mMessageStartX);
  PROPERTY(mMessageEndX);
  PROPERTY(mMessages);
  PROPERTY(mMessageIndex);
  PROPERTY(mCurrentMessage);
}

namespace {

// Indexed by infocast kind in ShowInfocastNotice, so the order must follow the kinds from
// IK_NotSignedIn to IK_NetworkError. The first slot is null and lies outside the range that method
// accepts.
const TCHAR* const InfocastNoticeKeys[] = {
    nullptr,
    TEXT("Infocast_DefaultMessage_NotSignedIn_STEAM"),
    TEXT("Infocast_DefaultMessage_ServerNotInitialized"),
    TEXT("Infocast_DefaultMessage_ServerError"),
    TEXT("Infocast_DefaultMessage_NetworkError"),
};

UGloamEngine* GetGloamEngine() { return Cast<UGloamEngine>(GEngine); }

}  // namespace

void UGloamUIMainMenu::Initialize(UGloamUITweenableMoviePlayer* _MoviePlayer) {
  Super::Initialize(_MoviePlayer);
  if (UPlatformManager* Platform = UPlatformManager::Get()) Platform->ClearSessionFlag();
}

void UGloamUIMainMenu::Shutdown() {
  ShowInfocastClips(FALSE);
  mMenuFlags &= ~bInfocastVisible;
  // The clip goes back to its start while its pointer is still held; the pointers are dropped a
  // few lines further down.
  if (mMessageClip) mMessageClip->SetDisplayX(mMessageStartX);
  mMessageEndX = 0.f;
  mMessageIndex = 0;
  mMessages.Empty();
  // With this bit cleared, a ticker shown after the next opening asks the service afresh.
  mMenuFlags &= ~bInfocastResolved;
  mInfocastKind = IK_None;
  mInfocastClip = mMessageClip = nullptr;
  if (UGloamEngine* Engine = GetGloamEngine()) Engine->SetMainMenuActive(FALSE);
  Super::Shutdown();
}

void UGloamUIMainMenu::Tick(FLOAT DeltaTime) {
  // Its own movie player, which the UI component manager does not tick.
  UGloamUITweenableMoviePlayer* Movie = mMoviePlayer;
  const UGloamUIComponentManager* Manager = GetUIComponentManager();
  // A movie that the manager already holds is skipped, since it would otherwise advance twice in
  // one frame.
  if (Movie && !(Manager && Manager->TweenMovies.ContainsItem(Movie))) Movie->TickMovie(DeltaTime);
  Super::Tick(DeltaTime);
  const AGloamPlayerController* Player = Cast<AGloamPlayerController>(mPlayerController);
  UGloamInputManager* Input = Player ? Player->mInputManager : nullptr;
  // The key press latches: once the bit is set, the input is no longer polled.
  if (!(mMenuFlags & bShowHiddenMaps) && Input && Input->IsInputActionPressed(FName(TEXT("MainMenu_ShowHiddenMaps"))))
    mMenuFlags |= bShowHiddenMaps;
  // A hidden ticker neither scrolls nor asks the service; RefreshInfocast has to make it visible
  // first.
  if (!(mMenuFlags & bInfocastVisible)) return;
  ScrollInfocast(DeltaTime);
  if (IsLanguageChanged() && (mMenuFlags & bInfocastResolved)) {
    mMenuFlags &= ~bInfocastResolved;
    if (UGloamUIComponentManager* UI = GetUIComponentManager()) UI->mbLanguageChanged = 0;
  }
  // Asked every frame until the service answers.
  if (!(mMenuFlags & bInfocastResolved)) CheckInfocastService();
}

void UGloamUIMainMenu::OnMovieLoaded(UBOOL _bShowBackground) {
  mInfocastClip = mRootClip ? mRootClip->GetObject(TEXT("infocast_mc")) : nullptr;
  mMessageClip = mInfocastClip ? mInfocastClip->GetObject(TEXT("messageTxt_mc")) : nullptr;
  // The start position is read before any scrolling has moved the clip, because each new message
  // and Shutdown return to it.
  if (mMessageClip) mMessageStartX = mMessageClip->GetDisplayX();
  ShowInfocastClips(FALSE);
  BuildCategories();
  if (UGloamEngine* Engine = GetGloamEngine()) Engine->SetMainMenuActive(TRUE);
  Super::OnMovieLoaded(_bShowBackground);
}

// Screens requested through the component's InitInfo win. Otherwise a ready platform with an
// active user goes straight to the main screen, and in the remaining cases controller 0 is bound,
// if there is a platform, and the autosave notice opens.
void UGloamUIMainMenu::OpenInitialScreens() {
  const UGloamUIMenuLevelComponent* Component = Cast<UGloamUIMenuLevelComponent>(GetOuter());
  if (Component && Component->InitInfo && Component->InitInfo->Entries.Num() > 0) {
    Super::OpenInitialScreens();
    return;
  }
  UPlatformManager* Platform = UPlatformManager::Get();
  if (Platform && Platform->IsReady() && Platform->HasActiveUser()) {
    OpenScreen(UGloamUIMainMenuMainScreen::StaticClass(), TRUE, nullptr);
    return;
  }
  if (Platform) Platform->BindController(0);
  OpenScreen(UGloamUIMainMenuAutosaveScreen::StaticClass(), TRUE, nullptr);
}

// Kind 6 is looked up in mSoundSet and kind 34 in mMenuSoundSet, but only when both sets exist. A
// missing sound, or another kind, falls back to the base class.
UAkEvent* UGloamUIMainMenu::GetMenuSound(INT Kind) const {
  if (mMenuSoundSet && mSoundSet && (Kind == 6 || Kind == 34)) {
    UAkEvent* Sound = Kind == 6 ? mSoundSet->GetMenuSound(Kind) : mMenuSoundSet->GetMenuSound(Kind);
    if (Sound) return Sound;
  }
  return Super::GetMenuSound(Kind);
}

// A map name set on the menu wins over the first mission's map.
FString UGloamUIMainMenu::GetNewGameMapName() const {
  if (!mMapName.IsEmpty()) return mMapName;
  FString Map, Title;
  GetFirstMissionTexts(Map, Title);
  return Map;
}

void UGloamUIMainMenu::StartChallenge(const FString& _MapName, const FString& _LoadingScreenName, INT _ChallengeType) {
  if (UPlatformManager* Platform = UPlatformManager::Get()) Platform->RequestRefresh();
  // The two -1 values mean that no difficulty is chosen, so the command carries neither difficulty
  // option.
  StartGame(_MapName, MAPLOAD_Plain, _LoadingScreenName, -1, -1, _ChallengeType);
}

// Builds the console command that opens a map, or returns an empty string when the map name is
// empty or a name is refused. Map "A" with MAPLOAD_Checkpoint, loading screen "B", difficulty 2
// and -1 for the rest gives "open
// A?QUIET?loadcheckpoint?FromMainMenu?difficultyindex=2?loadingScreenName=B".
FString UGloamUIMainMenu::BuildStartGameCommand(const FString& MapName, INT LoadKind, const FString& LoadingScreenName,
                                                INT DifficultyIndex, INT CustomHardestIndex, INT ChallengeModeIndex) {
  if (MapName.IsEmpty()) return FString();
  // The names come from content and saves: one holding '?' would add launch options of its own.
  if (!FURL::IsSafeURLValue(*MapName) || !FURL::IsSafeURLValue(*LoadingScreenName)) {
    warnf(TEXT("The main menu does not open map '%s' (loading screen '%s'): the name holds URL separators"),
          *MapName, *LoadingScreenName);
    return FString();
  }
  FString URL = FString::Printf(TEXT("open %s?QUIET"), *MapName);
  // A plain load matches no case and so adds no load option.
  switch (LoadKind) {
  case MAPLOAD_Checkpoint: URL += TEXT("?loadcheckpoint?FromMainMenu"); break;
  case MAPLOAD_Chapter: URL += TEXT("?loadchapter"); break;
  case MAPLOAD_Instant: URL += TEXT("?loadinstant"); break;
  case MAPLOAD_Regular: URL += TEXT("?loadregular"); break;
  case MAPLOAD_Bbq: URL += TEXT("?loadbbq"); break;
  default: break;
  }
  if (DifficultyIndex != -1) {
    URL += FString::Printf(TEXT("?difficultyindex=%d"), DifficultyIndex);
    // Nested on purpose of the format: customhardest is written only together with a difficulty
    // index, and is dropped when that index is -1.
    if (CustomHardestIndex != -1) URL += FString::Printf(TEXT("?customhardest=%d"), CustomHardestIndex);
  }
  if (!LoadingScreenName.IsEmpty()) URL += FString::Printf(TEXT("?loadingScreenName=%s"), *LoadingScreenName);
  if (ChallengeModeIndex != -1) URL += FString::Printf(TEXT("?cm=%d"), ChallengeModeIndex);
  return URL;
}

// Does not open the map itself. The command is handed to the main menu component as its pending
// URL and the menu is asked to close.
void UGloamUIMainMenu::StartGame(const FString& MapName, INT LoadKind, const FString& LoadingScreenName,
                                 INT DifficultyIndex, INT CustomHardestIndex, INT ChallengeModeIndex) {
  const FString URL =
      BuildStartGameCommand(MapName, LoadKind, LoadingScreenName, DifficultyIndex, CustomHardestIndex, ChallengeModeIndex);
  // A refused name ends here, before any sound or close request, so the menu stays open and
  // usable.
  if (URL.IsEmpty()) return;
  if (ChallengeModeIndex != -1) PlayMenuSound(MENUSOUND_ChallengeStart, TRUE);
  UGloamUIComponentManager* Manager = GetUIComponentManager();
  if (UGloamUIMainMenuComponent* Component =
          Manager ? Manager->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu) : nullptr)
    Component->SetPendingURL(URL);
  RequestClose();
  if (UPlatformManager* Platform = UPlatformManager::Get()) Platform->NewSessionId();
}

void UGloamUIMainMenu::ShowInfocastClips(UBOOL bShow) {
  if (mInfocastClip) mInfocastClip->SetVisible(bShow);
  if (mMessageClip) mMessageClip->SetVisible(bShow);
}

// Clearing the visible bit also stops the scrolling and the service checks in Tick; the message
// text and position are kept.
void UGloamUIMainMenu::HideInfocast() {
  ShowInfocastClips(FALSE);
  mMenuFlags &= ~bInfocastVisible;
}

// Asks the online service for the daily messages and sets the notice or list to match. It returns
// FALSE only when there is an active user who is not logged in, which also hides the ticker. Only
// that case and a ready service set the resolved bit; errors and pending answers leave it clear,
// so Tick asks again while the ticker is visible.
UBOOL UGloamUIMainMenu::CheckInfocastService() {
  UPlatformManager* Platform = UPlatformManager::Get();
  IPlatformOnlineService* Online = Platform ? Platform->GetOnlinePlayer() : nullptr;
  INT Kind = IK_NetworkError;
  const UBOOL bPlatformAvailable = Platform && (Platform->mFlags & UPlatformManager::FLAG_Initialized);
  // Without an online player, an initialized platform or an active user there is nobody to ask.
  // The else branch then shows the sign-in notice if the platform is initialized, and the network
  // notice if it is not.
  if (Online && bPlatformAvailable && Platform->HasActiveUser()) {
    if (!Platform->IsLoggedIn()) {
      mMenuFlags |= bInfocastResolved;
      HideInfocast();
      return FALSE;
    }
    switch (Online->CheckServiceState(ONLINESERVICE_DailyMessages)) {
    case -1: Kind = IK_ServerError; break;
    case 0: Kind = IK_ServerNotInitialized; break;
    case 1: {
      mMenuFlags |= bInfocastResolved;
      TArray<FString> Messages;
      Online->GetDailyMessages(Messages);
      // An empty list falls back to the sign-in notice, so IK_Messages is set only with at least
      // one message to show.
      ShowInfocastNotice(Messages.Num() == 0 ? IK_NotSignedIn : IK_Messages);
      mMessages = Messages;
      return TRUE;
    }
    default: return TRUE;  // pending: asked again next frame
    }
  } else {
    Kind = bPlatformAvailable ? IK_NotSignedIn : IK_NetworkError;
  }
  ShowInfocastNotice(Kind);
  return TRUE;
}

void UGloamUIMainMenu::RefreshInfocast() {
  const UBOOL bShow = CheckInfocastService();
  // The text is set and moved to its start before the clips become visible.
  NextInfocastMessage();
  if (!bShow) return;
  ShowInfocastClips(TRUE);
  mMenuFlags |= bInfocastVisible;
}

// Stores the kind and, for the notices, the translated text. It does not touch the clip: when
// called from Tick, the new text appears only after the present one has scrolled out.
void UGloamUIMainMenu::ShowInfocastNotice(INT Kind) {
  // An unchanged kind is skipped, which spares a translation on each frame that Tick repeats the
  // question.
  if (Kind == mInfocastKind && !IsLanguageChanged()) return;
  mInfocastKind = Kind;
  if (Kind >= IK_NotSignedIn && Kind <= IK_NetworkError) mCurrentMessage = Translate(InfocastNoticeKeys[Kind]);
}

void UGloamUIMainMenu::NextInfocastMessage() {
  FString Text = mCurrentMessage;
  if (mInfocastKind == IK_Messages) {
    // A ready service with no message shows the sign-in notice instead, so the list is not empty
    // here; guard the modulo all the same.
    if (mMessages.Num() > 0) {
      // Steps before reading: with three messages and an index of 0, the order shown is 1, 2, 0,
      // and then 1 again.
      mMessageIndex = (mMessageIndex + 1) % mMessages.Num();
      Text = mMessages(mMessageIndex);
    } else {
      Text = FString();
    }
  }
  if (!mMessageClip) return;
  mMessageClip->SetDisplayX(mMessageStartX);
  // Zero marks the end position as not measured; ScrollInfocast works it out from the width of the
  // new text.
  mMessageEndX = 0.f;
  mMessageClip->SetText(Text);
}

// Moves the text left at a speed that does not depend on the frame rate, until it has passed its
// end position, then fetches the next message. A text 300 wide ends at -300, where it has left the
// origin by its full width.
void UGloamUIMainMenu::ScrollInfocast(FLOAT DeltaTime) {
  if (!mMessageClip) return;
  if (mMessageEndX == 0.f) mMessageEndX = -mMessageClip->GetFloat(TEXT("width"));
  const FLOAT X = mMessageClip->GetDisplayX();
  if (X > mMessageEndX) mMessageClip->SetDisplayX(X - DeltaTime * InfocastScrollSpeed);
  else NextInfocastMessage();
}

// The pointer leads into mCategories, so it holds only until categories are added to or removed
// from that list.
FGloamMainMenuCategory* UGloamUIMainMenu::FindCategory(const FString& Name) {
  for (FGloamMainMenuCategory& Category : mCategories)
    if (Category.Name == Name) return &Category;  // FString compares without regard to case
  return nullptr;
}

// Spreads the configured entries over the categories. Entries that name no known category go to an
// extra one appended last, and categories that stay empty are dropped at the end.
void UGloamUIMainMenu::BuildCategories() {
  // Both tests must come before the extra category is appended, as that changes the count they
  // look at.
  if (mCategories.Num() == 0) mMenuFlags |= bSingleCategory;
  if (mCategories.Num() == 1 && mCategories(0).Name == mDefaultCategory) mMenuFlags |= bSingleCategory;
  FGloamMainMenuCategory Uncategorized;
  Uncategorized.Name = TEXT("Uncategorized");
  Uncategorized.Label = TEXT("Uncategorized");
  mCategories.AddItem(Uncategorized);
  for (const FGloamMainMenuEntry& Entry : mEntries) {
    FGloamMainMenuCategory* Category = FindCategory(Entry.Category);
    // Found by index: adding to one category never moves the list.
    if (!Category) Category = &mCategories(mCategories.Num() - 1);
    Category->Entries.AddItem(Entry);
  }
  // Runs from the back, because a removal shifts the later elements down and a forward loop would
  // skip one.
  for (INT Index = mCategories.Num() - 1; Index >= 0; --Index)
    if (mCategories(Index).Entries.Num() == 0) mCategories.Remove(Index);
}

UBOOL UGloamUIMainMenu::IsLanguageChanged() const {
  const UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager && Manager->mbLanguageChanged;
}

IMPLEMENT_CLASS(UGloamUIMainMenuMainScreen) {
  PROPERTY(mContinueSummaryClip, CPF_Transient);
  PROPERTY_INT(mMainScreenFlags, CPF_Transient);
  // These functions are called back by name: the strings passed with the questions and engine
  // requests in this class must match them exactly.
  NATIVE(OnOverwriteSlotConfirmationEvent);
  NATIVE(OnContinueSaveCorruptedMessageDone);
  NATIVE(OnFreeSpaceCheckDone);
  NATIVE(OnPleaseWaitConfirmationEvent);
}

// Raised just before a saved checkpoint is started, both by Continue and after the corrupted-save
// message.
UBOOL GGloamUILoadRequested = FALSE;

// Makes a screen use a symbol embedded in the menu's movie, but only if its menu is the main menu;
// under another menu its flags and symbol stay as they were.
void UseMainMenuSymbol(UGloamUIMenuScreen* _Screen, const TCHAR* _Symbol) {
  if (!_Screen || !Cast<UGloamUIMainMenu>(_Screen->Menu)) return;
  _Screen->ScreenFlags |= UGloamUIMenuScreen::SCREEN_EmbeddedSymbol;
  _Screen->SymbolName = _Symbol;
}

FString GetNewGameLoadingScreen() {
  // The mission list's level records name no loading screens of their own.
  return FString();
}

namespace {

// Indexed by option id, so the order must match the MAINENTRY values. The settings key appears
// twice because the demo has a settings entry with its own id.
const TCHAR* const MainEntryKeys[UGloamUIMainMenuMainScreen::MAINENTRY_Count] = {
    TEXT("Global_Continue"),        TEXT("MainMenu_Chapters"),         TEXT("MainMenu_NewGame"),
    TEXT("MainMenu_ChangeSlot"),    TEXT("MainMenu_LoadSlot"),         TEXT("MainMenu_ChallengeMode"),
    TEXT("MainMenu_ViewLeaderboards"), TEXT("Global_Settings"),        TEXT("Global_Halvane"),
    TEXT("MainMenu_Benchmark"),     TEXT("Global_Quit"),               TEXT("MainMenu_DemoStart"),
    TEXT("Global_Settings"),
};

// Returns null when there is no platform UI; the callback is then not registered by this function.
// A null event passes an empty name, and a null argument is reported as no argument.
UObject* ShowMainMenuMessage(INT _Kind, UObject* _Callback, const TCHAR* _Event, const FString* _Argument = nullptr) {
  UPlatformManager* Platform = UPlatformManager::Get();
  UPlatformManagerUIInterface* UI = Platform ? Platform->GetUIInterface() : nullptr;
  if (!UI) return nullptr;
  return UI->ShowMessage(_Kind, _Callback, _Event ? FName(_Event) : FName(), _Argument != nullptr,
                         _Argument ? *_Argument : FString());
}

void SetSummaryText(UGFxObject* _Summary, const TCHAR* _Clip, const FString& _Text) {
  UGFxObject* Clip = _Summary ? _Summary->GetObject(_Clip) : nullptr;
  if (!Clip) return;
  // Some clips wrap their text in a child named textField and others take it directly; a clip that
  // is absent is skipped.
  if (UGFxObject* Field = Clip->GetObject(TEXT("textField"))) Field->SetText(_Text);
  else Clip->SetText(_Text);
  Clip->SetVisible(TRUE);
}

UBOOL IsSaveSystemOn(const UGloamEngine* _Engine) { return _Engine && _Engine->IsSaveSystemAvailable(); }

}  // namespace

// The front end's screens are symbols of the main menu's own movie.
UGloamUIMainMenuMainScreen::UGloamUIMainMenuMainScreen() {
  ScreenFlags = SCREEN_EmbeddedSymbol;
  SymbolName = TEXT("MainMenuMainScreen");
}


// Decides which entries appear at all, while IsEntryAllowed only enables or disables them. The
// range test relies on the demo entries lying outside Continue to Quit.
UBOOL UGloamUIMainMenuMainScreen::IsEntryListed(INT _OptionId) {
  if (IsDemoMode()) return _OptionId == MAINENTRY_DemoStart || _OptionId == MAINENTRY_DemoSettings;
  return _OptionId >= MAINENTRY_Continue && _OptionId <= MAINENTRY_Quit && _OptionId != MAINENTRY_Chapters &&
         _OptionId != MAINENTRY_ChangeSlot;
}

UBOOL UGloamUIMainMenuMainScreen::IsEntryAllowed(INT _OptionId) const {
  const UGloamUIMainMenu* MainMenu = Cast<UGloamUIMainMenu>(Menu);
  switch (_OptionId) {
  case MAINENTRY_Continue: {
    const UGloamEngine* Engine = GetGloamEngine();
    // Only a corrupted slot blocks the entry here. A corrupted save still allows it, since
    // Continue answers that state with a message.
    if (!IsSaveSystemOn(Engine) || Engine->GetSaveSlotState(Engine->mCurrentSaveSlot) == SaveSlotStatus_SlotCorrupted)
      return FALSE;
    const FCheckpointInfo* Newest = Engine->GetNewestSaveHeader(Engine->mCurrentSaveSlot);
    // A one-life game that is over cannot be continued, even though its save is still there.
    return Newest && !Engine->IsOneLifeGameOver(Engine->mCurrentSaveSlot, Newest->Kind);
  }
  case MAINENTRY_NewGame:
  case MAINENTRY_DemoStart: return MainMenu && MainMenu->CanStartGame();
  default: return TRUE;
  }
}

UBOOL UGloamUIMainMenuMainScreen::EntryLeadsToSubScreen(INT _OptionId) const {
  switch (_OptionId) {
  case MAINENTRY_ChangeSlot:
  case MAINENTRY_LoadSlot:
  case MAINENTRY_Settings:
  case MAINENTRY_DemoSettings: return TRUE;
  default: return FALSE;
  }
}

FString UGloamUIMainMenuMainScreen::GetOptionLabelKey(INT _OptionId) const {
  return _OptionId >= 0 && _OptionId < MAINENTRY_Count ? FString(MainEntryKeys[_OptionId]) : FString();
}

void UGloamUIMainMenuMainScreen::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  if (!_DataProvider || !Menu) return;
  for (INT Id = 0; Id < MAINENTRY_Count; ++Id) {
    if (!IsEntryListed(Id)) continue;
    FGloamUIOption Option;
    Option.OptionId = Id;
    Option.Label = LocalizeText(GetOptionLabelKey(Id));
    Option.bEnabled = IsEntryAllowed(Id) ? 1 : 0;
    Option.bToSub = EntryLeadsToSubScreen(Id) ? 1 : 0;
    Option.CurrentAction = TEXT("Menu_Confirm");
    // Rows are numbered without gaps while ids of unlisted entries are skipped, so a row number is
    // not an option id; the id travels inside the option.
    _DataProvider->SetElement(EntryCount++, FASValue::Object(CreateOptionObject(Option)));
    _DataProvider->SetInt(TEXT("length"), EntryCount);
  }
}

void UGloamUIMainMenuMainScreen::OnListItemClick(UGFxObject* _Event) {
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  const INT Id = GetClickedOptionId(_Event, SelectedOptionId);
  if (Id >= MAINENTRY_Count) return;
  RunEntry(Id);
}

void UGloamUIMainMenuMainScreen::RunEntry(INT _OptionId) {
  UGloamUIMainMenu* MainMenu = Cast<UGloamUIMainMenu>(Menu);
  switch (_OptionId) {
  case MAINENTRY_Continue: RequestContinue(); break;
  case MAINENTRY_NewGame: RequestNewGame(); break;
  case MAINENTRY_ChangeSlot: OpenSlotChoice(SCM_SelectSlot); break;
  case MAINENTRY_LoadSlot: OpenSlotChoice(SCM_Load); break;
  case MAINENTRY_ChallengeMode:
    if (Menu) Menu->OpenScreen(UGloamUIMainChallengeModeMapScreen::StaticClass(), TRUE, nullptr);
    break;
  case MAINENTRY_Leaderboards:
    if (Menu) Menu->OpenScreen(UGloamUIMainLeaderboardsSelectionScreen::StaticClass(), TRUE, nullptr);
    break;
  case MAINENTRY_Settings:
  case MAINENTRY_DemoSettings:
    if (Menu) Menu->OpenScreen(UGloamUISettingsCategoryScreen::StaticClass(), TRUE, nullptr);
    break;
  case MAINENTRY_MemberAccount:
    if (Menu) {
      auto* Data = ConstructObject<UGloamUIMenuScreenData>(this);
      // The index tells the member screen how it was reached: 1 from this entry, 0 from the
      // autosave notice.
      Data->SelectedIndex = 1;
      Menu->OpenScreen(UGloamUIMainMenuHLMScreen::StaticClass(), TRUE, Data);
    }
    break;
  case MAINENTRY_Benchmark:
    // The run starts once the benchmark level's fly-through begins.
    if (IGloamBenchmarkService* Service = GetGloamBenchmarkService()) Service->SetStartPending(true);
    if (MainMenu) MainMenu->StartGame(GLOAM_BENCHMARK_MAP_NAME, MAPLOAD_Plain);
    break;
  case MAINENTRY_Quit:
    // The quit question; its yes is the confirm action below.
    if (!IsDemoMode()) ShowPlatformMessage(DIALOGID_QuestionQuit);
    break;
  case MAINENTRY_DemoStart:
    if (MainMenu) MainMenu->StartGame(MAPLOAD_Plain, FString(), -1, -1);
    break;
  default: break;
  }
}

// With a save system, the engine checks the free space first and reports to OnFreeSpaceCheckDone,
// which goes on to Continue or shows how much space is needed. Without one, there is nothing to
// check.
void UGloamUIMainMenuMainScreen::RequestContinue() {
  UGloamEngine* Engine = GetGloamEngine();
  if (!IsSaveSystemOn(Engine)) {
    Continue();
    return;
  }
  Engine->RequestFreeSpaceCheck(Engine->mCurrentSaveSlot, this, FName(TEXT("OnFreeSpaceCheckDone")));
}

// Starts the saved checkpoint. A corrupted save first shows a message whose end resumes the load
// in OnContinueSaveCorruptedMessageDone, and a corrupted slot stops here.
void UGloamUIMainMenuMainScreen::Continue() {
  UGloamEngine* Engine = GetGloamEngine();
  const INT State = Engine ? Engine->GetSaveSlotState(Engine->mCurrentSaveSlot) : SaveSlotStatus_Fine;
  if (State == SaveSlotStatus_SaveCorrupted) {
    ShowMainMenuMessage(MessageContinueSaveCorrupted, this, TEXT("OnContinueSaveCorruptedMessageDone"));
    return;
  }
  if (State == SaveSlotStatus_SlotCorrupted) return;
  GGloamUILoadRequested = TRUE;
  FString LoadingScreen;
  if (const FCheckpointInfo* Current = Engine ? Engine->GetCurrentSaveSlotInfo() : nullptr) {
    LoadingScreen = Current->MovieName;
    // If the save's map package is not found, the loading screen comes from the BBQ save instead,
    // when there is one. Engine needs no test here, because Current was obtained from it.
    if (!(GPackageFileCache && GPackageFileCache->PackageFileExists(*Current->MapName))) {
      if (const FCheckpointInfo* Bbq = Engine->GetSaveSlotInfo(SaveKind_BBQ)) LoadingScreen = Bbq->MovieName;
    }
  }
  if (UGloamUIMainMenu* MainMenu = Cast<UGloamUIMainMenu>(Menu)) MainMenu->StartGame(MAPLOAD_Checkpoint, LoadingScreen, -1, -1);
}

// Passes up to two gates before the difficulty screen: a wait while the engine cannot save a
// checkpoint, then a question if the slot holds one or is not in a fine state. Without an engine
// neither applies.
void UGloamUIMainMenuMainScreen::RequestNewGame() {
  UGloamEngine* Engine = GetGloamEngine();
  if (IsSaveSystemOn(Engine) && !Engine->CanSave(SaveKind_Checkpoint)) {
    Engine->ShowPleaseWait(this, FName(TEXT("OnPleaseWaitConfirmationEvent")));
    return;
  }
  const INT Slot = Engine ? Engine->mCurrentSaveSlot : -1;
  const FSaveSlotEntry* Checkpoint = Engine ? Engine->GetSaveSlotEntry(Slot, SaveKind_Checkpoint) : nullptr;
  const UBOOL bInUse = Checkpoint && Checkpoint->bPresent;
  if (Engine && (bInUse || Engine->GetSaveSlotState(Slot) != SaveSlotStatus_Fine)) {
    ShowMainMenuMessage(QuestionOverwriteSlotOutGame, this, TEXT("OnOverwriteSlotConfirmationEvent"));
    return;
  }
  StartNewGame();
}

void UGloamUIMainMenuMainScreen::StartNewGame() {
  if (Menu) Menu->OpenScreen(UGloamUIMainDifficultyScreen::StaticClass(), TRUE, nullptr);
}

void UGloamUIMainMenuMainScreen::OpenSlotChoice(INT _Mode) {
  if (!Menu) return;
  auto* Data = ConstructObject<UGloamUIMenuScreenData>(this);
  // The slot screen receives its mode through SelectedIndex, which here is not a list position.
  Data->SelectedIndex = _Mode;
  Menu->OpenScreen(UGloamUIMainSlotChoiceScreen::StaticClass(), TRUE, Data);
}

void UGloamUIMainMenuMainScreen::OnOverwriteSlotConfirmationEvent(BYTE Answer) {
  // Answer 0 is the consent to overwrite; other answers leave the main screen as it was.
  if (Answer == 0) StartNewGame();
}

// Loads the checkpoint once the message is closed, whatever the answer. It does not go back
// through Continue, which would find the same state and show the message again.
void UGloamUIMainMenuMainScreen::OnContinueSaveCorruptedMessageDone(BYTE /*Answer*/) {
  UGloamEngine* Engine = GetGloamEngine();
  GGloamUILoadRequested = TRUE;
  FString LoadingScreen;
  if (const FCheckpointInfo* Current = Engine ? Engine->GetCurrentSaveSlotInfo() : nullptr) LoadingScreen = Current->MovieName;
  if (UGloamUIMainMenu* MainMenu = Cast<UGloamUIMainMenu>(Menu)) MainMenu->StartGame(MAPLOAD_Checkpoint, LoadingScreen, -1, -1);
}

void UGloamUIMainMenuMainScreen::OnFreeSpaceCheckDone() {
  UGloamEngine* Engine = GetGloamEngine();
  if (!IsSaveSystemOn(Engine)) return;
  if (!Engine->IsNotEnoughSpace()) {
    Continue();
    return;
  }
  const FString Required = UGloamEngine::FormatByteSize(Engine->GetRequiredSpace());
  // Has no callback: the player reads the required size and stays on the main screen.
  ShowMainMenuMessage(MessageNeedSpaceSlot, nullptr, nullptr, &Required);
}

void UGloamUIMainMenuMainScreen::OnPleaseWaitConfirmationEvent(BYTE /*Answer*/) {
  // Runs the whole request again, so the wait message can return if the engine still cannot save,
  // and the overwrite question still gets its turn.
  if (SelectedOptionId == MAINENTRY_NewGame) RequestNewGame();
  else OpenSlotChoice(SCM_NewGame);
}

void UGloamUIMainMenuMainScreen::BindClips() {
  Super::BindClips();
  mContinueSummaryClip = GetScreenClip(TEXT("continueSummary_mc"));
  // Needs the summary clip from the line above; without it the summary counts as not shown.
  FillContinueSummary();
  if (ShowBenchmarkResultsPopup()) mMainScreenFlags |= MAINSCREEN_bBenchmarkResultsShown;
}

// Fills the panel about the current slot: only a status text when the slot is not fine, otherwise
// the details of its newest save. The summary bit records whether there was anything to show, and
// the focus and selection methods animate the panel only if it is set.
void UGloamUIMainMenuMainScreen::FillContinueSummary() {
  mMainScreenFlags &= ~MAINSCREEN_bSummaryShown;
  const UGloamEngine* Engine = GetGloamEngine();
  UGFxObject* Summary = mContinueSummaryClip;
  if (Summary && IsSaveSystemOn(Engine)) {
    const INT Slot = Engine->mCurrentSaveSlot;
    const INT State = Engine->GetSaveSlotState(Slot);
    if (State != SaveSlotStatus_Fine) {
      SetSummaryText(Summary, TEXT("corruptedTxt_mc"), LocalizeText(UGloamEngine::GetSaveSlotStatusText(State)));
      mMainScreenFlags |= MAINSCREEN_bSummaryShown;
    } else if (const FCheckpointInfo* Newest = Engine->GetNewestSaveHeader(Slot)) {
      const FGloamUISaveSlotTexts Texts = FormatSaveHeaderTexts(*Newest);
      SetSummaryText(Summary, TEXT("difficultyTxt_mc"), Texts.Difficulty);
      SetSummaryText(Summary, TEXT("objectiveLabelTxt_mc"), Texts.Title);
      SetSummaryText(Summary, TEXT("objectiveTypeTxt_mc"), Texts.Subtitle);
      SetSummaryText(Summary, TEXT("lastSaveDateTxt_mc"), Texts.LastSave);
      SetSummaryText(Summary, TEXT("playedTimeTxt_mc"), Texts.PlayTime);
      SetSummaryText(Summary, TEXT("checkpointTypeTxt_mc"), Texts.CheckpointType);
      if (UGFxObject* Visuals = Summary->GetObject(TEXT("visuals_mc"))) Visuals->SetVisible(TRUE);
      if (Engine->IsOneLifeGameOver(Slot, Newest->Kind))
        SetSummaryText(Summary, TEXT("ironManGameOverWarningTxt_mc"), LocalizeText(TEXT("IronManGameOverWarning")));
      mMainScreenFlags |= MAINSCREEN_bSummaryShown;
    }
  }
  // Visibility follows the bit, so an empty slot or a disabled save system hides the whole panel.
  if (Summary) Summary->SetVisible((mMainScreenFlags & MAINSCREEN_bSummaryShown) != 0);
}

void UGloamUIMainMenuMainScreen::OnFocusGained() {
  Super::OnFocusGained();
  // The ticker comes up with the main screen.
  if (UGloamUIMainMenu* MainMenu = Cast<UGloamUIMainMenu>(Menu)) MainMenu->RefreshInfocast();
  // The panel belongs to the Continue entry, so it plays its intro only if that entry is selected
  // when focus returns.
  if ((mMainScreenFlags & MAINSCREEN_bSummaryShown) && SelectedOptionId == MAINENTRY_Continue && mContinueSummaryClip)
    mContinueSummaryClip->GotoAndPlay(TEXT("_Intro"));
}

void UGloamUIMainMenuMainScreen::OnFocusLost() {
  Super::OnFocusLost();
  if ((mMainScreenFlags & MAINSCREEN_bSummaryShown) && SelectedOptionId == MAINENTRY_Continue && mContinueSummaryClip)
    mContinueSummaryClip->GotoAndPlay(TEXT("_Outro"));
}

void UGloamUIMainMenuMainScreen::OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) {
  Super::OnCurrentOptionChanged(_OldOptionId, _NewOptionId);
  if (!(mMainScreenFlags & MAINSCREEN_bSummaryShown) || !mContinueSummaryClip) return;
  // Only a move onto or away from Continue animates the panel; a move between two other entries
  // leaves it alone.
  if (_NewOptionId == MAINENTRY_Continue && _OldOptionId != MAINENTRY_Continue) mContinueSummaryClip->GotoAndPlay(TEXT("_Intro"));
  else if (_OldOptionId == MAINENTRY_Continue && _NewOptionId != MAINENTRY_Continue) mContinueSummaryClip->GotoAndPlay(TEXT("_Outro"));
}

void UGloamUIMainMenuMainScreen::ClearMovieObjects() {
  // The ticker belongs with this screen: it goes with its movie and comes back with its focus.
  if (UGloamUIMainMenu* MainMenu = Cast<UGloamUIMainMenu>(Menu)) MainMenu->HideInfocast();
  // Dropped together with the movie; after this, the focus and selection methods find null and
  // leave the panel alone.
  mContinueSummaryClip = nullptr;
  Super::ClearMovieObjects();
}

void UGloamUIMainMenuMainScreen::OnDialogAccepted() {
  // Tested before Quit: accepting the benchmark results while Quit happens to be selected must
  // close the popup and not the game.
  if (mMainScreenFlags & MAINSCREEN_bBenchmarkResultsShown) {
    Super::OnDialogAccepted();
    mMainScreenFlags &= ~MAINSCREEN_bBenchmarkResultsShown;
    return;
  }
  if (SelectedOptionId == MAINENTRY_Quit) {
    Super::OnDialogAccepted();
    // The accepted dialog is taken as the quit question because Quit is the selected entry.
    if (GEngine) GEngine->Exec(TEXT("EXIT"), *GLog);
    return;
  }
  Super::OnDialogAccepted();
}

// -- The autosave notice ---------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamUIMainMenuAutosaveScreen) { PROPERTY_BOOL(mbContinued, CPF_Transient); }

UGloamUIMainMenuAutosaveScreen::UGloamUIMainMenuAutosaveScreen() {
  ScreenFlags = SCREEN_EmbeddedSymbol;
  SymbolName = TEXT("MainMenuAutosaveScreen");
}

// True only if the member service is ready, the account prompt has not been done yet and the
// account is in one of the states 3 to 6. Missing services or profile data count as no.
UBOOL ShouldShowMemberScreen() {
  // "NOHLM" turns the member service off, whatever the profile says.
  if (IsMemberServiceDisabled()) return FALSE;
  UPlatformManager* Platform = UPlatformManager::Get();
  IPlatformOnlineService* Online = Platform ? Platform->GetOnlinePlayer() : nullptr;
  UPlatformProfileSettings* Profile = Platform ? Platform->GetProfileSettings() : nullptr;
  if (!Online || !Profile || (Profile->GetProfileSettingsData()->Group4Flags & PROFILE_AccountPromptDone)) return FALSE;
  // A service that is still pending is not waited for; the caller then simply goes on to the main
  // screen.
  if (Online->CheckServiceState(HLM_AccountCheck) != 1) return FALSE;
  const INT Account = Online->GetAccountConnectionState();
  return Account == 3 || Account == 4 || Account == 5 || Account == 6;
}

void UGloamUIMainMenuAutosaveScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  const UGloamEngine* Engine = GetGloamEngine();
  // Polled each frame until the save slot has settled; without an engine there is nothing to wait
  // for. The bit lets the step to the next screen happen once.
  if (mbContinued || (Engine && !Engine->IsSaveSlotSettled(Engine->mCurrentSaveSlot))) return;
  mbContinued = TRUE;
  if (UGFxObject* Waiting = GetScreenClip(TEXT("waiting_mc"))) Waiting->SetVisible(FALSE);
  if (!Menu) return;
  // At first start the gamma is calibrated first; that screen then goes on as this one would.
  if (IsGammaCalibrationDue()) {
    Menu->ReplaceScreen(UGloamUIBootGammaScreen::StaticClass(), nullptr);
    return;
  }
  if (ShouldShowMemberScreen()) {
    // Created under the menu and not under this screen, which is about to be replaced.
    auto* Data = ConstructObject<UGloamUIMenuScreenData>(Menu);
    Data->SelectedIndex = 0;
    Menu->ReplaceScreen(UGloamUIMainMenuHLMScreen::StaticClass(), Data);
    return;
  }
  Menu->ReplaceScreen(UGloamUIMainMenuMainScreen::StaticClass(), nullptr);
}

void UGloamUIMainMenuAutosaveScreen::Continue() {
  // The notice gives way to the main screen.
  if (mbContinued || !Menu) return;
  // Stops UpdateScreen from replacing the screen a second time. This way out goes straight to the
  // main screen, without the gamma and member steps.
  mbContinued = TRUE;
  Menu->ReplaceScreen(UGloamUIMainMenuMainScreen::StaticClass(), nullptr);
}
