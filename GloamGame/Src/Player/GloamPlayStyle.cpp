/*
 * Turns a statistics record into three play-style scores, picks the dominant style, and finds the
 * name under which an objective's or a piece of content's statistics are filed. The lookups go
 * through the entry lists of the running game's flow, so without one they give an empty name or
 * FALSE. Scoring takes two calls: ComputePlayStyleScores weighs the counters with the mission
 * entry's weights, and SelectDominantPlayStyle compares the scores it filled.
 */
#include "GloamPlayStyle.h"

#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamStatsRecord.h"
#include "GloamStatsTracker.h"

namespace {
// The lead a style needs over both others. Scores are fractions of one, so this is two percentage
// points.
constexpr FLOAT DominanceMargin = 0.02f;

// The statistics a style weighs, each an unsigned counter, in the weights' order: lights put out,
// chases ended, the context's new values less those new to the whole game too, counter 36, the NPC
// counters by kind (16, 17, 18), counters 4 and 5, disturbances investigated, counter 3.
void GatherInputs(const FGloamStatsRecord& _Record, FLOAT _Out[GAMEFLOW_PlayStyleInputs]) {
  // The third value is an unsigned difference, so it is meaningful only while Stat14 does not
  // exceed Stat13.
  const DWORD Counters[GAMEFLOW_PlayStyleInputs] = {
      (DWORD)_Record.Stat27, (DWORD)_Record.Stat26, (DWORD)_Record.Stat13 - (DWORD)_Record.Stat14,
      (DWORD)_Record.Stat36, (DWORD)_Record.Stat16, (DWORD)_Record.Stat17, (DWORD)_Record.Stat18,
      (DWORD)_Record.Stat04, (DWORD)_Record.Stat05, (DWORD)_Record.Stat09, (DWORD)_Record.Stat03,
  };
  for (INT Index = 0; Index < GAMEFLOW_PlayStyleInputs; ++Index) _Out[Index] = (FLOAT)Counters[Index];
}

const UGloamGameFlow* RunningGameFlow() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->mGameFlow : nullptr;
}

FName EntryName(const UGloamGameFlow* _Flow, INT _Category, const UGloamObjectiveBase* _Objective) {
  const FGloamGameFlowEntry* Entry = UGloamGameFlow::FindStatsEntryForObject(_Flow->mEntryLists[_Category], _Objective);
  return Entry ? Entry->Name : FName();
}
}  // namespace

FName GetContentStatisticId(const UObject* _Content) {
  const UGloamGameFlow* Flow = RunningGameFlow();
  if (!Flow || !_Content) return FName();
  // The first list with a match gives the name, so content listed as both a mission and a
  // challenge goes by its mission entry.
  for (INT Category : {UGloamGameFlow::CATEGORY_Missions, UGloamGameFlow::CATEGORY_SideContent, UGloamGameFlow::CATEGORY_Challenges}) {
    const FGloamGameFlowEntry* Entry = UGloamGameFlow::FindStatsEntryForObject(Flow->mEntryLists[Category], _Content);
    if (Entry) return Entry->Name;
  }
  return FName();
}

// The quest data's class picks the list. A mission found only among the hub missions shares the
// one hub id, as does a quest of none of the three classes; side content and challenges without an
// entry get an empty name.
FName GetStatisticId(const UGloamObjectiveBase* _Objective) {
  const UGloamGameFlow* Flow = RunningGameFlow();
  const UGloamQuestData* Quest = _Objective ? _Objective->GetQuestData() : nullptr;
  if (!Flow || !Quest) return FName();
  if (Quest->IsA(UGloamMissionData::StaticClass())) {
    const FName Mission = EntryName(Flow, UGloamGameFlow::CATEGORY_Missions, _Objective);
    if (!Mission.IsNone()) return Mission;
    return UGloamGameFlow::FindStatsEntryForObject(Flow->mEntryLists[UGloamGameFlow::CATEGORY_HubMissions], _Objective)
               ? UGloamStatsTracker::HubId()
               : FName();
  }
  if (Quest->IsA(UGloamSideContentData::StaticClass())) return EntryName(Flow, UGloamGameFlow::CATEGORY_SideContent, _Objective);
  if (Quest->IsA(UGloamChallengeData::StaticClass())) return EntryName(Flow, UGloamGameFlow::CATEGORY_Challenges, _Objective);
  return UGloamStatsTracker::HubId();
}

UBOOL ComputePlayStyleScores(const FGloamStatsRecord& _Record, const UGloamObjectiveBase* _Objective,
                             FLOAT _OutScores[PLAYSTYLE_ScoreCount]) {
  const UGloamGameFlow* Flow = RunningGameFlow();
  const FGloamGameFlowEntry* Entry =
      Flow ? UGloamGameFlow::FindStatsEntryForObject(Flow->mEntryLists[UGloamGameFlow::CATEGORY_Missions], _Objective) : nullptr;
  // On FALSE _OutScores is left as it was, so the result must be tested before the scores are
  // read.
  if (!Entry) return FALSE;

  FLOAT TotalWeight = 0.f;
  for (FLOAT Weight : Entry->PlayStyleWeights) TotalWeight += Weight;
  FLOAT Inputs[GAMEFLOW_PlayStyleInputs];
  GatherInputs(_Record, Inputs);
  FLOAT Raw[PLAYSTYLE_ScoreCount] = {};
  // Without weights no style scores (and nothing is divided by zero).
  if (TotalWeight != 0.f) {
    for (INT Style = 0; Style < PLAYSTYLE_ScoreCount; ++Style) {
      for (INT Input = 0; Input < GAMEFLOW_PlayStyleInputs; ++Input) {
        // The weights lie flat, one row per style: with the eleven inputs above, style 1's weight
        // for input 2 is at 1 * 11 + 2 = 13.
        Raw[Style] += Entry->PlayStyleWeights[Style * GAMEFLOW_PlayStyleInputs + Input] / TotalWeight * Inputs[Input];
      }
    }
  }
  const FLOAT Total = Raw[0] + Raw[1] + Raw[2];
  // Raw sums of 3, 1 and 0 become 0.75, 0.25 and 0. A total of zero gives three zeros, still with
  // TRUE.
  for (INT Style = 0; Style < PLAYSTYLE_ScoreCount; ++Style) _OutScores[Style] = Total > 0.f ? Raw[Style] / Total : 0.f;
  return TRUE;
}

INT SelectDominantPlayStyle(const FLOAT _Scores[PLAYSTYLE_ScoreCount]) {
  for (INT Style = 0; Style < PLAYSTYLE_ScoreCount; ++Style) {
    const FLOAT Score = _Scores[Style];
    // With 0.50, 0.30 and 0.20 the first style wins; with 0.40, 0.39 and 0.21 it does not, as 0.40
    // is not above 0.41, and the result is Hybrid. Three zeros end there too.
    if (Score > _Scores[(Style + 1) % 3] + DominanceMargin && Score > _Scores[(Style + 2) % 3] + DominanceMargin) return Style;
  }
  return GLOAMPLAYSTYLE_Hybrid;
}

void GetPlayStyleNames(FString _OutNames[PLAYSTYLE_NameCount]) {
  static const TCHAR* const Names[PLAYSTYLE_NameCount] = {TEXT("ClassicGloam"), TEXT("Opportunist"), TEXT("Predator"),
                                                          TEXT("Hybrid")};
  for (INT Index = 0; Index < PLAYSTYLE_NameCount; ++Index) _OutNames[Index] = Names[Index];
}
