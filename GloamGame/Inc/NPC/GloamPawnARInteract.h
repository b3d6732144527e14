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
  // The object's answer about this pawn's interaction.
  void OnInteractionResult(const FGloamSmartObjectEvent& _Event, const FGloamSORequestResult& _Result);

  // The ticket of mTicketId on the object's slot; null when gone.
  UGSOInteractionSlotTicket* FindTicket() const;

private:
  IGloamSmartObjectInterface* GetSmartObjectInterface() const;
  // Off the pawn's lists, the pawn no longer interacting, the listeners told the code (3 ended,
  // 4 cancelled, 5 not played).
  void EndRequest(INT _Code);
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
