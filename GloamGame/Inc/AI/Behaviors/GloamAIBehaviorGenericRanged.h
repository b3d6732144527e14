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
};
