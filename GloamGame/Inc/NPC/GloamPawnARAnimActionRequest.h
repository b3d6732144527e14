// The pawn action request that plays one of the NPC animation component's embedded requests: the
// stance request sets its stance on the pawn once started; an orient request runs until the NPC
// faces its target; a reaction, look or aim request has nothing to play it yet and ends at its
// first tick. Its leave request ends it wherever it stands
// (queued or running); every end reaches the pawn's listener pairs.
#pragma once

#include "GloamPawnActionRequest.h"

class AGloamPawn_NPC;
class UGloamBarkRequestBase;
class FGloamNPCAimRequest;
class FGloamNPCDamageRequest;
class FGloamNPCLookRequest;
class FGloamNPCOrientRequest;
class FGloamNPCReactionRequest;
class FGloamNPCStanceRequest;

class UGloamPawnARAnimActionRequest : public UGloamPawnActionRequest {
  DECLARE_CLASS(UGloamPawnARAnimActionRequest, UGloamPawnActionRequest, 0, GloamGame)

public:
  // The component's request it plays (at most one is set); owned by the component.
  NOT_REFLECTED FGloamNPCStanceRequest* mStanceRequest = nullptr;
  NOT_REFLECTED FGloamNPCReactionRequest* mReactionRequest = nullptr;
  // Set by the behaviours' look-and-aim context: the look or the aim it plays.
  NOT_REFLECTED FGloamNPCLookRequest* mLookRequest = nullptr;
  NOT_REFLECTED FGloamNPCAimRequest* mAimRequest = nullptr;
  // Set by the involved alert's look-around: the orient request it runs until the NPC faces the
  // target (or it is left).
  NOT_REFLECTED FGloamNPCOrientRequest* mOrientRequest = nullptr;
  // A held damage request keeps it running until the request is let go.
  NOT_REFLECTED FGloamNPCDamageRequest* mDamageRequest = nullptr;
  // The bark that goes with it, which the asking behaviour compares with its own.
  // How it was asked to leave (0: normal leave, 1: leave on completion).
  BYTE mLeaveMode = 0;

  // Puts it in the pawn's queue; refused without a pawn or once ended.
  UBOOL QueueOn(AGloamPawn_NPC* _Pawn);
  // Ends it (once): out of the pawn's lists, the listeners told it ended.
  virtual void Leave(BYTE _Mode);

  void Start() override;
  void Tick(FLOAT _DeltaSeconds) override;

protected:
  void EndRequest();
};

// The reaction of reaction kind 1: its option byte, flags and parameter; queued and left as the
// animation requests are.
class UGloamPawnARReact : public UGloamPawnARAnimActionRequest {
  DECLARE_CLASS(UGloamPawnARReact, UGloamPawnARAnimActionRequest, 0, GloamGame)

public:
  BYTE mReactOption = 0;
  DWORD mReactFlags = 0;
  FLOAT mReactParam = 0.f;
};
