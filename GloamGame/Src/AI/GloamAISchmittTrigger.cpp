#include "GloamAISchmittTrigger.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAISchmittTrigger) {
  PROPERTY_BOOL(mbEnabled);
  PROPERTY_BOOL(mbTriggered);
  PROPERTY(mValue);
  PROPERTY(mLowThreshold);
  PROPERTY(mHighThreshold);
}

void UGloamAISchmittTrigger::AddValue(FLOAT _Delta) { SetValue(mValue + _Delta); }

void UGloamAISchmittTrigger::SetValue(FLOAT _Value) {
  mValue = _Value;
  if (mValue >= mHighThreshold) mbTriggered = 1;
  else if (mValue <= mLowThreshold) mbTriggered = 0;
}
