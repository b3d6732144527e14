// An event handler's way of saying "let the running action finish": the executor sees it as the
// handler's new work and, instead of aborting the running action, lets it end normally.
#pragma once

#include "BehaviorTree/GSOBehaviorTree.h"

class UGSOBActionCompleteCurrentAction : public UGSOBActionNode {
  DECLARE_CLASS(UGSOBActionCompleteCurrentAction, UGSOBActionNode, CLASS_Config, GloamGame)

public:
  // Completes at once.
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override;
};
