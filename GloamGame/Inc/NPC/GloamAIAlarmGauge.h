// How alarmed an NPC is: its perception fills the gauge, a sleeping NPC is disturbed past half.
#pragma once

#include "UnObject.h"

class UGloamAIAlarmGauge : public UObject {
  DECLARE_CLASS(UGloamAIAlarmGauge, UObject, 0, GloamGame)

public:
  FLOAT mCurrent = 0.f;
  FLOAT mMaximum = 1.f;
};
