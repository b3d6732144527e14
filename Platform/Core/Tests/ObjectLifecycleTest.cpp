// Objects: construction, names and paths, look-up, casts, templates, replacement, iteration,
// renaming and duplication.
#include "ObjectTestClasses.h"

#include "CoreTestHelpers.h"
#include "UnErrors.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the life of an object outside collection: how it is constructed, named, found, cast,
// copied from a template, replaced, iterated, renamed, duplicated and edited, and how native
// packages register their classes. Most tests make a package of their own, build a few objects in
// it and compare paths, pointers and values. Failures are seen in three ways: a null or false
// result, text written to an error device, or a fatal report that appCaptureFatalReport hands back
// as a string. The registration tests depend on order, since a package can be tested as
// unregistered only before a registration succeeds.
class ObjectLifecycleTest : public FObjectTest {};


TEST_F(ObjectLifecycleTest, NamesPathsAndLookUp) {
  UPackage* Package = MakePackage(TEXT("LifePkg"));
  UTestThing* Thing = ConstructObject<UTestThing>(Package, FName(TEXT("Thing")));
  UTestThing* Child = ConstructObject<UTestThing>(Thing, FName(TEXT("Child")));
  UTestThing* Leaf = ConstructObject<UTestThing>(Child, FName(TEXT("Leaf")));
  UPackage* Group = ConstructObject<UPackage>(Package, FName(TEXT("Group")));
  UTestThing* Grouped = ConstructObject<UTestThing>(Group, FName(TEXT("Grouped")));
  ASSERT_TRUE(Thing && Child && Leaf && Grouped);

  EXPECT_EQ(Str(Thing->GetPathName()), "LifePkg.Thing");
  // ':' after the object that sits directly in a package, '.' everywhere else.
  EXPECT_EQ(Str(Leaf->GetPathName()), "LifePkg.Thing:Child.Leaf");
  EXPECT_EQ(Str(Grouped->GetPathName()), "LifePkg.Group.Grouped");
  // A path relative to Thing leaves out Thing and what is above it, along with the ':' that would
  // follow it.
  EXPECT_EQ(Str(Leaf->GetPathName(Thing)), "Child.Leaf");
  EXPECT_EQ(Str(Thing->GetFullName()), "TestThing LifePkg.Thing");
  EXPECT_EQ(Str(UTestThing::StaticClass()->GetPathName()), "ObjectTest.TestThing");
  // The Safe forms accept null and answer "None", where a member call would need an object.
  EXPECT_EQ(Str(GetFullNameSafe(nullptr)), "None");
  EXPECT_EQ(Str(GetNameSafe(nullptr)), "None");
  EXPECT_EQ(Leaf->GetOutermost(), Package);
  EXPECT_TRUE(Leaf->IsIn(Thing));
  EXPECT_FALSE(Thing->IsIn(Leaf));

  EXPECT_EQ(FindObject<UTestThing>(nullptr, TEXT("LifePkg.Thing:Child.Leaf")), Leaf);
  // Look-up is more lenient than GetPathName: '.' is accepted in the place where the written path
  // has ':'.
  EXPECT_EQ(FindObject<UTestThing>(nullptr, TEXT("LifePkg.Thing.Child.Leaf")), Leaf);
  EXPECT_EQ(FindObject<UTestThing>(Thing, TEXT("Child.Leaf")), Leaf);
  // ANY_PACKAGE lets a bare name match an object inside a group, without its package being given.
  // The next line shows that a path works too and that case does not matter.
  EXPECT_EQ(FindObject<UTestThing>(ANY_PACKAGE, TEXT("Grouped")), Grouped);
  EXPECT_EQ(FindObject<UTestThing>(ANY_PACKAGE, TEXT("lifepkg.group.grouped")), Grouped);
  EXPECT_EQ(FindObject<UClass>(ANY_PACKAGE, TEXT("TestDerived")), UTestDerived::StaticClass());
  // The object exists, but the class asked for filters it out: Thing is a UTestThing and not a
  // UTestDerived.
  EXPECT_EQ(FindObject<UTestDerived>(nullptr, TEXT("LifePkg.Thing")), nullptr);
  // TRUE asks for the exact class. Thing derives from UObject, so without it the look-up would
  // accept Thing.
  EXPECT_EQ(UObject::StaticFindObject(UObject::StaticClass(), nullptr, TEXT("LifePkg.Thing"), TRUE), nullptr);
  // Empty, blank, "None", badly dotted and absent paths all give null. None of them falls back to
  // a partial match, such as LifePkg for "LifePkg." or Thing for ".Thing".
  for (const TCHAR* Missing : {"", " \t", "None", "none", "LifePkg.", ".Thing", "LifePkg..Thing", "LifePkg.:Thing",
                               "LifePkg.Nothing", "NoSuchPackage.Thing"}) {
    EXPECT_EQ(FindObject<UObject>(ANY_PACKAGE, Missing), nullptr) << Missing;
  }
  // Blanks around the path are not part of it; a name longer than any the engine makes is looked
  // up as well and names nothing.
  EXPECT_EQ(FindObject<UTestThing>(nullptr, TEXT(" \tLifePkg.Thing:Child.Leaf\t ")), Leaf);
  const std::string Long = "LifePkg." + std::string(3000, 'x');
  EXPECT_EQ(FindObject<UObject>(nullptr, Long.c_str()), nullptr);
}

TEST_F(ObjectLifecycleTest, UnnamedObjectsGetUniqueClassNamesInTheTransientPackage) {
  UTestThing* A = ConstructObject<UTestThing>();
  // A null outer means the transient package here as well, the same as leaving the outer out.
  auto* B = Cast<UTestThing>(UObject::StaticConstructObject(UTestThing::StaticClass(), nullptr));
  ASSERT_TRUE(A && B);
  EXPECT_EQ(A->GetOuter(), UObject::GetTransientPackage());
  EXPECT_EQ(B->GetOuter(), UObject::GetTransientPackage());
  EXPECT_NE(A->GetFName(), B->GetFName());
  // The name has two parts, the class name without its U and a number; the number is what keeps
  // two unnamed objects apart.
  EXPECT_EQ(Str(A->GetFName().GetNameString()), "TestThing");
  // Consecutive numbers hold because nothing else makes an unnamed UTestThing between the two
  // constructions.
  EXPECT_EQ(B->GetFName().GetNumber(), A->GetFName().GetNumber() + 1);
  EXPECT_EQ(A->GetArchetype(), UTestThing::StaticClass()->GetDefaultObject());
  EXPECT_EQ(UObject::GetIndexedObject(A->GetIndex()), A);
}

TEST_F(ObjectLifecycleTest, CastsAndClassTests) {
  UPackage* Package = MakePackage(TEXT("CastPkg"));
  UTestThing* Base = ConstructObject<UTestThing>(Package, FName(TEXT("Base")));
  UTestDerived* Derived = ConstructObject<UTestDerived>(Package, FName(TEXT("Derived")));
  ASSERT_TRUE(Base && Derived);

  EXPECT_TRUE(Derived->IsA<UTestThing>());
  EXPECT_FALSE(Base->IsA<UTestDerived>());
  EXPECT_EQ(Cast<UTestThing>(Derived), Derived);
  EXPECT_EQ(Cast<UTestDerived>(Base), nullptr);
  EXPECT_EQ(Cast<UTestThing>((UObject*)nullptr), nullptr);
  // ExactCast refuses a derived object that Cast accepts two lines or so above, because the class
  // must match and not just be a base.
  EXPECT_EQ(ExactCast<UTestThing>(Derived), nullptr);
  EXPECT_EQ(CastChecked<UTestThing>(Derived), Derived);
  EXPECT_TRUE(UTestDerived::StaticClass()->IsChildOf(UObject::StaticClass()));

  // The lambda ends in a fatal error, and its report comes back as text, so the test can go on and
  // search it.
  EXPECT_NE(appCaptureFatalReport([&] { CastChecked<UTestDerived>(Base); }).find("Cast of TestThing CastPkg.Base to TestDerived failed"),
            std::string::npos);
  // Null is fatal for CastChecked, while Cast passes it through as null.
  EXPECT_NE(appCaptureFatalReport([] { CastChecked<UTestDerived>((UObject*)nullptr); }).find("Cast of NULL to TestDerived failed"),
            std::string::npos);
}

TEST_F(ObjectLifecycleTest, ValuesComeFromTheTemplateOrTheDefaultObject) {
  UPackage* Package = MakePackage(TEXT("TemplatePkg"));
  UTestThing* Template = ConstructObject<UTestThing>(Package, FName(TEXT("Template")), RF_ArchetypeObject);
  ASSERT_TRUE(Template);
  Template->Count = 9;
  Template->bThird = 1;
  Template->Record.Label = "from template";
  Template->Refs.AddItem(Package);
  // Sub lives inside Template, so the reference set on the next line is internal to it, unlike the
  // one to Package in Refs.
  UTestThing* Sub = ConstructObject<UTestThing>(Template, FName(TEXT("Sub")));
  Template->Ref = Sub;

  UTestThing* FromTemplate = Cast<UTestThing>(UObject::StaticConstructObject(UTestThing::StaticClass(), Package,
                                                                              FName(TEXT("Copy")), RF_NoFlags, Template));
  ASSERT_TRUE(FromTemplate);
  EXPECT_EQ(FromTemplate->Count, 9);
  EXPECT_EQ(FromTemplate->bThird, 1u);
  // Template did not set bSecond, so this 1 is the class default, carried over through the
  // template.
  EXPECT_EQ(FromTemplate->bSecond, 1u);
  EXPECT_EQ(Str(FromTemplate->Record.Label), "from template");
  // Package lies outside the template, so this reference is copied as it is.
  EXPECT_EQ(FromTemplate->Refs.Num(), 1);
  // A template's own sub-object is not shared with what is made from it.
  EXPECT_EQ(FromTemplate->Ref, nullptr);
  EXPECT_EQ(FromTemplate->GetArchetype(), Template);
  // Sub was made without RF_ArchetypeObject. It counts as a template because the object it lives
  // in is one.
  EXPECT_TRUE(Sub->IsTemplate());
  EXPECT_FALSE(FromTemplate->IsTemplate());
  EXPECT_TRUE(UTestThing::StaticClass()->GetDefaultObject()->IsTemplate());

  // No template is given, so the values come from the class defaults: Count 3, and Extra 7 from
  // the derived class. The 9 set on Template above does not reach them.
  UTestDerived* Derived = ConstructObject<UTestDerived>(Package, FName(TEXT("Derived")));
  ASSERT_TRUE(Derived);
  EXPECT_EQ(Derived->Count, 3);
  EXPECT_EQ(Derived->Extra, 7);
}

TEST_F(ObjectLifecycleTest, BadConstructionsFailWithAReport) {
  UPackage* Package = MakePackage(TEXT("BadPkg"));
  UTestThing* Thing = ConstructObject<UTestThing>(Package, FName(TEXT("Taken")));
  ASSERT_TRUE(Thing);
  // One row for each refusal, with a part of the message expected for it. A null name asks for a
  // generated one, so those rows cannot fail on a clash of names.
  const struct {
    const char* What;
    UClass* Class;
    const TCHAR* Name;
    UObject* Template;
    const char* Report;
  } Cases[] = {
      {"abstract class", UTestAbstract::StaticClass(), nullptr, nullptr, "abstract class TestAbstract"},
      {"interface class", UTestUsableInterface::StaticClass(), nullptr, nullptr, "abstract class TestUsableInterface"},
      {"no class", nullptr, nullptr, nullptr, "no class given"},
      {"dotted name", UTestThing::StaticClass(), TEXT("A.B"), nullptr, "'.' may not appear"},
      {"blank in name", UTestThing::StaticClass(), TEXT("A B"), nullptr, "' ' may not appear"},
      {"name of another class", UTestDerived::StaticClass(), TEXT("Taken"), nullptr, "the name is taken"},
      {"template of another class", UTestDerived::StaticClass(), nullptr, Thing, "which is not one"},
  };
  for (const auto& Case : Cases) {
    FOutputDeviceMemory Errors;
    // With an error device passed in, a refusal comes back as null plus a message and not as a
    // fatal error, so the loop can run through every row.
    UObject* Made = UObject::StaticConstructObject(Case.Class, Package, Case.Name ? FName(Case.Name) : FName(), RF_NoFlags,
                                                   Case.Template, &Errors);
    EXPECT_EQ(Made, nullptr) << Case.What;
    EXPECT_TRUE(Errors.Contains(Case.Report)) << Case.What << ": " << *Errors.GetText();
  }
  // The attempt to take this name with another class must leave the object that has it in place.
  EXPECT_EQ(FindObject<UTestThing>(Package, TEXT("Taken")), Thing);

  // Objects have to come from the construction functions; creating one with plain new is fatal, as
  // the captured report says.
  EXPECT_NE(appCaptureFatalReport([] { delete new UTestThing(); }).find("never with new"), std::string::npos);
}

TEST_F(ObjectLifecycleTest, ANameTakenByTheSameClassIsReplacedInPlace) {
  UPackage* Package = MakePackage(TEXT("ReplacePkg"));
  UTestThing* Old = ConstructObject<UTestThing>(Package, FName(TEXT("Twice")));
  ASSERT_TRUE(Old);
  Old->Count = 42;
  Old->AddToRoot();
  const INT Index = Old->GetIndex();

  // Same outer, name and class: the object is torn down and built again in its own memory.
  // Pointers and the table index stay valid, but the values start over, so Count goes from 42 back
  // to 3.
  UTestThing* New = ConstructObject<UTestThing>(Package, FName(TEXT("Twice")));
  EXPECT_EQ(New, Old);
  EXPECT_EQ(New->GetIndex(), Index);
  EXPECT_EQ(New->Count, 3);
  // Being rooted outlives the replacement, so the test still has to unroot the object at the end.
  EXPECT_TRUE(New->IsRooted());
  EXPECT_EQ(TestLog(), std::vector<std::string>{"BeginDestroy Twice"});
  New->RemoveFromRoot();
}

TEST_F(ObjectLifecycleTest, IterationFollowsTheObjectTable) {
  UPackage* Package = MakePackage(TEXT("IterPkg"));
  std::vector<UObject*> Made;
  for (INT i = 0; i < 4; ++i) {
    // Even turns make a UTestThing and odd turns a UTestDerived, two of each. Both branches are
    // cast to UObject* to give the conditional one type.
    Made.push_back(i % 2 ? (UObject*)ConstructObject<UTestDerived>(Package) : (UObject*)ConstructObject<UTestThing>(Package));
  }
  std::vector<UObject*> Things, Deriveds;
  for (TObjectIterator<UTestThing> It; It; ++It) {
    // The table also holds objects from outside this test, such as class defaults, so the walk is
    // narrowed to this package.
    if (It->GetOuter() == Package) Things.push_back(*It);
  }
  for (TObjectIterator<UTestDerived> It; It; ++It) {
    if (It->GetOuter() == Package) Deriveds.push_back(*It);
  }
  std::vector<UObject*> ByIndex = Made;
  // The iterator goes by table index, so what was made is put in that order before the two are
  // compared.
  std::sort(ByIndex.begin(), ByIndex.end(), [](UObject* A, UObject* B) { return A->GetIndex() < B->GetIndex(); });
  EXPECT_EQ(Things, ByIndex);
  // The walk over UTestThing finds all four, as derived objects are included; the walk over
  // UTestDerived finds the two from the odd turns.
  EXPECT_EQ(Deriveds.size(), 2u);
}

TEST_F(ObjectLifecycleTest, RenameMovesAnObjectUnlessTheNameIsTaken) {
  UPackage* From = MakePackage(TEXT("RenameFrom"));
  UPackage* To = MakePackage(TEXT("RenameTo"));
  UTestThing* Moved = ConstructObject<UTestThing>(From, FName(TEXT("Moved")));
  UTestThing* Inner = ConstructObject<UTestThing>(Moved, FName(TEXT("Inner")));
  UTestThing* Blocker = ConstructObject<UTestThing>(To, FName(TEXT("Blocker")));
  ASSERT_TRUE(Moved && Inner && Blocker);

  // A null name keeps the present one and changes the outer alone. REN_DoNotDirty is what lets the
  // check of IsDirty below hold.
  EXPECT_TRUE(Moved->Rename(nullptr, To, REN_DoNotDirty));
  // Inner was not touched. Its path changes because it is put together from the chain of outers.
  EXPECT_EQ(Str(Inner->GetPathName()), "RenameTo.Moved:Inner");
  EXPECT_EQ(FindObject<UTestThing>(From, TEXT("Moved")), nullptr);
  EXPECT_EQ(FindObject<UTestThing>(To, TEXT("Moved")), Moved);
  EXPECT_FALSE(To->IsDirty());

  // REN_Test answers whether the rename would work without doing it, as the unchanged path a few
  // lines on confirms for "Free".
  EXPECT_FALSE(Moved->Rename(TEXT("Blocker"), nullptr, REN_Test));
  EXPECT_TRUE(Moved->Rename(TEXT("Free"), nullptr, REN_Test));
  EXPECT_FALSE(Moved->Rename(TEXT("Blocker")));
  // Moving an object into its own inner would make the chain of outers a loop, so it is refused.
  EXPECT_FALSE(Moved->Rename(nullptr, Inner));
  EXPECT_FALSE(Moved->Rename(TEXT("Bad.Name")));
  EXPECT_EQ(Str(Moved->GetPathName()), "RenameTo.Moved");
  // The first successful rename without REN_DoNotDirty, and so the one that leaves the package
  // dirty for the check below.
  EXPECT_TRUE(Moved->Rename(TEXT("Renamed")));
  EXPECT_EQ(Str(Inner->GetPathName()), "RenameTo.Renamed:Inner");
  EXPECT_TRUE(To->IsDirty());
}

TEST_F(ObjectLifecycleTest, DuplicatesCopyValuesAndSubObjectsAndRemapInnerReferences) {
  UPackage* Package = MakePackage(TEXT("DupPkg"));
  UTestThing* Outside = ConstructObject<UTestThing>(Package, FName(TEXT("Outside")));
  UTestThing* Source = ConstructObject<UTestThing>(Package, FName(TEXT("Source")), RF_Transactional | RF_Transient);
  UTestDerived* Part = ConstructObject<UTestDerived>(Source, FName(TEXT("Part")));
  ASSERT_TRUE(Outside && Source && Part);
  Source->Count = 11;
  Source->bFirst = 1;
  // Part is inside Source and Outside is not. Both are put into the different kinds of holder, to
  // show which references are remapped.
  Source->Ref = Part;
  Source->Refs = {Outside, Part};
  Source->Record.Health = 55;
  Source->Record.Tags = {FName(TEXT("Alpha"))};
  Source->Record.Target = Part;
  Source->Slots[2] = 8;
  Source->RefsByName.Set(FName(TEXT("Part")), Part);
  Part->Extra = 70;
  // A reference back to the source closes a loop, which the duplicate has to reproduce between
  // Copy and CopyPart.
  Part->Ref = Source;

  UPackage* Dest = MakePackage(TEXT("DupDest"));
  // The mask lets through every flag but RF_Transient. Source has RF_Transactional and
  // RF_Transient, so the copy keeps the first and loses the second.
  auto* Copy = Cast<UTestThing>(UObject::StaticDuplicateObject(Source, Dest, TEXT("Copy"), ~RF_Transient));
  ASSERT_TRUE(Copy);
  auto* CopyPart = FindObject<UTestDerived>(Copy, TEXT("Part"));
  ASSERT_TRUE(CopyPart);
  EXPECT_NE(CopyPart, Part);
  EXPECT_EQ(Str(CopyPart->GetPathName()), "DupDest.Copy:Part");
  EXPECT_EQ(Copy->Count, 11);
  EXPECT_EQ(Copy->bFirst, 1u);
  EXPECT_EQ(Copy->Slots[2], 8);
  EXPECT_EQ(Copy->Record.Health, 55);
  EXPECT_EQ(Copy->Record.Tags, TArray<FName>{FName(TEXT("Alpha"))});
  // References into the source point at the copies; the rest stay.
  EXPECT_EQ(Copy->Ref, CopyPart);
  EXPECT_EQ(Copy->Refs, (TArray<UObject*>{Outside, CopyPart}));
  EXPECT_EQ(Copy->Record.Target, CopyPart);
  EXPECT_EQ(Copy->RefsByName.FindRef(FName(TEXT("Part"))), CopyPart);
  EXPECT_EQ(CopyPart->Extra, 70);
  EXPECT_EQ(CopyPart->Ref, Copy);
  // Flags under the mask.
  EXPECT_TRUE(Copy->HasAnyFlags(RF_Transactional));
  EXPECT_FALSE(Copy->HasAnyFlags(RF_Transient));
  EXPECT_EQ(Source->Ref, Part);

  // Duplicating does not replace: the name Copy is taken in Dest by now, so the result is null,
  // even though the class is the same.
  EXPECT_EQ(UObject::StaticDuplicateObject(Source, Dest, TEXT("Copy")), nullptr);
  // Part belongs to Source, so the copy would end up inside the object being copied.
  EXPECT_EQ(UObject::StaticDuplicateObject(Source, Part, TEXT("Nested")), nullptr);
  // Another class may be asked for if it is a base of the source's class. UTestDerived is not one
  // for Source, while UTestThing is one for Part below.
  EXPECT_EQ(UObject::StaticDuplicateObject(Source, Dest, TEXT("AsDerived"), RF_AllFlags, UTestDerived::StaticClass()),
            nullptr);
  auto* AsBase = UObject::StaticDuplicateObject(Part, Dest, TEXT("AsBase"), RF_AllFlags, UTestThing::StaticClass());
  ASSERT_TRUE(AsBase);
  EXPECT_EQ(AsBase->GetClass(), UTestThing::StaticClass());
}

TEST_F(ObjectLifecycleTest, EditorStepsOfEveryObject) {
  UPackage* Package = MakePackage(TEXT("EditPkg"));
  UTestThing* Thing = ConstructObject<UTestThing>(Package, FName(TEXT("Thing")));
  // Starts from a clean flag, so that the checks below see the effect of Modify and not of setting
  // up.
  Package->SetDirtyFlag(FALSE);
  EXPECT_FALSE(Thing->Modify()) << "no undo buffer records it";
  EXPECT_FALSE(Package->IsDirty());
  // The argument decides about the dirty mark: the plain call above left the package as it was,
  // and TRUE marks it.
  Thing->Modify(TRUE);
  EXPECT_TRUE(Package->IsDirty());

  // A name property offers "None"; other kinds nothing of their own.
  TArray<FString> Choices;
  Thing->GetPropertyValueChoices(UTestThing::StaticClass()->FindPropertyByName(FName(TEXT("Tag"))), Choices);
  ASSERT_EQ(Choices.Num(), 1);
  EXPECT_EQ(Str(Choices[0]), "None");
  Choices.Empty();
  Thing->GetPropertyValueChoices(UTestThing::StaticClass()->FindPropertyByName(FName(TEXT("Count"))), Choices);
  EXPECT_EQ(Choices.Num(), 0);

  // The element index of an array edit, per edited object.
  TArray<TMap<FString, INT>> Indices;
  // Adds two empty maps, one for each edited object, and only the second gets an entry.
  // ObjectIteratorIndex picks the map: at 0 "Refs" is not found, at 1 it gives 2.
  Indices.Add(2);
  Indices[1].Set(TEXT("Refs"), 2);
  FPropertyChangedEvent Event;
  EXPECT_EQ(Event.GetArrayIndex(TEXT("Refs")), INDEX_NONE) << "an event without indices";
  Event.ArrayIndicesPerObject = &Indices;
  EXPECT_EQ(Event.GetArrayIndex(TEXT("Refs")), INDEX_NONE) << "not for the first object";
  Event.ObjectIteratorIndex = 1;
  EXPECT_EQ(Event.GetArrayIndex(TEXT("Refs")), 2);
  EXPECT_EQ(Event.GetArrayIndex(TEXT("Count")), INDEX_NONE);
  // Beyond the two maps, the index gives INDEX_NONE as well and not an access outside the array.
  Event.ObjectIteratorIndex = 5;
  EXPECT_EQ(Event.GetArrayIndex(TEXT("Refs")), INDEX_NONE);
}

TEST_F(ObjectLifecycleTest, PackagesMustBeRegisteredBeforeUseAndInDependencyOrder) {
  EXPECT_NE(appCaptureFatalReport([] { UTestOrphan::StaticClass(); }).find("UTestOrphan is used before its package NeverRegistered"),
            std::string::npos);
  // The base class has to be registered before a package that derives from it. The report names
  // both classes' packages, and the refused package stays unregistered.
  EXPECT_NE(appCaptureFatalReport([] {
              UObject::StaticRegisterNativePackage(TEXT("ObjectTestLate"),
                                                   [](FNativePackageContents& P) { P.Class<UTestOrphanChild>(); });
            })
                .find("UTestOrphanChild derives from UTestOrphan of package NeverRegistered, which must be registered "
                      "before ObjectTestLate"),
            std::string::npos);
  EXPECT_FALSE(UObject::IsNativePackageRegistered(TEXT("ObjectTestLate")));
  // Package names are compared without regard to case.
  EXPECT_TRUE(UObject::IsNativePackageRegistered(TEXT("objecttest")));
}

TEST_F(ObjectLifecycleTest, ARegistrationNamesWhatItsPackageDeclaresAndNothingElse) {
  // Gives the fatal report of the attempt, or an empty string when the registration succeeds, as
  // the last attempt in this test relies on.
  const auto Register = [](FNativePackageRegistration Contents) {
    return appCaptureFatalReport([&] { UObject::StaticRegisterNativePackage(TEXT("ObjectTestPartial"), Contents); });
  };
  // The report lists everything left out and not just the first, and the whole text is compared.
  EXPECT_EQ(Register([](FNativePackageContents& P) { P.Class<UTestNamed>(); }),
            "The registration of ObjectTestPartial does not name what the package declares: FTestPartialRecord, "
            "UTestForgotten");
  EXPECT_EQ(Register([](FNativePackageContents& P) {
              P.Class<UTestNamed>();
              P.Class<UTestThing>();
            }),
            "UTestThing belongs to the package ObjectTest: the registration of ObjectTestPartial cannot name it");
  EXPECT_EQ(Register([](FNativePackageContents& P) {
              P.Class<UTestNamed>();
              P.Class<UTestNamed>();
            }),
            "The registration of ObjectTestPartial names UTestNamed twice");
  // Three refused attempts have left nothing behind, which is what allows the same package name to
  // be registered below.
  EXPECT_FALSE(UObject::IsNativePackageRegistered(TEXT("ObjectTestPartial")));
  EXPECT_NE(appCaptureFatalReport([] { UTestForgotten::StaticClass(); })
                .find("UTestForgotten is used before its package ObjectTestPartial was registered"),
            std::string::npos);

  // Has to come last: once this succeeds, the checks above for an unregistered package could no
  // longer hold.
  EXPECT_EQ(Register([](FNativePackageContents& P) {
              P.Struct<FTestPartialRecord>();
              P.Class<UTestForgotten>();
              P.Class<UTestNamed>();
            }),
            "");
  EXPECT_EQ(UTestForgotten::StaticClass()->GetPathName(), "ObjectTestPartial.TestForgotten");
  EXPECT_EQ(TStructTraits<FTestPartialRecord>::StaticStruct()->GetPathName(), "ObjectTestPartial.TestPartialRecord");
}

}  // namespace
