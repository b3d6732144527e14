/*
 * Lists the save slots for starting a game, selecting, saving or loading, and then the single
 * saves of a slot picked for loading. The mode arrives through SetScreenData, which must run
 * before the list is filled because it also fixes how many slots are shown. A click first has the
 * engine check the free space, and the answer leads to ConfirmSlot, which acts at once, asks a
 * question or opens the load options. There a confirmed question copies the slot's files where
 * needed and starts the load, by one route from the main menu and by another from a running game.
 */
#include "FrontEnd/GloamUIMainSlotChoiceScreen.h"

#include "Broadcast/BroadcastMessage.h"
#include "FrontEnd/GloamUIMainDifficultyScreen.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "GloamUIHelpers.h"
#include "GloamUIMainMenu.h"
#include "GloamUIMenuLevelComponent.h"
#include "InGameMenus/GloamUIGameMenu.h"
#include "Menus/GloamUIMenu.h"
#include "PlatformManager.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"
#include "UnCString.h"
#include "UnConfig.h"
#include "UnContentRegistry.h"
#include "PlatformManagerPC.h"
#include "SteamApi.h"

#include <string>

IMPLEMENT_CLASS(UGloamUIMainSlotChoiceScreen) {
  PROPERTY(Mode, CPF_Transient);
  PROPERTY(PleaseWaitMessage, CPF_Transient);
  PROPERTY(SlotFlags, CPF_Transient);
  PROPERTY(mSubscriber, CPF_Transient);
  // These handlers are reached by name, through the strings given to ShowMessage and
  // RequestFreeSpaceCheck, so a rename must be made in those strings as well.
  NATIVE(OnDeleteSlotConfirmationEvent);
  NATIVE(OnOverwriteSlotConfirmationEvent);
  NATIVE(OnFreeSpaceCheckDone);
}

IMPLEMENT_CLASS(UGloamUILoadOptionsScreen) {
  PROPERTY(LoadSlot, CPF_Transient);
  NATIVE(OnCorruptedSavepointDialogConfirmationEvent);
}

// Static, so it is shared by all instances of the screen; SetScreenData computes it anew each
// time, and the list's loop and both length checks depend on it.
INT UGloamUIMainSlotChoiceScreen::LastListedSlot = 0;

namespace {

// One name serves the context bar entry, the requested menu action and the broadcast input
// message, so the three routes to a deletion stay in step.
const TCHAR* const DeleteSlotAction = TEXT("SlotChoiceScreen_DeleteSlot");

// The load options' questions and what a confirmed row starts, by the row's save kind.
struct FLoadOptionRow {
  // The platform message asked before the load, used when the chosen slot is slot 0.
  INT Question;
  // Handed to the main menu's StartGame when no game is running.
  INT StartKind;
  // Handed to the menu's level component when a game is running.
  BYTE ExitAction;
};
// Indexed directly by save kind, so the rows must keep the order of the SaveKind values.
const FLoadOptionRow LoadOptionRows[SAVEKIND_Count] = {
    {22, MAPLOAD_Chapter, UILEVELACTION_LoadChapter},
    {19, MAPLOAD_Bbq, UILEVELACTION_LoadBackUpBeforeQuest},
    {13, MAPLOAD_Regular, UILEVELACTION_LoadCheckpoint},
    {12, MAPLOAD_Instant, UILEVELACTION_LoadInstant},
};
constexpr INT QuestionOverwriteOnLoad = 15;
constexpr INT QuestionRestartSideQuest = 18;
constexpr INT MessageCorruptedSavepoint = 4;

// Returns the shown message, which can later be dismissed, or nullptr when the platform offers no
// message interface. A null _Event sends an empty callback name, and the flag before the last
// parameter tells whether an argument was given at all.
UObject* ShowMessage(INT _Kind, UObject* _Callback, const TCHAR* _Event, const FString* _Argument = nullptr) {
  UPlatformManager* Platform = UPlatformManager::Get();
  UPlatformManagerUIInterface* UI = Platform ? Platform->GetUIInterface() : nullptr;
  if (!UI) return nullptr;
  return UI->ShowMessage(_Kind, _Callback, _Event ? FName(_Event) : FName(), _Argument != nullptr,
                         _Argument ? *_Argument : FString());
}

// The title's "%d" (or "%i") becomes the slot number; the text comes from the localisation files,
// so it is never used as a format of its own.
FString FormatSlotTitle(const FString& _Format, INT _Slot) {
  const FString Number = FString::Printf(TEXT("%d"), _Slot);
  for (const TCHAR* Token : {TEXT("%d"), TEXT("%i")}) {
    // Just the first token found is replaced, and the 2 skips its two characters. "Slot %d" with
    // slot 3 has the token at 5, so Left(5) + "3" + Mid(7) gives "Slot 3". A text without a token
    // comes back unchanged.
    const INT At = _Format.InStr(Token);
    if (At != INDEX_NONE) return _Format.Left(At) + Number + _Format.Mid(At + 2);
  }
  return _Format;
}

// Gives nullptr at the main menu, where there is no current game info, so callers can use it as
// the test for a running game's menu.
UGloamUIGameMenuComponent* FindGameMenuComponent() {
  if (!AGloamGameInfo::GetCurrent()) return nullptr;
  UGloamUIComponentManager* UI = GetUIComponentManager();
  return UI ? UI->GetComponent<UGloamUIGameMenuComponent>(GLOAMUI_GameMenu) : nullptr;
}

}  // namespace

// Gives nullptr when GEngine is of another class, which is why each caller tests the result.
UGloamEngine* UGloamUIMainSlotChoiceScreen::GetEngine() { return Cast<UGloamEngine>(GEngine); }

// -- Slot choice -----------------------------------------------------------------------------------

void UGloamUIMainSlotChoiceScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  // Deletion can be requested here, as a menu action, or in OnMessage, as a broadcast; both end in
  // AskDeleteSlot.
  if (Menu && Menu->IsActionRequested(FName(DeleteSlotAction)) && CanDeleteSelectedSlot()) AskDeleteSlot();
}

void UGloamUIMainSlotChoiceScreen::RefreshContextBarItems() {
  UGloamUIContextBar* Bar = Menu ? Menu->GetContextBar() : nullptr;
  if (Bar) Bar->SetActionEnabled(FString(DeleteSlotAction), CanDeleteSelectedSlot(), TRUE);
}

// The delete action is listed whatever entry is selected; RefreshContextBarItems then switches it
// on or off for the selection.
void UGloamUIMainSlotChoiceScreen::CollectContextActions(TArray<FGloamUIContextAction>& _Actions) {
  Super::CollectContextActions(_Actions);
  FGloamUIContextAction Delete;
  Delete.ActionName = FString(DeleteSlotAction);
  _Actions.AddItem(Delete);
}

void UGloamUIMainSlotChoiceScreen::SetScreenData(UObject* _ScreenData) {
  const UGloamUIMenuScreenData* Data = Cast<UGloamUIMenuScreenData>(_ScreenData);
  // The mode travels in the screen data's SelectedIndex; without data the screen opens for a new
  // game.
  Mode = Data ? (BYTE)Data->SelectedIndex : (BYTE)SCM_NewGame;
  SelectedIndex = 0;
  const UGloamEngine* Engine = GetEngine();
  // The last slot that gets an entry. With slot 3 the highest used one, the list ends at 3, but in
  // save mode at 4, so that there is a free slot to pick, unless SLOTCHOICE_LastSlot is already
  // reached.
  LastListedSlot = Engine ? Engine->GetHighestUsedSlot() : 0;
  // A free slot to save into.
  if (Mode == SCM_SaveInGame && LastListedSlot < SLOTCHOICE_LastSlot) ++LastListedSlot;
  UseMainMenuSymbol(this, TEXT("MainSlotChoiceScreen"));
}

void UGloamUIMainSlotChoiceScreen::BindClips() {
  Super::BindClips();
  // Made once and kept: ClearMovieObjects takes off the receiver but leaves the subscriber for the
  // next binding.
  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this);
  mSubscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(this), FALSE);
  mSubscriber->Subscribe(BROADCAST_EngineSaveDeleted);
  mSubscriber->Subscribe(BROADCAST_UIMenuInput);
  // Just the save and load modes set a title; in the others the movie keeps the one it has.
  const TCHAR* Title = Mode == SCM_SaveInGame ? TEXT("Global_Save") : Mode == SCM_Load ? TEXT("Global_LoadOptions") : nullptr;
  UGFxObject* Header = GetScreenClip(TEXT("header_mc"));
  UGFxObject* TitleClip = Header ? Header->GetObject(TEXT("titleTxt_mc")) : nullptr;
  if (Title && TitleClip) TitleClip->SetString(TEXT("textID"), Title);
}

void UGloamUIMainSlotChoiceScreen::OnFocusGained() {
  if (ListClip) HighlightItem(FALSE, SelectedIndex);
  Super::OnFocusGained();
  UpdateSelectedSlotEmpty();
}

UBOOL UGloamUIMainSlotChoiceScreen::OnCurrentIndexChanged(INT _OldIndex, INT _NewIndex) {
  const UBOOL bResult = Super::OnCurrentIndexChanged(_OldIndex, _NewIndex);
  if (ListClip) HighlightItem(FALSE, _OldIndex);
  // This works from SelectedIndex and not from _NewIndex, so it has to follow the base's handling
  // of the change.
  UpdateSelectedSlotEmpty();
  return bResult;
}

void UGloamUIMainSlotChoiceScreen::OnListItemClick(UGFxObject* _Event) {
  if (!_Event) return;
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  // The click itself decides nothing. The engine calls OnFreeSpaceCheckDone by name when the check
  // is over, and that goes on to ConfirmSlot.
  if (UGloamEngine* Engine = GetEngine())
    Engine->RequestFreeSpaceCheck(GetSelectedSlot(), this, FName(TEXT("OnFreeSpaceCheckDone")));
}

// Builds one entry per slot, from the mode's first slot up to LastListedSlot. Without an engine,
// provider or menu the list stays at zero entries.
void UGloamUIMainSlotChoiceScreen::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  const UGloamEngine* Engine = GetEngine();
  if (!Engine || !_DataProvider || !Menu) return;
  const INT Current = Engine->mCurrentSaveSlot;
  UBOOL bCorruptedSlotSeen = FALSE;
  for (INT Slot = GetSlotOfIndex(0); Slot <= LastListedSlot; ++Slot) {
    FSlotChoiceItem Item;
    Item.CurrentAction = TEXT("Menu_Confirm");
    Item.bIsCurrent = Slot == Current;
    // An entry starts as empty; a state other than fine, or a save header, turns that off below.
    Item.bIsEmpty = 1;
    const INT State = Engine->GetSaveSlotState(Slot);
    // In the select and load modes a corrupted slot cannot be picked. The other modes leave
    // bEnabled at its default, since there the slot may still be overwritten.
    if (Mode == SCM_SelectSlot || Mode == SCM_Load) Item.bEnabled = State != SaveSlotStatus_SlotCorrupted;
    if (State != SaveSlotStatus_Fine) {
      Item.CorruptedMessage = LocalizeText(UGloamEngine::GetSaveSlotStatusText(State));
      // A slot with a bad state counts as used, which keeps the delete action available for it.
      Item.bIsEmpty = 0;
      if (State == SaveSlotStatus_SlotCorrupted) bCorruptedSlotSeen = TRUE;
    }
    const FCheckpointInfo* Header = Engine->GetNewestSaveHeader(Slot);
    if (Header && Header->Kind == SaveKind_Regular && Header->UsesCheckpointInfo())
      Header = Engine->GetSaveSlotInfo(SaveKind_Checkpoint);
    if (Header) {
      const FGloamUISaveSlotTexts Texts = FormatSaveHeaderTexts(*Header);
      Item.bIsEmpty = 0;
      Item.Difficulty = Texts.Difficulty;
      Item.Label = Texts.Title;
      Item.ObjectiveType = Texts.Subtitle;
      Item.LastSaveDate = Texts.LastSave;
      Item.PlayedTime = Texts.PlayTime;
      // A one-life game that is over stays in the list but cannot be picked; its difficulty, date
      // and play time give way to the warning.
      if (Engine->IsOneLifeGameOver(Slot, Header->Kind)) {
        Item.bEnabled = 0;
        Item.Difficulty.Empty();
        Item.LastSaveDate.Empty();
        Item.PlayedTime.Empty();
        Item.IronManMessage = LocalizeText(TEXT("IronManGameOverWarning"));
      }
    }
    // An empty slot has nothing to load.
    if (Mode == SCM_Load && Item.bIsEmpty) Item.bEnabled = 0;
    Item.CheckpointType = Slot == 0 ? LocalizeText(TEXT("Global_SaveSlot_Active"))
                                    : FormatSlotTitle(LocalizeText(TEXT("Global_SaveSlot")), Slot);
    // The length follows each added entry. With LastListedSlot at 4 it ends at 5, or at 4 in save
    // mode, where slot 0 is left out; OnMessage and UpdateSelectedSlotEmpty compare against
    // exactly these numbers.
    _DataProvider->SetElement(EntryCount++, FASValue::Object(CreateSaveSlotOptionObject(Item)));
    _DataProvider->SetInt(TEXT("length"), EntryCount);
  }
  // The current slot's own entry: save mode lists from slot 1, so slot 0 marks the first entry.
  SelectedIndex = Max(0, GetIndexOfSlot(Current));
  // Asked after the loop, so several corrupted slots raise a single message. New game mode goes
  // without it, because ConfirmSlot asks about overwriting such a slot when it is picked.
  if (bCorruptedSlotSeen && Mode != SCM_NewGame) ShowMessage(SLOTMSG_SlotCorrupt, nullptr, nullptr);
}

void UGloamUIMainSlotChoiceScreen::ClearMovieObjects() {
  // The receiver goes before the base clears the movie objects, so that no broadcast reaches the
  // screen once its clips are gone.
  if (mSubscriber) mSubscriber->RemoveReceiver(TScriptInterface<BroadcastReceiver>(this));
  Super::ClearMovieObjects();
}

void UGloamUIMainSlotChoiceScreen::OnMessage(const FBroadcastMessage& _Message) {
  if (!IsLoadedFlag()) return;
  if (_Message.Channel == BROADCAST_EngineSaveDeleted) {
    UPlatformManager* Platform = UPlatformManager::Get();
    UPlatformManagerUIInterface* UI = Platform ? Platform->GetUIInterface() : nullptr;
    // The message was raised by DeleteSelectedSlot and stays up until the engine reports the
    // deletion.
    if (UI && PleaseWaitMessage) UI->DismissMessage(PleaseWaitMessage, 0.f);
    PleaseWaitMessage = nullptr;
    const INT Expected = Mode == SCM_SaveInGame ? LastListedSlot : LastListedSlot + 1;
    // A list of another length is not the full one FillDataProvider builds, so its entry at
    // SelectedIndex is not trusted to be the deleted slot.
    if (!DataProvider || (INT)DataProvider->GetFloat(TEXT("length")) != Expected) return;
    if (UGFxObject* Entry = DataProvider->GetElement(SelectedIndex).o) {
      // The entry is altered in place instead of filling the list again, so the selection stays
      // where it was.
      Entry->SetBool(TEXT("bIsEmpty"), TRUE);
      Entry->SetBool(TEXT("disabled"), FALSE);
      InvalidateDataProvider();
    }
    // Set directly, since the slot is known to be empty now; the refresh after it then switches
    // the delete action off.
    SlotFlags |= bSelectedSlotEmpty;
    RefreshContextBarItems();
    return;
  }
  if (_Message.Channel == BROADCAST_UIMenuInput) {
    // The first value of a menu input message is the name of the action.
    const FBroadcastValue* Name = _Message.GetValue(0);
    if (Name && FString(DeleteSlotAction) == FString(Name->GetString())) AskDeleteSlot();
  }
}

void UGloamUIMainSlotChoiceScreen::OnDeleteSlotConfirmationEvent(BYTE Answer) {
  // Answer 0 is the confirmation; with another answer the slot is left alone.
  if (Answer == 0) DeleteSelectedSlot();
}

void UGloamUIMainSlotChoiceScreen::OnOverwriteSlotConfirmationEvent(BYTE Answer) {
  if (Answer != 0) return;
  // The question is shared by two modes, so the mode decides what the confirmation starts.
  if (Mode == SCM_NewGame) StartNewGameInSlot();
  else if (Mode == SCM_SaveInGame) SaveIntoSlot();
}

void UGloamUIMainSlotChoiceScreen::OnFreeSpaceCheckDone() {
  UGloamEngine* Engine = GetEngine();
  if (!Engine) return;
  // The slot is confirmed just when the space suffices; otherwise the needed size is shown as text
  // and the player stays on the list.
  if (!Engine->IsNotEnoughSpace()) {
    ConfirmSlot();
    return;
  }
  const FString Required = UGloamEngine::FormatByteSize(Engine->GetRequiredSpace());
  ShowMessage(SLOTMSG_NeedSpaceSlot, nullptr, nullptr, &Required);
}

void UGloamUIMainSlotChoiceScreen::UpdateSelectedSlotEmpty() {
  const INT Slot = GetSelectedSlot();
  // When the slot is out of range or the list is not filled yet, the flag keeps its former value.
  if (Slot < 0 || Slot > SLOTCHOICE_LastSlot || !DataProvider) return;
  const INT Expected = Mode == SCM_SaveInGame ? LastListedSlot : LastListedSlot + 1;
  if ((INT)DataProvider->GetFloat(TEXT("length")) != Expected) return;
  UGFxObject* Entry = DataProvider->GetElement(SelectedIndex).o;
  // A missing entry counts as empty, which keeps the delete action off for it.
  if (!Entry || Entry->GetBool(TEXT("bIsEmpty"))) SlotFlags |= bSelectedSlotEmpty;
  else SlotFlags &= ~bSelectedSlotEmpty;
  RefreshContextBarItems();
}

UBOOL UGloamUIMainSlotChoiceScreen::CanDeleteSelectedSlot() const {
  const UGloamEngine* Engine = GetEngine();
  // While a game is running, the slot it uses must not be deleted; without an engine that slot is
  // unknown, so the answer is no as well. At the main menu a slot just has to be non-empty.
  if (AGloamGameInfo::GetCurrent() && (!Engine || GetSelectedSlot() == Engine->mCurrentSaveSlot)) return FALSE;
  return !IsSelectedSlotEmpty();
}

void UGloamUIMainSlotChoiceScreen::AskDeleteSlot() {
  // Tested here because the broadcast route in OnMessage arrives without a test of its own.
  if (CanDeleteSelectedSlot()) ShowMessage(SLOTMSG_DeleteSlot, this, TEXT("OnDeleteSlotConfirmationEvent"));
}

void UGloamUIMainSlotChoiceScreen::DeleteSelectedSlot() {
  DeleteSaveSlot(GetSelectedSlot(), FALSE);
  // Kept so that OnMessage can dismiss it when the deletion is reported.
  PleaseWaitMessage = ShowMessage(SLOTMSG_PleaseWait, nullptr, nullptr);
}

// Decides by mode what picking the slot does, once the free space has been found sufficient.
void UGloamUIMainSlotChoiceScreen::ConfirmSlot() {
  UGloamEngine* Engine = GetEngine();
  if (!Engine) return;
  const INT Slot = GetSelectedSlot();
  const FSaveSlotEntry* Checkpoint = Engine->GetSaveSlotEntry(Slot, SaveKind_Checkpoint);
  // Whether a slot is in use is judged by its checkpoint save alone, not by its other kinds.
  const UBOOL bInUse = Checkpoint && Checkpoint->bPresent;
  const UBOOL bIntact = Engine->GetSaveSlotState(Slot) == SaveSlotStatus_Fine;
  switch (Mode) {
  case SCM_NewGame:
    // A slot whose state is not fine is asked about too, even without a checkpoint, as the new
    // game would replace what is there.
    if (bInUse || !bIntact) ShowMessage(SLOTMSG_OverwriteSlot, this, TEXT("OnOverwriteSlotConfirmationEvent"));
    else StartNewGameInSlot();
    break;
  case SCM_SelectSlot: SelectSlot(); break;
  case SCM_SaveInGame:
    // The current slot is saved into without a question, and so is an intact, unused one; the rest
    // must be confirmed first.
    if (Slot == Engine->mCurrentSaveSlot || (!bInUse && bIntact)) SaveIntoSlot();
    else ShowMessage(SLOTMSG_OverwriteSlotInGame, this, TEXT("OnOverwriteSlotConfirmationEvent"));
    break;
  case SCM_Load: {
    auto* Data = ConstructObject<UGloamUIMenuScreenData>(this);
    // Load mode lists from slot 0, so the index is the slot number; the load options screen reads
    // it as such.
    Data->SelectedIndex = SelectedIndex;
    OpenScreen(UGloamUILoadOptionsScreen::StaticClass(), TRUE, Data);
    break;
  }
  default: break;
  }
}

void UGloamUIMainSlotChoiceScreen::StartNewGameInSlot() {
  // The slot becomes current before the difficulty screen opens, so the game started from there
  // belongs to it.
  if (UGloamEngine* Engine = GetEngine()) Engine->SetCurrentSaveSlot(GetSelectedSlot());
  if (Menu) Menu->OpenScreen(UGloamUIMainDifficultyScreen::StaticClass(), TRUE, nullptr);
}

void UGloamUIMainSlotChoiceScreen::SelectSlot() {
  UGloamEngine* Engine = GetEngine();
  if (!Engine) return;
  Engine->SetCurrentSaveSlot(GetSelectedSlot());
  // The screen closes if the engine really took the slot; after a refusal the player stays here.
  if (Engine->mCurrentSaveSlot == GetSelectedSlot() && Menu) Menu->PopScreen();
}

void UGloamUIMainSlotChoiceScreen::SaveIntoSlot() {
  // The quicksave command names no slot, so the chosen one has to be current before it is issued.
  if (UGloamEngine* Engine = GetEngine()) Engine->SetCurrentSaveSlot(GetSelectedSlot());
  UGloamUIGameMenuComponent* GameMenu = FindGameMenuComponent();
  if (!GameMenu) return;
  if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) Player->ConsoleCommand(TEXT("quicksave"), TRUE);
  // An open game menu is told of the save directly, by a message without values.
  if (GameMenu->IsMenuOpen() && GameMenu->Menu) {
    const FBroadcastMessage Saved{BROADCAST_GameSaved, 0, nullptr};
    GameMenu->Menu->OnMessage(Saved);
  }
  if (Menu) Menu->PopScreen();
}

// -- Load options ----------------------------------------------------------------------------------

void UGloamUILoadOptionsScreen::SetScreenData(UObject* _ScreenData) {
  SelectedIndex = 0;
  const UGloamUIMenuScreenData* Data = Cast<UGloamUIMenuScreenData>(_ScreenData);
  // Without screen data the options are those of slot 0.
  LoadSlot = Data ? Data->SelectedIndex : 0;
  UseMainMenuSymbol(this, TEXT("LoadOptionsScreen"));
}

INT UGloamUILoadOptionsScreen::GetRowQuestion(INT _OptionId) const {
  // A slot other than 0 gets the overwrite question for each of its rows. In slot 0 the table
  // decides: row 3 asks question 12, and an id outside the table gives 0, meaning no question.
  if (LoadSlot != 0) return QuestionOverwriteOnLoad;
  if (_OptionId < 0 || _OptionId >= SAVEKIND_Count) return 0;
  if (_OptionId == SaveKind_Checkpoint) {
    const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
    // In a side quest, loading the checkpoint restarts that quest, so it has a question of its
    // own.
    if (Game && GetPlayerWorldContext(Game) == PWC_SideQuest) return QuestionRestartSideQuest;
  }
  return LoadOptionRows[_OptionId].Question;
}

void UGloamUILoadOptionsScreen::OnListItemClick(UGFxObject* _Event) {
  if (!_Event) return;
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  // The click just asks; the load begins in OnDialogAccepted. Without a question, nothing is
  // started.
  if (const INT Question = GetRowQuestion(SelectedOptionId)) ShowPlatformMessage(Question);
}

// TRUE when _A is the newer save, which puts the newest first in the list.
UBOOL CompareSaveTimes(const FCheckpointInfo& _A, const FCheckpointInfo& _B) { return IsNewerThan(_A.SaveTime, _B.SaveTime); }

void UGloamUILoadOptionsScreen::FillDataProvider(UGFxObject* _DataProvider) {
  EntryCount = 0;
  const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  if (!Engine || !_DataProvider || !Menu) return;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const INT Context = Game ? GetPlayerWorldContext(Game) : (INT)PWC_None;
  FString TransitionMap;
  // A missing setting leaves the name empty, and then the map test below is skipped.
  if (GConfig) GConfig->GetString(TEXT("URL"), TEXT("TransitionMap"), TransitionMap, GEngineIni);
  TArray<const FCheckpointInfo*> Saves;
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
    // The back-up before a quest is never offered; the checkpoint only where it resumes play.
    if (Kind == SaveKind_BBQ) continue;
    if (Kind == SaveKind_Checkpoint && Context != PWC_Mission && Context != PWC_SideQuest) continue;
    const FSaveSlotEntry* Entry = Engine->GetSaveSlotEntry(LoadSlot, Kind);
    if (!Entry || !Entry->bPresent) continue;
    // A save made on the transition map is left out; the names are compared without regard to
    // case.
    if (!TransitionMap.IsEmpty() && appStricmp(*Entry->Info.MapName, *TransitionMap) == 0) continue;
    INT At = 0;
    while (At < Saves.Num() && !CompareSaveTimes(Entry->Info, *Saves(At))) ++At;
    // Sorted while inserting: a save goes before the first one it is newer than, and equal times
    // keep the order of the kinds. Times 10, 30, 20 become 10, then 30 10, then 30 20 10.
    Saves.InsertItem(&Entry->Info, At);
  }
  EntryCount = Saves.Num();
  for (INT Index = 0; Index < Saves.Num(); ++Index) {
    const FCheckpointInfo& Save = *Saves(Index);
    const FGloamUISaveSlotTexts Texts = FormatSaveHeaderTexts(Save);
    FSlotChoiceItem Item;
    // The rows are ordered by time, so the index does not tell the kind. The id carries it, and
    // the question, start kind and exit action are looked up by it.
    Item.OptionId = Save.Kind;
    Item.CurrentAction = TEXT("Menu_Confirm");
    Item.Label = Texts.Title;
    Item.ObjectiveType = Texts.Subtitle;
    Item.LastSaveDate = Texts.LastSave;
    Item.CheckpointType = Texts.CheckpointType;
    // The list shows neither the difficulty nor the time played.
    _DataProvider->SetElement(Index, FASValue::Object(CreateSaveSlotOptionObject(Item)));
  }
  _DataProvider->SetInt(TEXT("length"), EntryCount);
  SelectedIndex = 0;
}

// Copies the source slot's saves over the destination's in Steam's remote storage. FALSE means
// that a write failed; TRUE also covers the cases with nothing to copy, such as equal slots or
// Steam not running.
UBOOL UGloamUILoadOptionsScreen::CopySaveSlotFiles(INT _SourceSlot, INT _DestinationSlot) {
  if (_SourceSlot == _DestinationSlot || !SteamAPI_IsSteamRunning()) return TRUE;
  ISteamRemoteStorage* Cloud = SteamRemoteStorage();
  if (!Cloud) return TRUE;
  UBOOL bWritten = TRUE;
  // Held to the end of the function, since the loop reads into and writes from the shared save
  // buffer.
  FPlatformStorageScope Lock;
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
    std::string Source, Destination;
    // A kind without a file in the source slot is passed over and does not count as a failure.
    if (!ConvertSteamFileName(UGloamEngine::GetSaveFileName(_SourceSlot, Kind), Source) || !Cloud->FileExists(Source.c_str())) continue;
    const INT Size = Cloud->GetFileSize(Source.c_str());
    // The size is tested before reading, because a larger file would run past the end of the
    // buffer.
    if (Size <= 0 || Size > GPlatformSaveBufferSize) continue;
    if (Cloud->FileRead(Source.c_str(), GPlatformSaveBuffer, Size) != Size) continue;
    if (!ConvertSteamFileName(UGloamEngine::GetSaveFileName(_DestinationSlot, Kind), Destination)) continue;
    if (!Cloud->FileWrite(Destination.c_str(), GPlatformSaveBuffer, Size)) {
      warnf(TEXT("Could not copy the %s save of slot %d to slot %d"), GetSaveKindSuffix(Kind), _SourceSlot, _DestinationSlot);
      // Remembered for the result; the remaining kinds are still tried.
      bWritten = FALSE;
    }
  }
  return bWritten;
}

void UGloamUILoadOptionsScreen::OnDialogAccepted() {
  Super::OnDialogAccepted();
  UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  if (!Engine) return;
  // Needed twice: as the copy's destination, and to go back to if the copy fails.
  const INT Previous = Engine->mCurrentSaveSlot;
  Engine->SetCurrentSaveSlot(LoadSlot);
  if (!CopySaveSlotFiles(LoadSlot, Previous)) {
    // A partial copy would load another save than the one chosen: nothing is loaded.
    Engine->SetCurrentSaveSlot(Previous);
    warnf(TEXT("The saves of slot %d were not copied: nothing is loaded"), LoadSlot);
    return;
  }
  Engine->SetCurrentSaveSlot(0);
  // Read again after the copy, so that the headers used to start the load are not those from
  // before it.
  Engine->ReloadSaveSlotInfo(0);
  GPendingSlotPostLoad = 1;
  GGloamUILoadRequested = TRUE;
  // A running game has to be left first, so the load is just noted as its exit action; from the
  // main menu it can start at once.
  if (AGloamGameInfo::GetCurrent()) SetLoadExitAction();
  else StartLoadFromMainMenu();
  if (Menu) Menu->RequestClose();
}

void UGloamUILoadOptionsScreen::StartLoadFromMainMenu() {
  const INT Kind = SelectedOptionId;
  // The kind indexes LoadOptionRows below, so an id outside the table must stop here.
  if (Kind < 0 || Kind >= SAVEKIND_Count) return;
  const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  FString LoadingScreen;
  const FCheckpointInfo* Header = Engine ? Engine->GetSaveSlotInfo(Kind) : nullptr;
  // The loading screen stored with a save is the movie it was made behind.
  if (Header) LoadingScreen = Header->MovieName;
  // When the package of the save's map is not found, the loading screen of the back-up save is
  // used if there is one; otherwise the save's own stays. Engine needs no test here, as the header
  // came from it.
  if (Header && !(GPackageFileCache && GPackageFileCache->PackageFileExists(*Header->MapName))) {
    if (const FCheckpointInfo* Bbq = Engine->GetSaveSlotInfo(SaveKind_BBQ)) LoadingScreen = Bbq->MovieName;
  }
  if (UGloamUIMainMenu* MainMenu = Cast<UGloamUIMainMenu>(Menu))
    MainMenu->StartGame(LoadOptionRows[Kind].StartKind, LoadingScreen, -1, -1);
}

void UGloamUILoadOptionsScreen::SetLoadExitAction() {
  const INT Kind = SelectedOptionId;
  UGloamUIComponentManager* UI = GetUIComponentManager();
  UGloamUIMenuLevelComponent* Component =
      UI && Menu ? Cast<UGloamUIMenuLevelComponent>(UI->GetComponent(Menu->mComponentKind)) : nullptr;
  if (!Component || Kind < 0 || Kind >= SAVEKIND_Count) return;
  Component->SetPendingLevelAction(LoadOptionRows[Kind].ExitAction);
}

// The answer is ignored: whichever it is, the player is taken to the main menu.
void UGloamUILoadOptionsScreen::OnCorruptedSavepointDialogConfirmationEvent(UBOOL /*Answer*/) { AnswerCorruptedSavepoint(Menu); }

void AnswerCorruptedSavepoint(UGloamUIMenu* _Menu) {
  if (_Menu) _Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  // Without a running game there is no component to tell, and the menu simply closes.
  if (UGloamUIGameMenuComponent* GameMenu = FindGameMenuComponent()) GameMenu->SetPendingLevelAction(UILEVELACTION_MainMenu);
  if (_Menu) _Menu->RequestClose();
}
