/*
 * Builds the journal's statistics page: a list of entries and, for the selected one, a stack of
 * number panels attached to the movie. FillDataProvider counts the objective records and makes one
 * entry for each kind; ShowEntry then turns an entry and the counters into panels. The counters
 * are a snapshot of the last fill, so a panel shows what was true then. BindClips must have found
 * the panel container before ShowEntry can do anything, and ClearMovieObjects drops clips and
 * entries together.
 */
#include "InGameMenus/GloamUIJournalStatsScreen.h"

#include "GloamGameInfo.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamUIHelpers.h"
#include "InGameMenus/GloamUIJournalMenu.h"
#include "Menus/GloamUIMenu.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

IMPLEMENT_CLASS(UGloamUIJournalStatsScreen) {
  PROPERTY(CompletedJobs, CPF_Transient);
  PROPERTY(CompletedSideQuests, CPF_Transient);
  PROPERTY(SideQuestCount, CPF_Transient);
  PROPERTY(CompletedGloamingObjectives, CPF_Transient);
  PROPERTY(GloamingObjectiveCount, CPF_Transient);
  PROPERTY(MissionsByPlayStyle, CPF_Transient);
  PROPERTY(PanelContainer, CPF_Transient);
  PROPERTY(PanelStack, CPF_Transient);
}

namespace {

// Walks up the outers starting above the object itself, so an object of the class does not count
// as its own owner. A null object gives FALSE.
UBOOL OwnedBy(const UObject* _Object, UClass* _Class) {
  for (const UObject* Outer = _Object ? _Object->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter())
    if (Outer->IsA(_Class)) return TRUE;
  return FALSE;
}

// Accepts a null panel, so the Add...Panel methods can pass on AttachPanel's result untested.
void SetPanelNumber(UGFxObject* _Panel, const TCHAR* _Field, INT _Value) {
  SetGFxTextFieldText(_Panel ? _Panel->GetObject(_Field) : nullptr, FString::Printf(TEXT("%d"), _Value));
}

}  // namespace

// -- Panels ----------------------------------------------------------------------------------------

UGFxObject* UGloamUIJournalStatsScreen::AttachPanel(UGFxObject* _Stack, INT _Position, const TCHAR* _Symbol, const TCHAR* _Instance) {
  UGFxObject* Panel = PanelContainer ? PanelContainer->AttachMovie(_Symbol, _Instance, -1) : nullptr;
  // The position is the panel's slot in the stack: two panels of one entry need different
  // positions, or the second would replace the first.
  if (Panel && _Stack) _Stack->SetElement(_Position, FASValue::Object(Panel));
  return Panel;
}

void UGloamUIJournalStatsScreen::AddCompletedJobsPanel(UGFxObject* _Stack, INT _Position) {
  UGFxObject* Panel = AttachPanel(_Stack, _Position, TEXT("StatsCompletedJobs"), TEXT("completedJobs_mc"));
  SetPanelNumber(Panel, TEXT("completedJobsTxt_mc"), CompletedJobs);
}

void UGloamUIJournalStatsScreen::AddSideQuestsPanel(UGFxObject* _Stack, INT _Position) {
  UGFxObject* Panel = AttachPanel(_Stack, _Position, TEXT("StatsCompletedSideQuests"), TEXT("completedSideQuests_mc"));
  SetPanelNumber(Panel, TEXT("completedSideQuestsTxt_mc"), CompletedSideQuests);
  SetPanelNumber(Panel, TEXT("totalCompletedSideQuestsTxt_mc"), SideQuestCount);
}

void UGloamUIJournalStatsScreen::AddGloamingObjectivesPanel(UGFxObject* _Stack, INT _Position) {
  UGFxObject* Panel = AttachPanel(_Stack, _Position, TEXT("StatsGloamingObjTotals"), TEXT("gloamingObjTotals_mc"));
  SetPanelNumber(Panel, TEXT("completedTOTxt_mc"), CompletedGloamingObjectives);
  SetPanelNumber(Panel, TEXT("sumTOTxt_mc"), GloamingObjectiveCount);
}

void UGloamUIJournalStatsScreen::AddMissionsPanel(UGFxObject* _Stack, INT _Position) {
  UGFxObject* Panel = AttachPanel(_Stack, _Position, TEXT("StatsCompletedMissionsTotals"), TEXT("completedMissionsTotals_mc"));
  // The slots use the same style index as the shares in FillDataProvider: 0 classic, 1
  // opportunist, 2 predator.
  SetPanelNumber(Panel, TEXT("classicGloamMissionsTxt_mc"), MissionsByPlayStyle[0]);
  SetPanelNumber(Panel, TEXT("opportunistMissionsTxt_mc"), MissionsByPlayStyle[1]);
  SetPanelNumber(Panel, TEXT("predatorMissionsTxt_mc"), MissionsByPlayStyle[2]);
}

void UGloamUIJournalStatsScreen::AddPlayStylePanel(UGFxObject* _Stack, INT _Position, const FStatsEntry& _Entry) {
  UGFxObject* Panel = AttachPanel(_Stack, _Position, TEXT("StatsPlaystyleHolder"), TEXT("playstyleHolder_mc"));
  FillPlayStylePanel(Panel, _Entry.PlayStyle, _Entry.Shares, Menu ? Menu->mMoviePlayer : nullptr);
}

UBOOL UGloamUIJournalStatsScreen::ShowEntry(INT _Index) {
  // These checks come before the old panels are removed, so a refused index, such as -1, leaves
  // the current panels on the page.
  if (!Entries.IsValidIndex(_Index) || !Menu || !PanelContainer) return FALSE;
  // The previous entry's panels make way for the new stack.
  PanelContainer->RemoveChildren();
  UGFxObject* Stack = Menu->CreateMovieArray();
  if (!Stack) return FALSE;
  const FStatsEntry& Entry = Entries(_Index);
  switch (Entry.Kind) {
  case STATSENTRY_MissionTotals:
    AddGloamingObjectivesPanel(Stack, 0);
    AddMissionsPanel(Stack, 1);
    break;
  case STATSENTRY_JobsAndSideQuests:
    AddCompletedJobsPanel(Stack, 0);
    AddSideQuestsPanel(Stack, 1);
    break;
  default: AddPlayStylePanel(Stack, 0, Entry); break;
  }
  PanelStack = Stack;
  // Handed over last, so the container receives a stack that already holds its panels.
  PanelContainer->SetObject(TEXT("stack"), Stack);
  return TRUE;
}

// -- Entries and counters --------------------------------------------------------------------------

void UGloamUIJournalStatsScreen::ComputeCounters() {
  CompletedJobs = CompletedSideQuests = SideQuestCount = CompletedGloamingObjectives = GloamingObjectiveCount = 0;
  MissionsByPlayStyle[0] = MissionsByPlayStyle[1] = MissionsByPlayStyle[2] = 0;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamObjectiveManager* Objectives = Game ? Game->mObjectiveManager : nullptr;
  // The counters are already zero at this point, so without a game or an objective manager the
  // page shows zeros and not the numbers of an earlier fill.
  if (!Objectives) return;
  TArray<UGloamObjectiveBase*> Missions;
  for (const auto& Pair : Objectives->mRecords) {
    const UGloamObjectiveBase* Objective = Pair.Key;
    if (!Objective) continue;
    const BYTE State = Pair.Value.mState;
    // The first matching class decides, so a record feeds one branch at most.
    if (Objective->IsA(UGloamGloamingObjective::StaticClass())) {
      // A cancelled one is not counted.
      if (State == GLOAMOBJ_Active || State == GLOAMOBJ_Failed || State == GLOAMOBJ_Completed) ++GloamingObjectiveCount;
      if (State == GLOAMOBJ_Completed) ++CompletedGloamingObjectives;
    } else if (Objective->IsA(UGloamObjectiveGoal::StaticClass())) {
      // A goal outside side content is counted nowhere.
      if (OwnedBy(Objective, UGloamSideContentData::StaticClass())) {
        ++SideQuestCount;
        if (State == GLOAMOBJ_Completed) ++CompletedSideQuests;
      }
    } else if (Objective->IsA(UGloamObjective::StaticClass()) && State == GLOAMOBJ_Completed) {
      // Completed objectives are sorted by owner: a job raises its own counter, while missions are
      // gathered here and split by play style in one call after the loop.
      if (OwnedBy(Objective, UGloamJobData::StaticClass())) ++CompletedJobs;
      else if (OwnedBy(Objective, UGloamMissionData::StaticClass())) Missions.AddItem(const_cast<UGloamObjectiveBase*>(Objective));
    }
  }
  CountMissionPlayStyles(Missions, MissionsByPlayStyle);
}

FString UGloamUIJournalStatsScreen::GetOptionLabelKey(INT _OptionId) const {
  // An index outside the list becomes -1, matches no case and ends in the empty key.
  switch (Entries.IsValidIndex(_OptionId) ? Entries(_OptionId).Kind : -1) {
  case STATSENTRY_MissionTotals: return TEXT("JournalStats_MissionTotals");
  case STATSENTRY_JobsAndSideQuests: return TEXT("JournalStats_JobsAndSideQuests");
  case STATSENTRY_PlayStyle: return TEXT("JournalStats_PlayStyle");
  default: return FString();
  }
}

void UGloamUIJournalStatsScreen::FillDataProvider(UGFxObject* _DataProvider) {
  // Runs before the checks below, so the counters are fresh even when there is no provider to
  // fill.
  ComputeCounters();
  Entries.Empty();
  EntryCount = 0;
  if (!_DataProvider || !Menu) return;
  INT Missions = 0;
  for (INT Style = 0; Style < 3; ++Style) Missions += MissionsByPlayStyle[Style];
  for (INT Kind = 0; Kind < STATSENTRY_Count; ++Kind) {
    FStatsEntry Entry;
    Entry.Kind = Kind;
    // The shares keep their defaults when no mission is completed, which also avoids dividing by
    // zero. With counts of 3, 5 and 2 they become 30, 50 and 20 percent and Best ends at 1.
    if (Kind == STATSENTRY_PlayStyle && Missions > 0) {
      INT Best = 0;
      for (INT Style = 0; Style < 3; ++Style) {
        Entry.Shares[Style] = 100.f * (FLOAT)MissionsByPlayStyle[Style] / (FLOAT)Missions;
        // The comparison is strict, so on a tie the lower index wins: 4, 4 and 2 give style 0.
        if (MissionsByPlayStyle[Style] > MissionsByPlayStyle[Best]) Best = Style;
      }
      Entry.PlayStyle = (BYTE)Best;
    }
    // The entry must be in the list before its label is made, because GetOptionLabelKey looks the
    // kind up there. Every kind is added in turn, so index, option id and kind are the same
    // number.
    const INT Index = Entries.AddItem(Entry);
    FGloamUIOption Option;
    Option.OptionId = Index;
    Option.Label = LocalizeText(GetOptionLabelKey(Index));
    if (UGFxObject* Row = CreateOptionObject(Option)) _DataProvider->SetElement(Index, FASValue::Object(Row));
  }
  EntryCount = Entries.Num();
  _DataProvider->SetInt(TEXT("length"), EntryCount);
}

void UGloamUIJournalStatsScreen::BindClips() {
  Super::BindClips();
  PanelContainer = GetScreenClip(TEXT("panelsHolder_mc"));
}

void UGloamUIJournalStatsScreen::ShowAnimated() {
  Super::ShowAnimated();
  // Builds the panels for the entry that is already selected, without waiting for a change of
  // selection.
  ShowEntry(SelectedOptionId);
}

void UGloamUIJournalStatsScreen::OnCurrentOptionChanged(INT _OldOptionId, INT _NewOptionId) {
  Super::OnCurrentOptionChanged(_OldOptionId, _NewOptionId);
  ShowEntry(_NewOptionId);
}

void UGloamUIJournalStatsScreen::ClearMovieObjects() {
  // With the container and the entries gone, a later ShowEntry stops at its first check.
  PanelContainer = PanelStack = nullptr;
  Entries.Empty();
  Super::ClearMovieObjects();
}
