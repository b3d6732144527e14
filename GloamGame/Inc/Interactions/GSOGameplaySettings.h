// The gameplay settings assets of the player interactions that smart objects name: lock picking,
// frame search and pickpocketing. Designers tune them; the interactions read them.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class UGloamLockPickAudioSettings;
class UGloamPickPocketAudioSettings;

// One lock's tuning, found by its id.
// The range a lock's target values are drawn in.
struct FGSOPicklockRange {
  FLOAT mMin = 0.f;
  FLOAT mMax = 0.f;
};
DECLARE_STRUCT(FGSOPicklockRange)

struct FGSOPicklockSetting {
  FName mId;
  BITFIELD mUseRandomTargets : 1 = 0;
  FGSOPicklockRange mRangeA;
  FGSOPicklockRange mRangeB;
  TArray<FLOAT> mTargetAngles;
  TArray<FLOAT> mTargetValuesB;
  TArray<FLOAT> mTargetValuesA;
  FLOAT mMinAngleSeparation = 0.f;
  TArray<FLOAT> mTargetValuesC;
  FGSOPicklockRange mRangeC;
  INT mTumblerCount = 0;
  INT mAttemptCount = 0;
  // The picking's tuning: seconds of full trigger on the target zone to set a tumbler, the scale of
  // the tolerances, the pick's speed limits (degrees per second: no shake above the first), the
  // stick smoothing (seconds) and the band around a target zone where the pick shakes (degrees).
  FLOAT mHoldTime = 1.f;
  FLOAT mToleranceScale = 1.f;
  FLOAT mShakeMaxSpeed = 90.f;
  FLOAT mMaxAngularSpeed = 360.f;
  FLOAT mSmoothing = 0.1f;
  FLOAT mShakeMargin = 10.f;
};
DECLARE_STRUCT(FGSOPicklockSetting)

class UGSOGameplaySettingsPicklock : public UObject {
  DECLARE_CLASS(UGSOGameplaySettingsPicklock, UObject, CLASS_Config, GloamGame)

public:
  TArray<FGSOPicklockSetting> mSettings;
  // The range the random targets are drawn in.
  FLOAT DrawMin = 0.f;
  FLOAT DrawMax = 1.f;
  // Never none.
  UGloamLockPickAudioSettings* mAudioSettings = nullptr;
  // The camera shake amplitudes of the picking: near and on a target zone, and forcing (from the
  // first at no trigger to the second at a full one).
  FLOAT mNearSpotShake = 0.5f;
  FLOAT mOnSpotShake = 1.f;
  FLOAT mForceShakeMin = 0.2f;
  FLOAT mForceShakeMax = 1.f;

  // The setting of that id; null when none.
  const FGSOPicklockSetting* GetSetting(FName _Id) const;
};

struct FGSOFrameSearchSetting {
  FName mName;
};
DECLARE_STRUCT(FGSOFrameSearchSetting)

class UGSOGameplaySettingsFrameSearch : public UObject {
  DECLARE_CLASS(UGSOGameplaySettingsFrameSearch, UObject, CLASS_Config, GloamGame)

public:
  TArray<FGSOFrameSearchSetting> mSettings;
};

class UGSOGameplaySettingsPickPocket : public UObject {
  DECLARE_CLASS(UGSOGameplaySettingsPickPocket, UObject, CLASS_Config, GloamGame)

public:
  UGloamPickPocketAudioSettings* mAudioSettings = nullptr;
};

// How the hero throws what he carries.
class UGSOGameplaySettingsThrow : public UObject {
  DECLARE_CLASS(UGSOGameplaySettingsThrow, UObject, CLASS_Config, GloamGame)

public:
  // Degrees added to the pitch of the hero's view.
  FLOAT mLaunchAngle = 15.f;
  FLOAT mSpeed = 900.f;
  // Stored on the throw's frame at its start; the launch does not use it.
  FLOAT mStartValue = 0.f;
  FLOAT mSpinFactor = 1.f;
  // How far along its arc the aiming display predicts the throw.
  FLOAT mPredictionDistance = 3000.f;
  FLOAT mGravityScale = 1.f;
  // Seconds the analog throw input must be off full before the release is offered.
  FLOAT mSwapDelay = 0.2f;
};
