// An NPC's reaction queue, and the reaction rules that scale what its senses report by the hero's
// activity and distance.
#pragma once

#include "UnObject.h"
#include "UnScript.h"

class AActor;
class AGloamAIController;
class AGloamPawn_NPC;
class UGloamAIActionSelectorListener;
class UGloamAIEvent;
class UGloamAIEventOverride;

// A disturbance as an NPC's reaction rules grade it: its kind and sub-kind, how severe it is, the
// two reaction bytes the grading chooses, its value and who caused it.
struct FGloamAIDisturbanceData {
  BYTE mKind = 0;
  BYTE mSubKind = 0;
  BYTE mSeverity = 0;
  BYTE mReaction[2] = {0, 0};
  FLOAT mValue = 0.f;
  AActor* mInstigator = nullptr;
};

// The NPC's reactions: each override that reaches it becomes a one-step plan of the goal "React",
// handed to the action selector's reaction slot; one reaction waits for its plan's end at a time
// (which stimuli to react to is the awareness code's choice).
class UGloamAIReactionManager : public UObject {
  DECLARE_CLASS(UGloamAIReactionManager, UObject, 0, GloamGame)

public:
  AGloamAIController* mController = nullptr;
  // Whether the AI of its NPC runs (between the controller's activation and deactivation).
  BITFIELD mbActive : 1 = 0;
  // The reaction whose plan runs or waits, and that plan's id (-1: none).
  UGloamAIEvent* mPendingReaction = nullptr;
  INT mPendingPlanID = -1;
  // On the action selector: the end of the pending plan clears the pending reaction.
  UGloamAIActionSelectorListener* mSelectorListener = nullptr;

  SCRIPT_NATIVE(void, OnPlanEnded, (INT _PlanID, BYTE _Result))
  // Takes the controller and listens to its action selector (once).
  virtual void Init(AGloamAIController* _Controller);
  // While no reaction is pending, the NPC's next override becomes its reaction.
  virtual void Update(FLOAT _DeltaTime);
  virtual void OnAIActivated() { mbActive = 1; }
  virtual void OnAIDeactivated() { mbActive = 0; }
  // Builds the override's one-step reaction plan and submits it as the pending reaction; FALSE
  // when none could be built or there is no selector.
  virtual UBOOL SubmitReaction(UGloamAIEventOverride* _Override);
};
