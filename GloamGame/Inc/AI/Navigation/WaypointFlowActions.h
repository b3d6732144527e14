// Flow-control waypoint actions: the conditional action, which picks one of two action lists by
// its condition, and its per-context record of the outcome.
#pragma once

#include "Navigation/WaypointAction.h"
#include "UnArray.h"

class UActionPathExecutionContext;
class UWaypointActionCondition;

// The cached outcome of one conditional action for one execution context.
class UWaypointActionData_If : public UWaypointActionData {
  DECLARE_CLASS(UWaypointActionData_If, UWaypointActionData, 0, GloamGame)

public:
  enum : BYTE { OUTCOME_NotEvaluated = 0, OUTCOME_Undecided = 1, OUTCOME_Then = 2, OUTCOME_Else = 3 };

  BYTE mOutcome = OUTCOME_NotEvaluated;
};

class UWaypointAction_If : public UWaypointAction {
  DECLARE_CLASS(UWaypointAction_If, UWaypointAction, 0, GloamGame)

public:
  // Evaluated when the NPC arrives rather than when the action is reached.
  enum : BYTE { EVALUATE_OnArrival = 1 };

  UWaypointActionCondition* mCondition = nullptr;
  TArray<UWaypointAction*> mThenActions;
  TArray<UWaypointAction*> mElseActions;
  BYTE mEvaluationMode = 0;

  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;

  // The outcome for the context (an OUTCOME_ value other than NotEvaluated); cached until reset.
  BYTE Evaluate(UActionPathExecutionContext* _Context);
  // The context's record of this action; null when it has none (and _bCreate is FALSE).
  UWaypointActionData_If* FindData(UActionPathExecutionContext* _Context, UBOOL _bCreate);
  // The list an outcome selects; null for the others.
  const TArray<UWaypointAction*>* GetBranch(BYTE _Outcome) const;
};
