// Classes, structs and an enum of the object system's tests, in their own package "ObjectTest",
// and the fixture that registers it and collects what each test leaves behind.
#pragma once

#include "UnClass.h"
#include "UnGC.h"
#include "UnInterface.h"
#include "UnObjPackage.h"
#include "UnObjStructs.h"
#include "UnObject.h"
#include "UnProp.h"
#include "UnScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

enum ETestMood : BYTE { TM_Calm, TM_Alert, TM_Hunting, TM_MAX };
DECLARE_ENUM(ETestMood)

struct FTestRecord {
  FVector Location;
  INT Health = 100;
  BITFIELD bAlive : 1 = 1;
  BITFIELD bArmed : 1 = 0;
  FString Label;
  TArray<FName> Tags;
  UObject* Target = nullptr;
};
DECLARE_STRUCT(FTestRecord)

// Two versions of one record, for tagged serialisation across a change of layout.
struct FTestRecordOld {
  INT Health = 0;
  FString Label;
  INT Removed = 0;
  INT Retyped = 0;
};
DECLARE_STRUCT(FTestRecordOld)
struct FTestRecordNew {
  INT Added = -1;
  FString Label;
  FLOAT Retyped = -1.f;
  INT Health = 0;
};
DECLARE_STRUCT(FTestRecordNew)

// Every test's names and destructions, in order.
std::vector<std::string>& TestLog();

class UTestThing : public UObject {
  DECLARE_CLASS(UTestThing, UObject, 0, ObjectTest)

public:
  INT Count = 3;
  BITFIELD bFirst : 1 = 0;
  BITFIELD bSecond : 1 = 1;
  BITFIELD bThird : 1 = 0;
  FLOAT Speed = 1.5f;
  FName Tag;
  FString Title;
  ETestMood Mood = TM_Calm;
  UObject* Ref = nullptr;
  TArray<UObject*> Refs;
  FTestRecord Record;
  INT Slots[3] = {};
  TMap<FName, UObject*> RefsByName;
  UClass* ThingClass = nullptr;
  // Kept natively; reported only by AddReferencedObjects.
  UObject* Hidden = nullptr;

  SCRIPT_NATIVE(INT, AddCount, (INT Amount, FLOAT Scale))
  SCRIPT_EVENT(INT, Scored, (INT Points, const FString& Reason, FLOAT& OutBonus))
  SCRIPT_EVENT(void, Poked, ())
  SCRIPT_EVENT(INT, Counted, (INT Points, const FString& Reason, FLOAT& OutBonus))
  SCRIPT_DELEGATE(void, OnDone, (INT Result))

  void BeginDestroy() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  DECLARE_FUNCTION(execCountedByHand);
};

class UTestDerived : public UTestThing {
  DECLARE_CLASS(UTestDerived, UTestThing, 0, ObjectTest)

public:
  INT Extra = 7;
  INT AddCount(INT Amount, FLOAT Scale) override;
};

// Keeps a reference only through its own Serialize.
class UTestSerializer : public UObject {
  DECLARE_CLASS(UTestSerializer, UObject, 0, ObjectTest)

public:
  UObject* Private = nullptr;
  void Serialize(FArchive& Ar) override;
};

class UTestAbstract : public UObject {
  DECLARE_ABSTRACT_CLASS(UTestAbstract, UObject, 0, ObjectTest)
};

// Forgets to call the base BeginDestroy.
class UTestBadDestroy : public UObject {
  DECLARE_CLASS(UTestBadDestroy, UObject, 0, ObjectTest)

public:
  void BeginDestroy() override {}
};

// Its member list is out of step with its declaration.
class UTestMisordered : public UObject {
  DECLARE_CLASS(UTestMisordered, UObject, 0, ObjectTest)

public:
  INT First = 0;
  INT Second = 0;
};

class UTestUsableInterface : public UInterface {
  DECLARE_INTERFACE_CLASS(UTestUsableInterface, UInterface, ObjectTest, ITestUsable)
};

class ITestUsable {
  DECLARE_NATIVE_INTERFACE(ITestUsable, UTestUsableInterface)

public:
  virtual INT UseCount() PURE_VIRTUAL(ITestUsable::UseCount, return -1;)
  SCRIPT_EVENT(void, Used, (UObject* User))
};

class UTestUsable : public UObject, public ITestUsable {
  DECLARE_CLASS(UTestUsable, UObject, 0, ObjectTest)

public:
  INT Uses = 0;
  INT UseCount() override { return Uses; }
};

// Implements the interface without overriding its operation.
class UTestLazyUsable : public UObject, public ITestUsable {
  DECLARE_CLASS(UTestLazyUsable, UObject, 0, ObjectTest)
};

// Of a package no test registers, and a class of another package that derives from it.
class UTestOrphan : public UObject {
  DECLARE_CLASS(UTestOrphan, UObject, 0, NeverRegistered)
};
class UTestOrphanChild : public UTestOrphan {
  DECLARE_CLASS(UTestOrphanChild, UTestOrphan, 0, ObjectTestLate)
};

// A package whose registration the tests get wrong before they get it right.
struct FTestPartialRecord {
  INT Value = 0;
};
DECLARE_STRUCT(FTestPartialRecord)
class UTestNamed : public UObject {
  DECLARE_CLASS(UTestNamed, UObject, 0, ObjectTestPartial)
};
class UTestForgotten : public UObject {
  DECLARE_CLASS(UTestForgotten, UObject, 0, ObjectTestPartial)
};

// Config classes, used only by the configuration test (their default objects read config).
class UTestConfigThing : public UObject {
  DECLARE_CLASS(UTestConfigThing, UObject, 0, ObjectTest)

public:
  INT Count = 1;
  BITFIELD bEnabled : 1 = 0;
  FLOAT Speed = 1.f;
  FString Title = "Default";
  ETestMood Mood = TM_Calm;
  INT Slots[3] = {};
  TArray<FString> Lines;
  FTestRecord Record;
  INT NotConfig = 5;
};

class UTestConfigChild : public UTestConfigThing {
  DECLARE_CLASS(UTestConfigChild, UTestConfigThing, 0, ObjectTest)

public:
  INT ChildValue = 0;
};

class UTestPerObject : public UObject {
  DECLARE_CLASS(UTestPerObject, UObject, CLASS_PerObjectConfig, ObjectTest)

public:
  INT Value = 0;
};

// Starts the object system and registers the test package (once per process), and collects
// garbage after each test, so that every test starts from what its predecessors left rooted.
// The object system starts here rather than in the program's start-up: it creates names, and
// the name tests register the game's hard-coded list as start-up does, before any such name.
// The ObjectTest package's registration (after the Core library's).
void RegisterObjectTestNatives();

class FObjectTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticInit();
    RegisterObjectTestNatives();
    TestLog().clear();
  }
  void TearDown() override { UObject::CollectGarbage(); }

  // A fresh package for the test's objects.
  static UPackage* MakePackage(const TCHAR* Name) { return UPackage::CreatePackage(Name); }
};
