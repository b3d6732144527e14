// The script bridge: natives and their thunks, script events and handlers, delegates,
// interfaces.
#include "ObjectTestClasses.h"

#include "CoreTestHelpers.h"
#include "UnErrors.h"
#include "UnOutputDevice.h"
#include "UnScriptHandlers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Calls script functions through ProcessEvent, the event and delegate callers and interface
// pointers, and checks which body ran: a native, a registered handler, a delegate's target or
// none. Parameters travel in one block laid out by the UFunction, and results and out values are
// read back from that block or from the caller's variable. The handlers that take hold are scoped
// objects writing to a local vector declared before them, so the vector outlives them. Comparing
// that vector at the end proves both which calls arrived and their order.
class ObjectScriptTest : public FObjectTest {};

TEST_F(ObjectScriptTest, NativeThunksUnpackTheBlockAndReachOverrides) {
  UFunction* Function = UTestThing::StaticClass()->FindFunctionByName(FName(TEXT("AddCount")));
  ASSERT_TRUE(Function);
  EXPECT_TRUE(Function->HasAnyFunctionFlags(FUNC_Native));
  // The return value counts as a parameter: Amount, Scale and the result make 3, and at 4 bytes
  // each they sit at offsets 0, 4 and 8 of a 12-byte block.
  EXPECT_EQ(Function->NumParms, 3);
  EXPECT_EQ(Function->ParmsSize, 12);
  EXPECT_EQ(Function->ReturnValueOffset, 8);
  EXPECT_EQ(Function->FindParm(FName(TEXT("Scale")))->Offset, 4);
  EXPECT_TRUE(Function->GetReturnProperty()->HasAnyPropertyFlags(CPF_ReturnParm));
  EXPECT_EQ(FindNativeFunction(FName(TEXT("TestThing")), FName(TEXT("AddCount"))), &UTestThing::execAddCount);

  UTestThing* Base = ConstructObject<UTestThing>();
  UTestDerived* Derived = ConstructObject<UTestDerived>();
  // Both objects start at Count 3 and 4 * 2.5 adds 10, so Count ends at 13 in each. The derived
  // override adds 1000 to what it returns but not to Count, so 1013 shows that the thunk made a
  // virtual call.
  for (UTestThing* Object : {Base, static_cast<UTestThing*>(Derived)}) {
    FScriptParms Parms(Object->FindFunctionChecked(FName(TEXT("AddCount"))));
    Parms.Parm<INT>(TEXT("Amount")) = 4;
    Parms.Parm<FLOAT>(TEXT("Scale")) = 2.5f;
    Object->ProcessEvent(Parms.GetFunction(), Parms.GetData());
    EXPECT_EQ(Object->Count, 13);
    EXPECT_EQ(Parms.ReturnValue<INT>(), Object == Base ? 13 : 1013);
  }
  // A function of another class is refused rather than called on the wrong object.
  UTestUsable* Other = ConstructObject<UTestUsable>();
  FScriptParms Parms(Function);
  // The capture lives inside the block, so it is in force when the error is raised and gone once
  // the exception has left.
  EXPECT_THROW(
      {
        FScopedErrorCapture Capture;
        Other->ProcessEvent(Function, Parms.GetData());
      },
      FFatalErrorException);
}

TEST_F(ObjectScriptTest, EventsReachTheHandlerOfTheMostDerivedClass) {
  std::vector<std::string> Calls;
  // Adds to OutBonus instead of setting it, so the caller's starting value has to reach the
  // handler and the sum has to travel back.
  FScopedScriptHandler BaseHandler(UTestThing::StaticClass(), FName(TEXT("Scored")), [&](FScriptCallContext& Call) {
    Calls.push_back("base " + Str(Call.GetSelf()->GetName()) + " " + Str(Call.Parm<FString>(TEXT("Reason"))));
    Call.Parm<FLOAT>(TEXT("OutBonus")) += 0.5f;
    Call.ReturnValue<INT>() = Call.Parm<INT>(TEXT("Points")) * 10;
  });
  ASSERT_TRUE(BaseHandler.IsRegistered());
  UTestThing* Base = ConstructObject<UTestThing>(INVALID_OBJECT, FName(TEXT("Base")));
  UTestDerived* Derived = ConstructObject<UTestDerived>(INVALID_OBJECT, FName(TEXT("Derived")));

  // Bonus carries over from call to call: 1 becomes 1.5 after "hit", 2 after "kick" and 2.5 after
  // "y". The derived handler does not touch it, so "x" adds nothing.
  FLOAT Bonus = 1.f;
  EXPECT_EQ(Base->eventScored(3, FString("hit"), Bonus), 30);
  EXPECT_EQ(Bonus, 1.5f);
  EXPECT_EQ(Derived->eventScored(4, FString("kick"), Bonus), 40);
  {
    // While it lives, this handler replaces the base one for UTestDerived objects instead of
    // running beside it: "x" logs one line and returns -1, not 50. Base objects keep their own
    // handler, hence 6 * 10 = 60.
    FScopedScriptHandler DerivedHandler(UTestDerived::StaticClass(), FName(TEXT("Scored")), [&](FScriptCallContext& Call) {
      Calls.push_back("derived " + Str(Call.GetSelf()->GetName()));
      Call.ReturnValue<INT>() = -1;
    });
    EXPECT_EQ(Derived->eventScored(5, FString("x"), Bonus), -1);
    EXPECT_EQ(Base->eventScored(6, FString("y"), Bonus), 60);
  }
  EXPECT_EQ(Calls, (std::vector<std::string>{"base Base hit", "base Derived kick", "derived Derived", "base Base y"}));
  EXPECT_EQ(Bonus, 2.5f);

  // Handlers are for functions without a native body, and only for functions that exist.
  EXPECT_FALSE(RegisterScriptHandler(UTestThing::StaticClass(), FName(TEXT("AddCount")), [](FScriptCallContext&) {}));
  EXPECT_FALSE(RegisterScriptHandler(UTestThing::StaticClass(), FName(TEXT("Nonexistent")), [](FScriptCallContext&) {}));
}

TEST_F(ObjectScriptTest, AnEventNobodyImplementsLeavesTheDefaults) {
  UTestThing* Thing = ConstructObject<UTestThing>();
  FLOAT Bonus = 7.5f;
  // With no handler registered the call still returns normally, with a zero result and the
  // caller's Bonus as it was.
  EXPECT_EQ(Thing->eventScored(3, FString("ignored"), Bonus), 0);
  EXPECT_EQ(Bonus, 7.5f);
  Thing->eventPoked();

  UFunction* Scored = Thing->FindFunctionChecked(FName(TEXT("Scored")));
  EXPECT_TRUE(Scored->HasAnyFunctionFlags(FUNC_Event));
  EXPECT_FALSE(Scored->HasAnyFunctionFlags(FUNC_Native));
  FScriptParms Parms(Scored);
  Parms.Parm<FString>(TEXT("Reason")) = "left alone";
  // The raw copy is only compared, never read as parameters, so copying the FString's bytes does
  // not create a second owner of its text.
  std::vector<BYTE> Before(Scored->ParmsSize);
  std::memcpy(Before.data(), Parms.GetData(), Before.size());
  Thing->ProcessEvent(Scored, Parms.GetData());
  EXPECT_EQ(std::memcmp(Before.data(), Parms.GetData(), Before.size()), 0);
  EXPECT_EQ(Str(Parms.Parm<FString>(TEXT("Reason"))), "left alone");
}

TEST_F(ObjectScriptTest, AHandWrittenNativeRegisteredByNameServesTheFunction) {
  RegisterNativeFunction(UTestThing::StaticClass(), FName(TEXT("Counted")), &UTestThing::execCountedByHand);
  UTestThing* Thing = ConstructObject<UTestThing>();
  FLOAT Bonus = 0.f;
  // The thunk returns twice the points, 21 giving 42, and stores the length of the reason, 4 for
  // "four", in Bonus.
  EXPECT_EQ(Thing->eventCounted(21, FString("four"), Bonus), 42);
  EXPECT_EQ(Bonus, 4.f);
  // Counted is declared as an event just like Scored, which is not native, so this flag comes from
  // the registration above.
  EXPECT_TRUE(Thing->FindFunctionChecked(FName(TEXT("Counted")))->HasAnyFunctionFlags(FUNC_Native));
}

TEST_F(ObjectScriptTest, DelegatesCallTheBoundFunctionElseTheDefaultBody) {
  std::vector<std::string> Calls;
  // Owner is a plain UTestThing and the listeners are UTestDerived, so "default" and "done" lines
  // tell the delegate's own body from a bound listener's OnDone.
  FScopedScriptHandler Default(UTestThing::StaticClass(), FName(TEXT("OnDone")), [&](FScriptCallContext& Call) {
    Calls.push_back("default " + Str(Call.GetSelf()->GetName()) + " " + std::to_string(Call.Parm<INT>(TEXT("Result"))));
  });
  // Would show a delegate calling a function with other parameters.
  FScopedScriptHandler Listener(UTestDerived::StaticClass(), FName(TEXT("Scored")), [&](FScriptCallContext& Call) {
    Calls.push_back("listener " + Str(Call.GetSelf()->GetName()));
  });
  FScopedScriptHandler DoneListener(UTestDerived::StaticClass(), FName(TEXT("OnDone")), [&](FScriptCallContext& Call) {
    Calls.push_back("done " + Str(Call.GetSelf()->GetName()) + " " + std::to_string(Call.Parm<INT>(TEXT("Result"))));
  });
  UTestThing* Owner = ConstructObject<UTestThing>(INVALID_OBJECT, FName(TEXT("Owner")));
  std::vector<UTestDerived*> Listeners;
  for (const TCHAR* Name : {TEXT("First"), TEXT("Second"), TEXT("Third")}) {
    Listeners.push_back(ConstructObject<UTestDerived>(INVALID_OBJECT, FName(Name)));
  }
  EXPECT_TRUE(Owner->FindFunctionChecked(FName(TEXT("OnDone")))->HasAnyFunctionFlags(FUNC_Delegate));

  Owner->delegateOnDone(1);
  // Bound, each in the order registered.
  TArray<FScriptDelegate> Bound;
  for (UTestDerived* L : Listeners) Bound.AddItem(FScriptDelegate(L, FName(TEXT("OnDone"))));
  for (const FScriptDelegate& D : Bound) {
    // The member holds one binding, so each assignment replaces the previous one and each call
    // logs a single listener.
    Owner->__OnDone__Delegate = D;
    Owner->delegateOnDone(2);
  }
  // A function with other parameters is not called.
  Owner->__OnDone__Delegate = FScriptDelegate(Listeners[0], FName(TEXT("Scored")));
  // The expected list has no line for 3. Scored takes three parameters where OnDone takes one INT,
  // so the call is dropped, and the default body does not step in either.
  Owner->delegateOnDone(3);
  // A listener pending kill counts as unbound.
  Listeners[1]->MarkPendingKill();
  // Bound[1] still names Second, yet the call falls back to Owner's default body, unlike the
  // mismatched binding above.
  Owner->__OnDone__Delegate = Bound[1];
  Owner->delegateOnDone(4);
  // The untyped form.
  INT Parms = 5;
  // OnDone has one INT parameter and no return value, so a single INT is the whole parameter
  // block.
  Owner->__OnDone__Delegate = Bound[2];
  Owner->ProcessDelegate(FName(TEXT("OnDone")), &Owner->__OnDone__Delegate, &Parms);

  EXPECT_EQ(Calls, (std::vector<std::string>{"default Owner 1", "done First 2", "done Second 2", "done Third 2",
                                             "default Owner 4", "done Third 5"}));
  // First was constructed with INVALID_OBJECT as its outer and lives in Transient, which is where
  // its path starts.
  EXPECT_EQ(Str(Bound[0].ToString()), "Transient.First.OnDone");
}

TEST_F(ObjectScriptTest, InterfacesGiveTheNativePartAndReportMissingBodies) {
  UTestUsable* Usable = ConstructObject<UTestUsable>();
  UTestLazyUsable* Lazy = ConstructObject<UTestLazyUsable>();
  UTestThing* Plain = ConstructObject<UTestThing>();
  Usable->Uses = 3;
  UClass* Interface = UTestUsableInterface::StaticClass();

  ITestUsable* Native = InterfaceCast<ITestUsable>(Usable);
  ASSERT_TRUE(Native);
  // ITestUsable is the second base of UTestUsable, so its address differs from the object's. The
  // cast has to adjust the pointer, not just reinterpret it.
  EXPECT_EQ(Native, static_cast<ITestUsable*>(Usable));
  EXPECT_EQ(Native->UseCount(), 3);
  EXPECT_EQ(InterfaceCast<ITestUsable>(Plain), nullptr);
  EXPECT_EQ(InterfaceCast<ITestUsable>((UObject*)nullptr), nullptr);
  EXPECT_TRUE(Usable->GetClass()->ImplementsInterface(Interface));
  EXPECT_FALSE(Plain->GetClass()->ImplementsInterface(Interface));
  // The interface class is not an ancestor of UTestUsable, so IsA fails where ImplementsInterface
  // succeeds.
  EXPECT_FALSE(Usable->IsA(Interface));

  TScriptInterface<ITestUsable> Held = Usable;
  EXPECT_EQ(Held->UseCount(), 3);
  EXPECT_EQ(Held.GetObject(), Usable);

  try {
    FScopedErrorCapture Capture;
    // The cast succeeds because the class does implement the interface; it is the inherited
    // UseCount body that raises the error.
    InterfaceCast<ITestUsable>(Lazy)->UseCount();
    FAIL() << "the default body should report";
  } catch (const FFatalErrorException& Error) {
    EXPECT_NE(Str(Error.GetReport()).find("Pure virtual not implemented (ITestUsable::UseCount)"), std::string::npos);
  }

  // Interface events are found through the implementing class.
  std::vector<std::string> Users;
  FScopedScriptHandler Handler(UTestUsable::StaticClass(), FName(TEXT("Used")), [&](FScriptCallContext& Call) {
    Users.push_back(Str(GetNameSafe(Call.Parm<UObject*>(TEXT("User")))));
  });
  Native->eventUsed(Plain);
  // Lazy's class has no handler for Used and does not derive from UTestUsable, so this call adds
  // nothing and Users keeps the single entry from the call before.
  InterfaceCast<ITestUsable>(Lazy)->eventUsed(Plain);
  EXPECT_EQ(Users, std::vector<std::string>{Str(Plain->GetName())});
}

}  // namespace
