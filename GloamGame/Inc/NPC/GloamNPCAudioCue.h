// The sound cue an NPC's animation raises for those who listen, passed whole.
#pragma once

#include "CoreTypes.h"
#include "GloamBarkParams.h"
#include "UnObject.h"

class AActor;

// A sound cue the NPC's animation raises for those who listen (the smart objects' behaviours).
struct FGloamNPCAudioCue {
  // Bit 0: the cue is on.
  DWORD mFlags = 0;
  FLOAT mRadius = 0.f;
  BYTE mKind = 2;
  FLOAT mDuration = 0.f;
  // The cue's entry in the light NPC's cue table (negative: none).
  INT mCueIndex = 0;
  AActor* mSource = nullptr;
  // The cue's sound (none: an empty cue).
  UObject* mSound = nullptr;
  // The bark the cue voices: whoever hears it may repeat it (a sleeping NPC does).
  NOT_REFLECTED FGloamBarkParams mBark;
};
DECLARE_STRUCT(FGloamNPCAudioCue)
