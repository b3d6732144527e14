/*
 * Holds the configured timings and chances for NPC barks and answers lookups into them: a random
 * value from a range, a setting that depends on the hero's movement flags, and a timing by id. An
 * index out of bounds gives 0 and an unknown id gives a default.
 */
#include "GloamAIBarkManagerSettings.h"

#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"

IMPLEMENT_STRUCT(FGloamBarkTimingRange, GloamGame) {
  PROPERTY(mMin);
  PROPERTY(mMax);
}

IMPLEMENT_STRUCT(FGloamBarkTiming, GloamGame) {
  PROPERTY(mId);
  PROPERTY(mValue);
}

IMPLEMENT_CLASS(UGloamAIBarkManagerSettings) {
  CONFIG(AI);
  PROPERTY(mRanges, CPF_Config | CPF_Edit);
  PROPERTY(mDefaultKindTiming, CPF_Config | CPF_Edit);
  PROPERTY(mDefaultTiming, CPF_Config | CPF_Edit);
  PROPERTY(mSettings, CPF_Config | CPF_Edit);
  PROPERTY(mAlternateSettings, CPF_Config | CPF_Edit);
  PROPERTY(mKindTimings, CPF_Config | CPF_Edit);
  PROPERTY(mTimings, CPF_Config | CPF_Edit);
  PROPERTY(mDetailedBarkChance, CPF_Config | CPF_Edit);
  PROPERTY(mDisturbanceDetailChance, CPF_Config | CPF_Edit);
  PROPERTY(mNoRepeatConversationLine, CPF_Config | CPF_Edit);
  PROPERTY(mConversationChances, CPF_Config | CPF_Edit);
}

UGloamAIBarkManagerSettings::UGloamAIBarkManagerSettings() {
  for (FGloamBarkTimingRange& Range : mRanges) Range = FGloamBarkTimingRange();
}

// Interpolates between the two ends by a random fraction. With mMin 2 and mMax 6, a roll of 0
// gives 2 and a roll of 32767 gives 6.
FLOAT UGloamAIBarkManagerSettings::GetRandomRangeValue(INT _Range) const {
  if (_Range < 0 || _Range >= NumRanges) return 0.f;
  const FGloamBarkTimingRange& Range = mRanges[_Range];
  return Range.mMin + (Range.mMax - Range.mMin) * ((FLOAT)appRand() / 32767.f);
}

// A null manager is replaced by the current game's. If there is none either, the normal settings
// are used.
FLOAT UGloamAIBarkManagerSettings::GetSwitchedSetting(INT _Index, const UGloamAIManager* _Manager) const {
  if (_Index < 0 || _Index >= NumSwitchedSettings) return 0.f;
  if (!_Manager && GCurrentGameInfo) _Manager = GCurrentGameInfo->AIManager;
  const UBOOL bAlternate = _Manager && (_Manager->mHeroMoveFlags & UGloamAIManager::HERO_AlternateRanges) != 0;
  return bAlternate ? mAlternateSettings[_Index] : mSettings[_Index];
}

// Only zero or non-zero matters in _Kind: it picks the table and the default that goes with it.
// The first entry with the id wins, so later duplicates have no effect.
FLOAT UGloamAIBarkManagerSettings::GetTimingFor(BYTE _Kind, INT _Id) const {
  for (const FGloamBarkTiming& Timing : _Kind != 0 ? mKindTimings : mTimings) {
    if (Timing.mId == _Id) return Timing.mValue;
  }
  return _Kind != 0 ? mDefaultKindTiming : mDefaultTiming;
}
