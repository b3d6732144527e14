// The engine-side shells of the game's global variables: the manager keeps a map from an 8-byte
// key to a heap record and frees them; what the game stores there is its own.
#pragma once

#include "UnMap.h"
#include "UnObject.h"
#include "UnScript.h"

struct FGlobalVariableRecord {
  TArray<BYTE> Data;
};

class UGlobalVariableManager : public UObject {
  DECLARE_CLASS(UGlobalVariableManager, UObject, 0, Engine)

public:
  NOT_REFLECTED TMap<QWORD, FGlobalVariableRecord*> mEntries;
  TArray<UObject*> mVariables;

  SCRIPT_NATIVE(void, Initialize, ())
  void BeginDestroy() override;
};

class UGlobalVariable : public UObject {
  DECLARE_CLASS(UGlobalVariable, UObject, 0, Engine)

public:
  INT mValue = 0;
};
