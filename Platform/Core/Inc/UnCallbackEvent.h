// The engine's and the editor's numbered notifications (a map changed, an object changed, ...):
// one hook, told the notification's number and its argument, a flag or an object (the other 0).
// Receivers keep their registration while they listen and reset it before they go. Game thread
// only.
#pragma once

#include "CoreTypes.h"
#include "UnHook.h"

class UObject;

extern TMulticastHook<void(INT Type, DWORD Flag, UObject* Object)> GCallbackEvent;
