// The goal-based planner of an AI container: it tries its goals from the highest priority down and,
// for the first relevant one it can reach, searches backwards from what the goal wants through the
// actions that bring it about, cheapest first, depth first. A plan is the goal and its pooled steps
// in the order they run.
#pragma once

#include "GloamAIContainer.h"
#include "GloamPoolableObject.h"

class AGloamAIController;
class UGloamAIEventOverride;
class UGloamAIEventStimulus;
class UGloamGOAPAction;
class UGloamGOAPGoal;
struct FGloamPlanningBlackboard;

class UGloamAIPlan : public UGloamPoolableObject {
  DECLARE_CLASS(UGloamAIPlan, UGloamPoolableObject, CLASS_Config, GloamGame)

public:
  UGloamGOAPGoal* mGoal = nullptr;
  // Pooled action instances, first to run first.
  TArray<UGloamGOAPAction*> mSteps;
  // Given by the action selector on submission; -1 without an AI manager.
  INT mPlanID = -1;
  // The reaction manager's notice, while the plan runs, that new stimuli wait in the NPC's queue.
  virtual void OnNewStimuli() {}
};

class UGloamAIPlanner : public UObject {
  DECLARE_CLASS(UGloamAIPlanner, UObject, CLASS_Config, GloamGame)

public:
  TArray<UGloamGOAPAction*> mActions;
  TArray<UGloamGOAPGoal*> mGoals;
  INT mMaxPlanLength = 0;

  // The plan of the highest-priority goal that is relevant and reachable; none otherwise. Without
  // lists of its own the caller's planner lists are used.
  virtual UGloamAIPlan* Plan(AGloamAIController* _Controller, FGloamPlanningBlackboard& _Blackboard,
                             const TArray<UGloamGOAPAction*>* _Actions = nullptr,
                             const TArray<UGloamGOAPGoal*>* _Goals = nullptr);
  // One goal, over actions sorted by cost. The controller is passed through.
  virtual UGloamAIPlan* PlanForGoal(AGloamAIController* _Controller, FGloamPlanningBlackboard& _Blackboard,
                                    const TArray<UGloamGOAPAction*>& _Actions, UGloamGOAPGoal* _Goal);
};

// An AI container that plans: the container manager files its planner under the container's id.
class UGloamAIPlannerContainer : public UGloamAIContainer {
  DECLARE_CLASS(UGloamAIPlannerContainer, UGloamAIContainer, CLASS_Config, GloamGame)

public:
  UGloamAIPlanner* mPlanner = nullptr;

  void Update() override {}
};

// Gives the plan and its steps back to the pool (each step reset for the pool) and clears the
// reference; nothing for none.
void ReleasePlan(UGloamAIPlan*& _Plan);
// 1 when the plan's last reaction step reacts to an override, 2 to a stimulus, 0 without one.
BYTE GetPlanKind(const UGloamAIPlan* _Plan);

// The one-step reaction plans made by hand (goal "React", id 5, made in the transient package): to
// an override event, and to a stimulus (the react switch is the pawn's). None when the pool has no
// plan or step to give.
UGloamAIPlan* BuildOverrideReactionPlan(UGloamAIEventOverride* _Event);
UGloamAIPlan* BuildStimulusReactionPlan(UGloamAIEventStimulus* _Event, UBOOL _bReactSwitch);
