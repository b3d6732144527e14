/*
 * Registers, copies and serializes a record of play statistics. Assignment and serialization both
 * treat stretches of neighbouring fields as blocks, so the struct's declaration order matters to
 * this code. Saving and loading go through the same function, which keeps the two layouts in step,
 * and the record's Fresh flag decides whether a load may replace the values of the current run.
 */
#include "GloamStatsRecord.h"

#include "UnArchive.h"
#include "UnClassBuilder.h"

#include <cstddef>
#include <cstring>

IMPLEMENT_STRUCT(FGloamStatsRecord, GloamGame) {
  PROPERTY(LootCounts);
  PROPERTY(mStrings);
  PROPERTY(mStatId);
  PROPERTY(Stat01);
  PROPERTY(Stat02);
  PROPERTY(Stat03);
  PROPERTY(Stat04);
  PROPERTY(Stat05);
  PROPERTY(Stat06);
  PROPERTY(Stat07);
  PROPERTY(Stat08);
  PROPERTY(Stat09);
  PROPERTY(Stat10);
  PROPERTY(Stat11);
  PROPERTY(Stat12);
  PROPERTY(Stat13);
  PROPERTY(Stat14);
  PROPERTY(Stat15);
  PROPERTY(Stat16);
  PROPERTY(Stat17);
  PROPERTY(Stat18);
  PROPERTY(GoldGained);
  PROPERTY(GoldSpent);
  PROPERTY(HealthGained);
  PROPERTY(HealthLost);
  PROPERTY(Stat19);
  PROPERTY(ValueGained);
  PROPERTY(ValueLost);
  PROPERTY(Stat20);
  PROPERTY(Stat21);
  PROPERTY(Stat22);
  PROPERTY(Stat23);
  PROPERTY(Stat24);
  PROPERTY(Stat25);
  PROPERTY(BestTime);
  PROPERTY(Stat26);
  PROPERTY(Stat27);
  PROPERTY(Stat28);
  PROPERTY(Stat29);
  PROPERTY(Stat30);
  PROPERTY(ExperienceGained);
  PROPERTY(SpecialItemsCollected);
  PROPERTY(Stat31);
  PROPERTY(Stat32);
  PROPERTY(Stat33);
  PROPERTY(ActivePlayTime);
  PROPERTY(TotalPlayTime);
  PROPERTY(bNoHealthLost);
  PROPERTY(Stat34);
  PROPERTY(Stat35);
  PROPERTY(RunActiveTime);
  PROPERTY(RunTotalTime);
  PROPERTY(Completions);
  PROPERTY(Attempts);
  PROPERTY_INT(PlayStyleMask);
  PROPERTY_INT(CollectibleMaskA);
  PROPERTY_INT(CollectibleMaskB);
  PROPERTY(Stat36);
  PROPERTY_INT(RecordFlags);
}

FLOAT FGloamStatsRecord::NoBestTime() {
  FLOAT Time;
  // The bytes are copied so that the exact bit pattern survives; a plain cast of an integer would
  // convert its value instead.
  std::memcpy(&Time, &NoBestTimeBits, sizeof(Time));
  return Time;
}

FGloamStatsRecord& FGloamStatsRecord::operator=(const FGloamStatsRecord& _Other) {
  if (this == &_Other) return *this;
  // Everything from the first stat to the last is plain values, copied as one block.
  mStrings = _Other.mStrings;
  std::memcpy(LootCounts, _Other.LootCounts, sizeof(LootCounts));
  mStatId = _Other.mStatId;
  const BYTE* From = reinterpret_cast<const BYTE*>(&_Other.Stat01);
  BYTE* To = reinterpret_cast<BYTE*>(&Stat01);
  // The span stops just before RecordFlags. A field declared inside it must be plain data, and one
  // declared outside it must be copied by name here.
  std::memcpy(To, From, reinterpret_cast<const BYTE*>(&_Other.RecordFlags) - From);
  // Only the Fresh bit is taken from the source; the target keeps its other flags.
  RecordFlags = (RecordFlags & ~FLAG_Fresh) | (_Other.RecordFlags & FLAG_Fresh);
  return *this;
}

namespace {
// Each string takes at least its count's word.
UBOOL IsCountSane(FArchive& _Ar, INT _Count, INT _MinBytes) {
  const SQWORD Left = _Ar.TotalSize() - _Ar.Tell();
  // With 100 bytes left and 4 per item, a count of 25 passes and 26 fails. The product is 64-bit
  // because 0x40000000 times 4 would wrap to 0 in 32 bits. A negative remainder skips the size
  // test.
  return _Count >= 0 && (Left < 0 || (SQWORD)_Count * _MinBytes <= Left);
}

template <class T> void SerializeRun(FArchive& _Ar, T* _First, INT _Count) {
  for (INT Index = 0; Index < _Count; ++Index) _Ar << _First[Index];
}

// The runs above are read through the first field's address.
#define STATS_RUN(First, Last, Count) \
  static_assert(offsetof(FGloamStatsRecord, Last) - offsetof(FGloamStatsRecord, First) == ((Count) - 1) * sizeof(INT))
// Twenty INTs span 76 bytes from the start of the first to the start of the last, so a field
// inserted between them stops the build here.
STATS_RUN(Stat01, GoldSpent, 20);
STATS_RUN(Stat20, Stat25, 6);
STATS_RUN(Stat26, Stat33, 10);
#undef STATS_RUN
}  // namespace

UBOOL SerializeStatsRecord(FArchive& _Ar, FGloamStatsRecord& _Record) {
  FGloamStatsRecord& R = _Record;
  // The id goes as its text: name indices are the run's own.
  FString IdText = R.mStatId.IsNone() ? FString() : R.mStatId.ToString();
  _Ar << IdText;
  if (_Ar.IsError()) return FALSE;
  if (_Ar.IsLoading()) {
    if (IdText.Len() > FName::MaxNameLength) {
      _Ar.SetError();
      return FALSE;
    }
    R.mStatId = IdText.Len() ? FName(*IdText) : FName();
  }
  SerializeRun(_Ar, R.LootCounts, 8);
  // Stat01 ... Stat18, GoldGained, GoldSpent are consecutive INTs.
  SerializeRun(_Ar, &R.Stat01, 20);
  _Ar << R.HealthGained << R.Stat19 << R.HealthLost << R.ValueGained << R.ValueLost;
  SerializeRun(_Ar, &R.Stat20, 6);
  // Stat26 ... Stat30, ExperienceGained, SpecialItemsCollected, Stat31 ... Stat33.
  SerializeRun(_Ar, &R.Stat26, 10);
  _Ar << R.Stat36 << R.ActivePlayTime << R.TotalPlayTime << R.Stat35 << R.Stat34 << R.BestTime << R.bNoHealthLost;

  INT Count = R.mStrings.Num();
  _Ar << Count;
  if (_Ar.IsLoading()) {
    // The count is checked before the array grows, so a damaged one cannot drive the loop through
    // a huge number of additions.
    if (_Ar.IsError() || !IsCountSane(_Ar, Count, 4)) {
      _Ar.SetError();
      return FALSE;
    }
    R.mStrings.Empty();
    for (INT Index = 0; Index < Count && !_Ar.IsError(); ++Index) _Ar << R.mStrings(R.mStrings.AddZeroed());
  } else {
    for (FString& Text : R.mStrings) _Ar << Text;
  }

  // The run's values: a load keeps them only in a record made since the last save or load.
  FGloamStatsRecord Run;
  // The bytes must be read even when their values are unwanted, so they go into the scratch Run
  // and the archive's position stays right for whatever follows. Saving uses the record itself.
  FGloamStatsRecord& Into = (!_Ar.IsLoading() || (R.RecordFlags & FGloamStatsRecord::FLAG_Fresh)) ? R : Run;
  _Ar << Into.RunActiveTime << Into.RunTotalTime << Into.Completions << Into.Attempts << Into.PlayStyleMask
      << Into.CollectibleMaskA << Into.CollectibleMaskB;
  R.RecordFlags &= ~FGloamStatsRecord::FLAG_Fresh;
  return !_Ar.IsError();
}
