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
class FGloamNPCAnimRequest;
class FGloamNPCDamageRequest;
class FGloamNPCLookRequest;
class FGloamNPCOrientRequest;
class FGloamNPCReactionRequest;
class FGloamNPCStanceRequest;

class UGloamPawnARAnimActionRequest : public UGloamPawnActionRequest {
  DECLARE_CLASS(UGloamPawnARAnimActionRequest, UGloamPawnActionRequest, 0, GloamGame)

public:
  // The request it runs through the pawn's animation holder until it is done; owned by whoever
  // prepared it.
  NOT_REFLECTED FGloamNPCAnimRequest* mAnimRequest = nullptr;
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

  // TRUE without an animation request; FALSE while queued; else whether it is done.
  UBOOL IsAnimationDone() const;
  void Start() override;
  void Tick(FLOAT _DeltaSeconds) override;
  // Its animation request stops with it.
  void Cancel(INT _Reason) override;

protected:
  void EndRequest();
};

// A timed reaction the pawn holds while a reaction of type 1 plays: updated with the time since the
// reaction began while that is below its length.
class FGloamNPCReactionObject {
public:
  virtual ~FGloamNPCReactionObject() = default;
  virtual FLOAT GetLength() const = 0;
  virtual void Update(FLOAT _Elapsed) = 0;
};

// The NPC turns its head toward its last reaction disturbance for a time: type 0 with the pawn's
// reaction animation, type 1 with a timed reaction object; it ends on its own once the time is up.
class UGloamPawnARReact : public UGloamPawnActionRequest {
  DECLARE_CLASS(UGloamPawnARReact, UGloamPawnActionRequest, 0, GloamGame)

public:
  enum : BYTE {
    REACT_Animation = 0,
    REACT_Timed = 1,
  };
  BYTE mReactType = REACT_Animation;
  // Handed to the pawn for type 1; owned by whoever made it.
  NOT_REFLECTED FGloamNPCReactionObject* mReactionObject = nullptr;
  FLOAT mDuration = 0.f;
  class UGloamFocusControlHead* mHeadFocus = nullptr;

  // The head looks at the disturbance from this far above it.
  static constexpr FLOAT LookHeight = 75.f;

  void EnterRunning(FLOAT _DeltaTime) override;
  void UpdateRunning(FLOAT _DeltaTime) override;
  void Cancel(INT _Reason) override;

private:
  void StopHeadFocus();
};
