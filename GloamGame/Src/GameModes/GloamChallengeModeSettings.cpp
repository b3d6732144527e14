/*
 * Registers the tuning data of the challenge modes with the class system: a small range struct and
 * the settings classes whose numbers and assets the mode code reads while a challenge runs. Each
 * class is marked CONFIG(Engine), and the properties listed for the classes carry CPF_Edit, which
 * exposes them in the editor. There is no logic here.
 */
#include "GloamChallengeModeSettings.h"

#include "GloamRestrictedClassObjectList.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamChallengeRange, GloamGame) {
  PROPERTY(Min);
  PROPERTY(Max);
  PROPERTY(Value);
}

IMPLEMENT_CLASS(UGloamChallengeModeSettings) {
  CONFIG(Engine);
  PROPERTY(mChainDuration, CPF_Edit);
  PROPERTY(mQuickChainWindow, CPF_Edit);
  PROPERTY(mMeterStartRatio, CPF_Edit);
  PROPERTY(mMeterDecayPerSecond, CPF_Edit);
  PROPERTY(mMeterLootGain, CPF_Edit);
  PROPERTY(mChainLengthBonuses, CPF_Edit);
  PROPERTY(mMeterPickpocketGain, CPF_Edit);
  PROPERTY(mPickpocketMeterCap, CPF_Edit);
  PROPERTY(mPickpocketScore, CPF_Edit);
  PROPERTY(mLockpickScore, CPF_Edit);
  PROPERTY(mFrameSearchScore, CPF_Edit);
  PROPERTY(mRiskFactorScorePerSecond, CPF_Edit);
  PROPERTY(mMultiplierRanges, CPF_Edit);
  PROPERTY(mQuickChainScore, CPF_Edit);
  PROPERTY(mChainEndFactor, CPF_Edit);
  PROPERTY(mEndGameLootCount, CPF_Edit);
  PROPERTY(mEndGameLootFactor, CPF_Edit);
  PROPERTY(mSpecialLootScore, CPF_Edit);
  PROPERTY(mAllLootBonus, CPF_Edit);
  PROPERTY(mNoDetectionBonus, CPF_Edit);
  PROPERTY(mNoHealthLostBonus, CPF_Edit);
  PROPERTY(mNPCKilledPenalty, CPF_Edit);
  PROPERTY(mNPCStunnedPenalty, CPF_Edit);
  PROPERTY(mAudioSettings, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamChallengeModeTimedSettings) {
  CONFIG(Engine);
  PROPERTY(mTimeLimit, CPF_Edit);
  PROPERTY(mUnusedFocusFactor, CPF_Edit);
  PROPERTY(mFocusBudget, CPF_Edit);
  PROPERTY(mExitLootRate, CPF_Edit);
  PROPERTY(mExitBonus, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamChallengeModeChainSettings) { CONFIG(Engine); }
IMPLEMENT_CLASS(UGloamChallengeModeTimerSettings) { CONFIG(Engine); }

IMPLEMENT_CLASS(UGloamChallengeModeGhostSettings) {
  CONFIG(Engine);
  PROPERTY(mTimeLimit, CPF_Edit);
  // Distances from the hero in world units: the next target is preferably picked between these two
  // limits, and one below the minimum is passed over.
  PROPERTY(mMinTargetDistance, CPF_Edit);
  PROPERTY(mMaxTargetDistance, CPF_Edit);
  PROPERTY(mProximityRange, CPF_Edit);
  // The marker radius grows from start to end with the share of special loot collected: from 400
  // to 1000, 5 of 10 items give 700.
  PROPERTY(mMarkerStartRadius, CPF_Edit);
  PROPERTY(mMarkerEndRadius, CPF_Edit);
  PROPERTY(mTimeBonusFactor, CPF_Edit);
  PROPERTY(mAllLootBonusCap, CPF_Edit);
  PROPERTY(mTimeBonusCap, CPF_Edit);
  PROPERTY(mAlertPenaltyPerSecond, CPF_Edit);
  PROPERTY(mSpecialLootTimeBonus, CPF_Edit);
  PROPERTY(mCommonLootTimeBonus, CPF_Edit);
  PROPERTY(mPickpocketTimeBonus, CPF_Edit);
}
