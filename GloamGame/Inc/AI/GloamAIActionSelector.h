// The action selector of an NPC: runs its plans step by step as behaviours. It holds the running
// plan and two waiting slots, one for the next normal plan and one for the next reaction plan,
// which always wins; each step becomes a behaviour through the builder filed for its class.
#pragma once

#include "GloamAIBehaviorManager.h"
#include "UnMap.h"
#include "UnObject.h"

class AGloamAIController;
class UGloamAIBehavior;
class UGloamAIBehaviorBuilder;
class UGloamAIPlan;
class UGloamGOAPAction;

// Told when a plan starts and when it ends: 2 all its steps ran, 3 it ended otherwise.
class UGloamAIActionSelectorListener : public UObject {
  DECLARE_CLASS(UGloamAIActionSelectorListener, UObject, CLASS_Config, GloamGame)

public:
  SCRIPT_DELEGATE(void, OnPlanEnded, (INT _PlanID, BYTE _Result))
  SCRIPT_DELEGATE(void, OnPlanStarted, (INT _PlanID))
};

// Content: which builder class serves which action class.
struct FGloamAIBuilderClassPair {
  UClass* mActionClass = nullptr;
  UClass* mBuilderClass = nullptr;
};
DECLARE_STRUCT(FGloamAIBuilderClassPair)

class UGloamAIActionSelector : public UObject, public IGloamAIBehaviorListener {
  DECLARE_CLASS(UGloamAIActionSelector, UObject, CLASS_Config, GloamGame)

public:
  enum : BYTE { STATE_Idle = 0, STATE_StepDue = 1, STATE_Running = 2, STATE_Interrupted = 3 };
  enum : BYTE { PLAN_Finished = 2, PLAN_Failed = 3 };

  AGloamAIController* mController = nullptr;
  // 0 idle, 1 a step is due, 2 a step's behaviour runs, 3 interrupted.
  BYTE mState = 0;
  BYTE mPreviousState = 0;
  // The current plan came from the reaction slot.
  BITFIELD mIsRunningReactionPlan : 1 = 0;
  UGloamAIPlan* mPendingPlan = nullptr;
  UGloamAIPlan* mPendingReactionPlan = nullptr;
  UGloamAIPlan* mCurrentPlan = nullptr;
  // Taken off the plan; kept until the next step replaces it or Reset.
  UGloamGOAPAction* mCurrentStep = nullptr;
  UGloamAIBehavior* mCurrentBehavior = nullptr;
  TArray<UGloamAIActionSelectorListener*> mListeners;
  TArray<FGloamAIBuilderClassPair> mBuilderClasses;
  // Reported to the collector by Serialize.
  NOT_REFLECTED TMap<UClass*, UGloamAIBehaviorBuilder*> mBuilders;

  virtual void Init(AGloamAIController* _Controller);
  virtual void Reset();
  virtual INT SubmitReactionPlan(UGloamAIPlan* _Plan);
  virtual INT SubmitPlan(UGloamAIPlan* _Plan);
  virtual UBOOL IsBusy() const { return mState != STATE_Idle; }
  virtual void Interrupt(BYTE _Result);
  virtual void Update(FLOAT _DeltaTime);
  virtual void StartNextStep();
  virtual void Activate() { OnStateChangedHook(); }
  virtual void Deactivate() {}
  virtual void OnPlanSubmittedHook(UGloamAIPlan* /*_Plan*/) {}
  virtual void OnReactionPlanSubmittedHook(UGloamAIPlan* /*_Plan*/) {}
  virtual void OnStateChangedHook() {}

  void Serialize(FArchive& _Ar) override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

private:
  INT AssignPlanID(UGloamAIPlan* _Plan);
  void NotifyPlanStarted(INT _PlanID);
  void NotifyPlanEnded(INT _PlanID, BYTE _Result);
  // Tells the listeners the current plan ended and gives it back to the pool.
  void EndCurrentPlan(BYTE _Result);
  void RequestExtraUpdatePass();
};
