#include "GloamStatsTracker.h"

#include "UnArchive.h"
#include "UnClassBuilder.h"

#include <cstring>

IMPLEMENT_CLASS(UGloamStatsTracker) {
  PROPERTY(mRecord, CPF_Transient);
  PROPERTY(mMapStatSets, CPF_Transient);
  PROPERTY(mMapEntries, CPF_Transient);
  PROPERTY_BOOL(mbInitialized, CPF_Transient);
  NATIVE(Initialize);
}

IMPLEMENT_CLASS(UGloamStatsTrackerOnlineReceiver) { PROPERTY(mResendCount, CPF_Transient); }

namespace {
// A record's count of strings the archive could hold: each takes at least its count's word.
UBOOL IsStringCountSane(FArchive& _Ar, INT _Count) {
  const SQWORD Left = _Ar.TotalSize() - _Ar.Tell();
  return _Count >= 0 && (Left < 0 || (SQWORD)_Count * 4 <= Left);
}

FGloamStatsRecord MakeSet(QWORD _StatId) {
  FGloamStatsRecord Set;
  Set.mStatId = _StatId;
  return Set;
}

constexpr INT CheckpointValuesPerEntry = 3;
}  // namespace

UBOOL SerializeStatsRecord(FArchive& _Ar, FGloamStatsRecord& _Record) {
  for (INT& Counter : _Record.mFirstCounters) _Ar << Counter;
  INT Count = _Record.mStrings.Num();
  _Ar << Count;
  if (_Ar.IsLoading()) {
    if (!IsStringCountSane(_Ar, Count)) {
      _Ar.SetError();
      return FALSE;
    }
    _Record.mStrings.Empty();
    for (INT Index = 0; Index < Count && !_Ar.IsError(); ++Index) _Ar << _Record.mStrings(_Record.mStrings.AddZeroed());
  } else {
    for (FString& Text : _Record.mStrings) _Ar << Text;
  }
  _Ar << _Record.mStatId;
  for (INT& Counter : _Record.mCounters) _Ar << Counter;
  UBOOL bFlag = _Record.mFlag;
  _Ar << bFlag;
  if (_Ar.IsLoading()) _Record.mFlag = bFlag ? 1 : 0;
  return !_Ar.IsError();
}

void UGloamStatsTracker::Initialize() {
  mbInitialized = 1;
  ResetPerMapStatistics();
}

void UGloamStatsTracker::ResetPerMapStatistics() {
  mMapStatSets.Empty();
  mMapStatSets.AddItem(MakeSet(FirstMapStatSet));
  mMapStatSets.AddItem(MakeSet(SecondMapStatSet));
  mMapEntries.Empty();
}

void UGloamStatsTracker::ResetRecord() {
  mRecord = FGloamStatsRecord();
  mRecord.mStrings.Empty();
  std::memcpy(&mRecord.mFirstCounters[RecordBestTimeCounter], &NoBestTime, sizeof(FLOAT));
  mRecord.mCounters[RecordFormatCounter] = RecordFormat;
}

FLOAT UGloamStatsTracker::GetBestTime() const {
  FLOAT Time;
  std::memcpy(&Time, &mRecord.mFirstCounters[RecordBestTimeCounter], sizeof(FLOAT));
  return Time;
}

void UGloamStatsTracker::WriteCheckpoint(FArchive& _Ar) {
  INT Count = mMapEntries.Num();
  _Ar << Count;
  for (FGloamStatsRecord& Entry : mMapEntries) SerializeStatsRecord(_Ar, Entry);
}

void UGloamStatsTracker::PrepareCheckpointRead() { mLoadBuffer = mMapEntries; }

void UGloamStatsTracker::ReadCheckpoint(FArchive& _Ar) {
  INT Count = 0;
  _Ar << Count;
  mLoadBuffer.Empty();
  // Each entry takes at least its counters.
  const SQWORD Left = _Ar.TotalSize() - _Ar.Tell();
  if (Count < 0 || (Left >= 0 && (SQWORD)Count * (SQWORD)sizeof(FGloamStatsRecord::mCounters) > Left)) {
    _Ar.SetError();
    return;
  }
  for (INT Index = 0; Index < Count && !_Ar.IsError(); ++Index) {
    SerializeStatsRecord(_Ar, mLoadBuffer(mLoadBuffer.AddZeroed()));
  }
}

void UGloamStatsTracker::ApplyCheckpointRead() {
  for (const FGloamStatsRecord& Loaded : mLoadBuffer) {
    FGloamStatsRecord& Live = FindOrAddMapEntry(Loaded.mStatId);
    for (INT Value = 0; Value < CheckpointValuesPerEntry; ++Value) Live.mCounters[Value] = Loaded.mCounters[Value];
  }
  mLoadBuffer.Empty();
}

FGloamStatsRecord& UGloamStatsTracker::FindOrAddMapEntry(QWORD _StatId) {
  for (FGloamStatsRecord& Entry : mMapEntries) {
    if (Entry.mStatId == _StatId) return Entry;
  }
  mMapEntries.AddItem(MakeSet(_StatId));
  return mMapEntries.Last();
}

void UGloamStatsTrackerOnlineReceiver::ResendTrackedStatistics(UGloamStatsTracker* /*_Tracker*/) { ++mResendCount; }
