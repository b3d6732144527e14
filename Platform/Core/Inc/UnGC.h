// Garbage collection: the pre- and post-collection hooks and the archives that gather object
// references.
//
// UObject::CollectGarbage marks every object reachable from the root set (RF_RootSet), native
// objects and objects with the keep flags, through each object's class, outer and archetype,
// its reflected references (object properties, arrays, structs and maps holding them), the
// references its Serialize reports to a collector, and its AddReferencedObjects. Reflected and
// serialised references to pending-kill objects are cleared on the way. Then every object not
// reached has BeginDestroy called, then FinishDestroy, and is freed, in object-table order.
#pragma once

#include "CoreTypes.h"
#include "UnArchive.h"
#include "UnArray.h"
#include "UnHook.h"
#include "UnObjBase.h"

// Before marking, once per collection, by priority (lower first). The engine's tick manager
// purges its lists at PREGC_HOOK_TickManagerPurge; the game uses other priorities.
enum {
  PREGC_HOOK_TickManagerPurge = 16,
};
extern TMulticastHook<void()> GPreGarbageCollectHook;
// After the unreachable objects are freed, once per collection, by priority (lower first).
extern TMulticastHook<void()> GPostGarbageCollectHook;

// The base of archives that gather references: every "Ar << Object" goes to
// HandleObjectReference, which may change the reference (clear it).
class FReferenceCollectorArchive : public FArchive {
public:
  FReferenceCollectorArchive() { ArIsObjectReferenceCollector = true; }
  FArchive& operator<<(UObject*& Object) override {
    HandleObjectReference(Object);
    return *this;
  }
  virtual void HandleObjectReference(UObject*& Object) = 0;
};

// Gathers the objects an object references (each once, in the order met) into a list; with a
// limit outer, only objects inside it (directly inside it with bRequireDirectOuter).
class FArchiveObjectReferenceCollector : public FReferenceCollectorArchive {
public:
  explicit FArchiveObjectReferenceCollector(TArray<UObject*>* InObjectArray, UObject* InLimitOuter = nullptr,
                                            UBOOL bInRequireDirectOuter = FALSE)
      : ObjectArray(InObjectArray), LimitOuter(InLimitOuter), bRequireDirectOuter(bInRequireDirectOuter) {}
  void HandleObjectReference(UObject*& Object) override;

private:
  TArray<UObject*>* ObjectArray;
  UObject* LimitOuter;
  UBOOL bRequireDirectOuter;
};
