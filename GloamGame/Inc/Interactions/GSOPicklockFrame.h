// The frame of the lock-picking interactions (kind 9): the lock's tumbler targets copied for the
// run, the pick's direction and angle, the tumbler being picked, the hold and forcing times, the
// attempts left and which tumblers are still locked. Frames live in the stack's arena, copied byte
// for byte and never destroyed one by one, so the per-tumbler lists are held in place, as many as
// the lock's mask has bits.
#pragma once

#include "Data/GSOBehaviorExecutionStack.h"

inline constexpr INT GSOFRAME_Picklock = 9;
// The tumblers a lock may have: one per bit of "mTumblerLocked".
inline constexpr INT PICKLOCK_MaxTumblers = 32;
// The camera shake kind that stands for none.
inline constexpr INT PICKLOCK_NoShake = 13;

// Bits of FPicklockFrame::mPicklockFlags.
enum : DWORD {
  // The interactant reached the rest state once: the picking runs.
  PICKLOCK_Active = 0x1,
  PICKLOCK_Open = 0x2,
  // No fail or tumbler animation plays.
  PICKLOCK_Ready = 0x4,
  PICKLOCK_StickDeflected = 0x8,
};

// Bits of FPicklockFrame::mTargetZoneFlags.
enum : DWORD {
  PICKZONE_OnZone = 0x1,
  PICKZONE_WasOnZone = 0x2,
  // A tumbler was just set: nothing moves until the trigger is let go.
  PICKZONE_MustRelease = 0x4,
};

struct FPicklockFrame : FComplexInteractionFrame {
  // Entries of the per-tumbler lists (the lock instance's, at most PICKLOCK_MaxTumblers).
  INT mTumblerSlots = 0;
  // Degrees; seconds of forcing before an attempt is lost; degrees, scaled; the tolerances times
  // the lock's shake factors.
  FLOAT mTargetAngles[PICKLOCK_MaxTumblers] = {};
  FLOAT mForcingTimes[PICKLOCK_MaxTumblers] = {};
  FLOAT mTolerances[PICKLOCK_MaxTumblers] = {};
  FLOAT mShakeTolerances[PICKLOCK_MaxTumblers] = {};
  // The smoothed, normalised stick direction.
  FLOAT mPickDirectionX = 0.f;
  FLOAT mPickDirectionY = 0.f;
  // Past mLastTumbler once the lock is open.
  INT mCurrentTumbler = 0;
  // Pressure-weighted seconds on the target zone; seconds pressing off it.
  FLOAT mHoldTime = 0.f;
  FLOAT mForcingTime = 0.f;
  // Degrees per second of the last pick movement; radians, 0 to 2 pi.
  FLOAT mAngularSpeed = 0.f;
  FLOAT mCurrentAngle = 0.f;
  FLOAT mFailProgress = 0.f;
  FLOAT mSetProgress = 0.f;
  DWORD mPicklockFlags = PICKLOCK_Ready;
  // The lock's UGSOConfigDataPickingLockInstance.
  UObject* mLockInstance = nullptr;
  // This tick's stick and "InteractRightTrigger".
  FLOAT mStickCopyX = 0.f;
  FLOAT mStickCopyY = 0.f;
  FLOAT mTrigger = 0.f;
  INT mLastTumbler = 0;
  INT mRemainingAttempts = 0;
  // 1 while the tumbler is locked, 0 once set.
  INT mTumblerLocked[PICKLOCK_MaxTumblers] = {};
  DWORD mTargetZoneFlags = 0;
  INT mCameraShakeKind = 0;
  BYTE Spare[8] = {};

  BYTE GetKind() const override { return GSOFRAME_Picklock; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FComplexInteractionFrame::ReportReferencedObjects(_Out);
    if (mLockInstance) _Out.AddItem(mLockInstance);
  }
  // A tumbler the lists hold.
  UBOOL IsTumblerSlot(INT _Index) const { return _Index >= 0 && _Index < mTumblerSlots; }
  // The tumbler being picked is one of the lock's (the lock is not open).
  UBOOL IsPickingTumbler() const { return mCurrentTumbler >= 0 && mCurrentTumbler <= mLastTumbler && IsTumblerSlot(mCurrentTumbler); }
};
