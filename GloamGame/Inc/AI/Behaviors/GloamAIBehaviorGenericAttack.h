// One attack of a fighting NPC (a strike or a shot, from an animation to one attack request), and
// the block it raises against the hero's incoming attack.
#pragma once

#include "Behaviors/GloamAIBehaviorGenericRole.h"

class AActor;
class UGloamPawnARAttack;
class UGloamPawn_NPCAttackListener;

class UGloamAIBehaviorGenericAttack : public UGloamAIBehaviorGenericRole {
  DECLARE_CLASS(UGloamAIBehaviorGenericAttack, UGloamAIBehaviorGenericRole, CLASS_Config, GloamGame)

public:
  // Bits of mAttackFlags.
  enum : BYTE {
    // Announced or direct: go on to the strike.
    ATTACKFLAG_Proceed = 1u << 0,
    ATTACKFLAG_Hit = 1u << 1,
    ATTACKFLAG_Dodged = 1u << 2,
    // Set by the creator: the attack hands the focus on the target back and forth.
    ATTACKFLAG_FocusHandling = 1u << 3,
  };

  UGloamAIBehavior* mReactionAnimation = nullptr;
  // The attack request handed to the NPC.
  NOT_REFLECTED UGloamPawnARAttack* mAttackRequest = nullptr;
  BYTE mAttackFlags = 0;
  FLOAT mRecoveryTime = 0.f;
  // Set by the creator: what to attack instead of the combat target.
  AActor* mExplicitTarget = nullptr;
  NOT_REFLECTED UGloamPawn_NPCAttackListener* mAttackListener = nullptr;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override { _OutSlots.AddItem(&mReactionAnimation); }
};

// Not a role: a plain behaviour that plays the block animation and listens for its end. The NPC
// blocks (its incoming attack's blocking bit) from the start until the behaviour has ended, which
// clears the incoming attack whether the block was played or not.
class UGloamAIBehaviorCombatBlockAttack : public UGloamAIBehavior, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UGloamAIBehaviorCombatBlockAttack, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  // The entry of the NPC's animation table that holds the block.
  static constexpr INT BlockAnimationEntry = 137;

  // The running block animation, or none.
  UGloamAIBehavior* mAnimation = nullptr;

  // The block animation's variant for the kind of the incoming attack: 0 to 2 their own, 3 and 4
  // the same one, -1 (none) for the rest.
  static INT GetBlockVariant(BYTE _AttackKind);

  // -- UGloamAIBehavior
  // Succeeds once the animation is gone.
  UBOOL Update(FLOAT _DeltaTime) override;
  // Blocks, barks, plays the animation as its child and fires the spawner's block events.
  void Start() override;
  // Finishes with the animation when that succeeds at once, else only ends; nothing without one.
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  // -- IGloamAIBehaviorListener
  void OnBehaviorStarted(UGloamAIBehavior* /*_Behavior*/) override {}
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

private:
  void RemoveAsBehaviorListener();
};
