// Factories: classes whose default object makes new objects of the class it supports (the
// editor's importers, and makers the game looks up by name).
#pragma once

#include "UnObject.h"

class FOutputDevice;

class UFactory : public UObject {
  DECLARE_CLASS(UFactory, UObject, CLASS_Abstract, Engine)

public:
  // The class of the objects it makes.
  UClass* SupportedClass = nullptr;

  // A new object of the class, named so, in the outer; null (with the reason to Warn, when given)
  // when it cannot be made. The base makes a plain object of the supported class.
  virtual UObject* FactoryCreateNew(UClass* Class, UObject* InParent, FName Name, EObjectFlags Flags,
                                    UObject* Context, FOutputDevice* Warn);
};
