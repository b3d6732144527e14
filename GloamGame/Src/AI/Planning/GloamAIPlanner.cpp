#include "Planning/GloamAIPlanner.h"

#include "FMemStack.h"
#include "UnObjPackage.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "Planning/GloamGOAPAction.h"
#include "Planning/GloamGOAPActionPool.h"
#include "Planning/GloamGOAPState.h"
#include "UnClassBuilder.h"
#include "UnErrors.h"

#include <algorithm>

IMPLEMENT_CLASS(UGloamAIPlan) {
  PROPERTY(mGoal, CPF_Transient);
  PROPERTY(mSteps, CPF_Transient);
  PROPERTY(mPlanID, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamAIPlanner) {
  PROPERTY(mActions, CPF_Edit);
  PROPERTY(mGoals, CPF_Edit);
  PROPERTY(mMaxPlanLength, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAIPlannerContainer) { PROPERTY(mPlanner, CPF_Edit); }

namespace {

UGloamAIPlan* TakePlan() {
  UGGA_PoolManager* Pool = GetPoolManager();
  return Pool ? Pool->GetPlan() : nullptr;
}

void GiveStepBack(UGloamGOAPAction* _Step) {
  if (UGGA_PoolManager* Pool = GetPoolManager()) Pool->ReleaseAction(_Step);
  _Step->ResetForPool();
}

// A list on the frame memory stack: room for every entry it can take, made with its bound. Planning
// nodes collect their steps in these; the whole run's lists go with the run's mark.
template <class T> struct TFrameList {
  T* Data = nullptr;
  INT Num = 0;
  INT Max = 0;

  TFrameList(FMemStack& _Mem, INT _Max) : Data(_Max > 0 ? _Mem.New<T>(_Max) : nullptr), Max(_Max) {}
  void Add(T _Item) {
    check(Num < Max);
    Data[Num++] = _Item;
  }
  T* begin() const { return Data; }
  T* end() const { return Data + Num; }
};

// Gives a failed branch's steps back.
void ReturnSteps(const TFrameList<UGloamGOAPAction*>& _Steps) {
  for (UGloamGOAPAction* Step : _Steps) GiveStepBack(Step);
}

struct FSearch {
  FGloamPlanningBlackboard& Blackboard;
  const TArray<UGloamGOAPAction*>& Actions;
  FMemStack& Mem;
  // A node's step list never holds more than the plan length allows plus the one sub-plan that
  // overruns it (at most the plan length again, plus the node's own step).
  INT ListBound;
  // Action nodes nested deeper than this fail: a branch deeper than the plan length plus one can
  // only overrun the plan length, and content whose effects keep setting and clearing one symbol
  // would otherwise recurse without producing a step.
  INT MaxDepth;
  // The actions' effects together: the most candidates one condition can have.
  INT EffectCount;

  UBOOL Run(UObject* _Node, const TArray<UGloamGOAPState*>& _Conditions, UGloamGOAPAction* _Action, INT _Depth,
            TFrameList<UGloamGOAPAction*>& _Out);
};

UBOOL FSearch::Run(UObject* _Node, const TArray<UGloamGOAPState*>& _Conditions, UGloamGOAPAction* _Action, INT _Depth,
                   TFrameList<UGloamGOAPAction*>& _Out) {
  if (Blackboard.IsAborted()) return FALSE;
  if (_Depth > MaxDepth) return FALSE;
  // The node's list is copied into its parent's, made before it, so it goes with the node.
  FMemMark Mark(Mem);

  // The open conditions, in list order.
  TFrameList<UGloamGOAPState*> Open(Mem, _Conditions.Num());
  for (UGloamGOAPState* Condition : _Conditions) {
    if (Condition && !Condition->IsSatisfied(Blackboard, _Node)) Open.Add(Condition);
  }

  TFrameList<UGloamGOAPAction*> Items(Mem, ListBound);
  UBOOL bFailed = FALSE;
  for (UGloamGOAPState* Condition : Open) {
    // Every search node plans on the frame stack: nothing of it reaches the heap.
    FMemMark CandidatesMark(Mem);
    TFrameList<UGloamGOAPAction*> Candidates(Mem, EffectCount);
    for (UGloamGOAPAction* Candidate : Actions) {
      for (UGloamGOAPState* Effect : Candidate->mEffects) {
        if (!Effect || !Effect->CanResolvePrecondition(Blackboard, Condition)) continue;
        // The condition holds from now on, for the rest of the run, whichever candidate is used.
        if (const UGloamGOAPBlackboardState* State = Cast<UGloamGOAPBlackboardState>(Effect)) {
          Blackboard.mSymbolValues.Set(State->mSymbol, State->mValue ? BBV_True : BBV_False);
        }
        Candidates.Add(Candidate);
      }
    }
    std::sort(Candidates.begin(), Candidates.end(),
              [](const UGloamGOAPAction* _A, const UGloamGOAPAction* _B) { return _A->mCost < _B->mCost; });
    UBOOL bResolved = FALSE;
    for (UGloamGOAPAction* Candidate : Candidates) {
      UBOOL bFound = Run(Candidate, Candidate->mPreconditions, Candidate, _Depth + 1, Items);
      if (Items.Num > Blackboard.mMaxPlanLength) {
        Blackboard.SetAborted(TRUE);
        bFound = FALSE;
      }
      if (bFound) {
        bResolved = TRUE;
        break;
      }
      if (Blackboard.IsAborted()) break;
    }
    if (!bResolved) {
      bFailed = TRUE;
      break;
    }
  }
  if (bFailed) {
    ReturnSteps(Items);
    return FALSE;
  }
  if (_Action) {
    if (UGloamGOAPAction* Step = InstantiateForPlan(_Action, Blackboard)) Items.Add(Step);
  }
  for (UGloamGOAPAction* Step : Items) _Out.Add(Step);
  return TRUE;
}

}  // namespace

UGloamAIPlan* UGloamAIPlanner::Plan(AGloamAIController* _Controller, FGloamPlanningBlackboard& _Blackboard,
                                    const TArray<UGloamGOAPAction*>* _Actions, const TArray<UGloamGOAPGoal*>* _Goals) {
  if (!_Blackboard.mPawn) return nullptr;
  FMemStack& Mem = GetThreadMemStack();
  FMemMark Mark(Mem);
  _Blackboard.mMaxPlanLength = mMaxPlanLength;
  _Blackboard.SetAborted(FALSE);

  const TArray<UGloamGOAPAction*>& A = _Actions ? *_Actions : mActions;
  if (A.Num() == 0) return nullptr;
  const TArray<UGloamGOAPGoal*>& G = _Goals ? *_Goals : mGoals;
  if (G.Num() == 0) return nullptr;

  // The sorted action list is handed to PlanForGoal as an engine array; the goals are only walked
  // here and sort on the frame stack.
  TArray<UGloamGOAPAction*> SortedActions;
  SortedActions.Reserve(A.Num());
  for (UGloamGOAPAction* Action : A) {
    if (Action) SortedActions.AddItem(Action);
  }
  std::sort(SortedActions.GetData(), SortedActions.GetData() + SortedActions.Num(),
            [](const UGloamGOAPAction* _L, const UGloamGOAPAction* _R) { return _L->mCost < _R->mCost; });
  UGloamGOAPGoal** SortedGoals = Mem.New<UGloamGOAPGoal*>(G.Num());
  INT NumGoals = 0;
  for (UGloamGOAPGoal* Goal : G) {
    if (Goal) SortedGoals[NumGoals++] = Goal;
  }
  std::sort(SortedGoals, SortedGoals + NumGoals,
            [](const UGloamGOAPGoal* _L, const UGloamGOAPGoal* _R) { return _L->mPriority > _R->mPriority; });

  UGloamAIPlan* Result = nullptr;
  for (INT GoalIndex = 0; GoalIndex < NumGoals && !Result; ++GoalIndex) {
    Result = PlanForGoal(_Controller, _Blackboard, SortedActions, SortedGoals[GoalIndex]);
  }
  return Result;
}

UGloamAIPlan* UGloamAIPlanner::PlanForGoal(AGloamAIController* /*_Controller*/, FGloamPlanningBlackboard& _Blackboard,
                                           const TArray<UGloamGOAPAction*>& _Actions, UGloamGOAPGoal* _Goal) {
  if (!_Goal) return nullptr;
  for (UGloamGOAPState* Condition : _Goal->mRelevanceConditions) {
    if (Condition && !Condition->IsSatisfied(_Blackboard, _Goal)) return nullptr;
  }
  FMemStack& Mem = GetThreadMemStack();
  FMemMark Mark(Mem);
  const INT Length = std::max(_Blackboard.mMaxPlanLength, 0);
  INT EffectCount = 0;
  for (const UGloamGOAPAction* Action : _Actions) EffectCount += Action ? Action->mEffects.Num() : 0;
  FSearch Search{_Blackboard, _Actions, Mem, 2 * Length + 1, Length + 1, EffectCount};
  TFrameList<UGloamGOAPAction*> Steps(Mem, Search.ListBound);
  Search.Run(_Goal, _Goal->mGoalStates, nullptr, 0, Steps);
  if (Steps.Num == 0) return nullptr;
  UGloamAIPlan* Plan = TakePlan();
  if (!Plan) {
    ReturnSteps(Steps);
    return nullptr;
  }
  Plan->mGoal = _Goal;
  // A pooled plan keeps its list's memory from one use to the next.
  Plan->mSteps.Reset();
  Plan->mSteps.Reserve(Steps.Num);
  for (UGloamGOAPAction* Step : Steps) Plan->mSteps.AddItem(Step);
  return Plan;
}

void ReleasePlan(UGloamAIPlan*& _Plan) {
  if (!_Plan) return;
  if (UGGA_PoolManager* Pool = GetPoolManager()) Pool->ReleasePlan(_Plan);
  for (UGloamGOAPAction* Step : _Plan->mSteps) {
    if (Step) GiveStepBack(Step);
  }
  _Plan->mSteps.Reset();
  _Plan = nullptr;
}

BYTE GetPlanKind(const UGloamAIPlan* _Plan) {
  BYTE Kind = 0;
  if (!_Plan) return Kind;
  for (const UGloamGOAPAction* Step : _Plan->mSteps) {
    if (!Step) continue;
    if (Step->IsA(UGGA_ReactToOverride::StaticClass())) {
      Kind = 1;
    } else if (Step->IsA(UGGA_ReactToStimulus::StaticClass())) {
      Kind = 2;
    }
  }
  return Kind;
}

namespace {
UGloamAIPlan* BuildReactionPlan(UGloamGOAPAction* _Step) {
  if (!_Step) return nullptr;
  UGloamAIPlan* Plan = TakePlan();
  if (!Plan) {
    GiveStepBack(_Step);
    return nullptr;
  }
  UGloamGOAPGoal* Goal = ConstructObject<UGloamGOAPGoal>(UObject::GetTransientPackage());
  Goal->mName = TEXT("React");
  Goal->mGoalID = UGloamGOAPGoal::GOAL_React;
  Plan->mGoal = Goal;
  Plan->mSteps.Empty();
  Plan->mSteps.AddItem(_Step);
  return Plan;
}
}  // namespace

UGloamAIPlan* BuildOverrideReactionPlan(UGloamAIEventOverride* _Event) {
  if (!_Event) return nullptr;
  UGGA_ReactToOverride* Step = AllocateReactToOverride();
  if (!Step) return nullptr;
  Step->mOverrideEvent = _Event;
  Step->mOverrideEventType = _Event->mType;
  // Bit 1: the override is active; bit 2 and bit 0 carry bits 0 and 1 of its options.
  Step->mOverrideFlags = (_Event->IsOverrideActive() ? 0x2u : 0u) | ((_Event->mOverrideOptions & 0x1u) ? 0x4u : 0u) |
                         ((_Event->mOverrideOptions & 0x2u) ? 0x1u : 0u);
  return BuildReactionPlan(Step);
}

UGloamAIPlan* BuildStimulusReactionPlan(UGloamAIEventStimulus* _Event, UBOOL _bReactSwitch) {
  UGGA_ReactToStimulus* Step = AllocateReactToStimulus();
  if (!Step) return nullptr;
  Step->mStimulusEvent = _Event;
  Step->mReactFlags = _bReactSwitch ? (Step->mReactFlags | 0x1u) : (Step->mReactFlags & ~0x1u);
  return BuildReactionPlan(Step);
}
