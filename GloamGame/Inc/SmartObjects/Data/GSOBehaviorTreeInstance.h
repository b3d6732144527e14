// One behaviour tree running on one smart object's property group: its flows, each a pair of
// pooled execution stacks, the events and requests it runs on them, and the listeners and
// level-script events it tells of what its action nodes did.
#pragma once

#include "Data/GSOBehaviorExecutionStack.h"
#include "UnArray.h"
#include "UnInterface.h"
#include "UnName.h"
#include "UnObject.h"

class AActor;
class UGSOBehaviorSystemNode;

// What a listener hears of an action node.
struct FGSOBActionNodeEvent {
  AActor* Owner = nullptr;
  UObject* Instigator = nullptr;
  // Set when the flow's event came from a player interaction (flag byte 0, type 0, 1 or 6).
  UBOOL bPlayer = FALSE;
  FName Group;
};

class UGSOBActionNodeListenerInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UGSOBActionNodeListenerInterface, UInterface, GloamGame, IGSOBActionNodeListener)
};

class IGSOBActionNodeListener {
  DECLARE_NATIVE_INTERFACE(IGSOBActionNodeListener, UGSOBActionNodeListenerInterface)

  virtual void OnPickUp(const FGSOBActionNodeEvent& /*_Event*/) {}
  virtual void OnPutBack(const FGSOBActionNodeEvent& /*_Event*/) {}
  virtual void OnSendEvent(const FGSOBActionNodeEvent& /*_Event*/) {}
  virtual void OnEvent3(const FGSOBActionNodeEvent& /*_Event*/) {}
  virtual void OnToggleAccess(const FGSOBActionNodeEvent& /*_Event*/, INT /*_Value*/) {}
  virtual void OnToggleFueling(const FGSOBActionNodeEvent& /*_Event*/, INT /*_Value*/) {}
  virtual void OnToggleLight(const FGSOBActionNodeEvent& /*_Event*/, INT /*_Value*/) {}
  virtual void OnToggleSwitch(const FGSOBActionNodeEvent& /*_Event*/, INT /*_Value*/) {}
};

// The kinds of what action nodes tell (NotifyEvent).
enum : BYTE {
  GSONOTIFY_PickUp = 0,
  GSONOTIFY_PutBack = 1,
  GSONOTIFY_SendEvent = 2,
  GSONOTIFY_Event3 = 3,
  GSONOTIFY_ToggleAccess = 4,
  GSONOTIFY_ToggleFueling = 5,
  GSONOTIFY_ToggleLight = 6,
  GSONOTIFY_ToggleSwitch = 7,
  GSONOTIFY_Voyeur = 8,
};

// The instance's flag word (RunTimeFlags).
enum : DWORD {
  // The owner is destroyed when the tree has finished.
  GSOBINSTANCE_DestroyOwnerWhenIdle = 0x1,
  // An event was posted: the tree does not report itself finished; the next action's start
  // clears it.
  GSOBINSTANCE_FollowUpPosted = 0x2,
};

class UGSOBehaviorTreeInstance : public UObject {
  DECLARE_CLASS(UGSOBehaviorTreeInstance, UObject, 0, GloamGame)

public:
  // The tree's system node.
  UGSOBehaviorSystemNode* Tree = nullptr;
  // The smart object's system component.
  UObject* Owner = nullptr;
  UObject* RunTimeObject = nullptr;
  DWORD RunTimeFlags = 0;
  TArray<UGSOBehaviorExecutionStack*> MainStacks;
  TArray<UGSOBehaviorExecutionStack*> SecondStacks;
  TArray<TScriptInterface<IGSOBActionNodeListener>> Listeners;
  // The property group it runs for.
  FName GroupName;

  // The smart-object actor behind the owner; null without one.
  AActor* GetOwnerActor() const;

  void Initialize(UObject* _Owner);
  void ComputeFlowBudgets();
  void EnsureFlow(BYTE _FlowId);
  // With no stack: any main stack.
  UBOOL IsFlowBusy(const UGSOBehaviorExecutionStack* _Stack) const;
  // -- Event entry -----------------------------------------------------------------------------
  // An action event starts on flow 2, a probe on flow 0, which is released at once.
  void HandleActionEvent(FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result);
  void StartEventOnMainFlow(FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result);
  // A group event (type 3) runs on flow 1 and releases it; any other event is offered to every
  // flow, the statuses combined (2 when every flow said 2, 7 when one said neither 0 nor 2, else 0).
  void HandleEvent(FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result);
  // As HandleEvent's offer, skipping flows whose work was replaced; status 2 with no flow.
  void HandleEventOnRunningFlows(FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result);
  // The request the instance serves, reported when it becomes idle: a copy of its own.
  NOT_REFLECTED FGloamSmartObjectEvent* LatchedEvent = nullptr;
  void LatchEvent(const FGloamSmartObjectEvent& _Event);
  void ClearLatchedEvent();
  // An event a flow keeps past the call that brought it: a copy the flow owns (execution mode 2),
  // destroyed when the flow is released or its event replaced.
  static FGloamSmartObjectEvent* MakeFlowCopy(const FGloamSmartObjectEvent& _Event);
  // Deletes a flow's event (null: nothing); every owned event goes through it.
  static void DeleteFlowCopy(FGloamSmartObjectEvent* _Event);
  // Whether any running or working stack has an active or pending-completed node.
  UBOOL IsBusyAnywhere() const;
  UBOOL IsMainFlowIdle(const FGloamSmartObjectEvent* _Event) const;
  FGloamSmartObjectEvent* GetFlowEvent(BYTE _FlowId) const;
  FGSOBehaviorFrame* PushSecondFrame(INT _Kind, BYTE _FlowId, UObject* _Node);
  FGSOBehaviorFrame* PopSecondFrame(BYTE _FlowId);
  // Takes the flow's pair out and back to the pool; the events the flow owned go to the list.
  void DetachFlow(BYTE _FlowId, TArray<FGloamSmartObjectEvent*>& _OutReleasedEvents);
  void ReleaseFlow(BYTE _FlowId);
  void ReleaseFlowIfValid(BYTE _FlowId);
  // One flow back to its root, or (255) every flow stopped.
  void StopFlows(BYTE _FlowId);
  void AddListener(const TScriptInterface<IGSOBActionNodeListener>& _Listener);

  // -- Flow services --------------------------------------------------------------------------
  void Tick(FLOAT _TimeStep);
  void DumpAllStacks(UGloamDebugDrawComponent* _Sink);
  UBOOL IsNodeRunning(const UObject* _Node) const;
  UBOOL IsAnySecondFlowBusy() const;
  UBOOL IsSecondFlowResultSet(BYTE _FlowId) const;
  UGSOBehaviorExecutionStack* FindSecondStack(BYTE _FlowId) const;
  UGSOBehaviorExecutionStack* FindMainStack(BYTE _FlowId) const;
  FGSOBehaviorFrame* GetSecondTopFrame(BYTE _FlowId) const;
  // A flow id for a new parallel branch, its stacks acquired; 255 when none is free.
  BYTE AllocateFlow();
  void SuspendActiveNodes();
  void AbortAllFlows();
  UGSOBehaviorExecutionStack* FindFlowByEventSource(const UObject* _Source) const;

  // -- What the action nodes did ----------------------------------------------------------------
  // _Value: the new state for kinds 4 to 8 (none reads as 0).
  void NotifyEvent(UGSOBehaviorExecutionStack* _Stack, BYTE _Kind, const FName& _Group, AActor* _Owner, const INT* _Value);
  // The pick-up actions' notification: the group's "mIsPickedUp" becomes true (its listeners told),
  // the listeners and level script hear of the picked object (kind 0), then the flow's interactant
  // takes it.
  void NotifyObjectPickedUp(UGSOBehaviorExecutionStack* _Stack, FName _Group, AActor* _Picked);

  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  void Serialize(FArchive& Ar) override;
  void FinishDestroy() override;
  // The events its flows still own go with it (a flow may be running as its object leaves).
  void BeginDestroy() override;

private:
  // The objects of every frame of every stack, then the listeners.
  void GatherReferencedObjects(TArray<UObject*>& _Out) const;
  void AttachPair(BYTE _FlowId, const struct FGSOStackPoolRecord* _Record);
  // Each flow's HandleEventOnFlow into its own answer, combined.
  void OfferToFlows(FGloamSmartObjectEvent* _Event, UBOOL _bSkipReplaced, FGloamSORequestResult& _Result);
};
