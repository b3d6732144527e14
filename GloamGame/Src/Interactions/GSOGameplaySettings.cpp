/*
 * Describes gameplay settings types to the engine's reflection system, member by member, and finds
 * a picklock setting by its id. The structs describe single records, and the classes hold the
 * settings as properties marked CPF_Edit, which makes them editable in the editor. The engine
 * refers to properties by name in config and saved data, so renaming a member affects values
 * already stored under the old name.
 */
#include "GSOGameplaySettings.h"

#include "GloamRestrictedClassObjectList.h"
#include "UnClassBuilder.h"
#include "UnDistributions.h"

IMPLEMENT_STRUCT(FGSOPicklockRange, GloamGame) {
  PROPERTY(mMin);
  PROPERTY(mMax);
}

IMPLEMENT_STRUCT(FGSOPicklockSetting, GloamGame) {
  PROPERTY(mId);
  PROPERTY_BOOL(mUseRandomTargets);
  PROPERTY(mRangeA);
  PROPERTY(mRangeB);
  PROPERTY(mTargetAngles);
  PROPERTY(mTargetValuesB);
  PROPERTY(mTargetValuesA);
  PROPERTY(mMinAngleSeparation);
  PROPERTY(mTargetValuesC);
  PROPERTY(mRangeC);
  PROPERTY(mTumblerCount);
  PROPERTY(mAttemptCount);
  PROPERTY(mHoldTime);
  PROPERTY(mToleranceScale);
  PROPERTY(mShakeMaxSpeed);
  PROPERTY(mMaxAngularSpeed);
  PROPERTY(mSmoothing);
  PROPERTY(mShakeMargin);
  PROPERTY(mSpotVisualSize);
  PROPERTY(mFocusAssistBand);
  PROPERTY(mSetRate);
  PROPERTY(mFocusSetRate);
  PROPERTY(mFailRate);
  PROPERTY(mFocusFailRate);
  PROPERTY(mJitterMin);
  PROPERTY(mJitterMax);
  PROPERTY(mJitterDownRate);
  PROPERTY(mJitterUpRate);
}

// CONFIG(Engine) ties the class to the Engine configuration, but a property is read from there
// only if it is itself marked as config; CPF_Edit alone does not do that.
IMPLEMENT_CLASS(UGSOGameplaySettingsPicklock) {
  CONFIG(Engine);
  PROPERTY(mSettings, CPF_Edit);
  PROPERTY(DrawMin, CPF_Edit);
  PROPERTY(DrawMax, CPF_Edit);
  PROPERTY(mAudioSettings, CPF_Edit);
  PROPERTY(mNearSpotShake, CPF_Edit);
  PROPERTY(mOnSpotShake, CPF_Edit);
  PROPERTY(mForceShakeMin, CPF_Edit);
  PROPERTY(mForceShakeMax, CPF_Edit);
  PROPERTY(mPickSlideSpeed, CPF_Edit);
  PROPERTY(mRaiseSpeedTop, CPF_Edit);
  PROPERTY(mRaiseSpeedBottom, CPF_Edit);
  PROPERTY(mLowerSpeed, CPF_Edit);
  PROPERTY(mPinSpeed, CPF_Edit);
  PROPERTY(mRaiseCurve, CPF_Edit);
  PROPERTY(mTorsionCurve, CPF_Edit);
  PROPERTY(mFocusAssistCurve, CPF_Edit);
}

IMPLEMENT_STRUCT(FFrameSearchSetting, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mTargetRadius);
  PROPERTY(mFeedbackMaxSpeed);
  PROPERTY(mRandomMargin);
  PROPERTY(mMaxHandSpeed);
  PROPERTY(mHandAccelerationTime);
  PROPERTY(mCornerTurnTime);
  PROPERTY(mSlideTime);
  PROPERTY_BOOL(mRandomTargets);
  PROPERTY(mRandomTargetCount);
  PROPERTY(mRadiusScaleMin);
  PROPERTY(mRadiusScaleMax);
  PROPERTY(mFeedbackScaleMin);
  PROPERTY(mFeedbackScaleMax);
  PROPERTY(mMinTargetSpacing);
  PROPERTY(mTargets);
  PROPERTY(mRadiusScales);
  PROPERTY(mFeedbackScales);
}

IMPLEMENT_CLASS(UGSOGameplaySettingsFrameSearch) {
  CONFIG(Engine);
  PROPERTY(mSettings, CPF_Edit);
}

IMPLEMENT_CLASS(UGSOGameplaySettingsPickPocket) {
  CONFIG(Engine);
  PROPERTY(mAudioSettings, CPF_Edit);
}

// Searches from the front, so the first of several entries with the same id wins, and an unknown
// id gives null, which callers must handle. The pointer leads into mSettings itself, so it must
// not be kept across a change to that array.
const FGSOPicklockSetting* UGSOGameplaySettingsPicklock::GetSetting(FName _Id) const {
  for (const FGSOPicklockSetting& Setting : mSettings) {
    if (Setting.mId == _Id) return &Setting;
  }
  return nullptr;
}

// Unlike the settings classes above, this one carries no CONFIG line.
IMPLEMENT_CLASS(UGSOGameplaySettingsThrow) {
  PROPERTY(mLaunchAngle, CPF_Edit);
  PROPERTY(mSpeed, CPF_Edit);
  PROPERTY(mStartValue, CPF_Edit);
  PROPERTY(mSpinFactor, CPF_Edit);
  PROPERTY(mPredictionDistance, CPF_Edit);
  PROPERTY(mGravityScale, CPF_Edit);
  PROPERTY(mSwapDelay, CPF_Edit);
}
