/*
 * Shows a list of leaderboards and opens the screen of the one clicked. Each row carries its board
 * number as option id; a click reads that id back into SelectedBoard, which BoardScreenClass turns
 * into a screen class. The BOARD_ values therefore tie together the titles, the rows and the
 * screens, and a new board needs an entry in each.
 */
#include "FrontEnd/GloamUIMainLeaderboardsSelectionScreen.h"

#include "GloamUIMainMenu.h"
#include "Leaderboards/GloamUILeaderboardsMenu.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIMainLeaderboardsSelectionScreen) { PROPERTY(SelectedBoard, CPF_Transient); }

namespace {

// Indexed by board number, so the order has to follow the BOARD_ values.
const TCHAR* const BoardTitleKeys[UGloamUIMainLeaderboardsSelectionScreen::BOARD_Count] = {
    TEXT("LeaderboardsTitle_Challenge"), TEXT("LeaderboardsTitle_CustomHardestMode"), TEXT("LeaderboardsTitle_CrellinDLC")};

UClass* BoardScreenClass(INT _Board) {
  switch (_Board) {
  case UGloamUIMainLeaderboardsSelectionScreen::BOARD_Challenge: return UGloamUILeaderboardsMenuChallengeScreen::StaticClass();
  case UGloamUIMainLeaderboardsSelectionScreen::BOARD_CustomHardestMode:
    return UGloamUILeaderboardsMenuCustomHardestModeScreen::StaticClass();
  case UGloamUIMainLeaderboardsSelectionScreen::BOARD_CrellinDLC: return UGloamUILeaderboardsMenuCrellinDLCScreen::StaticClass();
  // Covers the -1 stored when a clicked row has no id; OpenSelectedLeaderboardScreen then opens
  // nothing.
  default: return nullptr;
  }
}

}  // namespace

void UGloamUIMainLeaderboardsSelectionScreen::SetScreenData(UObject* _ScreenData) {
  Super::SetScreenData(_ScreenData);
  UseMainMenuSymbol(this, TEXT("MainLeaderboardsSelectionScreen"));
}

void UGloamUIMainLeaderboardsSelectionScreen::OnListItemClick(UGFxObject* _Event) {
  if (!_Event) return;
  if (Menu) Menu->PlayMenuSound(MENUSOUND_Confirm, FALSE);
  SelectedBoard = GetOptionId(_Event->GetObject(TEXT("itemData")), -1);
  OpenSelectedLeaderboardScreen();
}

void UGloamUIMainLeaderboardsSelectionScreen::OpenSelectedLeaderboardScreen() {
  if (UClass* Class = BoardScreenClass(SelectedBoard); Class && Menu) Menu->OpenScreen(Class, TRUE, nullptr);
}

FString UGloamUIMainLeaderboardsSelectionScreen::GetOptionLabelKey(INT _OptionId) const {
  return _OptionId >= 0 && _OptionId < BOARD_Count ? FString(BoardTitleKeys[_OptionId]) : FString();
}

void UGloamUIMainLeaderboardsSelectionScreen::FillDataProvider(UGFxObject* _DataProvider) {
  // Reset before the check, so an early return does not keep the count of an earlier fill.
  EntryCount = 0;
  if (!_DataProvider || !Menu) return;
  for (INT Board = 0; Board < BOARD_Count; ++Board) {
    FGloamUIOption Option;
    Option.OptionId = Board;
    Option.Label = LocalizeText(GetOptionLabelKey(Board));
    Option.CurrentAction = TEXT("Menu_Confirm");
    _DataProvider->SetElement(Board, FASValue::Object(CreateOptionObject(Option)));
  }
  EntryCount = BOARD_Count;
  // The elements are set by index above, and length then tells the script how many rows there are.
  _DataProvider->SetInt(TEXT("length"), EntryCount);
}
