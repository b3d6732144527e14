// The AI manager the running game info holds, with its situation manager: the staged group
// situations (chase, suspicious) the NPCs are recruited into, of which one is active at a time,
// and its registry of the smart objects the AI uses. What is here is what the game info and the
// smart objects ask of them: resetting the active situation when the world is cleaned up or the
// hero is teleported away, the NPC-type debug page, and the smart objects' list.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class AActor;
class FCanvas;
class FViewport;

// A group situation.
class UGloamAISituation : public UObject {
  DECLARE_CLASS(UGloamAISituation, UObject, 0, GloamGame)

public:
  // The actor the situation turns to next; null when none.
  AActor* mPendingTarget = nullptr;
  // Its state machine's current state (0: the initial one), and whether it has finished.
  INT mState = 0;
  BITFIELD mbFinished : 1 = 0;

  void ClearPendingTarget() { mPendingTarget = nullptr; }
  virtual void ResetStateMachine() { mState = 0; }
  virtual void Finish() { mbFinished = 1; }
};

class UGloamAISituationManager : public UObject {
  DECLARE_CLASS(UGloamAISituationManager, UObject, 0, GloamGame)

public:
  UGloamAISituation* mActiveSituation = nullptr;

  // No situation is active any more.
  virtual void Reset() { mActiveSituation = nullptr; }
};

class UGloamAIManager : public UObject {
  DECLARE_CLASS(UGloamAIManager, UObject, 0, GloamGame)

public:
  UGloamAISituationManager* mSituationManager = nullptr;
  TArray<AActor*> mSmartObjects;

  // The active situation drops its pending target and starts its machine over (a shortcut
  // teleport's reset).
  void ResetActiveSituationState();
  // The world's clean-up: the active situation is reset as above and finishes, then the
  // situation manager resets.
  void ResetActiveSituation();
  // The NPC-type debug page of the stats overlay; it draws nothing.
  virtual void DrawNPCTypesDebug(FViewport* /*_Viewport*/, FCanvas* /*_Canvas*/, INT /*_X*/, INT /*_Y*/) {}
};

// Lists the smart object with the manager (once); its index in the list.
INT AddSmartObject(UGloamAIManager* _Manager, AActor* _SmartObject);
