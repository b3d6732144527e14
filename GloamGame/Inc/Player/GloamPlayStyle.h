// Play-style scoring: a story mission is rated "ClassicGloam", "Opportunist" or "Predator" by a
// weighted sum of eleven of its statistics, with the mission's weights from the game flow, or
// "Hybrid" when no style leads. The stats tracker rates every objective that completes and keeps the
// style in its mission's record; a goal that rates play style closes its optional objectives by it.
#pragma once

#include "UnName.h"

class FString;
class UGloamObjectiveBase;
class UObject;
struct FGloamStatsRecord;

inline constexpr INT PLAYSTYLE_ScoreCount = 3;
inline constexpr INT PLAYSTYLE_NameCount = 4;

// The id the stats tracker keeps the objective's statistics under: the name of its quest's game
// flow entry, "CityHub" for the hub, None when it has none.
FName GetStatisticId(const UGloamObjectiveBase* _Objective);
// The statistic id of a place's content (a mission, side content, a challenge): the name of its
// game-flow entry; None when the flow has none.
FName GetContentStatisticId(const UObject* _Content);

// The share of each of the three styles in the record's weighted statistics, from the objective's
// story-mission entry; FALSE, with the scores untouched, when the objective has none.
UBOOL ComputePlayStyleScores(const FGloamStatsRecord& _Record, const UGloamObjectiveBase* _Objective,
                             FLOAT _OutScores[PLAYSTYLE_ScoreCount]);

// The style whose score leads both others by more than 0.02; "Hybrid" (3) when none does.
INT SelectDominantPlayStyle(const FLOAT _Scores[PLAYSTYLE_ScoreCount]);

// "ClassicGloam", "Opportunist", "Predator", "Hybrid".
void GetPlayStyleNames(FString _OutNames[PLAYSTYLE_NameCount]);
