// Challenge mode's HUD (the score with its pop-ups, chain, multiplier and heat meter, kind 21; the
// timer with the countdown, the time left and the loot line, kind 22; the in-game leaderboard,
// kind 23), each bound to its widget of the HUD movie and hidden until the challenge shows it; and
// the result the challenge hands to the recap.
#pragma once

#include "Leaderboards/GloamUILeaderboardsScreenData.h"

#include "GloamUIHUDComponent.h"

inline constexpr INT GLOAMUI_HUDHiddenInChallenges = 10;
inline constexpr INT GLOAMUI_ChallengeScore = 21;
inline constexpr INT GLOAMUI_ChallengeTimer = 22;
inline constexpr INT GLOAMUI_ChallengeLeaderboard = 23;

// TRUE unless the component's widget is loading and not bound yet (outside a challenge it never
// loads): the level script of a challenge map waits for it before it starts the challenge.
UBOOL IsChallengeWidgetSettled(const UGloamUIHUDComponent& _Component);

class UGloamObjectiveGoal;

// One line of a challenge's result: the score key, its points, its kind.
struct FGloamChallengeScoreLine {
  enum : BYTE { KIND_Score = 0, KIND_Objective = 1, KIND_Penalty = 2 };
  FString Key;
  INT Value = 0;
  BYTE Kind = KIND_Score;
};
DECLARE_STRUCT(FGloamChallengeScoreLine)

struct FAnimatedNumber;

// The running score (counted by an animated number), its pop-ups (two clips in turn, repeated
// events of one reason merged), the chain's count and time left, the multiplier with its bar and
// step markers, and the heat meter: the widget "ChallengeMode_Score_mc".
class UGloamUIChallengeModeScore : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUIChallengeModeScore, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD { SCOREFLAG_TimeEnding = 1u << 0 };
  // How long a pop-up shows before its points join the score.
  static constexpr FLOAT PopupSeconds = 2.f;

  UGloamUIChallengeModeScore() {
    Kind = GLOAMUI_ChallengeScore;
    bAlwaysUpdate = 1;
  }
  ~UGloamUIChallengeModeScore() override;

  // The movie's clips.
  UGFxObject* ScoreText = nullptr;
  UGFxObject* ChainText = nullptr;
  UGFxObject* QuickChainClip = nullptr;
  UGFxObject* TimeLeftClip = nullptr;
  UGFxObject* TimeLeftText = nullptr;
  UGFxObject* MultiplierText = nullptr;
  UGFxObject* MultiplierBar = nullptr;
  UGFxObject* MarkerHolder = nullptr;
  TArray<UGFxObject*> Markers;
  // "scoreNew_mc1" and "scoreNew_mc2" (the movie player keeps them).
  NOT_REFLECTED UGFxObject* PopupClips[2] = {nullptr, nullptr};
  UGFxObject* ActivePopup = nullptr;
  UGFxObject* HeatMeter = nullptr;
  // The score committed so far: what the number counts to.
  INT Score = 0;
  INT PopupPoints = 0;
  FString PopupReason;
  FLOAT PopupTimer = 0.f;
  // 1: the next pop-up is "scoreNew_mc1".
  INT bNextPopupFirst = 0;
  INT MultiplierStep = 0;
  DWORD ScoreFlags = 0;
  FLOAT HeatMeterFrames = 0.f;
  FString SecondsUnit;
  // Owned; made at binding.
  NOT_REFLECTED FAnimatedNumber* ScoreNumber = nullptr;

  void SetScore(INT _NewScore);
  void AddScoreEvent(INT _Points, const FString& _ReasonKey, INT _TimeBonus, UBOOL _bMerge);
  void SetChainTimeLeft(INT _Seconds);
  // Step -1: none.
  void SetMultiplier(FLOAT _Multiplier, INT _Step);
  // At a fraction (0 to 1) of the bar.
  void AddMultiplierMarker(FLOAT _Fraction);
  void SetMultiplierBarValue(FLOAT _Value);
  void SetMultiplierBarMaximum(FLOAT _Value);
  void PlayQuickChain();
  // Only while the component is shown.
  void SetChainVisible(UBOOL _bVisible);
  void SetHeatMeterVisible(UBOOL _bVisible);
  // 0 to 1: the meter's first to last frame.
  void SetHeatMeterValue(FLOAT _Value);
  void SetChainCount(INT _Count);

  UBOOL IsTimeEnding() const { return (ScoreFlags & SCOREFLAG_TimeEnding) != 0; }

  void Update(FLOAT _DeltaTime) override;
  void ResetHideCounters() override;
  UBOOL IsWidgetReady() const override;
  UBOOL IsReady() const override { return IsChallengeWidgetSettled(*this); }
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Widget) override;
  // Bound, it hides until the challenge shows it.
  void OnContentAttached(FName _MovieName) override;

private:
  // The active pop-up's points join the score and it leaves.
  void CommitPopup();
  void HideChain();
};

// The countdown before the start, the time left near the end (short and long form), pausing and
// added time, the loot reminder and the special-loot count: the widget "ChallengeMode_Timer_mc".
class UGloamUIChallengeModeTimer : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUIChallengeModeTimer, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  enum : DWORD { TIMERFLAG_LongFormat = 1u << 0, TIMERFLAG_Paused = 1u << 1 };

  UGloamUIChallengeModeTimer() { Kind = GLOAMUI_ChallengeTimer; }

  UGFxObject* CountdownClip = nullptr;
  UGFxObject* CountdownText = nullptr;
  UGFxObject* EndingClip = nullptr;
  UGFxObject* ShortTimeLeftText = nullptr;
  UGFxObject* LongTimeLeftClip = nullptr;
  UGFxObject* LongTimeLeftText = nullptr;
  UGFxObject* UnitText = nullptr;
  UGFxObject* LootReminderClip = nullptr;
  UGFxObject* SpecialLootCountText = nullptr;
  // Seconds SetTimeLeft showed last.
  INT LastTimeLeft = 0;
  DWORD TimerFlags = 0;

  // Only while shown: the countdown's "_Intro" or "_Outro".
  void PlayCountdown(UBOOL _bIntro);
  // 0 hides the number.
  void SetCountdownNumber(INT _Number);
  // Both share one clip: the last call decides.
  void ShowLootReminder(UBOOL _bShow);
  void ShowAllLootFound(UBOOL _bShow);
  void SetPaused(UBOOL _bPause);
  void PlayTimeAdded();
  // TRUE when the time shown changed (also when no clip could show it).
  UBOOL SetTimeLeft(INT _Seconds);
  void SetSpecialLootCount(INT _Found, INT _Total);
  void SetEndingVisible(UBOOL _bVisible);
  void SetLongTimeFormat(UBOOL _bLong);
  void SetSpecialLootCountVisible(UBOOL _bVisible);

  UBOOL IsLongFormat() const { return (TimerFlags & TIMERFLAG_LongFormat) != 0; }
  UBOOL IsPaused() const { return (TimerFlags & TIMERFLAG_Paused) != 0; }

  void ResetHideCounters() override;
  UBOOL IsWidgetReady() const override;
  UBOOL IsReady() const override { return IsChallengeWidgetSettled(*this); }
  // Needs the HUD, which translates its texts.
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Widget) override;
  void OnContentAttached(FName _MovieName) override;

private:
  void ShowLootLine(UBOOL _bShow, const TCHAR* _Key);
};

// The in-game leaderboard panel, "ChallengeMode_Leaderboard_mc": native code writes only the
// player's best score; the panel's rows are the movie's.
class UGloamUIChallengeModeLeaderboard : public UGloamUIHUDComponent {
  DECLARE_CLASS(UGloamUIChallengeModeLeaderboard, UGloamUIHUDComponent, CLASS_Config, GloamGame)

public:
  UGloamUIChallengeModeLeaderboard() { Kind = GLOAMUI_ChallengeLeaderboard; }

  UGFxObject* LeaderboardRoot = nullptr;
  UGFxObject* PlayerScoreText = nullptr;

  // The best score the high scores hold for the challenge's board; a UI reset keeps it.
  void SetPlayerScore(INT _Score);

  void ResetHideCounters() override;
  UBOOL IsWidgetReady() const override;
  UBOOL IsReady() const override { return IsChallengeWidgetSettled(*this); }
  UBOOL OnContentLoaded(FName _MovieName, UGFxObject* _Widget) override;
  void OnContentAttached(FName _MovieName) override;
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
