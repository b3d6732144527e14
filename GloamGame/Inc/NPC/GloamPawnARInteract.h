// The pawn action request that holds an NPC's interaction with a smart object: what the AI asks of
// it so far (its smart object and its leave request).
#pragma once

#include "GloamPawnActionRequest.h"

class AActor;

class UGloamPawnARInteract : public UGloamPawnActionRequest {
  DECLARE_CLASS(UGloamPawnARInteract, UGloamPawnActionRequest, 0, GloamGame)

public:
  // The smart object it interacts with.
  AActor* mSmartObject = nullptr;
  // Set by the first leave request; the interaction ends on its own time after that.
  BITFIELD mbLeaveRequested : 1 = 0;
  // How it was asked to leave (0: normal leave, 1: leave on completion).
  BYTE mLeaveMode = 0;

  // Asks the interaction to end; once asked, further requests change nothing.
  virtual void Leave(BYTE _Mode);
  UBOOL IsLeaveRequested() const { return mbLeaveRequested; }
};
