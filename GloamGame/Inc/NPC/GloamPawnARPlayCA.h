// A pawn action request that has the NPC play a contextual animation. The NPC tells the end or
// the cancellation of a request to its action-request listeners.
#pragma once

#include "UnObject.h"

class AGloamPawn_NPC;

class UGloamPawnARPlayCA : public UObject {
  DECLARE_CLASS(UGloamPawnARPlayCA, UObject, 0, GloamGame)

public:
  BYTE mRequestFlag = 0;
  FName mContextualAction;
  // The NPC it runs on; none while it does not run.
  AGloamPawn_NPC* mPawn = nullptr;

  // FALSE when the NPC refuses it: none, being destroyed, dead, or no action to play.
  UBOOL Execute(AGloamPawn_NPC* _Pawn);
  // The animation played out: the NPC's listeners hear that it ended.
  void Finish();
  // Stops a running request; its NPC's listeners hear that it was cancelled.
  void Abort();
  UBOOL IsRunning() const { return mPawn != nullptr; }
};
