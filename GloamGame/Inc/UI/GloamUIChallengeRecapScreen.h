// The recap that closes a challenge: the score and the best score of the challenge's board, the
// statistics title and the score breakdown revealed as the mission recaps reveal their panels,
// then a list to restart the challenge, open its leaderboards or return to the main menu. Binding
// the screen the first time records the score with its breakdown as JSON in the player's high
// scores (which upload it when the online services are there); a later binding only asks for the
// best score.
#pragma once

#include "GloamUIQuestRecapScreen.h"

struct FGloamLeaderboardRequestCell;
class UGloamUIChallengeScreenData;

// The platform's questions of the recap's list.
inline constexpr INT RECAPQUESTION_RestartChallenge = 21;
inline constexpr INT RECAPQUESTION_QuitToMainMenu = 17;

class UGloamUIChallengeRecapScreen : public UGloamUIQuestRecapScreen {
  DECLARE_CLASS(UGloamUIChallengeRecapScreen, UGloamUIQuestRecapScreen, CLASS_Config, GloamGame)

public:
  enum : DWORD { bScoreExchanged = 0x1, bLeaderboardsOpened = 0x2, bListFocused = 0x4 };
  enum : INT { OPTION_Restart = 0, OPTION_Leaderboards = 1, OPTION_MainMenu = 2 };

  UGFxObject* ListHolder = nullptr;
  UGFxObject* OptionList = nullptr;
  UGFxObject* ScoreText = nullptr;
  UGFxObject* HighScoreText = nullptr;
  UGFxObject* HighScoreLoadingClip = nullptr;
  UGloamUIChallengeScreenData* ChallengeData = nullptr;
  // The running high-score request's cell; its answer frees it.
  NOT_REFLECTED FGloamLeaderboardRequestCell* PendingRequest = nullptr;
  DWORD ChallengeFlags = 0;
  // Script-set: the entries of the list.
  INT OptionCount = 3;

  // -- Screen overrides ------------------------------------------------------------------------
  // The reveal and the list's focus only: the recaps' continue and restart inputs are not here.
  void UpdateScreen(FLOAT _DeltaTime) override;
  void CollectContextActions(TArray<FGloamUIContextAction>& /*_Actions*/) override {}
  UBOOL AnimatesContextBar() const override { return FALSE; }
  // A challenge screen data: its goal becomes the recap's.
  void SetScreenData(UObject* _ScreenData) override;
  void OnUnloaded() override;
  void BindClips() override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  void ClearMovieObjects() override;
  // Restart and main menu, once their question was confirmed: the exit action, and the menu closes.
  void OnDialogAccepted() override;
  void BeginDestroy() override;

  SCRIPT_NATIVE(void, OnListItemClick, (UGFxObject * _Item))
  SCRIPT_NATIVE(void, OnSelectedIndexChanged, (UGFxObject * _Item))
  SCRIPT_NATIVE(void, OnConfirmMainMenu, ())

  // The entry's localisation key; empty outside the three.
  static FString GetOptionKey(INT _Index);
  void FillOptionList();
  void SetListFocused(UBOOL _bFocused);
  UBOOL IsScoreExchanged() const { return (ChallengeFlags & bScoreExchanged) != 0; }
  // The high scores' answer (cell, found, board, score, data text).
  static void OnHighScoreReceived(void* _Cell, UBOOL _bFound, INT _LeaderboardId, INT _Score, const ANSICHAR* _Text);

protected:
  // One row per breakdown entry of the challenge's score.
  void AddStatisticsRows() override;

private:
  void DetachRequest();
};
