// The frame every fight role shares. A role is a state-machine behaviour that starts the next, more
// specific role as its child (down to the moves, animations and single attacks) and follows the
// rank, order and stage bytes that the chase's role tick writes on the NPC each frame. It keeps its
// children in slots (at most one each), completes them in the order it lists them, and lets go of
// a child once the manager reports it ended, so that its update sees the empty slot and chooses
// again.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"
#include "UnArray.h"

class UClass;

class UGloamAIBehaviorGenericRole : public UGloamAIBehaviorFSM {
  DECLARE_ABSTRACT_CLASS(UGloamAIBehaviorGenericRole, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  // How close to its fight position an NPC stands in it: horizontally, and in collision heights.
  static constexpr FLOAT FightPositionRadius = 50.f;
  static constexpr FLOAT FightPositionHeightFactor = 1.1f;
  // The target must lie strictly in front: a dot product of at least this.
  static constexpr FLOAT FacingDotMin = 1.1920929e-7f;
  // The bits of the NPC's fight flags that hold a primary role's readiness still (the pawn's
  // FIGHTFLAG_Damped and FIGHTFLAG_CrowdingTested).
  enum : DWORD {
    READINESSBLOCK_Ranged = 1u << 8,
    READINESSBLOCK_Melee = 1u << 9,
  };

  // -- UGloamAIBehavior
  // Ended already: only the final state. Otherwise each held child, in slot order, is asked to
  // complete (result 0) and let go of when it succeeded at once; the last held one decides whether
  // the role succeeds (the base completion) or is only marked ended. Then the final state.
  void Complete(INT _Result) override;
  // -- IGloamAIBehaviorListener: the base's wait rule, then every slot holding it is emptied.
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;
  // -- IGloamFSMInterface: nothing while the controller is gone; the role's table first, then the
  // base (the wait state and the states the role does not list).
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  // The role's child slots, in the order Complete asks them to finish.
  virtual void GetChildSlots(TArray<UGloamAIBehavior**>& /*_OutSlots*/) {}
  // The state Complete asks for after its children.
  virtual INT GetFinalState() const { return InitialState; }
  // The role's state table: TRUE when it handled the event (an exit that needs no work counts).
  virtual UBOOL UpdateRoleState(BYTE /*_Kind*/, INT /*_State*/, FLOAT /*_DeltaTime*/) { return FALSE; }

  // The NPC stands at the fight position the hero's positioning gives it; with none resolved it
  // counts as there, so a role that would walk there acts from where it stands.
  UBOOL IsAtFightPosition() const;
  // Its combat target lies in the front half-plane of its facing.
  UBOOL IsFacingTarget() const;
  // The frame's gain of attack readiness (nothing while _BlockingBit of the fight flags is set).
  void GatherAttackReadiness(FLOAT _DeltaTime, DWORD _BlockingBit);
  // Readiness at least the attack interval.
  UBOOL IsReadyToAttack(UBOOL _bRanged) const;

protected:
  // A pooled behaviour of the class (the NPC pawn its outer) into _Slot, initialised with the
  // controller; the caller sets its parameters and hands it to LaunchRoleChild.
  UGloamAIBehavior* MakeRoleChild(UClass* _Class, UGloamAIBehavior*& _Slot);
  // Starts the child under this role through the behaviour manager. A child the manager refuses
  // keeps its slot until it is reported ended or completed.
  UBOOL LaunchRoleChild(UGloamAIBehavior* _Child);
  // Both, for a child without parameters; the child, or none without a class.
  UGloamAIBehavior* StartRoleChild(UClass* _Class, UGloamAIBehavior*& _Slot);
  // Both, with _Setup(Child) setting the parameters between the two.
  template <class T, class FSetup> T* StartRoleChild(UGloamAIBehavior*& _Slot, const FSetup& _Setup) {
    T* Child = static_cast<T*>(MakeRoleChild(T::StaticClass(), _Slot));
    if (!Child) return nullptr;
    _Setup(*Child);
    LaunchRoleChild(Child);
    return Child;
  }
  // Asks a held child to complete (result 0), and lets go of it when it succeeded at once.
  static void CompleteChild(UGloamAIBehavior*& _Slot);
  // The combat roles place their NPC round the hero: it leaves any other positioning and, when
  // it has none, asks the hero's for a position of kind 3.
  void JoinHeroPositioning();
};
