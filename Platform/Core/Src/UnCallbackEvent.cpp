// The engine's numbered notifications.
#include "UnCallbackEvent.h"

constinit TMulticastHook<void(INT, DWORD, UObject*)> GCallbackEvent;
