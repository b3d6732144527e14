// The journal's statistics page: the player's statistics under a choice of filters (each completed
// or active mission and side quest, the hub, the whole game). A filter fills two stacks: panels
// (pilfering objectives, play style, objective totals, completed jobs and side quests) in the first,
// statistic rows (time played, loot, pickpockets, ...) in the second. The player steps through the
// filters with two input actions or the movie's arrows.
#pragma once

#include "GloamGameFlow.h"
#include "GloamStatsRecord.h"
#include "Menus/GloamUIMenuScreen.h"

class UGloamObjectiveGoal;

// One filter of the statistics page.
struct FGloamStatsFilter {
  enum : BYTE {
    TYPE_Overall = 0,
    TYPE_ActiveMission = 1,
    TYPE_CompletedMission = 2,
    TYPE_ActiveSideQuest = 3,
    TYPE_CompletedSideQuest = 4,
    TYPE_Hub = 5,
    TYPE_None = 6,
  };
  BYTE Type = TYPE_None;
  // The quest's goal; null for the overall and hub filters.
  UGloamObjectiveGoal* Goal = nullptr;
  FGloamStatsRecord Statistics;
  // The totals of the quest's statistics entry: counter 0 the loot total, 2 the collection-loot total.
  FGloamGameFlowStats Totals;
  // 0 to 2, 3 hybrid, 4 none.
  INT DominantPlayStyle = 4;
  FLOAT PlayStyleScores[3] = {0.f, 0.f, 0.f};
  FString LabelText;
  FString TypeText;
  FString StateText;
};

class UGloamUIJournalStatsScreen : public UGloamUIMenuScreen {
  DECLARE_CLASS(UGloamUIJournalStatsScreen, UGloamUIMenuScreen, CLASS_Config, GloamGame)

public:
  enum : DWORD { STATS_HubFilterOffered = 0x1 };

  // "firstStacker_mc" (panels) and "secondStacker_mc" (rows).
  UGFxObject* mFirstStack = nullptr;
  UGFxObject* mSecondStack = nullptr;
  NOT_REFLECTED TArray<FGloamStatsFilter> mFilters;
  INT mCurrentFilter = -1;
  INT mCompletedJobs = -1;
  INT mCompletedSideQuests = -1;
  INT mSideQuestsAvailable = -1;
  DWORD mStatsFlags = 0;
  INT mCompletedGloamingObjectives = -1;
  INT mGloamingObjectivesTotal = -1;
  // By play style 0, 1, 2.
  INT mMissionsByPlayStyle[3] = {0, 0, 0};

  // Builds the filters and shows the current one.
  void BindClips() override;
  // The movie's arrows: "arrowOrientation" "previous" or "next".
  SCRIPT_NATIVE(void, OnButtonClick, (UGFxObject * _Event))
  // "StationMenu_PrevPanel" and "StationMenu_NextPanel" step through the filters.
  void UpdateScreen(FLOAT _DeltaTime) override;
  void ClearMovieObjects() override;

  // The index of the first filter added, -1 when none.
  INT AddMissionFilters(BYTE _Kind);
  void AddHubFilter();
  void AddOverallFilter();
  void ShowCurrentFilter();
  void AddStatRow(UGFxObject* _Rows, INT _Index, const FString& _Key, const FString& _Value);
  void AddObjectivePanel(UGFxObject* _Panels, INT _Index, const FGloamStatsFilter& _Filter);

private:
  // Moves by one filter, wrapping at both ends; the stacks are rebuilt when the index changed.
  void StepFilter(INT _Step);
  UGFxObject* AttachPanel(UGFxObject* _Panels, INT _Index, const TCHAR* _Symbol, const TCHAR* _Instance);
};
