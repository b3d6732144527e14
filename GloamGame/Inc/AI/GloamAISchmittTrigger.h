// A hysteresis switch: it turns on once its value reaches the upper threshold and off once it
// falls to the lower one, and keeps its state in between.
#pragma once

#include "UnObject.h"

class UGloamAISchmittTrigger : public UObject {
  DECLARE_CLASS(UGloamAISchmittTrigger, UObject, 0, GloamGame)

public:
  BITFIELD mbEnabled : 1 = 1;
  // The state bit.
  BITFIELD mbTriggered : 1 = 0;
  // Set on every switch, on or off; the owner reads and clears it.
  BITFIELD mbChanged : 1 = 0;
  FLOAT mValue = 0.f;
  FLOAT mLowThreshold = 0.3f;
  FLOAT mHighThreshold = 0.7f;
  // While the automatic-change bit is set, each tick moves the value by mRate per second.
  BITFIELD mbAutoChange : 1 = 0;
  FLOAT mRate = 0.f;
  // The owner's step (an NPC's suspicion step): the trigger itself never reads it.
  FLOAT mParam = 0.f;

  // The value moves by the delta; on at or above the upper threshold, off at or below the lower.
  void AddValue(FLOAT _Delta);
  void SetValue(FLOAT _Value);
  // Nothing unless enabled and changing by itself.
  void Tick(FLOAT _DeltaSeconds);
  // Straight to a state: off from 0, on from the upper threshold.
  void Reset(UBOOL _bOn = FALSE);
};
