// The pawn action request that holds an NPC's interaction with a smart object: once running it
// asks the object for the interaction on the reserved slot's ticket; the pawn's result listener
// marks the interaction done when the object's flow ends or fails, and the request then completes
// (or, when it was stopped, ends as cancelled). A refused interaction cancels it.
#pragma once

#include "GloamPawnActionRequest.h"
#include "GloamSmartObjectListeners.h"
#include "UnName.h"

class AActor;
class IGloamSmartObjectInterface;
class UGloamPawnARInteract;
class UGSOInteractionSlotTicket;

// The pawn's smart-object result listener: it hears only the results of its own pawn's events and
// hands them to the delegates bound to the pawn's interaction handlers.
class UGloamPawnARInteractResultListener : public UGloamSmartObjectResultListener {
  DECLARE_CLASS(UGloamPawnARInteractResultListener, UGloamSmartObjectResultListener, 0, GloamGame)

public:
  AGloamPawn_NPC* mListeningPawn = nullptr;
  void NotifyResult(AActor* _SmartObject, const FGloamSmartObjectEvent& _Event, const FGloamSORequestResult& _Result) override;
};

class UGloamPawnARInteract : public UGloamPawnActionRequest {
  DECLARE_CLASS(UGloamPawnARInteract, UGloamPawnActionRequest, 0, GloamGame)

public:
  // It starts under the walk that brings the pawn to the object (or through the door).
  UGloamPawnARInteract() { mbNonBlocking = 1; }
  // Values of mCancelMode.
  enum : BYTE {
    INTERACTCANCEL_Forced = 0,
    INTERACTCANCEL_Requested = 1,
    INTERACTCANCEL_Nothing = 3,
  };
  // Bits of mInteractFlags.
  enum : DWORD {
    INTERACTREQ_StopMovementFirst = 1u << 0,
    // Handed to the object with the interaction.
    INTERACTREQ_Option = 1u << 1,
    INTERACTREQ_Bit2 = 1u << 2,
  };

  // The smart object it interacts with, and the same as an actor once it runs.
  AActor* mSmartObject = nullptr;
  AActor* mSmartObjectActor = nullptr;
  // The interaction asked for, and the number of the slot ticket it runs on.
  FName mInteractionName;
  NOT_REFLECTED QWORD mTicketId = 0;
  // Non-zero once a cancellation was asked for (or there was nothing to cancel).
  BYTE mCancelMode = INTERACTCANCEL_Forced;
  DWORD mInteractFlags = 0;
  // The pawn was put onto the slot rather than walking there.
  BITFIELD mbSnap : 1 = 0;
  // Set by the first leave request; the interaction ends on its own time after that.
  BITFIELD mbLeaveRequested : 1 = 0;
  // How it was asked to leave (0: at once, 1: on completion).
  BYTE mLeaveMode = 0;

  // What the behaviours ask: the interaction ends. Once asked, further requests change nothing. One
  // that nothing runs for on the object (queued, refused, the object gone or not taking the
  // cancellation) ends at once; otherwise it ends once the object's flow lets the pawn go.
  virtual void Leave(BYTE _Mode);
  UBOOL IsLeaveRequested() const { return mbLeaveRequested; }

  // On the pawn's queue; FALSE (nothing queued) without a pawn or once it has ended.
  UBOOL QueueOn(AGloamPawn_NPC* _Pawn);
  // It has left its pawn for good.
  UBOOL IsInteractionFinished() const { return mFinished != 0; }

  void EnterRunning(FLOAT _DeltaTime) override;
  void UpdateRunning(FLOAT _DeltaTime) override;
  // Asks the object to cancel; the request ends in an update once the pawn's interaction is done.
  void Cancel(INT _Reason) override;
  void Stop(INT _Reason, INT _Remaining) override;
  void OnEnded() override;

  // The ticket of mTicketId on the object's slot; null when gone.
  UGSOInteractionSlotTicket* FindTicket() const;

protected:
  IGloamSmartObjectInterface* GetSmartObjectInterface() const;
  // The object's owner is live, enabled and ready.
  static UBOOL IsUsable(AActor* _Actor);
  // Through the executor, whatever the request's own cancel does.
  void ExecutorCancel(INT _Reason);
};

// An interaction met on the way (a door): named after the side it is opened from ("OpenFront",
// "OpenBack"); its slot goes with it.
class UGloamPawnARNavigationInteract : public UGloamPawnARInteract {
  DECLARE_CLASS(UGloamPawnARNavigationInteract, UGloamPawnARInteract, 0, GloamGame)

public:
  FName mSide;

  // Its reservation goes with it: the next NPC at the door reserves afresh.
  void End() override;
};
