// Data assets that are lists of references to assets of one class (the achievements, the item
// settings, the action map schemes, the item settings' cooking referencer), and the game's sound
// tuning assets, one class per area. Their values are authored in the editor; the native side
// keeps a list clean when it is edited.
#pragma once

#include "UnArray.h"
#include "UnObjectReferencer.h"

class UGloamRestrictedClassObjectList : public UObjectReferencer {
  DECLARE_CLASS(UGloamRestrictedClassObjectList, UObjectReferencer, CLASS_Config, GloamGame)

public:
  // Entries must be of this class or a subclass; none: any class.
  UClass* mAllowedClass = nullptr;

  // Empties, in place, every entry that is the list itself or of a class not allowed, telling the
  // editor why; the list keeps its length.
  void CheckReferencedObjects();
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  // Drops the empty entries.
  void RemoveEmptyEntries();
};

class UGloamAchievementsList : public UGloamRestrictedClassObjectList {
  DECLARE_CLASS(UGloamAchievementsList, UGloamRestrictedClassObjectList, CLASS_Config, GloamGame)
};
class UGloamInventoryItemSettingsList : public UGloamRestrictedClassObjectList {
  DECLARE_CLASS(UGloamInventoryItemSettingsList, UGloamRestrictedClassObjectList, CLASS_Config, GloamGame)
};
class UGloamIISCookingReferencer : public UGloamRestrictedClassObjectList {
  DECLARE_CLASS(UGloamIISCookingReferencer, UGloamRestrictedClassObjectList, CLASS_Config, GloamGame)
};

// The sound tuning assets: their fields are script properties the sound and UI code reads.
class UAkEvent;
// What the audio code reads of the sound design's global values.
class UGloamGlobalAudioSettings : public UObject {
  DECLARE_CLASS(UGloamGlobalAudioSettings, UObject, CLASS_Config, GloamGame)

public:
  UAkEvent* mInitializationEvent = nullptr;
  // 0..100.
  FLOAT mGlobalOpenPortalOcclusion = 0.f;
  FLOAT mGlobalOpenPortalObstruction = 0.f;
  FLOAT mObstructionSmoothingTime = 0.f;
  FLOAT mOcclusionSmoothingTime = 0.f;
  FLOAT mDistancePenaltyScale1 = 0.f;
  FLOAT mDistancePenaltyScale2 = 0.f;
  FLOAT mDistancePenaltyScale3 = 0.f;
  FLOAT mGlobalMeshOcclusion = 0.f;
  FLOAT mGlobalMeshObstruction = 0.f;
  // Centimetres.
  FLOAT mMaxPropagationDistance = 0.f;
  FLOAT mDeviceValue = 0.f;
  FLOAT mGlobalRoomToneFadeTime = 0.f;
  FLOAT mOutdoorSmoothingTime = 0.f;
  UAkEvent* mCameraEvent = nullptr;
  FLOAT mCameraFadeTime = 0.f;
  // 0: the camera's stop event; 1: the game info's event.
  TArray<UAkEvent*> mCameraEvents;
  UAkEvent* mThreatStartEvent = nullptr;
  UAkEvent* mThreatEndEvent = nullptr;
  FLOAT mVolumeScale = 1.f;
};
// The events the audio manager posts by purpose.
class UGloamSystemEventsSettings : public UObject {
  DECLARE_CLASS(UGloamSystemEventsSettings, UObject, CLASS_Config, GloamGame)

public:
  UAkEvent* mEvent1 = nullptr;
  UAkEvent* mEvent2 = nullptr;
  UAkEvent* mCinematicStartEvent = nullptr;
  UAkEvent* mCinematicEndEvent = nullptr;
  UAkEvent* mStartupEvent = nullptr;
  UAkEvent* mUIEvent = nullptr;
  UAkEvent* mDeviceEvent = nullptr;
  UAkEvent* mPlayerEventA = nullptr;
  UAkEvent* mPlayerEventB = nullptr;
  // A load's end: the loading screen and the transition screen's last release.
  UAkEvent* mLoadingEndedEvent = nullptr;
  // A full-screen video starts and ends.
  UAkEvent* mVideoStartEvent = nullptr;
  UAkEvent* mVideoEndEvent = nullptr;
};
class UGloamEnvironmentAudioSettings : public UObject {
  DECLARE_CLASS(UGloamEnvironmentAudioSettings, UObject, CLASS_Config, GloamGame)
};
class UGloamUIAudioSettings : public UObject {
  DECLARE_CLASS(UGloamUIAudioSettings, UObject, CLASS_Config, GloamGame)

public:
  // A menu's sound events by sound kind (0-15, 33, 34, ...); none where a kind has none.
  TArray<UAkEvent*> mMenuSounds;
  // The credits menu's opening and closing sounds.
  UAkEvent* mCreditsOpenEvent = nullptr;
  UAkEvent* mCreditsCloseEvent = nullptr;
  // The in-game menus' own opening and closing sounds, and the journal's four of its own (kinds
  // 17, 18, 19 and 21: section, marker hovered, marker left, spare).
  UAkEvent* mDeathMenuOpenEvent = nullptr;
  UAkEvent* mDeathMenuCloseEvent = nullptr;
  UAkEvent* mGameMenuOpenEvent = nullptr;
  UAkEvent* mGameMenuCloseEvent = nullptr;
  UAkEvent* mJournalOpenEvent = nullptr;
  UAkEvent* mJournalCloseEvent = nullptr;
  UAkEvent* mJournalEvents[4] = {};
  // The mission recap's own kinds 24 to 32, 7 and 9, in this order, and its own opening and closing
  // (kinds 6 and 8, read from the second set).
  UAkEvent* mMissionRecapEvents[11] = {};
  UAkEvent* mMissionRecapOpenEvent = nullptr;
  UAkEvent* mMissionRecapCloseEvent = nullptr;
  // The hideout's and the objective menu's kinds 7 and 9.
  UAkEvent* mHideOutEvents[2] = {};
  UAkEvent* mObjectiveMenuEvents[2] = {};

  UAkEvent* GetMenuSound(INT _Kind) const { return mMenuSounds.IsValidIndex(_Kind) ? mMenuSounds(_Kind) : nullptr; }

  // The notifier's sounds: a pick-up's (played again for each), a menu notification's, focus
  // points'.
  UAkEvent* PickupNotifierPlayEvent = nullptr;
  UAkEvent* PickupNotifierStopEvent = nullptr;
  UAkEvent* MenuNotifierSound = nullptr;
  UAkEvent* FocusPointNotifierSound = nullptr;
  // The dialogs' open and close sounds by sound kind: 0, 1, 3 and any other.
  UAkEvent* DialogOpenSounds[4] = {};
  UAkEvent* DialogCloseSounds[4] = {};
  // The station and stash menus' own events: opened and closed (in place of the shared ones), the
  // alternate purchase, purchase, sale and tab change (kinds 20 to 23), and the money changes.
  UAkEvent* mStationOpenEvent = nullptr;
  UAkEvent* mStationCloseEvent = nullptr;
  UAkEvent* mStationAlternatePurchaseEvent = nullptr;
  UAkEvent* mStationPurchaseEvent = nullptr;
  UAkEvent* mStationSaleEvent = nullptr;
  UAkEvent* mStationTabChangeEvent = nullptr;
  UAkEvent* mStationGoldEvent = nullptr;
  UAkEvent* mStationFocusPointEvent = nullptr;
  // A video's: started, ended, paused, resumed.
  UAkEvent* VideoStartEvent = nullptr;
  UAkEvent* VideoEndEvent = nullptr;
  UAkEvent* VideoPauseEvent = nullptr;
  UAkEvent* VideoResumeEvent = nullptr;
  // The objective notifications' sounds by event, and the HUD counters' transactions.
  UAkEvent* ObjectiveFailedSound = nullptr;
  UAkEvent* ObjectiveCompletedSound = nullptr;
  UAkEvent* ObjectiveNewSound = nullptr;
  UAkEvent* MainObjectiveNewSound = nullptr;
  UAkEvent* ObjectiveUpdatedSound = nullptr;
  UAkEvent* MoneyCounterSound = nullptr;
  UAkEvent* PointsCounterSound = nullptr;
};
class UGloamBowAudioSettings : public UObject {
  DECLARE_CLASS(UGloamBowAudioSettings, UObject, CLASS_Config, GloamGame)
};
class UGloamCloakAudioSettings : public UObject {
  DECLARE_CLASS(UGloamCloakAudioSettings, UObject, CLASS_Config, GloamGame)

public:
  // Posted on the hero as the cloak's first and second effect states begin.
  UAkEvent* mFirstEffectEvent = nullptr;
  UAkEvent* mSecondEffectEvent = nullptr;
};
class UGloamEyeAudioSettings : public UObject {
  DECLARE_CLASS(UGloamEyeAudioSettings, UObject, CLASS_Config, GloamGame)

public:
  // The eye mode's sounds, posted on the hero: opening (the open event, then the second), closing
  // (the first or the second close event, then the common one) and the final event alone.
  UAkEvent* mOpenEvent = nullptr;
  UAkEvent* mFirstCloseEvent = nullptr;
  UAkEvent* mFinalEvent = nullptr;
  UAkEvent* mSecondCloseEvent = nullptr;
  UAkEvent* mSecondOpenEvent = nullptr;
  UAkEvent* mCommonCloseEvent = nullptr;
  // What NPCs' sound emitters take while the mode is open.
  FLOAT mNPCEyeAudioValue = 1.25f;
};
class UGloamMainUIAudioSettings : public UObject {
  DECLARE_CLASS(UGloamMainUIAudioSettings, UObject, CLASS_Config, GloamGame)
};
class UGloamNPCAudioSettings : public UObject {
  DECLARE_CLASS(UGloamNPCAudioSettings, UObject, CLASS_Config, GloamGame)
};
class UGloamBirdAudioSettings : public UObject {
  DECLARE_CLASS(UGloamBirdAudioSettings, UObject, CLASS_Config, GloamGame)
};
class UGloamSecurityCameraAudioSettings : public UObject {
  DECLARE_CLASS(UGloamSecurityCameraAudioSettings, UObject, CLASS_Config, GloamGame)

public:
  UAkEvent* AlarmSound = nullptr;
  UAkEvent* DestroyedSound = nullptr;
  UAkEvent* MotorLoopSound = nullptr;
  UAkEvent* MotorStartSound = nullptr;
  UAkEvent* MotorStopSound = nullptr;
};
class UGloamLockPickAudioSettings : public UObject {
  DECLARE_CLASS(UGloamLockPickAudioSettings, UObject, CLASS_Config, GloamGame)

public:
  // The pin lock's sounds, posted on the hero: a tumbler set, the key pin's click, the pick moving
  // to another tumbler, the pin top in the shear band (stopped when it leaves), torsion off the
  // band, the lock open, the attempts spent, and the picking's start and end.
  UAkEvent* mTumblerSetEvent = nullptr;
  UAkEvent* mPinClickEvent = nullptr;
  UAkEvent* mTumblerChangeEvent = nullptr;
  UAkEvent* mShearLineEvent = nullptr;
  UAkEvent* mForcingEvent = nullptr;
  UAkEvent* mOpenedEvent = nullptr;
  UAkEvent* mOutOfAttemptsEvent = nullptr;
  UAkEvent* mEnterEvent = nullptr;
  UAkEvent* mExitEvent = nullptr;
  // The key pin clicks as its height crosses this downward.
  FLOAT mPinClickThreshold = 0.7f;
};
class UGloamPickPocketAudioSettings : public UObject {
  DECLARE_CLASS(UGloamPickPocketAudioSettings, UObject, CLASS_Config, GloamGame)

public:
  // Posted on the hero when a steal starts, when it ends, and when a single steal succeeded.
  class UAkEvent* mStartEvent = nullptr;
  class UAkEvent* mEndEvent = nullptr;
  class UAkEvent* mSuccessEvent = nullptr;
};
// Challenge mode's sound events.
class UGloamChallengeModeAudioSettings : public UObject {
  DECLARE_CLASS(UGloamChallengeModeAudioSettings, UObject, CLASS_Config, GloamGame)

public:
  // Each second of the start countdown.
  class UAkEvent* mCountdownEvent = nullptr;
  // Each second of the last ten of a time limit.
  class UAkEvent* mTimeWarningEvent = nullptr;
  class UAkEvent* mChallengeEndEvent = nullptr;
  // Not read by challenge mode.
  class UAkEvent* mRecapOpenEvent = nullptr;
  class UAkEvent* mRecapCloseEvent = nullptr;
  class UAkEvent* mChainEndEvent = nullptr;
  class UAkEvent* mLootEvent = nullptr;
  // A later Ghost phase began.
  class UAkEvent* mGhostPhaseEvent = nullptr;
};
