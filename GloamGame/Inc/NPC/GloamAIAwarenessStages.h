// The awareness stages of an NPC: the record its mindset's states share and the states of
// levels 1 (calm), 2 (suspicious), 4 (alert) and 5 (chase). Level 3 has no state.
#pragma once

#include "GameStateMachineBase.h"

class AGloamAIController;
class UGloamAIAwarenessMindsetManager;
class UGloamAILocalDisturbanceManager;
class UGloamAISchmittTrigger;
class UObject;

struct FGloamAIMindsetRecord {
  UGloamAIAwarenessMindsetManager* mMindset = nullptr;
  // The controller's awareness object, when it has one (it sees every stimulus first).
  UObject* mAwarenessObject = nullptr;
  INT mChaseSeen = 0;
  // 1 once the NPC went back to its routine.
  INT mRoutine = 0;
  INT mCurrentLevel = 1;
  INT mRequestedLevel = 1;
  INT mPreviousLevel = 1;
  AGloamAIController* mController = nullptr;
  UGloamAISchmittTrigger* mTrigger = nullptr;
  UGloamAILocalDisturbanceManager* mLocalDisturbanceManager = nullptr;

  // Kept when not below the current level, or when forced; the machine takes it up at its next
  // step.
  void RequestLevel(INT _Level, UBOOL _bForce);
  // 1 from levels 1 and 2, 2 from 4, 4 from 5.
  void StepDown();
  // The requested level becomes the current one, and the NPC's containers follow it; nothing
  // without a pawn.
  void ApplyRequestedLevel();
};

// The state of a mindset level; null (and id 0) for a level without one.
FGameStateFactory GetAwarenessStateFactory(INT _Level);
INT GetAwarenessStateTypeId(INT _Level);
