// The archers' roles: the ranged combat that puts the sword away and runs the primary or the
// secondary ranged role by rank, the primary ranged role that shoots when ordered, the ranged fight
// loop (positions, shots, steps away, taunts) and its fight from a rail facing the hero.
#pragma once

#include "Behaviors/GloamAIBehaviorGenericRole.h"
#include "UnVector.h"

class AActor;
class AGloamProjectile;
class UGloamAISchmittTrigger;
class UGloamNPCAttackInstance;
class UGloamPawn_NPCAttackListener;

class UGloamAIBehaviorGenericRangedCombat : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericRangedCombat, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  // Bits of mFightMode, set by the creator.
  enum : INT {
    RANGEDMODE_SheatheWeapon = 1 << 0,
    RANGEDMODE_DropHeldObject = 1 << 1,
  };

  UGloamAIBehavior* mPrimaryRole = nullptr;
  UGloamAIBehavior* mSecondaryRole = nullptr;
  // The animation that puts the main weapon away.
  UGloamAIBehavior* mSwitchAnimation = nullptr;
  INT mFightMode = 0;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mPrimaryRole);
    _OutSlots.AddItem(&mSecondaryRole);
    _OutSlots.AddItem(&mSwitchAnimation);
  }
};

class UGloamAIBehaviorGenericPrimaryRanged : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericPrimaryRanged, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* mRangedFight = nullptr;
  // The boss's fight in place of the ranged fight.
  UGloamAIBehavior* mBossFight = nullptr;
  UGloamAIBehavior* mSupport = nullptr;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mRangedFight);
    _OutSlots.AddItem(&mBossFight);
    _OutSlots.AddItem(&mSupport);
  }
};

class UGloamAIBehaviorGenericSecondaryRanged : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericSecondaryRanged, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)
};

class UGloamAIBehaviorGenericRangedFight : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericRangedFight, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  // Bits of mRangedFlags.
  enum : DWORD {
    RANGEDFLAG_StepAway = 1u << 0,
    RANGEDFLAG_TauntAllowed = 1u << 1,
  };

  UGloamAIBehavior* mCloseAttack = nullptr;
  UGloamAIBehavior* mReposition = nullptr;
  UGloamAIBehavior* mTaunt = nullptr;
  UGloamAIBehavior* mOverRail = nullptr;
  NOT_REFLECTED UGloamPawn_NPCAttackListener* mAttackListener = nullptr;
  // Index 1 for a melee-style NPC, else 0; from the class defaults.
  AGloamProjectile* mProjectileArchetypes[2] = {nullptr, nullptr};
  // How long the hero has pressed the NPC; from the class defaults, may be none.
  UGloamAISchmittTrigger* mPressureTrigger = nullptr;
  DWORD mRangedFlags = 0;
  // The next step-away direction to try (5 or more: none left), and the last one taken (5: none).
  BYTE mStepDirection = 0;
  BYTE mLastStepDirection = 5;
  FLOAT mLastDistanceSq = 3.4e38f;
  // Set by the creator for a ranged-style NPC: only then may the fight use rails.
  BYTE mRangedStyle = 0;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mCloseAttack);
    _OutSlots.AddItem(&mReposition);
    _OutSlots.AddItem(&mTaunt);
    _OutSlots.AddItem(&mOverRail);
  }
};

// A rail the archer shoots over, as copied from a rail edge of the guidance data.
struct FGloamAIRailRecord {
  enum : DWORD { RAILRECORD_NormalValid = 1u << 0 };
  FVector mEndA{0.f, 0.f, 0.f};
  FVector mEndB{0.f, 0.f, 0.f};
  FVector mNormal{0.f, 0.f, 0.f};
  DWORD mFlags = 0;
  AActor* mActor = nullptr;
};

class UGloamAIBehaviorGenericRangedFightOverRail : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericRangedFightOverRail, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  // Bits of mRailFlags.
  enum : DWORD {
    RAILFLAG_StartedByFight = 1u << 0,
    RAILFLAG_RailFound = 1u << 1,
  };

  UGloamAIBehavior* mRailMove = nullptr;
  NOT_REFLECTED UGloamPawn_NPCAttackListener* mAttackListener = nullptr;
  // From the class defaults.
  AGloamProjectile* mProjectileArchetype = nullptr;
  NOT_REFLECTED FGloamAIRailRecord mCurrentRail;
  NOT_REFLECTED FGloamAIRailRecord mPreviousRail;
  DWORD mRailFlags = 0;
  NOT_REFLECTED UGloamNPCAttackInstance* mRailAttack = nullptr;
  FLOAT mRailSearchTimer = 0.f;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override { _OutSlots.AddItem(&mRailMove); }

  enum : INT {
    OVERRAIL_Start = 0,
    OVERRAIL_WalkToRail = 1,
    OVERRAIL_Settle = 2,
    OVERRAIL_Aim = 3,
    OVERRAIL_Shuffle = 4,
    OVERRAIL_StepToAdjacentRail = 5,
    OVERRAIL_Shoot = 6,
    OVERRAIL_Reload = 7,
    OVERRAIL_Done = 8,
  };
  // Rails are searched this many collision radii round the NPC: by the ranged fight's rail test,
  // and for the best rail once a second.
  static constexpr FLOAT RailTestRadiusFactor = 10.f;
  static constexpr FLOAT BestRailRadiusFactor = 25.f;
  static constexpr FLOAT RailSearchPeriod = 1.f;
  // Farther than this from its aim point a walking NPC keeps walking; a settled one shuffles
  // beyond the horizontal one.
  static constexpr FLOAT RailWalkReach = 65.f;
  static constexpr FLOAT RailShuffleReach = 30.f;
  // A rail's ends and middle keep this far from the target.
  static constexpr FLOAT RailTargetClearance = 200.f;
  // Two perpendicular rails this close are stepped across rather than walked to.
  static constexpr FLOAT AdjacentRailReach = 100.f;

  // -- UGloamAIBehavior
  UBOOL Update(FLOAT _DeltaTime) override;
  void Start() override;
  void Complete(INT _Result) override;
  // -- The role frame
  INT GetFinalState() const override { return OVERRAIL_Done; }
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  // The shooting animation lets go of the projectile: it leaves the muzzle bone for the target.
  SCRIPT_NATIVE(void, OnProjectileActivated, (class AGloamPawn_NPC * _NPC))

  // -- Rail geometry (the ranged fight's rail test shares it) -------------------------------------
  // The side the rail opens to: the stored normal negated when valid, else its horizontal
  // perpendicular turned toward the target's side of it.
  static FVector RailNormal(const FGloamAIRailRecord& _Rail, const FVector& _From, const FVector& _Target);
  // Both ends nearer the NPC than the target (squared, _MaxDistSq), each within 125 degrees of the
  // direction to the target.
  static UBOOL IsRailUsable(const FGloamAIRailRecord& _Rail, const FVector& _From, const FVector& _Direction,
                            FLOAT _MaxDistSq);
  // Neither end nor the middle within 200 units of the target.
  static UBOOL IsRailAwayFromTarget(const FGloamAIRailRecord& _Rail, const FVector& _Target);
  // Perpendicular rails whose boxes come within 100 units of each other's start (ground plane).
  static UBOOL AreRailsAdjacent(const FGloamAIRailRecord& _Old, const FGloamAIRailRecord& _New);
  // The rails round the NPC that it could shoot at the target over: the first that qualifies, or
  // with _bBest the one whose actor stands nearest the target (ground plane). A rail without an
  // actor never qualifies. FALSE when none.
  static UBOOL FindRail(class AGloamPawn_NPC* _NPC, const FVector& _Target, FLOAT _RadiusFactor, UBOOL _bBest,
                        FGloamAIRailRecord& _OutRail);
  // The best rail within 25 collision radii.
  static UBOOL FindBestRail(class AGloamPawn_NPC* _NPC, const FVector& _Target, FGloamAIRailRecord& _OutRail) {
    return FindRail(_NPC, _Target, BestRailRadiusFactor, TRUE, _OutRail);
  }
  // The ranged fight's rail test: a combat target the NPC cannot walk to, and a rail near the NPC
  // facing him.
  static UBOOL HasRailFacingTarget(class AGloamPawn_NPC* _NPC);
  // Where on the current rail the NPC stands to shoot: the target projected onto the rail's plane,
  // kept inside the rail actor's box.
  FVector RailAimPoint() const;

protected:
  // Keeps the NPC on the best rail: walking on, a new rail, or a shuffle along this one; TRUE when
  // it asked for a state.
  UBOOL CheckRailChange(FLOAT _DeltaTime);
  // Once a second the best rail is searched; a new one becomes current and is stepped or walked
  // to (TRUE).
  UBOOL ReevaluateRail(FLOAT _DeltaTime);
  // Shoots when ready with a clear shot (TRUE), else settles to aim.
  UBOOL TryRailShot();
  void FaceRail();
  void StartRailMove();
  // The target's location raised by its current height.
  FVector GetRaisedTargetLocation() const;
  class FGloamNPCAimingRequest* GetAimingRequest() const;
  void StopAiming();
  void RemoveAttackListener();
  void RequestRailBark(INT _Value, BYTE _Priority, BYTE _Timing);
};
