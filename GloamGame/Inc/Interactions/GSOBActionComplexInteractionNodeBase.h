// The base of the player nodes: behaviour-tree actions that run as long as the hero interacts with
// the smart object. The node keeps the hero and his controller in its frame, hears the hero's input
// actions and the interactant's animation events, and ends through its exit step.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"

class AGloamPawn_Hero;
class AGloamPlayerController;

class UGSOBActionComplexInteractionNodeBase : public UGSOBActionNode {
  DECLARE_ABSTRACT_CLASS(UGSOBActionComplexInteractionNodeBase, UGSOBActionNode, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_PersistentPickUp; }

  // An input action of the hero while the node runs on the instance; TRUE when it took it.
  UBOOL HandleInputAction(UGSOBehaviorTreeInstance* _Instance, FName _Action);
  // An animation event (or an animation's end) of the interactant while the node runs.
  void HandleAnimationEvent(UGSOBehaviorTreeInstance* _Instance, FName _Event, UBOOL _bAnimationEnd);

  // Keeps the hero and his controller, then OnPlayerStart; the node goes on running.
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  // The exit step, once, when the executor ends or aborts the node.
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;

  // The node's frame on that stack; null when it does not run there.
  FGSOBehaviorPlayerFrame* FindPlayerFrame(const UGSOBehaviorExecutionStack* _Stack) const;
  static AGloamPawn_Hero* GetHero(const FGSOBehaviorPlayerFrame& _Frame);
  static AGloamPlayerController* GetController(const FGSOBehaviorPlayerFrame& _Frame);
  // Asks the interactant for an animation.
  void RequestAnimation(FGSOBehaviorPlayerFrame& _Frame, FName _Animation) const { _Frame.RequestedAnimation = _Animation; }
  // The node reports its end: with success the flow goes on after it and its exit step comes when
  // the executor ends it; a failure ends the flow, so the exit step runs now.
  void CompletePlayerNode(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UBOOL _bSuccess);

protected:
  virtual void OnPlayerStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGSOBehaviorPlayerFrame& _Frame) {
    (void)_Instance, (void)_Stack, (void)_Frame;
  }
  virtual void OnPlayerUpdate(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGSOBehaviorPlayerFrame& _Frame,
                              FLOAT _DeltaTime) {
    (void)_Instance, (void)_Stack, (void)_Frame, (void)_DeltaTime;
  }
  virtual void OnPlayerExit(UGSOBehaviorTreeInstance* _Instance, FGSOBehaviorPlayerFrame& _Frame) { (void)_Instance, (void)_Frame; }
  virtual UBOOL OnInputAction(UGSOBehaviorTreeInstance* _Instance, FGSOBehaviorPlayerFrame& _Frame, FName _Action) {
    (void)_Instance, (void)_Frame, (void)_Action;
    return FALSE;
  }
  virtual void OnAnimationEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                FGSOBehaviorPlayerFrame& _Frame, FName _Event, UBOOL _bAnimationEnd) {
    (void)_Instance, (void)_Stack, (void)_Frame, (void)_Event, (void)_bAnimationEnd;
  }

private:
  void RunExitStep(UGSOBehaviorTreeInstance* _Instance, FGSOBehaviorPlayerFrame& _Frame);
  // The main stack of the instance on which the node runs, and its frame there.
  UGSOBehaviorExecutionStack* FindRunningStack(UGSOBehaviorTreeInstance* _Instance, FGSOBehaviorPlayerFrame*& _OutFrame) const;
};
