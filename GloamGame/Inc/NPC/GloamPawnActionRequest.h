// What an NPC is asked to do through its pawn (a goto, an interaction, an animation): queued on the
// pawn, started once every running request accepts it, ticked every frame until it has finished.
// The kinds override the operations; the base starts, finishes and stops at once.
#pragma once

#include "UnObject.h"

class AGloamPawn_NPC;

class UGloamPawnActionRequest : public UObject {
  DECLARE_CLASS(UGloamPawnActionRequest, UObject, 0, GloamGame)

public:
  enum : DWORD {
    // Bit of mActionRequestFlags: it ended (completed, cancelled or not played).
    ACTIONREQUEST_Ended = 0x1,
    // Bit of mActionRequestFlags: spent for its pawn's moves (a new goto request is made instead).
    ACTIONREQUEST_Flagged = 0x20,
  };

  // The pawn it runs on.
  AGloamPawn_NPC* mPawn = nullptr;
  DWORD mActionRequestFlags = 0;
  // Non-zero once it has nothing more to do this frame.
  BYTE mFinished = 0;
  INT mID = 0;

  virtual void Start() {}
  virtual void Tick(FLOAT /*_DeltaSeconds*/) {}
  virtual void Finish() { mFinished = 1; }
  virtual void Stop(INT /*_Reason*/, INT /*_Remaining*/) {}
  // Whether it can run beside another request that wants to start.
  virtual UBOOL AcceptsRequest(UGloamPawnActionRequest* /*_Other*/) { return TRUE; }
  // The NPC's AI starts or stops.
  virtual void OnAIActivated() {}
  virtual void OnAIDeactivated() {}

  UBOOL IsEnded() const { return (mActionRequestFlags & ACTIONREQUEST_Ended) != 0; }
};
