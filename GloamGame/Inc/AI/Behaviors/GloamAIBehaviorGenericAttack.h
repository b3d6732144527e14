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

// Not a role: a plain behaviour that plays the block animation and listens for its end.
class UGloamAIBehaviorCombatBlockAttack : public UGloamAIBehavior, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UGloamAIBehaviorCombatBlockAttack, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  // The running block animation, or none.
  UGloamAIBehavior* mAnimation = nullptr;

  // -- IGloamAIBehaviorListener
  void OnBehaviorStarted(UGloamAIBehavior* /*_Behavior*/) override {}
  void OnBehaviorEnded(UGloamAIBehavior* /*_Behavior*/, BYTE /*_EndCode*/) override {}
};
