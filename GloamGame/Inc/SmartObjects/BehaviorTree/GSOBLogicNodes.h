// The logic-node kinds of behaviour trees: sequence, selector, conditional, parallel flow and the
// sub-tree root and hook, with the frame each runs on.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"

class UGSOBCondition;

class UGSOBSequenceNode : public UGSOBehaviorLogicNode {
  DECLARE_CLASS(UGSOBSequenceNode, UGSOBehaviorLogicNode, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_Branch; }
};

class UGSOBSelectorNode : public UGSOBehaviorLogicNode {
  DECLARE_CLASS(UGSOBSelectorNode, UGSOBehaviorLogicNode, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_Branch; }
};

// Runs mTrueConditionAction when its condition holds, else mFalseConditionAction. The editor sees
// three children: 0 the False branch, 1 the True branch, 2 the event handler.
class UGSOBConditionalNode : public UGSOBehaviorLogicNode {
  DECLARE_CLASS(UGSOBConditionalNode, UGSOBehaviorLogicNode, 0, GloamGame)

public:
  UGSOBCondition* mCondition = nullptr;
  UGSOBehaviorLogicNode* mTrueConditionAction = nullptr;
  UGSOBehaviorLogicNode* mFalseConditionAction = nullptr;

  INT GetFrameType() const override { return GSOFRAME_Branch; }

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
};

class UGSOBParallelFlowNode : public UGSOBehaviorLogicNode {
  DECLARE_CLASS(UGSOBParallelFlowNode, UGSOBehaviorLogicNode, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_ParallelFlow; }
};

class UGSOBSubTreeRootNode : public UGSOBehaviorLogicNode {
  DECLARE_CLASS(UGSOBSubTreeRootNode, UGSOBehaviorLogicNode, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_SubTreeRoot; }
};

class UGSOBSubTreeHookNode : public UGSOBehaviorLogicNode {
  DECLARE_CLASS(UGSOBSubTreeHookNode, UGSOBehaviorLogicNode, 0, GloamGame)

public:
  INT GetFrameType() const override { return GSOFRAME_SubTreeHook; }
};
