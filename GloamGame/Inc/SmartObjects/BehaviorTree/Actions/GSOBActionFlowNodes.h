// The actions that steer the flow of a smart object's tree and the traffic of its events: doing
// nothing, showing a text, waiting for a condition or the level script, custom events to the
// object and its relatives, re-posting an action on the object or its slaves, the current action
// id, a sub-action done, a checkpoint, and the object's removal. The timed wait is with the late
// nodes, the level-script event with the node model.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"
#include "UnString.h"

class UGSOBCondition;

class UGSOBActionNull : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionNull, UGSOBActionNode, 0, GloamGame)

public:
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  FString BTI_GetCategory() override;
};

class UGSOBActionDisplayDebugTextNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionDisplayDebugTextNode, UGSOBActionNode, 0, GloamGame)

public:
  FString mText;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack, UGloamDebugDrawComponent* _DrawComponent) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

// Completes once its condition holds, or once the condition's "GetMaximumWaitTime" has passed.
class UGSOBActionWaitForConditionNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionWaitForConditionNode, UGSOBActionNode, 0, GloamGame)

public:
  UGSOBCondition* mCondition = nullptr;

  INT GetFrameType() const override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  void GetDescription(FString& _OutText) const override;
};

// Raises the object's waiting level-script events of its group as it starts (output 0) and ends
// (output 1); only an interruption ends it.
class UGSOBActionWaitForKismetEventNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionWaitForKismetEventNode, UGSOBActionNode, 0, GloamGame)

public:
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  FString BTI_GetCategory() override;
};

// The receivers of a custom event (mTargets).
enum : BYTE {
  GSOBTARGET_Self = 0x1,
  GSOBTARGET_Slaves = 0x2,
  GSOBTARGET_Masters = 0x4,
  GSOBTARGET_Contained = 0x8,
};

class UGSOBActionSendCustomEventNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSendCustomEventNode, UGSOBActionNode, 0, GloamGame)

public:
  FName mEventId;
  BYTE mTargets = 0;
  FName mTargetGroup;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

class UGSOBActionSetCurrentActionIdNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetCurrentActionIdNode, UGSOBActionNode, 0, GloamGame)

public:
  FName mActionId;

  // Only for events without an action id.
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

class UGSOBActionNotifySubActionDoneNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionNotifySubActionDoneNode, UGSOBActionNode, 0, GloamGame)

public:
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  FString BTI_GetCategory() override;
};

// Re-posts an action on the object itself, for its next tick.
class UGSOBActionForceActionOnSelf : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionForceActionOnSelf, UGSOBActionNode, 0, GloamGame)

public:
  FName mActionId;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

class UGSOBActionForceActionOnSlaveNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionForceActionOnSlaveNode, UGSOBActionNode, 0, GloamGame)

public:
  FName mActionId;
  FName mSlaveGroup;

  // Only on a master with at least one slave.
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

class UGSOBActionSaveCheckPointNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSaveCheckPointNode, UGSOBActionNode, 0, GloamGame)

public:
  // "ECheckpointType", passed to the controller unchanged.
  BYTE mCheckpointType = 0;

  // Not while the game refuses checkpoints, and only for the hero.
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
  FString BTI_GetCategory() override;
};

// The object is hidden at once and destroyed when its tree has finished.
class UGSOBActionDestroyNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionDestroyNode, UGSOBActionNode, 0, GloamGame)

public:
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  FString BTI_GetCategory() override;
};

// The start tests the actions share: the base test, and an interactant of the event that answers
// the hero's (0) or an NPC's (1) interactant type.
UBOOL CanStartWithPlayer(const UGSOBActionNode* _Node, const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event);
UBOOL CanStartWithNPC(const UGSOBActionNode* _Node, const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event);
// The base test, and an interactant of the event of any type.
UBOOL CanStartWithInteractant(const UGSOBActionNode* _Node, const UGSOBehaviorTreeInstance* _Instance,
                               const FGloamSmartObjectEvent* _Event);
