// The logic-node kinds of behaviour trees: sequence, selector, conditional, parallel flow and the
// sub-tree root and hook, with the frame each runs on. Kinds keep nothing between runs: what a run
// must remember is in the node's frame (the frame byte, the forked flow id, the hooks that entered
// a sub-tree).
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"

class UGSOBCondition;
class UGSOBSubTreeHookNode;
class UGSOBSubTreeRootNode;

// Runs its children one after the other: one pass starts at most one action below it, the next
// child runs once the previous one completed. The frame byte is the child last started, read
// signed, so a sequence addresses at most 128 children.
class UGSOBSequenceNode : public UGSOBehaviorLogicNode {
  DECLARE_CLASS(UGSOBSequenceNode, UGSOBehaviorLogicNode, 0, GloamGame)

public:
  enum { MaxChildren = 128 };

  TArray<UGSOBehaviorLogicNode*> mChildList;

  INT GetFrameType() const override { return GSOFRAME_Branch; }
  void ResetRuntimeLinks() override;
  void Validate(TArray<FGSOValidationMessage>& _Errors) override;
  void ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId, INT _Row) override;
  void LinkParents(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* _Parent, UGSOBehaviorSystemNode* _SystemNode) override;
  UBOOL IsFinished(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UGSOBehaviorLogicNode* _Node) override;
  UBOOL Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) override;

  // Tree editor: slot "Child" is the list, the handler follows it.
  UBOOL BTI_AddNode(UObject* _Node, INT _Index, const FString& _SlotName) override;
  UBOOL BTI_RemoveNode(INT _Index) override;
  INT BTI_GetChildCount() override;
  UObject* BTI_GetChild(INT _Index) override;
  void BTI_GetChildClass(TArray<UClass*>& _OutClasses) override;
  void BTI_GetExternChildClass(TArray<UClass*>& _OutClasses) override;
  void BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) override;
  void BTI_GetExternChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) override;
  FString BTI_GetIconExpand() override;
  FString BTI_GetIconCollapsed() override;
  UBOOL BTI_MoveChildNodeUp(UObject* _Child) override;
  UBOOL BTI_MoveChildNodeDown(UObject* _Child) override;
  UBOOL BTI_DragAndDropNode(UObject* _Dragged, UObject* _SourceParent, INT _SourceIndex, UObject* _DropTarget) override;
  UBOOL BTI_PasteNode(UObject* _Pasted, UObject* _Target) override;
};

// Runs the first action whose condition holds (conditions and actions paired by index), else its
// default; one branch per activation. The frame byte is the chosen index, the number of actions
// for the default.
class UGSOBSelectorNode : public UGSOBehaviorLogicNode {
  DECLARE_CLASS(UGSOBSelectorNode, UGSOBehaviorLogicNode, 0, GloamGame)

public:
  TArray<UGSOBCondition*> mConditionList;
  TArray<UGSOBehaviorLogicNode*> mActionList;
  UGSOBehaviorLogicNode* mDefaultAction = nullptr;

  INT GetFrameType() const override { return GSOFRAME_Branch; }
  void ResetRuntimeLinks() override;
  void Validate(TArray<FGSOValidationMessage>& _Errors) override;
  void ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId, INT _Row) override;
  void LinkParents(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* _Parent, UGSOBehaviorSystemNode* _SystemNode) override;
  UBOOL IsFinished(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UGSOBehaviorLogicNode* _Node) override;
  UBOOL Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) override;

  // The conditions and actions are paired only when both lists have the same, non-zero length.
  UBOOL HasConditionPairs() const { return mConditionList.Num() > 0 && mConditionList.Num() == mActionList.Num(); }
  // The condition of the action at that index; none past the list.
  UGSOBCondition* GetConditionAt(BYTE _Index) const { return _Index < mConditionList.Num() ? mConditionList[_Index] : nullptr; }

  // Tree editor: the actions ("Child"), the default ("Default"), the handler; conditions stay by index.
  UBOOL BTI_AddNode(UObject* _Node, INT _Index, const FString& _SlotName) override;
  UBOOL BTI_RemoveNode(INT _Index) override;
  INT BTI_GetChildCount() override;
  UObject* BTI_GetChild(INT _Index) override;
  void BTI_GetChildClass(TArray<UClass*>& _OutClasses) override;
  void BTI_GetExternChildClass(TArray<UClass*>& _OutClasses) override;
  void BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) override;
  void BTI_GetExternChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) override;
  FString BTI_GetIconExpand() override;
  FString BTI_GetIconCollapsed() override;
  UBOOL BTI_MoveChildNodeUp(UObject* _Child) override;
  UBOOL BTI_MoveChildNodeDown(UObject* _Child) override;
  UBOOL BTI_DragAndDropNode(UObject* _Dragged, UObject* _SourceParent, INT _SourceIndex, UObject* _DropTarget) override;
  UBOOL BTI_PasteNode(UObject* _Pasted, UObject* _Target) override;
};

// Runs mTrueConditionAction when its condition holds, else mFalseConditionAction. The editor sees
// three children: 0 the False branch, 1 the True branch, 2 the event handler. The frame byte is 1
// for the true branch, 0 for the false one.
class UGSOBConditionalNode : public UGSOBehaviorLogicNode {
  DECLARE_CLASS(UGSOBConditionalNode, UGSOBehaviorLogicNode, 0, GloamGame)

public:
  UGSOBCondition* mCondition = nullptr;
  UGSOBehaviorLogicNode* mTrueConditionAction = nullptr;
  UGSOBehaviorLogicNode* mFalseConditionAction = nullptr;

  INT GetFrameType() const override { return GSOFRAME_Branch; }
  void ResetRuntimeLinks() override;
  void Validate(TArray<FGSOValidationMessage>& _Errors) override;
  void ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId, INT _Row) override;
  void LinkParents(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* _Parent, UGSOBehaviorSystemNode* _SystemNode) override;
  UBOOL IsFinished(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UGSOBehaviorLogicNode* _Node) override;
  UBOOL Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) override;

  UBOOL BTI_AddNode(UObject* _Node, INT _Index, const FString& _SlotName) override;
  UBOOL BTI_RemoveNode(INT _Index) override;
  INT BTI_GetChildCount() override { return 3; }
  UObject* BTI_GetChild(INT _Index) override;
  void BTI_GetChildClass(TArray<UClass*>& _OutClasses) override;
  void BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) override;
  void BTI_GetExternChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) override;
  FString BTI_GetIconExpand() override { return TEXT("BTree_ConditionNode"); }
  FString BTI_GetIconCollapsed() override { return TEXT("BTree_ConditionNode2"); }
  UBOOL BTI_MoveChildNodeUp(UObject* _Child) override;
  UBOOL BTI_MoveChildNodeDown(UObject* _Child) override;

  // Tree editor: sub-tree hooks may go into either branch; drops fill an empty branch.
  void BTI_GetExternChildClass(TArray<UClass*>& _OutClasses) override;
  UBOOL BTI_DragAndDropNode(UObject* _Dragged, UObject* _SourceParent, INT _SourceIndex, UObject* _DropTarget) override;
  UBOOL BTI_PasteNode(UObject* _Pasted, UObject* _Target) override;
};

// Forks mFlowNode onto a flow of its own (ids 3 to 6 beside the main flow); the parent goes on with
// its own children in the same pass. Its frame, on the new flow, keeps the new flow id; bit 0 of
// the frame byte is set once work below it holds that flow.
class UGSOBParallelFlowNode : public UGSOBehaviorLogicNode {
  DECLARE_CLASS(UGSOBParallelFlowNode, UGSOBehaviorLogicNode, 0, GloamGame)

public:
  // Editor slot "Node" (mParallelNode elsewhere).
  UGSOBehaviorLogicNode* mFlowNode = nullptr;

  INT GetFrameType() const override { return GSOFRAME_ParallelFlow; }
  void ResetRuntimeLinks() override;
  void Validate(TArray<FGSOValidationMessage>& _Errors) override;
  void ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId, INT _Row) override;
  void LinkParents(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* _Parent, UGSOBehaviorSystemNode* _SystemNode) override;
  UBOOL IsFinished(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UGSOBehaviorLogicNode* _Node) override;
  void PopFrame(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  UBOOL Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) override;

  // Tree editor: two children, mFlowNode ("Node") and the handler.
  UBOOL BTI_AddNode(UObject* _Node, INT _Index, const FString& _SlotName) override;
  UBOOL BTI_RemoveNode(INT _Index) override;
  INT BTI_GetChildCount() override;
  UObject* BTI_GetChild(INT _Index) override;
  void BTI_GetChildClass(TArray<UClass*>& _OutClasses) override;
  void BTI_GetExternChildClass(TArray<UClass*>& _OutClasses) override;
  void BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) override;
  void BTI_GetExternChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) override;
  FString BTI_GetIconExpand() override;
  FString BTI_GetIconCollapsed() override;
  UBOOL BTI_MoveChildNodeUp(UObject* _Child) override;
  UBOOL BTI_MoveChildNodeDown(UObject* _Child) override;
  UBOOL BTI_DragAndDropNode(UObject* _Dragged, UObject* _SourceParent, INT _SourceIndex, UObject* _DropTarget) override;
  UBOOL BTI_PasteNode(UObject* _Pasted, UObject* _Target) override;
};

// The top of a tree that other trees call through hooks. It has no parent of its own: a flow
// reaches it through a hook, and its frame keeps the hooks it came through, most recent last.
class UGSOBSubTreeRootNode : public UGSOBehaviorLogicNode {
  DECLARE_CLASS(UGSOBSubTreeRootNode, UGSOBehaviorLogicNode, 0, GloamGame)

public:
  // Editor slot "SubTree".
  UGSOBehaviorLogicNode* mSubTreeNode = nullptr;

  INT GetFrameType() const override { return GSOFRAME_SubTreeRoot; }
  // The hook through which the stack's flow entered last; none without a frame on the stack.
  UGSOBehaviorTreeNode* GetParentNode(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) const override;
  void ResetRuntimeLinks() override;
  void Validate(TArray<FGSOValidationMessage>& _Errors) override;
  void ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId, INT _Row) override;
  void LinkParents(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* _Parent, UGSOBehaviorSystemNode* _SystemNode) override;
  UBOOL IsFinished(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UGSOBehaviorLogicNode* _Node) override;
  UBOOL Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) override;

  // A hook hands the flow over: the root's frame (found on top or pushed) records the hook. FALSE
  // when a real event finds no frame, or the frame has no room for another hook; _bOutPushed says
  // whether the frame was pushed for this entry.
  UBOOL EnterFromHook(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event,
                      UGSOBSubTreeHookNode* _Hook, UBOOL* _bOutPushed = nullptr);
  // The flow goes back to the hook it came through: the last hook leaves the frame's list.
  void LeaveToHook(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event);

  // Tree editor: two children, mSubTreeNode ("SubTree") and the handler.
  UBOOL BTI_AddNode(UObject* _Node, INT _Index, const FString& _SlotName) override;
  UBOOL BTI_RemoveNode(INT _Index) override;
  INT BTI_GetChildCount() override;
  UObject* BTI_GetChild(INT _Index) override;
  void BTI_GetChildClass(TArray<UClass*>& _OutClasses) override;
  void BTI_GetExternChildClass(TArray<UClass*>& _OutClasses) override;
  void BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) override;
  void BTI_GetExternChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) override;
  FString BTI_GetIconExpand() override;
  FString BTI_GetIconCollapsed() override;
  UBOOL BTI_MoveChildNodeUp(UObject* _Child) override;
  UBOOL BTI_MoveChildNodeDown(UObject* _Child) override;
  UBOOL BTI_DragAndDropNode(UObject* _Dragged, UObject* _SourceParent, INT _SourceIndex, UObject* _DropTarget) override;
  UBOOL BTI_PasteNode(UObject* _Pasted, UObject* _Target) override;
};

// Calls the sub-tree of another tree asset. A hook whose sub-tree leads back to itself is refused
// where it comes round again (a run there starts nothing, the sizing stops there, validation says
// so).
class UGSOBSubTreeHookNode : public UGSOBehaviorLogicNode {
  DECLARE_CLASS(UGSOBSubTreeHookNode, UGSOBehaviorLogicNode, 0, GloamGame)

public:
  // mSubTreeRoot elsewhere; GetSubTree is GetSubTreeRoot.
  UGSOBSubTreeRootNode* mSubTree = nullptr;
  // The loop back to this hook is logged once.
  NOT_REFLECTED UBOOL bLoopReported = FALSE;

  INT GetFrameType() const override { return GSOFRAME_SubTreeHook; }
  void ResetRuntimeLinks() override;
  void Validate(TArray<FGSOValidationMessage>& _Errors) override;
  void ComputeFlowRequirements(UGSOBehaviorTreeInstance* _Instance, TArray<FGSOFlowMeasure>& _Table, BYTE _FlowId, INT _Row) override;
  void LinkParents(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorTreeNode* _Parent, UGSOBehaviorSystemNode* _SystemNode) override;
  UBOOL IsFinished(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, UGSOBehaviorLogicNode* _Node) override;
  void PopFrame(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
  UBOOL Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) override;
  UBOOL HandleInterruption(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack,
                           FGloamSmartObjectEvent* _Event) override;
  // The path name of mSubTree between double quotes; empty without one.
  void GetDescription(FString& _OutText) const override;
  virtual UGSOBSubTreeRootNode* GetSubTree() const { return mSubTree; }

  // Tree editor: shown as a link to the other tree; only the handler slot stays.
  UBOOL BTI_IsExternNode() override;
  FString BTI_GetIconExtern() override;
  UObject* BTI_GetExternObject() override;
  void BTI_GetChildClass(TArray<UClass*>& _OutClasses) override;
  void BTI_GetChildClassMetaData(UClass* _Class, TArray<FString>& _OutSlotNames) override;
};
