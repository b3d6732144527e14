// Members that point at a class their file cannot see (PROPERTY_FORWARD): the class a module above
// declares, found by name when the members are made.
#include "ObjectTestClasses.h"

#include "UnClassBuilder.h"
#include "UnErrors.h"

#include <gtest/gtest.h>

#include <string>

// A declaration is enough for the pointers and arrays in UForwardHolder, whose member list is
// compiled while this type is still incomplete.
class UForwardTarget;
// Never defined: no native class answers to it.
class UForwardNowhere;

// Has both forms of forward member, a pointer and an array. The plain INT between them shows that
// an ordinary neighbour is still described and copied correctly.
class UForwardHolder : public UObject {
  DECLARE_CLASS(UForwardHolder, UObject, 0, ForwardTest)

public:
  UForwardTarget* Target = nullptr;
  INT Between = 0;
  TArray<UForwardTarget*> Targets;
};

IMPLEMENT_CLASS(UForwardHolder) {
  // UForwardTarget is incomplete here and its StaticClass cannot be called, so the macro is given
  // the class by name.
  PROPERTY_FORWARD(Target, UForwardTarget);
  PROPERTY(Between);
  PROPERTY_FORWARD(Targets, UForwardTarget);
}

// Has a package of its own, so that registering it can fail without touching ForwardTest.
class UForwardStray : public UObject {
  DECLARE_CLASS(UForwardStray, UObject, 0, ForwardTestStray)

public:
  UForwardNowhere* Nowhere = nullptr;
};

IMPLEMENT_CLASS(UForwardStray) { PROPERTY_FORWARD(Nowhere, UForwardNowhere); }

// Complete only after the list that names it, as a class of a module above would be.
class UForwardTarget : public UObject {
  DECLARE_CLASS(UForwardTarget, UObject, 0, ForwardTest)
};

IMPLEMENT_CLASS(UForwardTarget) {}

namespace {

class ObjectForwardPropertyTest : public FObjectTest {
protected:
  void SetUp() override {
    FObjectTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("ForwardTest"), [](FNativePackageContents& P) {
      // The holder is listed ahead of its target, so the look-up has to find a class that comes
      // later in the same package.
      P.Class<UForwardHolder>();
      P.Class<UForwardTarget>();
    });
  }
};

// Looks through an array to its element property, so both members can be tested alike. The result
// is null if what it finds is not an object property.
UObjectProperty* ObjectPropertyOf(UProperty* Property) {
  if (auto* Array = Cast<UArrayProperty>(Property)) return Cast<UObjectProperty>(Array->Inner);
  return Cast<UObjectProperty>(Property);
}

TEST_F(ObjectForwardPropertyTest, PointersAndArraysOfThemReferToTheNamedClass) {
  UClass* Holder = UForwardHolder::StaticClass();
  for (const TCHAR* Name : {TEXT("Target"), TEXT("Targets")}) {
    UProperty* Property = Holder->FindPropertyByName(FName(Name, FNAME_Find));
    ASSERT_TRUE(Property) << Name;
    UObjectProperty* Object = ObjectPropertyOf(Property);
    ASSERT_TRUE(Object) << Name;
    EXPECT_EQ(Object->PropertyClass, UForwardTarget::StaticClass()) << Name;
  }
  // ObjectPropertyOf hides whether an array was involved, so that is checked separately.
  EXPECT_TRUE(Holder->FindPropertyByName(FName(TEXT("Targets"), FNAME_Find))->IsA(UArrayProperty::StaticClass()));
}

TEST_F(ObjectForwardPropertyTest, ReferencesAreCopiedAndKeepTheirObjectsAlive) {
  UPackage* Package = MakePackage(TEXT("ForwardRefs"));
  auto* Source = ConstructObject<UForwardHolder>(Package, FName(TEXT("Source")));
  auto* First = ConstructObject<UForwardTarget>(Package, FName(TEXT("First")));
  auto* Second = ConstructObject<UForwardTarget>(Package, FName(TEXT("Second")));
  Source->Target = First;
  Source->Between = 7;
  Source->Targets = {First, Second};

  // Source serves as the template: Copy receives the same pointers, not copies of the objects
  // behind them.
  auto* Copy = ConstructObject<UForwardHolder>(UForwardHolder::StaticClass(), Package, FName(TEXT("Copy")), RF_NoFlags,
                                               Source);
  ASSERT_TRUE(Copy);
  EXPECT_EQ(Copy->Target, First);
  EXPECT_EQ(Copy->Between, 7);
  EXPECT_EQ(Copy->Targets, (TArray<UForwardTarget*>{First, Second}));

  // Only the holder's array leads to Second.
  Source->AddToRoot();
  // Copy gives up its references, so that it cannot be what keeps Second alive when the collector
  // runs.
  Copy->Targets.Empty();
  Copy->Target = nullptr;
  UObject::CollectGarbage();
  EXPECT_EQ(UObject::StaticFindObjectFast(nullptr, Package, FName(TEXT("Second"))), Second);
  // First can still be reached through Target, but nothing leads to Second any more.
  Source->Targets.Empty();
  UObject::CollectGarbage();
  // Second is now a stale pointer, so the object is looked up by name and the pointer is not
  // followed.
  EXPECT_EQ(UObject::StaticFindObjectFast(nullptr, Package, FName(TEXT("Second"))), nullptr);
  Source->RemoveFromRoot();
}

TEST_F(ObjectForwardPropertyTest, AClassNoPackageRegisteredIsFatalAndNamesTheMember) {
  const std::string Report =
      appCaptureFatalReport([] {
        UObject::StaticRegisterNativePackage(TEXT("ForwardTestStray"),
                                             [](FNativePackageContents& P) { P.Class<UForwardStray>(); });
      });
  EXPECT_NE(Report.find("ForwardStray.Nowhere points at UForwardNowhere, which is not a native class registered "
                        "before ForwardTestStray"),
            std::string::npos)
      << Report;
}

}  // namespace
