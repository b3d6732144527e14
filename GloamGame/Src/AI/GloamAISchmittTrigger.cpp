/*
 * Holds a float level and derives an on/off switch from it with hysteresis: on at the upper
 * threshold, off at the lower, unchanged in between. SetValue and AddValue both end in the
 * switching rule, which also marks the level as updated. Tick reads that mark to decide whether
 * the automatic drift may run, then clears it. Snapshots carry the three state flags, the level
 * and the curve time, but no thresholds or rates.
 */
#include "GloamAISchmittTrigger.h"

#include "UnClassBuilder.h"
#include "UnDistributions.h"

IMPLEMENT_CLASS(UGloamAISchmittTrigger) {
  CONFIG(Engine);
  PROPERTY_BOOL(mbOn);
  PROPERTY_BOOL(mbChanged);
  PROPERTY_BOOL(mbUpdated);
  PROPERTY_BOOL(mbAutoChange);
  PROPERTY_BOOL(mbClamp);
  PROPERTY(mValue);
  PROPERTY(mElapsedTime);
  PROPERTY(mParam);
  PROPERTY(mRate);
  PROPERTY(mRateCurve);
  PROPERTY(mUpperThreshold);
  PROPERTY(mLowerThreshold);
}

namespace {

enum : DWORD { SNAPSHOT_On = 1u << 0, SNAPSHOT_Changed = 1u << 1, SNAPSHOT_Updated = 1u << 2 };

}  // namespace

void UGloamAISchmittTrigger::SetValue(FLOAT _NewValue) {
  mValue = _NewValue;
  ApplySwitchingRule();
}

void UGloamAISchmittTrigger::AddValue(FLOAT _Delta) {
  mValue += _Delta;
  ApplySwitchingRule();
}

// With thresholds 10 and 4, a level rising to 10 switches on, falling to 5 stays on and reaching 4
// switches off. An upper threshold of zero or less can never switch it on.
void UGloamAISchmittTrigger::ApplySwitchingRule() {
  // The switch sees the level before any clamp.
  if (!mbOn && mValue >= mUpperThreshold && mUpperThreshold > 0.f) {
    mbOn = 1;
    mbChanged = 1;
  } else if (mbOn && mValue <= mLowerThreshold) {
    mbOn = 0;
    mbChanged = 1;
  }
  if (mbClamp) {
    if (mValue > mUpperThreshold) mValue = mUpperThreshold;
    if (mValue < mLowerThreshold) mValue = mLowerThreshold;
  }
  mbUpdated = 1;
}

void UGloamAISchmittTrigger::Tick(FLOAT _DeltaTime) {
  if (mbAutoChange) {
    if (mbUpdated) {
      // Set from outside this frame: the drift waits and its curve starts over.
      mElapsedTime = 0.f;
    } else if (!mRateCurve) {
      AddValue(mRate * _DeltaTime);
    } else {
      mElapsedTime += _DeltaTime;
      AddValue(mRateCurve->GetFloatValue(mElapsedTime));
    }
  }
  // Must come last: the drift's own AddValue sets the mark too, and left standing it would hold
  // back the drift in the next tick.
  mbUpdated = 0;
}

void UGloamAISchmittTrigger::Reset(UBOOL _bInitialOn) {
  mValue = mLowerThreshold;
  mbChanged = 0;
  mbUpdated = 0;
  mbOn = _bInitialOn ? 1 : 0;
}

void UGloamAISchmittTrigger::TakeSnapshot(FGloamAISchmittTriggerSnapshot& _Snapshot) const {
  _Snapshot.mFlags = (mbOn ? INT(SNAPSHOT_On) : 0) | (mbChanged ? INT(SNAPSHOT_Changed) : 0) | (mbUpdated ? INT(SNAPSHOT_Updated) : 0);
  _Snapshot.mValue = mValue;
  _Snapshot.mElapsedTime = mElapsedTime;
}

void UGloamAISchmittTrigger::RestoreSnapshot(const FGloamAISchmittTriggerSnapshot& _Snapshot) {
  mbOn = (_Snapshot.mFlags & SNAPSHOT_On) != 0;
  mbChanged = (_Snapshot.mFlags & SNAPSHOT_Changed) != 0;
  mbUpdated = (_Snapshot.mFlags & SNAPSHOT_Updated) != 0;
  mValue = _Snapshot.mValue;
  mElapsedTime = _Snapshot.mElapsedTime;
}
