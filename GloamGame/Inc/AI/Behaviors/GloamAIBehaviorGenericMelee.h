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

// The fight loop of a primary attacker given the attack order: it holds its fight position beside
// the hero (walking there when it is not in it), strikes once it is ready and an attack fits,
// blocks when asked to, and succeeds once it has been engaged too long, so that the role tick can
// hand the order on.
class UGloamAIBehaviorGenericFight : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericFight, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  enum : INT {
    FIGHT_Start = 0,
    FIGHT_HoldPosition = 1,
    FIGHT_Approach = 2,
    FIGHT_Attack = 3,
    FIGHT_Block = 4,
    FIGHT_Done = 5,
  };
  // The attacks it picks from: the special attack alone (type 6), or the ordinary melee ones
  // (types 0, 1, 4 and 5); never the ranged shot.
  static constexpr DWORD SpecialAttackFilter = 0x101;
  static constexpr DWORD MeleeAttackFilter = 0x79;
  // How far a strike reaches from the fight position when no attack is chosen.
  static constexpr FLOAT DefaultAttackReach = 150.f;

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
  INT GetFinalState() const override { return FIGHT_Done; }

  // -- UGloamAIBehavior
  // The back-off, block and attack checks (the first that acts wins), then the machine.
  UBOOL Update(FLOAT _DeltaTime) override;
  void Start() override;
  // The frame's child rule; the NPC no longer blocks.
  void Complete(INT _Result) override;
  // -- UGloamAIBehaviorGenericRole
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // Engaged past the settings' limit (or, under the support rule, in a chase that has lasted too
  // long): readiness spent and the loop ends. Never during a strike.
  UBOOL CheckBackOff();
  // A requested block (or one that runs) holds the loop in the block state; an attack nobody asked
  // to block is let through. Never during a strike, nor in the special attack mode.
  UBOOL CheckBlock();
  // Picks the candidate for where the target stands and, once readiness is strictly above the
  // interval, goes to strike.
  void ChooseAttack();
  // At the fight position, facing the target, with the position within the attack's reach; with no
  // position resolved, wherever it stands.
  UBOOL IsInAttackPosition(const UGloamNPCAttackInstance* _Attack) const;

private:
  void StartApproach();
  void FollowApproach();
  // The hero positioning's fight position of the NPC; FALSE when none resolves.
  UBOOL ResolveFightPosition(FVector& _OutPosition) const;
  UBOOL IsNearFightPosition(const FVector& _Position) const;
  // The walk's own facing test: a dot product strictly above the frame's minimum.
  UBOOL IsStrictlyFacingTarget() const;
};
