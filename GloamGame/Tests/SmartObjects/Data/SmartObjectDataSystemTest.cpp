// The smart-object data system: lists of one name merge, listeners of a reference land on its
// target and hear changes last registered first, saves are framed and replace what the bytes held,
// the slot's values are never saved.
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOPropertyListener.h"
#include "GloamRecordArchives.h"
#include "UnClassBuilder.h"
#include "SmartObjectDataTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Notes the changes it hears under its label.
class UTestPropertyListener : public UGSOPropertyListener {
  // DataSystemTest is also the package name that SetUp registers this class under.
  DECLARE_CLASS(UTestPropertyListener, UGSOPropertyListener, 0, DataSystemTest)

public:
  NOT_REFLECTED std::string Label;
  // Borrowed from the fixture. It has to be set before a change arrives, because the callback
  // writes through it unchecked.
  NOT_REFLECTED std::vector<std::string>* Heard = nullptr;
  // Notes label, list and value in one string, such as "second:Default.mIsUnlocked", so a single
  // comparison covers who heard what and in which order.
  void OnPropertyValueChanged(const FGSOPropertyChange& _Change) override {
    Heard->push_back(Label + ":" + std::string(*_Change.ArrayName.ToString()) + "." + std::string(*_Change.Handle.Value->Name.ToString()));
  }
};
IMPLEMENT_CLASS(UTestPropertyListener) {}

namespace {

// Gives each test its own data system and an empty record of heard changes. Lists and values are
// allocated by the tests and handed to the system, which merges them by name, follows references
// and writes or reads them as bytes. Listeners share one record, so their relative order can be
// checked.
class SmartObjectDataSystemTest : public testing::Test {
protected:
  void SetUp() override {
    // Registered before any listener is constructed, as the class needs its package first.
    UObject::StaticRegisterNativePackage(TEXT("DataSystemTest"), [](FNativePackageContents& P) { P.Class<UTestPropertyListener>(); });
    System = ConstructObject<UGloamSmartObjectDataSystem>();
  }
  // The values go to the list and the list to the system; the tests delete neither.
  FGSOPropertyList* List(const TCHAR* _Name, std::initializer_list<FGSOPropertyValue*> _Values) {
    auto* Made = new FGSOPropertyList(N(_Name));
    for (FGSOPropertyValue* Value : _Values) Made->AddValue(Value);
    return Made;
  }
  UTestPropertyListener* Listener(const char* _Label) {
    auto* Made = ConstructObject<UTestPropertyListener>();
    Made->Label = _Label;
    Made->Heard = &Heard;
    return Made;
  }

  UGloamSmartObjectDataSystem* System = nullptr;
  std::vector<std::string> Heard;
};

TEST_F(SmartObjectDataSystemTest, ListsOfOneNameMergeAndAValueOfATakenNameIsNotKept) {
  System->AddProperty(List(TEXT("Default"), {new FGSOPropertyBool(N(TEXT("mIsSecured")), 1), new FGSOPropertyInt(N(TEXT("A")), 1)}));
  // A is already taken and its 2 is dropped, while B is appended, which leaves mIsSecured, A and B
  // in that order.
  System->AddProperty(List(TEXT("Default"), {new FGSOPropertyInt(N(TEXT("A")), 2), new FGSOPropertyInt(N(TEXT("B")), 3)}));
  // A value added without a list becomes an entry of its own beside Default, so there are two
  // entries. The second C is turned away and 4 stays; the null changes nothing.
  System->AddProperty(new FGSOPropertyInt(N(TEXT("C")), 4));
  System->AddProperty(new FGSOPropertyInt(N(TEXT("C")), 5));
  System->AddProperty(nullptr);
  ASSERT_EQ(System->Lists.Num(), 2);
  const FGSOPropertyList* Default = System->FindPropertyList(N(TEXT("Default")));
  ASSERT_TRUE(Default);
  ASSERT_EQ(Default->GetCount(), 3);
  EXPECT_EQ(Default->Find<FGSOPropertyInt>(N(TEXT("A")))->Value, 1) << "the first list's value stays";
  EXPECT_EQ(Default->GetAt(2)->Name, N(TEXT("B")));
  EXPECT_EQ(static_cast<FGSOPropertyInt*>(System->Lists.FindRef(N(TEXT("C"))))->Value, 4);
  EXPECT_EQ(System->GetArrayName(Default->GetAt(2)), N(TEXT("Default")));
  EXPECT_EQ(System->GetArrayName(System->Lists.FindRef(N(TEXT("C")))), NAME_None) << "no list holds it";

  // A redirect sends a list name to another.
  System->ListRedirects.Set(N(TEXT("Alias")), N(TEXT("Default")));
  EXPECT_EQ(System->FindPropertyList(N(TEXT("Alias"))), Default);
}

TEST_F(SmartObjectDataSystemTest, AReferencesListenersLandOnItsTargetAndHearChangesLastRegisteredFirst) {
  System->AddProperty(List(TEXT("Default"), {new FGSOPropertyBool(N(TEXT("mIsUnlocked")), 0)}));
  System->AddProperty(List(TEXT("Lock"), {new FGSOPropertyReference(N(TEXT("mIsUnlocked")))}));
  FGSOPropertyValue* Target = System->FindPropertyList(N(TEXT("Default")))->GetAt(0);
  FGSOPropertyValue* Link = System->FindPropertyList(N(TEXT("Lock")))->GetAt(0);
  // Both lists have a value called mIsUnlocked. Once linked, a lookup through Lock answers with
  // the bool in Default, not with the reference.
  System->SetReferenceTarget(Link, Target);
  EXPECT_EQ(System->FindPropertyInList(N(TEXT("Lock")), N(TEXT("mIsUnlocked"))), Target);

  UTestPropertyListener* First = Listener("first");
  UTestPropertyListener* Second = Listener("second");
  System->RegisterListener(Link, First);
  System->RegisterListenerByName(N(TEXT("Default")), N(TEXT("mIsUnlocked")), Second);
  // An empty value name adds no further listener: the target still has two.
  System->RegisterListenerByName(N(TEXT("Default")), NAME_None, Second);
  ASSERT_TRUE(System->Listeners.Find(Target));
  EXPECT_FALSE(System->Listeners.Find(Link)) << "on the target";
  EXPECT_EQ(System->Listeners.Find(Target)->Num(), 2);

  // Queued twice but heard once by each listener, and the queue is empty after the notification.
  System->QueueChangedValue(Target);
  System->QueueChangedValue(Target);
  System->NotifyChanges(nullptr, nullptr);
  EXPECT_EQ(Heard, (std::vector<std::string>{"second:Default.mIsUnlocked", "first:Default.mIsUnlocked"}));
  EXPECT_EQ(System->ChangedValues.Num(), 0);

  System->UnregisterListener(Link, First);
  System->UnregisterListenerByName(N(TEXT("Default")), N(TEXT("mIsUnlocked")), Second);
  // The record of the target itself goes with its last listener, rather than staying behind empty.
  EXPECT_FALSE(System->Listeners.Find(Target)) << "removed through the reference as well";
}

TEST_F(SmartObjectDataSystemTest, SavesAreFramedReplaceWhatTheBytesHeldAndLeaveTheSlotOut) {
  System->AddProperty(List(TEXT("Lock"), {new FGSOPropertyInt(N(TEXT("mRandomSeedId")), 1234)}));
  FGSOPropertyList* Slot = System->SetUpSlotProperties();
  ASSERT_TRUE(Slot);
  EXPECT_EQ(Slot->Name, N(TEXT("DefaultSlotProperty")));
  ASSERT_EQ(Slot->GetCount(), 3);
  for (INT Index = 0; Index < 3; ++Index) EXPECT_EQ(Slot->GetAt(Index)->DontSave, 1);
  EXPECT_EQ(Slot->GetAt(2)->GetType(), GSOPROP_Bool);

  TArray<BYTE> Bytes;
  // Filled beforehand so that appending would show: the result would then be longer than 4096
  // bytes.
  Bytes.AddZeroed(4096);
  System->SaveProperties(Bytes);
  // Loading empties the array it is given, so a copy is kept for the damaged case below.
  const TArray<BYTE> Saved = Bytes;
  ASSERT_GT(Saved.Num(), 0);
  EXPECT_LT(Saved.Num(), 4096) << "nothing of what the bytes held before stays";

  // Another object of the same definition, its slot changed: the seed comes back, the slot not.
  UGloamSmartObjectDataSystem* Other = ConstructObject<UGloamSmartObjectDataSystem>();
  // Starts at 0, so the 1234 found later can only have come from the bytes.
  Other->AddProperty(List(TEXT("Lock"), {new FGSOPropertyInt(N(TEXT("mRandomSeedId")), 0)}));
  FGSOPropertyList* OtherSlot = Other->SetUpSlotProperties();
  // Changed before loading: the name must still be there afterwards, which shows that loading does
  // not reset values that were not saved.
  SetNameValue(*static_cast<FGSOPropertyName*>(OtherSlot->GetAt(0)), N(TEXT("PickLock")), FALSE);
  EXPECT_TRUE(Other->LoadProperties(Bytes));
  EXPECT_EQ(Bytes.Num(), 0) << "consumed";
  EXPECT_EQ(Other->FindPropertyList(N(TEXT("Lock")))->Find<FGSOPropertyInt>(N(TEXT("mRandomSeedId")))->Value, 1234);
  EXPECT_EQ(static_cast<FGSOPropertyName*>(OtherSlot->GetAt(0))->Value, N(TEXT("PickLock")));

  // Damaged bytes are reported, and an empty array changes nothing.
  TArray<BYTE> Short = Saved;
  // Cuts the last three bytes, so the frame ends before what was written into it.
  Short.Remove(Short.Num() - 3, 3);
  EXPECT_FALSE(Other->LoadProperties(Short));
  TArray<BYTE> Empty;
  // An empty array is a success, not damage: there was simply nothing to restore.
  EXPECT_TRUE(Other->LoadProperties(Empty));

  // Only never-saved values: the bytes of an empty frame, no more.
  UGloamSmartObjectDataSystem* SlotOnly = ConstructObject<UGloamSmartObjectDataSystem>();
  SlotOnly->SetUpSlotProperties();
  TArray<BYTE> SlotBytes;
  SlotOnly->SaveProperties(SlotBytes);
  FRecordArchiveReader Reader(SlotBytes);
  // Starts at -1, so a read that delivered nothing would not pass for a count.
  INT Count = -1;
  Reader << Count;
  // The list is still counted although all three of its values are left out.
  EXPECT_EQ(Count, 1) << "the slot's list";
}

}  // namespace
