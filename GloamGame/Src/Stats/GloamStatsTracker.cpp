/*
 * Keeps statistics per map and the best scores per map and mode, and moves both through archives.
 * The same serialising functions load and save, so the field order in them is the data format.
 * Checkpoint entries are loaded in three steps, PrepareCheckpointRead, ReadCheckpoint and
 * ApplyCheckpointRead: the data lands in a buffer first and reaches the live entries only in the
 * last step. High scores are read straight into their list, after a check that the stored count is
 * plausible.
 */
#include "GloamStatsTracker.h"

#include "UnArchive.h"
#include "UnArray.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamMapStat, GloamGame) {
  PROPERTY(Id);
  PROPERTY(Count);
  PROPERTY(Best);
  PROPERTY(Last);
}

IMPLEMENT_STRUCT(FGloamHighScore, GloamGame) {
  PROPERTY(Map);
  PROPERTY(Mode);
  PROPERTY(Score);
}

IMPLEMENT_CLASS(UGloamStatsTracker) {
  PROPERTY(mMapStatSets, CPF_Transient);
  PROPERTY(mMapEntries, CPF_Transient);
  PROPERTY_BOOL(mbInitialized, CPF_Transient);
  NATIVE(Initialize);
}

IMPLEMENT_CLASS(UGloamPlayerHighScores) { PROPERTY(mScores); }

IMPLEMENT_CLASS(UGloamStatsTrackerOnlineReceiver) { PROPERTY(mResendCount, CPF_Transient); }

// The totals are written without a count, so a change in the size of the array changes the format
// of the record.
FArchive& operator<<(FArchive& Ar, FGloamStatsRecord& Record) {
  Ar << Record.BestTime << Record.Format;
  for (INT& Total : Record.Totals) Ar << Total;
  return Ar;
}

// Found by the array's operator through the struct's namespace.
static FArchive& operator<<(FArchive& Ar, FGloamMapStat& Stat) {
  return Ar << Stat.Id << Stat.Count << Stat.Best << Stat.Last;
}

void UGloamStatsTracker::Initialize() {
  mbInitialized = 1;
  ResetPerMapStatistics();
}

void UGloamStatsTracker::ResetPerMapStatistics() {
  mMapStatSets.Empty();
  mMapStatSets.AddItem(FGloamMapStat{FirstMapStatSet});
  mMapStatSets.AddItem(FGloamMapStat{SecondMapStatSet});
  mMapEntries.Empty();
}

void UGloamStatsTracker::ResetRecord() { mRecord = FGloamStatsRecord(); }

UBOOL UGloamStatsTracker::SerializeRecord(FArchive& _Ar) {
  _Ar << mRecord;
  return !_Ar.IsError();
}

void UGloamStatsTracker::WriteCheckpoint(FArchive& _Ar) { _Ar << mMapEntries; }

// The buffer begins as a copy of the live entries, so applying it without a read in between writes
// back the values they had at this call.
void UGloamStatsTracker::PrepareCheckpointRead() { mLoadBuffer = mMapEntries; }

void UGloamStatsTracker::ReadCheckpoint(FArchive& _Ar) { _Ar << mLoadBuffer; }

// Merges by id instead of replacing the list. With live ids 1 and 2 and loaded ids 2 and 3, entry
// 1 stays as it was, 2 is overwritten and 3 is added. Should an id be loaded twice, the later one
// wins.
void UGloamStatsTracker::ApplyCheckpointRead() {
  for (const FGloamMapStat& Loaded : mLoadBuffer) {
    FGloamMapStat& Live = FindOrAddMapEntry(Loaded.Id);
    Live.Count = Loaded.Count;
    Live.Best = Loaded.Best;
    Live.Last = Loaded.Last;
  }
  mLoadBuffer.Empty();
}

// The returned reference points into the array, so it must not be kept across another call, which
// may add an entry and move the storage.
FGloamMapStat& UGloamStatsTracker::FindOrAddMapEntry(INT _Id) {
  for (FGloamMapStat& Entry : mMapEntries) {
    if (Entry.Id == _Id) return Entry;
  }
  mMapEntries.AddItem(FGloamMapStat{_Id});
  return mMapEntries.Last();
}

void UGloamPlayerHighScores::Empty() {
  mScores.Empty();
  mHighestScore = 0;
}

// Keeps one entry for each pair of map and mode, and only raises it: after 500, a submitted 300
// leaves 500.
void UGloamPlayerHighScores::SubmitScore(FName _Map, INT _Mode, INT _Score) {
  for (FGloamHighScore& Entry : mScores) {
    if (Entry.Map == _Map && Entry.Mode == _Mode) {
      Entry.Score = Max(Entry.Score, _Score);
      UpdateHighest();
      return;
    }
  }
  mScores.AddItem(FGloamHighScore{_Map, _Mode, _Score});
  UpdateHighest();
}

// A pair without an entry gives 0, which the caller cannot tell from a stored score of 0.
INT UGloamPlayerHighScores::GetScore(FName _Map, INT _Mode) const {
  for (const FGloamHighScore& Entry : mScores) {
    if (Entry.Map == _Map && Entry.Mode == _Mode) return Entry.Score;
  }
  return 0;
}

UBOOL UGloamPlayerHighScores::SerializeScores(FArchive& _Ar) {
  INT Count = mScores.Num();
  _Ar << Count;
  if (_Ar.IsLoading()) {
    mScores.Empty();
    // Each score takes at least its mode and score; a count the data cannot hold is damage.
    const SQWORD Left = _Ar.TotalSize() - _Ar.Tell();
    // A count of 10 needs at least 80 bytes, so with 60 left it is refused before anything is
    // allocated. The product is taken in 64 bits because a large count times 8 would overflow an
    // INT. A negative remainder skips the size test.
    if (Count < 0 || (Left >= 0 && (SQWORD)Count * 8 > Left)) {
      _Ar.SetError();
      return FALSE;
    }
    // The entries must exist before the shared loop below, which reads into them when loading and
    // writes from them when saving.
    mScores.AddZeroed(Count);
  }
  for (FGloamHighScore& Entry : mScores) _Ar << Entry.Map << Entry.Mode << Entry.Score;
  if (_Ar.IsLoading()) UpdateHighest();
  return !_Ar.IsError();
}

// Recomputed from the whole list, starting at 0, so the highest score is never negative even if
// all entries are.
void UGloamPlayerHighScores::UpdateHighest() {
  mHighestScore = 0;
  for (const FGloamHighScore& Entry : mScores) mHighestScore = Max(mHighestScore, Entry.Score);
}

void UGloamStatsTrackerOnlineReceiver::ResendTrackedStatistics(UGloamStatsTracker* /*_Tracker*/) { ++mResendCount; }
