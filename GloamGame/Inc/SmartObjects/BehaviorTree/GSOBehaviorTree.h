// The node model of a smart object's behaviour trees: the tree node every node derives from, the
// system node at the root of a tree asset (its per-flow stack requirements and the services it
// gives action nodes), the logic-node base with its event handler, and the action-node base with
// its state machine. Nodes are shared, read-only assets at run time: everything about one run
// lives in frames on the execution stacks of a tree instance.
//
// The node operations also go by other names: Unlink is ResetRuntimeLinks, GetInstanceDataType
// GetFrameType, ComputeStackRequirements ComputeFlowRequirements, Link LinkParents, TickNode
// Update, HasHandledInterruptionRequest IsInterruptionHandled, IsCompleted IsFinished, Leave
// PopFrame, ProcessNodeEvent Run, ProcessInterruptionRequest HandleInterruption, GetParameterText
// GetDescription, StartAction, TickAction and EndAction OnActionStart, OnActionTick and
// OnActionEnd, GetGroupName GetActionGroup, CompleteNode CompleteAction, StartActionNode the
// system node's StartAction.
#pragma once

#include "BehaviorTree/BTreeNodeInterface.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOValidationMessage.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

class IGloamSmartObjectInteractant;
class UGloamDebugDrawComponent;
class UGSOBActionNode;
class UGSOBehaviorLogicNode;
class UGSOBehaviorSystemNode;
class UGSOBehaviorTreeInstance;
class UGSOBSelectorNode;

// One entry of a system node's stack requirements, a 32-bit word: bits 0-15 the largest frame
// bytes the flow's stack needs, bits 16-23 the largest number of frames, bits 24-31 the flow id.
struct FGSOFlowDescriptor {
  WORD mArenaBytes = 0;
  BYTE mMaxDepth = 0;
  BYTE mFlowId = GSOFLOW_None;
};
static_assert(sizeof(FGSOFlowDescriptor) == 4, "a requirement is one 32-bit entry");

// A row of the requirement table a tree is sized with: row 0 is the flow being sized, the others
// belong to parallel-flow branches.
struct FGSOFlowMeasure {
  INT mBytes = 0;
  INT mLargestBytes = 0;
  INT mDepth = 0;
  INT mLargestDepth = 0;
  UBOOL mDone = FALSE;

  void Push(INT _Bytes) {
    mBytes += _Bytes;
    ++mDepth;
    if (mBytes > mLargestBytes) mLargestBytes = mBytes;
    if (mDepth > mLargestDepth) mLargestDepth = mDepth;
  }
  void Pop(INT _Bytes) {
    mBytes -= _Bytes;
    --mDepth;
  }
};

class UGSOBehaviorTreeNode : public UObject, public IBTreeNodeInterface {
  DECLARE_ABSTRACT_CLASS(UGSOBehaviorTreeNode, UObject, 0, GloamGame)

public:
  // The parent logic node or system node; set when the tree is linked for an instance.
  UGSOBehaviorTreeNode* mParentNode = nullptr;
  // mIsLinked elsewhere.
  BITFIELD bLinked : 1 = 0;

  UObject* GetBTreeNodeObject() override { return this; }

  virtual void ResetRuntimeLinks();
  // The frame type the node needs while it runs (GSOFRAME_...).
  virtual INT GetFrameType() const { return GSOFRAME_None; }
  virtual UGSOBehaviorTreeNode* GetParentNode(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) const;
  virtual void DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack, UGloamDebugDrawComponent* _DrawComponent) {
    (void)_LineNumber, (void)_Stack, (void)_DrawComponent;
  }
  virtual void Validate(TArray<FGSOValidationMessage>& _Errors) { (void)_Errors; }

  void BeginDestroy() override;

  // Tree editor: what every node answers unless its kind says otherwise.
  UBOOL BTI_IsExternNode() override;
  UBOOL BTI_CanSupportExternTree() override;
  FString BTI_GetIconExtern() override;
  FString BTI_GetBTreeNodeName(UObject* _Parent) override;
  FString BTI_GetBTreeNodeToolTip(UObject* _Parent) override;
  INT BTI_GetChildCount() override;
  void BTI_GetChildClass(TArray<UClass*>& _OutClasses) override;
  void BTI_GetExternChildClass(TArray<UClass*>& _OutClasses) override;
  UObject* BTI_GetExternObject() override;
  void BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) override;
  void BTI_GetExternChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) override;
  void BTI_GetMetaData(TArray<FString>& _OutMetaData) override;
  UBOOL BTI_CanMoveChildNode(UObject* _Child) override;
  UBOOL BTI_MoveChildNodeUp(UObject* _Child) override;
  UBOOL BTI_MoveChildNodeDown(UObject* _Child) override;
  UBOOL BTI_DragAndDropNode(UObject* _Dragged, UObject* _SourceParent, INT _SourceIndex, UObject* _DropTarget) override;
  UBOOL BTI_CanRemove() override;
  UBOOL BTI_CanRemoveKeepChild() override;
  UBOOL BTI_CanBeDragged() override;
  UBOOL BTI_CanAcceptDrop() override;
  UBOOL BTI_CanBeCopied() override;
  UBOOL BTI_PasteNode(UObject* _Pasted, UObject* _Target) override;
  FString BTI_GetCategory() override;
  // The object's name; node objects are named after their class, whose "GSOB" prefix is dropped.
  FString GetEditorBaseName() const;
};

class UGSOBehaviorSystemNode : public UGSOBehaviorTreeNode {
  DECLARE_CLASS(UGSOBehaviorSystemNode, UGSOBehaviorTreeNode, 0, GloamGame)

public:
  UGSOBehaviorLogicNode* mLogicNode = nullptr;
  // Filled lazily by the tree instance, emptied by ResetRuntimeLinks.
  NOT_REFLECTED TArray<FGSOFlowDescriptor> mFlowRequirements;

  void ResetRuntimeLinks() override;
  INT GetFrameType() const override { return GSOFRAME_Root; }
  void Validate(TArray<FGSOValidationMessage>& _Errors) override;

  const FGSOFlowDescriptor* GetFlowRequirement(BYTE _FlowId) const;
  void SetFlowRequirement(BYTE _FlowId, INT _Bytes, INT _Depth);
  // Sizes a flow: row 0 of _OutRows is the flow itself, the further rows its parallel branches,
  // each with the system frame counted in.
  void ComputeFlowRequirement(UGSOBehaviorTreeInstance* _Instance, BYTE _FlowId, TArray<FGSOFlowMeasure>& _OutRows);
  // Links the whole tree under the root logic node, unless the root already has a parent.
  void LinkTree(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);

  // -- Services for action nodes --------------------------------------------------------------
  // Pushes the action's frame on the working stack of the stack's flow and writes that base
  // frame's event and result (code 0, _Status); the action becomes the active node unless the
  // event is a probe. FALSE when the action already runs on the instance or has no room.
  UBOOL StartAction(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UGSOBActionNode* _Action,
                    FGloamSmartObjectEvent* _Event, BYTE _Status);
  // The action is done: it leaves the active node, and becomes the pending-completed one when the
  // flow goes on.
  void CompleteAction(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UGSOBActionNode* _Action,
                      UBOOL _bContinueFlow);
  void CompleteActiveAction(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
  void SetDestroyOwnerOnFinish(UGSOBehaviorTreeInstance* _Instance, UBOOL _bDestroy);

  // -- The executor ---------------------------------------------------------------------------
  // A new event on the flow of _Stack (its running stack): the root evaluates it; taken work is
  // latched and merged, and an event of execution mode 1 runs to rest.
  virtual void StartEvent(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event,
                  FGloamSORequestResult& _Result);
  // An event offered to a flow that may be running: the running action and its ancestors' event
  // handlers are asked, up to a parallel-flow node. Status 0 taken, else 2.
  virtual void HandleEventOnFlow(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                                 FGloamSmartObjectEvent* _Event, FGloamSORequestResult& _Result);
  // Ends a completed action, merges new work and updates the active action; again while an action
  // completed during the pass.
  void TickFlow(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime);
  // After _Node's child completed, or for the completed action itself.
  void ContinueNode(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UGSOBehaviorLogicNode* _Node);
  void UnwindNode(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UGSOBehaviorLogicNode* _Node);
  // The flow has nothing left; an idle instance reports its latched event and lets its flows go.
  void FinishFlow(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
  // The active and pending-completed actions end at once, then FinishFlow.
  void AbortFlow(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
  // New work of the flow's working stacks moves onto the running stack when it has no active node.
  void MergeWorkingStack(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);

private:
  void ReportLatchedResult(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
  // Releasing the interactant reports the end of the interaction before the tree finishes.
  friend class UGSOBActionReleaseInteractant;

public:
  // Tree editor: the one slot holds the root logic node.
  UBOOL BTI_AddNode(UObject* _Node, INT _Index, const FString& _SlotName) override;
  UBOOL BTI_RemoveNode(INT _Index) override;
  UBOOL BTI_CanSupportExternTree() override;
  FString BTI_GetIconExpand() override;
  FString BTI_GetIconCollapsed() override;
  INT BTI_GetChildCount() override;
  UObject* BTI_GetChild(INT _Index) override;
  void BTI_GetChildClass(TArray<UClass*>& _OutClasses) override;
  void BTI_GetExternChildClass(TArray<UClass*>& _OutClasses) override;
  UBOOL BTI_CanAcceptDrop() override;
  UBOOL BTI_DragAndDropNode(UObject* _Dragged, UObject* _SourceParent, INT _SourceIndex, UObject* _DropTarget) override;
  UBOOL BTI_PasteNode(UObject* _Pasted, UObject* _Target) override;
  FString BTI_GetCategory() override;
};

class UGSOBehaviorLogicNode : public UGSOBehaviorTreeNode {
  DECLARE_ABSTRACT_CLASS(UGSOBehaviorLogicNode, UGSOBehaviorTreeNode, 0, GloamGame)

public:
  // Decides what to do with an event that arrives while the node runs; editor slot "Event"
  // (mEventNode elsewhere).
  UGSOBSelectorNode* mEventHandler = nullptr;

  void ResetRuntimeLinks() override;
  INT GetFrameType() const override { return GSOFRAME_Logic; }
  void DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack, UGloamDebugDrawComponent* _DrawComponent) override;
  void Validate(TArray<FGSOValidationMessage>& _Errors) override;

  // Adds what a run on the flow needs to the table's row; the base sizes only the event handler.
  // The flow id is the counting level: flow 0 (probes) counts only actions and sub-tree roots,
  // flow 1 (group requests) runs the selector's one-branch sizing, a parallel child takes the
  // next flow id and row.
  virtual void ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId, INT _Row);
  // The first parent a node is linked to stays its parent.
  virtual void LinkParents(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* _Parent, UGSOBehaviorSystemNode* _SystemNode);
  virtual void Update(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
    (void)_Instance, (void)_Stack, (void)_DeltaTime;
  }
  virtual UBOOL IsInterruptionHandled(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
  virtual UBOOL IsFinished(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UGSOBehaviorLogicNode* _Node) {
    (void)_Instance, (void)_Stack, (void)_Node;
    return FALSE;
  }
  virtual void PopFrame(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack);
  // TRUE when something was started or handled.
  virtual UBOOL Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) {
    (void)_Instance, (void)_Stack, (void)_Event;
    return FALSE;
  }
  // Offers an event that arrives while the node runs to its event handler.
  virtual UBOOL HandleInterruption(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event);
  // A query no kind answers with anything but FALSE.
  virtual UBOOL QueryParentSequence(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
    (void)_Instance, (void)_Stack;
    return FALSE;
  }
  virtual void GetDescription(FString& _OutText) const { _OutText.Empty(); }

  // The editor's slot every logic node has: "Event" takes a selector into an empty handler slot.
  UBOOL BTI_AddNode(UObject* _Node, INT _Index, const FString& _SlotName) override;
  void BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) override;

protected:
  // The node's own frame on top of the working stack of the flow, pushed when the top belongs to
  // another node; null when the flow has no stack or no room.
  FGSOBehaviorNodeFrame* EnsureOwnFrame(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UBOOL& _bOutPushed);

public:
  // Tree editor: the handler is the last child; the name carries the parent's slot as a prefix.
  UBOOL BTI_RemoveNode(INT _Index) override;
  UBOOL BTI_CanSupportExternTree() override;
  FString BTI_GetBTreeNodeName(UObject* _Parent) override;
  FString BTI_GetBTreeNodeToolTip(UObject* _Parent) override;
  INT BTI_GetChildCount() override;
  UObject* BTI_GetChild(INT _Index) override;
  void BTI_GetChildClass(TArray<UClass*>& _OutClasses) override;
  FString BTI_GetCategory() override;
};

class UGSOBActionNode : public UGSOBehaviorLogicNode {
  DECLARE_ABSTRACT_CLASS(UGSOBActionNode, UGSOBehaviorLogicNode, 0, GloamGame)

public:
  // Shown after the node's name; the group the action works on when set (mGroupName elsewhere).
  FName mActionTag;

  INT GetFrameType() const override { return GSOFRAME_Action; }
  void ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId, INT _Row) override;
  // The action state machine: Idle, Starting (OnActionStart), Running (OnActionTick), Ending
  // (OnActionEnd, then Idle).
  void Update(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override;
  UBOOL IsFinished(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UGSOBehaviorLogicNode* _Node) override;
  UBOOL Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) override;
  void GetDescription(FString& _OutText) const override;
  void DrawDebug(INT _LineNumber, UGSOBehaviorExecutionStack* _Stack, UGloamDebugDrawComponent* _DrawComponent) override;
  // Action classes are "Flow" unless they say otherwise.
  FString BTI_GetCategory() override { return FString(TEXT("Flow")); }

  // TRUE unless the action is already the active or pending-completed node of a flow of the
  // instance; action classes add their own tests.
  virtual UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const;
  virtual void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) { (void)_Instance, (void)_Stack; }
  virtual void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) {
    (void)_Instance, (void)_Stack, (void)_DeltaTime;
  }
  virtual void OnActionEnd(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) { (void)_Instance, (void)_Stack; }

  // The action's frame on the stack (searched from the top); null when it has none there. Action
  // classes' frames are node frames of their own kinds: the state is the node frame's byte.
  FGSOBehaviorNodeFrame* FindActionFrame(const UGSOBehaviorExecutionStack* _Stack) const;
  // Its state on the stack; Idle without a frame.
  BYTE GetActionState(const UGSOBehaviorExecutionStack* _Stack) const;
  void SetActionState(UGSOBehaviorExecutionStack* _Stack, BYTE _State) const;
  // The group the action works on: mActionTag when set; else, given an event, the event's group;
  // else the group of the event of the stack's base frame (None without a stack).
  FName GetActionGroup(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack,
                       const FGloamSmartObjectEvent* _Event) const;
  // Says the action is done; the flow goes on after it when _bContinueFlow is set.
  void CompleteAction(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UBOOL _bContinueFlow);
  // Its line of the stack's debug text: the class and the tag; kinds append their values.
  virtual FString GetDebugText() const;

  // The player nodes' shared steps: the start keeps the flow's interactant in the frame, the exit
  // forgets it, the update answers whether it is still there.
  void PlayerNodeStart(UGSOBehaviorExecutionStack* _Stack, FGSOBehaviorActionFrame& _Frame) const;
  void PlayerNodeExit(FGSOBehaviorActionFrame& _Frame) const;
  UBOOL PlayerNodeUpdate(const FGSOBehaviorActionFrame& _Frame) const;

  // Tree editor: a dropped or pasted selector fills an empty handler slot.
  FString BTI_GetIconExpand() override;
  FString BTI_GetIconCollapsed() override;
  UBOOL BTI_DragAndDropNode(UObject* _Dragged, UObject* _SourceParent, INT _SourceIndex, UObject* _DropTarget) override;
  UBOOL BTI_PasteNode(UObject* _Pasted, UObject* _Target) override;
};

// The tree editor's placeholder for a free child position; never part of a runnable tree. It can
// be neither removed, moved, dragged nor copied, but takes any drop (its parent puts the dropped
// node in its place).
class UBTreeEmptyNode : public UObject, public IBTreeNodeInterface {
  DECLARE_CLASS(UBTreeEmptyNode, UObject, 0, GloamGame)

public:
  // The label the node shows.
  FString mNodeName;

  UObject* GetBTreeNodeObject() override { return this; }
  UBOOL BTI_AddNode(UObject*, INT, const FString&) override { return FALSE; }
  UBOOL BTI_RemoveNode(INT) override { return FALSE; }
  UBOOL BTI_IsExternNode() override { return FALSE; }
  UBOOL BTI_CanSupportExternTree() override { return FALSE; }
  FString BTI_GetIconExtern() override { return FString(); }
  FString BTI_GetIconExpand() override { return TEXT("BTree_EmptyNode"); }
  FString BTI_GetIconCollapsed() override { return TEXT("BTree_EmptyNode"); }
  FString BTI_GetBTreeNodeName(UObject*) override { return mNodeName; }
  FString BTI_GetBTreeNodeToolTip(UObject*) override { return FString(); }
  INT BTI_GetChildCount() override { return 0; }
  UObject* BTI_GetChild(INT) override { return nullptr; }
  void BTI_GetChildClass(TArray<UClass*>& _OutClasses) override { _OutClasses.Empty(); }
  void BTI_GetExternChildClass(TArray<UClass*>& _OutClasses) override { _OutClasses.Empty(); }
  UObject* BTI_GetExternObject() override { return nullptr; }
  void BTI_GetChildClassMetaData(UClass*, TArray<FString>&) override {}
  void BTI_GetExternChildClassMetaData(UClass*, TArray<FString>&) override {}
  void BTI_GetMetaData(TArray<FString>&) override {}
  UBOOL BTI_CanMoveChildNode(UObject*) override { return FALSE; }
  UBOOL BTI_MoveChildNodeUp(UObject*) override { return FALSE; }
  UBOOL BTI_MoveChildNodeDown(UObject*) override { return FALSE; }
  UBOOL BTI_DragAndDropNode(UObject*, UObject*, INT, UObject*) override { return FALSE; }
  UBOOL BTI_CanRemove() override { return FALSE; }
  UBOOL BTI_CanRemoveKeepChild() override { return FALSE; }
  UBOOL BTI_CanBeDragged() override { return FALSE; }
  UBOOL BTI_CanAcceptDrop() override { return TRUE; }
  UBOOL BTI_CanBeCopied() override { return FALSE; }
  UBOOL BTI_PasteNode(UObject*, UObject*) override { return FALSE; }
};

// The interactant of an event: the current interactant of the instance's component, else the
// event's source; null when neither is one.
IGloamSmartObjectInteractant* GetEventInteractant(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event);

// Tells the tree instance's listeners and the object's level-script event receivers of the group.
class UGSOBActionSendKismetEventNode : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionSendKismetEventNode, UGSOBActionNode, 0, GloamGame)

public:
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  FString BTI_GetCategory() override { return FString(TEXT("Other")); }
};
