// The archers' roles: the ranged combat that puts the sword away and runs the primary or the
// secondary ranged role by rank, the primary ranged role that shoots when ordered, the ranged fight
// loop (positions, shots, steps away, taunts) and its fight from a rail facing the hero.
#pragma once

#include "Behaviors/GloamAIBehaviorGenericRole.h"
#include "UnScript.h"
#include "UnVector.h"

class AActor;
class AGloamPawn_NPC;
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
  enum : INT {
    RANGEDCOMBAT_Choose = 0,
    RANGEDCOMBAT_SwitchWeapon = 1,
    RANGEDCOMBAT_Drop = 2,
    RANGEDCOMBAT_Primary = 3,
    RANGEDCOMBAT_Secondary = 4,
    RANGEDCOMBAT_Done = 5,
  };
  // The NPC's animation that puts the main weapon away.
  static constexpr INT SwitchAnimationEntry = 24;

  UGloamAIBehavior* mPrimaryRole = nullptr;
  UGloamAIBehavior* mSecondaryRole = nullptr;
  // The animation that puts the main weapon away.
  UGloamAIBehavior* mSwitchAnimation = nullptr;
  INT mFightMode = 0;

  // -- UGloamAIBehavior
  UBOOL Update(FLOAT _DeltaTime) override;
  void Start() override;
  void End() override;
  void Abort() override;
  void Cleanup() override { mSwitchAnimation = nullptr; }

  // -- UGloamAIBehaviorGenericRole
  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mPrimaryRole);
    _OutSlots.AddItem(&mSecondaryRole);
    _OutSlots.AddItem(&mSwitchAnimation);
  }
  INT GetFinalState() const override { return RANGEDCOMBAT_Done; }
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // A primary melee-style fighter with its sword drawn, when the creator asks for the switch.
  UBOOL NeedsWeaponSwitch() const;
  // An NPC holding an object, when the creator asks for the drop.
  UBOOL NeedsDrop() const;

private:
  // The role of the NPC's rank: 3 for the primary rank, else 4.
  INT GetRankState() const;
};

class UGloamAIBehaviorGenericPrimaryRanged : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericPrimaryRanged, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  enum : INT {
    PRIMARYRANGED_Engage = 0,
    PRIMARYRANGED_Fight = 1,
    PRIMARYRANGED_Support = 2,
    PRIMARYRANGED_WaitForOrder = 3,
    PRIMARYRANGED_Done = 4,
  };
  // Below this distance to the target the engagement is silent.
  static constexpr FLOAT EngageBarkDistance = 500.f;

  UGloamAIBehavior* mRangedFight = nullptr;
  // The boss's fight in place of the ranged fight.
  UGloamAIBehavior* mBossFight = nullptr;
  UGloamAIBehavior* mSupport = nullptr;

  // -- UGloamAIBehavior
  UBOOL Update(FLOAT _DeltaTime) override;
  void Start() override;

  // -- UGloamAIBehaviorGenericRole
  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mRangedFight);
    _OutSlots.AddItem(&mBossFight);
    _OutSlots.AddItem(&mSupport);
  }
  INT GetFinalState() const override { return PRIMARYRANGED_Done; }
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

private:
  void EngageRanged();
  void StartRangedFight();
};

// Supports while ordered to, holds on order 3, and finishes on any other order.
class UGloamAIBehaviorGenericSecondaryRanged : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericSecondaryRanged, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  enum : INT {
    SECONDARYRANGED_Start = 0,
    SECONDARYRANGED_Support = 1,
    SECONDARYRANGED_Hold = 2,
    SECONDARYRANGED_Rest = 3,
    SECONDARYRANGED_Done = 4,
  };

  // -- UGloamAIBehavior
  UBOOL Update(FLOAT _DeltaTime) override;
  // Straight to its final state: the running support is the machine's own sub-behaviour.
  void Complete(INT _Result) override;
  // -- IGloamAIBehaviorListener: the wait rule only.
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override {
    UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
  }

  // -- UGloamAIBehaviorGenericRole
  INT GetFinalState() const override { return SECONDARYRANGED_Done; }
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // The state the NPC's attack order asks for (nothing once done).
  void SelectSecondaryRangedState();
};

class UGloamAIBehaviorGenericRangedFight : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericRangedFight, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  // Bits of mRangedFlags.
  enum : DWORD {
    RANGEDFLAG_StepAway = 1u << 0,
    RANGEDFLAG_TauntAllowed = 1u << 1,
  };
  enum : INT {
    RANGEDFIGHT_Start = 0,
    RANGEDFIGHT_Hold = 1,
    RANGEDFIGHT_Aim = 2,
    RANGEDFIGHT_Reposition = 3,
    RANGEDFIGHT_Shoot = 4,
    RANGEDFIGHT_Taunt = 5,
    RANGEDFIGHT_CloseAttack = 6,
    RANGEDFIGHT_OverRail = 7,
    RANGEDFIGHT_Done = 8,
  };
  // The step-away directions tried in order; from this index on none is left.
  enum : BYTE {
    STEP_Back = 0,
    STEP_BackRight = 1,
    STEP_BackLeft = 2,
    STEP_Right = 3,
    STEP_Left = 4,
    STEP_None = 5,
  };
  // The attack filters: the close attack of ranged fighters, and the shot.
  static constexpr DWORD CloseAttackFilter = 0x81;
  static constexpr DWORD ShotFilter = 0x2;
  // What the hero's pressing adds to the pressure trigger each frame, and where it switches on.
  static constexpr FLOAT PressureStep = 0.05f;
  static constexpr FLOAT PressureOnThreshold = 3.f;
  // How far the step-away points lie.
  static constexpr FLOAT StepDistance = 100.f;
  static constexpr FLOAT DiagonalStepDistance = 50.f;
  // A comrade this close to the line of fire blocks the shot.
  static constexpr FLOAT LineOfFireRadius = 50.f;
  // Short of this the hero still counts as just seen in an out-of-reach room: hold fire.
  static constexpr FLOAT OutOfReachSeenTime = 1.2f;
  // The spawn frame of the projectile lies this far below the hand.
  static constexpr FLOAT SpawnFrameDrop = 90.f;
  // Rotator units per degree.
  static constexpr FLOAT RotatorUnitsPerDegree = 182.04445f;
  // The lead's frame time without a world.
  static constexpr FLOAT NoWorldFrameTime = 1.f / 30.f;
  // The NPC's taunt animation.
  static constexpr INT TauntAnimationEntry = 140;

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

  // -- UGloamAIBehavior
  UBOOL Update(FLOAT _DeltaTime) override;
  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  void Cleanup() override { mTaunt = nullptr; }

  // -- UGloamAIBehaviorGenericRole
  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mCloseAttack);
    _OutSlots.AddItem(&mReposition);
    _OutSlots.AddItem(&mTaunt);
    _OutSlots.AddItem(&mOverRail);
  }
  INT GetFinalState() const override { return RANGEDFIGHT_Done; }
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // The shooting animation released the projectile: aim it at the target's neck, lead a moving
  // target, turn a forced miss aside, and launch it.
  SCRIPT_NATIVE(void, OnProjectileActivated, (AGloamPawn_NPC * _NPC))

  // The per-frame choices, in the order Update runs them; TRUE when the check changed state.
  UBOOL CheckCloseCombat();
  UBOOL CheckRail();
  void ChooseRangedAction();

  // Whether the NPC can shoot from where it stands: at its fight position (or the target's place
  // when none resolves), facing the target within 1,400 units, and the attack's line reaching it.
  UBOOL IsRangedPositionGood(UGloamNPCAttackInstance* _Attack) const;
  // The first reachable step-away point from mStepDirection on; FALSE when none is left.
  UBOOL FindStepAwayPoint(FVector& _OutPoint);
  // Where the aim of a forced miss turns to: the offsets of pitch and yaw, in rotator units.
  static INT DrawMissOffset(FLOAT _Low, FLOAT _High);

private:
  // The hero is out of reach and only just seen: the shot waits.
  UBOOL IsHeroJustSeenOutOfReach() const;
  // The point state 3 walks to: a step-away point or the fight position, else the chase
  // knowledge's place when its room can be reached; FALSE with none.
  UBOOL ComputeRepositionPoint(FVector& _OutPoint);
  void StartReposition();
  void FollowReposition();
  void StartShot();
  void EnterTaunt();
  void EnterCloseAttack();
  void AimAtTarget();
  void RemoveAttackListener();
  // The forced-miss roll of a new shot.
  void RollForcedMiss();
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

  // Set by the ranged fight
  // Whether the NPC, unable to walk to its target, has a rail near it that faces the target.
  static UBOOL HasRailFacingTarget(AGloamPawn_NPC* _NPC);
};
