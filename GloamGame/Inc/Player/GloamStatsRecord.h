// One record of the player's statistics tracker: the summary record or one objective's. The
// statistics and leaderboard screens copy records out by value.
#pragma once

#include "UnArray.h"
#include "UnObjBase.h"
#include "UnString.h"

struct FGloamStatsRecord {
  // The tracker's id of the summary record.
  static constexpr QWORD SummaryStatId = 2011;

  INT mFirstCounters[8] = {};
  // Owned by the record; a copy owns copies.
  TArray<FString> mStrings;
  // What the tracker finds the record by.
  QWORD mStatId = 0;
  INT mCounters[55] = {};
  // Shares its word with flags of the record's owner, which a copy leaves as they are.
  BITFIELD mFlag : 1 = 0;

  FGloamStatsRecord() = default;
  FGloamStatsRecord(const FGloamStatsRecord& _Other) { *this = _Other; }
  FGloamStatsRecord& operator=(const FGloamStatsRecord& _Other);
};
DECLARE_STRUCT(FGloamStatsRecord)
