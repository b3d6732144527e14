// The definition an NPC is made from (its data asset): what the game reads of it so far.
#pragma once

#include "GloamAIActionSelector.h"
#include "GloamNPCDefinitionBase.h"
#include "HitReactions/GloamHitSourceInterface.h"
#include "UnObject.h"
#include "UnVector.h"

class UActionLookAtSettings;
class UAnimSet;
class UGloamAIContainer;
class UGloamAIReactionRuleSet;
class UGloamSmartObjectDefinition;
class UGloamNPCDataSet;
class UKynapseBotHandle;

// One stance of a movement definition: its id, its yaw offsets (degrees), the two values handed to
// the animation component, its animation value and flags, its animation sets, its yaw and spine
// parameter.
struct FGloamNPCStanceEntry {
  // The NPC's stance byte is looked up against it.
  INT mStance = 0;
  FLOAT mYawOffsets[5] = {0.f, 0.f, 0.f, 0.f, 0.f};
  FLOAT mAnimParams[2] = {0.f, 0.f};
  INT mAnimValue = 0;
  DWORD mFlags = 0;
  enum : DWORD { STANCEENTRY_Mirrored = 1u << 2 };
  // The animation sets the stance adds to the NPC's (null entries are skipped).
  TArray<UAnimSet*> mAnimSets;
  // Degrees; the focus code turns it into a yaw offset in rotator units (the aim while turning).
  FLOAT mStanceYaw = 0.f;
  // Copied into the NPC's listener hub as it enters the stance.
  FLOAT mSpineParameter = 0.f;
  // One byte per state of the NPC's stance logic (bit 0 read).
  TArray<BYTE> mStateFlags;
};
DECLARE_STRUCT(FGloamNPCStanceEntry)

// How an NPC stands and moves: its stances, looked up by stance id. The NPC walks by the one a level
// script gives it, else by its definition's.
class UGloamNPCMovementDefinition : public UObject {
  DECLARE_CLASS(UGloamNPCMovementDefinition, UObject, CLASS_Config, GloamGame)

public:
  TArray<FGloamNPCStanceEntry> mEntries;
  // The first entry of that stance; none when absent (also for no entries).
  const FGloamNPCStanceEntry* FindStance(INT _StanceId) const;
  // Appends the stance's animation sets but the null ones; FALSE, appending nothing, without the stance.
  UBOOL GatherStanceAnimSets(INT _StanceId, TArray<UAnimSet*>& _Out) const;
};

// One attack an NPC can make; its attack list is ordered by mOrder, lowest first.
class UGloamNPCAttack : public UObject {
  DECLARE_CLASS(UGloamNPCAttack, UObject, 0, GloamGame)

public:
  // Attack types: 0, 1, 4, 5 and 6 close attacks; 2 the close attack of ranged fighters; 3 the
  // ranged shot (traced from the neck, its range test ignores height).
  enum : BYTE { ATTACKTYPE_RangedFighter = 2, ATTACKTYPE_Ranged = 3 };
  FLOAT mOrder = 0.f;
  BYTE mAttackType = 0;
  // The radius its line is swept with (a line up to 2).
  FLOAT mSweepRadius = 0.f;
  // The target must stand farther than the minimum and nearer than the maximum (ground plane).
  FLOAT mMinRange = 0.f;
  FLOAT mMaxRange = 0.f;
  // The melee blow: the full angle of its cone (degrees), how far it reaches from the head, what it
  // deals and the hit types it inflicts (bit n: hit type n). Damage, multiplier and mask are the
  // three words of the hit it deals.
  FLOAT mConeAngle = 90.f;
  FLOAT mMeleeReach = 150.f;
  FLOAT mDamage = 0.f;
  FLOAT mDamageMultiplier = 1.f;
  DWORD mHitTypeMask = 1u << 1;
  // Seconds before it can be used again, and how often it may be used (negative: unlimited).
  FLOAT mCooldown = 0.f;
  INT mMaxUses = -1;
  // The entry of the NPC's animation table that the attack plays, and the attack kind the NPC
  // shows while it runs.
  INT mActionIndex = -1;
  BYTE mAttackMode = 0;

  UBOOL IsRangedType() const { return mAttackType == ATTACKTYPE_Ranged; }
  FGloamHitTypeSource GetHitSourceRecord() const;
};

// A ranged attack: its projectile leaves from the muzzle offset, taken in a frame 90 units below
// the shooter's hand and turned to the horizontal direction of the shot.
class UGloamNPCRangedAttack : public UGloamNPCAttack {
  DECLARE_CLASS(UGloamNPCRangedAttack, UGloamNPCAttack, 0, GloamGame)

public:
  FVector mMuzzleOffset;
  INT mMuzzleIndex = 0;
  // The full spread of a missed shot, degrees.
  FLOAT mSpreadAngle = 0.f;
  // What it shoots (none: a plain projectile).
  class AGloamProjectile* mProjectileArchetype = nullptr;
};

// An attack of one pawn: its definition, its uses and the cooldown left. The hit reactions ask it,
// as the hit's source, what the blow deals.
class UGloamNPCAttackInstance : public UObject, public IGloamHitSourceInterface {
  DECLARE_CLASS(UGloamNPCAttackInstance, UObject, 0, GloamGame)

public:
  UGloamNPCAttack* mAttack = nullptr;
  FLOAT mCooldownRemaining = 0.f;
  INT mUseCount = 0;

  UObject* GetHitSourceObject() override { return this; }
  // FALSE for a type outside the mask's 32 bits.
  UBOOL IsInflictingHitType(EHitType _Type) override;
  FLOAT GetInflictingDamage() override { return mAttack ? mAttack->mDamage : 0.f; }
  FGloamHitTypeSource GetHitTypeSource() override { return mAttack ? mAttack->GetHitSourceRecord() : FGloamHitTypeSource(); }

  // Cooled down, uses left, the ground distance strictly inside the range band and, but for
  // type 3, the height difference below the AI manager's limit.
  UBOOL CanAttackTarget(const FVector& _From, const FVector& _To) const;
  UBOOL IsUsableAt(const FVector& _From, const FVector& _To) const { return CanAttackTarget(_From, _To); }
  // May end below 0.
  void TickCooldown(FLOAT _DeltaTime) {
    if (mCooldownRemaining > 0.f) mCooldownRemaining -= _DeltaTime;
  }
  UGloamNPCAttack* StartCooldown() {
    if (mAttack) mCooldownRemaining = mAttack->mCooldown;
    return mAttack;
  }
  // Only a limited attack counts its uses.
  void CountUse() {
    if (mAttack && mAttack->mMaxUses > 0) ++mUseCount;
  }
  void ResetUses() { mUseCount = 0; }
  BYTE GetAttackType() const { return mAttack ? mAttack->mAttackType : 0; }
  UBOOL IsCloseAttack() const {
    const BYTE Type = GetAttackType();
    return mAttack && (Type <= 1 || (Type >= 4 && Type <= 6));
  }
  UBOOL IsRangedAttack() const { return mAttack && mAttack->mAttackType == UGloamNPCAttack::ATTACKTYPE_RangedFighter; }
  // Type 3: the shot that leaves as a projectile.
  UBOOL IsRangedType() const { return mAttack && mAttack->IsRangedType(); }
  UBOOL IsAttackTypeThree() const { return IsRangedType(); }
};

// How an NPC fights at one difficulty: two tuning bytes and its attacks.
struct FGloamNPCCombatProfile {
  BYTE mCombatStyle = 0;
  BYTE mCombatLevel = 0;
  TArray<UGloamNPCAttack*> mAttacks;
  // The health its damage system starts with, and the fractions of it at or below which the NPC
  // enters its first and second hurt stage (0: no such stage).
  FLOAT mMaxHealth = 1.f;
  FLOAT mFirstHurtFraction = 0.f;
  FLOAT mSecondHurtFraction = 0.f;
  // The kind of fighter: 2 "Melee", 3 "Ranged" (a chase makes it fight in that style).
  BYTE mCombatClass = 0;
  // -- What the chase's role tick reads --
  enum : DWORD {
    // Bits of mFlags: a chaser under too much pressure drops to the second rank; the support
    // rule; readiness still grows while the defensive mood is on.
    COMBATSETTING_PressureDemotion = 1u << 0,
    // A single attack strikes at once, unannounced.
    COMBATSETTING_DirectAttack = 1u << 1,
    COMBATSETTING_SupportRule = 1u << 2,
    COMBATSETTING_AttackWhileDefensive = 1u << 3,
  };
  // The fight's switches: bit 0 pressure demotion, 0x2 direct attack, 0x4 support rule, 0x8
  // attack while defensive.
  DWORD mFlags = 0;
  // Chance (0 to 1) that a chaser let loose draws an attack.
  FLOAT mAttackChance = 0.5f;
  // Attack pressure above which a chaser holds back (fight stage 3).
  FLOAT mPressureLimit = 1.f;
  // Engagement time after which a melee chaser holds back.
  FLOAT mEngagementLimit = 10.f;
  // Support timers above which a holding chaser asks to reposition (1) or supports (2).
  FLOAT mSupportThreshold1 = 5.f;
  FLOAT mSupportThreshold2 = 5.f;
  // Seconds between attacks: melee, melee while the hero is off the mesh, and ranged.
  FLOAT mAttackInterval = 2.f;
  FLOAT mOffMeshAttackInterval = 3.f;
  FLOAT mRangedAttackInterval = 3.f;
  // -- What the fight roles read --
  // Each frame's readiness gain is the frame time scaled by a random factor in this range, then
  // by the factor of the exhausted or else the offensive mood when one is on.
  FLOAT mReadinessMin = 1.f;
  FLOAT mReadinessMax = 1.f;
  FLOAT mExhaustedReadinessFactor = 1.f;
  FLOAT mOffensiveReadinessFactor = 1.f;
  // Per second close behind the target, added to the behind-target trigger.
  FLOAT mBehindTargetRate = 1.f;
  // With the support rule, the hero's time in chase past which a holding fighter supports in mode 1.
  FLOAT mSupportChaseTime = 10.f;
  // What makes its shots and blows miss (0 to 1 once the target's item weighs it).
  FLOAT mMissFactor = 0.f;
  // -- What a single attack reads --
  // Seconds it waits after a dodged strike.
  FLOAT mRecoveryTime = 1.f;
  // Added to the exhausted mood by each strike and by the defence reaction, and to the offensive
  // mood by the defence reaction and by each hit.
  FLOAT mStrikeExhaustionIncrement = 0.f;
  FLOAT mDefenceExhaustionIncrement = 0.f;
  FLOAT mDefenceOffenseIncrement = 0.f;
  FLOAT mHitIncrement = 0.f;
  // Set by the fight loop
  // Added to the exhausted mood each time the NPC has blocked a blow.
  FLOAT mBlockExhaustionIncrement = 0.f;
  // -- Set by the support behaviour: each frame a secondary fighter's two support timers and its
  // engagement timer grow by the frame time times a rate drawn in these ranges.
  FLOAT mSupportTimer1RateMin = 1.f;
  FLOAT mSupportTimer1RateMax = 1.f;
  FLOAT mSupportTimer2RateMin = 1.f;
  FLOAT mSupportTimer2RateMax = 1.f;
  FLOAT mEngagementRateMin = 1.f;
  FLOAT mEngagementRateMax = 1.f;
  // Read by the support behaviour's throw check: with bit 0x4 of mFlags a supporter's shot is armed
  // once the hero has gone this long without a break (the second value while he is observed).
  FLOAT mThrowCooldown = 10.f;
  FLOAT mObservedThrowCooldown = 10.f;
};
DECLARE_STRUCT(FGloamNPCCombatProfile)

// How fast an NPC's awareness rises and falls.
class UGloamNPCAwarenessSettings : public UObject {
  DECLARE_CLASS(UGloamNPCAwarenessSettings, UObject, 0, GloamGame)

public:
  FLOAT mRiseFactor = 1.f;
  FLOAT mSuspicionThreshold = 0.6f;
  FLOAT mDecayRate = -0.05f;
};

// The areas of the NPC's body a hit is sorted into.
class UGloamNPCHitAreaSet : public UObject {
  DECLARE_CLASS(UGloamNPCHitAreaSet, UObject, 0, GloamGame)

public:
  TArray<FName> mAreas;
};

class UGloamNPCDefinition : public UGloamNPCDefinitionBase {
  DECLARE_CLASS(UGloamNPCDefinition, UGloamNPCDefinitionBase, 0, GloamGame)

public:
  // Sub-types the game tests: 1, 4, 5, 6, 7 (the freak kind) and 8 (the boss).
  enum : BYTE {
    NPCSUBTYPE_Freak = 7,
    NPCSUBTYPE_RVK = 8,
  };
  // -- Its AI containers -------------------------------------------------------------------------
  // Request priorities of the chase (5), alert (4), suspicious (2) and calm (1) containers.
  INT mChasePriority = 0;
  INT mAlertPriority = 0;
  INT mSuspiciousPriority = 0;
  INT mCalmPriority = 0;
  // The containers the NPC can be in; a later one of the same id replaces an earlier one.
  TArray<UGloamAIContainer*> mContainers;
  // How its pawns react to hits (the rules their hit handler finds a hit's reaction in), how long
  // they remember hits and how deep weapons sink in; and what scales its sensed values when
  // neither the configuration nor the container has rules.
  UGloamAIReactionRuleSet* mReactionRules = nullptr;
  // Its stances (none: it keeps the stance it has).
  UGloamNPCMovementDefinition* mStanceTable = nullptr;

  // -- What the controller's configuration copies into the pawn -------------------------------------
  enum : DWORD {
    // Bit of mFlags: the pawn's flag bit 31.
    NPCDEF_PawnFlag31 = 1u << 2,
    // Bit of mFlags: its bodies can be dragged.
    NPCDEF_Draggable = 1u << 3,
  };
  // The NPC type and sub-type: the pawn's mNPCVariant and mNPCKind.
  BYTE mNPCVariant = 0;
  BYTE mNPCSubType = 0;
  BYTE mRunSpeedMode = 0;
  // Its flag word (bit 0: its event manager takes stimuli, bit 1: overrides, both by default;
  // bit 2: the pawn's flag bit 31).
  DWORD mFlags = 0x3;
  // Awareness: per difficulty level (an empty entry falls back to the levels below), else the default.
  UGloamNPCAwarenessSettings* mAwarenessSettings = nullptr;
  TArray<UGloamNPCAwarenessSettings*> mDifficultyAwarenessSettings;
  // Its data sets, one per difficulty level.
  TArray<FGloamNPCCombatProfile> mCombatProfiles;
  // Builders added on top of the action selector's own, by action class.
  TArray<FGloamAIBuilderClassPair> mBehaviorBuilders;
  UGloamNPCHitAreaSet* mHitAreas = nullptr;
  // The NPC as a smart object (an edition definition builds its smart-object runtime).
  UGloamSmartObjectDefinition* mSmartObjectDefinition = nullptr;
  // What its pawns' movements sound like (the pawn's own, when the content gives it none).
  class UGloamFoleyDefinition* mFoleyDefinition = nullptr;

  // The data set of the difficulty level; none for a level the list has no entry for.
  const FGloamNPCCombatProfile* GetCombatProfile(INT _Difficulty) const;
  // The first non-empty per-difficulty entry from the level down; the default when none.
  UGloamNPCAwarenessSettings* GetAwarenessSettings(INT _Difficulty) const;

  // -- What its spawning makes of it ------------------------------------------------------------
  // The controller class its spawner spawns (none: the planning controller).
  UClass* mControllerClass = nullptr;
  // The levels with its assets that its users keep loaded.
  enum { NumAssetPackages = 3 };
  FGloamNPCAssetPackage mAssetPackages[NumAssetPackages];
  // The template of each of its pawns' look-at settings (none: the class defaults).
  UActionLookAtSettings* mLookAtSettingsTemplate = nullptr;
  // Set by the content of each kind of NPC: the template of its pawns' navigation bot handle
  // (modifier setting, bot data; a family left empty is the level's). None: no bot.
  UKynapseBotHandle* mBotHandleTemplate = nullptr;
  // -- Its perception: frames between vision passes, nearby-NPC refreshes and environment list rebuilds.
  INT mVisionPeriod = 1;
  INT mNPCRefreshPeriod = 1;
  INT mEnvListPeriod = 1;
  // The sense mode its pawns spawn with (the pawn's mSenseMode).
  BYTE mSenseMode = 0;

  // -- Its tuning by difficulty level (GloamNPCData.h) -------------------------------------------
  // The data of each difficulty level (a level may have none) and the data used past them.
  UGloamNPCDataSet* mDefaultData = nullptr;
  TArray<UGloamNPCDataSet*> mDifficultyData;

  // -- Its ragdoll tuning (the hit impulse of the ragdoll behaviour) ------------------------------
  class UGloamAIRagDollSettings* mRagdollSettings = nullptr;
  // -- Its barks: whom they are aimed at ------------------------------------------------------------
  class UGloamAIBarkSettings* mBarkSettings = nullptr;
  // -- Its animation sets --------------------------------------------------------------------------
  // Its own sets, and the chain of linked set lists it draws on (applied before its own, the last
  // of the chain first).
  TArray<UAnimSet*> mAnimSets;
  class UGloamNPCAnimSetLink* mFirstAnimSetLink = nullptr;
  // -- How seriously its pawns take stimuli (the last of the controller's choices) --------------
  class UGloamAIStimulusDb* mStimulusDb = nullptr;
  // -- Set by content: what custom animations take from it when made with its defaults -----------
  enum : DWORD {
    // Bit of mFlags copied into the behaviour's flags.
    NPCDEF_CustomAnimationOption = 1u << 4,
  };
  // Four values for the script side, then the pause ranges (minimum, maximum) for mindset 1,
  // mindset 2 and any other mindset.
  INT mCustomAnimationValues[4] = {0, 0, 0, 0};
  INT mCustomAnimationPauseRanges[6] = {0, 0, 0, 0, 0, 0};
  // -- Its animation layers: one controller of each class on its pawns, blending by the settings --
  TArray<UClass*> mAnimLayerClasses;
  class UGloamNPCAnim_BaseLayerSettings* mAnimLayerSettings = nullptr;

  // A value set of mNPCSubType gives the pawn class of the sub-type.
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  static UClass* GetPawnClassForSubType(BYTE _SubType);
};

// One list of animation sets in a definition's chain (or a pawn's bundle override).
class UGloamNPCAnimSetLink : public UObject {
  DECLARE_CLASS(UGloamNPCAnimSetLink, UObject, 0, GloamGame)

public:
  TArray<UAnimSet*> mAnimSets;
  UGloamNPCAnimSetLink* mNext = nullptr;
};

// Appends the non-null sets of the table's first entry for the stance; nothing without one.
void AppendStanceAnimSets(const class UGloamNPCMovementDefinition* _Table, BYTE _Stance, TArray<UAnimSet*>& _Out);
