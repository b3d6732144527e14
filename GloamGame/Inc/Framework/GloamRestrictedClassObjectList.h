// A list asset whose objects must be of the classes it allows (an empty list of classes allows
// any).
#pragma once

#include "UnObjectReferencer.h"

class UGloamRestrictedClassObjectList : public UObjectReferencer {
  DECLARE_CLASS(UGloamRestrictedClassObjectList, UObjectReferencer, 0, GloamGame)

public:
  TArray<UClass*> mAllowedClasses;

  UBOOL IsAllowed(const UObject* _Object) const;
  // Drops the empty entries.
  void RemoveEmptyEntries();
};
