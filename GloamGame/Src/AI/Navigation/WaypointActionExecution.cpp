/*
 * Walks the tree of actions attached to a waypoint, either to run it for an NPC or to answer a
 * question about it in advance. Begin takes the waypoint and calls Run; the query visitors then
 * descend through VisitList, Accept and Visit or VisitIf, with mStop cutting the walk short.
 * WaypointActionExecutor instead lets Run fill a stack with the first action on top, and each Step
 * works on that stack until an action needs more time. Progress between steps lives in the
 * execution context, in its timers, pending action and resume count.
 */
#include "Navigation/WaypointActionExecution.h"

#include "Navigation/ActionPath.h"
#include "Navigation/WaypointCondition.h"
#include "Navigation/WaypointFlowActions.h"
#include "Waypoint.h"

namespace {

// The cached outcome of a conditional action for the context (not evaluated without a record).
BYTE CachedOutcome(UWaypointAction_If* _If, UActionPathExecutionContext* _Context) {
  const UWaypointActionData_If* Data = _If->FindData(_Context, FALSE);
  return Data ? Data->mOutcome : BYTE(UWaypointActionData_If::OUTCOME_NotEvaluated);
}

// A stop found under a conditional action may not hold on the branch the NPC will take: with
// prediction on, a predicted-empty branch reports no stop (the walk still ends here).
UBOOL KeepsPredictedStop(const UWaypointAction_If* _If, const UActionPathExecutionContext* _Context) {
  const UWaypointActionCondition* Condition = _If->mCondition;
  if (!Condition || !(Condition->PredictionFlags & UWaypointActionCondition::PREDICTION_Enabled)) return TRUE;
  const UBOOL bPredicted = Condition->PredictsTrue(IsPing(_Context));
  if (bPredicted && _If->mThenActions.Num() == 0) return FALSE;
  if (!bPredicted && _If->mElseActions.Num() == 0) return FALSE;
  return TRUE;
}

}  // namespace

// Tells the direction of travel by comparing node labels: going from label 3 to 4 gives TRUE, from
// 4 to 3 FALSE. With no context or no previous node it defaults to TRUE. The comparison is
// unsigned, so a negative label would rank above the positive ones.
UBOOL IsPing(const UActionPathExecutionContext* _Context) {
  if (!_Context || _Context->mPreviousNode.IsEmpty()) return TRUE;
  if (!_Context->mCurrentNode.mInterface) return FALSE;
  return DWORD(_Context->mPreviousNode.mInterface->GetLabel()) < DWORD(_Context->mCurrentNode.mInterface->GetLabel());
}

// -- WaypointActionVisitor ------------------------------------------------------------------------

INT WaypointActionVisitor::Run() {
  if (mWaypoint) VisitList(mWaypoint->mActions);
  return 0;
}

INT WaypointActionVisitor::Visit(UWaypointAction* /*_Action*/) { return 0; }

// Only an AWaypoint can be walked; for another kind of interface mWaypoint becomes null and Run is
// not called. The depth starts at -1 because VisitList raises it on entry, which puts the top list
// at depth 0.
void WaypointActionVisitor::Begin(IWaypointInterface* _Waypoint) {
  mWaypoint = dynamic_cast<AWaypoint*>(_Waypoint);
  if (!mWaypoint) return;
  mDepth = -1;
  mStop = 0;
  Run();
}

void WaypointActionVisitor::VisitList(const TArray<UWaypointAction*>& _Actions) {
  ++mDepth;
  // Once mStop is set, lists entered later are skipped and open lists break after their current
  // action, so a stop deep in the tree unwinds the walk unless a VisitIf clears the flag between
  // two branches.
  if (!mStop) {
    for (INT Index = 0; Index < _Actions.Num(); ++Index) {
      if (UWaypointAction* Action = _Actions(Index)) {
        Action->Accept(*this);
        if (mStop) break;
      }
    }
  }
  --mDepth;
}

// -- WaypointActionExecutor -----------------------------------------------------------------------

WaypointActionExecutor::WaypointActionExecutor(UActionPathExecutionContext* _Context, TArray<FWaypointActionStep>& _Steps)
    : mContext(_Context), mSteps(&_Steps) {}

// Called for every NPC on a route every frame: its own bookkeeping (advancing, finishing, pushing
// children) is compiled into it rather than called.
[[gnu::flatten]] UBOOL WaypointActionExecutor::Step() {
  mSteps->Reset();
  mSteps->Reserve(mStackCount);
  while (mStackCount > 0 && mContext) {
    const INT Record = mSteps->AddItem(FWaypointActionStep());
    UWaypointAction* Action = Top();
    (*mSteps)(Record).mAction = Action;
    static_cast<const UWaypointAction*>(Action)->Accept(*this);
    if (((*mSteps)(Record).mFlags & FWaypointActionStep::HandedOver) || mLastResult == 0) break;
    if (mContext->HasFlag(UActionPathExecutionContext::CTXFLAG_Restart)) {
      FinishTopAction();
      mContext->mFlags &= ~(UActionPathExecutionContext::CTXFLAG_Restarted | UActionPathExecutionContext::CTXFLAG_Restart);
      mContext->mCurrentAction = nullptr;
      mContext->mActionTime = 0.f;
      mContext->mStartTimer = -1.f;
      mContext->mUpdateTimer = -1.f;
      Run();
      // A list that asks to start again while none of its actions lasts would never let the
      // update end: the restarted list goes on at the next step.
      break;
    } else if (!Advance()) {
      break;
    }
  }
  if (mStackCount > 0) return FALSE;
  if (mContext) {
    mContext->mCurrentAction = nullptr;
    mContext->mPendingAction = nullptr;
    mContext->mResumeCount = -1;
    // Nothing is started now: the next waypoint's first action must get its Start, not an Update.
    mContext->mStartTimer = -1.f;
    mContext->mUpdateTimer = -1.f;
  }
  return TRUE;
}

UBOOL WaypointActionExecutor::Advance() {
  if (mStackCount == 0 || !mContext) return FALSE;
  // A pending action holds the list back until the target is reached. The exception is when the
  // pending action is the top one itself and CTXFLAG_PendingMayAdvance is set.
  if (mContext->mPendingAction &&
      (mContext->mPendingAction != Top() || !mContext->HasFlag(UActionPathExecutionContext::CTXFLAG_PendingMayAdvance)) &&
      !mContext->IsAtTarget()) {
    return FALSE;
  }
  // The order matters: FinishTopAction works on the top entry, so it must come before Pop, and the
  // sub-actions go on afterwards so that they run before the finished action's siblings.
  UWaypointAction* Finished = Top();
  FinishTopAction();
  Pop();
  PushChildren(Finished->SubActions);
  if (SkipToResume()) {
    mContext->mCurrentAction = Top();
    mContext->mPendingAction = nullptr;
    mContext->mResumeCount = -1;
    mContext->mStartTimer = -1.f;
    mContext->mUpdateTimer = -1.f;
  }
  return TRUE;
}

INT WaypointActionExecutor::Run() {
  mStackCount = 0;
  if (!mWaypoint || !mContext) return 0;
  PushChildren(mWaypoint->mActions);
  if (!SkipToResume()) return 0;
  mContext->mCurrentAction = Top();
  mContext->mPendingAction = nullptr;
  mContext->mResumeCount = -1;
  return 1;
}

INT WaypointActionExecutor::Visit(UWaypointAction* _Action) {
  // A missing current action or a negative start timer means the top action has not begun. Start
  // and Update report in opposite senses: Start returns TRUE when the action is done at once,
  // Update returns TRUE while it goes on. Both are turned into mLastResult, where 1 means done.
  if (!mContext->mCurrentAction || mContext->mStartTimer < 0.f) {
    mContext->mFlags &= ~UActionPathExecutionContext::CTXFLAG_Started;
    mContext->mStartTimer = 0.f;
    mContext->mUpdateTimer = 0.f;
    _Action->ApplyPawnSwitches(mContext);
    if (FWaypointActionStep* Record = CurrentStep()) {
      mLastResult = _Action->Start(mContext, *Record) ? 1 : 0;
    } else {
      FWaypointActionStep Unrecorded;
      mLastResult = _Action->Start(mContext, Unrecorded) ? 1 : 0;
    }
  } else {
    mLastResult = _Action->Update(mContext) ? 0 : 1;
  }
  return mLastResult;
}

INT WaypointActionExecutor::VisitIf(UWaypointAction* _Action) {
  UWaypointAction_If* If = Cast<UWaypointAction_If>(_Action);
  if (!If) return Visit(_Action);
  // The conditional action is taken off so that its branch can go beneath it. With a branch T1, T2
  // and a sub-action S the stack then reads, from the top, If, T1, T2; Advance swaps the If for S,
  // and the order run is S, T1, T2.
  Pop();
  if (const TArray<UWaypointAction*>* Branch = If->GetBranch(If->Evaluate(mContext))) {
    if (Branch->Num() > 0) {
      if (FWaypointActionStep* Record = CurrentStep()) Record->NothingToReport = 0;
      PushChildren(*Branch);
    }
  }
  // Back on top of its branch: advancing past it pushes its own sub-actions first.
  Push(_Action);
  mLastResult = 1;
  return mLastResult;
}

void WaypointActionExecutor::Push(UWaypointAction* _Action) {
  if (_Action && mStackCount < MaxStackDepth) mStack[mStackCount++] = _Action;
}

UWaypointAction* WaypointActionExecutor::Pop() { return mStackCount > 0 ? mStack[--mStackCount] : nullptr; }

UBOOL WaypointActionExecutor::SkipToResume() {
  // A resume count of 0 or more picks the list up part-way: that many entries are popped, then
  // further ones until a resume point is on top. With A, B, C and a count of 1, A goes, and B goes
  // as well unless it is a resume point. The count is used once and reset to -1.
  if (mContext && mContext->mResumeCount >= 0) {
    for (INT Skipped = 0; Skipped < mContext->mResumeCount && mStackCount > 0; ++Skipped) Pop();
    while (mStackCount > 0 && Top() && !Top()->IsResumePoint()) Pop();
  }
  if (mContext) mContext->mResumeCount = -1;
  return mStackCount > 0;
}

void WaypointActionExecutor::PushChildren(const TArray<UWaypointAction*>& _Actions) {
  // Pushing from the last entry to the first leaves the first on top, so the list runs in its own
  // order. CanStart is asked here, not when the action's turn comes.
  for (INT Index = _Actions.Num() - 1; Index >= 0 && mStackCount < MaxStackDepth; --Index) {
    UWaypointAction* Action = _Actions(Index);
    if (Action && Action->CanStart()) Push(Action);
  }
}

// RestorePawnSwitches is the counterpart of the ApplyPawnSwitches call in Visit. The entry stays
// on the stack, and the scratch pointer is cleared so that the next action does not inherit it.
void WaypointActionExecutor::FinishTopAction() {
  UWaypointAction* Action = Top();
  if (!Action || !mContext) return;
  Action->RestorePawnSwitches(mContext);
  Action->Finish(mContext);
  Action->MarkActionExecuted();
  mContext->mActionScratch = nullptr;
}

FWaypointActionStep* WaypointActionExecutor::CurrentStep() { return mSteps && mSteps->Num() > 0 ? &mSteps->Last() : nullptr; }

// -- StopRequirementVisitor -----------------------------------------------------------------------

INT StopRequirementVisitor::Run() {
  mResult = FALSE;
  return WaypointActionVisitor::Run();
}

INT StopRequirementVisitor::Visit(UWaypointAction* _Action) {
  if (_Action->StopsMovement(mContext, *mStopKind)) {
    mStop = 1;
    mResult = TRUE;
  }
  VisitList(_Action->SubActions);
  return mResult;
}

INT StopRequirementVisitor::VisitIf(UWaypointAction* _Action) {
  UWaypointAction_If* If = Cast<UWaypointAction_If>(_Action);
  if (!If) return Visit(_Action);
  const BYTE Outcome = CachedOutcome(If, mContext);
  if (Outcome != UWaypointActionData_If::OUTCOME_NotEvaluated) {
    if (const TArray<UWaypointAction*>* Branch = If->GetBranch(Outcome)) VisitList(*Branch);
  } else {
    // Both branches may be taken: a stop in either counts, but a stop kind they disagree on is not
    // reported.
    const INT KindBefore = *mStopKind;
    VisitList(If->mThenActions);
    const INT StopThen = mStop;
    const INT KindThen = *mStopKind;
    // Cleared so that the else branch is walked even after a stop in the then branch. With a kind
    // of 0 before, then giving 2 and else giving 3, the kind goes back to 0; if else leaves the 2
    // alone, it stays.
    mStop = 0;
    VisitList(If->mElseActions);
    if (*mStopKind != KindThen) *mStopKind = KindBefore;
    mStop |= StopThen;
  }
  if (mStop && !KeepsPredictedStop(If, mContext)) mResult = FALSE;
  return mResult;
}

// -- LocationVisitor ------------------------------------------------------------------------------

INT LocationVisitor::Run() {
  if (mWaypoint) mLocation->mLocation = mWaypoint->Location;
  mbOrientationDisabled = FALSE;
  mResult = FALSE;
  return WaypointActionVisitor::Run();
}

INT LocationVisitor::Visit(UWaypointAction* _Action) {
  // The first action that supplies a move target ends the search for one. This comes before the
  // stop test, so the action that stops the walk can still set the orientation.
  if (mbLookForOrientation && !mbOrientationDisabled && _Action->CanStart()) {
    if (_Action->GetMoveTarget(*mLocation, mWaypoint)) mbLookForOrientation = FALSE;
  }
  if (_Action->StopsMovement(mContext, mStopKind)) {
    mStop = 1;
    mResult = TRUE;
  }
  VisitList(_Action->SubActions);
  return mResult;
}

INT LocationVisitor::VisitIf(UWaypointAction* _Action) {
  Visit(_Action);
  UWaypointAction_If* If = Cast<UWaypointAction_If>(_Action);
  if (mStop || !If) return mResult;
  const BYTE Outcome = CachedOutcome(If, mContext);
  if (Outcome != UWaypointActionData_If::OUTCOME_NotEvaluated) {
    if (const TArray<UWaypointAction*>* Branch = If->GetBranch(Outcome)) VisitList(*Branch);
  } else {
    // Neither branch may orient the NPC while it is not known which one runs.
    const UBOOL bWasDisabled = mbOrientationDisabled;
    mbOrientationDisabled = TRUE;
    const INT KindBefore = mStopKind;
    VisitList(If->mThenActions);
    const INT StopThen = mStop;
    const INT KindThen = mStopKind;
    mStop = 0;
    VisitList(If->mElseActions);
    if (mStopKind != KindThen) mStopKind = KindBefore;
    mStop |= StopThen;
    mbOrientationDisabled = bWasDisabled;
  }
  if (mStop && !KeepsPredictedStop(If, mContext)) mResult = FALSE;
  return mResult;
}

// -- ActionFinderVisitor --------------------------------------------------------------------------

INT ActionFinderVisitor::Visit(UWaypointAction* _Action) {
  if (mClass && _Action->IsA(mClass)) {
    if (!mFound) mFound = _Action;
    // With an output array the walk goes on and collects the matches, parents before their
    // sub-actions; without one it ends at the first match.
    if (mOutActions) {
      mOutActions->AddItem(_Action);
    } else {
      mStop = 1;
    }
  }
  VisitList(_Action->SubActions);
  return mFound != nullptr;
}

INT ActionFinderVisitor::VisitIf(UWaypointAction* _Action) {
  Visit(_Action);
  if (UWaypointAction_If* If = Cast<UWaypointAction_If>(_Action)) {
    VisitList(If->mThenActions);
    VisitList(If->mElseActions);
  }
  return mFound != nullptr;
}

// -- IfPreEvaluationVisitor -----------------------------------------------------------------------

INT IfPreEvaluationVisitor::Visit(UWaypointAction* _Action) {
  VisitList(_Action->SubActions);
  return 0;
}

INT IfPreEvaluationVisitor::VisitIf(UWaypointAction* _Action) {
  UWaypointAction_If* If = Cast<UWaypointAction_If>(_Action);
  if (!If) return Visit(_Action);
  // Conditions to be decided on arrival are evaluated now, and only the branch they choose is
  // walked further. For other modes nothing is evaluated, but both branches are searched for
  // nested conditions that need it.
  if (If->mEvaluationMode == UWaypointAction_If::EVALUATE_OnArrival) {
    if (const TArray<UWaypointAction*>* Branch = If->GetBranch(If->Evaluate(mContext))) VisitList(*Branch);
  } else {
    VisitList(If->mThenActions);
    VisitList(If->mElseActions);
  }
  return 0;
}

// -- IfResetVisitor -------------------------------------------------------------------------------

INT IfResetVisitor::Visit(UWaypointAction* _Action) {
  VisitList(_Action->SubActions);
  return 0;
}

INT IfResetVisitor::VisitIf(UWaypointAction* _Action) {
  UWaypointAction_If* If = Cast<UWaypointAction_If>(_Action);
  if (!If) return Visit(_Action);
  if (UWaypointActionData_If* Data = If->FindData(mContext, FALSE)) Data->mOutcome = UWaypointActionData_If::OUTCOME_NotEvaluated;
  // Both branches are walked, not just the one last taken, so outcomes cached by nested conditions
  // are cleared too.
  VisitList(_Action->SubActions);
  VisitList(If->mThenActions);
  VisitList(If->mElseActions);
  return 0;
}
