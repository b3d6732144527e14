/*
 * Steers the flow of a waypoint's actions by conditions: choosing a branch, asking for a repeat,
 * or holding the NPC until something is true. A condition's GetValue returns whether it had an
 * answer and puts the answer in its out parameter, and the actions treat the two separately. The
 * branch outcome is stored in the context's mActionData, a repeat is requested through a flag on
 * the context, and waiting is left to an animation behaviour that carries the condition with it.
 * SetOwnerWaypoint passes the owning waypoint on to expression conditions.
 */
#include "Navigation/WaypointFlowActions.h"

#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "Navigation/WaypointCondition.h"
#include "Navigation/WaypointConditionExpression.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"

IMPLEMENT_CLASS(UWaypointActionData_If) { PROPERTY(mOutcome, CPF_Transient); }

IMPLEMENT_CLASS(UWaypointAction_If) {
  PROPERTY(mCondition, CPF_Edit);
  PROPERTY(mThenActions, CPF_Edit);
  PROPERTY(mElseActions, CPF_Edit);
  PROPERTY(mEvaluationMode, CPF_Edit);
}

IMPLEMENT_CLASS(UWaypointAction_RepeatWhile) { PROPERTY(mCondition, CPF_Edit); }

IMPLEMENT_CLASS(UWaypointAction_WaitUntil) { PROPERTY(mCondition, CPF_Edit); }

namespace {

// Only expression conditions carry text; a missing condition or one of another kind gives an empty
// string.
FString ExpressionTextOf(const UWaypointActionCondition* _Condition) {
  const auto* Expression = Cast<UWaypointActionConditionExpression>(_Condition);
  return Expression ? Expression->ExpressionText : FString();
}

void GiveOwnerToExpression(UWaypointActionCondition* _Condition, const FGloamWaypointRef& _Owner) {
  if (auto* Expression = Cast<UWaypointActionConditionExpression>(_Condition)) Expression->SetExpressionOwner(_Owner);
}

// Null entries are skipped rather than counted as failures, so an empty list passes.
UBOOL CanStartAll(const TArray<UWaypointAction*>& _Actions) {
  for (UWaypointAction* Action : _Actions) {
    if (Action && !Action->CanStart()) return FALSE;
  }
  return TRUE;
}

}  // namespace

// -- UWaypointAction_If ---------------------------------------------------------------------------

void UWaypointAction_If::SetOwnerWaypoint(const FGloamWaypointRef& _Owner) {
  Super::SetOwnerWaypoint(_Owner);
  GiveOwnerToExpression(mCondition, _Owner);
}

FString UWaypointAction_If::GetDescription() const { return const_cast<UWaypointAction_If*>(this)->GetConditionText(); }

FString UWaypointAction_If::GetConditionText() { return ExpressionTextOf(mCondition); }

INT UWaypointAction_If::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitIf(this); }

INT UWaypointAction_If::Accept(WaypointActionVisitor& _Visitor) const { return _Visitor.VisitIf(const_cast<UWaypointAction_If*>(this)); }

UBOOL UWaypointAction_If::CanStart() {
  if (!Super::CanStart()) return FALSE;
  // Lists of equal length are taken as balanced whatever they hold.
  if (mThenActions.Num() == mElseActions.Num()) return TRUE;
  // The outcome is not known yet, so both branches must be able to start. With one Then action and
  // no Else action the lengths 1 and 0 differ: the Then action is asked and the empty Else list
  // passes.
  return CanStartAll(mThenActions) && CanStartAll(mElseActions);
}

// The outcome is kept per context and not in the action, so two runs of the same action do not
// share it. An entry of another type counts as not found, and with _bCreate a fresh record is then
// stored under the same key.
UWaypointActionData_If* UWaypointAction_If::FindData(UActionPathExecutionContext* _Context, UBOOL _bCreate) {
  if (!_Context) return nullptr;
  if (UWaypointActionData* const* Found = _Context->mActionData.Find(this)) {
    if (UWaypointActionData_If* Data = Cast<UWaypointActionData_If>(*Found)) return Data;
  }
  if (!_bCreate) return nullptr;
  UObject* Outer = GetOuter() ? GetOuter() : static_cast<UObject*>(UObject::GetTransientPackage());
  UWaypointActionData_If* Data = ConstructObject<UWaypointActionData_If>(Outer);
  _Context->SetFindOrAdd(this, Data);
  return Data;
}

// The first call settles the outcome for this context and later calls return the stored one, even
// if the condition has changed since. Undecided, for a missing condition or one without an answer,
// is stored as well and not retried. Without a context there is no record, so the condition is
// asked on every call.
BYTE UWaypointAction_If::Evaluate(UActionPathExecutionContext* _Context) {
  UWaypointActionData_If* Data = FindData(_Context, TRUE);
  if (Data && Data->mOutcome != UWaypointActionData_If::OUTCOME_NotEvaluated) return Data->mOutcome;
  BYTE Outcome = UWaypointActionData_If::OUTCOME_Undecided;
  UBOOL bValue = FALSE;
  if (mCondition && mCondition->GetValue(bValue, _Context)) {
    Outcome = bValue ? UWaypointActionData_If::OUTCOME_Then : UWaypointActionData_If::OUTCOME_Else;
  }
  if (Data) Data->mOutcome = Outcome;
  return Outcome;
}

// Null means that no branch was chosen, which differs from a chosen branch whose list is empty.
const TArray<UWaypointAction*>* UWaypointAction_If::GetBranch(BYTE _Outcome) const {
  if (_Outcome == UWaypointActionData_If::OUTCOME_Then) return &mThenActions;
  if (_Outcome == UWaypointActionData_If::OUTCOME_Else) return &mElseActions;
  return nullptr;
}

// -- UWaypointAction_RepeatWhile ------------------------------------------------------------------

void UWaypointAction_RepeatWhile::SetOwnerWaypoint(const FGloamWaypointRef& _Owner) {
  Super::SetOwnerWaypoint(_Owner);
  if (mCondition) mCondition->SetExpressionOwner(_Owner);
}

FString UWaypointAction_RepeatWhile::GetDescription() const {
  return const_cast<UWaypointAction_RepeatWhile*>(this)->GetConditionText();
}

// Never waits: it returns TRUE on every path. The loop is only a request, made by setting
// CTXFLAG_Restart on the context when the condition holds; when it does not, the flag is left
// alone.
UBOOL UWaypointAction_RepeatWhile::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  Super::Start(_Context, _OutStep);
  if (!_Context || !mCondition) return TRUE;
  UBOOL bValue = FALSE;
  // The condition is asked without a context here, unlike in the If action, so its answer cannot
  // depend on the run.
  if (mCondition->GetValue(bValue, nullptr)) {
    if (bValue) _Context->mFlags |= UActionPathExecutionContext::CTXFLAG_Restart;
    // An answer of either kind counts; only a condition that could not be evaluated leaves the
    // field as it was.
    _OutStep.NothingToReport = 0;
  }
  return TRUE;
}

FString UWaypointAction_RepeatWhile::GetConditionText() { return ExpressionTextOf(mCondition); }

UWaypointActionCondition* UWaypointAction_RepeatWhile::GetCondition() { return mCondition; }

UWaypointActionCondition* UWaypointAction_RepeatWhile::GetCondition() const { return mCondition; }

INT UWaypointAction_RepeatWhile::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitRepeatWhile(this); }

INT UWaypointAction_RepeatWhile::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitRepeatWhile(const_cast<UWaypointAction_RepeatWhile*>(this));
}

// -- UWaypointAction_WaitUntil --------------------------------------------------------------------

void UWaypointAction_WaitUntil::SetOwnerWaypoint(const FGloamWaypointRef& _Owner) {
  Super::SetOwnerWaypoint(_Owner);
  GiveOwnerToExpression(mCondition, _Owner);
}

FString UWaypointAction_WaitUntil::GetDescription() const {
  const FString Condition = ExpressionTextOf(mCondition);
  const FString Animations = Super::GetDescription();
  // The base class text "None" stands for no animations, and the condition is then shown alone.
  // Otherwise "Idle" with the condition "Ready" reads "Idle (Ready)".
  if (Animations.Equals(FString(TEXT("None")))) return Condition;
  return FString::Printf(TEXT("%s (%s)"), *Animations, *Condition);
}

// Waiting happens only when the condition has an answer, the answer is FALSE and an animation
// behaviour could be built. A condition that already holds completes at once and clears
// NothingToReport; without an answer, an NPC or a behaviour the action also ends at once, but
// leaves that field alone.
UBOOL UWaypointAction_WaitUntil::Start(UActionPathExecutionContext* _Context, FWaypointActionStep& _OutStep) {
  Super::Start(_Context, _OutStep);
  if (!_Context || !mCondition) return TRUE;
  UBOOL bValue = FALSE;
  if (!mCondition->GetValue(bValue, nullptr)) return TRUE;
  if (bValue) {
    _OutStep.NothingToReport = 0;
    return TRUE;
  }
  AGloamPawn_NPC* NPC = _Context->GetNPC();
  if (!NPC) return TRUE;
  UGloamAIBehaviorCustomAnimation* Behavior = CreateAnimationBehaviour(_Context, NPC, FALSE, nullptr);
  if (!Behavior) return TRUE;
  // It plays until the condition holds, not until the list is through.
  Behavior->mStopCondition = mCondition;
  HandOverAnimationBehaviour(Behavior, FALSE, _OutStep);
  return FALSE;
}

void UWaypointAction_WaitUntil::Finish(UActionPathExecutionContext* _Context) {
  Super::Finish(_Context);
  ResetCondition();
}

void UWaypointAction_WaitUntil::Abort(UActionPathExecutionContext* _Context) {
  Super::Abort(_Context);
  ResetCondition();
}

FString UWaypointAction_WaitUntil::GetConditionText() { return ExpressionTextOf(mCondition); }

INT UWaypointAction_WaitUntil::Accept(WaypointActionVisitor& _Visitor) { return _Visitor.VisitWaitUntil(this); }

INT UWaypointAction_WaitUntil::Accept(WaypointActionVisitor& _Visitor) const {
  return _Visitor.VisitWaitUntil(const_cast<UWaypointAction_WaitUntil*>(this));
}

// The friend-arrived condition is the one kind that is unregistered here; the cast leaves others
// and null alone. Finish and Abort both come through here, so the registration is dropped however
// the wait ends.
void UWaypointAction_WaitUntil::ResetCondition() {
  if (auto* Friend = Cast<UWaypointActionCondition_FriendArrived>(mCondition)) Friend->Unregister();
}
