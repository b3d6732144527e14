/*
 * Registers a family of settings and list classes with the object system and polices the object
 * list that one of them holds. When the list is edited, its entries are compared with an allowed
 * class; an entry that breaks the rule is reported in a message box and set to null in place. The
 * empty places stay until RemoveEmptyEntries is called, so checking and compacting are separate
 * steps. The audio and system event classes contribute property registrations alone.
 */
#include "GloamRestrictedClassObjectList.h"

#include "AkSoundAssets.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "WinWindow.h"

// A null mAllowedClass switches the class test off, leaving only the ban on a list that refers to
// itself.
IMPLEMENT_CLASS(UGloamRestrictedClassObjectList) { PROPERTY(mAllowedClass); }
IMPLEMENT_CLASS(UGloamAchievementsList) {}
IMPLEMENT_CLASS(UGloamInventoryItemSettingsList) {}
IMPLEMENT_CLASS(UGloamIISCookingReferencer) {}
IMPLEMENT_CLASS(UGloamEnvironmentAudioSettings) {}
IMPLEMENT_CLASS(UGloamUIAudioSettings) {
  // CPF_Config ties this value to the ini files; the other properties of the class are registered
  // without it.
  PROPERTY(mMenuSounds, CPF_Config);
  // Registered without CPF_Edit, a property is known to the object system but is not offered in
  // the editor's property windows.
  PROPERTY(mCreditsOpenEvent);
  PROPERTY(mCreditsCloseEvent);
  PROPERTY(mDeathMenuOpenEvent);
  PROPERTY(mDeathMenuCloseEvent);
  PROPERTY(mGameMenuOpenEvent);
  PROPERTY(mGameMenuCloseEvent);
  PROPERTY(mJournalOpenEvent);
  PROPERTY(mJournalCloseEvent);
  PROPERTY(mJournalEvents);
  PROPERTY(mMissionRecapEvents);
  PROPERTY(mMissionRecapOpenEvent);
  PROPERTY(mMissionRecapCloseEvent);
  PROPERTY(mHideOutEvents);
  PROPERTY(mObjectiveMenuEvents);
  PROPERTY(PickupNotifierPlayEvent);
  PROPERTY(PickupNotifierStopEvent);
  PROPERTY(MenuNotifierSound);
  PROPERTY(FocusPointNotifierSound);
  PROPERTY(DialogOpenSounds);
  PROPERTY(DialogCloseSounds);
  PROPERTY(mStationOpenEvent);
  PROPERTY(mStationCloseEvent);
  PROPERTY(mStationAlternatePurchaseEvent);
  PROPERTY(mStationPurchaseEvent);
  PROPERTY(mStationSaleEvent);
  PROPERTY(mStationTabChangeEvent);
  PROPERTY(mStationGoldEvent);
  PROPERTY(mStationFocusPointEvent);
  PROPERTY(VideoStartEvent);
  PROPERTY(VideoEndEvent);
  PROPERTY(VideoPauseEvent);
  PROPERTY(VideoResumeEvent);
  PROPERTY(ObjectiveFailedSound);
  PROPERTY(ObjectiveCompletedSound);
  PROPERTY(ObjectiveNewSound);
  PROPERTY(MainObjectiveNewSound);
  PROPERTY(ObjectiveUpdatedSound);
  PROPERTY(MoneyCounterSound);
  PROPERTY(PointsCounterSound);
}
IMPLEMENT_CLASS(UGloamBowAudioSettings) {}
IMPLEMENT_CLASS(UGloamCloakAudioSettings) {
  PROPERTY(mFirstEffectEvent);
  PROPERTY(mSecondEffectEvent);
}
IMPLEMENT_CLASS(UGloamEyeAudioSettings) {
  // Names the ini family for the class's config values; none of the properties listed here carries
  // CPF_Config itself.
  CONFIG(Engine);
  PROPERTY(mOpenEvent);
  PROPERTY(mFirstCloseEvent);
  PROPERTY(mFinalEvent);
  PROPERTY(mSecondCloseEvent);
  PROPERTY(mSecondOpenEvent);
  PROPERTY(mCommonCloseEvent);
  PROPERTY(mNPCEyeAudioValue);
}
IMPLEMENT_CLASS(UGloamMainUIAudioSettings) {}
IMPLEMENT_CLASS(UGloamNPCAudioSettings) {}
IMPLEMENT_CLASS(UGloamBirdAudioSettings) {}
IMPLEMENT_CLASS(UGloamSecurityCameraAudioSettings) {
  // CPF_Edit puts these sounds in the editor's property windows, so they can be assigned per
  // settings object.
  PROPERTY(AlarmSound, CPF_Edit);
  PROPERTY(DestroyedSound, CPF_Edit);
  PROPERTY(MotorLoopSound, CPF_Edit);
  PROPERTY(MotorStartSound, CPF_Edit);
  PROPERTY(MotorStopSound, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamLockPickAudioSettings) {
  PROPERTY(mTumblerSetEvent);
  PROPERTY(mPinClickEvent);
  PROPERTY(mTumblerChangeEvent);
  PROPERTY(mShearLineEvent);
  PROPERTY(mForcingEvent);
  PROPERTY(mOpenedEvent);
  PROPERTY(mOutOfAttemptsEvent);
  PROPERTY(mEnterEvent);
  PROPERTY(mExitEvent);
  PROPERTY(mPinClickThreshold);
}
IMPLEMENT_CLASS(UGloamPickPocketAudioSettings) {
  PROPERTY(mStartEvent);
  PROPERTY(mEndEvent);
  PROPERTY(mSuccessEvent);
}
IMPLEMENT_CLASS(UGloamChallengeModeAudioSettings) {
  PROPERTY(mCountdownEvent, CPF_Edit);
  PROPERTY(mTimeWarningEvent, CPF_Edit);
  PROPERTY(mChallengeEndEvent, CPF_Edit);
  PROPERTY(mRecapOpenEvent, CPF_Edit);
  PROPERTY(mRecapCloseEvent, CPF_Edit);
  PROPERTY(mChainEndEvent, CPF_Edit);
  PROPERTY(mLootEvent, CPF_Edit);
  PROPERTY(mGhostPhaseEvent, CPF_Edit);
}

// Clears bad entries instead of removing them, so the loop needs no index correction and the index
// shown in a message is still the entry's place in the list. Each bad entry brings up its own box,
// and the loop waits until that box is closed.
void UGloamRestrictedClassObjectList::CheckReferencedObjects() {
  for (INT Index = 0; Index < ReferencedObjects.Num(); ++Index) {
    // A reference to the array element, so that assigning null below changes the list and not a
    // local copy.
    UObject*& Entry = ReferencedObjects(Index);
    if (!Entry) continue;
    // Tested ahead of the class, because a list whose mAllowedClass is its own class or a base of
    // it would let itself through.
    if (Entry == this) {
      MessageBox(HWND{}, "GloamRestrictedObjectList can not have nested references to itself!  Please ignore cross-ref message.",
                 "Gloam", MB_OK);
      Entry = nullptr;
    } else if (mAllowedClass && !Entry->GetClass()->IsChildOf(mAllowedClass)) {
      // IsChildOf also accepts the class itself, so objects of mAllowedClass and of its subclasses
      // pass and the rest land here.
      static const TCHAR* const NotAllowed =
          TEXT("Reference(Idx: %i) to %s class is not allowed.  Only references to %s class is allowed!  Please ignore cross-ref  message.");
      // Built while Entry is still set, since the text needs its class name; the arguments follow
      // the order %i, %s, %s in the format.
      const FString Message = FString::Printf(NotAllowed, Index, *Entry->GetClass()->GetName(), *mAllowedClass->GetName());
      MessageBox(HWND{}, *Message, "Gloam", MB_OK);
      Entry = nullptr;
    }
  }
}

// The base class handles the edit first. An event without a property, or one for another property,
// leaves the entries unchecked.
void UGloamRestrictedClassObjectList::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  if (PropertyChangedEvent.Property && PropertyChangedEvent.Property->GetFName() == FName(TEXT("ReferencedObjects"))) {
    CheckReferencedObjects();
  }
}

// Drops all the nulls and keeps the order: A, null, B, null becomes A, B. Later entries move down,
// so indexes taken earlier, such as those in the messages, no longer apply.
void UGloamRestrictedClassObjectList::RemoveEmptyEntries() { ReferencedObjects.RemoveItem(nullptr); }

// These values are exposed for editing one by one; the class adds no check on their ranges or on
// how they relate to each other.
IMPLEMENT_CLASS(UGloamGlobalAudioSettings) {
  PROPERTY(mInitializationEvent, CPF_Edit);
  PROPERTY(mGlobalOpenPortalOcclusion, CPF_Edit);
  PROPERTY(mGlobalOpenPortalObstruction, CPF_Edit);
  PROPERTY(mObstructionSmoothingTime, CPF_Edit);
  PROPERTY(mOcclusionSmoothingTime, CPF_Edit);
  PROPERTY(mDistancePenaltyScale1, CPF_Edit);
  PROPERTY(mDistancePenaltyScale2, CPF_Edit);
  PROPERTY(mDistancePenaltyScale3, CPF_Edit);
  PROPERTY(mGlobalMeshOcclusion, CPF_Edit);
  PROPERTY(mGlobalMeshObstruction, CPF_Edit);
  PROPERTY(mMaxPropagationDistance, CPF_Edit);
  PROPERTY(mDeviceValue, CPF_Edit);
  PROPERTY(mGlobalRoomToneFadeTime, CPF_Edit);
  PROPERTY(mOutdoorSmoothingTime, CPF_Edit);
  PROPERTY(mCameraEvent, CPF_Edit);
  PROPERTY(mCameraFadeTime, CPF_Edit);
  PROPERTY(mCameraEvents, CPF_Edit);
  PROPERTY(mThreatStartEvent, CPF_Edit);
  PROPERTY(mThreatEndEvent, CPF_Edit);
  PROPERTY(mVolumeScale, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamSystemEventsSettings) {
  PROPERTY(mEvent1, CPF_Edit);
  PROPERTY(mEvent2, CPF_Edit);
  PROPERTY(mCinematicStartEvent, CPF_Edit);
  PROPERTY(mCinematicEndEvent, CPF_Edit);
  PROPERTY(mStartupEvent, CPF_Edit);
  PROPERTY(mUIEvent, CPF_Edit);
  PROPERTY(mDeviceEvent, CPF_Edit);
  PROPERTY(mPlayerEventA, CPF_Edit);
  PROPERTY(mPlayerEventB, CPF_Edit);
  PROPERTY(mLoadingEndedEvent, CPF_Edit);
  PROPERTY(mVideoStartEvent, CPF_Edit);
  PROPERTY(mVideoEndEvent, CPF_Edit);
}
