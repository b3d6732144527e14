// One attack of a fighting NPC (a strike or a shot, from an animation to one attack request), and
// the block it raises against the hero's incoming attack.
#pragma once

#include "Behaviors/GloamAIBehaviorGenericRole.h"
#include "HitReactions/GloamHitReactionSystemInterface.h"
#include "UnScript.h"

class AActor;
class AGloamPawn_NPC;
class UGloamAIEventOverride;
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
  enum : INT {
    ATTACKSTATE_Start = 0,
    ATTACKSTATE_Announce = 1,
    ATTACKSTATE_DropHeldObject = 2,
    ATTACKSTATE_Strike = 3,
    ATTACKSTATE_DefenceReaction = 4,
    ATTACKSTATE_Recover = 5,
    ATTACKSTATE_Finish = 6,
  };
  // An NPC within 45 degrees in front of its target strikes unannounced.
  static constexpr FLOAT FrontConeCos = 0.70710677f;
  // The override kind the attack answers 2 to.
  static constexpr BYTE AnsweredOverrideKind = 72;
  // The defence reaction's entry in the NPC's animation table.
  static constexpr INT DefenceReactionAnimation = 136;

  UGloamAIBehavior* mReactionAnimation = nullptr;
  // The attack request handed to the NPC.
  UGloamPawnARAttack* mAttackRequest = nullptr;
  BYTE mAttackFlags = 0;
  FLOAT mRecoveryTime = 0.f;
  // Set by the creator: what to attack instead of the combat target.
  AActor* mExplicitTarget = nullptr;
  // Made once and kept registered on the NPC: its blows that hit reach OnAttackHit.
  UGloamPawn_NPCAttackListener* mAttackListener = nullptr;

  void GetChildSlots(TArray<UGloamAIBehavior**>& _OutSlots) override { _OutSlots.AddItem(&mReactionAnimation); }
  INT GetFinalState() const override { return ATTACKSTATE_Finish; }
  UBOOL UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // -- UGloamAIBehavior
  // The state the NPC's situation forces, then the machine.
  UBOOL Update(FLOAT _DeltaTime) override;
  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  void Start() override;
  // Unless ended: the fight flags of the attack cleared, the attack request interrupted; then the
  // frame's rule on the reaction.
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  void Cleanup() override { mReactionAnimation = nullptr; }

  // -- The attack request's course: the spawner's attack events, and forgetting it as it ends.
  void OnRequestedActionStarted(UObject* _Request) override;
  void OnRequestedActionEnded(UObject* _Request) override;
  void OnRequestedActionCancelled(UObject* _Request) override;
  void OnRequestedActionWillNotPlay(UObject* _Request) override;

  // A blow of its own NPC landed.
  SCRIPT_NATIVE(void, OnAttackHit, (AGloamPawn_NPC * _NPC, UObject* _Object, FGloamHitDescription _Hit))

  // The NPC holds a smart object to drop before a ranged attack.
  UBOOL CanUseRangedOpening() const;
  // The explicit target, else the NPC's combat target.
  AActor* GetAttackTarget() const;

private:
  void ForceAttackState();
  void Strike();
  void WatchStrike();
  void EndStrike();
  void FinishAttack();
  void EnterDefenceReaction();
  // A cleared bark of kind eleven with the value, for the NPC, kept as the behaviour's own.
  void RequestAttackBark(BYTE _Value, BYTE _PriorityType, BYTE _TimingType);
  void ReleaseEngagement();
  void InterruptAttackRequest(INT _Reason);
  // The spawner's attack events hear an attack request's course.
  static void RaiseAttackEvent(UObject* _Request, INT _Output);
  // An attack request that went away without ending: the bark that announced it goes with it.
  void ForgetCancelledRequest(UObject* _Request);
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
