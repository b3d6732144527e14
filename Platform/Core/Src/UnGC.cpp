// The garbage collector: hooks, marking from the roots, then the two-phase destruction.
#include "UnGC.h"

#include "UnClass.h"
#include "UnObjPrivate.h"
#include "UnOutputDevice.h"

#include <vector>

constinit TMulticastHook<void()> GPreGarbageCollectHook;
constinit TMulticastHook<void()> GPostGarbageCollectHook;

// Keeps a reference only when it passes the filter: no LimitOuter lets everything through,
// bRequireDirectOuter wants LimitOuter as the immediate outer, and otherwise any depth inside it
// will do. An object referenced twice is listed once.
void FArchiveObjectReferenceCollector::HandleObjectReference(UObject*& Object) {
  if (!Object || !ObjectArray) return;
  if (LimitOuter && (bRequireDirectOuter ? Object->GetOuter() != LimitOuter : !Object->IsIn(LimitOuter))) return;
  ObjectArray->AddUniqueItem(Object);
}

namespace {

// Marks what the object under visit references; clears references to pending-kill objects.
class FGarbageCollectorArchive : public FReferenceCollectorArchive {
public:
  explicit FGarbageCollectorArchive(std::vector<UObject*>& InWork) : Work(InWork) {}

  // Reached: no longer unreachable, and its own references are visited later.
  void Mark(UObject* Object) {
    // The flag doubles as the visited mark. Clearing it before the push means an object enters the
    // work list at most once, so reference cycles end.
    if (Object && Object->HasAnyFlags(RF_Unreachable)) {
      Object->ClearFlags(RF_Unreachable);
      Work.push_back(Object);
    }
  }
  void HandleObjectReference(UObject*& Object) override {
    if (!Object) return;
    if (Object->IsPendingKill()) {
      // Object is the referencing slot itself, so this nulls the pointer inside its holder and
      // nothing dangles once the target is deleted.
      Object = nullptr;
      return;
    }
    Mark(Object);
  }

private:
  std::vector<UObject*>& Work;
};

}  // namespace

UBOOL UObject::IsGarbageCollecting() { return FObjectSystem::Get().bCollecting; }

void UObject::RequestCollectGarbage(UBOOL bFullPurge) {
  FObjectSystem& System = FObjectSystem::Get();
  // While a request is pending, a later one can only raise it to a full purge: TRUE followed by
  // FALSE stays TRUE. With none pending, the stale value is overwritten.
  System.bCollectFullPurge = System.bCollectRequested ? (System.bCollectFullPurge || bFullPurge) : bFullPurge;
  System.bCollectRequested = true;
}

UBOOL UObject::IsGarbageCollectRequested() { return FObjectSystem::Get().bCollectRequested; }

UBOOL UObject::ConditionalCollectGarbage() {
  FObjectSystem& System = FObjectSystem::Get();
  if (!System.bCollectRequested || System.bCollecting) return FALSE;
  CollectGarbage(GARBAGE_COLLECTION_KEEPFLAGS, System.bCollectFullPurge);
  return TRUE;
}

// Must run on the object thread. The purge flag changes nothing here, as each collection destroys
// all it finds unreachable before returning.
void UObject::CollectGarbage(EObjectFlags KeepFlags, UBOOL /*bPerformFullPurge*/) {
  CheckObjectThread();
  FObjectSystem& System = FObjectSystem::Get();
  if (System.bCollecting) {
    debugf(NAME_Warning, "CollectGarbage was called during a collection; the call is ignored");
    return;
  }
  System.bCollecting = true;
  // The destructor lowers the flag on scope exit, so it is still up while both hooks and the
  // destruction calls run, and a nested collection from them is refused.
  struct FReset {
    FObjectSystem& System;
    ~FReset() { System.bCollecting = false; }
  } Reset{System};
  // This collection serves any request made so far; one made while it runs stays pending.
  System.bCollectRequested = false;

  GPreGarbageCollectHook.Broadcast();

  // Mark.
  std::vector<UObject*>& Work = System.CollectWork;
  Work.clear();
  for (UObject* Object : System.Objects) {
    if (!Object) continue;
    // Root-set and native objects survive even when pending kill; KeepFlags protect only objects
    // that are not.
    const UBOOL bRoot = Object->HasAnyFlags(RF_RootSet | RF_Native) ||
                        (Object->HasAnyFlags(KeepFlags) && !Object->IsPendingKill());
    if (bRoot) {
      Object->ClearFlags(RF_Unreachable);
      Work.push_back(Object);
    } else {
      Object->SetFlags(RF_Unreachable);
    }
  }
  FGarbageCollectorArchive Collector(Work);
  TArray<UObject*>& Referenced = System.CollectReferenced;
  // An explicit stack replaces recursion, so a long chain of references cannot exhaust the call
  // stack.
  while (!Work.empty()) {
    UObject* Object = Work.back();
    Work.pop_back();
    // What an object stands on stays, pending kill or not.
    Collector.Mark(Object->GetClass());
    Collector.Mark(Object->GetOuter());
    Collector.Mark(Object->GetArchetype());
    Object->Serialize(Collector);
    Referenced.Reset();
    Object->AddReferencedObjects(Referenced);
    for (UObject* Other : Referenced) {
      // These entries are copies in an array, so a pending-kill object is skipped here and the
      // holder's own pointer is left as it was.
      if (Other && !Other->IsPendingKill()) Collector.Mark(Other);
    }
  }

  // Purge: every unreachable object begins its destruction before any finishes it.
  std::vector<UObject*>& Doomed = System.CollectDoomed;
  Doomed.clear();
  for (UObject* Object : System.Objects) {
    if (Object && Object->HasAnyFlags(RF_Unreachable)) Doomed.push_back(Object);
  }
  for (UObject* Object : Doomed) Object->ConditionalBeginDestroy();
  for (UObject* Object : Doomed) Object->ConditionalFinishDestroy();
  // Memory is released only after every doomed object has finished, so destruction code may still
  // touch another doomed object.
  for (UObject* Object : Doomed) delete Object;
  Doomed.clear();

  GPostGarbageCollectHook.Broadcast();
}
