// The front end's choice of leaderboards: the challenge boards, the custom hardest mode's and the
// heist's, each opening its leaderboard screen.
#pragma once

#include "Menus/GloamUIListScreen.h"

class UGloamUIMainLeaderboardsSelectionScreen : public UGloamUIListScreen {
  DECLARE_CLASS(UGloamUIMainLeaderboardsSelectionScreen, UGloamUIListScreen, CLASS_Config, GloamGame)

public:
  enum : INT { BOARD_Challenge = 0, BOARD_CustomHardestMode = 1, BOARD_CrellinDLC = 2, BOARD_Count = 3 };

  // The board of the last confirmation.
  INT SelectedBoard = -1;

  void SetScreenData(UObject* _ScreenData) override;
  void OnListItemClick(UGFxObject* _Event) override;
  FString GetOptionLabelKey(INT _OptionId) const override;
  void FillDataProvider(UGFxObject* _DataProvider) override;

  // The menu pushes the board's screen, shown, without data; nothing for another value.
  void OpenSelectedLeaderboardScreen();
};
