// The game info's AI manager: here, its registry of the smart objects the AI uses.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class AActor;

class UGloamAIManager : public UObject {
  DECLARE_CLASS(UGloamAIManager, UObject, 0, GloamGame)

public:
  TArray<AActor*> mSmartObjects;
};

// Lists the smart object with the manager (once); its index in the list.
INT AddSmartObject(UGloamAIManager* _Manager, AActor* _SmartObject);
