// What an NPC looks at during a waypoint action, and for how long: the settings a look-at action,
// a guard spot, a dialogue's look-at item and the NPC's own head look-at defaults hold. Each kind
// answers the three steps of a look-at (started, updated, stopped).
#pragma once

#include "Navigation/WaypointAction.h"
#include "UnErrors.h"
#include "UnMath.h"

class AActor;
class UActionPathExecutionContext;
struct FWaypointActionStep;

class UActionLookAtSettingsBase : public UWaypointActionData {
  DECLARE_CLASS(UActionLookAtSettingsBase, UWaypointActionData, CLASS_Abstract, GloamGame)

public:
  // Bits of mLookAtFlags.
  enum : DWORD { LOOKATFLAG_Blocking = 1u << 0 };

  // Seconds; below 0 the action needs its NPC stopped.
  FLOAT mDuration = 0.f;
  DWORD mLookAtFlags = 0;

  UBOOL IsBlocking() const { return (mLookAtFlags & LOOKATFLAG_Blocking) != 0; }

  // TRUE when the look-at is done at once.
  virtual UBOOL OnLookAtStarted(UActionPathExecutionContext* /*_Context*/, FWaypointActionStep& /*_Step*/)
      PURE_VIRTUAL_SEVERITY(UActionLookAtSettingsBase::OnLookAtStarted, PVS_Error, return TRUE;)
  // TRUE while the look-at still runs.
  virtual UBOOL OnLookAtUpdate(UActionPathExecutionContext* /*_Context*/, UBOOL /*_bAnimationsPlaying*/,
                               UBOOL /*_bForce*/)
      PURE_VIRTUAL_SEVERITY(UActionLookAtSettingsBase::OnLookAtUpdate, PVS_Error, return TRUE;)
  virtual void OnLookAtStopped(UActionPathExecutionContext* /*_Context*/) {}
};

// Drives a head focus control on the NPC: at an actor (or the hero), or in a direction relative to
// its body when there is no target. The member defaults are Reset's.
class UActionLookAtSettings : public UActionLookAtSettingsBase {
  DECLARE_CLASS(UActionLookAtSettings, UActionLookAtSettingsBase, 0, GloamGame)

public:
  // Values of mTargetKind.
  enum : BYTE { TARGETKIND_Hero = 1 };
  // Values of mWeightMode; any other takes mWeight.
  enum : BYTE { WEIGHTMODE_None = 0, WEIGHTMODE_Full = 1 };
  // The name of the head control a look-at puts on its NPC: how it knows the control is still its own.
  static FName HeadLookAtControlName();

  AActor* mTarget = nullptr;
  BYTE mTargetKind = 2;
  BYTE mSecondKind = 2;
  BYTE mWeightMode = WEIGHTMODE_None;
  // Degrees, relative to the body, when there is no target.
  FLOAT mFirstAngle = 0.f;
  FLOAT mSecondAngle = 0.f;
  // Added to the target's point.
  FVector mOffset = FVector(0.f, 0.f, 0.f);
  // Degrees. The first joint takes the first angle within [-mFirstJointLimitLow, mFirstJointLimitHigh]
  // and the second within +-mSecondJointLimit; the remainder goes on within its own limits.
  FLOAT mFirstJointLimitLow = 20.f;
  FLOAT mFirstJointLimitHigh = 10.f;
  FLOAT mSecondJointLimit = 40.f;
  FLOAT mFirstRemainderLimitHigh = 40.f;
  FLOAT mRemainderLimitLow = -15.f;
  FLOAT mSecondRemainderLimitHigh = 35.f;
  // Set together by the speed preset: the two speeds and the first joint's share of the first angle.
  FLOAT mSpeeds[2] = {15.f, 20.f};
  FLOAT mSplitFactor = 0.5f;
  FLOAT mBaseTuning = 0.3f;
  // Each set by its own preset.
  FLOAT mFirstTuning = 8.f;
  FLOAT mSecondTuning = 4.f;
  // Weight modes other than 0 and 1.
  FLOAT mWeight = 0.f;

  UBOOL OnLookAtStarted(UActionPathExecutionContext* _Context, FWaypointActionStep& _Step) override;
  UBOOL OnLookAtUpdate(UActionPathExecutionContext* _Context, UBOOL _bAnimationsPlaying, UBOOL _bForce) override;
  void OnLookAtStopped(UActionPathExecutionContext* _Context) override;

  FLOAT GetWeight() const;
  // The target actor (a spawner's first spawned NPC instead of the spawner), else the hero for
  // target kind 1; null otherwise.
  AActor* ResolveTarget() const;
  // Splits each angle (degrees) between the two joints; pitch the first, yaw the second, in
  // rotation units. TRUE when a limit cut either angle.
  UBOOL ClampAngles(FLOAT _First, FLOAT _Second, FRotator& _OutRotation) const;
  void Reset();
  // Levels 0 to 3; other values change nothing.
  void SetSpeedPreset(INT _Level);
  // Levels 0 to 2; other values change nothing.
  void SetFirstTuningPreset(INT _Level);
  void SetSecondTuningPreset(INT _Level);
};

// Only waits for the duration.
class UActionLookAtSettingsPause : public UActionLookAtSettingsBase {
  DECLARE_CLASS(UActionLookAtSettingsPause, UActionLookAtSettingsBase, 0, GloamGame)

public:
  UBOOL OnLookAtStarted(UActionPathExecutionContext* _Context, FWaypointActionStep& _Step) override;
  UBOOL OnLookAtUpdate(UActionPathExecutionContext* _Context, UBOOL _bAnimationsPlaying, UBOOL _bForce) override;
};
