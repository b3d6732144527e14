#include "GloamAISchmittTrigger.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAISchmittTrigger) {
  PROPERTY_BOOL(mbEnabled);
  PROPERTY_BOOL(mbTriggered);
  PROPERTY_BOOL(mbChanged);
  PROPERTY(mValue);
  PROPERTY(mLowThreshold);
  PROPERTY(mHighThreshold);
  PROPERTY_BOOL(mbAutoChange);
  PROPERTY(mRate);
  PROPERTY(mParam);
}

void UGloamAISchmittTrigger::AddValue(FLOAT _Delta) { SetValue(mValue + _Delta); }

void UGloamAISchmittTrigger::SetValue(FLOAT _Value) {
  mValue = _Value;
  const UBOOL bWasOn = mbTriggered;
  if (mValue >= mHighThreshold) mbTriggered = 1;
  else if (mValue <= mLowThreshold) mbTriggered = 0;
  if (mbTriggered != bWasOn) mbChanged = 1;
}

void UGloamAISchmittTrigger::Tick(FLOAT _DeltaSeconds) {
  if (mbEnabled && mbAutoChange) AddValue(mRate * _DeltaSeconds);
}

void UGloamAISchmittTrigger::Reset(UBOOL _bOn) {
  mbTriggered = _bOn ? 1 : 0;
  mbChanged = 0;
  mValue = _bOn ? mHighThreshold : 0.f;
}
