// The game's registry of the tickets that level-script interaction requests hold: one list for
// every such request, and the registry stands as the tickets' owner towards the smart objects.
#pragma once

#include "GloamSmartObjectInteractantInterface.h"
#include "UnInterface.h"
#include "UnObject.h"
#include "UnInterface.h"

class IGloamSmartObjectInterface;
class UGSOInteractionSlotTicket;

struct FGloamLevelScriptTicketEntry {
  UGSOInteractionSlotTicket* mTicket = nullptr;
  TScriptInterface<IGloamSmartObjectInterface> mSmartObject;
};

// The level scripts reserve interaction slots as it: a level-script interactant.
class UGloamLevelScriptTicketRegistry : public UObject, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(UGloamLevelScriptTicketRegistry, UObject, 0, GloamGame)

public:
  NOT_REFLECTED TArray<FGloamLevelScriptTicketEntry> mEntries;

  BYTE GetInteractantType() override { return 2; }
  UBOOL IsInteracting() override { return mEntries.Num() > 0; }
  AGloamSmartObject* GetInteractingSmartObject() const override { return nullptr; }
  // A level script has no animation for the smart object to drive.
  FAnimBlackboard* GetAnimationInputBlackboard() override { return nullptr; }
  FAnimBlackboard* GetAnimationOutputBlackboard() override { return nullptr; }

  void Register(UGSOInteractionSlotTicket* _Ticket, const TScriptInterface<IGloamSmartObjectInterface>& _SmartObject);
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};

// The first entry of that ticket gives it back to its smart object (the registry as its owner) and
// leaves the list; nothing for a ticket that is not registered or without a running game.
void ReleaseLevelScriptTicket(UGSOInteractionSlotTicket* _Ticket);
