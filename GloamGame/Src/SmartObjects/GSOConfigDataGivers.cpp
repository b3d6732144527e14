/*
 * Registers the data that givers and stations are configured with, and answers two lookups on it.
 * The structs are the elements held in the instances' lists, and the two job and side-quest
 * classes add no properties of their own. Both lookups are read-only scans that cope with an empty
 * list.
 */
#include "GSOConfigDataGivers.h"

#include "GloamObjective.h"
#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FGiverLine, GloamGame) {
  PROPERTY(mName);
  PROPERTY(mAnimation);
  PROPERTY(mAudioDescriptorId);
}

IMPLEMENT_STRUCT(FGloamGiverObjective, GloamGame) {
  PROPERTY(mObjective);
  PROPERTY(mUnlockIndex);
}

IMPLEMENT_STRUCT(FGloamFocusPointOffer, GloamGame) {
  PROPERTY(mPrice);
  PROPERTY(mUnlockIndex);
}

IMPLEMENT_CLASS(UGSOConfigDataGiverBaseInstance) {
  PROPERTY(mFlags);
  PROPERTY(mLookAtDistance, CPF_Edit);
  PROPERTY(mBarkVoiceName, CPF_Edit);
  PROPERTY(mInteractionCooldown);
  PROPERTY(mIdleTimeMin);
  PROPERTY(mIdleTimeMax);
  PROPERTY(mGreetFirstVisit);
  PROPERTY(mGreet);
  PROPERTY(mGreetCooldown);
  PROPERTY(mTalk);
  PROPERTY(mAccept);
  PROPERTY(mGoodbyeGiven);
  PROPERTY(mGoodbyeNothingGiven);
  PROPERTY(mNoJobNothingLeft);
  PROPERTY(mNoJobAllDone);
}

IMPLEMENT_CLASS(UGSOConfigDataObjectiveGiverBaseInstance) {
  PROPERTY(mObjectives);
  PROPERTY(mHoldTime);
  PROPERTY(mOfferTalk);
  PROPERTY(mReminderTalk);
  PROPERTY(mTurnInTalk);
}

IMPLEMENT_CLASS(UGSOConfigDataJobGiverInstance) {}
IMPLEMENT_CLASS(UGSOConfigDataSideQuestGiverInstance) {}
IMPLEMENT_CLASS(UGSOConfigDataStationInstance) { PROPERTY_BOOL(mbUseExtraInventory); }

IMPLEMENT_CLASS(UGSOConfigDataHollowdamesInstance) {
  PROPERTY(mFocusPointPrices);
  PROPERTY(mTransition);
  PROPERTY(mAudioDescriptorId);
}

// Returns the first match by pointer identity, so a different object with equal contents is not
// found. Null and absent objectives both give INDEX_NONE.
INT UGSOConfigDataObjectiveGiverBaseInstance::FindObjective(const UGloamObjective* _Objective) const {
  if (!_Objective) return INDEX_NONE;
  for (INT Index = 0; Index < mObjectives.Num(); ++Index) {
    if (mObjectives(Index).mObjective == _Objective) return Index;
  }
  return INDEX_NONE;
}

INT UGSOConfigDataHollowdamesInstance::GetUnlockedOfferCount(INT _ProgressIndex) const {
  // Counts a leading run and stops at the first locked offer, so the list must be in ascending
  // mUnlockIndex order. With indices 0, 2, 5 and progress 3 the result is 2; ordered 0, 5, 2 it
  // would be 1.
  INT Count = 0;
  while (Count < mFocusPointPrices.Num() && mFocusPointPrices(Count).mUnlockIndex <= _ProgressIndex) ++Count;
  return Count;
}
