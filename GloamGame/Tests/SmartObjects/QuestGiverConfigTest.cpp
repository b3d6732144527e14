// The quest giver's giver configuration: its editor check, the collection of its giver instances,
// the start and stop of its giver interaction; and the smart-object operations beside it
// (generated events, identifier, room registration).
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOConfigDataGivers.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GSOQuestGiver.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Records what the quest giver asks of its interaction.
class UTestGiverInteraction : public UGloamGiverInteraction {
  // The last argument has to match the name under which SetUp registers the native package.
  DECLARE_CLASS(UTestGiverInteraction, UGloamGiverInteraction, 0, QuestGiverConfigTest)

public:
  // Holds "start" with its value, or "stop", in call order, so one comparison covers both the
  // sequence and the argument.
  std::vector<std::string> Calls;
  AGSOQuestGiver* SeenGiver = nullptr;
  BroadcastReceiver* SeenReceiver = nullptr;
  void StartInteraction(const FGloamGiverContext& _Context, INT _Value) override {
    Calls.push_back("start " + std::to_string(_Value));
    SeenGiver = _Context.mQuestGiver;
    SeenReceiver = _Context.mReceiver;
  }
  // Updates the giver only; SeenReceiver keeps what the last start gave it.
  void StopInteraction(const FGloamGiverContext& _Context) override {
    Calls.push_back("stop");
    SeenGiver = _Context.mQuestGiver;
  }
};
// The body is empty because the overrides are ordinary virtual functions and need no entry for
// calls by name.
IMPLEMENT_CLASS(UTestGiverInteraction) {}

namespace {

const char* const MissingGiverText =
    "GSOQuestGiver need a Config Data Instance that derive from GSOConfigDataGiverBaseInstance";

class QuestGiverConfigTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The registration lasts for the whole process while SetUp runs before each test, so it must
    // not be repeated.
    if (!UObject::IsNativePackageRegistered(TEXT("QuestGiverConfigTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("QuestGiverConfigTest"),
                                           [](FNativePackageContents& P) { P.Class<UTestGiverInteraction>(); });
    }
    Package = UPackage::CreatePackage(TEXT("QuestGiverConfigTestLevel"));
    Definition = ConstructObject<UGloamSmartObjectTemplateDefinition>(Package);
    // Has to come before the logic descriptor is read; the assertion below depends on one being
    // there afterwards.
    Definition->InitializeFrom(nullptr);
    Logic = Definition->mLogicDescriptor;
    ASSERT_TRUE(Logic);
    Giver = ConstructObject<AGSOQuestGiver>(Package);
    Giver->mDefinition = Definition;
  }
  // Adds giver data to the definition, the side that says what a quest giver needs. PlaceInstance
  // adds the matching half to the actor, and the tests vary which of the two is present.
  UGSOConfigDataJobGiver* AddGiverData(UBOOL _bWithInstanceClass) {
    auto* Data = ConstructObject<UGSOConfigDataJobGiver>(Logic);
    if (_bWithInstanceClass) Data->mInstanceClass = UGSOConfigDataGiverBaseInstance::StaticClass();
    Logic->mConfigData.AddItem(Data);
    return Data;
  }
  UGSOConfigDataGiverBaseInstance* PlaceInstance() {
    auto* Instance = ConstructObject<UGSOConfigDataGiverBaseInstance>(Giver);
    Giver->mConfigDataInstanceList.AddItem(Instance);
    return Instance;
  }
  // Validates afresh on each call and counts only the exact giver message, so other findings about
  // this minimal setup do not disturb the tests. Level and flag are checked for every match.
  INT CountMissingGiverMessages() {
    TArray<FGSOValidationMessage> Messages;
    Giver->Validate(Messages);
    INT Count = 0;
    for (const FGSOValidationMessage& Message : Messages) {
      if (std::string(*Message.Text) != MissingGiverText) continue;
      EXPECT_EQ(Message.Level, 0);
      EXPECT_EQ(Message.Flag, 0);
      ++Count;
    }
    return Count;
  }

  UPackage* Package = nullptr;
  UGloamSmartObjectTemplateDefinition* Definition = nullptr;
  UGSOComponentSystemDescriptor* Logic = nullptr;
  AGSOQuestGiver* Giver = nullptr;
};

TEST_F(QuestGiverConfigTest, GiverDataWithoutAPlacedInstanceIsReportedOnce) {
  AddGiverData(TRUE);
  EXPECT_EQ(CountMissingGiverMessages(), 1);
  PlaceInstance();
  EXPECT_EQ(CountMissingGiverMessages(), 0);
  Giver->mDefinition = nullptr;
  // The instance is removed too, so the missing definition alone can explain why nothing is
  // reported.
  Giver->mConfigDataInstanceList.Empty();
  EXPECT_EQ(CountMissingGiverMessages(), 0) << "without a definition there is nothing to check";
}

TEST_F(QuestGiverConfigTest, GiverDataWithoutAnInstanceClassIsNoGiverInstance) {
  AddGiverData(FALSE);
  TArray<UGSOConfigDataGiverBaseInstance*> Instances;
  Giver->CollectGiverInstances(UGSOConfigDataGiverBase::StaticClass(), Instances, FALSE);
  // Data without an instance class matches no instance, and the collection must not add a null in
  // its place.
  EXPECT_EQ(Instances.Num(), 0) << "nothing that is not a giver instance, not even a null";
  // The data still counts as giver data, so the missing instance is reported even though the data
  // names no class.
  EXPECT_EQ(CountMissingGiverMessages(), 1);
}

TEST_F(QuestGiverConfigTest, AnInstanceReachedTwiceIsCollectedOnceAndAReferenceCountsAsItsTarget) {
  UGSOConfigDataJobGiver* Data = AddGiverData(TRUE);
  auto* Reference = ConstructObject<UGSOConfigDataReference>(Logic);
  // The instance can now be reached in two ways, through the data itself and through this
  // reference to it.
  Reference->mReferencedConfigData = Data;
  Logic->mConfigData.AddItem(Reference);
  // Its target is left null, and a null entry follows it; the collection has to step over both.
  auto* Dangling = ConstructObject<UGSOConfigDataReference>(Logic);
  Logic->mConfigData.AddItem(Dangling);
  Logic->mConfigData.AddItem(nullptr);
  UGSOConfigDataGiverBaseInstance* Instance = PlaceInstance();

  TArray<UGSOConfigDataGiverBaseInstance*> Instances;
  Giver->CollectGiverInstances(UGSOConfigDataGiverBase::StaticClass(), Instances, FALSE);
  EXPECT_EQ(Instances, (TArray<UGSOConfigDataGiverBaseInstance*>{Instance}));

  // Takes the data out of the list only. The reference still points to it and is now the single
  // way to the instance.
  Logic->mConfigData.RemoveItem(Data);
  // Emptied so that the expected entry has to come from the second call and not from the first.
  Instances.Empty();
  Giver->CollectGiverInstances(UGSOConfigDataGiverBase::StaticClass(), Instances, FALSE);
  EXPECT_EQ(Instances, (TArray<UGSOConfigDataGiverBaseInstance*>{Instance})) << "through the reference alone";
}

TEST_F(QuestGiverConfigTest, InPlayTheSystemComponentsListsAreCollected) {
  UGSOConfigDataJobGiver* Data = AddGiverData(TRUE);
  // The placed instance is there as a decoy: during play it must not be collected.
  PlaceInstance();
  Giver->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Giver);
  auto* Running = ConstructObject<UGSOConfigDataGiverBaseInstance>(Giver);
  Giver->mSystemComponent->mConfigDataList.AddItem(Data);
  Giver->mSystemComponent->mConfigDataInstances.AddItem(Running);
  // Play is imitated by hand: the begun-play mark here, the construction flag below and the system
  // component above stand for a real start.
  Giver->bHasBegunPlay = 1;
  Giver->mSmartObjectFlags |= SOF_ConstructionValid;
  TArray<UGSOConfigDataGiverBaseInstance*> Instances;
  // A null class sets no filter, and the running instance is still found.
  Giver->CollectGiverInstances(nullptr, Instances, FALSE);
  EXPECT_EQ(Instances, (TArray<UGSOConfigDataGiverBaseInstance*>{Running}));
}

TEST_F(QuestGiverConfigTest, TheInteractionStartsWithZeroAndStopsAlsoWhenTheComponentsAreCleared) {
  Giver->SetGiverInteractionActive(TRUE);  // none assigned: nothing to do
  auto* Interaction = ConstructObject<UTestGiverInteraction>(Giver);
  Giver->GiverInteraction = Interaction;
  Giver->SetGiverInteractionActive(TRUE);
  EXPECT_EQ(Interaction->SeenGiver, Giver);
  // The receiver is the giver itself, seen through its BroadcastReceiver base; the cast gives the
  // address of that base, which can differ from the giver's own.
  EXPECT_EQ(Interaction->SeenReceiver, static_cast<BroadcastReceiver*>(Giver));
  Giver->SetGiverInteractionActive(FALSE);
  // The interaction was already stopped, yet clearing stops it again, so StopInteraction has to
  // tolerate being called twice in a row.
  Giver->ClearComponents();
  EXPECT_EQ(Interaction->Calls, (std::vector<std::string>{"start 0", "stop", "stop"}));
}

TEST_F(QuestGiverConfigTest, GeneratedEventsIdentifierAndRoomRegistration) {
  UObject* First = ConstructObject<UGSOConfigDataReference>(Package);
  UObject* Second = ConstructObject<UGSOConfigDataReference>(Package);
  Giver->GeneratedEvents = {First, Second};
  // Starting with an entry shows that the call appends and does not replace, and that a duplicate
  // of what is already there is kept.
  TArray<UObject*> Out = {Second};
  Giver->GetGeneratedEvents(Out);
  EXPECT_EQ(Out, (TArray<UObject*>{Second, First, Second})) << "appended in order";
  // Source and target are the same array here. Appending would double it to four, or read it while
  // it grows, so the call has to leave it at two.
  Giver->GetGeneratedEvents(Giver->GeneratedEvents);
  EXPECT_EQ(Giver->GeneratedEvents.Num(), 2) << "its own list is left as it is";

  EXPECT_EQ(Giver->GetActorGuid(), &Giver->ActorGuid);
  // An archetype is a template and not a placed object, so it has neither an actor nor a
  // persistence identifier.
  auto* Archetype = ConstructObject<AGSOQuestGiver>(Package, NAME_None, RF_ArchetypeObject);
  EXPECT_EQ(Archetype->GetActorGuid(), nullptr);
  EXPECT_EQ(Archetype->GetPersistenceGuid(), nullptr);
  // This object is not a template by its own flags; what denies it an identifier is the class
  // default object it lies inside.
  auto* InsideDefault = ConstructObject<AGSOQuestGiver>(AGSOQuestGiver::StaticClass()->GetDefaultObject());
  EXPECT_EQ(InsideDefault->GetActorGuid(), nullptr) << "an outer that is a class default object";

  EXPECT_FALSE(Giver->IsRoomRegistrationSkipped());
  Giver->mSmartObjectFlags |= SOF_SkipRoomRegistration;
  EXPECT_TRUE(Giver->IsRoomRegistrationSkipped());
}

}  // namespace
