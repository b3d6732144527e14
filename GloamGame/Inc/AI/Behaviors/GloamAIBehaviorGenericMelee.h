// The sword fighters' roles: the melee combat that keeps the weapon drawn and runs the primary or
// the secondary attacker by the NPC's combat rank, the primary attacker that fights when given the
// attack order and supports otherwise, the secondary attacker that only ever supports, and the
// fight loop that walks to the hero, waits until ready and strikes.
#pragma once

#include "Behaviors/GloamAIBehaviorGenericRole.h"
#include "UnVector.h"

class UGloamNPCAttackInstance;

class UGloamAIBehaviorGenericMeleeCombat : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericMeleeCombat, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  enum : INT {
    MELEECOMBAT_Choose = 0,
    MELEECOMBAT_DrawWeapon = 1,
    MELEECOMBAT_Primary = 2,
    MELEECOMBAT_Secondary = 3,
    MELEECOMBAT_Done = 4,
  };
  // The entry of the NPC's animation table that draws the main weapon.
  static constexpr INT DrawAnimationIndex = 23;

  UGloamAIBehavior* mPrimaryRole = nullptr;
  UGloamAIBehavior* mSecondaryRole = nullptr;
  // The animation that draws the main weapon.
  UGloamAIBehavior* mDrawAnimation = nullptr;

  // A weapon lost mid-fight sends it back to drawing.
  UBOOL Update(FLOAT _DeltaTime) override;
  // Looks at the target and joins the hero's positioning.
  void Start() override;
  void End() override;
  void Abort() override;
  void Cleanup() override { mDrawAnimation = nullptr; }
  // Its look at the target goes at the first end it hears of, whichever behaviour ended.
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mPrimaryRole);
    _OutSlots.AddItem(&mSecondaryRole);
    _OutSlots.AddItem(&mDrawAnimation);
  }
  INT GetFinalState() const override { return MELEECOMBAT_Done; }
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

protected:
  // The role of the NPC's rank: primary for rank 1, secondary otherwise.
  INT GetRankState() const;
  // The rank state's update: completes its role once the rank moved on, and switches once it ended.
  void UpdateRankState(UGloamAIBehavior* _Role, BYTE _Rank, INT _OtherState);
};

class UGloamAIBehaviorGenericPrimaryAttacker : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericPrimaryAttacker, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  enum : INT {
    PRIMARY_Engage = 0,
    PRIMARY_Fight = 1,
    PRIMARY_Support = 2,
    PRIMARY_WaitForOrder = 3,
    PRIMARY_Done = 4,
  };
  // Below this distance to the target no engage bark is spoken.
  static constexpr FLOAT EngageBarkDistance = 500.f;
  // The behind-target trigger gains only this close behind the target, at a cosine below this
  // between the target's facing and the way to the NPC (beyond 105 degrees).
  static constexpr FLOAT BehindTargetDistanceSq = 90000.f;
  static constexpr FLOAT BehindTargetCosine = -0.258819f;
  // The hero's combat mode in which nobody counts as behind him.
  static constexpr INT HeroCombatModeNoBehind = 2;

  UGloamAIBehavior* mFight = nullptr;
  UGloamAIBehavior* mSupport = nullptr;

  UBOOL Update(FLOAT _DeltaTime) override;
  void Start() override;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override {
    _OutSlots.AddItem(&mFight);
    _OutSlots.AddItem(&mSupport);
  }
  INT GetFinalState() const override { return PRIMARY_Done; }
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  void UpdateBehindTarget(FLOAT _DeltaTime);

protected:
  // The enter of state 0: the engage bark, once per engagement and not at close range.
  void Engage();
  // The support mode the support child runs in now.
  INT GetSupportMode() const;
};

class UGloamAIBehaviorGenericSecondaryAttacker : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericSecondaryAttacker, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  enum : INT {
    SECONDARY_Start = 0,
    SECONDARY_Support = 1,
    SECONDARY_Hold = 2,
    SECONDARY_WaitForOrder = 3,
    SECONDARY_Done = 4,
  };
  // The attack order that makes the secondary hold (order 2 makes it support).
  static constexpr BYTE AttackOrderThird = 3;

  UGloamAIBehavior* mSupport = nullptr;

  void Start() override;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override { _OutSlots.AddItem(&mSupport); }
  INT GetFinalState() const override { return SECONDARY_Done; }
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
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
