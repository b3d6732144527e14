// The action nodes that move objects between the world, the hands and the stores: pick-ups marked
// picked up, put back or dropped, a dead body's loot taken, the content of a stash container taken,
// refused for a full inventory, destroyed or put into the hero's hand, the hand's grab pose, and
// the player's stash menu. All but the stash menu complete as they start; whatever is missing skips
// the rest of the work and the action still completes.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"
#include "Broadcast/BroadcastSubscriber.h"

class AActor;
class UBroadcastSubscriber;

class UGSOBActionPickUpNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionPickUpNode, UGSOBActionNode, 0, GloamGame)

public:
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

class UGSOBActionPutBackNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionPutBackNode, UGSOBActionNode, 0, GloamGame)

public:
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

class UGSOBActionDropNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionDropNode, UGSOBActionNode, 0, GloamGame)

public:
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

// Takes everything a dead NPC carries in its loot slots.
class UGSOBActionDeadBodyPickpocketNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionDeadBodyPickpocketNode, UGSOBActionNode, 0, GloamGame)

public:
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

// The group's "mGrabType" from the pick-up configuration, or from the first object a stash holds.
class UGSOBActionSetPlayerPickupGrabType : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSetPlayerPickupGrabType, UGSOBActionNode, 0, GloamGame)

public:
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

class UGSOBActionPickUpStashContentNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionPickUpStashContentNode, UGSOBActionNode, 0, GloamGame)

public:
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

// The stash's content does not fit: a notice for each of its items.
class UGSOBActionPickupStashInventoryFullNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionPickupStashInventoryFullNode, UGSOBActionNode, 0, GloamGame)

public:
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};

class UGSOBActionDestroyStashContent : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionDestroyStashContent, UGSOBActionNode, 0, GloamGame)

public:
  BITFIELD mHideOnly : 1 = 0;

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

// Puts the stash's content into the hero's right hand. The work is queued on the command manager,
// so the content is prepared, placed and attached after the action has completed.
class UGSOBActionAttachStashContentToPlayerHand : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionAttachStashContentToPlayerHand, UGSOBActionNode, 0, GloamGame)

public:
  FName mActionId;
  // None: the interaction's object socket.
  FName mObjectSocketName;

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void GetDescription(FString& _OutText) const override;
};

// Opens the player's stash menu and runs until the player closes it.
class UGSOBActionUsePlayerStashNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionUsePlayerStashNode, UGSOBActionNode, 0, GloamGame)

public:
  enum : INT { GSOFRAME_UsePlayerStash = 30 };

  INT GetFrameType() const override { return GSOFRAME_UsePlayerStash; }
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override;
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  // Also when the flow is aborted: the run's receiver leaves the bus.
  void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;

  // The close of the stash menu was heard on the run of that flow.
  void OnStashMenuClosed(UGSOBehaviorTreeInstance* _Instance, BYTE _FlowId) const;
  UBOOL IsStashClosed(const UGSOBehaviorExecutionStack* _Stack) const;

private:
  void Unsubscribe(UGSOBehaviorExecutionStack* _Stack) const;
};

// One run's ear on the bus for the stash menu's close: it marks the run's frame.
class UGSOBStashMenuCloseReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UGSOBStashMenuCloseReceiver, UObject, 0, GloamGame)

public:
  UBroadcastSubscriber* mSubscriber = nullptr;
  UGSOBActionUsePlayerStashNode* mNode = nullptr;
  UGSOBehaviorTreeInstance* mInstance = nullptr;
  BYTE mFlowId = 255;

  // Subscribes to the menus' close messages.
  void Subscribe(UGSOBActionUsePlayerStashNode* _Node, UGSOBehaviorTreeInstance* _Instance, BYTE _FlowId);
  void Unsubscribe();

  UObject* GetReceiverObject() override { return this; }
  // A close of the stash menu's kind only.
  void OnMessage(const FBroadcastMessage& _Message) override;
  TScriptInterface<BroadcastReceiver> AsReceiver();
};

class FNativePackageContents;
void RegisterSmartObjectPickUpNatives(FNativePackageContents& P);
