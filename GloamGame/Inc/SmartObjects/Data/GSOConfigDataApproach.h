// The hero's way into and out of an action of a smart object: the timed keys an action entry of
// the global configuration data may carry for its approach and its exit. Keys are in the record's
// own time unit; the nodes that read them scale them to seconds by the hero's animation.
#pragma once

#include "UnObjBase.h"

// Bits of FGSOApproachRecord::mFlags.
enum : DWORD {
  // The move lasts longer the farther the hero stands and the more he must turn.
  GSOAPPROACHDATA_Stretch = 0x1,
};

struct FGSOApproachRecord {
  FLOAT mBaseDuration = 0.f;
  FLOAT mMaxDuration = 0.f;
  FLOAT mAnimStartKey = 0.f;
  FLOAT mAnimEndKey = 0.f;
  FLOAT mLookAtStartKey = 0.f;
  FLOAT mLookAtEndKey = 0.f;
  FLOAT mFOVStartKey = 0.f;
  FLOAT mFOVEndKey = 0.f;
  FLOAT mMoveStartKey = 0.f;
  FLOAT mMoveEndKey = 0.f;
  FLOAT mBlindStartKey = 0.f;
  FLOAT mBlindEndKey = 0.f;
  FLOAT mBlindHold = 0.f;
  FLOAT m3CStartKey = 0.f;
  FLOAT m3CEndKey = 0.f;
  FLOAT mHandsStartKey = 0.f;
  FLOAT mHandsEndKey = 0.f;
  DWORD mFlags = 0;
};
DECLARE_STRUCT(FGSOApproachRecord)

struct FGSOExitRecord {
  FLOAT mBaseDuration = 0.f;
  // Kept for the record's layout; nothing reads it.
  DWORD mUnused = 0;
  FLOAT mAnimStartKey = 0.f;
  FLOAT mAnimEndKey = 0.f;
  FLOAT mPhase2Key = 0.f;
  FLOAT mPhase3StartKey = 0.f;
  FLOAT mPhase3EndKey = 0.f;
  FLOAT mPhase4StartKey = 0.f;
  FLOAT mPhase4EndKey = 0.f;
  FLOAT mPhase5StartKey = 0.f;
  FLOAT mPhase5EndKey = 0.f;
  FLOAT mPhase6StartKey = 0.f;
  FLOAT mPhase6EndKey = 0.f;
  FLOAT mPhase7Key = 0.f;
  FLOAT mPhase8Key = 0.f;
};
DECLARE_STRUCT(FGSOExitRecord)
