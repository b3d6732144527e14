/*
 * Hands out tickets for an interaction slot and keeps at most one of them current. CreateTicket
 * puts a ticket in mTickets, ActivateTicket makes a listed one current, ReleaseCurrent tells the
 * listeners and clears it, and ReleaseTicket takes a ticket off the list. The order matters: a
 * current ticket has to go through ReleaseCurrent before ReleaseTicket will drop it. The names and
 * the flag in mSlotProperties describe the running interaction, so they are reset along with the
 * current ticket.
 */
#include "Data/GSOInteractionSlot.h"

#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamHUD.h"
#include "GloamNames.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOInteractionSlotTicket) {
  PROPERTY(mInteractant);
  PROPERTY_INT(mReservationMode);
  PROPERTY(mActionId);
  PROPERTY(mGroupName);
  PROPERTY(mZone);
  PROPERTY(mLocation);
  PROPERTY(mRotation);
  PROPERTY(mInteractionMethod);
  PROPERTY_INT(mUseFlags, CPF_Transient);
}

IMPLEMENT_CLASS(UGSOInteractionSlotTicketListener) {}

IMPLEMENT_STRUCT(FGSOSlotKindValue, GloamGame) {
  PROPERTY(mKind);
  PROPERTY(mValue);
}

// Tickets and listeners are transient: of the properties registered here, a saved slot keeps its
// zones and kind values.
IMPLEMENT_CLASS(UGSOInteractionSlot) {
  PROPERTY(mZones);
  PROPERTY(mTickets, CPF_Transient);
  PROPERTY(mCurrentTicket, CPF_Transient);
  PROPERTY(mTicketListeners, CPF_Transient);
  PROPERTY(mKindValues);
}

// With no ticket current, an empty list takes anyone who has the interactant interface. Once there
// are tickets, the interactant needs one of its own, or a shared one to join as type 0. With a
// ticket current, only type 0 on a shared ticket gets in.
UBOOL UGSOInteractionSlot::CanAccept(UObject* _Interactant) const {
  if (!_Interactant || IsOccupied()) return FALSE;
  IGloamSmartObjectInteractant* Interface = InterfaceCast<IGloamSmartObjectInteractant>(_Interactant);
  if (!Interface) return FALSE;
  if (!mCurrentTicket) {
    if (mTickets.Num() == 0) return TRUE;
    for (const UGSOInteractionSlotTicket* Ticket : mTickets) {
      if (!Ticket) continue;
      if (Ticket->mInteractant == _Interactant) return TRUE;
      if (Ticket->mReservationMode == GSOTICKET_Shared && Interface->GetInteractantType() == 0) return TRUE;
    }
    return FALSE;
  }
  return mCurrentTicket->mReservationMode == GSOTICKET_Shared && Interface->GetInteractantType() == 0;
}

// A ticket that is not in mTickets, such as one released earlier, is ignored. The ticket stays in
// the list while it is current.
void UGSOInteractionSlot::ActivateTicket(UGSOInteractionSlotTicket* _Ticket) {
  if (!_Ticket || !mTickets.ContainsItem(_Ticket)) return;
  mCurrentTicket = _Ticket;
  mCurrentInteractant = InterfaceCast<IGloamSmartObjectInteractant>(_Ticket->mInteractant);
}

namespace {

// Back to None without telling anyone; the value it had becomes its last value.
void ResetSlotName(FGSOPropertyList* _List, FName _Name) {
  auto* Value = _List ? _List->Find<FGSOPropertyName>(_Name) : nullptr;
  // A name that is already None returns before LastValue is touched, so a second reset does not
  // wipe out the last real name.
  if (!Value || Value->Value.IsNone()) return;
  Value->LastValue = Value->Value;
  Value->Value = NAME_None;
}

}  // namespace

// Only the interactant that holds the current ticket can end it. The ticket itself stays in
// mTickets until ReleaseTicket is called for it.
void UGSOInteractionSlot::ReleaseCurrent(UObject* _Interactant) {
  if (!mCurrentTicket || mCurrentTicket->mInteractant != _Interactant) return;
  // Held in a local so that each listener is told of the same ticket, whatever happens to
  // mCurrentTicket meanwhile.
  UGSOInteractionSlotTicket* Ticket = mCurrentTicket;
  // A listener may add another while it is told.
  const TArray<UGSOInteractionSlotTicketListener*> Listeners = mTicketListeners;
  // Listeners are told before anything is cleared, so they can still read the slot's current
  // ticket and its action name.
  for (UGSOInteractionSlotTicketListener* Listener : Listeners) {
    if (Listener) Listener->eventOnTicketReleased(Ticket);
  }
  mCurrentInteractant = nullptr;
  mCurrentTicket = nullptr;
  ResetSlotName(mSlotProperties, FName(NAME_mInteractantAnimStateId));
  ResetSlotName(mSlotProperties, FName(NAME_mCurrentActionId));
  if (auto* Force = mSlotProperties ? mSlotProperties->Find<FGSOPropertyBool>(FName(NAME_mInteractantForceLastAnimFrame)) : nullptr) {
    if (Force->Value) {
      // Reset in the same quiet way as the names: the old value moves to LastValue and no change
      // is queued.
      Force->LastValue = 1;
      Force->Value = 0;
    }
  }
}

UGSOInteractionZone* UGSOInteractionSlot::FindZone(FName _Name) const {
  for (UGSOInteractionZone* Zone : mZones) {
    if (Zone && Zone->mNameId == _Name) return Zone;
  }
  return nullptr;
}

// The first record of a kind wins; a kind without a record gives a default name.
FName UGSOInteractionSlot::FindByKind(BYTE _Kind) const {
  for (const FGSOSlotKindValue& Record : mKindValues) {
    if (Record.mKind == _Kind) return Record.mValue;
  }
  return FName();
}

void UGSOInteractionSlot::SetTicketPlacement(UGSOInteractionSlotTicket* _Ticket, UGSOInteractionZone* _Zone, const FVector& _Location,
                                             const FRotator& _Rotation) const {
  if (!_Ticket) return;
  _Ticket->mZone = _Zone;
  _Ticket->mLocation = _Location;
  _Ticket->mRotation = _Rotation;
}

void UGSOInteractionSlot::SetTicketGroupName(UGSOInteractionSlotTicket* _Ticket, FName _Name) const {
  if (_Ticket) _Ticket->mGroupName = _Name;
}

UGSOInteractionSlotTicket* UGSOInteractionSlot::FindTicket(QWORD _TicketId) const {
  // Id 0 finds nothing, even if a ticket in the list should carry it.
  if (_TicketId == 0) return nullptr;
  for (UGSOInteractionSlotTicket* Ticket : mTickets) {
    if (Ticket && Ticket->mTicketId == _TicketId) return Ticket;
  }
  return nullptr;
}

UGSOInteractionSlotTicket* UGSOInteractionSlot::CreateTicket(UObject* _Interactant, BYTE _InteractionMethod, BYTE _SlotKind,
                                                             FName _ActionId, FName _GroupName) {
  // While a ticket is current, a new one is made only if the current one is shared and the new one
  // exclusive. Shared over shared, or anything over an exclusive one, gives null, which the caller
  // has to expect. With no current ticket there is no limit, not even one ticket per interactant.
  if (mCurrentTicket && !(mCurrentTicket->mReservationMode == GSOTICKET_Shared && _SlotKind == GSOTICKET_Exclusive)) {
    return nullptr;
  }
  auto* Ticket = ConstructObject<UGSOInteractionSlotTicket>(this);
  Ticket->mInteractant = _Interactant;
  Ticket->mInteractionMethod = _InteractionMethod;
  Ticket->mReservationMode = _SlotKind;
  Ticket->mActionId = _ActionId;
  Ticket->mGroupName = _GroupName;
  Ticket->mUseFlags |= GSOTICKETUSE_Initialized;
  // Counted up and not given back on release, so a stale id does not find a later ticket.
  Ticket->mTicketId = ++mLastTicketId;
  mTickets.AddItem(Ticket);
  return Ticket;
}

void UGSOInteractionSlot::ReleaseTicket(UObject* _Interactant, UGSOInteractionSlotTicket* _Ticket) {
  (void)_Interactant;
  // The current ticket is refused here, since dropping it would skip the listeners and the reset
  // in ReleaseCurrent.
  if (!_Ticket || _Ticket == mCurrentTicket) return;
  // The object can outlive its place in the list, so the cleared flag marks it as out of use for
  // whoever still points to it.
  _Ticket->mUseFlags &= ~GSOTICKETUSE_Initialized;
  mTickets.RemoveItem(_Ticket);
}

void UGSOInteractionSlot::DrawDebug(UGloamDebugDrawComponent* _DebugDraw) const {
  if (!_DebugDraw || !IsSmartObjectDebugFlagSet(GSODEBUG_InteractionSlot)) return;
  auto NameOf = [this](FName _Name) {
    const auto* Value = mSlotProperties ? mSlotProperties->Find<FGSOPropertyName>(_Name) : nullptr;
    return Value ? Value->Value.ToString() : FString(TEXT("None"));
  };
  const UObject* Interactant = GetCurrentInteractant();
  IGloamSmartObjectInteractant* Current = InterfaceCast<IGloamSmartObjectInteractant>(const_cast<UObject*>(Interactant));
  // Exclusive: an NPC's kind-2 reservation.
  const UBOOL bExclusive = mCurrentTicket && mCurrentTicket->mReservationMode == GSOTICKET_Shared && Current &&
                           Current->GetInteractantType() == 1;
  const FVector Here(0.f, 0.f, 0.f);
  _DebugDraw->AddDebugString((SQWORD)(PTRINT)this,
                             FString::Printf(TEXT(" Current[ActionId: %s, InteractantAnimStateId: %s]"),
                                             *NameOf(FName(NAME_mCurrentActionId)), *NameOf(FName(NAME_mInteractantAnimStateId))),
                             FColor::Red, FVector2D(), 0.f, Here);
  // The address of mTickets serves as key because the line before already uses the slot's own
  // address.
  _DebugDraw->AddDebugString((SQWORD)(PTRINT)&mTickets,
                             FString::Printf(TEXT(" Status: [IsOccupied: %s, IsReserved: %d, AliveTicketCount: %d, IsReservedExclusively : %d]"),
                                             Interactant ? *Interactant->GetName() : TEXT("None"), mTickets.Num() > 0 ? 1 : 0,
                                             mTickets.Num(), bExclusive ? 1 : 0),
                             FColor::Red, FVector2D(), 0.f, Here);
}
