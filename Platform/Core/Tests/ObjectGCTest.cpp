// Garbage collection: what keeps objects alive, what clears references, destruction and hooks.
#include "ObjectTestClasses.h"

#include "UnErrors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Builds small graphs of test objects, runs UObject::CollectGarbage and checks which objects
// survive, which references become null and what the destruction log holds. Objects are looked up
// by name afterwards, since a pointer to a collected object cannot be followed. A graph usually
// hangs from one rooted object, and a test that roots something unroots it before it ends, so that
// it does not stay alive for the next one. The later tests cover the callbacks around a
// collection, deferred requests, reuse of table slots and the fatal error for an incomplete
// BeginDestroy.
class ObjectGCTest : public FObjectTest {};

// Whether an object of that name still exists in the transient package.
bool Alive(const TCHAR* Name) { return UObject::StaticFindObjectFast(nullptr, UObject::GetTransientPackage(), FName(Name)) != nullptr; }

// With the default outer the object lands in the transient package, where Alive looks. One made
// inside another object, like Inner below, would not be found there.
UTestThing* Make(const TCHAR* Name, UObject* Outer = INVALID_OBJECT) {
  return ConstructObject<UTestThing>(Outer, FName(Name));
}

TEST_F(ObjectGCTest, AnObjectHeldOnlyByAReflectedPropertyLivesUntilThePropertyIsCleared) {
  UTestThing* Root = Make(TEXT("Root"));
  Root->AddToRoot();
  Root->Ref = Make(TEXT("Held"));
  Make(TEXT("Loose"));

  UObject::CollectGarbage();
  EXPECT_TRUE(Alive(TEXT("Held")));
  EXPECT_FALSE(Alive(TEXT("Loose")));
  // The whole log is compared, so this also shows that neither Root nor Held was destroyed.
  EXPECT_EQ(TestLog(), std::vector<std::string>{"BeginDestroy Loose"});

  // Without this the log would still hold Loose's entry and the next comparison would fail.
  TestLog().clear();
  Root->Ref = nullptr;
  UObject::CollectGarbage();
  EXPECT_FALSE(Alive(TEXT("Held")));
  EXPECT_EQ(TestLog(), std::vector<std::string>{"BeginDestroy Held"});
  EXPECT_TRUE(Alive(TEXT("Root")));
  Root->RemoveFromRoot();
}

TEST_F(ObjectGCTest, ReferencesAreFollowedThroughEveryKindOfHolder) {
  UTestThing* Root = Make(TEXT("Root"));
  Root->AddToRoot();
  Root->Refs.AddItem(Make(TEXT("InArray")));
  Root->Record.Target = Make(TEXT("InStruct"));
  Root->RefsByName.Set(FName(TEXT("Key")), Make(TEXT("InMap")));
  // Hidden is not among the reflected properties of UTestThing, so the object must be reported to
  // the collector in some other way than Ref or Refs.
  Root->Hidden = Make(TEXT("Native"));
  UTestSerializer* Serializer = ConstructObject<UTestSerializer>(INVALID_OBJECT, FName(TEXT("Serializer")));
  Root->Ref = Serializer;
  // Reached in two steps: Root->Ref holds Serializer, and Serializer holds this one.
  Serializer->Private = Make(TEXT("Serialized"));
  // An object keeps its outer and its archetype.
  UTestThing* Outer = Make(TEXT("Outer"));
  UTestThing* Archetype = Make(TEXT("Archetype"));
  UTestThing* Inner = Cast<UTestThing>(UObject::StaticConstructObject(UTestThing::StaticClass(), Outer, FName(TEXT("Inner")),
                                                                     RF_NoFlags, Archetype));
  // Outer and Archetype have no other holder, so rooting Inner alone tests that it keeps both.
  Inner->AddToRoot();

  UObject::CollectGarbage();
  for (const TCHAR* Name : {TEXT("InArray"), TEXT("InStruct"), TEXT("InMap"), TEXT("Native"), TEXT("Serializer"),
                            TEXT("Serialized"), TEXT("Outer"), TEXT("Archetype")}) {
    EXPECT_TRUE(Alive(Name)) << Name;
  }
  EXPECT_TRUE(TestLog().empty());
  // Classes, their default objects and the transient package are never collected.
  EXPECT_TRUE(UTestThing::StaticClass()->GetDefaultObjectIfMade());
  EXPECT_TRUE(UObject::GetTransientPackage());

  Root->RemoveFromRoot();
  Inner->RemoveFromRoot();
  UObject::CollectGarbage();
  // With the roots gone the same objects must go too, which shows that nothing else was keeping
  // them alive.
  for (const TCHAR* Name : {TEXT("Root"), TEXT("InArray"), TEXT("Serialized"), TEXT("Outer"), TEXT("Archetype")}) {
    EXPECT_FALSE(Alive(Name)) << Name;
  }
}

TEST_F(ObjectGCTest, ReferencesToPendingKillObjectsAreClearedAndTheObjectsFreed) {
  UTestThing* Root = Make(TEXT("Root"));
  Root->AddToRoot();
  UTestThing* Doomed = Make(TEXT("Doomed"));
  UTestThing* Kept = Make(TEXT("Kept"));
  Root->Ref = Doomed;
  Root->Refs = {Doomed, Kept};
  Root->Record.Target = Doomed;
  Root->RefsByName.Set(FName(TEXT("Doomed")), Doomed);
  Root->RefsByName.Set(FName(TEXT("Kept")), Kept);
  Root->Hidden = Doomed;
  Doomed->MarkPendingKill();

  UObject::CollectGarbage();
  EXPECT_EQ(Root->Ref, nullptr);
  // The element is nulled where it stands and not removed: two elements before, two after, with
  // Kept still at index 1.
  EXPECT_EQ(Root->Refs, (TArray<UObject*>{nullptr, Kept}));
  EXPECT_EQ(Root->Record.Target, nullptr);
  EXPECT_EQ(Root->RefsByName.FindRef(FName(TEXT("Doomed"))), nullptr);
  EXPECT_EQ(Root->RefsByName.FindRef(FName(TEXT("Kept"))), Kept);
  EXPECT_FALSE(Alive(TEXT("Doomed")));
  EXPECT_TRUE(Alive(TEXT("Kept")));
  // A natively held pointer is the class's own business.
  Root->Hidden = nullptr;
  Root->RemoveFromRoot();
}

std::vector<int> GHookOrder;
UTestThing* GHookRoot = nullptr;
void HookA() { GHookOrder.push_back(3); }
void HookB() {
  GHookOrder.push_back(16);
  // Hooks run before marking: what they release goes in this collection.
  GHookRoot->Ref = nullptr;
}
void HookC() { GHookOrder.push_back(0); }

TEST_F(ObjectGCTest, PreCollectionHooksRunInSlotOrderBeforeMarking) {
  GHookOrder.clear();
  GHookRoot = Make(TEXT("HookRoot"));
  GHookRoot->AddToRoot();
  GHookRoot->Ref = Make(TEXT("Released"));
  // Registered as 3, the purge slot, then 0, so the expected 0, 3, 16 cannot come from the order
  // of registration. The numbers are what the hooks push themselves.
  FHookRegistration A = GPreGarbageCollectHook.Add(&HookA, 3);
  FHookRegistration B = GPreGarbageCollectHook.Add(&HookB, PREGC_HOOK_TickManagerPurge);
  FHookRegistration C = GPreGarbageCollectHook.Add(&HookC, 0);

  UObject::CollectGarbage();
  EXPECT_EQ(GHookOrder, (std::vector<int>{0, 3, 16}));
  EXPECT_FALSE(Alive(TEXT("Released")));
  GHookRoot->RemoveFromRoot();
}

TEST_F(ObjectGCTest, PostCollectionHooksRunInSlotOrderOnceTheUnreachableAreGone) {
  Make(TEXT("Doomed"));
  std::vector<int> Order;
  std::vector<bool> DoomedAliveAtHook;
  // The later slot is registered first, so the order 1, 4 has to come from the slot numbers.
  FHookRegistration Late = GPostGarbageCollectHook.Add([&] { Order.push_back(4); }, 4);
  FHookRegistration Early = GPostGarbageCollectHook.Add(
      [&] {
        Order.push_back(1);
        // The look-up is made while the hook runs; checking after the collection would not show
        // when Doomed went. One entry also means that the hook ran once.
        DoomedAliveAtHook.push_back(Alive(TEXT("Doomed")));
      },
      1);

  UObject::CollectGarbage();
  EXPECT_EQ(Order, (std::vector<int>{1, 4}));
  EXPECT_EQ(DoomedAliveAtHook, (std::vector<bool>{false}));
}

TEST_F(ObjectGCTest, ACollectSoonRequestIsServedAtTheNextSafePoint) {
  Make(TEXT("Waiting"));
  // Without a request this call collects nothing and returns false, although Waiting is already
  // unreachable.
  EXPECT_FALSE(UObject::ConditionalCollectGarbage());
  EXPECT_TRUE(Alive(TEXT("Waiting")));
  UObject::RequestCollectGarbage();
  EXPECT_TRUE(UObject::IsGarbageCollectRequested());
  EXPECT_TRUE(Alive(TEXT("Waiting")));
  EXPECT_TRUE(UObject::ConditionalCollectGarbage());
  EXPECT_FALSE(Alive(TEXT("Waiting")));
  EXPECT_FALSE(UObject::IsGarbageCollectRequested());
  // The request was used up by the collection above, so one request gives one collection.
  EXPECT_FALSE(UObject::ConditionalCollectGarbage());
}

// A package loaded again, after the collector freed the last load's objects, walks in the order its
// objects were made (a map places its actors in that order).
TEST_F(ObjectGCTest, ObjectsMadeIntoFreedSlotsIterateInTheOrderTheyWereMade) {
  const TCHAR* Names[] = {TEXT("First"), TEXT("Second"), TEXT("Third"), TEXT("Fourth")};
  for (const TCHAR* Name : Names) Make(Name);
  // Nothing holds the first four, so this frees their table slots for the second batch to be made
  // into.
  UObject::CollectGarbage();
  for (const TCHAR* Name : Names) ASSERT_FALSE(Alive(Name));
  std::vector<UTestThing*> Made;
  for (const TCHAR* Name : Names) Made.push_back(Make(Name));
  std::vector<UTestThing*> Walked;
  for (TObjectIterator<UTestThing> It; It; ++It) {
    if (std::find(Made.begin(), Made.end(), *It) != Made.end()) Walked.push_back(*It);
  }
  EXPECT_EQ(Walked, Made);
}

TEST_F(ObjectGCTest, ABeginDestroyThatSkipsTheBaseIsAFatalError) {
  ConstructObject<UTestBadDestroy>(INVALID_OBJECT, FName(TEXT("Bad")));
  // Stays empty if no fatal error is thrown, and then the search below fails the test.
  std::string Report;
  try {
    FScopedErrorCapture Capture;
    UObject::CollectGarbage();
  } catch (const FFatalErrorException& Error) {
    Report = *Error.GetReport();
  }
  EXPECT_NE(Report.find("TestBadDestroy Transient.Bad failed to route BeginDestroy"), std::string::npos);
  // The next collection finishes it.
  UObject::CollectGarbage();
  EXPECT_FALSE(Alive(TEXT("Bad")));
}

}  // namespace
