/*
 * Keeps a list of interaction slot tickets, each paired with the smart object that issued it, so a
 * ticket can be given back later from the ticket alone. Register adds a pair, AddReferencedObjects
 * shows both halves to the garbage collector while the pair is listed, and
 * ReleaseLevelScriptTicket looks the ticket up in the current game's registry, has the smart
 * object release the slot and then drops the pair.
 */
#include "GloamLevelScriptTickets.h"

#include "Data/GSOInteractionSlot.h"
#include "GloamGameInfo.h"
#include "GloamSmartObjectDebugSettings.h"
#include "GloamSmartObjectInterface.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamLevelScriptTicketRegistry) {}
IMPLEMENT_CLASS(UGloamSmartObjectDebugSettings) { PROPERTY_INT(mFlags); }

void UGloamLevelScriptTicketRegistry::Register(UGSOInteractionSlotTicket* _Ticket,
                                               const TScriptInterface<IGloamSmartObjectInterface>& _SmartObject) {
  // Both halves must be present, so a listed entry starts out with a ticket and a smart object
  // that can release it.
  if (!_Ticket || !_SmartObject.GetInterface()) return;
  FGloamLevelScriptTicketEntry Entry;
  Entry.mTicket = _Ticket;
  Entry.mSmartObject = _SmartObject;
  mEntries.AddItem(Entry);
}

void UGloamLevelScriptTicketRegistry::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (const FGloamLevelScriptTicketEntry& Entry : mEntries) {
    if (Entry.mTicket) ObjectArray.AddItem(Entry.mTicket);
    if (UObject* Object = Entry.mSmartObject.GetObject()) ObjectArray.AddItem(Object);
  }
}

void ReleaseLevelScriptTicket(UGSOInteractionSlotTicket* _Ticket) {
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  UGloamLevelScriptTicketRegistry* Registry = Game ? Game->LevelScriptTickets : nullptr;
  if (!Registry || !_Ticket) return;
  for (INT Index = 0; Index < Registry->mEntries.Num(); ++Index) {
    if (Registry->mEntries(Index).mTicket != _Ticket) continue;
    // This is a copy, not a reference, because ReleaseInteractionSlot may edit mEntries and move
    // or free the element it came from.
    const FGloamLevelScriptTicketEntry Entry = Registry->mEntries(Index);
    if (auto* SmartObject = static_cast<IGloamSmartObjectInterface*>(Entry.mSmartObject.GetInterface())) {
      SmartObject->ReleaseInteractionSlot(Registry, _Ticket);
    }
    // The release may have edited the list: find the entry again.
    const INT Current = Registry->mEntries.IsValidIndex(Index) && Registry->mEntries(Index).mTicket == _Ticket ? Index : INDEX_NONE;
    if (Current != INDEX_NONE) Registry->mEntries.Remove(Current);
    return;
  }
}
