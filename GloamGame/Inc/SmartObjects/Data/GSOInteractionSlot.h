// A smart object's interaction slot: interactants reserve it and get a ticket; the current
// ticket's interactant occupies it, one at a time. The smart object's runtime makes and removes
// the tickets; the slot keeps its state and answers who may come in.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnScript.h"
#include "UnRotator.h"
#include "UnVector.h"

class FGSOPropertyList;
class IGloamSmartObjectInteractant;
class UGSOInteractionZone;

enum : INT {
  GSOTICKET_Exclusive = 1,
  // Lets interactants of type 0 in beside the others' reservations.
  GSOTICKET_Shared = 2,
};

class UGSOInteractionSlotTicket : public UObject {
  DECLARE_CLASS(UGSOInteractionSlotTicket, UObject, 0, GloamGame)

public:
  UObject* mInteractant = nullptr;
  INT mReservationMode = GSOTICKET_Exclusive;
  FName mActionId;
  // The property group the reserved interaction addresses.
  FName mGroupName;
  UGSOInteractionZone* mZone = nullptr;
  FVector mLocation;
  FRotator mRotation;
  // The number the smart-object interface hands the interactant for it.
  QWORD mTicketId = 0;
  BYTE mInteractionMethod = 0;
  // GSOTICKETUSE_...
  DWORD mUseFlags = 0;
};

enum : DWORD {
  // Filled by the slot that made it; a release clears it.
  GSOTICKETUSE_Initialized = 0x1,
};

// Told when the slot's current ticket is released.
class UGSOInteractionSlotTicketListener : public UObject {
  DECLARE_CLASS(UGSOInteractionSlotTicketListener, UObject, 0, GloamGame)

public:
  SCRIPT_EVENT(void, OnTicketReleased, (UGSOInteractionSlotTicket * Ticket))
};

struct FGSOSlotKindValue {
  BYTE mKind = 0;
  FName mValue;
};
DECLARE_STRUCT(FGSOSlotKindValue)

class UGSOInteractionSlot : public UObject {
  DECLARE_CLASS(UGSOInteractionSlot, UObject, 0, GloamGame)

public:
  TArray<UGSOInteractionZone*> mZones;
  NOT_REFLECTED IGloamSmartObjectInteractant* mCurrentInteractant = nullptr;
  TArray<UGSOInteractionSlotTicket*> mTickets;
  UGSOInteractionSlotTicket* mCurrentTicket = nullptr;
  TArray<UGSOInteractionSlotTicketListener*> mTicketListeners;
  // The slot's values (owned by the smart object's data system; null before its start of play).
  NOT_REFLECTED FGSOPropertyList* mSlotProperties = nullptr;
  TArray<FGSOSlotKindValue> mKindValues;

  UObject* GetCurrentInteractant() const { return mCurrentTicket ? mCurrentTicket->mInteractant : nullptr; }
  UBOOL IsOccupied() const { return mCurrentTicket && mCurrentTicket->mInteractant; }
  UBOOL CanAccept(UObject* _Interactant) const;
  void ActivateTicket(UGSOInteractionSlotTicket* _Ticket);
  void ReleaseCurrent(UObject* _Interactant);
  void AddTicketListener(UGSOInteractionSlotTicketListener* _Listener) { mTicketListeners.AddItem(_Listener); }
  void RemoveTicketListener(UGSOInteractionSlotTicketListener* _Listener) { mTicketListeners.RemoveItem(_Listener); }
  // A reservation given back: nothing for null or for the current ticket; otherwise the ticket
  // loses GSOTICKETUSE_Initialized and leaves the list.
  void ReleaseTicket(UObject* _Interactant, UGSOInteractionSlotTicket* _Ticket);
  // Its two status lines, while the smart-object manager's slot switch is on.
  void DrawDebug(class UGloamDebugDrawComponent* _DebugDraw) const;
  UGSOInteractionZone* FindZone(FName _Name) const;
  FName FindByKind(BYTE _Kind) const;
  void SetTicketPlacement(UGSOInteractionSlotTicket* _Ticket, UGSOInteractionZone* _Zone, const FVector& _Location,
                          const FRotator& _Rotation) const;
  void SetTicketGroupName(UGSOInteractionSlotTicket* _Ticket, FName _Name) const;
  // The live ticket of that number; null when none.
  UGSOInteractionSlotTicket* FindTicket(QWORD _TicketId) const;

  // An interaction runs on the current ticket.
  UBOOL IsTicketInProgress() const { return IsOccupied(); }
  // A new reservation; null while a current ticket holds the slot, unless that one is shared
  // (kind 2) and the new one exclusive (kind 1).
  UGSOInteractionSlotTicket* CreateTicket(UObject* _Interactant, BYTE _InteractionMethod, BYTE _SlotKind, FName _ActionId,
                                          FName _GroupName);
  // The interaction of the ticket starts, and the one of that interactant ends.
  void StartTicket(UGSOInteractionSlotTicket* _Ticket) {
    if (_Ticket != mCurrentTicket) ActivateTicket(_Ticket);
  }
  void EndTicket(UObject* _Interactant) { ReleaseCurrent(_Interactant); }

private:
  NOT_REFLECTED QWORD mLastTicketId = 0;
};
