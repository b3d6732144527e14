// The game's statistics: the tracker of the running game and of the profile, the player's high
// scores, and the online receiver that resends what the tracker holds. The engine object holds
// the tracker and the high scores for the whole run (GetStatsTracker, GetPlayerHighScores).
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"

class FArchive;

// The statistics kept across the game in the profile.
struct FGloamStatsRecord {
  // The best time of a timed run; this many seconds while there is none (the largest float,
  // 0x7F7FC99E as a word).
  static constexpr FLOAT NoBestTime = 3.4e38f;
  // What a reset writes into Format.
  static constexpr INT CurrentFormat = 2010;
  static constexpr INT NumTotals = 16;

  FLOAT BestTime = NoBestTime;
  INT Format = CurrentFormat;
  // Running totals by statistic (loot, pickpockets, knock-outs, ...).
  INT Totals[NumTotals] = {};

  friend FArchive& operator<<(FArchive& Ar, FGloamStatsRecord& Record);
};

// One statistic of the map in play.
struct FGloamMapStat {
  INT Id = 0;
  INT Count = 0;
  INT Best = 0;
  INT Last = 0;
};
DECLARE_STRUCT(FGloamMapStat)

class UGloamStatsTracker : public UObject {
  DECLARE_CLASS(UGloamStatsTracker, UObject, 0, GloamGame)

public:
  // The ids of the two statistic sets every map starts with.
  static constexpr INT FirstMapStatSet = 695;
  static constexpr INT SecondMapStatSet = 2011;

  NOT_REFLECTED FGloamStatsRecord mRecord;
  // The statistics of the map in play: the map's sets, then its entries.
  TArray<FGloamMapStat> mMapStatSets;
  TArray<FGloamMapStat> mMapEntries;
  BITFIELD mbInitialized : 1 = 0;

  SCRIPT_NATIVE(void, Initialize, ())
  // A new map: its two sets made again and its entries emptied.
  virtual void ResetPerMapStatistics();
  // Back to a fresh profile's record.
  virtual void ResetRecord();
  virtual UBOOL SerializeRecord(FArchive& _Ar);

  // The checkpoint's part: the map's entries are written; reading prepares a load buffer from the
  // live entries, reads into it, and applies three values per loaded entry to the live entry of
  // its id.
  virtual void WriteCheckpoint(FArchive& _Ar);
  virtual void PrepareCheckpointRead();
  virtual void ReadCheckpoint(FArchive& _Ar);
  virtual void ApplyCheckpointRead();

  // The entry of the id, made when missing.
  FGloamMapStat& FindOrAddMapEntry(INT _Id);

private:
  NOT_REFLECTED TArray<FGloamMapStat> mLoadBuffer;
};

// One high score of a mode on a map.
struct FGloamHighScore {
  FName Map;
  INT Mode = 0;
  INT Score = 0;
};
DECLARE_STRUCT(FGloamHighScore)

class UGloamPlayerHighScores : public UObject {
  DECLARE_CLASS(UGloamPlayerHighScores, UObject, 0, GloamGame)

public:
  TArray<FGloamHighScore> mScores;
  // Derived from mScores: the highest score held (0 with none).
  NOT_REFLECTED INT mHighestScore = 0;

  void Empty();
  // Keeps the better of the score held and this one.
  void SubmitScore(FName _Map, INT _Mode, INT _Score);
  INT GetScore(FName _Map, INT _Mode) const;
  // A load derives the highest score again.
  virtual UBOOL SerializeScores(FArchive& _Ar);

private:
  void UpdateHighest();
};

// The online statistics receiver ("GloamStatsTrackerOnlineReceiverConfig"): it sends the
// tracker's statistics to the online services.
class UGloamStatsTrackerOnlineReceiver : public UObject {
  DECLARE_CLASS(UGloamStatsTrackerOnlineReceiver, UObject, 0, GloamGame)

public:
  INT mResendCount = 0;

  virtual void ResendTrackedStatistics(UGloamStatsTracker* _Tracker);
};
