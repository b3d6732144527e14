// Challenge mode's HUD (the score with its multiplier meter and chain display, kind 21; the timer
// with the countdown and the loot counter, kind 22; the best score, kind 23) and the result the
// challenge hands to the mission recap. The components keep what their clips show.
#pragma once

#include "Leaderboards/GloamUILeaderboardsScreenData.h"

#include "GloamUIHUDComponent.h"

inline constexpr INT GLOAMUI_HUDHiddenInChallenges = 10;
inline constexpr INT GLOAMUI_ChallengeScore = 21;
inline constexpr INT GLOAMUI_ChallengeTimer = 22;
inline constexpr INT GLOAMUI_ChallengeLeaderboard = 23;

class UGloamObjectiveGoal;

// One line of a challenge's result: the score key, its points, its kind.
struct FGloamChallengeScoreLine {
  enum : BYTE { KIND_Score = 0, KIND_Objective = 1, KIND_Penalty = 2 };
  FString Key;
  INT Value = 0;
  BYTE Kind = KIND_Score;
};
DECLARE_STRUCT(FGloamChallengeScoreLine)

// A points pop-up of the score HUD.
struct FGloamChallengeScorePopup {
  INT Points = 0;
  INT Line = 0;
  INT Extra = 0;
  INT Mode = 0;
};
DECLARE_STRUCT(FGloamChallengeScorePopup)

class UGloamUIChallengeModeScore : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUIChallengeModeScore, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  UGloamUIChallengeModeScore() { Kind = GLOAMUI_ChallengeScore; }

  UBOOL mbChainDisplay = FALSE;
  INT mChainCount = 0;
  INT mChainTime = 0;
  INT mMeterValue = 0;
  INT mMeterMaximum = 0;
  FLOAT mMultiplier = 0.f;
  INT mMultiplierIndex = -1;
  // Where each range ends on the meter, 0 to 1.
  TArray<FLOAT> mMultiplierMarkers;
  TArray<FGloamChallengeScorePopup> mPopups;
  INT mQuickChainFlashes = 0;
  UBOOL mbProximityMeter = FALSE;
  FLOAT mProximity = 0.f;

  void ShowChainDisplay(UBOOL _bShow) { mbChainDisplay = _bShow; }
  void SetChainCount(INT _Count) { mChainCount = _Count; }
  void SetChainTime(INT _Seconds) { mChainTime = _Seconds; }
  void SetMeterValue(INT _Value) { mMeterValue = _Value; }
  void SetMeterMaximum(INT _Maximum) { mMeterMaximum = _Maximum; }
  void SetMultiplier(FLOAT _Value, INT _Index) {
    mMultiplier = _Value;
    mMultiplierIndex = _Index;
  }
  void AddMultiplierMarker(FLOAT _Ratio) { mMultiplierMarkers.AddItem(_Ratio); }
  void AddScorePopup(INT _Points, INT _Line, INT _Extra, INT _Mode);
  void FlashQuickChain() { ++mQuickChainFlashes; }
  void ShowProximityMeter(UBOOL _bShow) { mbProximityMeter = _bShow; }
  void SetProximity(FLOAT _Proximity) { mProximity = _Proximity; }
};

class UGloamUIChallengeModeTimer : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUIChallengeModeTimer, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  UGloamUIChallengeModeTimer() { Kind = GLOAMUI_ChallengeTimer; }

  UBOOL mbCountdownClip = FALSE;
  // TRUE: a count-down of the challenge's time (timer, ghost); FALSE: the chain's own clock.
  UBOOL mbTimedMode = FALSE;
  UBOOL mbLootCounter = FALSE;
  INT mLootCount = 0;
  INT mLootTotal = 0;
  UBOOL mbIntro = FALSE;
  // The countdown's last shown second; 0 before the first.
  INT mCountdown = 0;
  UBOOL mbLootReminder = FALSE;
  UBOOL mbAllLootFound = FALSE;
  UBOOL mbPaused = FALSE;
  INT mTimeAddedCount = 0;
  // Seconds shown; -1 before the first.
  INT mTime = -1;

  void ShowCountdownClip(UBOOL _bShow) { mbCountdownClip = _bShow; }
  void SetMode(UBOOL _bTimed) { mbTimedMode = _bTimed; }
  void ShowLootCounter(UBOOL _bShow) { mbLootCounter = _bShow; }
  void SetLootCount(INT _Count, INT _Total) {
    mLootCount = _Count;
    mLootTotal = _Total;
  }
  void PlayIntro(UBOOL _bPlay) { mbIntro = _bPlay; }
  void UpdateCountdown(INT _Second) { mCountdown = _Second; }
  void ShowLootReminder(UBOOL _bShow) { mbLootReminder = _bShow; }
  void ShowAllLootFound(UBOOL _bShow) { mbAllLootFound = _bShow; }
  void SetPaused(UBOOL _bPaused) { mbPaused = _bPaused; }
  void PlayTimeAdded() { ++mTimeAddedCount; }
  // Whether the display changed.
  UBOOL SetTime(INT _Seconds);
};

class UGloamUIChallengeModeLeaderboard : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUIChallengeModeLeaderboard, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  UGloamUIChallengeModeLeaderboard() { Kind = GLOAMUI_ChallengeLeaderboard; }

  // The player's best score of the challenge; -1 until it is known.
  INT mBestScore = -1;
  void ShowBestScore(INT _Score) { mBestScore = _Score; }
};

// A finished challenge's result, as the recap shows it, and a challenge board's row: the board,
// the score and the round time are the leaderboard data's; the rest is the row's details.
class UGloamUIChallengeScreenData : public UGloamUILeaderboardsScreenData {
  DECLARE_CLASS(UGloamUIChallengeScreenData, UGloamUILeaderboardsScreenData, 0, GloamGame)

public:
  UGloamObjectiveGoal* mGoal = nullptr;
  INT mCommonLootCollected = 0;
  INT mCommonLootTotal = 0;
  INT mSpecialLootCollected = 0;
  INT mSpecialLootTotal = 0;
  INT mLongestChain = 0;
  // The breakdown; the objective lines (KIND_Objective) are its bonus entries.
  TArray<FGloamChallengeScoreLine> mScoreLines;

  // Only the bonus entries of the breakdown are written.
  void ToJson(FJsonWriter& _Builder, const ANSICHAR* _Key) override;
  void FromJson(const FJsonValue& _Value) override;
};
