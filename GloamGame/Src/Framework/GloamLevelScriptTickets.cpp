#include "GloamLevelScriptTickets.h"

#include "Data/GSOInteractionSlot.h"
#include "GloamSmartObjectInterface.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamLevelScriptTicketRegistry) { IMPLEMENTS(IGloamSmartObjectInteractant); }

void UGloamLevelScriptTicketRegistry::Add(UGSOInteractionSlotTicket* _Ticket, IGloamSmartObjectInterface* _SmartObject) {
  FGloamLevelScriptTicket& Entry = mEntries(mEntries.Add());
  Entry.mTicket = _Ticket;
  Entry.mSmartObject = _SmartObject;
}

IGloamSmartObjectInterface* UGloamLevelScriptTicketRegistry::FindSmartObject(const UGSOInteractionSlotTicket* _Ticket) const {
  for (const FGloamLevelScriptTicket& Entry : mEntries) {
    if (Entry.mTicket == _Ticket) return Entry.mSmartObject;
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
    IGloamSmartObjectInterface* SmartObject = mEntries(i).mSmartObject;
    mEntries.Remove(i);
    if (SmartObject) SmartObject->ReleaseInteractionSlot(this, _Ticket);
    return;
  }
}

void UGloamLevelScriptTicketRegistry::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FGloamLevelScriptTicket& Entry : mEntries) {
    if (Entry.mTicket) ObjectArray.AddItem(Entry.mTicket);
  }
}
