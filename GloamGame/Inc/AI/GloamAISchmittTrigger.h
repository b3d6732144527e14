// A hysteresis switch: a level that switches on once it climbs to the upper threshold and off only
// once it falls back to the lower one, drifting by itself every frame when asked to.
#pragma once

#include "UnObject.h"

class UDistributionFloat;

// What a trial evaluation may change of a trigger: taken before it, restored after it.
struct FGloamAISchmittTriggerSnapshot {
  // bOn, bChanged and bUpdated, in the trigger's bit order.
  DWORD mFlags = 0;
  FLOAT mValue = 0.f;
  FLOAT mElapsedTime = 0.f;
};

class UGloamAISchmittTrigger : public UObject {
  DECLARE_CLASS(UGloamAISchmittTrigger, UObject, 0, GloamGame)

public:
  BITFIELD mbOn : 1 = 0;
  // Set on every switch, on or off; the trigger never clears it: the owner reads and clears it.
  BITFIELD mbChanged : 1 = 0;
  // Set or added to during this frame (which holds the drift back); cleared at the end of Tick.
  BITFIELD mbUpdated : 1 = 0;
  BITFIELD mbAutoChange : 1 = 0;
  // The level is held between the two thresholds.
  BITFIELD mbClamp : 1 = 0;
  FLOAT mValue = 0.f;
  // Seconds of drift since the level was last set from outside; only the curve reads it.
  FLOAT mElapsedTime = 0.f;
  // The owner's step (an NPC's suspicion step): the trigger itself never reads it.
  FLOAT mParam = 0.f;
  // Drift per second without a curve.
  FLOAT mRate = 0.f;
  // When set, the drift of a frame is this curve at mElapsedTime (not scaled by the frame time).
  UDistributionFloat* mRateCurve = nullptr;
  // A threshold of 0 or below never switches on.
  FLOAT mUpperThreshold = 0.7f;
  // Also the level Reset restores.
  FLOAT mLowerThreshold = 0.3f;

  void SetValue(FLOAT _NewValue);
  void AddValue(FLOAT _Delta);
  void Tick(FLOAT _DeltaTime);
  // Back to the lower threshold, in the state asked; the drift and clamp bits stay.
  void Reset(UBOOL _bInitialOn = FALSE);
  void TakeSnapshot(FGloamAISchmittTriggerSnapshot& _Snapshot) const;
  void RestoreSnapshot(const FGloamAISchmittTriggerSnapshot& _Snapshot);

private:
  void ApplySwitchingRule();
};
