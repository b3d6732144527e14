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
// The tumblers of the pin lock that have meshes on its visual actor, and so pins.
inline constexpr INT PICKLOCK_MaxPinTumblers = 7;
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
  // The pin lock waits for its visual actor's set, fail or opening animation to end.
  PICKLOCK_WaitVisualActor = 0x10,
};

// FPicklockFrame::mGameplayState of the pin lock.
enum : BYTE {
  PINLOCK_Picking = 0,
  PINLOCK_TumblerSet = 1,
  PINLOCK_Failed = 2,
  PINLOCK_Open = 3,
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
  // -- The pin lock's run (UGSOBActionPicklockingNewPlayerNode): it keeps mCurrentTumbler,
  // mSetProgress, mFailProgress, mTrigger (the torsion) and the shared lock fields above, and this.
  // Heights are z in the lock's own frame (the visual actor's), like every position below.
  // PINLOCK_Picking, PINLOCK_TumblerSet, PINLOCK_Failed or PINLOCK_Open.
  BYTE mGameplayState = 0;
  // The tumbler the pick left last; -1 none.
  INT mPreviousTumbler = -1;
  // 1 + the index of the tumbler under the pick; fractional while it slides.
  FLOAT mPickPosition = 0.f;
  FLOAT mJitterTarget = 0.f;
  // Added to the pick's height target while torsion is applied.
  FLOAT mJitter = 0.f;
  // Entries of the pin lists: the last tumbler + 1, at most PICKLOCK_MaxPinTumblers.
  INT mPinSlots = 0;
  // The key pin's and the driver pin's shown heights, per tumbler (the pin step keeps them).
  FLOAT mKeyPinHeights[PICKLOCK_MaxPinTumblers] = {};
  FLOAT mDriverPinHeights[PICKLOCK_MaxPinTumblers] = {};
  // The main mesh's sockets "Collision_Line" (the pick's lowest) and "Collision_Line_Max" (its
  // highest); tumbler 0's "Tumbler_Max_Value" (a key pin top's highest) and "Tumbler_Locked_Value"
  // (where a set tumbler holds its pins).
  FVector mCollisionLine;
  FVector mCollisionLineMax;
  FVector mTumblerMax;
  FVector mTumblerLockedValue;
  // Where the key pin above the pick's tip rests on the pick, and that pin's top.
  FVector mContactPoint;
  FVector mPinTop;
  FLOAT mClickValue = 0.f;
  // The listener registered on the visual actor, and the actor (an AGSOPickLockGameplayActor).
  UObject* mVisualActorListener = nullptr;
  UObject* mVisualActor = nullptr;
  BYTE Spare[8] = {};

  BYTE GetKind() const override { return GSOFRAME_Picklock; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FComplexInteractionFrame::ReportReferencedObjects(_Out);
    if (mLockInstance) _Out.AddItem(mLockInstance);
    if (mVisualActorListener) _Out.AddItem(mVisualActorListener);
    if (mVisualActor) _Out.AddItem(mVisualActor);
  }
  // A tumbler the lists hold.
  UBOOL IsTumblerSlot(INT _Index) const { return _Index >= 0 && _Index < mTumblerSlots; }
  // The tumbler being picked is one of the lock's (the lock is not open).
  UBOOL IsPinSlot(INT _Index) const { return _Index >= 0 && _Index < mPinSlots; }
  UBOOL IsPickingTumbler() const { return mCurrentTumbler >= 0 && mCurrentTumbler <= mLastTumbler && IsTumblerSlot(mCurrentTumbler); }
};
