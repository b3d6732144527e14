#include "GloamStatsRecord.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamStatsRecord, GloamGame) {
  PROPERTY(mFirstCounters);
  PROPERTY(mStrings);
  PROPERTY(mCounters);
  PROPERTY_BOOL(mFlag);
}

FGloamStatsRecord& FGloamStatsRecord::operator=(const FGloamStatsRecord& _Other) {
  for (INT i = 0; i < (INT)ARRAY_COUNT(mFirstCounters); ++i) mFirstCounters[i] = _Other.mFirstCounters[i];
  if (&mStrings != &_Other.mStrings) mStrings = _Other.mStrings;
  mStatId = _Other.mStatId;
  for (INT i = 0; i < (INT)ARRAY_COUNT(mCounters); ++i) mCounters[i] = _Other.mCounters[i];
  mFlag = _Other.mFlag;
  return *this;
}
