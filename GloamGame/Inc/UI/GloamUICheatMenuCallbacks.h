// The callbacks the cheat menu's entries call by name.
#pragma once

#include "UnObject.h"
#include "UnScript.h"

class UGloamUICheatMenuCallbacks : public UObject {
  DECLARE_CLASS(UGloamUICheatMenuCallbacks, UObject, CLASS_Transient, GloamGame)

public:
  // The asynchronous loader's multiplier during squeeze-throughs: _Multiplier clamped into [1, 50].
  SCRIPT_NATIVE(void, ChangeSOStreamingAsyncLoadingMultiplier, (INT _Multiplier))
  // The massive IAV manager's forced instantiation, switched on (non-zero) or off; nothing without
  // a running game or its manager.
  SCRIPT_NATIVE(void, ForceMIAVInstanciation, (INT _bForce))
};

// The multiplier a squeeze-through gives the asynchronous loader while it runs (1 until changed).
FLOAT GetSOStreamingAsyncLoadingMultiplier();
