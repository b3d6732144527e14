/*
 * Turns a trigger's reading into a gauge and scales that gauge to a fraction of its span.
 */
#include "GloamAIGauge.h"

#include "GloamAISchmittTrigger.h"

#include <cmath>

FLOAT FGloamAIGauge::GetNormalizedValue() const {
  const FLOAT Range = mMaximum - mMinimum;
  // Written as a negated greater-than so that a NaN range also gives 0.
  if (!(std::fabs(Range) > 0.f)) return 0.f;
  const FLOAT Fraction = (mValue - mMinimum) / Range;
  return std::isfinite(Fraction) ? Fraction : 0.f;
}

FGloamAIGauge FGloamAIGauge::FromTrigger(const UGloamAISchmittTrigger* _Trigger) {
  FGloamAIGauge Gauge;
  if (!_Trigger) {
    Gauge.mMaximum = 0.f;
    return Gauge;
  }
  Gauge.mValue = _Trigger->mValue;
  Gauge.mMaximum = _Trigger->mUpperThreshold;
  Gauge.mFlags = _Trigger->mbOn ? (DWORD)GAUGEFLAG_On : 0u;
  return Gauge;
}
