// The pawn action request that moves an NPC: what its goto behaviours hand it (destinations or a
// path, the final facing and leg, urgency, move type, path options, movement flags) and what they
// read back (finishing, the partial-path result). Its path following comes with the NPC's moves.
#pragma once

#include "GloamPawnActionRequest.h"
#include "UnVector.h"

class FKynapseGoToAgentHolder;
class KynapseBot;

class UGloamPawnARGoto : public UGloamPawnActionRequest {
  DECLARE_CLASS(UGloamPawnARGoto, UGloamPawnActionRequest, 0, GloamGame)

public:
  // The behaviour that last took it over; only that one lets it go.
  UObject* mOwner = nullptr;
  TArray<FVector> mPathPoints;
  FVector mDestination;
  FVector mFinalDirection;
  // The reachable point of a path that did not get to the destination.
  FVector mReachablePoint;
  // Path options: four values and the flag word as the behaviour hands them.
  INT mPathOptions[5] = {0, 0, 0, 0, 0};
  NOT_REFLECTED QWORD mUrgencyParams = 0;
  BYTE mUrgency = 0;
  BYTE mMoveType = 0;
  BITFIELD mbDestinationFlag : 1 = 0;
  BITFIELD mbFinalDirectionSet : 1 = 0;
  BITFIELD mbFinalLeg : 1 = 0;
  BITFIELD mbRequestFlagA : 1 = 0;
  BITFIELD mbPawnMovementFlag : 1 = 0;
  BITFIELD mbSpecialMovement : 1 = 0;
  BITFIELD mbHasPathOptions : 1 = 0;
  BITFIELD mbPartialPath : 1 = 0;
  BITFIELD mbFinishing : 1 = 0;

  // Within this 2-D distance of the destination the move has arrived.
  static constexpr FLOAT ArrivalRadius = 20.f;
  // The share of the pawn's ground speed a walk takes.
  static constexpr FLOAT WalkSpeedShare = 0.25f;
  // The path point walked to next; the go-to agent of the pawn's bot while the bot walks it (the
  // request owns it), else the pawn walks straight there through its mover.
  NOT_REFLECTED INT mPathIndex = 0;
  NOT_REFLECTED FKynapseGoToAgentHolder* mBotAgent = nullptr;
  NOT_REFLECTED KynapseBot* mAgentBot = nullptr;

  void Init(AGloamPawn_NPC* _Pawn) { mPawn = _Pawn; }
  void SetDestination(const FVector& _Location, UBOOL _bFlag);
  void SetPath(const TArray<FVector>& _Points, UBOOL _bFlag);
  void SetFinalDirection(const FVector& _Direction) {
    mFinalDirection = _Direction;
    mbFinalDirectionSet = 1;
  }
  void ClearFinalDirection() { mbFinalDirectionSet = 0; }
  void SetFinalLeg(UBOOL _bFinalLeg) { mbFinalLeg = _bFinalLeg ? 1 : 0; }
  // Urgency 4 keeps the parameters; any other leaves them cleared.
  void SetUrgency(BYTE _Urgency, QWORD _Params) {
    mUrgency = _Urgency;
    mUrgencyParams = _Urgency == 4 ? _Params : 0;
  }
  void SetPathOptions(const INT (&_Values)[5]);
  void ClearPathOptions();
  // The next destination while moving (it keeps going): refused once it has ended.
  virtual UBOOL TakeNextDestination(const FVector& _Location);
  // Asked to stop at the current destination.
  virtual void FinishMove() { mbFinishing = 1; }
  virtual UBOOL IsFinishing() const { return mbFinishing; }
  UBOOL IsActive() const;
  UBOOL IsQueued() const;
  // On the pawn's executor once more, unless it is there already.
  void Queue();
  // Off the pawn's lists, ended; the pawn forgets it and stops where it is.
  void Cancel();

  // Its course as the pawn's executor runs it: the walk starts, goes on each frame and ends at the
  // destination (code 3), or is stopped (code 4).
  void Start() override;
  void Tick(FLOAT _DeltaSeconds) override;
  void Stop(INT _Reason, INT _Remaining) override;
  void BeginDestroy() override;
  // Where it walks now: the next path point, else the destination.
  FVector GetCurrentTarget() const;

private:
  void StartBotAgent();
  void StopMoving();
  void EndRequest(INT _Code);
};
