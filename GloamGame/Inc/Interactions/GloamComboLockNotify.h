// What the combination lock's owner hears when a slot moves without the player's hand on it.
#pragma once

#include "UnName.h"

class AActor;
class UObject;

// A slot of the lock of _Group on _SmartObject moved to _NewState by _Change: the slot's state
// events of that group fire with the new state, the step and the changed-by-player bit
// (_bByPlayer), the interactant (or none) as instigator.
void NotifyComboLockSlotChanged(INT _SlotIndex, INT _NewState, INT _Change, INT _bByPlayer, UObject* _Interactant,
                                AActor* _SmartObject, FName _Group);
