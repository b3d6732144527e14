// The pawn action request that moves an NPC without path finding, as a person steering it by hand
// asks: it carries the speed mode the pawn moves at and is reused for every move, going back on
// its pawn's queue whenever it is given parameters while not there.
#pragma once

#include "GloamPawnActionRequest.h"

class UGloamPawnARMove : public UGloamPawnActionRequest {
  DECLARE_CLASS(UGloamPawnARMove, UGloamPawnActionRequest, 0, GloamGame)

public:
  // The speed mode in force since it started, and the one last asked for.
  BYTE mAppliedMoveState = 0;
  BYTE mRequestedMoveState = 0;

  // The pawn it moves; a request bound to another pawn leaves the old one's lists first.
  void SetPawn(AGloamPawn_NPC* _Pawn);
  // The speed mode to move at; queues it on its pawn when it is neither queued nor running there.
  void SetMoveParameters(BYTE _SpeedMode);
  // Ends it on its pawn (cancelled, with the code) when it is queued or running there.
  void Cancel(INT _Code);
  UBOOL IsQueuedOrActive() const;

  void Start() override;
  void Tick(FLOAT _DeltaSeconds) override;
};
