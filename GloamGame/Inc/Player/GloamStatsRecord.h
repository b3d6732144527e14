// One record of the player's statistics tracker: the profile's, the whole game's, the city hub's,
// one mission's, or the record of contexts without an id. The statistics, journal and leaderboard
// screens copy records out by value.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObjBase.h"
#include "UnString.h"

class FArchive;

struct FGloamStatsRecord {
  // Bit 0 of RecordFlags: made since the last save or load, so a load may fill its run values.
  static constexpr DWORD FLAG_Fresh = 0x1;
  // A fresh record's best time: no time yet (the largest float but a little, as its bits keep it).
  static constexpr DWORD NoBestTimeBits = 0x7F7FC99Eu;
  static FLOAT NoBestTime();

  INT LootCounts[8] = {};
  // Owned by the record; a copy owns copies.
  TArray<FString> mStrings;
  // A mission id, "Profile", "Global", "CityHub" or None.
  FName mStatId;
  INT Stat01 = 0, Stat02 = 0, Stat03 = 0, Stat04 = 0, Stat05 = 0, Stat06 = 0, Stat07 = 0, Stat08 = 0, Stat09 = 0;
  INT Stat10 = 0, Stat11 = 0, Stat12 = 0, Stat13 = 0, Stat14 = 0, Stat15 = 0, Stat16 = 0, Stat17 = 0, Stat18 = 0;
  INT GoldGained = 0;
  INT GoldSpent = 0;
  FLOAT HealthGained = 0.f;
  FLOAT HealthLost = 0.f;
  INT Stat19 = 0;
  FLOAT ValueGained = 0.f;
  FLOAT ValueLost = 0.f;
  INT Stat20 = 0, Stat21 = 0, Stat22 = 0, Stat23 = 0, Stat24 = 0, Stat25 = 0;
  FLOAT BestTime = NoBestTime();
  INT Stat26 = 0, Stat27 = 0, Stat28 = 0, Stat29 = 0, Stat30 = 0;
  INT ExperienceGained = 0;
  INT SpecialItemsCollected = 0;
  INT Stat31 = 0, Stat32 = 0, Stat33 = 0;
  // Seconds of play without, and with, pauses, menus and cinematics.
  FLOAT ActivePlayTime = 0.f;
  FLOAT TotalPlayTime = 0.f;
  // No health lost in this record's current run.
  INT bNoHealthLost = 0;
  INT Stat34 = 0, Stat35 = 0;
  FLOAT RunActiveTime = 0.f;
  FLOAT RunTotalTime = 0.f;
  INT Completions = 0;
  INT Attempts = 0;
  // One bit per dominant play style of a finished mission.
  DWORD PlayStyleMask = 0;
  DWORD CollectibleMaskA = 0;
  DWORD CollectibleMaskB = 0;
  INT Stat36 = 0;
  // Bit 0 is the record's own (FLAG_Fresh); the other bits belong to its owner and a copy leaves
  // them as they are.
  DWORD RecordFlags = FLAG_Fresh;

  FGloamStatsRecord() = default;
  explicit FGloamStatsRecord(FName _Id) : mStatId(_Id) {}
  FGloamStatsRecord(const FGloamStatsRecord& _Other) { *this = _Other; }
  FGloamStatsRecord& operator=(const FGloamStatsRecord& _Other);
};
DECLARE_STRUCT(FGloamStatsRecord)

// A record whole, in the archive order the game's saves and the profile keep; FALSE when the
// archive could not give it. A load fills the run times, counts and masks only of a fresh record
// (FLAG_Fresh), else reads and drops them; either way the record is no longer fresh.
UBOOL SerializeStatsRecord(FArchive& _Ar, FGloamStatsRecord& _Record);
