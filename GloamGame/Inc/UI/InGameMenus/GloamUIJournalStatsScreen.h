// The journal's statistics page: for the entry selected in its list, a stack of panels attached
// under the panel container: the gloaming-objective totals and the missions by play style, the
// completed jobs and side quests, or the play-style panel.
#pragma once

#include "Menus/GloamUIListScreen.h"

class UGloamUIJournalStatsScreen : public UGloamUIListDisplayerScreen {
  DECLARE_CLASS(UGloamUIJournalStatsScreen, UGloamUIListDisplayerScreen, CLASS_Config, GloamGame)

public:
  enum : INT { STATSENTRY_MissionTotals = 0, STATSENTRY_JobsAndSideQuests = 1, STATSENTRY_PlayStyle = 2, STATSENTRY_Count };

  // One entry of the list; a play-style entry carries the style and the shares it shows.
  struct FStatsEntry {
    INT Kind = STATSENTRY_MissionTotals;
    BYTE PlayStyle = 4;
    FLOAT Shares[3] = {0.f, 0.f, 0.f};
  };

  NOT_REFLECTED TArray<FStatsEntry> Entries;
  // The counters the panels show.
  INT CompletedJobs = 0;
  INT CompletedSideQuests = 0;
  INT SideQuestCount = 0;
  INT CompletedGloamingObjectives = 0;
  INT GloamingObjectiveCount = 0;
  INT MissionsByPlayStyle[3] = {0, 0, 0};
  // The panels' container and the stack of the shown entry.
  UGFxObject* PanelContainer = nullptr;
  UGFxObject* PanelStack = nullptr;

  void AddCompletedJobsPanel(UGFxObject* _Stack, INT _Position);
  void AddSideQuestsPanel(UGFxObject* _Stack, INT _Position);
  void AddGloamingObjectivesPanel(UGFxObject* _Stack, INT _Position);
  void AddMissionsPanel(UGFxObject* _Stack, INT _Position);
  void AddPlayStylePanel(UGFxObject* _Stack, INT _Position, const FStatsEntry& _Entry);
  // A new stack with the entry's panels; the container's "stack" is it. FALSE outside the entries.
  UBOOL ShowEntry(INT _Index);
  // The counters, from the running game's objectives and statistics.
  void ComputeCounters();

  FString GetOptionLabelKey(INT _OptionId) const override;
  void FillDataProvider(UGFxObject* _DataProvider) override;
  void BindClips() override;
  void ShowAnimated() override;
  void OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) override;
  void ClearMovieObjects() override;

private:
  // A new panel of the symbol under the container, stored at the position.
  UGFxObject* AttachPanel(UGFxObject* _Stack, INT _Position, const TCHAR* _Symbol, const TCHAR* _Instance);
};
