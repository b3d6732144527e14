// A climbable rope let down from an anchor: what the rope anchors set of it when they spawn it.
#pragma once

#include "UnActor.h"

class AGloamRopeActor : public AActor {
  DECLARE_CLASS(AGloamRopeActor, AActor, 0, GloamGame)

public:
  // Bit 0: the rope waits to be let down.
  enum : DWORD { ROPEACTORFLAG_Pending = 0x1 };
  DWORD mRopeFlags = ROPEACTORFLAG_Pending;
  // Never negative.
  FLOAT mRopeLength = 0.f;
  // Set: it appears hanging, without its unrolling animation.
  BITFIELD mbSkipRopeAnimation : 1 = 0;
};
