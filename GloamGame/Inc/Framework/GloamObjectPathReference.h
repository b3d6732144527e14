// A reference to an object by its full path and its class, for records that must outlive the
// object's level: it resolves again once the level is back. Paths compare without regard to case;
// the classes must be the same.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnString.h"

struct FGloamObjectPathReference {
  FString mPathName;
  UClass* mClass = nullptr;

  // The empty reference for null.
  static FGloamObjectPathReference Of(const UObject* _Object);
  // The live object of exactly that class at the path, in any package; null for an empty path or
  // a missing class.
  UObject* Resolve() const;
  bool operator==(const FGloamObjectPathReference& _Other) const;

private:
  // The path's names, outermost first, taken once: a reference is resolved every frame.
  mutable TArray<FName> mPathNames;
};
DWORD GetTypeHash(const FGloamObjectPathReference& _Reference);
