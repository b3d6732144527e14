// Reflection: properties and their layout, bools packed in words, enums, struct serialisation
// (tagged and through the object archives) and the text forms of values.
#include "ObjectTestClasses.h"

#include "CoreTestHelpers.h"
#include "UnArchiveMemory.h"
#include "UnClassBuilder.h"
#include "UnErrors.h"
#include "UnObjArchive.h"
#include "UnObjectDefaults.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the description of classes, structs and enums against the C++ members they stand for,
// then uses it to reset, save, load, print and parse values. FTestRecord carries most of the work:
// SampleRecord fills one, it goes through an archive or through text, and ExpectSameRecord
// compares what comes back. Properties are fetched by name through Prop and give access to a
// member by its offset, or by offset and mask for bools. Other tests cover a cached look-up miss,
// struct versions that differ and input that must be refused.
class ObjectReflectionTest : public FObjectTest {};

// Follows the order of the iterator, with inherited properties first. Passing FALSE for
// bIncludeSuper leaves just those the struct declares itself.
std::vector<std::string> PropertyNames(const UStruct* Struct, UBOOL bIncludeSuper = TRUE) {
  std::vector<std::string> Names;
  for (TFieldIterator<UProperty> It(Struct, bIncludeSuper); It; ++It) Names.push_back(Str(It->GetName()));
  return Names;
}

// FNAME_Find looks the name up without adding it to the name table. A miss is recorded as a
// failure but still returns null, since the ASSERT macros of gtest cannot be used in a function
// that returns a value.
UProperty* Prop(const UStruct* Struct, const TCHAR* Name) {
  UProperty* Property = Struct->FindPropertyByName(FName(Name, FNAME_Find));
  EXPECT_TRUE(Property) << Name;
  return Property;
}

// The values are picked to be hard to carry: the label has quotes, a comma and brackets that mean
// something in the text form, one tag ends in a number, and the two neighbouring bools are
// opposite, so mixed-up bits would show.
FTestRecord SampleRecord(UObject* Target) {
  FTestRecord Record;
  Record.Location = FVector(1.f, 2.5f, -3.f);
  Record.Health = 42;
  Record.bAlive = 0;
  Record.bArmed = 1;
  Record.Label = "a \"quoted\", (odd) label";
  Record.Tags = {FName(TEXT("One")), FName(TEXT("Two_3"))};
  Record.Target = Target;
  return Record;
}

// Compares member by member. Comparing memory would fail on equal records, because strings and
// arrays hold pointers to storage of their own.
void ExpectSameRecord(const FTestRecord& A, const FTestRecord& B) {
  EXPECT_TRUE(A.Location == B.Location);
  EXPECT_EQ(A.Health, B.Health);
  EXPECT_EQ(A.bAlive, B.bAlive);
  EXPECT_EQ(A.bArmed, B.bArmed);
  EXPECT_EQ(Str(A.Label), Str(B.Label));
  EXPECT_EQ(A.Tags, B.Tags);
  EXPECT_EQ(A.Target, B.Target);
}

TEST_F(ObjectReflectionTest, PropertiesRunInDeclarationOrderSupersFirstAndAreFoundByName) {
  EXPECT_EQ(PropertyNames(UTestThing::StaticClass()),
            (std::vector<std::string>{"Count", "bFirst", "bSecond", "bThird", "Speed", "Tag", "Title", "Mood", "Ref",
                                      "Refs", "Record", "Slots", "RefsByName", "ThingClass", "__OnDone__Delegate"}));
  const std::vector<std::string> Derived = PropertyNames(UTestDerived::StaticClass());
  EXPECT_EQ(Derived.back(), "Extra");
  // The 15 properties of UTestThing plus Extra.
  EXPECT_EQ(Derived.size(), 16u);
  EXPECT_EQ(PropertyNames(UTestDerived::StaticClass(), FALSE), std::vector<std::string>{"Extra"});

  UClass* DerivedClass = UTestDerived::StaticClass();
  // An inherited property is the same object when found through the derived class, not a copy.
  EXPECT_EQ(DerivedClass->FindPropertyByName(FName(TEXT("Count"))), Prop(UTestThing::StaticClass(), TEXT("Count")));
  EXPECT_EQ(FindField<UFunction>(DerivedClass, FName(TEXT("AddCount"))), UTestThing::StaticClass()->FindFunctionByName(FName(TEXT("AddCount"))));
  // The name exists, but as a function. The kind asked for is part of the look-up.
  EXPECT_EQ(FindField<UProperty>(DerivedClass, FName(TEXT("AddCount"))), nullptr);
  EXPECT_EQ(DerivedClass->FindField(FName(TEXT("Nothing"))), nullptr);
}

// A name a class lacks is remembered as missing (unbound delegates ask for it every frame), but
// only until some class gains a member: a function added to the base later is found through the
// derived class at once.
TEST_F(ObjectReflectionTest, AMissedFunctionNameIsFoundOnceAClassGainsIt) {
  const FName Name(TEXT("AddedAfterTheMiss"));
  UClass* Derived = UTestDerived::StaticClass();
  // The first call records the miss and the second can be answered from that record; both must
  // give null before the function is added.
  EXPECT_EQ(Derived->FindFunctionByName(Name), nullptr);
  EXPECT_EQ(Derived->FindFunctionByName(Name), nullptr);
  // The function goes into the base class, while the miss was recorded for the derived one. A gain
  // in one class must therefore undo misses remembered in others.
  FMemberBuilder Builder(UTestThing::StaticClass(), FMemberBuilder::Mode_Create);
  UFunction* Added = Builder.NewFunction(TEXT("AddedAfterTheMiss"), 0);
  EXPECT_EQ(Derived->FindFunctionByName(Name), Added);
  EXPECT_EQ(UTestThing::StaticClass()->FindFunctionByName(Name), Added);
}

TEST_F(ObjectReflectionTest, KindsSizesAndOffsetsFollowTheCppMembers) {
  // A live object is needed, as the table below takes the addresses of its members to compare with
  // the offsets.
  UTestThing* Thing = ConstructObject<UTestThing>();
  ASSERT_TRUE(Thing);
  UClass* Class = UTestThing::StaticClass();
  const struct {
    const TCHAR* Name;
    EName Kind;
    SIZE_T Size;
    INT ArrayDim;
    const void* Member;
  } Cases[] = {
      {TEXT("Count"), NAME_IntProperty, sizeof(INT), 1, &Thing->Count},
      {TEXT("Speed"), NAME_FloatProperty, sizeof(FLOAT), 1, &Thing->Speed},
      {TEXT("Tag"), NAME_NameProperty, sizeof(FName), 1, &Thing->Tag},
      {TEXT("Title"), NAME_StrProperty, sizeof(FString), 1, &Thing->Title},
      {TEXT("Mood"), NAME_ByteProperty, 1, 1, &Thing->Mood},
      {TEXT("Ref"), NAME_ObjectProperty, sizeof(UObject*), 1, &Thing->Ref},
      {TEXT("Refs"), NAME_ArrayProperty, sizeof(TArray<UObject*>), 1, &Thing->Refs},
      {TEXT("Record"), NAME_StructProperty, sizeof(FTestRecord), 1, &Thing->Record},
      {TEXT("Slots"), NAME_IntProperty, sizeof(INT), 3, &Thing->Slots[0]},
      {TEXT("RefsByName"), NAME_MapProperty, sizeof(Thing->RefsByName), 1, &Thing->RefsByName},
      {TEXT("ThingClass"), NAME_ClassProperty, sizeof(UClass*), 1, &Thing->ThingClass},
      {TEXT("__OnDone__Delegate"), NAME_DelegateProperty, sizeof(FScriptDelegate), 1, &Thing->__OnDone__Delegate},
  };
  for (const auto& Case : Cases) {
    UProperty* Property = Prop(Class, Case.Name);
    ASSERT_TRUE(Property);
    EXPECT_EQ(Property->GetID(), FName(Case.Kind)) << Case.Name;
    // This is the size of one element. Slots is an INT[3], so it has the size of one INT here and
    // 3 as its ArrayDim.
    EXPECT_EQ(Property->ElementSize, (INT)Case.Size) << Case.Name;
    EXPECT_EQ(Property->ArrayDim, Case.ArrayDim) << Case.Name;
    // Adding the property's offset to the object must give the address of the C++ member itself.
    EXPECT_EQ(Property->ContainerPtrToValuePtr(Thing), Case.Member) << Case.Name;
  }
  EXPECT_EQ(Cast<UByteProperty>(Prop(Class, TEXT("Mood")))->Enum, TEnumTraits<ETestMood>::StaticEnum());
  EXPECT_EQ(Cast<UClassProperty>(Prop(Class, TEXT("ThingClass")))->MetaClass, UTestThing::StaticClass());
  EXPECT_EQ(Cast<UStructProperty>(Prop(Class, TEXT("Record")))->Struct, TStructTraits<FTestRecord>::StaticStruct());
  EXPECT_TRUE(Prop(Class, TEXT("Title"))->HasAnyPropertyFlags(CPF_Transient));
  EXPECT_EQ(*Prop(Class, TEXT("Count"))->ContainerPtrToValuePtr<INT>(Thing), 3);

  UScriptStruct* Record = TStructTraits<FTestRecord>::StaticStruct();
  // The full sizeof is expected, including padding at the end, so that records can stand side by
  // side in an array.
  EXPECT_EQ(Record->GetPropertiesSize(), (INT)sizeof(FTestRecord));
  EXPECT_EQ(Record->GetMinAlignment(), (INT)alignof(FTestRecord));
  EXPECT_EQ(Str(Record->GetPathName()), "ObjectTest.TestRecord");
  EXPECT_EQ(TStructTraits<FVector>::StaticStruct()->GetFName(), FName(NAME_Vector));
}

TEST_F(ObjectReflectionTest, BoolsPackIntoWordsInDeclarationOrder) {
  UTestThing* Thing = ConstructObject<UTestThing>();
  ASSERT_TRUE(Thing);
  UClass* Class = UTestThing::StaticClass();
  auto* First = Cast<UBoolProperty>(Prop(Class, TEXT("bFirst")));
  auto* Second = Cast<UBoolProperty>(Prop(Class, TEXT("bSecond")));
  auto* Third = Cast<UBoolProperty>(Prop(Class, TEXT("bThird")));
  ASSERT_TRUE(First && Second && Third);
  // All three bools share one 32-bit word and so have the same offset; the masks 1, 2 and 4 tell
  // them apart.
  EXPECT_EQ(First->Offset, Second->Offset);
  EXPECT_EQ(Second->Offset, Third->Offset);
  EXPECT_EQ(First->Offset % 4, 0);
  EXPECT_EQ(First->BitMask, 1u);
  EXPECT_EQ(Second->BitMask, 2u);
  EXPECT_EQ(Third->BitMask, 4u);

  void* Word = Third->ContainerPtrToValuePtr(Thing);
  // Setting one bool must keep its neighbours. By default only bSecond is set, so the three bits
  // go from 2 to 6 here, and to 4 when bSecond is cleared below.
  Third->SetPropertyValue(Word, TRUE);
  EXPECT_EQ(Thing->bThird, 1u);
  EXPECT_EQ(Thing->bSecond, 1u);
  EXPECT_EQ(Thing->bFirst, 0u);
  Second->SetPropertyValue(Word, FALSE);
  EXPECT_EQ(Thing->bSecond, 0u);
  EXPECT_EQ(Thing->bThird, 1u);
  // Bools of a shared word are read through their mask, never as a whole word.
  EXPECT_THROW(
      {
        FScopedErrorCapture Capture;
        First->ContainerPtrToValuePtr<UBOOL>(Thing);
      },
      FFatalErrorException);

  UScriptStruct* Record = TStructTraits<FTestRecord>::StaticStruct();
  auto* Alive = Cast<UBoolProperty>(Prop(Record, TEXT("bAlive")));
  auto* Armed = Cast<UBoolProperty>(Prop(Record, TEXT("bArmed")));
  EXPECT_EQ(Alive->Offset, Armed->Offset);
  // Armed takes the next bit after Alive in their shared word.
  EXPECT_EQ(Armed->BitMask, Alive->BitMask << 1);
}

TEST_F(ObjectReflectionTest, AMemberListOutOfStepWithTheClassIsCaughtWhenLinked) {
  FScopedErrorCapture Capture;
  try {
    // Making the default object needs the class to be linked, and the order of the listed members
    // is checked by then. If nothing is thrown, the FAIL below is reached.
    UTestMisordered::StaticClass()->GetDefaultObject();
    FAIL() << "linking should fail";
  } catch (const FFatalErrorException& Error) {
    EXPECT_NE(Str(Error.GetReport()).find("TestMisordered: the properties are not listed in declaration order (Second comes before First)"),
              std::string::npos);
  }
}

TEST_F(ObjectReflectionTest, EnumsKnowTheirValuesPrefixAndDisplayNames) {
  UEnum* Enum = TEnumTraits<ETestMood>::StaticEnum();
  EXPECT_EQ(Str(Enum->GetName()), "ETestMood");
  EXPECT_EQ(Enum->NumEnums(), 4);
  EXPECT_EQ(Enum->GetEnum(TM_Hunting), FName(TEXT("TM_Hunting")));
  // A value outside the enum gives the empty name and not an error.
  EXPECT_EQ(Enum->GetEnum(9), FName());
  EXPECT_EQ(Enum->FindEnumIndex(FName(TEXT("TM_Alert"))), (INT)TM_Alert);
  // Look-up needs the full name with its prefix; the short form is for display.
  EXPECT_EQ(Enum->FindEnumIndex(FName(TEXT("Alert"))), INDEX_NONE);
  EXPECT_EQ(Str(Enum->GetPrefix()), "TM");
  EXPECT_EQ(Str(Enum->GetDisplayName(TM_Alert)), "On alert");
  // TM_Alert has a display text of its own. TM_Hunting shows its name without the prefix and the
  // underscore.
  EXPECT_EQ(Str(Enum->GetDisplayName(TM_Hunting)), "Hunting");
  EXPECT_EQ(FindObject<UEnum>(ANY_PACKAGE, TEXT("ETestMood")), Enum);
}

// A reused object goes back to its class default's values, but only for what the given class and
// those below it declare: what the classes above declare stays.
TEST_F(ObjectReflectionTest, ResettingToDefaultsCoversTheValuesDeclaredFromTheGivenClassDown) {
  UTestDerived* Thing = ConstructObject<UTestDerived>();
  // Changes values declared in both classes, among them an array, a struct and an element of a
  // fixed array, so that either reset has something to restore or to leave.
  auto Spoil = [Thing] {
    Thing->Count = 9;
    Thing->bSecond = 0;
    Thing->Title = TEXT("spoilt");
    Thing->Refs.AddItem(Thing);
    Thing->Record = SampleRecord(Thing);
    Thing->Slots[2] = 4;
    Thing->Extra = 99;
  };
  Spoil();
  // Starting at the derived class, just Extra goes back to 7. Count keeps the 9 and Title its
  // text, because UTestThing declares them.
  ResetPropertiesToDefaults(Thing, UTestDerived::StaticClass());
  EXPECT_EQ(Thing->Extra, 7);
  EXPECT_EQ(Thing->Count, 9);
  EXPECT_EQ(Str(Thing->Title), "spoilt");

  // Needed again because Extra was reset above, and the next check must see it change from 99.
  Spoil();
  ResetPropertiesToDefaults(Thing, UTestThing::StaticClass());
  EXPECT_EQ(Thing->Extra, 7);
  EXPECT_EQ(Thing->Count, 3);
  EXPECT_EQ(Thing->bSecond, 1u);
  EXPECT_EQ(Str(Thing->Title), "");
  EXPECT_EQ(Thing->Refs.Num(), 0);
  ExpectSameRecord(Thing->Record, FTestRecord());
  EXPECT_EQ(Thing->Slots[2], 0);
  EXPECT_EQ(Thing->GetClass(), UTestDerived::StaticClass());

  // The class default itself and a null object are left alone.
  ResetPropertiesToDefaults(UTestDerived::StaticClass()->GetDefaultObject(), UTestThing::StaticClass());
  ResetPropertiesToDefaults(nullptr, UTestThing::StaticClass());
  EXPECT_EQ(GetDefault<UTestDerived>()->Extra, 7);
}

TEST_F(ObjectReflectionTest, StructsRoundTripThroughTheObjectArchives) {
  UPackage* Package = MakePackage(TEXT("RecordPkg"));
  UTestThing* Target = ConstructObject<UTestThing>(Package, FName(TEXT("Target")));
  UScriptStruct* Struct = TStructTraits<FTestRecord>::StaticStruct();
  FTestRecord Saved = SampleRecord(Target);

  TArray<BYTE> Bytes;
  FObjectWriter Writer(Bytes);
  Struct->SerializeItem(Writer, &Saved);
  ASSERT_FALSE(Writer.IsError());

  FTestRecord Loaded;
  FObjectReader Reader(Bytes);
  Struct->SerializeItem(Reader, &Loaded);
  EXPECT_FALSE(Reader.IsError());
  // Being at the end shows that reading used up exactly the bytes that writing made.
  EXPECT_TRUE(Reader.AtEnd());
  ExpectSameRecord(Loaded, Saved);

  // Untagged, for the same layout.
  TArray<BYTE> Bin;
  FObjectWriter BinWriter(Bin);
  Struct->SerializeBin(BinWriter, reinterpret_cast<BYTE*>(&Saved));
  // The untagged form leaves out what describes the properties, so it is smaller, but it can be
  // read back only with the same layout.
  EXPECT_LT(Bin.Num(), Bytes.Num());
  FTestRecord FromBin;
  FObjectReader BinReader(Bin);
  Struct->SerializeBin(BinReader, reinterpret_cast<BYTE*>(&FromBin));
  EXPECT_TRUE(BinReader.AtEnd());
  ExpectSameRecord(FromBin, Saved);

  // A reference to an object that is gone reads as null.
  Target->Rename(TEXT("Elsewhere"));
  FTestRecord Dangling;
  FObjectReader Again(Bytes);
  Struct->SerializeItem(Again, &Dangling);
  EXPECT_EQ(Dangling.Target, nullptr);
  EXPECT_EQ(Dangling.Health, 42);

  // Cut short, the record fails without reading past its bytes.
  for (INT Keep : {0, 5, Bytes.Num() / 2, Bytes.Num() - 1}) {
    TArray<BYTE> Short(Bytes.GetData(), Keep);
    FTestRecord Partial;
    FObjectReader Cut(Short);
    Struct->SerializeItem(Cut, &Partial);
    EXPECT_TRUE(Cut.IsError()) << Keep;
  }
}

TEST_F(ObjectReflectionTest, TaggedRecordsSurviveAddedRemovedAndRetypedProperties) {
  FTestRecordOld Old;
  Old.Health = 77;
  Old.Label = "kept";
  Old.Removed = 5;
  Old.Retyped = 9;
  TArray<BYTE> Bytes;
  FObjectWriter Writer(Bytes);
  // Writes the old version of the record; its bytes are then read as the new version, with
  // properties matched by name and kind.
  TStructTraits<FTestRecordOld>::StaticStruct()->SerializeTaggedProperties(Writer, reinterpret_cast<BYTE*>(&Old));

  FTestRecordNew New;
  FObjectReader Reader(Bytes);
  TStructTraits<FTestRecordNew>::StaticStruct()->SerializeTaggedProperties(Reader, reinterpret_cast<BYTE*>(&New));
  EXPECT_FALSE(Reader.IsError());
  // The reader has to skip the value of Removed by its exact size, or it would not stop at the
  // end.
  EXPECT_TRUE(Reader.AtEnd());
  EXPECT_EQ(New.Health, 77);
  EXPECT_EQ(Str(New.Label), "kept");
  // Added is not in the bytes, so it keeps its default.
  EXPECT_EQ(New.Added, -1);
  // The kinds differ, so the stored 9 is skipped and not converted, and the default -1 stays.
  EXPECT_EQ(New.Retyped, -1.f);

  // Only what differs from the defaults is written.
  FTestRecordOld Defaults;
  // Same as Old.Health, so Health is left out of the delta. FromDelta then keeps its own default
  // of 0 and not 77, which shows that a delta has to be read over the same defaults it was written
  // against.
  Defaults.Health = 77;
  TArray<BYTE> Delta;
  FObjectWriter DeltaWriter(Delta);
  TStructTraits<FTestRecordOld>::StaticStruct()->SerializeTaggedProperties(DeltaWriter, reinterpret_cast<BYTE*>(&Old),
                                                                          reinterpret_cast<BYTE*>(&Defaults));
  EXPECT_LT(Delta.Num(), Bytes.Num());
  FTestRecordNew FromDelta;
  FObjectReader DeltaReader(Delta);
  TStructTraits<FTestRecordNew>::StaticStruct()->SerializeTaggedProperties(DeltaReader, reinterpret_cast<BYTE*>(&FromDelta));
  EXPECT_EQ(FromDelta.Health, 0);
  EXPECT_EQ(Str(FromDelta.Label), "kept");
}

TEST_F(ObjectReflectionTest, StructsRoundTripThroughText) {
  UPackage* Package = MakePackage(TEXT("TextPkg"));
  UTestThing* Target = ConstructObject<UTestThing>(Package, FName(TEXT("Target")));
  UStructProperty* Property = Cast<UStructProperty>(Prop(UTestThing::StaticClass(), TEXT("Record")));
  FTestRecord Saved = SampleRecord(Target);

  FString Text;
  Property->ExportTextItem(Text, &Saved, PPF_None);
  EXPECT_EQ(Str(Text),
            "(Location=(X=1.0,Y=2.5,Z=-3.0),Health=42,bAlive=False,bArmed=True,"
            "Label=\"a \\\"quoted\\\", (odd) label\",Tags=(One,Two_3),Target=TextPkg.Target)");
  FTestRecord Loaded;
  // Returns the place where reading stopped, or null on failure. Standing on the closing zero
  // means that the whole text was used.
  const TCHAR* End = Property->ImportText(*Text, &Loaded, PPF_None);
  ASSERT_TRUE(End);
  EXPECT_EQ(*End, '\0');
  ExpectSameRecord(Loaded, Saved);

  // Members in any order, blanks, an unknown member (skipped with a warning).
  FOutputDeviceMemory Warnings;
  FTestRecord Loose;
  ASSERT_TRUE(Property->ImportText(TEXT(" ( Health = 5 , Gone=(1,(2)) , Tags=( \"A b\" ) , Target=TestThing'TextPkg.Target' ) "),
                                   &Loose, PPF_None, &Warnings));
  EXPECT_EQ(Loose.Health, 5);
  // Quotes let a name contain a blank.
  EXPECT_EQ(Loose.Tags, TArray<FName>{FName(TEXT("A b"))});
  EXPECT_EQ(Loose.Target, Target);
  // The text does not mention bAlive, so it keeps the value that Loose had before the import.
  EXPECT_TRUE(Loose.bAlive);
  EXPECT_TRUE(Warnings.Contains("no member Gone"));
}

TEST_F(ObjectReflectionTest, TextImportReadsEachKindAndRefusesWhatIsNot) {
  UPackage* Package = MakePackage(TEXT("ImportPkg"));
  UTestThing* Thing = ConstructObject<UTestThing>(Package, FName(TEXT("Thing")));
  ASSERT_TRUE(Thing);
  UClass* Class = UTestThing::StaticClass();
  // Covers plain values, other spellings and refusals. Among the refusals are 99999999999, too
  // large for an INT, 300, too large for a byte, and a class that exists but does not fit
  // ThingClass.
  const struct {
    const TCHAR* Property;
    const TCHAR* Text;
    const char* Exported;  // null: the import fails
  } Cases[] = {
      {TEXT("Count"), TEXT("-12"), "-12"},
      {TEXT("Count"), TEXT("12x"), nullptr},
      {TEXT("Count"), TEXT("99999999999"), nullptr},
      {TEXT("Count"), TEXT(""), nullptr},
      {TEXT("Speed"), TEXT("0.1"), "0.1"},
      {TEXT("Speed"), TEXT("+2"), "2.0"},
      {TEXT("Speed"), TEXT("1e-7"), "1e-07"},
      {TEXT("Speed"), TEXT("fast"), nullptr},
      {TEXT("bFirst"), TEXT("yes"), "True"},
      {TEXT("bFirst"), TEXT("OFF"), "False"},
      {TEXT("bFirst"), TEXT("maybe"), nullptr},
      {TEXT("Mood"), TEXT("TM_Hunting"), "TM_Hunting"},
      {TEXT("Mood"), TEXT("1"), "TM_Alert"},
      {TEXT("Mood"), TEXT("TM_Bored"), nullptr},
      {TEXT("Mood"), TEXT("300"), nullptr},
      {TEXT("Tag"), TEXT("Some_Name"), "Some_Name"},
      {TEXT("Title"), TEXT("Free text, (kept) as is"), "Free text, (kept) as is"},
      {TEXT("Ref"), TEXT("ImportPkg.Thing"), "ImportPkg.Thing"},
      {TEXT("Ref"), TEXT("None"), "None"},
      {TEXT("Ref"), TEXT("ImportPkg.Missing"), nullptr},
      {TEXT("ThingClass"), TEXT("TestDerived"), "ObjectTest.TestDerived"},
      {TEXT("ThingClass"), TEXT("Class'ObjectTest.TestThing'"), "ObjectTest.TestThing"},
      {TEXT("ThingClass"), TEXT("ObjectTest.TestUsable"), nullptr},
      {TEXT("Refs"), TEXT("(ImportPkg.Thing, None)"), "(ImportPkg.Thing,None)"},
      {TEXT("Refs"), TEXT("()"), "()"},
      {TEXT("Refs"), TEXT("(ImportPkg.Thing"), nullptr},
      {TEXT("RefsByName"), TEXT("((Me,ImportPkg.Thing),(Nobody,None))"), "((Me,ImportPkg.Thing),(Nobody,None))"},
      {TEXT("Record"), TEXT("(Health=1"), nullptr},
      {TEXT("Record"), TEXT("(Health=1,,)"), nullptr},
      {TEXT("Record"), TEXT("(Label=\"unterminated)"), nullptr},
      {TEXT("__OnDone__Delegate"), TEXT("ImportPkg.Thing.Poked"), "ImportPkg.Thing.Poked"},
      {TEXT("__OnDone__Delegate"), TEXT("ImportPkg.Thing.NoSuchFunction"), nullptr},
  };
  for (const auto& Case : Cases) {
    UProperty* Property = Prop(Class, Case.Property);
    // The rows work on the same object one after another, so a value may start from what an
    // earlier row left in it.
    void* Value = Property->ContainerPtrToValuePtr(Thing);
    FOutputDeviceMemory Errors;
    const TCHAR* End = Property->ImportText(Case.Text, Value, PPF_None, &Errors);
    if (!Case.Exported) {
      EXPECT_EQ(End, nullptr) << Str(Property->GetName()) << " " << Case.Text;
      // For a refused text just the null result is checked, not what the value holds afterwards.
      continue;
    }
    ASSERT_TRUE(End) << Case.Text << ": " << *Errors.GetText();
    FString Text;
    Property->ExportTextItem(Text, Value, PPF_None);
    // The value is compared by exporting it again, which gives the standard spelling: "+2" becomes
    // "2.0", "yes" becomes "True" and the number 1 becomes "TM_Alert".
    EXPECT_EQ(Str(Text), Case.Exported) << Case.Text;
  }
}

}  // namespace
