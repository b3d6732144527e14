// The hero's own components that its posture, teleports and checkpoint record reach: the rotation
// control, the first-person body, the health and the stamina. Each writes its checkpoint sub-record and reads it back.
#pragma once

#include "3C/GloamDreskStressComponent.h"
#include "3C/GloamHealthComponent.h"
#include "UnComponent.h"
#include "UnName.h"
#include "UnRotator.h"
#include "UnScript.h"

class AGloamPawn_Hero;
class FArchive;
class UGloam3CSettings_Stamina;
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

// The hero's stamina: costly moves add their cost for the frame, the tick spends it, waits out the
// refill delay and refills. Emptying it exhausts the hero (a bark and a camera shake) until a
// refill takes it above the recovery threshold; the HUD's warning follows that threshold.
class UGloamStaminaComponent : public UActorComponent {
  DECLARE_CLASS(UGloamStaminaComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  AGloamPawn_Hero* mHero = nullptr;
  UGloam3CSettings_Stamina* mSettings = nullptr;
  FLOAT mStamina = 1.f;
  // Written by the moves, spent by the next tick.
  FLOAT mPendingCost = 0.f;
  FLOAT mRegenDelayTimer = 0.f;
  BITFIELD bExhausted : 1 = 0;
  // Off until scripted gameplay switches it on.
  BITFIELD bEnabled : 1 = 0;
  BITFIELD bDebugDraw : 1 = 0;
  // What a rush spends per second at its full speed (the rush's tuning, kept with the reserve it
  // drains).
  FLOAT mDrainRate = 0.1f;
  // The debug bar's opacity (0 to 255), shared by every component.
  static FLOAT sDebugBarOpacity;

  // The owner is cached as the hero; any other owner is a content error.
  void Attach() override;
  void BeginPlay() override;
  void Tick(FLOAT DeltaSeconds) override;
  // An enabled component is refilled first, so it comes back on full.
  SCRIPT_NATIVE(void, SetEnabled, (UBOOL _bEnabled))
  // Adds up the frame's costs while enabled; the next tick spends them together.
  void AddCost(FLOAT _Cost);
  UBOOL IsExhausted() const { return bExhausted; }
  void SaveCheckpointRecord(FArchive& Ar);
  // Read in any case (the record stays in step); kept only while enabled.
  void LoadCheckpointRecord(FArchive& Ar);

  FLOAT GetStamina() const { return mStamina; }
  void SetStamina(FLOAT _Value) { mStamina = _Value; }
  // The settings' full stamina; 1 without settings.
  FLOAT GetMaxStamina() const;

private:
  void DrawDebugBar(FLOAT _DeltaTime);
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
