// The object system's test classes.
#include "ObjectTestClasses.h"

#include "CoreNatives.h"

#include "UnClassBuilder.h"

// Describes the test types to the object system, member by member, and gives the bodies of their
// methods. RegisterObjectTestNatives registers the Core natives and then lists the types that make
// up the ObjectTest package. The log is the state shared between tests: it is built on first use,
// UTestThing::BeginDestroy appends to it, and the fixture's SetUp clears it.
std::vector<std::string>& TestLog() {
  static std::vector<std::string> Log;
  return Log;
}

IMPLEMENT_ENUM(ETestMood, ObjectTest, "TM_Calm", "TM_Alert|On alert", "TM_Hunting", "TM_MAX")

IMPLEMENT_STRUCT(FTestRecord, ObjectTest) {
  PROPERTY(Location);
  PROPERTY(Health);
  PROPERTY_BOOL(bAlive);
  PROPERTY_BOOL(bArmed);
  PROPERTY(Label);
  PROPERTY(Tags);
  PROPERTY(Target);
}

IMPLEMENT_STRUCT(FTestRecordOld, ObjectTest) {
  PROPERTY(Health);
  PROPERTY(Label);
  PROPERTY(Removed);
  PROPERTY(Retyped);
}

// Against FTestRecordOld, Health moves from first to last, Removed gives way to Added and Retyped
// turns from INT to FLOAT. Only Label keeps both its type and its place.
IMPLEMENT_STRUCT(FTestRecordNew, ObjectTest) {
  PROPERTY(Added);
  PROPERTY(Label);
  PROPERTY(Retyped);
  PROPERTY(Health);
}

IMPLEMENT_CLASS(UTestThing) {
  PROPERTY(Count, CPF_Edit);
  PROPERTY_BOOL(bFirst);
  PROPERTY_BOOL(bSecond);
  PROPERTY_BOOL(bThird);
  PROPERTY(Speed);
  PROPERTY(Tag);
  PROPERTY(Title, CPF_Transient);
  PROPERTY(Mood);
  PROPERTY(Ref);
  PROPERTY(Refs);
  PROPERTY(Record);
  PROPERTY(Slots);
  PROPERTY(RefsByName);
  PROPERTY_CLASS(ThingClass, UTestThing);
  NATIVE(AddCount);
  DELEGATE(OnDone);
}

// The product is truncated toward zero before it is added: 3 * 1.5 = 4.5 adds 4.
INT UTestThing::AddCount(INT Amount, FLOAT Scale) {
  Count += (INT)((FLOAT)Amount * Scale);
  return Count;
}

void UTestThing::BeginDestroy() {
  TestLog().push_back("BeginDestroy " + GetName().GetStdString());
  Super::BeginDestroy();
}

void UTestThing::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  // A null Hidden is skipped, so this override never adds a null entry.
  if (Hidden) ObjectArray.AddItem(Hidden);
}

// Parameters are fetched in the order Counted declares them, with P_FINISH after the last.
// OutBonus refers to the caller's value, and Result is untyped, so the cast must match the INT
// return type.
IMPLEMENT_FUNCTION(UTestThing, execCountedByHand) {
  P_GET_INT(Points);
  P_GET_STR(Reason);
  P_GET_FLOAT_REF(OutBonus);
  P_FINISH;
  OutBonus = (FLOAT)Reason.Len();
  *static_cast<INT*>(Result) = Points * 2;
}

IMPLEMENT_CLASS(UTestDerived) { PROPERTY(Extra); }

// The 1000 goes on the returned value only; Count holds just what the base added.
INT UTestDerived::AddCount(INT Amount, FLOAT Scale) { return Super::AddCount(Amount, Scale) + 1000; }

IMPLEMENT_CLASS(UTestSerializer) {}

void UTestSerializer::Serialize(FArchive& Ar) {
  Super::Serialize(Ar);
  // Private is not listed as a property, so this line is what puts it in the archive, after the
  // base class's data.
  Ar << Private;
}

IMPLEMENT_CLASS(UTestAbstract) {}
IMPLEMENT_CLASS(UTestBadDestroy) {}

// The class declares First ahead of Second. The reversed order here is the case under test, so
// keep it.
IMPLEMENT_CLASS(UTestMisordered) {
  PROPERTY(Second);
  PROPERTY(First);
}

IMPLEMENT_CLASS(UTestUsableInterface) {}
IMPLEMENT_CLASS(UTestUsable) {
  IMPLEMENTS(ITestUsable);
  PROPERTY(Uses);
}
IMPLEMENT_CLASS(UTestLazyUsable) { IMPLEMENTS(ITestUsable); }

// The two orphans, like the ObjectTestPartial types below, are absent from the list in
// RegisterObjectTestNatives.
IMPLEMENT_CLASS(UTestOrphan) {}
IMPLEMENT_CLASS(UTestOrphanChild) {}

IMPLEMENT_STRUCT(FTestPartialRecord, ObjectTestPartial) { PROPERTY(Value); }
IMPLEMENT_CLASS(UTestNamed) {}
IMPLEMENT_CLASS(UTestForgotten) {}

IMPLEMENT_CLASS(UTestConfigThing) {
  CONFIG(ObjectTest);
  PROPERTY(Count, CPF_Config);
  PROPERTY_BOOL(bEnabled, CPF_Config);
  PROPERTY(Speed, CPF_Config);
  PROPERTY(Title, CPF_Config);
  PROPERTY(Mood, CPF_Config);
  PROPERTY(Slots, CPF_Config);
  PROPERTY(Lines, CPF_Config);
  PROPERTY(Record, CPF_Config);
  // The one member listed without CPF_Config, beside seven or more that have it.
  PROPERTY(NotConfig);
}

IMPLEMENT_CLASS(UTestConfigChild) { PROPERTY(ChildValue, CPF_Config); }

IMPLEMENT_CLASS(UTestPerObject) {
  CONFIG(ObjectTest);
  PROPERTY(Value, CPF_Config);
}

// Runs from SetUp before each test, so it has to stand being called again. Bases are listed ahead
// of the classes derived from them, and the enum and structs ahead of the classes that use them.
void RegisterObjectTestNatives() {
  RegisterCoreNatives();
  UObject::StaticRegisterNativePackage(TEXT("ObjectTest"), [](FNativePackageContents& P) {
    P.Enum<ETestMood>();
    P.Struct<FTestRecord>();
    P.Struct<FTestRecordOld>();
    P.Struct<FTestRecordNew>();
    P.Class<UTestThing>();
    P.Class<UTestDerived>();
    P.Class<UTestSerializer>();
    P.Class<UTestAbstract>();
    P.Class<UTestBadDestroy>();
    P.Class<UTestMisordered>();
    P.Class<UTestUsableInterface>();
    P.Class<UTestUsable>();
    P.Class<UTestLazyUsable>();
    P.Class<UTestConfigThing>();
    P.Class<UTestConfigChild>();
    P.Class<UTestPerObject>();
  });
}
