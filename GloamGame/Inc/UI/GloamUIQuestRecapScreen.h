// The recap that closes a story mission or a side quest: the mission recap menu (opened by its
// menu-level component, UI kind 36) on one recap screen. The screen shows the mission's main goal,
// then reveals its panels one at a time, each with a sound: the rewards, the play style the player
// showed, the goal's pilfering objectives and a table of statistics. Once all are out the player
// goes on or, after a question, plays the mission again. While the recap is open the HUD's gameplay
// group is hidden, the hero is hidden from the AI and passive, and the engine carries its recap bit.
#pragma once

#include "Broadcast/BroadcastSubscriber.h"
#include "GloamLoot.h"
#include "GloamStatsRecord.h"
#include "Menus/GloamUIMenu.h"
#include "Menus/GloamUIMenuScreen.h"

class UGloamObjectiveGoal;
class UGloamGloamingObjective;

// The sound kinds of the recap (the menu's own entries of its sound settings).
enum EGloamRecapSound : INT {
  RECAPSOUND_ScreenShown = 24,
  RECAPSOUND_ObjectivesTitle = 25,
  RECAPSOUND_NoDetectionsRow = 26,
  RECAPSOUND_NoKillsRow = 27,
  RECAPSOUND_AllLootRow = 28,
  RECAPSOUND_PlayStyle = 30,
  RECAPSOUND_StatsTitle = 31,
  RECAPSOUND_StatsRow = 32,
  RECAPSOUND_OtherRow = 35,
};

// The platform's restart questions.
inline constexpr INT RECAPQUESTION_RestartSideQuest = 18;
inline constexpr INT RECAPQUESTION_RestartMission = 22;

class UGloamUIMissionRecapMenu : public UGloamUIMenu {
  DECLARE_CLASS(UGloamUIMissionRecapMenu, UGloamUIMenu, CLASS_Config, GloamGame)

public:
  // The menu's flag bit set once its movie is there.
  static constexpr DWORD MENU_RecapLoaded = 0x20;

  // Kinds 24 to 32, 7 and 9 from the recap's own entries of the sound settings, 6 and 8 from the
  // second set's; the base's for an empty entry, missing settings or any other kind.
  UAkEvent* GetMenuSound(INT _Kind) const override;
  // The base, then the hero is hidden from the AI, marked and made passive.
  void OnMovieLoaded(UBOOL _bShowBackground) override;
  // The base, then the hero is seen by the AI again and unmarked.
  void RequestClose() override;
};

// A panel of the reveal and the sound it comes with.
struct FRevealStep {
  UGFxObject* Clip = nullptr;
  BYTE SoundKind = 0;
};

class UGloamUIQuestRecapScreen : public UGloamUIMenuScreen, public BroadcastReceiver {
  DECLARE_ABSTRACT_CLASS(UGloamUIQuestRecapScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  enum : DWORD { RECAP_RevealStarted = 0x1 };
  // No style computed yet (the movie has no play-style panel, or there is no goal).
  static constexpr BYTE PlayStyleNone = 4;

  UGFxObject* PlayStyleClip = nullptr;
  UGFxObject* GloamingTitleClip = nullptr;
  UGFxObject* GloamingHolder = nullptr;
  UGFxObject* StatsTitleClip = nullptr;
  UGFxObject* StatsHolder = nullptr;
  // The panels in the order they appear.
  NOT_REFLECTED TArray<FRevealStep> RevealSteps;
  UGloamObjectiveGoal* Goal = nullptr;
  // The goal's statistics as the tracker holds them, and what the mission holds.
  NOT_REFLECTED FGloamStatsRecord Stats;
  NOT_REFLECTED FLootTally Totals;
  BYTE PlayStyle = 0;
  // Script-set: before the first panel, and between two.
  FLOAT RevealDelay = 0.f;
  DWORD RecapFlags = 0;
  FLOAT RevealTimer = 0.f;
  FLOAT RevealInterval = 0.f;
  // The next step to reveal; -1 when nothing is left.
  INT RevealIndex = -1;
  // Hears the context bar's clicks while the screen lives.
  UBroadcastSubscriber* mSubscriber = nullptr;

  UGloamUIQuestRecapScreen();

  // -- Screen overrides ------------------------------------------------------------------------
  void UpdateScreen(FLOAT _DeltaTime) override;
  // Coming up the prompts, the context bar and the frame's tilt are refreshed; going, the prompts
  // and the bar.
  void OnFocusGained() override;
  void OnFocusLost() override;
  // Continue and restart once the reveal is done; nothing before (never the base's entries).
  void CollectContextActions(TArray<FGloamUIContextAction>& _Actions) override;
  UBOOL AnimatesContextBar() const override { return TRUE; }
  UBOOL IsActionFocused() const override { return TRUE; }
  // An objective screen data's objective, when it is a goal.
  void SetScreenData(UObject* _ScreenData) override;
  void OnUnloaded() override;
  // The recap bit, the HUD hidden, the panels built (all hidden) and the reveal armed.
  void BindClips() override;
  void ShowAnimated() override;
  // Undoes BindClips' HUD hiding and engine bit; the panels are forgotten.
  void ClearMovieObjects() override;
  // Either restart question answered yes: the chapter loads again once the menu has closed.
  void OnDialogAccepted() override;
  // The statistics title, then the rows, laid out one under the other.
  void FillStatistics();

  // -- The reveal ------------------------------------------------------------------------------
  void TickReveal(FLOAT _DeltaTime);
  // Every panel out at once, at "_Default".
  void SkipReveal();
  UBOOL IsRevealDone() const { return (RecapFlags & RECAP_RevealStarted) && RevealIndex == -1; }
  void AskRestart();
  void RequestMenuClose();

  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override;
  void BeginDestroy() override;

  // The sound kind a pilfering objective's row comes with.
  static BYTE GetObjectiveSoundKind(const UGloamGloamingObjective* _Objective);

protected:
  void BuildRewardsPanel();
  void BuildPlayStylePanel();
  void BuildObjectivesPanel();
  void AddStatRow(const TCHAR* _Key, const FString& _Value);
  // The mission's statistics rows.
  virtual void AddStatisticsRows();
};

class UGloamUIStoryMissionRecapScreen : public UGloamUIQuestRecapScreen {
  DECLARE_CLASS(UGloamUIStoryMissionRecapScreen, UGloamUIQuestRecapScreen, CLASS_Config, GloamGame)
};

class UGloamUISideQuestRecapScreen : public UGloamUIQuestRecapScreen {
  DECLARE_CLASS(UGloamUISideQuestRecapScreen, UGloamUIQuestRecapScreen, CLASS_Config, GloamGame)

public:
  enum : DWORD { SIDEQUEST_HasLeaderboard = 0x1 };
  DWORD SideQuestFlags = 0;

  // On the heist mission the context bar offers the leaderboards until the reveal ends.
  void BindClips() override;
  // The leaderboards input opens the heist's board at any time of the recap.
  void UpdateScreen(FLOAT _DeltaTime) override;
};
