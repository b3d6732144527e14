// An object that keeps a list of other objects (content lists, sets of assets that load
// together); what it lists stays loaded while it does.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

class UObjectReferencer : public UObject {
  DECLARE_CLASS(UObjectReferencer, UObject, 0, Engine)

public:
  TArray<UObject*> ReferencedObjects;
};
