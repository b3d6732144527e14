// A perception gauge as the HUD reads it: a value within a range, and bit 0 of its flags set while
// the gauge is switched on (its trigger crossed the upper threshold).
#pragma once

#include "CoreTypes.h"

class UGloamAISchmittTrigger;

struct FGloamAIGauge {
  FLOAT mValue = 0.f;
  FLOAT mMinimum = 0.f;
  FLOAT mMaximum = 1.f;
  DWORD mFlags = 0;

  enum : DWORD { GAUGEFLAG_On = 1u << 0 };

  // (value - minimum) / (maximum - minimum); 0 for an empty range, so a gauge whose ends meet never
  // gives a non-number.
  FLOAT GetNormalizedValue() const;
  // A switching level read as a gauge: its value from 0 to its upper threshold; empty without one.
  static FGloamAIGauge FromTrigger(const UGloamAISchmittTrigger* _Trigger);
};
