/*
 * Registers the hero's tuning data with the engine's property system and supplies the
 * difficulty-scaled move speed. UGloamHeroSettings is the hub: it holds plain numbers and refers
 * to smaller settings objects for sliding, falling, probing, sound and the 3C moves. The hero's
 * movement code reads the values through it and has a fallback where a reference is empty. Apart
 * from the two speed functions, the code is declaration.
 */
#include "GloamHeroSettings.h"

#include "GloamCustomHardestModeManager.h"
#include "GloamHeroVariation.h"
#include "GloamTraversalSettings.h"

#include "AkSoundAssets.h"
#include "GloamDifficultyManager.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamUpgradeManager.h"
#include "Moves/Gloam3CDash.h"
#include "Moves/Gloam3CDodge.h"
#include "Moves/Gloam3CCrossOver.h"
#include "Moves/Gloam3CDrag.h"
#include "Moves/Gloam3CFall.h"
#include "Moves/Gloam3CGapJump.h"
#include "Moves/Gloam3CLadder.h"
#include "Moves/Gloam3CPeekOver.h"
#include "Moves/Gloam3CRush.h"
#include "Moves/Gloam3CSlide.h"
#include "Moves/Gloam3CMelee.h"
#include "Moves/Gloam3CRopeMove.h"
#include "UnCamera.h"
#include "UnMaterial.h"
#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_STRUCT(FGloamSupportProbe, GloamGame) {
  PROPERTY(mYaw, CPF_Edit);
  PROPERTY(mRadius, CPF_Edit);
  PROPERTY(mHalfSize, CPF_Edit);
  PROPERTY(mWeight, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamHeroMoveSettings) {
  PROPERTY(mSupportProbes, CPF_Edit);
  PROPERTY(mSupportGraceTime, CPF_Edit);
  PROPERTY(mMinSupportWeight, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamHeroSlideSettings) {
  CONFIG(Engine);
  // Time the hero must stay on a sliding slope without a break before UpdateSlopeSlide asks for
  // the slide.
  PROPERTY(mMaxSlideTime, CPF_Edit);
  PROPERTY(mSlopeSpeed, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamHeroFallSettings) {
  CONFIG(Engine);
  // Registered as one integer, so its bits do not appear as separate properties.
  PROPERTY_INT(mFallFlags, CPF_Edit);
  // Upper end of the ledge window, whose lower end is mProbeHeight. It has to be the larger of the
  // two, or no drop can set the ledge flag.
  PROPERTY(mLedgeFallHeight, CPF_Edit);
  // Length of the line HasGroundClearance casts down from the feet.
  PROPERTY(mGroundProbeDistance, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamHeroMoveProbeSettings) {
  CONFIG(Engine);
  // Serves two tests: it lifts the bottom of the standing-room box and sets the smallest drop the
  // ledge test reacts to. Changing it moves both.
  PROPERTY(mProbeHeight, CPF_Edit);
  PROPERTY(mWalkableSlopeAngle, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamHeroSoundSettings) {
  CONFIG(Engine);
  // Either crouch event may stay empty; the hero then changes posture without that sound.
  PROPERTY(mCrouchStartEvent, CPF_Edit);
  PROPERTY(mCrouchEndEvent, CPF_Edit);
  PROPERTY(mLightSwitchEvent, CPF_Edit);
  PROPERTY(mPickUpCollectionEvent, CPF_Edit);
  PROPERTY(mPickUpWeightEvents, CPF_Edit);
  PROPERTY(mFallStartEvent, CPF_Edit);
  PROPERTY(mFallEndEvent, CPF_Edit);
  PROPERTY(mDashEvent, CPF_Edit);
  PROPERTY(mRopeEvent, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamHeroLedgeProbeSettings) {
  CONFIG(Engine);
  // Half size of the box the ledge test sweeps down; with no ledge probe object the test uses 1
  // unit on each axis.
  PROPERTY(mExtent, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamHeroPushSettings) {
  CONFIG(Engine);
  PROPERTY(mPushImpulse, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamHeroSettings) {
  CONFIG(Engine);
  PROPERTY(mHeightValueA, CPF_Edit);
  PROPERTY(mHeightValueB, CPF_Edit);
  PROPERTY(mCrouchBlendTime, CPF_Edit);
  PROPERTY(mVoiceSettings, CPF_Edit);
  // Registered without CPF_Edit, unlike its neighbours, so it is not offered for editing.
  PROPERTY_INT(mLocomotionFlags);
  PROPERTY(mCrouchBlendParameter, CPF_Edit);
  // Upper limit only: the lower of this and the component manager's crouch speed is used, so
  // raising it past that speed has no effect.
  PROPERTY(mCrouchSpeedCap, CPF_Edit);
  // How far ahead the crouch probes look; mCeilingProbeRise is how far above the crouched box they
  // search for a ceiling.
  PROPERTY(mCeilingProbeDistance, CPF_Edit);
  PROPERTY(mCeilingProbeRise, CPF_Edit);
  PROPERTY(mBaseMoveSpeed, CPF_Edit);
  PROPERTY(mDefaultScriptedMoveSpeed, CPF_Edit);
  PROPERTY(mApproachMoveSpeed, CPF_Edit);
  // Shared by the standing and crouched sizes, so a posture change alters only the height. It also
  // sets the side clearance that a crawl space needs, twice this value.
  PROPERTY(mCollisionRadius, CPF_Edit);
  PROPERTY(GroundEntryReachSlow, CPF_Edit);
  PROPERTY(GroundEntryReachFast, CPF_Edit);
  PROPERTY(JumpEntryReachSlow, CPF_Edit);
  PROPERTY(JumpEntryReachFast, CPF_Edit);
  // Should exceed mCrouchedHalfHeight. The difference is how far the cylinder's centre shifts to
  // keep the feet in place: 90 against 40 moves it by 50.
  PROPERTY(mStandingHalfHeight, CPF_Edit);
  PROPERTY(mHangPointOffset, CPF_Edit);
  PROPERTY(mHangPointHeight, CPF_Edit);
  PROPERTY(mCrouchedHalfHeight, CPF_Edit);
  PROPERTY(mReattachStep, CPF_Edit);
  PROPERTY(mPushSettings, CPF_Edit);
  PROPERTY(mProbeDistanceFast, CPF_Edit);
  PROPERTY(mProbeDistanceSlow, CPF_Edit);
  PROPERTY(mProbeExtentFast, CPF_Edit);
  PROPERTY(mProbeExtentSlow, CPF_Edit);
  PROPERTY(mHealthUpgradeItems, CPF_Edit);
  PROPERTY(mFocusUpgradeItems, CPF_Edit);
  PROPERTY(mBaseMaxHealth, CPF_Edit);
  PROPERTY(mUpgrades, CPF_Edit);
  PROPERTY(mRegenRate, CPF_Edit);
  PROPERTY(mRegenRateChased, CPF_Edit);
  PROPERTY(mLowHealthThreshold, CPF_Edit);
  PROPERTY(mHurtDuration, CPF_Edit);
  PROPERTY(mBurnDamagePerSecond, CPF_Edit);
  PROPERTY(mBurnDuration, CPF_Edit);
  PROPERTY(mRegenDelay, CPF_Edit);
  PROPERTY(mRegenDelayChased, CPF_Edit);
  PROPERTY(mHurtPhaseHitKinds, CPF_Edit);
  PROPERTY(mRopeSides, CPF_Edit);
  PROPERTY(mRopeRadius, CPF_Edit);
  PROPERTY(mRopeTextureLength, CPF_Edit);
  // Compared with horizontal speed alone, and a hero moving at exactly this speed is not slow.
  PROPERTY(mSlowSpeed, CPF_Edit);
  PROPERTY(mCloakTimedStateDuration, CPF_Edit);
  PROPERTY(mTutorialLists, CPF_Edit);
  // This and the next four references may be empty. Without slide settings no slide is requested,
  // without fall settings the ledge threshold is 0, and without move settings the probe height is
  // 0.
  PROPERTY(mSlideSettings, CPF_Edit);
  PROPERTY(mFallSettings, CPF_Edit);
  PROPERTY(mMoveSettings, CPF_Edit);
  PROPERTY(mSoundSettingsRef, CPF_Edit);
  PROPERTY(mLedgeProbe, CPF_Edit);
  PROPERTY(mFall3CSettings, CPF_Edit);
  PROPERTY(mSlide3CSettings, CPF_Edit);
  PROPERTY(mRush3CSettings, CPF_Edit);
  PROPERTY(mMeleeCombat3CSettings, CPF_Edit);
  PROPERTY(mRopeSettings, CPF_Edit);
  PROPERTY(mLadder3CSettings, CPF_Edit);
  PROPERTY(mPeekOver3CSettings, CPF_Edit);
  PROPERTY(mFallDamageScale, CPF_Edit);
  PROPERTY(mDashSettings, CPF_Edit);
  PROPERTY(mDodgeSettings, CPF_Edit);
  PROPERTY(mStaminaSettings, CPF_Edit);
  PROPERTY(mCrossOver3CSettings, CPF_Edit);
  PROPERTY(mDragNPCSettings, CPF_Edit);
  PROPERTY(mGapJumpSettings, CPF_Edit);
  PROPERTY(mOppositeEdgeFar, CPF_Edit);
  PROPERTY(mOppositeEdgeNear, CPF_Edit);
  PROPERTY(mSlopeAngle, CPF_Edit);
  PROPERTY(mDragMinEyeHeight, CPF_Edit);
  PROPERTY(mDragMaxEyeHeight, CPF_Edit);
  PROPERTY(mCrossOverStaminaCost, CPF_Edit);
  PROPERTY(mEyeOffset, CPF_Edit);
  // The 3C controller's defaults.
  PROPERTY(m3CViewPitchMin, CPF_Edit);
  PROPERTY(m3CViewPitchMax, CPF_Edit);
  PROPERTY(m3CViewYawMin, CPF_Edit);
  PROPERTY(m3CViewYawMax, CPF_Edit);
  PROPERTY(m3CSettingsValue, CPF_Edit);
  PROPERTY(m3CTunable0, CPF_Edit);
  PROPERTY(m3CTunable1, CPF_Edit);
  PROPERTY(m3CTurnRate, CPF_Edit);
  PROPERTY(m3CTunable3, CPF_Edit);
  PROPERTY(m3CTunable4, CPF_Edit);
  PROPERTY(mSharpTurnAngle, CPF_Edit);
  PROPERTY(mPickPocketBaseTime, CPF_Edit);
  PROPERTY(mPickPocketExtraTime, CPF_Edit);
  PROPERTY(mPickPocketPause, CPF_Edit);
  PROPERTY(mPickPocketRotationBlendTime, CPF_Edit);
  PROPERTY(mParryReaction, CPF_Edit);
  // Head height and aim.
  PROPERTY(mCrouchedEyeHeight, CPF_Edit);
  PROPERTY(mHeadHeightPitchCurve, CPF_Edit);
  PROPERTY(mLookCurve, CPF_Edit);
  PROPERTY(mPeekPriorityExponent, CPF_Edit);
  PROPERTY(TraversalClearance, CPF_Edit);
  PROPERTY(ClimbMinRadius, CPF_Edit);
  PROPERTY(mTraversalSettings, CPF_Edit);
  PROPERTY(mTraversalOpeningSettings, CPF_Edit);
  PROPERTY(mDropSettings, CPF_Edit);
  PROPERTY(EdgeSideDistance, CPF_Edit);
  PROPERTY(EdgeStopOffset, CPF_Edit);
  PROPERTY(ClimbForwardDistance, CPF_Edit);
  // Loot.
  PROPERTY(mLootSpecialItems, CPF_Edit);
}

// One source for the difficulty factor, used by both the crouch speed modifier and the scaled move
// speed, so the two stay in step.
FLOAT UGloamHeroSettings::GetDifficultySpeedFactor() { return GetCustomHardestSpeedFactor(); }

// Worked out on each call while mBaseMoveSpeed stays unscaled, so the factor cannot build up: a
// base of 400 and a factor of 0.9 give 360 every time.
FLOAT UGloamHeroSettings::GetScaledMoveSpeed() const { return mBaseMoveSpeed * GetDifficultySpeedFactor(); }

IMPLEMENT_CLASS(UGloam3CSettings_Stamina) {
  CONFIG(Engine);
  PROPERTY(MaxStamina, CPF_Edit);
  PROPERTY(RegenRate, CPF_Edit);
  PROPERTY(RegenDelay, CPF_Edit);
  PROPERTY(RecoverThreshold, CPF_Edit);
  PROPERTY(ExhaustedCameraShake, CPF_Edit);
  // The dash, dodge and gap jump costs sit here, while the cross-over cost is a field of
  // UGloamHeroSettings.
  PROPERTY(mDashCost, CPF_Edit);
  PROPERTY(mDodgeCost, CPF_Edit);
  PROPERTY(mGapJumpCost, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamXPSettings) {
  CONFIG(Engine);
  PROPERTY(BarricadeShieldKilled, CPF_Edit);
  PROPERTY(HeadShotKill, CPF_Edit);
  PROPERTY(HeadShotStun, CPF_Edit);
  PROPERTY(CritterKilled, CPF_Edit);
  PROPERTY(LootPickPocketed, CPF_Edit);
  PROPERTY(PickLockCompleted, CPF_Edit);
  PROPERTY(FrameSearchSuccess, CPF_Edit);
  PROPERTY(BookSearchSuccess, CPF_Edit);
  PROPERTY(TrapDeactivated, CPF_Edit);
}

// Registers no properties of its own here, only the config it belongs to; the player lock settings
// below do the same.
IMPLEMENT_CLASS(UGloam3CSettings_Sound) { CONFIG(Engine); }

IMPLEMENT_CLASS(UGloamPlayerLockSettings) { CONFIG(Engine); }

// Carries neither a config nor CPF_Edit, unlike the tuning classes above, so these fields are
// registered but not offered for editing.
IMPLEMENT_CLASS(UGloamHeroVariation) {
  PROPERTY(mSettings);
  PROPERTY(mMesh);
  PROPERTY(mAttachments);
  PROPERTY(mBodyVariation);
  PROPERTY(mMaterials);
  PROPERTY(mVariationIndex);
}
