// The hero's tuning assets: the main settings asset (UGloamHeroSettings, the hero's mHeroSettings),
// the XP amounts, the small settings objects the hero's movement reads, and the 3C sound and
// player-lock settings. Values come from the game package's defaults and archetypes; the native
// side only reads them (and scales the move speed by the difficulty).
#pragma once

#include "GloamLoot.h"
#include "UnArray.h"
#include "UnObject.h"
#include "UnVector.h"

class UAkEvent;
class UCurve;
class UGloamInventoryItemSettings;
class UGloam3CSettings_Dash;
class UGloam3CSettings_Dodge;
class UGloam3CSettings_CrossOver;
class UGloam3CSettings_Fall;
class UGloam3CSettings_DragNPC;
class UGloam3CSettings_GapJump;
class UGloam3CSettings_Rush;
class UGloam3CSettings_Slide;
class UGloam3CSettings_MeleeCombat;
class UGloamRopeSettings;
class UGloam3CSettings_Ladder;
class UGloam3CSettings_PeekOver;
class UGloamDropSettings;
class UGloamTraversalOpeningSettings;
class UGloamTraversalSettings;

// The game's hero settings asset and the hero archetype, loaded by path where no hero is at hand.
inline constexpr const TCHAR* HEROSETTINGS_AssetPath = TEXT("Prog_GP_Settings.Settings_GloamHero");
inline constexpr const TCHAR* HEROSETTINGS_ArchetypePath = TEXT("Dresk_Pawn.Dresk_Pawn");

// One probe of the hero's floor support: a small box below the feet, Radius out from the centre in
// the direction Yaw degrees from the facing; Weight counts toward the support when it finds ground.
struct FGloamSupportProbe {
  FLOAT mYaw = 0.f;
  FLOAT mRadius = 0.f;
  FLOAT mHalfSize = 0.f;
  FLOAT mWeight = 0.f;
};
DECLARE_STRUCT(FGloamSupportProbe)

// The hero's movement settings (one of the settings objects its variation gives it).
class UGloamHeroMoveSettings : public UObject {
  DECLARE_CLASS(UGloamHeroMoveSettings, UObject, 0, GloamGame)

public:
  TArray<FGloamSupportProbe> mSupportProbes;
  // How long the hero goes on standing without enough support, and how much is enough.
  FLOAT mSupportGraceTime = 0.25f;
  FLOAT mMinSupportWeight = 1.f;
};

// The hero's slide on steep slopes.
class UGloamHeroSlideSettings : public UObject {
  DECLARE_CLASS(UGloamHeroSlideSettings, UObject, CLASS_Config, GloamGame)

public:
  // How long a falling hero slides down a slope before the 3C slide takes over.
  FLOAT mMaxSlideTime = 0.3f;
  // The fastest the hero falls while the 3C slide runs (0 or less: no limit).
  FLOAT mSlopeSpeed = 1200.f;
};

// The hero's falls.
class UGloamHeroFallSettings : public UObject {
  DECLARE_CLASS(UGloamHeroFallSettings, UObject, CLASS_Config, GloamGame)

public:
  enum : DWORD { FALLFLAG_TraversalProbe = 0x1 };
  DWORD mFallFlags = 0;
  // A drop deeper than this below the feet is a fall.
  FLOAT mLedgeFallHeight = 60.f;
  // How far below the feet the world must be clear before the hero may enter his fall.
  FLOAT mGroundProbeDistance = 40.f;
};

// The hero's 3C move values that the posture code reads.
class UGloamHeroMoveProbeSettings : public UObject {
  DECLARE_CLASS(UGloamHeroMoveProbeSettings, UObject, CLASS_Config, GloamGame)

public:
  // The height of the move probes; the low-ceiling test uses half of it.
  FLOAT mProbeHeight = 40.f;
  // The steepest floor (degrees) the hero walks on.
  FLOAT mWalkableSlopeAngle = 45.f;
};

// The hero's crouch sounds.
class UGloamHeroSoundSettings : public UObject {
  DECLARE_CLASS(UGloamHeroSoundSettings, UObject, CLASS_Config, GloamGame)

public:
  UAkEvent* mCrouchStartEvent = nullptr;
  UAkEvent* mCrouchEndEvent = nullptr;
  // -- Held items and the proxy light ---------------------------------------------------------
  // The proxy light's switch; a pick-up of a collection's item; pick-ups by weight class 0 to 2.
  UAkEvent* mLightSwitchEvent = nullptr;
  UAkEvent* mPickUpCollectionEvent = nullptr;
  UAkEvent* mPickUpWeightEvents[3] = {nullptr, nullptr, nullptr};
  // The fall's start and end.
  UAkEvent* mFallStartEvent = nullptr;
  UAkEvent* mFallEndEvent = nullptr;
  UAkEvent* mDashEvent = nullptr;
  // Plays while the hero is on a rope.
  UAkEvent* mRopeEvent = nullptr;
};

// The box of the ledge test under a falling hero.
class UGloamHeroLedgeProbeSettings : public UObject {
  DECLARE_CLASS(UGloamHeroLedgeProbeSettings, UObject, CLASS_Config, GloamGame)

public:
  FVector mExtent = FVector(10.f, 10.f, 2.f);
};

// How hard the hero pushes physics objects.
class UGloamHeroPushSettings : public UObject {
  DECLARE_CLASS(UGloamHeroPushSettings, UObject, CLASS_Config, GloamGame)

public:
  FLOAT mPushImpulse = 1.f;
};

// The hero's stamina: its reserve, the refill after a pause, the recovery from exhaustion and the
// shake that plays meanwhile; and what the moves cost (the dash and the dodge over their whole
// length, the gap jump once).
class UGloam3CSettings_Stamina : public UObject {
  DECLARE_CLASS(UGloam3CSettings_Stamina, UObject, CLASS_Config, GloamGame)

public:
  FLOAT MaxStamina = 1.f;
  // Per second while refilling.
  FLOAT RegenRate = 0.25f;
  // Seconds after a spend before the refill starts.
  FLOAT RegenDelay = 1.5f;
  // Exhaustion ends above it; the HUD warning switches at it.
  FLOAT RecoverThreshold = 0.3f;
  class UCameraShake* ExhaustedCameraShake = nullptr;
  FLOAT mDashCost = 0.f;
  FLOAT mDodgeCost = 0.f;
  FLOAT mGapJumpCost = 0.f;
};

class UGloamHeroSettings : public UObject {
  DECLARE_CLASS(UGloamHeroSettings, UObject, CLASS_Config, GloamGame)

public:
  enum : DWORD { LOCOMOTION_AnimationDriven = 0x1 };

  // The height the camera aim, head-height and targeting code take: B while the bow aims, else A.
  FLOAT mHeightValueA = 64.f;
  FLOAT mHeightValueB = 58.f;
  FLOAT mCrouchBlendTime = 0.25f;
  UObject* mVoiceSettings = nullptr;
  DWORD mLocomotionFlags = 0;
  // Handed to the first-person body's crouch pose.
  INT mCrouchBlendParameter = 0;
  // The crouched hero's speed never goes above this.
  FLOAT mCrouchSpeedCap = 200.f;
  // The low-ceiling test's forward probe and how high it rises.
  FLOAT mCeilingProbeDistance = 40.f;
  FLOAT mCeilingProbeRise = 40.f;
  // Read through GetScaledMoveSpeed only.
  FLOAT mBaseMoveSpeed = 300.f;
  // The scripted move's length when a smart object walks the hero up to it without a speed of
  // its own.
  FLOAT mDefaultScriptedMoveSpeed = 0.5f;
  // The pace (units per second) by which a smart object's approach stretches its walk-up.
  FLOAT mApproachMoveSpeed = 200.f;
  FLOAT mCollisionRadius = 34.f;
  // Climbing: the reach of a ground and a jump entry at rest and at full speed.
  FLOAT GroundEntryReachSlow = 60.f;
  FLOAT GroundEntryReachFast = 120.f;
  FLOAT JumpEntryReachSlow = 150.f;
  FLOAT JumpEntryReachFast = 300.f;
  FLOAT mStandingHalfHeight = 86.f;
  // Where the target search puts him at a hang point: the offset from the contact (turned to face
  // into it) and how much higher than his standing half height.
  FVector mHangPointOffset;
  FLOAT mHangPointHeight = 0.f;
  FLOAT mCrouchedHalfHeight = 52.f;
  // Climbing: how far back along its facing a detached hero starts looking for an edge to catch.
  FLOAT mReattachStep = 20.f;
  UGloamHeroPushSettings* mPushSettings = nullptr;
  // The traversal probe's distance and extent at speed ratio 1 (fast) and 0 (slow).
  FLOAT mProbeDistanceFast = 120.f;
  FLOAT mProbeDistanceSlow = 60.f;
  FLOAT mProbeExtentFast = 20.f;
  FLOAT mProbeExtentSlow = 10.f;
  // Item-count changes of these items refill health or focus.
  TArray<UGloamInventoryItemSettings*> mHealthUpgradeItems;
  TArray<UGloamInventoryItemSettings*> mFocusUpgradeItems;
  FLOAT mBaseMaxHealth = 100.f;
  // The upgrade settings the hero's upgrade managers read.
  class UGloamUpgrades* mUpgrades = nullptr;
  // -- The health component's tunables: regeneration in percent of the maximum per second and the
  // delay after a hit before it starts, when not chased and when chased; the low-health threshold;
  // the hurt phase after a hit (0: none) and the hit kinds that still hurt during it; burning
  // damage per second and how long a burn lasts once nothing sustains it.
  FLOAT mRegenRate = 2.f;
  FLOAT mRegenRateChased = 1.f;
  FLOAT mLowHealthThreshold = 25.f;
  FLOAT mHurtDuration = 0.f;
  FLOAT mBurnDamagePerSecond = 10.f;
  FLOAT mBurnDuration = 3.f;
  FLOAT mRegenDelay = 5.f;
  FLOAT mRegenDelayChased = 10.f;
  TArray<INT> mHurtPhaseHitKinds;
  // The rappel rope's tube: its sides, radius and length per texture repeat.
  INT mRopeSides = 8;
  FLOAT mRopeRadius = 1.5f;
  FLOAT mRopeTextureLength = 100.f;
  // Below this horizontal speed the hero moves slowly.
  FLOAT mSlowSpeed = 100.f;
  // How long the cloak's timed state lasts.
  FLOAT mCloakTimedStateDuration = 1.f;
  UObject* mTutorialLists[2] = {nullptr, nullptr};
  UGloamHeroSlideSettings* mSlideSettings = nullptr;
  UGloamHeroFallSettings* mFallSettings = nullptr;
  UGloamHeroMoveProbeSettings* mMoveSettings = nullptr;
  UGloamHeroSoundSettings* mSoundSettingsRef = nullptr;
  UGloamHeroLedgeProbeSettings* mLedgeProbe = nullptr;
  // The fall's landing heights (class defaults without it) and the damage of a heavy landing just
  // short of the lethal height.
  UGloam3CSettings_Fall* mFall3CSettings = nullptr;
  // The slide's and the rush's tuning (class defaults without them).
  UGloam3CSettings_Slide* mSlide3CSettings = nullptr;
  UGloam3CSettings_Rush* mRush3CSettings = nullptr;
  // The melee moves' tuning (class defaults without it).
  UGloam3CSettings_MeleeCombat* mMeleeCombat3CSettings = nullptr;
  // The rope move's tuning (class defaults without it).
  UGloamRopeSettings* mRopeSettings = nullptr;
  // The ladder's and the peek-over's tuning (class defaults without them).
  UGloam3CSettings_Ladder* mLadder3CSettings = nullptr;
  UGloam3CSettings_PeekOver* mPeekOver3CSettings = nullptr;
  FLOAT mFallDamageScale = 100.f;
  // The dash's and the dodge's tuning (class defaults without them) and the moves' stamina costs.
  UGloam3CSettings_Dash* mDashSettings = nullptr;
  UGloam3CSettings_Dodge* mDodgeSettings = nullptr;
  UGloam3CSettings_Stamina* mStaminaSettings = nullptr;
  // The cross-over's tuning (the settings asset's without it), the stamina a crossing costs by
  // the obstacle's height (low, high), and the eye offset its vault aim and claw landing reach by.
  UGloam3CSettings_CrossOver* mCrossOver3CSettings = nullptr;
  // The drag's tuning (class defaults without it) and the eye height the drag's pick-up keeps
  // within.
  UGloam3CSettings_DragNPC* mDragNPCSettings = nullptr;
  // The gap jump's tuning (class defaults without it).
  UGloam3CSettings_GapJump* mGapJumpSettings = nullptr;
  // The gap jump's test for an edge facing the landing edge (the far and near distances behind
  // it), and the steepest slope (degrees) a landing floor may rise by.
  FLOAT mOppositeEdgeFar = 100.f;
  FLOAT mOppositeEdgeNear = 20.f;
  FLOAT mSlopeAngle = 30.f;
  FLOAT mDragMinEyeHeight = 20.f;
  FLOAT mDragMaxEyeHeight = 80.f;
  FLOAT mCrossOverStaminaCost[2] = {0.f, 0.1f};
  FLOAT mEyeOffset = 10.f;
  // -- What the 3C controller puts back when a move ends: the view limits in degrees, the
  // settings value and the five tunables (the third is the turn rate in degrees per second), and
  // the angle from a full reversal within which the locomotion calls a turn sharp.
  FLOAT m3CViewPitchMin = -80.f;
  FLOAT m3CViewPitchMax = 80.f;
  FLOAT m3CViewYawMin = -180.f;
  FLOAT m3CViewYawMax = 180.f;
  FLOAT m3CSettingsValue = 0.f;
  FLOAT m3CTunable0 = 0.f;
  FLOAT m3CTunable1 = 0.f;
  FLOAT m3CTurnRate = 360.f;
  FLOAT m3CTunable3 = 0.f;
  FLOAT m3CTunable4 = 0.f;
  FLOAT mSharpTurnAngle = 45.f;
  // Pickpocketing: seconds for the first item, added for each further one, paused before each
  // further one, and of the view's turn towards the item.
  FLOAT mPickPocketBaseTime = 1.f;
  FLOAT mPickPocketExtraTime = 0.5f;
  FLOAT mPickPocketPause = 0.3f;
  FLOAT mPickPocketRotationBlendTime = 0.25f;
  // What an NPC whose melee hit the hero parried is given to react with.
  UObject* mParryReaction = nullptr;
  // -- Head height and aim ------------------------------------------------------------------
  // The eye height while crouched (the head height's 0), and the curve of the pitch (degrees) the
  // camera aim adds at each eye height; no pitch without it.
  FLOAT mCrouchedEyeHeight = 40.f;
  UCurve* mHeadHeightPitchCurve = nullptr;
  // The game pad's look speed factor over the player's sensitivity setting; none: 1.
  UCurve* mLookCurve = nullptr;
  // The peek prompt's priority is the corner's weight to this power (at most 0.1).
  FLOAT mPeekPriorityExponent = 1.f;
  // The length every traversal query adds to radii and heights.
  FLOAT TraversalClearance = 5.f;
  // The thinnest body the ledge tests probe with, and how far past a ledge's rim the climb-out
  // looks for the drop behind it.
  FLOAT ClimbMinRadius = 30.f;
  // -- Walking traversals and ledges: the traversal settings, their second object and the drop
  // depths (class defaults without them); how far beside a ledge edge the feet count as at it,
  // how far inside it the hero is stopped, and how far past an edge a climb target lies.
  UGloamTraversalSettings* mTraversalSettings = nullptr;
  UGloamTraversalOpeningSettings* mTraversalOpeningSettings = nullptr;
  UGloamDropSettings* mDropSettings = nullptr;
  FLOAT EdgeSideDistance = 30.f;
  FLOAT EdgeStopOffset = 10.f;
  FLOAT ClimbForwardDistance = 40.f;
  // -- Loot -----------------------------------------------------------------------------------
  // The two items the loot tallies count on their own (the focus and the health potion).
  FGloamLootSpecialItem mLootSpecialItems[2];

  // The base move speed, scaled by the speed factor of custom difficulty option 12 while a game
  // runs with that option on.
  FLOAT GetScaledMoveSpeed() const;
  // The height the hero's aim and targeting code use.
  FLOAT GetHeightValue(UBOOL _bMarksmanActive) const { return _bMarksmanActive ? mHeightValueB : mHeightValueA; }
  // The running game's speed factor of custom difficulty option 12 (1 without one).
  static FLOAT GetDifficultySpeedFactor();
};

// XP amounts, in the order of their keys.
class UGloamXPSettings : public UObject {
  DECLARE_CLASS(UGloamXPSettings, UObject, CLASS_Config, GloamGame)

public:
  INT BarricadeShieldKilled = 0;
  INT HeadShotKill = 0;
  INT HeadShotStun = 0;
  INT CritterKilled = 0;
  INT LootPickPocketed = 0;
  INT PickLockCompleted = 0;
  INT FrameSearchSuccess = 0;
  INT BookSearchSuccess = 0;
  INT TrapDeactivated = 0;
};

// Script tuning of the 3C code; the native side only registers them.
class UGloam3CSettings_Sound : public UObject {
  DECLARE_CLASS(UGloam3CSettings_Sound, UObject, CLASS_Config, GloamGame)
};

class UGloamPlayerLockSettings : public UObject {
  DECLARE_CLASS(UGloamPlayerLockSettings, UObject, CLASS_Config, GloamGame)
};
