// The bark manager's timing: random ranges, settings that change while the hero is on the
// alternate ranges, and timings by bark id.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnObjStructs.h"

class UGloamAIManager;

struct FGloamBarkTimingRange {
  FLOAT mMin = 0.f;
  FLOAT mMax = 0.f;
};
DECLARE_STRUCT(FGloamBarkTimingRange)

struct FGloamBarkTiming {
  INT mId = 0;
  FLOAT mValue = 0.f;
};
DECLARE_STRUCT(FGloamBarkTiming)

class UGloamAIBarkManagerSettings : public UObject {
  DECLARE_CLASS(UGloamAIBarkManagerSettings, UObject, CLASS_Config, GloamGame)

public:
  enum { NumRanges = 5, NumSwitchedSettings = 3, NumConversationChances = 5 };
  FGloamBarkTimingRange mRanges[NumRanges];
  // What GetTimingFor answers for an id it does not list: of a non-zero kind, and of kind zero.
  FLOAT mDefaultKindTiming = 0.f;
  FLOAT mDefaultTiming = 0.f;
  // Each setting's usual value, and the one while the hero is on the alternate ranges.
  FLOAT mSettings[NumSwitchedSettings] = {0.f, 0.f, 0.f};
  FLOAT mAlternateSettings[NumSwitchedSettings] = {0.f, 0.f, 0.f};
  // By id: the timings of the non-zero kinds, and those of kind zero.
  TArray<FGloamBarkTiming> mKindTimings;
  TArray<FGloamBarkTiming> mTimings;
  // Fractions 0 to 1: how often a bark starts at the detailed key level, and how often an
  // answering type-3 bark names the disturbance's source kind.
  FLOAT mDetailedBarkChance = 0.5f;
  FLOAT mDisturbanceDetailChance = 0.5f;
  // The alert's conversation: non-zero keeps its first line from coming back before another
  // round has been played, and the chances (0 to 1) of its five choices.
  BYTE mNoRepeatConversationLine = 0;
  FLOAT mConversationChances[NumConversationChances] = {0.f, 0.f, 0.f, 0.f, 0.f};

  UGloamAIBarkManagerSettings();

  // Uniform between the range's minimum and maximum; 0 for a range it does not have.
  FLOAT GetRandomRangeValue(INT _Range) const;
  // The setting's value for the AI manager's hero (none: the running game's); 0 outside 0 to 2.
  FLOAT GetSwitchedSetting(INT _Index, const UGloamAIManager* _Manager = nullptr) const;
  FLOAT GetTimingFor(BYTE _Kind, INT _Id) const;
};
