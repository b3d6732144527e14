// What action nodes did reaches the tree instance's listeners and the smart object's level-script
// events of the group: light and switch outputs by the new state, the loot's worth for pick-ups.
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "GloamSmartObject.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sends notifications straight into a tree instance and checks the two places they land: the node
// listeners and the level-script events registered on a smart object. A recording listener turns
// each callback into one line of text, and a loot object answers the configuration lookup so that
// a test decides what a pick-up holds. The fixture joins them in one level, with a sequence that
// holds the placed events. A test places its events, calls NotifyEvent and then reads which output
// link carries an impulse. Impulses stay on the links between notifications, so a test that reads
// outputs repeatedly has to clear them first.
class UTestNodeListener : public UObject, public IGSOBActionNodeListener {
  DECLARE_CLASS(UTestNodeListener, UObject, 0, SONotificationTests)

public:
  std::vector<std::string> Heard;
  // The default of -1 marks callbacks that carry no value, so "SendEvent Lamp -1" cannot be
  // mistaken for a toggle whose value was 0, which reads "Light Lamp 0".
  void Note(const char* _What, const FGSOBActionNodeEvent& _Event, INT _Value = -1) {
    Heard.push_back(std::string(_What) + " " + std::string(*_Event.Group.ToString()) + " " + std::to_string(_Value));
  }
  void OnPickUp(const FGSOBActionNodeEvent& _Event) override { Note("PickUp", _Event); }
  void OnPutBack(const FGSOBActionNodeEvent& _Event) override { Note("PutBack", _Event); }
  void OnSendEvent(const FGSOBActionNodeEvent& _Event) override { Note("SendEvent", _Event); }
  void OnEvent3(const FGSOBActionNodeEvent& _Event) override { Note("Event3", _Event); }
  void OnToggleAccess(const FGSOBActionNodeEvent& _Event, INT _Value) override { Note("Access", _Event, _Value); }
  void OnToggleFueling(const FGSOBActionNodeEvent& _Event, INT _Value) override { Note("Fueling", _Event, _Value); }
  void OnToggleLight(const FGSOBActionNodeEvent& _Event, INT _Value) override { Note("Light", _Event, _Value); }
  void OnToggleSwitch(const FGSOBActionNodeEvent& _Event, INT _Value) override { Note("Switch", _Event, _Value); }
};
IMPLEMENT_CLASS(UTestNodeListener) { IMPLEMENTS(IGSOBActionNodeListener); }

// A smart object whose pick-up data for its group is the test's.
class ATestLootObject : public AGloamSmartObject {
  DECLARE_CLASS(ATestLootObject, AGloamSmartObject, 0, SONotificationTests)

public:
  UGSOConfigDataPickUpInstance* Loot = nullptr;
  // Only the exact pair of pick-up class and group "Loot" gets an answer. Any other group gets
  // null even while Loot is set, which is how the "Shelf" case gets a group without data.
  UGSOConfigData* FindConfigDataType(UClass* _Class, FName _Group) override {
    return _Class == UGSOConfigDataPickUp::StaticClass() && _Group == FName(TEXT("Loot")) ? Loot : nullptr;
  }
};
IMPLEMENT_CLASS(ATestLootObject) {}

class GSOEventNotificationTest : public testing::Test {
protected:
  GSOEventNotificationTest() : Level(TEXT("NotifyMap")) {
    // The package name is the one both DECLARE_CLASS lines use. The classes are registered before
    // the spawn below needs one of them.
    UObject::StaticRegisterNativePackage(TEXT("SONotificationTests"), [](FNativePackageContents& P) {
      P.Class<UTestNodeListener>();
      P.Class<ATestLootObject>();
    });
    Object = Level.Spawn<ATestLootObject>(FVector(0, 0, 0));
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Sequence = ConstructObject<USequence>(Level.GetPackage());
  }

  // A level-script event of that class on the object, for the group; each activation's outputs
  // are noted as "name:index".
  template <class T> T* PlaceEvent(const TCHAR* _Group) {
    T* Event = ConstructObject<T>(Sequence);
    Event->mGroupName = FName(_Group);
    Event->Originator = Object;
    Event->ParentSequence = Sequence;
    // In Unreal's sequence events a maximum of 0 means no limit, so one event can fire in case
    // after case.
    Event->MaxTriggerCount = 0;
    Sequence->SequenceObjects.AddItem(Event);
    // Two links without an impulse: ActivatedOutput gives -1 until a notification sets one, and
    // both output 0 and output 1 exist to be chosen.
    Event->OutputLinks.AddZeroed(2);
    // Registration attaches the event to its originator, so it comes after the originator and the
    // group are set.
    Event->RegisterEvent();
    return Event;
  }
  // Gives the lowest link with an impulse, or -1 for none. A result of 0 therefore does not rule
  // out that link 1 was set as well.
  static INT ActivatedOutput(const USequenceEvent* _Event) {
    for (INT i = 0; i < _Event->OutputLinks.Num(); ++i) {
      if (_Event->OutputLinks[i].bHasImpulse) return i;
    }
    return -1;
  }
  static void ClearImpulses(USequenceEvent* _Event) {
    for (FSeqOpOutputLink& Link : _Event->OutputLinks) Link.bHasImpulse = 0;
    _Event->TriggerCount = 0;
  }

  FTestLevelBuilder Level;
  ATestLootObject* Object = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  USequence* Sequence = nullptr;
};

TEST_F(GSOEventNotificationTest, ListenersHearKindsZeroToSevenButNotEight) {
  auto* Listener = ConstructObject<UTestNodeListener>(UObject::GetTransientPackage());
  Instance->AddListener(TScriptInterface<IGSOBActionNodeListener>(Listener));
  const FName Group(TEXT("Lamp"));
  const INT One = 1;
  // Kinds 4 to 7 carry a value and 0 to 3 do not. Kind 8 is sent too, with a value, yet only eight
  // lines are expected, so it must leave no trace with the listener.
  for (BYTE Kind = 0; Kind <= GSONOTIFY_Voyeur; ++Kind) Instance->NotifyEvent(nullptr, Kind, Group, Object, Kind >= 4 ? &One : nullptr);
  EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"PickUp Lamp -1", "PutBack Lamp -1", "SendEvent Lamp -1", "Event3 Lamp -1",
                                                       "Access Lamp 1", "Fueling Lamp 1", "Light Lamp 1", "Switch Lamp 1"}));
  // A value callers left out reads as 0 rather than through a null pointer.
  Listener->Heard.clear();
  Instance->NotifyEvent(nullptr, GSONOTIFY_ToggleLight, Group, Object, nullptr);
  EXPECT_EQ(Listener->Heard, (std::vector<std::string>{"Light Lamp 0"}));

  // The instance keeps its listeners for the collector.
  TArray<UObject*> Referenced;
  Instance->AddReferencedObjects(Referenced);
  EXPECT_TRUE(Referenced.ContainsItem(Listener));
}

TEST_F(GSOEventNotificationTest, LightAndSwitchEventsOfTheGroupFireWithTheStatesOutput) {
  auto* Light = PlaceEvent<UGloamSeqEvt_SOEventReceiverLightState>(TEXT("Lamp"));
  auto* Elsewhere = PlaceEvent<UGloamSeqEvt_SOEventReceiverLightState>(TEXT("Porch"));
  auto* Switch = PlaceEvent<UGloamSeqEvt_SOEventReceiverSwitchState>(TEXT("Lamp"));
  struct FCase {
    BYTE Kind;
    INT Value;
    USequenceEvent* Fired;
    INT Output;
  };
  // A light picks output 0 for 1 and output 1 for 0. A switch is not read as zero or non-zero: 3
  // picks output 0, while 2 picks output 1.
  for (const FCase& Case : {FCase{GSONOTIFY_ToggleLight, 1, Light, 0}, FCase{GSONOTIFY_ToggleLight, 0, Light, 1},
                            FCase{GSONOTIFY_ToggleSwitch, 3, Switch, 0}, FCase{GSONOTIFY_ToggleSwitch, 2, Switch, 1}}) {
    // Without this, the impulse of the first case would still sit on the light's output 0, and the
    // second case would read 0 where it expects 1.
    for (USequenceEvent* Event : {static_cast<USequenceEvent*>(Light), static_cast<USequenceEvent*>(Elsewhere),
                                  static_cast<USequenceEvent*>(Switch)}) {
      ClearImpulses(Event);
    }
    Instance->NotifyEvent(nullptr, Case.Kind, FName(TEXT("Lamp")), Object, &Case.Value);
    EXPECT_EQ(ActivatedOutput(Case.Fired), Case.Output) << Case.Kind << " " << Case.Value;
    EXPECT_EQ(ActivatedOutput(Elsewhere), -1) << "another group stays quiet";
    // Checks the other event of the same group "Lamp": the switch when the light fired, the light
    // when the switch did. The group alone must not be enough to fire an event.
    EXPECT_EQ(ActivatedOutput(Case.Fired == Light ? static_cast<USequenceEvent*>(Switch) : Light), -1) << "another class stays quiet";
  }
}

TEST_F(GSOEventNotificationTest, APickUpSetsTheLootsWorthBeforeItsEventsFire) {
  auto* Gold = ConstructObject<UGloamInventoryItemSettings>(UObject::GetTransientPackage());
  Gold->mValue = 10;
  auto* Ring = ConstructObject<UGloamInventoryItemSettings>(UObject::GetTransientPackage());
  Ring->mValue = 5;
  Object->Loot = ConstructObject<UGSOConfigDataPickUpInstance>(Object);
  // The worth is the sum of value times count: 2 x 10 for the gold plus 1 x 5 for the ring gives
  // the 25 expected below.
  Object->Loot->mInventoryItems.AddItem(FGSOLootEntry{Gold, 2});
  Object->Loot->mInventoryItems.AddItem(FGSOLootEntry{Ring, 1});
  auto* PickUp = PlaceEvent<UGloamSeqEvt_SOEventReceiverObjectPickUp>(TEXT("Loot"));
  auto* Other = PlaceEvent<UGloamSeqEvt_SOEventReceiverObjectPickUp>(TEXT("Shelf"));
  Instance->NotifyEvent(nullptr, GSONOTIFY_PickUp, FName(TEXT("Loot")), Object, nullptr);
  EXPECT_EQ(PickUp->mMonetaryValue, 25);
  EXPECT_EQ(ActivatedOutput(PickUp), 0) << "every output: none named";
  EXPECT_EQ(ActivatedOutput(Other), -1);

  // No pick-up data for the group: worth 0.
  Instance->NotifyEvent(nullptr, GSONOTIFY_PickUp, FName(TEXT("Shelf")), Object, nullptr);
  EXPECT_EQ(Other->mMonetaryValue, 0);
  // PickUp belongs to "Loot", yet the "Shelf" notification takes its worth from 25 to 0. The worth
  // is written to the object's pick-up events whatever their group, while the group decides which
  // of them fire.
  EXPECT_EQ(PickUp->mMonetaryValue, 0);
}

}  // namespace
