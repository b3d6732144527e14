// The player's statistics tracker: the record kept across the game in the profile, the statistics
// of the map in play, and their part in checkpoints; and the online receiver that resends what it
// tracks. The engine object holds the tracker for the whole run (GetStatsTracker).
#pragma once

#include "GloamStatsRecord.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnScript.h"

class FArchive;

// A record whole, as the profile and checkpoints keep it; FALSE when the archive could not give it.
UBOOL SerializeStatsRecord(FArchive& _Ar, FGloamStatsRecord& _Record);

class UGloamStatsTracker : public UObject {
  DECLARE_CLASS(UGloamStatsTracker, UObject, 0, GloamGame)

public:
  // The ids of the two statistic sets every map starts with.
  static constexpr QWORD FirstMapStatSet = 695;
  static constexpr QWORD SecondMapStatSet = FGloamStatsRecord::SummaryStatId;
  // Where a fresh profile's record keeps its best time (none yet: the largest float, 0x7F7FC99E as
  // a word) and its format (2010).
  static constexpr INT RecordBestTimeCounter = 0;
  static constexpr INT RecordFormatCounter = 0;
  static constexpr FLOAT NoBestTime = 3.4e38f;
  static constexpr INT RecordFormat = 2010;

  // Kept across the game in the profile.
  FGloamStatsRecord mRecord;
  // The statistics of the map in play: its sets, then its entries.
  TArray<FGloamStatsRecord> mMapStatSets;
  TArray<FGloamStatsRecord> mMapEntries;
  BITFIELD mbInitialized : 1 = 0;

  SCRIPT_NATIVE(void, Initialize, ())
  // A new map: its two sets made again and its entries emptied.
  virtual void ResetPerMapStatistics();
  // Back to a fresh profile's record.
  virtual void ResetRecord();
  FLOAT GetBestTime() const;
  virtual UBOOL SerializeRecord(FArchive& _Ar) { return SerializeStatsRecord(_Ar, mRecord); }

  // The checkpoint's part: the map's entries are written; reading prepares a load buffer from the
  // live entries, reads into it, and applies three values per loaded entry to the live entry of
  // its id.
  virtual void WriteCheckpoint(FArchive& _Ar);
  virtual void PrepareCheckpointRead();
  virtual void ReadCheckpoint(FArchive& _Ar);
  virtual void ApplyCheckpointRead();

  // The map's entry of the id, made when missing.
  FGloamStatsRecord& FindOrAddMapEntry(QWORD _StatId);

private:
  NOT_REFLECTED TArray<FGloamStatsRecord> mLoadBuffer;
};

// The online statistics receiver ("GloamStatsTrackerOnlineReceiverConfig"): it sends the
// tracker's statistics to the online services.
class UGloamStatsTrackerOnlineReceiver : public UObject {
  DECLARE_CLASS(UGloamStatsTrackerOnlineReceiver, UObject, 0, GloamGame)

public:
  INT mResendCount = 0;

  virtual void ResendTrackedStatistics(UGloamStatsTracker* _Tracker);
};
