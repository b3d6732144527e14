// The pawn action request that holds an NPC's interaction with a smart object: started on the
// pawn, it asks the object for the interaction on the reserved slot's ticket and hears the
// object's answer; the interaction ends when the object's flow does (the request ended), when the
// object refuses it (not played), or after a leave request (cancelled).
#pragma once

#include "GloamPawnActionRequest.h"
#include "GloamSmartObjectListeners.h"
#include "UnName.h"

class AActor;
class IGloamSmartObjectInterface;
class UGloamPawnARInteract;
class UGSOInteractionSlotTicket;

// Hears the smart object's results for one interaction request.
class UGloamPawnARInteractResultListener : public UGloamSmartObjectResultListener {
  DECLARE_CLASS(UGloamPawnARInteractResultListener, UGloamSmartObjectResultListener, 0, GloamGame)

public:
  UGloamPawnARInteract* mRequest = nullptr;
  void NotifyResult(AActor* _SmartObject, const FGloamSmartObjectEvent& _Event, const FGloamSORequestResult& _Result) override;
};

class UGloamPawnARInteract : public UGloamPawnActionRequest {
  DECLARE_CLASS(UGloamPawnARInteract, UGloamPawnActionRequest, 0, GloamGame)

public:
  // The smart object it interacts with.
  AActor* mSmartObject = nullptr;
  // Set by the first leave request; the interaction ends on its own time after that.
  BITFIELD mbLeaveRequested : 1 = 0;
  // How it was asked to leave (0: normal leave, 1: leave on completion).
  BYTE mLeaveMode = 0;
  // What its cancel asked of the object: a forced cancellation, a requested one, or nothing (there
  // was nothing to cancel).
  enum : BYTE { CANCEL_Forced = 0, CANCEL_Requested = 1, CANCEL_Nothing = 3 };
  BYTE mCancelMode = CANCEL_Forced;
  // The interaction asked for, and the number of the slot ticket it runs on.
  FName mInteractionName;
  NOT_REFLECTED QWORD mTicketId = 0;
  // The pawn was put onto the slot rather than walking there.
  BITFIELD mbSnap : 1 = 0;
  // The object took the interaction; the object refused it (it ends at the next tick).
  BITFIELD mbRequested : 1 = 0;
  BITFIELD mbRefused : 1 = 0;
  UGloamPawnARInteractResultListener* mResultListener = nullptr;

  // Asks the interaction to end; once asked, further requests change nothing.
  virtual void Leave(BYTE _Mode);
  UBOOL IsLeaveRequested() const { return mbLeaveRequested; }

  // On the pawn's queue; FALSE (nothing queued) without a pawn or once it has ended.
  UBOOL QueueOn(AGloamPawn_NPC* _Pawn);
  // It has ended, whoever heard of it.
  UBOOL IsInteractionFinished() const { return IsEnded(); }

  void Start() override;
  void Tick(FLOAT _DeltaSeconds) override;
  // Reason 2 after a requested cancellation forces it; otherwise the object is asked to cancel.
  // Either way the request ends at the update that finds the pawn's interaction-done flag set.
  void Cancel(INT _Reason) override;
  void End() override;
  // The object's answer about this pawn's interaction.
  void OnInteractionResult(const FGloamSmartObjectEvent& _Event, const FGloamSORequestResult& _Result);

  // The ticket of mTicketId on the object's slot; null when gone.
  UGSOInteractionSlotTicket* FindTicket() const;

private:
  IGloamSmartObjectInterface* GetSmartObjectInterface() const;
  // The interaction is over: the pawn's interaction-done flag ends the request at its next update.
  void MarkInteractionDone();
  // Ends it through its pawn: cancelled with reason 0 once stopped, else completed.
  void EndRequest();
};

// An NPC's opening of a door on his way through it: the interaction on the reserved ticket, named
// after the side he opens it from ("OpenFront", "OpenBack").
class UGloamPawnARNavigationInteract : public UGloamPawnARInteract {
  DECLARE_CLASS(UGloamPawnARNavigationInteract, UGloamPawnARInteract, 0, GloamGame)

public:
  FName mSide;

  // Its reservation goes with it: the next NPC at the door reserves afresh.
  void Finish() override;
};
