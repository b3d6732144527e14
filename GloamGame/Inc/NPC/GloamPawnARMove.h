// The pawn action request that moves an NPC without path finding, as a person steering it by hand
// asks: it carries the movement state the pawn moves in and the direction it faces, and is reused
// for every move, going back on its pawn's queue whenever it is given parameters while not there.
#pragma once

#include "GloamPawnActionRequest.h"
#include "UnVector.h"

class UGloamPawnARMove : public UGloamPawnActionRequest {
  DECLARE_CLASS(UGloamPawnARMove, UGloamPawnActionRequest, 0, GloamGame)

public:
  // The movement state in force since it started, and the one last asked for.
  BYTE mAppliedMoveState = 0;
  BYTE mRequestedMoveState = 0;
  FVector mDirection;
  enum : DWORD {
    // Bits of mMoveFlags: Stop waits for the pawn to stand; it completes once the pawn stands.
    MOVEREQ_WaitForStop = 1u << 0,
    MOVEREQ_CompleteWhenStopped = 1u << 1,
  };
  DWORD mMoveFlags = 0;
  // Changes below this in every component leave the facing alone.
  static constexpr FLOAT DirectionTolerance = 0.0001f;

  // The pawn it moves; a request bound to another pawn leaves the old one's lists first.
  void SetPawn(AGloamPawn_NPC* _Pawn);
  // The movement state to move in; queues it on its pawn when it is neither queued nor running there.
  void SetMoveParameters(BYTE _MoveState);
  BYTE GetAppliedMoveState() const { return mAppliedMoveState; }
  void SetRequestedMoveState(BYTE _MoveState) { mRequestedMoveState = _MoveState; }
  // Turns the pawn to face along the direction (a change too small to see is ignored).
  void SetDirection(const FVector& _Direction);
  // The pawn stops; the request completes now, or once it stands with MOVEREQ_WaitForStop. The
  // request's own stop, with its reason, stays beside it.
  using UGloamPawnActionRequest::Stop;
  void Stop();
  // The pawn stops, then it ends on its pawn (cancelled, with the reason) when queued or running there.
  void Cancel(INT _Reason) override;
  void Complete() override;
  UBOOL IsQueuedOrActive() const;

  void EnterRunning(FLOAT _DeltaTime) override;
  void UpdateRunning(FLOAT _DeltaTime) override;

private:
  void ApplyMoveState();
};
