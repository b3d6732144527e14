// Level-script events on a smart object publish what they report: a property receiver the value
// of its property, in the variables of its kind; the pick-up its worth. The editor is offered the
// object's groups and warned of a value output left unlinked or linked to mixed kinds.
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnMapCheck.h"
#include "UnSequenceVariables.h"

#include <gtest/gtest.h>

namespace {

// A smart object whose values are the test's: one list per group.
class ATestEventObject : public AGloamSmartObject {
  DECLARE_CLASS(ATestEventObject, AGloamSmartObject, 0, SOEventTests)

public:
  UGloamSmartObjectDataSystem* Data = nullptr;
  UBOOL FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) override {
    // A missing data system, group or property gives FALSE and leaves the handle alone; the
    // missing-property test relies on this answer.
    FGSOPropertyValue* Value = Data ? Data->FindPropertyInList(_ListKey, _PropertyName) : nullptr;
    if (!Value) return FALSE;
    _OutHandle.Init(this, Data, Value);
    return TRUE;
  }
};
IMPLEMENT_CLASS(ATestEventObject) {}

class GloamSeqEvtSmartObjectEventsTest : public testing::Test {
protected:
  GloamSeqEvtSmartObjectEventsTest() : Level(TEXT("SOEventMap")) {
    UObject::StaticRegisterNativePackage(TEXT("SOEventTests"), [](FNativePackageContents& P) { P.Class<ATestEventObject>(); });
    Object = Level.Spawn<ATestEventObject>(FVector(0, 0, 0));
    Object->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->Data = ConstructObject<UGloamSmartObjectDataSystem>(Object);
    // One group holds a value of each kind the receivers publish. The numbers are chosen to show
    // conversion mistakes: 200 read as a signed byte would be -56, and -7 has to keep its sign.
    auto* Lid = new FGSOPropertyList(FName(TEXT("Lid")));
    Lid->AddValue(new FGSOPropertyBool(FName(TEXT("mOpen")), 1));
    Lid->AddValue(new FGSOPropertyByte(FName(TEXT("mStage")), 200));
    Lid->AddValue(new FGSOPropertyFloat(FName(TEXT("mAngle")), 2.5f));
    Lid->AddValue(new FGSOPropertyInt(FName(TEXT("mCount")), -7));
    Lid->AddValue(new FGSOPropertyName(FName(TEXT("mOwner")), FName(TEXT("Gold"))));
    Lid->AddValue(new FGSOPropertyName(FName(TEXT("mNobody")), NAME_None));
    Lid->AddValue(new FGSOPropertyVector(FName(TEXT("mSpot")), FVector(1, 2, 3)));
    Object->Data->AddProperty(Lid);
    Sequence = ConstructObject<USequence>(Level.GetPackage());
  }

  // The group, originator and parent sequence are set before RegisterEvent, so the event is
  // complete when it is registered. A MaxTriggerCount of 0 sets no limit on firing, which the
  // first test needs for its seven triggers.
  template <class T> T* PlaceEvent(FName _Group) {
    T* Event = ConstructObject<T>(Sequence);
    Event->mGroupName = _Group;
    Event->Originator = Object;
    Event->ParentSequence = Sequence;
    Event->MaxTriggerCount = 0;
    Sequence->SequenceObjects.AddItem(Event);
    Event->RegisterEvent();
    return Event;
  }
  // Repeated calls on one link add variables beside those already there; the tests use this to
  // hang several kinds on one output.
  template <class T> T* LinkVariable(USequenceOp* _Op, const TCHAR* _Link) {
    T* Variable = ConstructObject<T>(Sequence);
    EXPECT_TRUE(_Op->LinkVariable(_Link, Variable));
    return Variable;
  }
  // The value changes as the data system tells it: every receiver of the owner is offered it.
  void Change(const TCHAR* _Name) {
    // The stored value is not altered: queueing it is enough to have it reported. The name must
    // exist in Lid.
    Object->Data->QueueChangedValue(Object->Data->FindPropertyInList(FName(TEXT("Lid")), FName(_Name)));
    Object->Data->NotifyChanges(Object, nullptr);
  }

  FTestLevelBuilder Level;
  ATestEventObject* Object = nullptr;
  USequence* Sequence = nullptr;
};

TEST_F(GloamSeqEvtSmartObjectEventsTest, APropertyReceiverPublishesTheValueInTheVariablesOfItsKind) {
  // The property tests each use a different concrete receiver class, though they rely on the same
  // property name, value fields and "Property Value" output.
  auto* Receiver = PlaceEvent<UGloamSeqEvt_MedallionSucceeded>(FName(TEXT("Lid")));
  // All five variables hang on the same output at once, so each change also shows whether a value
  // strays into a variable of another kind.
  auto* Bool = LinkVariable<USeqVar_Bool>(Receiver, TEXT("Property Value"));
  auto* Int = LinkVariable<USeqVar_Int>(Receiver, TEXT("Property Value"));
  auto* Float = LinkVariable<USeqVar_Float>(Receiver, TEXT("Property Value"));
  auto* String = LinkVariable<USeqVar_String>(Receiver, TEXT("Property Value"));
  auto* Vector = LinkVariable<USeqVar_Vector>(Receiver, TEXT("Property Value"));

  // The name is set before the change because a receiver fires for the property it names; each
  // step below switches the name first.
  Receiver->mPropertyName = FName(TEXT("mOpen"));
  Change(TEXT("mOpen"));
  EXPECT_TRUE(Receiver->bPropertyValue);
  EXPECT_TRUE(Bool->bValue);
  EXPECT_EQ(Int->IntValue, 0) << "only the variables of the value's kind";

  Receiver->mPropertyName = FName(TEXT("mStage"));
  Change(TEXT("mStage"));
  // Bytes and ints share the int variable, which here goes from 0 to 200 and then to -7.
  EXPECT_EQ(Int->IntValue, 200) << "a byte is widened";
  Receiver->mPropertyName = FName(TEXT("mCount"));
  Change(TEXT("mCount"));
  EXPECT_EQ(Receiver->mPropertyIntValue, -7);
  EXPECT_EQ(Int->IntValue, -7);
  Receiver->mPropertyName = FName(TEXT("mAngle"));
  Change(TEXT("mAngle"));
  EXPECT_FLOAT_EQ(Float->FloatValue, 2.5f);
  Receiver->mPropertyName = FName(TEXT("mOwner"));
  Change(TEXT("mOwner"));
  EXPECT_STREQ(*String->StrValue, TEXT("Gold"));
  Receiver->mPropertyName = FName(TEXT("mNobody"));
  Change(TEXT("mNobody"));
  // An empty name is published as the text "None", not as an empty string.
  EXPECT_STREQ(*String->StrValue, TEXT("None"));
  Receiver->mPropertyName = FName(TEXT("mSpot"));
  Change(TEXT("mSpot"));
  EXPECT_EQ(Vector->VectValue, FVector(1, 2, 3));
  // One trigger for each change so far: mOpen, mStage, mCount, mAngle, mOwner, mNobody and mSpot.
  EXPECT_EQ(Receiver->TriggerCount, 7);

  // A receiver of another property is not fired by this one's change.
  Receiver->mPropertyName = FName(TEXT("mCount"));
  Change(TEXT("mSpot"));
  EXPECT_EQ(Receiver->TriggerCount, 7);
}

TEST_F(GloamSeqEvtSmartObjectEventsTest, AReceiverWhosePropertyIsMissingKeepsWhatItPublished) {
  auto* Receiver = PlaceEvent<UGloamSeqEvt_SOHandWheelProgressEvent>(FName(TEXT("Lid")));
  auto* Int = LinkVariable<USeqVar_Int>(Receiver, TEXT("Property Value"));
  Receiver->mPropertyName = FName(TEXT("mCount"));
  Change(TEXT("mCount"));
  // The -7 has to be published first: a variable still at its default of 0 could not show that the
  // old value is kept.
  ASSERT_EQ(Int->IntValue, -7);

  Receiver->mPropertyName = FName(TEXT("mMissing"));
  // Activation succeeds even though the property cannot be found; what is missing is only a new
  // value, so the receiver's own field and the linked variable both stay at -7.
  EXPECT_TRUE(Receiver->CheckActivate(Object, Object));
  EXPECT_EQ(Receiver->mPropertyIntValue, -7);
  EXPECT_EQ(Int->IntValue, -7);
}

TEST_F(GloamSeqEvtSmartObjectEventsTest, APickUpPublishesItsWorth) {
  // The object has no "Loot" group. The worth comes from the event's own mMonetaryValue, so no
  // property is looked up for it.
  auto* PickUp = PlaceEvent<UGloamSeqEvt_SOEventReceiverObjectPickUp>(FName(TEXT("Loot")));
  auto* Worth = LinkVariable<USeqVar_Int>(PickUp, TEXT("Monetary value"));
  PickUp->mMonetaryValue = 25;
  // The pick-up is activated directly, and without an instigator.
  ASSERT_TRUE(PickUp->CheckActivate(Object, nullptr));
  EXPECT_EQ(Worth->IntValue, 25);
}

TEST_F(GloamSeqEvtSmartObjectEventsTest, TheEditorCheckWarnsOfTheValueOutputsVariables) {
  auto* Receiver = PlaceEvent<UGloamSeqEvt_SOEventReceiverComboLockSuccess>(FName(TEXT("Lid")));
  const FString Name = Receiver->GetName();
  auto Check = [&]() {
    // The list of map-check entries is static, so it is cleared on each run; otherwise the
    // warnings of the previous check would be counted again.
    FMapCheck::Clear();
    Receiver->CheckForErrors();
    TArray<FString> Messages;
    for (const FMapCheckEntry& Entry : FMapCheck::GetEntries()) {
      EXPECT_EQ(Entry.Severity, MCTYPE_WARNING);
      EXPECT_EQ(Entry.Category, FString(TEXT("UnErrorChecking")));
      EXPECT_EQ(Entry.Object, Receiver);
      Messages.AddItem(Entry.Message);
    }
    return Messages;
  };
  TArray<FString> Messages = Check();
  // This has to stop the test on failure, since the next line reads the first message.
  ASSERT_EQ(Messages.Num(), 1);
  EXPECT_EQ(Messages(0), Name + TEXT(": There's no variables connected to the \"Property Value\" variable output!"));

  LinkVariable<USeqVar_Int>(Receiver, TEXT("Property Value"));
  // One linked variable is enough to silence the warning, and a single kind raises no other.
  EXPECT_EQ(Check().Num(), 0);

  // The string joins the int linked above, so the output now has two kinds and the second warning
  // replaces the first.
  LinkVariable<USeqVar_String>(Receiver, TEXT("Property Value"));
  Messages = Check();
  ASSERT_EQ(Messages.Num(), 1);
  EXPECT_EQ(Messages(0), Name + TEXT(": Multiple variables with different types connected to the \"Property Value\" variable output!"));
  // The list outlives this test, so it is left empty for the tests that follow.
  FMapCheck::Clear();
}

TEST_F(GloamSeqEvtSmartObjectEventsTest, TheEditorOffersTheObjectsGroups) {
  // The definition is built in full but given to the object only halfway through, so the same
  // event can be asked with and without it.
  auto* Definition = ConstructObject<UGloamSmartObjectTemplateDefinition>(Level.GetPackage());
  Definition->mLogicDescriptor = ConstructObject<UGSOComponentSystemDescriptor>(Definition);
  for (const TCHAR* Group : {TEXT("Lid"), TEXT("Body")}) {
    auto* Global = ConstructObject<UGSOConfigDataGlobal>(Definition->mLogicDescriptor);
    Global->mGroupName = FName(Group);
    Definition->mLogicDescriptor->mConfigData.AddItem(Global);
  }
  // This third entry is plain configuration data, not a global one, and must add no choice: three
  // entries give "Default", Lid and Body, not four choices.
  Definition->mLogicDescriptor->mConfigData.AddItem(ConstructObject<UGSOConfigData>(Definition->mLogicDescriptor));
  auto* Event = PlaceEvent<UGloamSeqEvt_SOEventReceiver>(FName(TEXT("Lid")));
  const UProperty* Group = Event->GetClass()->FindPropertyByName(FName(TEXT("mGroupName")));
  ASSERT_NE(Group, nullptr);

  TArray<FString> Choices;
  Event->GetPropertyValueChoices(Group, Choices);
  EXPECT_EQ(Choices.Num(), 1) << "without a definition, the engine's own";

  Object->mDefinition = Definition;
  // The list is emptied so that the count is that of the second call alone.
  Choices.Empty();
  Event->GetPropertyValueChoices(Group, Choices);
  ASSERT_EQ(Choices.Num(), 3);
  // "Default" comes first although no configuration entry names it; the groups follow in the order
  // of the configuration data.
  EXPECT_STREQ(*Choices(0), TEXT("Default"));
  EXPECT_STREQ(*Choices(1), TEXT("Lid"));
  EXPECT_STREQ(*Choices(2), TEXT("Body"));
}

}  // namespace
