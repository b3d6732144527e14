// The awareness stages of an NPC: the record its mindset's states share and the states of
// stages 1 (calm), 2 (suspicious), 4 (alert) and 5 (chase). Stage 3 has no state.
#pragma once

#include "GameStateMachineBase.h"

class AGloamAIController;
class AGloamPawn_NPC;
class UGloamAIAwarenessMindsetManager;
class UGloamAIKnowledgeHolder;
class UGloamAITypedKnowledge;
class UGloamAILocalDisturbanceManager;
class UGloamAISchmittTrigger;
class UObject;

struct FGloamAIMindsetRecord {
  UGloamAIAwarenessMindsetManager* mMindset = nullptr;
  // The controller's awareness object, when it has one (it sees every stimulus first).
  UObject* mAwarenessObject = nullptr;
  // 1 once the chase state saw the game's chase run; cleared as it leaves.
  INT mChaseSeen = 0;
  // 1 once the NPC went back to its routine.
  INT mRoutine = 0;
  INT mCurrentLevel = 1;
  INT mRequestedLevel = 1;
  INT mPreviousLevel = 1;
  AGloamAIController* mController = nullptr;
  UGloamAISchmittTrigger* mTrigger = nullptr;
  UGloamAILocalDisturbanceManager* mLocalDisturbanceManager = nullptr;
  // The stages' six knowledge entries as the pawn's holder filed them at its revision: every
  // stimulus asks for them, and they change only when the holder's entries do.
  enum { KnownEntryCount = 6 };
  mutable const UGloamAIKnowledgeHolder* mKnownHolder = nullptr;
  mutable DWORD mKnownRevision = 0;
  mutable UGloamAITypedKnowledge* mKnown[KnownEntryCount] = {};

  AGloamPawn_NPC* GetPawn() const;
  // NPCs of type 1 and sub-type 1 never chase.
  UBOOL MayChase() const;
  // Above 4 it is 4 for an NPC that may not chase; kept when not below the current stage, or
  // when forced. The machine takes it up at its next step.
  void RequestStage(INT _Stage, UBOOL _bForce);
  // 5 (4 for an NPC that may not chase), not forced.
  void RaiseToChase() { RequestStage(5, FALSE); }
  // 1 from stages 1 and 2, 2 from 4, 4 from 5; the boss never below 4.
  void StepDownStage();
  // The requested stage becomes the current one, and the NPC's containers follow it; nothing
  // without a pawn.
  void ApplyRequestedLevel();
};

// The state of a stage; null (and id 0) for a stage without one.
FGameStateFactory GetAwarenessStateFactory(INT _Level);
INT GetAwarenessStateTypeId(INT _Level);
