#include "InGameMenus/GloamUIJournalStatsScreen.h"

#include "CoreSwitches.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamLoot.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPlayStyle.h"
#include "GloamStatsTracker.h"
#include "GloamUIHelpers.h"
#include "Menus/GloamUIMenu.h"
#include "UnCString.h"
#include "UnClassBuilder.h"
#include "UnGFxObjects.h"

#include <algorithm>

IMPLEMENT_CLASS(UGloamUIJournalStatsScreen) {
  PROPERTY(mFirstStack, CPF_Transient);
  PROPERTY(mSecondStack, CPF_Transient);
  PROPERTY(mCurrentFilter, CPF_Transient);
  PROPERTY(mCompletedJobs, CPF_Transient);
  PROPERTY(mCompletedSideQuests, CPF_Transient);
  PROPERTY(mSideQuestsAvailable, CPF_Transient);
  PROPERTY_INT(mStatsFlags, CPF_Transient);
  PROPERTY(mCompletedGloamingObjectives, CPF_Transient);
  PROPERTY(mGloamingObjectivesTotal, CPF_Transient);
  PROPERTY(mMissionsByPlayStyle, CPF_Transient);
  NATIVE(OnButtonClick);
}

namespace {

UGloamGameFlow* GetStatsService() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->mGameFlow : nullptr;
}

UGloamObjectiveManager* StatsObjectives() {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->mObjectiveManager : nullptr;
}

UBOOL IsCounted(const FGloamGameFlowEntry& _Entry) { return (_Entry.EntryFlags & FGloamGameFlowEntry::ENTRY_ShownInJournalStats) != 0; }

// The element-wise sum of the counted entries' totals.
void SumCountedTotals(const TArray<FGloamGameFlowEntry>& _List, FGloamGameFlowStats& _Totals) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  for (const FGloamGameFlowEntry& Entry : _List) {
    if (!IsCounted(Entry)) continue;
    FGloamGameFlowStats EntryTotals;
    UGloamGameFlow::SumEntryStats(Entry, EntryTotals, Game ? Game->GetWorld() : nullptr);
    _Totals.Add(EntryTotals);
  }
}

// Bit _Bit of a 32-bit mask; a bit past the mask's width reads as clear (kinds are 8-bit numbers).
UBOOL IsMaskBitSet(DWORD _Mask, INT _Bit) { return _Bit >= 0 && _Bit < 32 && (_Mask & (1u << _Bit)) != 0; }

INT CountGloamingObjectives(const UGloamObjectiveManager* _Objectives, BYTE _State) {
  TArray<UGloamGloamingObjective*> Found;
  if (_Objectives) _Objectives->CollectGloamingObjectives(Found, _State, FALSE);
  return Found.Num();
}

}  // namespace

// -- Set-up ----------------------------------------------------------------------------------------

void UGloamUIJournalStatsScreen::BindClips() {
  Super::BindClips();
  if (ContentClip) ContentClip->SetFunction(TEXT("onButtonActivated_CPP"), this, FName(TEXT("OnButtonClick")));
  mFirstStack = GetScreenClip(TEXT("firstStacker_mc"));
  mSecondStack = GetScreenClip(TEXT("secondStacker_mc"));
  mFilters.Empty();
  mCompletedJobs = mCompletedSideQuests = mSideQuestsAvailable = mCompletedGloamingObjectives = mGloamingObjectivesTotal = -1;
  mStatsFlags &= ~STATS_HubFilterOffered;
  if (IsDemoMode()) {
    AddMissionFilters(FGloamStatsFilter::TYPE_ActiveMission);
    mCurrentFilter = 0;
  } else {
    AddMissionFilters(FGloamStatsFilter::TYPE_CompletedMission);
    const INT ActiveMission = AddMissionFilters(FGloamStatsFilter::TYPE_ActiveMission);
    AddMissionFilters(FGloamStatsFilter::TYPE_CompletedSideQuest);
    const INT ActiveSideQuest = AddMissionFilters(FGloamStatsFilter::TYPE_ActiveSideQuest);
    const UBOOL bHub = (mStatsFlags & STATS_HubFilterOffered) != 0;
    if (bHub) AddHubFilter();
    AddOverallFilter();
    const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
    if (ActiveMission != -1) mCurrentFilter = ActiveMission;
    else if (ActiveSideQuest != -1) mCurrentFilter = ActiveSideQuest;
    else if (bHub && Game && GetPlayerWorldContext(Game) == PWC_Hub) mCurrentFilter = mFilters.Num() - 2;
    else mCurrentFilter = mFilters.Num() - 1;
  }
  ShowCurrentFilter();
  if (UGFxObject* Navigator = GetScreenClip(TEXT("filterNavigator_mc"))) Navigator->SetVisible(mFilters.Num() > 1);
}

INT UGloamUIJournalStatsScreen::AddMissionFilters(BYTE _Kind) {
  const UGloamObjectiveManager* Objectives = StatsObjectives();
  const UGloamGameFlow* Service = GetStatsService();
  if (!Objectives || !Service) return -1;
  const UBOOL bMissions = _Kind == FGloamStatsFilter::TYPE_ActiveMission || _Kind == FGloamStatsFilter::TYPE_CompletedMission;
  const UBOOL bActive = _Kind == FGloamStatsFilter::TYPE_ActiveMission || _Kind == FGloamStatsFilter::TYPE_ActiveSideQuest;
  const BYTE State = bActive ? GLOAMOBJ_Active : GLOAMOBJ_Completed;
  TArray<UGloamObjectiveGoal*> Goals;
  if (bMissions) Objectives->CollectMissionGoals(Goals, State, TRUE);
  else Objectives->CollectSideContentGoals(Goals, State, TRUE);
  if (_Kind == FGloamStatsFilter::TYPE_CompletedSideQuest) mCompletedSideQuests = 0;

  struct FKept {
    UGloamObjectiveGoal* Goal;
    INT EntryIndex;
  };
  TArray<FKept> Kept;
  const TArray<FGloamGameFlowEntry>& List =
      Service->mEntryLists[bMissions ? UGloamGameFlow::CATEGORY_Missions : UGloamGameFlow::CATEGORY_SideContent];
  for (UGloamObjectiveGoal* Goal : Goals) {
    INT EntryIndex = INDEX_NONE;
    const FGloamGameFlowEntry* Entry = UGloamGameFlow::FindStatsEntryForObject(List, Goal, &EntryIndex);
    if (!Entry || (bMissions && !IsCounted(*Entry))) continue;
    Kept.AddItem(FKept{Goal, EntryIndex});
    if (_Kind == FGloamStatsFilter::TYPE_CompletedMission && (Entry->EntryFlags & FGloamGameFlowEntry::ENTRY_JournalFlag))
      mStatsFlags |= STATS_HubFilterOffered;
    if (_Kind == FGloamStatsFilter::TYPE_CompletedSideQuest) ++mCompletedSideQuests;
  }
  std::stable_sort(Kept.begin(), Kept.end(), [](const FKept& _A, const FKept& _B) { return _A.EntryIndex < _B.EntryIndex; });

  UGloamStatsTracker* Tracker = GetStatsTracker();
  const INT First = Kept.Num() > 0 ? mFilters.Num() : -1;
  for (const FKept& Each : Kept) {
    FGloamStatsFilter Filter;
    Filter.Type = _Kind;
    Filter.Goal = Each.Goal;
    if (!Tracker || !Tracker->FindStatEntry(Each.Goal, Filter.Statistics)) Filter.Statistics = FGloamStatsRecord();
    if (_Kind == FGloamStatsFilter::TYPE_CompletedMission && ComputePlayStyleScores(Filter.Statistics, Each.Goal, Filter.PlayStyleScores))
      Filter.DominantPlayStyle = SelectDominantPlayStyle(Filter.PlayStyleScores);
    if (!Service->SumStatsForObject(Each.Goal, Filter.Totals)) Filter.Totals = FGloamGameFlowStats();
    BuildMissionLocationTexts(bMissions ? 0 : 1, Each.Goal, Filter.LabelText, Filter.TypeText);
    if (_Kind == FGloamStatsFilter::TYPE_ActiveMission) Filter.StateText = LocalizeText(TEXT("Stats_MissionActive"));
    if (_Kind == FGloamStatsFilter::TYPE_ActiveSideQuest) Filter.StateText = LocalizeText(TEXT("Stats_SideQuestActive"));
    mFilters.AddItem(Filter);
  }
  return First;
}

void UGloamUIJournalStatsScreen::AddHubFilter() {
  FGloamStatsFilter Filter;
  Filter.Type = FGloamStatsFilter::TYPE_Hub;
  if (const UGloamStatsTracker* Tracker = GetStatsTracker()) Filter.Statistics = Tracker->HubRecord;
  const UGloamGameFlow* Service = GetStatsService();
  if (Service) SumCountedTotals(Service->mEntryLists[UGloamGameFlow::CATEGORY_HubMissions], Filter.Totals);
  Filter.LabelText = LocalizeText(TEXT("Stats_Filter_Hub"));
  mFilters.AddItem(Filter);
  TArray<UGloamObjectiveGoal*> Jobs;
  if (const UGloamObjectiveManager* Objectives = StatsObjectives()) Objectives->CollectJobGoals(Jobs, GLOAMOBJ_Completed, TRUE);
  mCompletedJobs = Jobs.Num();
  mSideQuestsAvailable = Service ? Service->mEntryLists[UGloamGameFlow::CATEGORY_SideContent].Num() : 0;
}

void UGloamUIJournalStatsScreen::AddOverallFilter() {
  FGloamStatsFilter Filter;
  Filter.Type = FGloamStatsFilter::TYPE_Overall;
  UGloamStatsTracker* Tracker = GetStatsTracker();
  if (Tracker) Filter.Statistics = Tracker->GlobalRecord;
  if (const UGloamGameFlow* Service = GetStatsService()) {
    for (const INT Category : {UGloamGameFlow::CATEGORY_Missions, UGloamGameFlow::CATEGORY_SideContent, UGloamGameFlow::CATEGORY_Further}) {
      const TArray<FGloamGameFlowEntry>& List = Service->mEntryLists[Category];
      SumCountedTotals(List, Filter.Totals);
      // What an entry kept out of the journal's statistics counted leaves the whole game's too.
      for (const FGloamGameFlowEntry& Entry : List) {
        FGloamStatsRecord Left;
        if (IsCounted(Entry) || !Tracker || !Tracker->CopyRecordById(Entry.Name, Left)) continue;
        FGloamStatsRecord& Whole = Filter.Statistics;
        Whole.LootCounts[FLootTally::PickPockets] -= Left.LootCounts[FLootTally::PickPockets];
        Whole.Stat24 -= Left.Stat24;
        Whole.Stat15 -= Left.Stat15;
        Whole.Stat10 -= Left.Stat10;
        Whole.Stat08 -= Left.Stat08;
        Whole.Stat03 -= Left.Stat03;
      }
    }
  }
  Filter.LabelText = LocalizeText(TEXT("Stats_Filter_Overall"));
  mFilters.AddItem(Filter);
  const UGloamObjectiveManager* Objectives = StatsObjectives();
  // Cancelled ones (state 1) are not counted.
  mCompletedGloamingObjectives = CountGloamingObjectives(Objectives, GLOAMOBJ_Completed);
  mGloamingObjectivesTotal = mCompletedGloamingObjectives + CountGloamingObjectives(Objectives, GLOAMOBJ_Active) +
                             CountGloamingObjectives(Objectives, GLOAMOBJ_Failed);
  mMissionsByPlayStyle[0] = mMissionsByPlayStyle[1] = mMissionsByPlayStyle[2] = 0;
  for (INT Index = 0; Index < mFilters.Num() && mFilters(Index).Type == FGloamStatsFilter::TYPE_CompletedMission; ++Index) {
    const INT Style = mFilters(Index).DominantPlayStyle;
    if (Style >= 0 && Style < 3) ++mMissionsByPlayStyle[Style];
  }
}

// -- Showing a filter ------------------------------------------------------------------------------

UGFxObject* UGloamUIJournalStatsScreen::AttachPanel(UGFxObject* _Panels, INT _Index, const TCHAR* _Symbol, const TCHAR* _Instance) {
  UGFxObject* Panel = mFirstStack ? mFirstStack->AttachMovie(_Symbol, _Instance, -1) : nullptr;
  if (Panel && _Panels) _Panels->SetElement(_Index, FASValue::Object(Panel));
  return Panel;
}

void UGloamUIJournalStatsScreen::AddStatRow(UGFxObject* _Rows, INT _Index, const FString& _Key, const FString& _Value) {
  UGFxObject* Row = mSecondStack ? mSecondStack->AttachMovie(TEXT("StatHolder"), FString::Printf(TEXT("statHolder%d_mc"), _Index), -1)
                                 : nullptr;
  if (!Row) return;
  // The row titles take one argument, which the page leaves empty.
  SetGFxTextFieldText(Row->GetObject(TEXT("titleTxt_mc")), LocalizeText(_Key).Replace(TEXT("%s"), TEXT("")));
  SetGFxTextFieldText(Row->GetObject(TEXT("valueTxt_mc")), _Value);
  if (_Rows) _Rows->SetElement(_Index, FASValue::Object(Row));
}

void UGloamUIJournalStatsScreen::AddObjectivePanel(UGFxObject* _Panels, INT _Index, const FGloamStatsFilter& _Filter) {
  UGFxObject* Holder = mFirstStack ? mFirstStack->AttachMovie(TEXT("GloamingObjHolder"), TEXT("gloamingObjHolder_mc"), -1) : nullptr;
  if (!Holder || !Menu) return;
  UGFxObject* Stacker = Holder->GetObject(TEXT("gloamingObjStacker_mc"));
  UGFxObject* Children = Menu->CreateMovieArray();
  const UBOOL bCompleted = _Filter.Type == FGloamStatsFilter::TYPE_CompletedMission || _Filter.Type == FGloamStatsFilter::TYPE_CompletedSideQuest;
  const DWORD Recorded = _Filter.Statistics.CollectibleMaskA;
  const DWORD Second = _Filter.Statistics.CollectibleMaskB;
  INT Made = 0;
  for (INT Slot = 0; _Filter.Goal && Slot < GLOAMPLAYSTYLE_Count; ++Slot) {
    UGloamGloamingObjective* Objective = _Filter.Goal->mGloamingObjectives[Slot];
    if (!Objective) continue;
    UGFxObject* Data = nullptr;
    BYTE State = GLOAMOBJ_Inactive;
    if (bCompleted) {
      const BYTE Kind = Objective->OwnerListIndex;
      if (Kind != GLOAMPLAYSTYLE_Hybrid && _Filter.Type == FGloamStatsFilter::TYPE_CompletedMission && !IsMaskBitSet(Recorded, Kind))
        continue;
      State = (BYTE)(GLOAMOBJ_Failed + (IsMaskBitSet(Second, Kind) ? 1 : 0));
    } else {
      Data = Menu->CreateMovieObject(TEXT("Object"));
    }
    const FString Label = bCompleted ? TEXT("JStatCompleted") : TEXT("JStatActive");
    const UBOOL bNoRecord = Recorded == 0 && _Filter.Type != FGloamStatsFilter::TYPE_ActiveMission;
    UGFxObject* Clip = AttachGloamingObjectiveClip(Objective, !bCompleted, bNoRecord, Holder, Label,
                                                   FString::Printf(TEXT("GloamObjStackerChild_%d"), Made), -1.f, Stacker, nullptr,
                                                   Data, State);
    if (Clip && Children) Children->SetElement(Made++, FASValue::Object(Clip));
  }
  if (Stacker) Stacker->SetObject(TEXT("stack"), Children);
  Holder->SetVisible(Made > 0);
  if (_Panels) _Panels->SetElement(_Index, FASValue::Object(Holder));
}

void UGloamUIJournalStatsScreen::ShowCurrentFilter() {
  if (!mFilters.IsValidIndex(mCurrentFilter) || !Menu) return;
  const FGloamStatsFilter& Filter = mFilters(mCurrentFilter);
  UGFxObject* Panels = Menu->CreateMovieArray();
  UGFxObject* Rows = Menu->CreateMovieArray();
  // The last filter's clips make way for the new ones.
  if (mFirstStack) mFirstStack->RemoveChildren();
  if (mSecondStack) mSecondStack->RemoveChildren();
  const auto SetNumber = [](UGFxObject* _Panel, const TCHAR* _Field, INT _Value) {
    SetGFxTextFieldText(_Panel ? _Panel->GetObject(_Field) : nullptr, FString::Printf(TEXT("%d"), _Value));
  };
  switch (Filter.Type) {
  case FGloamStatsFilter::TYPE_Overall: {
    UGFxObject* Totals = AttachPanel(Panels, 0, TEXT("StatsGloamingObjTotals"), TEXT("gloamingObjTotals_mc"));
    SetNumber(Totals, TEXT("completedTOTxt_mc"), mCompletedGloamingObjectives);
    SetNumber(Totals, TEXT("sumTOTxt_mc"), mGloamingObjectivesTotal);
    UGFxObject* Missions = AttachPanel(Panels, 1, TEXT("StatsCompletedMissionsTotals"), TEXT("completedMissionsTotals_mc"));
    SetNumber(Missions, TEXT("classicGloamMissionsTxt_mc"), mMissionsByPlayStyle[0]);
    SetNumber(Missions, TEXT("opportunistMissionsTxt_mc"), mMissionsByPlayStyle[1]);
    SetNumber(Missions, TEXT("predatorMissionsTxt_mc"), mMissionsByPlayStyle[2]);
    break;
  }
  case FGloamStatsFilter::TYPE_CompletedMission: {
    UGFxObject* Style = AttachPanel(Panels, 0, TEXT("StatsPlaystyleHolder"), TEXT("playstyleHolder_mc"));
    const FLOAT(&Shares)[3] = Filter.PlayStyleScores;
    FillPlayStylePanel(Style, (BYTE)Filter.DominantPlayStyle, Shares, Menu->mMoviePlayer);
    AddObjectivePanel(Panels, 1, Filter);
    break;
  }
  case FGloamStatsFilter::TYPE_Hub: {
    UGFxObject* Jobs = AttachPanel(Panels, 0, TEXT("StatsCompletedJobs"), TEXT("completedJobs_mc"));
    SetNumber(Jobs, TEXT("completedJobsTxt_mc"), mCompletedJobs);
    UGFxObject* Quests = AttachPanel(Panels, 1, TEXT("StatsCompletedSideQuests"), TEXT("completedSideQuests_mc"));
    SetNumber(Quests, TEXT("completedSideQuestsTxt_mc"), mCompletedSideQuests);
    SetNumber(Quests, TEXT("totalCompletedSideQuestsTxt_mc"), mSideQuestsAvailable);
    break;
  }
  default: AddObjectivePanel(Panels, 0, Filter); break;
  }
  if (mFirstStack) mFirstStack->SetObject(TEXT("stack"), Panels);
  if (ContentClip) {
    ContentClip->SetString(TEXT("filterLabelText"), Filter.LabelText);
    ContentClip->SetString(TEXT("filterTypeText"), Filter.TypeText);
    ContentClip->SetString(TEXT("filterStateText"), Filter.StateText);
  }

  const FGloamStatsRecord& Stats = Filter.Statistics;
  const UBOOL bQuest = Filter.Type >= FGloamStatsFilter::TYPE_ActiveMission && Filter.Type <= FGloamStatsFilter::TYPE_CompletedSideQuest;
  const FLOAT Time = bQuest ? Stats.RunActiveTime : Stats.TotalPlayTime;
  const UBOOL bOverall = Filter.Type == FGloamStatsFilter::TYPE_Overall;
  const INT* Loot = Stats.LootCounts;
  const INT LootTotal = Filter.Totals.Counters[FLootTally::LootPickedUp];
  const INT CollectionTotal = Filter.Totals.Counters[FLootTally::SpecialLootPickedUp];
  INT Row = 0;
  AddStatRow(Rows, Row++, TEXT("Global_PlayedTime"), FormatDuration((INT)Time, FALSE));
  if (!bOverall && CollectionTotal != 0)
    AddStatRow(Rows, Row++, TEXT("MissionRecap_Stat_CollectionLootPickUp"),
               FString::Printf(TEXT("%i/%i"), Loot[FLootTally::SpecialLootPickedUp], CollectionTotal));
  AddStatRow(Rows, Row++, TEXT("MissionRecap_Stat_MonetaryValueOfLootPickedUp"),
             FString::Printf(TEXT("%i G"), Loot[FLootTally::MonetaryValueOfLootPickedUp]));
  if (!bOverall && LootTotal != 0)
    AddStatRow(Rows, Row++, TEXT("MissionRecap_Stat_LootPickedUp"), FString::Printf(TEXT("%i/%i"), Loot[FLootTally::LootPickedUp], LootTotal));
  const struct {
    const TCHAR* Key;
    INT Value;
  } Counters[] = {{TEXT("MissionRecap_Stat_NbPickPockets"), Loot[FLootTally::PickPockets]},
                  {TEXT("MissionRecap_Stat_NbLockPicks"), Stats.Stat24},
                  {TEXT("MissionRecap_Stat_KOs"), Stats.Stat15},
                  {TEXT("MissionRecap_Stat_Suspicious"), Stats.Stat10},
                  {TEXT("MissionRecap_Stat_NbDetections"), Stats.Stat08},
                  {TEXT("MissionRecap_Stat_Kills"), Stats.Stat03}};
  for (const auto& Counter : Counters) AddStatRow(Rows, Row++, Counter.Key, FString::Printf(TEXT("%d"), Counter.Value));
  if (mSecondStack) mSecondStack->SetObject(TEXT("stack"), Rows);
}

// -- Navigation ------------------------------------------------------------------------------------

void UGloamUIJournalStatsScreen::StepFilter(INT _Step) {
  if (mFilters.Num() == 0 || IsDemoMode()) return;
  const INT Old = mCurrentFilter;
  mCurrentFilter = ((mCurrentFilter + _Step) % mFilters.Num() + mFilters.Num()) % mFilters.Num();
  if (mCurrentFilter != Old) ShowCurrentFilter();
}

void UGloamUIJournalStatsScreen::OnButtonClick(UGFxObject* _Event) {
  const FString Orientation = _Event ? _Event->GetString(TEXT("arrowOrientation")) : FString();
  if (Orientation == TEXT("previous")) StepFilter(-1);
  else if (Orientation == TEXT("next")) StepFilter(1);
}

void UGloamUIJournalStatsScreen::UpdateScreen(FLOAT _DeltaTime) {
  Super::UpdateScreen(_DeltaTime);
  if (!Menu || !Menu->mActionMapManager || IsDemoMode()) return;
  if (Menu->IsActionRequested(FName(TEXT("StationMenu_PrevPanel")))) StepFilter(-1);
  else if (Menu->IsActionRequested(FName(TEXT("StationMenu_NextPanel")))) StepFilter(1);
}

void UGloamUIJournalStatsScreen::ClearMovieObjects() {
  mFirstStack = mSecondStack = nullptr;
  mFilters.Empty();
  mCurrentFilter = -1;
  Super::ClearMovieObjects();
}
