// The hero's own components that its posture, teleports and checkpoint record reach: the rotation
// control, the first-person body, the health and the stamina. Each writes its checkpoint sub-record and reads it back.
#pragma once

#include "3C/GloamDreskStressComponent.h"
#include "3C/GloamHealthComponent.h"
#include "UnComponent.h"
#include "UnName.h"
#include "UnRotator.h"

class FArchive;
class UAnimSet;
class UAnimTree;

// Rotation modes and overrides of the hero (what turns it and how fast).
class UGloamRotationControl : public UActorComponent {
  DECLARE_CLASS(UGloamRotationControl, UActorComponent, 0, GloamGame)

public:
  enum : DWORD { ROTATIONFLAG_Debug = 0x2 };
  DWORD mRotationFlags = 0;
  // The override that turns the hero while one is set.
  BITFIELD mbOverrideActive : 1 = 0;
  FRotator mOverrideRotation;
  FLOAT mOverrideReleaseRate = 0.f;
  // The view offset the player has turned on top of the hero's rotation, the copy the aim keeps
  // of it, and the rotation asked for.
  FRotator mAccumulatedOffset;
  FRotator mAccumulatedOffsetCopy;
  FRotator mDesiredRotation;
  // Mode 2: the view follows mTarget, turned by mTargetOffset.
  BYTE mRotationMode = 0;
  AActor* mRotationTarget = nullptr;
  FRotator mTargetOffset;

  // Drops the current override; the rate says how fast the hero turns back to its own control.
  virtual void PopRotationOverride(FLOAT _Rate);
  // Starts again from the rotation (a VR calibration): no override, nothing to turn back from.
  virtual void ResetToRotation(const FRotator& _Rotation);
  virtual void CheckpointWrite(FArchive& Ar);
  virtual void CheckpointRead(FArchive& Ar);
};

// The first-person arms and body of the hero.
class UGloamFirstPersonBody : public UActorComponent {
  DECLARE_CLASS(UGloamFirstPersonBody, UActorComponent, 0, GloamGame)

public:
  BITFIELD mbInCrouchPose : 1 = 0;
  INT mCrouchBlendParameter = 0;
  // The blend time of the last pose change.
  FLOAT mLastPoseBlendTime = 0.f;

  virtual void EnterCrouchPose(INT _BlendParameter, FLOAT _BlendTime);
  virtual void LeaveCrouchPose(FLOAT _BlendTime);
  virtual void CheckpointWrite(FArchive& Ar);
  virtual void CheckpointRead(FArchive& Ar);
};

// The hero's stamina: the value a checkpoint keeps, and the total its runs add to.
class UGloamStaminaComponent : public UActorComponent {
  DECLARE_CLASS(UGloamStaminaComponent, UActorComponent, 0, GloamGame)

public:
  enum : DWORD { STAMINA_Exhausted = 0x1, STAMINA_Enabled = 0x2 };
  FLOAT mStamina = 1.f;
  FLOAT mTotal = 0.f;
  DWORD mStaminaFlags = STAMINA_Enabled;

  // What a rush spends per second at its full speed.
  FLOAT mDrainRate = 0.1f;

  FLOAT GetStamina() const { return mStamina; }
  void SetStamina(FLOAT _Value) { mStamina = _Value; }
  // Never below 0.
  void Spend(FLOAT _Amount) { mStamina = mStamina > _Amount ? mStamina - _Amount : 0.f; }
  void AddToTotal(FLOAT _Amount) { mTotal += _Amount; }
  UBOOL IsExhausted() const { return (mStaminaFlags & STAMINA_Exhausted) != 0; }
  // Counts toward the usage total while the component is enabled.
  void AddUsage(FLOAT _Amount) {
    if (mStaminaFlags & STAMINA_Enabled) mTotal += _Amount;
  }
};

// The hero's movement on a base it is carried by. Bit 1 of its state: the based move lets go (the
// hero is not held by a base), which a dash needs before a released stick may end it.
class UGloamBasedMovementComponent : public UActorComponent {
  DECLARE_CLASS(UGloamBasedMovementComponent, UActorComponent, 0, GloamGame)

public:
  enum : BYTE { BASEDMOVE_Release = 0x2 };
  BYTE mBasedMoveState = BASEDMOVE_Release;

  UBOOL IsReleased() const { return (mBasedMoveState & BASEDMOVE_Release) != 0; }
};

// The 3C component that owns the hero's animation sub-trees: the animation control mode, the
// sub-trees smart objects install in its slots 1 to 3 with each slot's blackboard key, and the
// animation sets they brought.
class UGloamAnimationSubTreesComponent : public UActorComponent {
  DECLARE_CLASS(UGloamAnimationSubTreesComponent, UActorComponent, 0, GloamGame)

public:
  enum : INT { SLOT_Count = 4 };
  // 1: the hero's own animation drives the body.
  BYTE mControlMode = 1;
  UAnimTree* mSubTrees[SLOT_Count] = {nullptr, nullptr, nullptr, nullptr};
  BYTE mSubTreeFlags[SLOT_Count] = {0, 0, 0, 0};
  FName mSlotKeys[SLOT_Count];
  TArray<UAnimSet*> mAnimSets;

  virtual void SetAnimationControlMode(BYTE _Mode) { mControlMode = _Mode; }
  // Slots out of 1..3 are ignored; none clears the slot.
  virtual void SetSubTree(UAnimTree* _Tree, INT _Slot, UBOOL _bFlag);
  void ClearSubTree(INT _Slot) { SetSubTree(nullptr, _Slot, FALSE); }
  // TRUE when it was not there yet.
  UBOOL AddAnimSet(UAnimSet* _Set);
  // None for a slot out of range.
  FName GetBlackboardKey(INT _Slot) const;
  // The two activity queries: a sub-tree is installed; a smart object drives the animation.
  UBOOL HasActiveSubTree() const;
  UBOOL IsAnimationExternallyControlled() const { return mControlMode != 1; }
};
