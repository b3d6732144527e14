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
  // The debug menu's "Force MIAV Instanciation" choice: index 1 forces, 0 leaves it to the manager.
  SCRIPT_NATIVE(void, OnForceMIAVInstanciationChanged, (BYTE _Index, const FString& _Value, const FString& _Category, const FString& _Name))
};

// The multiplier a squeeze-through gives the asynchronous loader while it runs (1 until changed).
FLOAT GetSOStreamingAsyncLoadingMultiplier();
