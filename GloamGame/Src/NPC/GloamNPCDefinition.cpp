/*
 * Registers the attack, combat profile, awareness and definition types of NPCs, and holds the
 * rules that read them. A UGloamNPCAttack carries tuning, while a UGloamNPCAttackInstance points
 * at one and adds the cooldown and use count that CanAttackTarget checks before it measures the
 * target. A UGloamNPCDefinition picks settings by difficulty in two ways: combat profiles need an
 * exact index, awareness settings fall back to lower levels and then to a default. An edit of the
 * subtype also resets the pawn class.
 */
#include "GloamNPCDefinition.h"

#include "ActionLookAtSettings.h"
#include "GloamAIContainer.h"
#include "GloamAIManager.h"
#include "GloamAIRagDollSettings.h"
#include "GloamBarkAssetDB.h"
#include "GloamCustomAction.h"
#include "GloamProjectile.h"
#include "GloamAIReactionManager.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamAIStimulusDb.h"
#include "GloamNPCData.h"
#include "GloamPawn.h"
#include "GloamPawn_NPC.h"
#include "HitReactions/GloamHitReactionSettings.h"
#include "KynapseHandles.h"
#include "UnAnimSequence.h"
#include "UnCString.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamNPCAttack) {
  PROPERTY(mOrder, CPF_Edit);
  PROPERTY(mAttackType, CPF_Edit);
  PROPERTY(mSweepRadius, CPF_Edit);
  PROPERTY(mMinRange, CPF_Edit);
  PROPERTY(mMaxRange, CPF_Edit);
  PROPERTY(mConeAngle, CPF_Edit);
  PROPERTY(mMeleeReach, CPF_Edit);
  PROPERTY(mDamage, CPF_Edit);
  PROPERTY(mDamageMultiplier, CPF_Edit);
  PROPERTY_INT(mHitTypeMask, CPF_Edit);
  PROPERTY(mCooldown, CPF_Edit);
  PROPERTY(mMaxUses, CPF_Edit);
  PROPERTY(mActionIndex, CPF_Edit);
  PROPERTY(mAttackMode, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamNPCRangedAttack) {
  PROPERTY(mMuzzleOffset, CPF_Edit);
  PROPERTY(mMuzzleIndex, CPF_Edit);
  PROPERTY(mSpreadAngle, CPF_Edit);
  PROPERTY(mProjectileArchetype, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamNPCAttackInstance) {
  IMPLEMENTS(IGloamHitSourceInterface);
  PROPERTY(mAttack);
  PROPERTY(mCooldownRemaining);
  PROPERTY(mUseCount);
}

// Built from the current tuning on each call, so a changed damage value shows in the next record
// but not in one already handed out.
FGloamHitTypeSource UGloamNPCAttack::GetHitSourceRecord() const {
  return UGloamHitReactionSettings::MakeDamage(mDamage, mDamageMultiplier, mHitTypeMask);
}

UBOOL UGloamNPCAttackInstance::IsInflictingHitType(EHitType _Type) {
  // The mask is one word: a higher type is not one it inflicts.
  return mAttack && FGloamHitTypeSet(mAttack->mHitTypeMask).HasType(_Type);
}

// Only answers the question: it neither starts the cooldown nor counts a use, so whoever carries
// out the attack has to update both.
UBOOL UGloamNPCAttackInstance::CanAttackTarget(const FVector& _From, const FVector& _To) const {
  if (!mAttack || mCooldownRemaining > 0.f) return FALSE;
  // A negative mMaxUses means no limit, and 0 means the attack can never be used. With a limit of
  // 2, the counts 0 and 1 pass and 2 is refused.
  if (mAttack->mMaxUses >= 0 && mUseCount >= mAttack->mMaxUses) return FALSE;
  // Range is measured on the ground plane; height has its own limit below, so a target on a ledge
  // is not also counted as farther away.
  const FLOAT Distance = FVector(_To.X - _From.X, _To.Y - _From.Y, 0.f).Size();
  // Both bounds are exclusive: with a range of 0 to 200, a target straight overhead is at distance
  // 0 and fails, as does one at exactly 200. Testing for the accepted case and negating it also
  // refuses a distance that is not a number.
  if (!(Distance > mAttack->mMinRange && Distance < mAttack->mMaxRange)) return FALSE;
  // This attack type skips the height limit, but it has already had to pass the cooldown, use and
  // range tests.
  if (IsAttackTypeThree()) return TRUE;
  const UGloamAIManager* Manager = GetRunningAIManager();
  // The default keeps the height test working when no AI manager is running.
  const FLOAT Limit = Manager ? Manager->mMaxAttackHeightDifference : UGloamAIManager::DefaultMaxAttackHeightDifference;
  return Abs(_To.Z - _From.Z) < Limit;
}

IMPLEMENT_STRUCT(FGloamNPCCombatProfile, GloamGame) {
  PROPERTY(mCombatStyle, CPF_Edit);
  PROPERTY(mCombatLevel, CPF_Edit);
  PROPERTY(mAttacks, CPF_Edit);
  PROPERTY(mMaxHealth, CPF_Edit);
  PROPERTY(mFirstHurtFraction, CPF_Edit);
  PROPERTY(mSecondHurtFraction, CPF_Edit);
  PROPERTY(mCombatClass, CPF_Edit);
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mAttackChance, CPF_Edit);
  PROPERTY(mPressureLimit, CPF_Edit);
  PROPERTY(mEngagementLimit, CPF_Edit);
  PROPERTY(mSupportThreshold1, CPF_Edit);
  PROPERTY(mSupportThreshold2, CPF_Edit);
  PROPERTY(mAttackInterval, CPF_Edit);
  PROPERTY(mOffMeshAttackInterval, CPF_Edit);
  PROPERTY(mRangedAttackInterval, CPF_Edit);
  PROPERTY(mReadinessMin, CPF_Edit);
  PROPERTY(mReadinessMax, CPF_Edit);
  PROPERTY(mExhaustedReadinessFactor, CPF_Edit);
  PROPERTY(mOffensiveReadinessFactor, CPF_Edit);
  PROPERTY(mBehindTargetRate, CPF_Edit);
  PROPERTY(mSupportChaseTime, CPF_Edit);
  PROPERTY(mMissFactor, CPF_Edit);
  PROPERTY(mRecoveryTime, CPF_Edit);
  PROPERTY(mStrikeExhaustionIncrement, CPF_Edit);
  PROPERTY(mDefenceExhaustionIncrement, CPF_Edit);
  PROPERTY(mDefenceOffenseIncrement, CPF_Edit);
  PROPERTY(mHitIncrement, CPF_Edit);
  PROPERTY(mBlockExhaustionIncrement, CPF_Edit);
  PROPERTY(mSupportTimer1RateMin, CPF_Edit);
  PROPERTY(mSupportTimer1RateMax, CPF_Edit);
  PROPERTY(mSupportTimer2RateMin, CPF_Edit);
  PROPERTY(mSupportTimer2RateMax, CPF_Edit);
  PROPERTY(mEngagementRateMin, CPF_Edit);
  PROPERTY(mEngagementRateMax, CPF_Edit);
  PROPERTY(mThrowCooldown, CPF_Edit);
  PROPERTY(mObservedThrowCooldown, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamNPCAwarenessSettings) {
  PROPERTY(mRiseFactor, CPF_Edit);
  PROPERTY(mSuspicionThreshold, CPF_Edit);
  PROPERTY(mDecayRate, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamNPCHitAreaSet) { PROPERTY(mAreas, CPF_Edit); }

IMPLEMENT_STRUCT(FGloamNPCAssetPackage, GloamGame) {
  PROPERTY(mPackageName, CPF_Edit);
  PROPERTY(mScriptNames, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamNPCDefinitionBase) {
  PROPERTY(mPawnClass, CPF_Edit);
  PROPERTY(mFocusHighlightIntensity, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamNPCDefinition) {
  PROPERTY(mChasePriority, CPF_Edit);
  PROPERTY(mAlertPriority, CPF_Edit);
  PROPERTY(mSuspiciousPriority, CPF_Edit);
  PROPERTY(mCalmPriority, CPF_Edit);
  PROPERTY(mContainers, CPF_Edit);
  PROPERTY(mReactionRules, CPF_Edit);
  PROPERTY(mStanceTable, CPF_Edit);
  PROPERTY(mNPCVariant, CPF_Edit);
  PROPERTY(mNPCSubType, CPF_Edit);
  PROPERTY(mRunSpeedMode, CPF_Edit);
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mAwarenessSettings, CPF_Edit);
  PROPERTY(mDifficultyAwarenessSettings, CPF_Edit);
  PROPERTY(mCombatProfiles, CPF_Edit);
  PROPERTY(mBehaviorBuilders, CPF_Edit);
  PROPERTY(mHitAreas, CPF_Edit);
  PROPERTY_FORWARD(mSmartObjectDefinition, UGloamSmartObjectDefinition, CPF_Edit);
  PROPERTY_FORWARD(mFoleyDefinition, UGloamFoleyDefinition, CPF_Edit);
  PROPERTY(mControllerClass, CPF_Edit);
  PROPERTY(mAssetPackages, CPF_Edit);
  PROPERTY(mLookAtSettingsTemplate, CPF_Edit);
  PROPERTY(mBotHandleTemplate, CPF_Edit);
  PROPERTY(mVisionPeriod, CPF_Edit);
  PROPERTY(mNPCRefreshPeriod, CPF_Edit);
  PROPERTY(mEnvListPeriod, CPF_Edit);
  PROPERTY(mSenseMode, CPF_Edit);
  PROPERTY(mDefaultData, CPF_Edit);
  PROPERTY(mDifficultyData, CPF_Edit);
  PROPERTY(mRagdollSettings, CPF_Edit);
  PROPERTY(mBarkSettings, CPF_Edit);
  PROPERTY(mAnimSets, CPF_Edit);
  PROPERTY(mFirstAnimSetLink, CPF_Edit);
  PROPERTY(mStimulusDb, CPF_Edit);
  PROPERTY(mCustomAnimationValues, CPF_Edit);
  PROPERTY(mCustomAnimationPauseRanges, CPF_Edit);
  PROPERTY(mAnimLayerClasses, CPF_Edit);
  PROPERTY_FORWARD(mAnimLayerSettings, UGloamNPCAnim_BaseLayerSettings, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamNPCAnimSetLink) {
  PROPERTY(mAnimSets, CPF_Edit);
  PROPERTY(mNext, CPF_Edit);
}

// The pointer leads into mCombatProfiles itself, so it must not be kept across a change to that
// array. Callers have to handle null, which a negative index gives too.
const FGloamNPCCombatProfile* UGloamNPCDefinition::GetCombatProfile(INT _Difficulty) const {
  // Content must give every level its set; one that does not gives the level no data (and no
  // attacks) rather than another level's.
  return mCombatProfiles.IsValidIndex(_Difficulty) ? &mCombatProfiles(_Difficulty) : nullptr;
}

// A subtype without a case of its own gets the plain NPC pawn; a new subtype with its own pawn
// class needs a case here.
UClass* UGloamNPCDefinition::GetPawnClassForSubType(BYTE _SubType) {
  switch (_SubType) {
    case NPCSUBTYPE_Freak:
      return AGloamPawn_Freak::StaticClass();
    case NPCSUBTYPE_RVK:
      return AGloamPawn_RVK::StaticClass();
    default:
      return AGloamPawn_NPC::StaticClass();
  }
}

void UGloamNPCDefinition::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  // Events without a property, and array or interactive changes, leave the pawn class as it is.
  if (!_Event.Property || _Event.ChangeType != PCT_Unspecified) return;
  // The property is matched by its name as text, ignoring case. If the member is renamed, this
  // string must follow, or mPawnClass stops tracking the subtype without any build error.
  if (appStricmp(*_Event.Property->GetName(), TEXT("mNPCSubType")) != 0) return;
  // Overwrites a pawn class chosen by hand, which therefore lasts only until the subtype is next
  // edited.
  mPawnClass = GetPawnClassForSubType(mNPCSubType);
}

// Unlike the combat profile, a gap here borrows from an easier level. With four entries of which 2
// and 3 are null, difficulty 5 is clamped to 3, steps down past 2 and returns entry 1. An empty
// array starts the loop at -1, so it never runs and the default is returned, which may itself be
// null.
UGloamNPCAwarenessSettings* UGloamNPCDefinition::GetAwarenessSettings(INT _Difficulty) const {
  for (INT Level = Min(_Difficulty, mDifficultyAwarenessSettings.Num() - 1); Level >= 0; --Level) {
    if (mDifficultyAwarenessSettings(Level)) return mDifficultyAwarenessSettings(Level);
  }
  return mAwarenessSettings;
}
