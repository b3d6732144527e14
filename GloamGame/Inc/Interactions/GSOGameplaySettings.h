// The gameplay settings assets of the player interactions that smart objects name: lock picking,
// frame search and pickpocketing. Designers tune them; the interactions read them.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnVector.h"

class UDistributionFloat;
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
  // The pin lock's tuning: the shear band's size for the lock's animation, the share of the band
  // where focus pulls the pick (1 the whole band), set progress per second of full torsion (in and
  // out of focus, over mHoldTime), fail progress per second of forcing, and the pick's jitter
  // under torsion (its range, and its speeds toward a lower and a higher target).
  FLOAT mSpotVisualSize = 1.f;
  FLOAT mFocusAssistBand = 1.f;
  FLOAT mSetRate = 1.f;
  FLOAT mFocusSetRate = 1.f;
  FLOAT mFailRate = 1.f;
  FLOAT mFocusFailRate = 1.f;
  FLOAT mJitterMin = 0.f;
  FLOAT mJitterMax = 0.f;
  FLOAT mJitterDownRate = 1.f;
  FLOAT mJitterUpRate = 1.f;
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
  // The pin lock's pick and pins: tumblers per second of sliding, the raise speed (heights per
  // second in the pick's 0 to 1 range) with the key pin at its top and at the bottom, the lowering
  // speed, and the pins' fall speed (lock units per second).
  FLOAT mPickSlideSpeed = 4.f;
  FLOAT mRaiseSpeedTop = 1.f;
  FLOAT mRaiseSpeedBottom = 1.f;
  FLOAT mLowerSpeed = 1.f;
  FLOAT mPinSpeed = 10.f;
  // The stick's raise, the trigger's torsion and the focus pull by closeness to the band's middle;
  // none reads as the identity.
  UDistributionFloat* mRaiseCurve = nullptr;
  UDistributionFloat* mTorsionCurve = nullptr;
  UDistributionFloat* mFocusAssistCurve = nullptr;

  // The setting of that id; null when none.
  const FGSOPicklockSetting* GetSetting(FName _Id) const;
};

// One tuning of the frame search, in frame units, ratios of the frame and seconds.
struct FFrameSearchSetting {
  FFrameSearchSetting() = default;
  explicit FFrameSearchSetting(FName _Name) : mName(_Name) {}

  FName mName;
  // A target's default activation radius; 25 times it is the base of the feedback distance.
  FLOAT mTargetRadius = 0.f;
  // No proximity feedback while the hand moves faster.
  FLOAT mFeedbackMaxSpeed = 0.f;
  FLOAT mRandomMargin = 0.f;
  // The hand's speed at full stick, and the times of its velocity blend, corner turns and slides.
  FLOAT mMaxHandSpeed = 0.f;
  FLOAT mHandAccelerationTime = 0.f;
  FLOAT mCornerTurnTime = 0.f;
  FLOAT mSlideTime = 0.f;
  BITFIELD mRandomTargets : 1 = 0;
  INT mRandomTargetCount = 0;
  FLOAT mRadiusScaleMin = 0.f;
  FLOAT mRadiusScaleMax = 0.f;
  FLOAT mFeedbackScaleMin = 0.f;
  FLOAT mFeedbackScaleMax = 0.f;
  FLOAT mMinTargetSpacing = 0.f;
  // The fixed layout: positions in frame ratios and per-target scales.
  TArray<FVector2D> mTargets;
  TArray<FLOAT> mRadiusScales;
  TArray<FLOAT> mFeedbackScales;
};
DECLARE_STRUCT(FFrameSearchSetting)

class UGSOGameplaySettingsFrameSearch : public UObject {
  DECLARE_CLASS(UGSOGameplaySettingsFrameSearch, UObject, CLASS_Config, GloamGame)

public:
  TArray<FFrameSearchSetting> mSettings;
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
