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

// Runs mTrueConditionAction when its condition holds, else mFalseConditionAction.
class UGSOBConditionalNode : public UGSOBehaviorLogicNode {
  DECLARE_CLASS(UGSOBConditionalNode, UGSOBehaviorLogicNode, 0, GloamGame)

public:
  UGSOBCondition* mCondition = nullptr;
  UGSOBehaviorLogicNode* mTrueConditionAction = nullptr;
  UGSOBehaviorLogicNode* mFalseConditionAction = nullptr;

  INT GetFrameType() const override { return GSOFRAME_Branch; }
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
