// Flow-control waypoint actions: the conditional action, which picks one of two action lists by
// its condition, and its per-context record of the outcome; the action that starts the waypoint's
// list again while its condition holds; and the action that keeps the NPC idling at the waypoint
// until its condition becomes true.
#pragma once

#include "Navigation/WaypointAction.h"
#include "Navigation/WaypointAnimationActions.h"
#include "UnArray.h"
#include "UnString.h"

class UActionPathExecutionContext;
class UWaypointActionCondition;
class UWaypointActionConditionExpression;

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

  // The condition expression learns its owner waypoint with the action.
  void SetOwnerWaypoint(const FGloamWaypointRef& _Owner) override;
  // The condition's text.
  FString GetDescription() const override;
  // The expression's text; empty when the condition is no expression.
  FString GetConditionText() override;
  UWaypointActionCondition* GetCondition() override { return mCondition; }
  UWaypointActionCondition* GetCondition() const override { return mCondition; }
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;
  // Lists of equal length always let it start; otherwise every action of both must be able to.
  UBOOL CanStart() override;

  // The outcome for the context (an OUTCOME_ value other than NotEvaluated); cached until reset.
  BYTE Evaluate(UActionPathExecutionContext* _Context);
  // The context's record of this action; null when it has none (and _bCreate is FALSE).
  UWaypointActionData_If* FindData(UActionPathExecutionContext* _Context, UBOOL _bCreate);
  // The list an outcome selects; null for the others.
  const TArray<UWaypointAction*>* GetBranch(BYTE _Outcome) const;
};

// Starts the waypoint's action list again from its first action while the condition holds.
class UWaypointAction_RepeatWhile : public UWaypointAction {
  DECLARE_CLASS(UWaypointAction_RepeatWhile, UWaypointAction, 0, GloamGame)

public:
  UWaypointActionConditionExpression* mCondition = nullptr;

  void SetOwnerWaypoint(const FGloamWaypointRef& _Owner) override;
  FString GetDescription() const override;
  // Always finished; a true condition asks the executor to restart the list.
  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  FString GetConditionText() override;
  UWaypointActionCondition* GetCondition() override;
  UWaypointActionCondition* GetCondition() const override;
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;
};

// Keeps the NPC at the waypoint, playing the action's animations, until the condition is true.
class UWaypointAction_WaitUntil : public UWaypointAction_AnimationBase {
  DECLARE_CLASS(UWaypointAction_WaitUntil, UWaypointAction_AnimationBase, 0, GloamGame)

public:
  UWaypointActionCondition* mCondition = nullptr;

  void SetOwnerWaypoint(const FGloamWaypointRef& _Owner) override;
  // "<animations> (<condition>)", or the condition's text alone without animations.
  FString GetDescription() const override;
  // Finished at once when the condition is already true or cannot be told; otherwise hands the
  // NPC a behaviour that watches it.
  UBOOL Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) override;
  // Still waiting: its behaviour ends it.
  UBOOL Update(UActionPathExecutionContext* /*_Context*/) override { return TRUE; }
  void Finish(UActionPathExecutionContext* _Context) override;
  void Abort(UActionPathExecutionContext* _Context) override;
  FString GetConditionText() override;
  UWaypointActionCondition* GetCondition() override { return mCondition; }
  UWaypointActionCondition* GetCondition() const override { return mCondition; }
  INT Accept(WaypointActionVisitor& _Visitor) override;
  INT Accept(WaypointActionVisitor& _Visitor) const override;

private:
  // A friend-arrived condition lets go of its friend when the wait ends.
  void ResetCondition();
};
