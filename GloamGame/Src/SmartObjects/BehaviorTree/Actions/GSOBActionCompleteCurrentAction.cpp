/*
 * Calls CompleteAction as soon as the node starts and does nothing else, so it needs no tick.
 */
#include "BehaviorTree/Actions/GSOBActionCompleteCurrentAction.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOBActionCompleteCurrentAction) { CONFIG(Engine); }

void UGSOBActionCompleteCurrentAction::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  CompleteAction(_Instance, _Stack, TRUE);
}
