/*
 * Shows the cheat manager's category tree as a browsable list in a Flash movie and sends the
 * player's edits back to the manager. CurrentPath, a dot-separated category path, is the shared
 * state: opening a category extends it, going back shortens it, and both movie callbacks use it to
 * tell the manager which option they mean. Binding defers the first list to a later call, which
 * hooks the callbacks before it opens a category. While the screen is up, on-screen warning
 * messages are held off, and the hide's end or the movie's teardown restores them.
 */
#include "InGameMenus/GloamUICheatMenuScreen.h"

#include "GameVersion.h"
#include "GloamCheatMenuBase.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "Leaderboards/GloamUILeaderboardsMenu.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUICheatMenuScreenData) { PROPERTY_BOOL(bOpenLevelSelection); }
// The NATIVE names must match the strings handed to SetFunction and AddSelectableItem below,
// because those calls name their target function by FName.
IMPLEMENT_CLASS(UGloamUICheatMenuScreen) {
  PROPERTY(CurrentPath, CPF_Transient);
  PROPERTY(LeaderboardScreenData);
  PROPERTY_BOOL(bOpenLevelSelection, CPF_Transient);
  PROPERTY_BOOL(mbMessagesHeld, CPF_Transient);
  NATIVE(OnListItemClick);
  NATIVE(OnListItemDataChanged);
  NATIVE(GoToStealthChallengeLeaderboardScreen);
}

namespace {

// BindClips adds the leaderboard entry under this pair and ClearMovieObjects removes it by the
// same pair, so both must go on using these constants.
const TCHAR* const LeaderboardCategory = TEXT("UI.Screens");
const TCHAR* const LeaderboardItem = TEXT("StealthChallengeLeaderboard_Loader");

}  // namespace

// Gives null when no game is running or the game has no cheat menu. Callers test for that and then
// do nothing or show an empty list.
UGloamCheatMenuBase* UGloamUICheatMenuScreen::GetManager() const {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->CheatMenu : nullptr;
}

void UGloamUICheatMenuScreen::SetScreenData(UObject* _ScreenData) {
  // Data of another class, or null, leaves the selection as it was, while bOpenLevelSelection
  // below is recomputed on each call and drops to false.
  if (const auto* Data = Cast<UGloamUIMenuScreenData>(_ScreenData)) SelectedIndex = SelectedOptionId = Data->SelectedIndex;
  const auto* Cheat = Cast<UGloamUICheatMenuScreenData>(_ScreenData);
  bOpenLevelSelection = Cheat && Cheat->bOpenLevelSelection;
}

void UGloamUICheatMenuScreen::BindClips() {
  Super::BindClips();
  // ContentClip goes along as the argument, and OnDeferredCall compares it with the current clip
  // to tell its own request from others.
  if (Menu) Menu->QueueDeferredCall(this, ContentClip);
  if (UGloamCheatMenuBase* Manager = GetManager())
    Manager->AddSelectableItem(LeaderboardCategory, LeaderboardItem, this, FName(TEXT("GoToStealthChallengeLeaderboardScreen")));
}

void UGloamUICheatMenuScreen::OnDeferredCall(UGFxObject* _Argument) {
  // A call queued for a clip that has since been replaced or cleared is dropped here, so callbacks
  // are not hooked to the wrong object.
  if (!_Argument || _Argument != ContentClip) return;
  ContentClip->SetFunction(TEXT("onListItemClick_CPP"), this, FName(TEXT("OnListItemClick")));
  ContentClip->SetFunction(TEXT("onListItemDataChanged_CPP"), this, FName(TEXT("OnListItemDataChanged")));
  // The path is emptied first because OpenCategory appends to it. An old "UI" would otherwise turn
  // "Level Selection" into "UI.Level Selection".
  CurrentPath.Empty();
  OpenCategory(bOpenLevelSelection ? FString(TEXT("Level Selection")) : FString());
}

// Goes one level down from CurrentPath: with "UI" open, the name "Screens" gives "UI.Screens". An
// empty name on an empty path stays empty and means the root. The path moves even when there is no
// menu or clip to receive the list.
void UGloamUICheatMenuScreen::OpenCategory(const FString& _Name) {
  if (!CurrentPath.IsEmpty()) CurrentPath += TEXT(".");
  CurrentPath += _Name;
  if (!Menu || !ContentClip) return;
  UGFxObject* List = Menu->CreateMovieObject(TEXT("Object"));
  if (!List) return;
  List->SetString(TEXT("name"), _Name);
  List->SetObject(TEXT("dataProvider"), BuildList(CurrentPath));
  ContentClip->SetObject(TEXT("newList"), List);
}

// Turns one level of the tree into a movie array, subcategories first and then the category's own
// options. Returns null if the array can't be made. The root has subcategories but no options, and
// a path the manager doesn't know yields an array of length 0.
UGFxObject* UGloamUICheatMenuScreen::BuildList(const FString& _Path) {
  UGFxObject* Array = Menu ? Menu->CreateMovieArray() : nullptr;
  const UGloamCheatMenuBase* Manager = GetManager();
  if (!Array || !Manager) return Array;
  const FCheatMenuCategory* Category = _Path.IsEmpty() ? nullptr : Manager->FindCategory(_Path);
  const TArray<FCheatMenuCategory*>* Children = _Path.IsEmpty() ? &Manager->Categories : Category ? &Category->Children : nullptr;
  const FString Own = Category ? Category->Name : FString();
  INT Index = 0;
  // Index advances only once an entry object exists, so null children or failed objects leave no
  // gaps and Index ends as the array's length. Own is the name of the category being listed, and
  // is empty at the root.
  auto NewEntry = [&](const FString& _Label, UBOOL _bCategory) {
    UGFxObject* Entry = Menu->CreateMovieObject(TEXT("Object"));
    if (!Entry) return Entry;
    Entry->SetString(TEXT("categoryName"), Own);
    Entry->SetString(TEXT("label"), _Label);
    Entry->SetBool(TEXT("bIsCategory"), _bCategory);
    Array->SetElement(Index++, FASValue::Object(Entry));
    return Entry;
  };
  if (Children) {
    for (const FCheatMenuCategory* Child : *Children) {
      if (UGFxObject* Entry = Child ? NewEntry(Child->Name, TRUE) : nullptr) Entry->SetBool(TEXT("type"), FALSE);
    }
  }
  if (Category) {
    for (const FCheatMenuParameter* Option : Category->Parameters) {
      UGFxObject* Entry = Option ? NewEntry(Option->Name, FALSE) : nullptr;
      if (!Entry) continue;
      // cheatType carries the option's kind to the movie and back: both callbacks read it to
      // choose the manager call. The separate "type" member is shared by several kinds and could
      // not tell Range from Numeric.
      Entry->SetInt(TEXT("cheatType"), Option->Kind);
      switch (Option->Kind) {
      case CHEATPARAM_Bool:
      case CHEATPARAM_ConsoleCmd:
        Entry->SetInt(TEXT("type"), 2);
        Entry->SetBool(TEXT("value"), Option->GetBool());
        break;
      case CHEATPARAM_Enum: {
        Entry->SetInt(TEXT("type"), 3);
        if (UGFxObject* Values = Menu->CreateMovieArray()) {
          for (INT Value = 0; Value < Option->Values.Num(); ++Value) Values->SetElement(Value, FASValue::String(Option->Values(Value)));
          Entry->SetObject(TEXT("values"), Values);
        }
        // An enum travels as an index into "values". With the values Low and High, 1 stands for
        // High, and OnListItemDataChanged turns the index back into that text.
        Entry->SetInt(TEXT("value"), Option->EnumIndex);
        break;
      }
      case CHEATPARAM_Range:
        Entry->SetInt(TEXT("type"), 1);
        Entry->SetFloat(TEXT("minimum"), Option->RangeMinimum);
        Entry->SetFloat(TEXT("maximum"), Option->RangeMaximum);
        Entry->SetFloat(TEXT("snapInterval"), Option->RangeSnapInterval);
        Entry->SetFloat(TEXT("value"), Option->GetRange());
        break;
      case CHEATPARAM_Numeric:
        Entry->SetInt(TEXT("type"), 1);
        // Numeric options are whole numbers sent as floats so that they share the entry layout of
        // Range. The way back casts to INT, which drops any fraction: 2.9 becomes 2.
        Entry->SetFloat(TEXT("minimum"), (FLOAT)Option->NumericMinimum);
        Entry->SetFloat(TEXT("maximum"), (FLOAT)Option->NumericMaximum);
        Entry->SetFloat(TEXT("snapInterval"), (FLOAT)Option->NumericSnapInterval);
        Entry->SetFloat(TEXT("value"), (FLOAT)Option->NumericValue);
        break;
      default: Entry->SetBool(TEXT("type"), FALSE); break;
      }
    }
  }
  Array->SetInt(TEXT("length"), Index);
  return Array;
}

// A click acts on categories and selectable items. The other kinds have values to edit, and their
// changes arrive through OnListItemDataChanged.
void UGloamUICheatMenuScreen::OnListItemClick(UGFxObject* _Item) {
  UGloamCheatMenuBase* Manager = GetManager();
  UGFxObject* Data = _Item ? _Item->GetObject(TEXT("data")) : nullptr;
  if (!Manager || !Data) return;
  if (Data->GetBool(TEXT("bIsCategory"))) {
    OpenCategory(_Item->GetString(TEXT("name")));
  } else if ((INT)Data->GetFloat(TEXT("cheatType")) == CHEATPARAM_SelectableItem) {
    Manager->ExecuteDelegates(CurrentPath, _Item->GetString(TEXT("name")));
  }
}

void UGloamUICheatMenuScreen::OnListItemDataChanged(UGFxObject* _Item) {
  UGloamCheatMenuBase* Manager = GetManager();
  UGFxObject* Data = _Item ? _Item->GetObject(TEXT("data")) : nullptr;
  if (!Manager || !Data) return;
  const FString Name = _Item->GetString(TEXT("name"));
  switch ((INT)Data->GetFloat(TEXT("cheatType"))) {
  case CHEATPARAM_Bool: Manager->SetBoolValue(CurrentPath, Name, Data->GetBool(TEXT("value"))); break;
  case CHEATPARAM_Enum: {
    UGFxObject* Values = Data->GetObject(TEXT("values"));
    const INT Index = (INT)Data->GetFloat(TEXT("value"));
    // An index outside the values sets nothing.
    if (Values && Index >= 0 && Index < Values->GetElementCount()) Manager->SetEnumValue(CurrentPath, Name, Values->GetElement(Index).s);
    break;
  }
  case CHEATPARAM_Range: Manager->SetRangeValue(CurrentPath, Name, Data->GetFloat(TEXT("value"))); break;
  case CHEATPARAM_Numeric: Manager->SetNumericValue(CurrentPath, Name, (INT)Data->GetFloat(TEXT("value"))); break;
  case CHEATPARAM_SelectableItem: Manager->ExecuteDelegates(CurrentPath, Name); break;
  case CHEATPARAM_ConsoleCmd: Manager->SetConsoleCmdValue(CurrentPath, Name, Data->GetBool(TEXT("value"))); break;
  default: break;
  }
}

// Despite being const, this moves the screen up one level each time it returns TRUE: "UI.Screens"
// becomes "UI", then an empty path. Call it once per back press, since an extra call would lose a
// level. When the movie's flag allows quitting, the path is left alone.
UBOOL UGloamUICheatMenuScreen::IsBackLocked() const {
  if (GetScreenFlag(TEXT("bCanQuitScreen"))) return FALSE;
  // The path is the screen's own browsing state, not its identity.
  FString& Path = const_cast<UGloamUICheatMenuScreen*>(this)->CurrentPath;
  const INT LastDot = Path.InStr(TEXT("."), TRUE);
  Path = LastDot == INDEX_NONE ? FString() : Path.Left(LastDot);
  return TRUE;
}

void UGloamUICheatMenuScreen::ShowAnimated() {
  Super::ShowAnimated();
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  if (!Player) return;
  UGloamCheatMenuBase* Manager = GetManager();
  if (Manager) {
    if (UFunction* Change = Manager->FindFunction(FName(TEXT("ChangePlayerController")))) {
      // ProcessEvent takes its arguments as a raw block. The controller pointer is written at the
      // start of it and the remaining bytes stay zero.
      alignas(16) BYTE Parms[16] = {};
      *reinterpret_cast<AGloamPlayerController**>(Parms) = Player;
      Manager->ProcessEvent(Change, Parms);
    }
    if (AGloamGameInfo* Game = AGloamGameInfo::GetCurrent()) {
      Game->InitShortcutsCheatMenu();
      Game->InitLevelSelectionCheatMenu();
    }
  }
  // The player edits the value the warnings come back to.
  GScreenMessagesRestoreValue = GScreenMessagesEnabled;
  // The old value must already be saved when this runs, or FALSE would be what gets restored.
  GScreenMessagesEnabled = FALSE;
  mbMessagesHeld = 1;
  if (Manager) Manager->RegisterBoolOption(TEXT("General"), TEXT("Display Warning Messages"), &GScreenMessagesRestoreValue, nullptr, NAME_None);
}

void UGloamUICheatMenuScreen::RestoreScreenMessages() {
  // Both the hide's end and the teardown call this. The flag makes the second call do nothing, so
  // a setting changed in between is not overwritten.
  if (!mbMessagesHeld) return;
  GScreenMessagesEnabled = GScreenMessagesRestoreValue;
  mbMessagesHeld = 0;
}

void UGloamUICheatMenuScreen::OnHideAnimationEnded() {
  Super::OnHideAnimationEnded();
  RestoreScreenMessages();
}

void UGloamUICheatMenuScreen::ClearMovieObjects() {
  // The entry was registered with this screen as its target, so it is taken out before the
  // screen's movie objects go.
  if (UGloamCheatMenuBase* Manager = GetManager()) Manager->RemoveParameter(LeaderboardCategory, LeaderboardItem);
  // A menu closed without the hide's end still gives the warnings back.
  RestoreScreenMessages();
  Super::ClearMovieObjects();
}

// Reached by name from the cheat entry that BindClips registers, when the manager runs that
// entry's delegate.
void UGloamUICheatMenuScreen::GoToStealthChallengeLeaderboardScreen() {
  if (Menu) Menu->OpenScreen(UGloamUILeaderboardsMenuChallengeScreen::StaticClass(), TRUE, LeaderboardScreenData);
}

// Returns TRUE for the two text fields filled here and leaves other widgets to the base class.
// With no UGloamEngine the second field shows just its "Content: " label.
UBOOL UGloamUICheatMenuScreen::WidgetInitialized(FName _WidgetName, FName _WidgetPath, UGFxObject* _Widget) {
  if (_Widget && _WidgetName == FName(TEXT("Version_txt"))) {
    _Widget->SetText(FString(TEXT("Version: ")) + FormatVersionText());
    return TRUE;
  }
  if (_Widget && _WidgetName == FName(TEXT("Content_txt"))) {
    const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
    _Widget->SetText(FString(TEXT("Content: ")) + (Engine ? Engine->mContentInfo : FString()));
    return TRUE;
  }
  return Super::WidgetInitialized(_WidgetName, _WidgetPath, _Widget);
}
