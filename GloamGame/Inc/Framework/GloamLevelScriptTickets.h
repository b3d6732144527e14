// The level scripts' interaction tickets: one registry for the running game, shared by every
// level-script request. It is also the interactant the level scripts reserve slots as.
#pragma once

#include "GloamSmartObjectInteractantInterface.h"
#include "UnArray.h"
#include "UnObject.h"

class IGloamSmartObjectInterface;
class UGSOInteractionSlotTicket;

struct FGloamLevelScriptTicket {
  UGSOInteractionSlotTicket* mTicket = nullptr;
  IGloamSmartObjectInterface* mSmartObject = nullptr;
  // What implements mSmartObject: kept from the collector while listed, and asked whether it is
  // still in play before it is called.
  UObject* mObject = nullptr;
};

class UGloamLevelScriptTicketRegistry : public UObject, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(UGloamLevelScriptTicketRegistry, UObject, 0, GloamGame)

public:
  NOT_REFLECTED TArray<FGloamLevelScriptTicket> mEntries;

  // A level-script interactant.
  BYTE GetInteractantType() override { return 2; }
  UBOOL IsInteracting() override { return mEntries.Num() > 0; }
  AGloamSmartObject* GetInteractingSmartObject() const override { return nullptr; }

  void Add(UGSOInteractionSlotTicket* _Ticket, IGloamSmartObjectInterface* _SmartObject, UObject* _Object);
  // The smart object the ticket was taken on; null when it is not registered or has gone.
  IGloamSmartObjectInterface* FindSmartObject(const UGSOInteractionSlotTicket* _Ticket) const;
  // A ticket of that action id is registered on the object.
  UBOOL HoldsAction(const IGloamSmartObjectInterface* _SmartObject, FName _ActionId) const;
  // The ticket's slot is given back on its smart object and its entry goes.
  void Release(UGSOInteractionSlotTicket* _Ticket);

  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};
