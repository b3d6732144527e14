// An NPC's reaction queue, and the reaction rules that scale what its senses report by the hero's
// activity and distance.
#pragma once

#include "UnObject.h"
#include "UnScript.h"

class AActor;
class AGloamAIController;
class AGloamPawn_NPC;
class UGloamAIActionSelector;
class UGloamAIActionSelectorListener;
class UGloamAIBehaviorManager;
class UGloamAIEvent;
class UGloamAIEventManager;
class UGloamAIEventOverride;
class UGloamAIEventStimulus;
class UGloamAIPlan;
struct FGloamAIReactionData;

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

// The NPC's reactions: each frame the overrides waiting in its event manager are served before its
// stimuli; the one that deserves a reaction has the awareness mindset choose it (through the
// controller) and becomes a "React" plan for the action selector, watched until it ends.
class UGloamAIReactionManager : public UObject {
  DECLARE_CLASS(UGloamAIReactionManager, UObject, CLASS_Config, GloamGame)

public:
  enum : BYTE { REACTION_None = 0, REACTION_Stimulus = 1, REACTION_Override = 2, REACTION_Blocked = 3 };

  AGloamAIController* mController = nullptr;
  UGloamAIEventManager* mEventManager = nullptr;
  UGloamAIActionSelector* mActionSelector = nullptr;
  UGloamAIBehaviorManager* mBehaviorManager = nullptr;
  // Bound to OnPlanStarted and OnPlanEnded; its outer is the NPC pawn.
  UGloamAIActionSelectorListener* mPlanListener = nullptr;
  BYTE mPreviousReaction = 0;
  // 0 none; 1 a stimulus reaction is planned; 2 an override reaction is planned; 3 blocked (script).
  BYTE mReactionState = REACTION_None;
  // The selector's id of the reaction plan; 0 = none.
  INT mPlanID = 0;

  SCRIPT_NATIVE(void, Init, (AGloamAIController * _Controller))
  SCRIPT_NATIVE(void, OnPlanEnded, (INT _PlanID, BYTE _Result))
  SCRIPT_NATIVE(void, OnPlanStarted, (INT _PlanID))
  // Overrides first; the stimuli only in a frame no override was taken.
  virtual void Update(FLOAT _DeltaTime);
  // TRUE when an override reaction is planned or still being set up.
  virtual UBOOL ProcessOverrideReactions();
  virtual void ProcessStimulusReactions();
  virtual void ClearQueues();
  virtual void ClearStimuli();
  virtual void OnAIActivated() {}
  virtual void OnAIDeactivated() {}

  // The one-step "React" plans, from the AI manager's pool; none when the pool has nothing to give.
  UGloamAIPlan* BuildOverrideGoal(UGloamAIEventOverride* _Event);
  UGloamAIPlan* BuildStimulusGoal(UGloamAIEventStimulus* _Event);
  // Whether the smart object the NPC is interacting with takes the reaction target itself (the NPC
  // then stays in it); FALSE while the NPC is not interacting.
  UBOOL CheckReactionTarget(UObject* _Target, BYTE _Byte);

private:
  // The flags and the disturbance knowledge a submitted reaction leaves on the NPC.
  void ApplyReaction(const FGloamAIReactionData& _Reaction, BYTE _HandlingMode);
};
