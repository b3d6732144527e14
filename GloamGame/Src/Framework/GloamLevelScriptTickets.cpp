#include "GloamLevelScriptTickets.h"

#include "Data/GSOInteractionSlot.h"
#include "GloamSmartObjectInterface.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamLevelScriptTicketRegistry) { IMPLEMENTS(IGloamSmartObjectInteractant); }

namespace {

UBOOL IsGone(const UObject* _Object) {
  const auto* Actor = Cast<AActor>(_Object);
  return !_Object || _Object->IsPendingKill() || (Actor && Actor->IsPendingKillActor());
}

}  // namespace

void UGloamLevelScriptTicketRegistry::Add(UGSOInteractionSlotTicket* _Ticket, IGloamSmartObjectInterface* _SmartObject,
                                          UObject* _Object) {
  FGloamLevelScriptTicket& Entry = mEntries(mEntries.Add());
  Entry.mTicket = _Ticket;
  Entry.mSmartObject = _SmartObject;
  Entry.mObject = _Object;
}

IGloamSmartObjectInterface* UGloamLevelScriptTicketRegistry::FindSmartObject(const UGSOInteractionSlotTicket* _Ticket) const {
  for (const FGloamLevelScriptTicket& Entry : mEntries) {
    if (Entry.mTicket == _Ticket) return IsGone(Entry.mObject) ? nullptr : Entry.mSmartObject;
  }
  return nullptr;
}

UBOOL UGloamLevelScriptTicketRegistry::HoldsAction(const IGloamSmartObjectInterface* _SmartObject, FName _ActionId) const {
  for (const FGloamLevelScriptTicket& Entry : mEntries) {
    if (Entry.mSmartObject == _SmartObject && Entry.mTicket && Entry.mTicket->mActionId == _ActionId) return TRUE;
  }
  return FALSE;
}

void UGloamLevelScriptTicketRegistry::Release(UGSOInteractionSlotTicket* _Ticket) {
  for (INT i = 0; i < mEntries.Num(); ++i) {
    if (mEntries(i).mTicket != _Ticket) continue;
    IGloamSmartObjectInterface* SmartObject = IsGone(mEntries(i).mObject) ? nullptr : mEntries(i).mSmartObject;
    mEntries.Remove(i);
    if (SmartObject) SmartObject->ReleaseInteractionSlot(this, _Ticket);
    return;
  }
}

void UGloamLevelScriptTicketRegistry::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FGloamLevelScriptTicket& Entry : mEntries) {
    if (Entry.mTicket) ObjectArray.AddItem(Entry.mTicket);
    if (Entry.mObject) ObjectArray.AddItem(Entry.mObject);
  }
}
