/*
 * Passes a combo lock's slot change to the Kismet events generated on the smart object, activating
 * those that match its group and slot.
 */
#include "GloamComboLockNotify.h"

#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "UnActor.h"

void NotifyComboLockSlotChanged(INT _SlotIndex, INT _NewState, INT _Change, INT _bByPlayer, UObject* _Interactant,
                                AActor* _SmartObject, FName _Group) {
  if (!_SmartObject) return;
  // A handler may add or remove events.
  const TArray<UObject*> Events = _SmartObject->GeneratedEvents;
  for (UObject* Object : Events) {
    auto* Event = Cast<UGloamSeqEvt_SOEventReceiverComboLockStateChange>(Object);
    if (!Event || Event->IsPendingKill() || Event->mGroupName != _Group || Event->mSlotIndex != _SlotIndex) continue;
    // The values are stored before CheckActivate so that whatever the activation runs can already
    // read this change.
    Event->mNewState = _NewState;
    Event->mDirection = _Change;
    Event->mChangedByPlayer = _bByPlayer;
    Event->CheckActivate(_SmartObject, Cast<AActor>(_Interactant));
  }
}
