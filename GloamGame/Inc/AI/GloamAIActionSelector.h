// The action selector of an NPC: runs its plans step by step as behaviours (what the controller
// asks of it so far: set-up, activation and reset).
#pragma once

#include "UnObject.h"

class AGloamAIController;
class UGloamAIBehavior;

class UGloamAIActionSelector : public UObject {
  DECLARE_CLASS(UGloamAIActionSelector, UObject, CLASS_Config, GloamGame)

public:
  AGloamAIController* mController = nullptr;
  // 0 idle, 1 a step is due, 2 a step's behaviour runs, 3 interrupted.
  BYTE mState = 0;
  BYTE mPreviousState = 0;
  // The current plan came from the reaction slot.
  BITFIELD mIsRunningReactionPlan : 1 = 0;
  UGloamAIBehavior* mCurrentBehavior = nullptr;

  virtual void Init(AGloamAIController* _Controller);
  virtual void Reset();
  virtual UBOOL IsBusy() const { return mState != 0; }
  virtual void Update(FLOAT /*_DeltaTime*/) {}
  virtual void Activate() { OnStateChangedHook(); }
  virtual void Deactivate() {}
  virtual void OnStateChangedHook() {}
};
