#include "GloamUIChallengeMode.h"

#include "GloamObjective.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGloamChallengeScoreLine, GloamGame) {
  PROPERTY(Key);
  PROPERTY(Value);
  PROPERTY(Kind);
}

IMPLEMENT_STRUCT(FGloamChallengeScorePopup, GloamGame) {
  PROPERTY(Points);
  PROPERTY(Line);
  PROPERTY(Extra);
  PROPERTY(Mode);
}

IMPLEMENT_CLASS(UGloamUIChallengeModeScore) {
  CONFIG(Engine);
  PROPERTY_BOOL(mbChainDisplay, CPF_Transient);
  PROPERTY(mChainCount, CPF_Transient);
  PROPERTY(mChainTime, CPF_Transient);
  PROPERTY(mMeterValue, CPF_Transient);
  PROPERTY(mMeterMaximum, CPF_Transient);
  PROPERTY(mMultiplier, CPF_Transient);
  PROPERTY(mMultiplierIndex, CPF_Transient);
  PROPERTY(mMultiplierMarkers, CPF_Transient);
  PROPERTY(mPopups, CPF_Transient);
  PROPERTY(mQuickChainFlashes, CPF_Transient);
  PROPERTY_BOOL(mbProximityMeter, CPF_Transient);
  PROPERTY(mProximity, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUIChallengeModeTimer) {
  CONFIG(Engine);
  PROPERTY_BOOL(mbCountdownClip, CPF_Transient);
  PROPERTY_BOOL(mbTimedMode, CPF_Transient);
  PROPERTY_BOOL(mbLootCounter, CPF_Transient);
  PROPERTY(mLootCount, CPF_Transient);
  PROPERTY(mLootTotal, CPF_Transient);
  PROPERTY_BOOL(mbIntro, CPF_Transient);
  PROPERTY(mCountdown, CPF_Transient);
  PROPERTY_BOOL(mbLootReminder, CPF_Transient);
  PROPERTY_BOOL(mbAllLootFound, CPF_Transient);
  PROPERTY_BOOL(mbPaused, CPF_Transient);
  PROPERTY(mTimeAddedCount, CPF_Transient);
  PROPERTY(mTime, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUIChallengeModeLeaderboard) {
  CONFIG(Engine);
  PROPERTY(mBestScore, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamUIChallengeScreenData) {
  PROPERTY(mGoal);
  PROPERTY(mCommonLootCollected);
  PROPERTY(mCommonLootTotal);
  PROPERTY(mSpecialLootCollected);
  PROPERTY(mSpecialLootTotal);
  PROPERTY(mLongestChain);
  PROPERTY(mScoreLines);
}

void UGloamUIChallengeModeScore::AddScorePopup(INT _Points, INT _Line, INT _Extra, INT _Mode) {
  mPopups.AddItem(FGloamChallengeScorePopup{_Points, _Line, _Extra, _Mode});
}

UBOOL UGloamUIChallengeModeTimer::SetTime(INT _Seconds) {
  if (_Seconds == mTime) return FALSE;
  mTime = _Seconds;
  return TRUE;
}
