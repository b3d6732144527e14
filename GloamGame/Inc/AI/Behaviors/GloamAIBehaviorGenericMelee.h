// The sword fighters' roles: the melee combat that keeps the weapon drawn and runs the primary or
// the secondary attacker by the NPC's combat rank, the primary attacker that fights when given the
// attack order and supports otherwise, the secondary attacker that only ever supports, and the
// fight loop that walks to the hero, waits until ready and strikes.
#pragma once

#include "Behaviors/GloamAIBehaviorGenericRole.h"

class UGloamNPCAttackInstance;

class UGloamAIBehaviorGenericMeleeCombat : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericMeleeCombat, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* mPrimaryRole = nullptr;
  UGloamAIBehavior* mSecondaryRole = nullptr;
  // The animation that draws the main weapon.
  UGloamAIBehavior* mDrawAnimation = nullptr;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mPrimaryRole);
    _OutSlots.AddItem(&mSecondaryRole);
    _OutSlots.AddItem(&mDrawAnimation);
  }
};

class UGloamAIBehaviorGenericPrimaryAttacker : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericPrimaryAttacker, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* mFight = nullptr;
  UGloamAIBehavior* mSupport = nullptr;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mFight);
    _OutSlots.AddItem(&mSupport);
  }
};

class UGloamAIBehaviorGenericSecondaryAttacker : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericSecondaryAttacker, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  UGloamAIBehavior* mSupport = nullptr;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override { _OutSlots.AddItem(&mSupport); }
};

class UGloamAIBehaviorGenericFight : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericFight, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  // The attack chosen at the last frame for where the target stands (may be none).
  UGloamNPCAttackInstance* mCandidateAttack = nullptr;
  UGloamAIBehavior* mAttack = nullptr;
  UGloamAIBehavior* mApproach = nullptr;
  UGloamAIBehavior* mBlock = nullptr;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mAttack);
    _OutSlots.AddItem(&mApproach);
    _OutSlots.AddItem(&mBlock);
  }
};
