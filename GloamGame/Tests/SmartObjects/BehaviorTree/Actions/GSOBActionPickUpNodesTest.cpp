// The pick-up, stash and carry actions on small smart objects with the hero (or a recording
// interactant) as the flow's interactant: the pick-up flag and who hears of it, put back and
// drop, a dead body's loot slots, the grab pose a stash lends, the stash-content gate, the
// commands that put stash content into the hero's hand, and the player's stash menu.
#include "BehaviorTree/Actions/GSOBActionPickUpNodes.h"
#include "Broadcast/BroadcastBroker.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOObjectContainer.h"
#include "GSOPickUpObject.h"
#include "GloamCommandManager.h"
#include "GloamExtraStashContent.h"
#include "GloamGameInfo.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamNames.h"
#include "GloamNotifierQueuerComponent.h"
#include "GloamUINotifierSystem.h"
#include "GloamPawn_NPC.h"
#include "GloamSeqEvt_NpcLooted.h"
#include "GloamSaveSlots.h"
#include "GloamSmartObjectCommands.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUIStashMenuComponent.h"
#include "HeroScenarioFixture.h"
#include "Moves/Gloam3CInteraction.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

#include <algorithm>
#include <typeinfo>
#include <vector>

// An interactant that records what it was asked and hands over the object it holds.
class ATestPickUpInteractant : public AActor, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(ATestPickUpInteractant, AActor, 0, PickUpNodesTest)

public:
  // Null is the case of an interactant with nothing to put back; a test sets it to the object that
  // the put-back action should find.
  AActor* Held = nullptr;
  // Kept in order of arrival, with string literals as labels, so a test can check sequence and
  // count together; labels are compared by text, not by pointer.
  NOT_REFLECTED std::vector<std::pair<const char*, AActor*>> Calls;
  BYTE GetInteractantType() override { return IT_NPC; }
  void OnPickUpObject(AActor* _Object) override { Calls.push_back({"PickUp", _Object}); }
  void OnPutBackObject(AActor* _Object) override { Calls.push_back({"PutBack", _Object}); }
  AActor* RetrieveObjectToPutBack() override { return Held; }
  void OnDropObject(AActor* _Object) override { Calls.push_back({"Drop", _Object}); }
};
IMPLEMENT_CLASS(ATestPickUpInteractant) { IMPLEMENTS(IGloamSmartObjectInteractant); }

// The player controller whose checkpoint requests are kept.
class ATestStashPlayerController : public AGloamPlayerController {
  DECLARE_CLASS(ATestStashPlayerController, AGloamPlayerController, 0, PickUpNodesTest)

public:
  // The first member is the save kind, or -1 when the request named an actor.
  NOT_REFLECTED std::vector<std::pair<INT, FString>> Requests;
  void RequestCheckpoint(AActor* _At, BYTE _Kind, const FString& _Text) override {
    // Folding the actor into the kind lets a single comparison check both: a request that matches
    // an expected kind was also made without an actor.
    Requests.push_back({_At ? -1 : INT(_Kind), _Text});
  }
};
IMPLEMENT_CLASS(ATestStashPlayerController) {}

namespace {

FName Name(const TCHAR* _Text) { return FName(_Text); }
// A function, so that the name is built when a default argument is evaluated and not during static
// initialisation.
FName PickUpTestDefault() { return FName(TEXT("Default")); }

// Shared ground for the node tests. A test spawns objects, puts a tree instance on one with RunOn,
// then drives a single node through Start and Update, with Event as the request that the flow's
// root frame points to. Results are read back from object properties, the interactant, the
// notifier or the game's command queue.
class GSOBActionPickUpNodesTest : public FHeroScenarioFixture {
protected:
  void SetUp() override {
    // Package registration outlives a single test while SetUp runs before each one, so only the
    // first run registers the two test classes.
    if (!UObject::IsNativePackageRegistered(TEXT("PickUpNodesTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("PickUpNodesTest"), [](FNativePackageContents& P) {
        P.Class<ATestPickUpInteractant>();
        P.Class<ATestStashPlayerController>();
      });
    }
    FHeroScenarioFixture::SetUp();
    // Stored before the first assertion: GoogleTest calls TearDown even after a fatal failure in
    // SetUp, and TearDown writes this value back to the global.
    SavedGameInfo = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    // Made current so that what the nodes record with the game, such as picked-up objects and
    // queued commands, can be read back through Game.
    GCurrentGameInfo = Game;
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    Hero->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    Notifier = Cast<UGloamUINotifierSystem>(Game->UIComponentManager->RegisterComponent(UGloamUINotifierSystem::StaticClass(), GLOAMUI_Notifier));
    Hero->mNotifierQueuer = ConstructObject<UGloamNotifierQueuerComponent>(Hero);
    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    // The defaults suit most tests: the hero asks, and the group is "Body". A test may overwrite
    // either one before a Start; the fixture is rebuilt for each test, so the change does not
    // spread.
    Event.mSource = Hero;
    Event.mGroupName = Name(TEXT("Body"));
  }
  void TearDown() override {
    // Some tests end with an action still waiting. The flows are unwound first, while the objects
    // they run on and this test's game are still there.
    for (UGSOBehaviorExecutionStack* Stack : Stacks) Stack->ResetToRoot();
    GCurrentGameInfo = SavedGameInfo;
    FHeroScenarioFixture::TearDown();
  }

  // A smart object of the class that has finished its start of play, with its own component,
  // data system and the group's properties.
  template <class T> T* SpawnObject(const FVector& _Location, FName _Group = PickUpTestDefault()) {
    T* Object = Level.Spawn<T>(_Location);
    Object->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Object->mSystemComponent->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Object->mSystemComponent);
    Object->mSystemComponent->mSharedData = ConstructObject<UGSOComponentSystemDescriptor>(Object->mSystemComponent);
    // The flags and stage below are set by hand, since the component has been put together here
    // and not by the object's own start of play.
    Object->mSmartObjectFlags |= SOF_ConstructionValid;
    Object->mInitStage = SOSTAGE_Complete;
    Object->bHasBegunPlay = TRUE;
    AController::RemovePendingInitialization(Object);
    // The group name given here is part of every later lookup: an object made with the default
    // group has no flag under "Body", and the other way round.
    auto* List = new FGSOPropertyList(_Group);
    // Both properties start at zero, so a later 1 or a grab type such as 3 must have been written
    // by a node or by the test itself.
    List->AddValue(new FGSOPropertyBool(FName(NAME_mIsPickedUp), FALSE));
    List->AddValue(new FGSOPropertyByte(FName(NAME_mGrabType), 0));
    Object->mSystemComponent->mDataSystem->AddProperty(List);
    return Object;
  }
  // Returns -1 when the group or the property is missing, which keeps "not there" apart from a
  // flag that is 0. It reads only bool and byte properties.
  INT PropertyOf(AGloamSmartObject* _Object, FName _Property, FName _Group = PickUpTestDefault()) {
    FGSOPropertyHandle Handle;
    if (!_Object->mSystemComponent->FindProperty(Handle, _Property, _Group)) return -1;
    const FGSOPropertyValue* Value = Handle.GetValue();
    // The type tag picks the cast, and whatever is not a bool is read as a byte, so an object
    // property such as the inventory must not be asked for here.
    return Value->GetType() == GSOPROP_Bool ? static_cast<const FGSOPropertyBool*>(Value)->Value
                                            : static_cast<const FGSOPropertyByte*>(Value)->Value;
  }
  // The configuration template of the class with its instance on the object.
  template <class TConfig, class TInstance> TInstance* AddConfig(AGloamSmartObject* _Object, FName _Group = PickUpTestDefault()) {
    auto* Config = ConstructObject<TConfig>(_Object);
    // The group is held by the template and not by the instance. It has to match the group that
    // the running event names, or be changed through mTemplate afterwards.
    Config->mGroupName = _Group;
    Config->mInstanceClass = TInstance::StaticClass();
    auto* Instance = ConstructObject<TInstance>(_Object);
    Instance->mTemplate = Config;
    // Template and instance go into two parallel lists in step, so straight after a call the last
    // entry of mConfigDataInstances is the instance returned here.
    _Object->mSystemComponent->mConfigDataList.AddItem(Config);
    _Object->mSystemComponent->mConfigDataInstances.AddItem(Instance);
    return Instance;
  }
  // The configuration lands in the default group. The instance is returned so that the caller can
  // still set its grab type or move its template to another group.
  UGSOConfigDataPickUpInstance* AddLoot(AGloamSmartObject* _Object, UGloamInventoryItemSettings* _Item, INT _Count) {
    auto* PickUp = AddConfig<UGSOConfigDataPickUp, UGSOConfigDataPickUpInstance>(_Object);
    FGSOLootEntry Entry;
    Entry.mItem = _Item;
    Entry.mCount = _Count;
    PickUp->mInventoryItems.AddItem(Entry);
    return PickUp;
  }
  // A stash container holding the objects, its tree's group "Body".
  AGSOObjectContainer* MakeStash(std::initializer_list<AActor*> _Contents) {
    // The stash uses "Body" while contents spawned without a group use "Default", so a test can
    // tell whether a node wrote to the container or to what it holds.
    auto* Stash = SpawnObject<AGSOObjectContainer>(FVector(150, 0, 50), Name(TEXT("Body")));
    auto* Contents = AddConfig<UGSOConfigDataStashContainer, UGSOConfigDataStashContainerInstance>(Stash, Name(TEXT("Body")));
    for (AActor* Content : _Contents) Contents->AddObject(Content, NAME_None);
    return Stash;
  }
  // The name matters beyond debugging: inventories are later asked for their item counts by this
  // object name.
  UGloamInventoryItemSettings* MakeItem(const TCHAR* _Name) {
    return ConstructObject<UGloamInventoryItemSettings>(UObject::GetTransientPackage(), FName(_Name));
  }

  // A tree instance running on the object, with one main flow.
  UGSOBehaviorTreeInstance* RunOn(AActor* _Object, UGloamSmartObjectSystemComponent* _Component) {
    auto* Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    // Null stands for an actor that brings no smart object component, such as a dead pawn. It gets
    // a fresh one with an empty data system, so property lookups on it find nothing.
    if (!_Component) {
      _Component = ConstructObject<UGloamSmartObjectSystemComponent>(_Object);
      _Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(_Component);
    }
    Instance->Owner = _Component;
    auto* Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    // The only main flow, which is why StackOf can take index 0.
    Instance->MainStacks.AddItem(Stack);
    // Remembered for TearDown, which resets every flow made here, including several on the same
    // object.
    Stacks.push_back(Stack);
    return Instance;
  }
  // For smart objects the tree shares the object's own component, so the nodes see the properties
  // and configurations the test has put there.
  UGSOBehaviorTreeInstance* RunOn(AGloamSmartObject* _Object) { return RunOn(_Object, _Object->mSystemComponent); }
  UGSOBehaviorExecutionStack* StackOf(UGSOBehaviorTreeInstance* _Instance) const { return _Instance->MainStacks(0); }

  // Starts the node as the flow's awaited action; TRUE once it has completed.
  UBOOL Start(UGSOBehaviorTreeInstance* _Instance, UGSOBActionNode* _Node) {
    UGSOBehaviorExecutionStack* Stack = StackOf(_Instance);
    // Drops whatever an earlier node left on the flow, so one instance can run several nodes in
    // turn within a test.
    Stack->ResetToRoot();
    FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    // The frame holds a pointer to the fixture's event, not a copy: a group or source changed
    // after RunOn still counts for the next Start.
    Root->Event = &Event;
    // The root must name the node as active before its frame is pushed and updated, because
    // completion is read from this same field. CanStart is not called on this path; a test that
    // cares about it asks the node directly.
    Root->ActiveNode = _Node;
    Stack->PushFrame(_Node->GetFrameType(), _Node);
    // One update follows at once, so an action that needs no waiting is reported as complete by
    // Start itself.
    return Update(_Instance, _Node);
  }
  UBOOL Update(UGSOBehaviorTreeInstance* _Instance, UGSOBActionNode* _Node) {
    // No time passes in an update, so an action cannot complete here merely because a delay has
    // run out.
    _Node->Update(_Instance, StackOf(_Instance), 0.f);
    const FGSOBehaviorRootFrame* Root = StackOf(_Instance)->GetRootFrame();
    // Both halves are needed: the root must have let go of its active node, and the node waiting
    // to be handled as completed must be this one. A flow that was only reset does not count as
    // done.
    return Root->ActiveNode == nullptr && Root->PendingCompletedNode == _Node;
  }
  template <class T> T* MakeNode() { return ConstructObject<T>(UObject::GetTransientPackage()); }

  // The kinds of the queued commands, in order.
  std::vector<const std::type_info*> QueuedCommands() const {
    std::vector<const std::type_info*> Kinds;
    // SetUp creates no command manager, so a missing one is read as an empty queue.
    if (Game->CommandManager) {
      // typeid on the dereferenced command gives its dynamic class, not the class of the pointer.
      for (const FGloamCommandEntry& Entry : Game->CommandManager->mCommands) Kinds.push_back(&typeid(*Entry.mCommand));
    }
    return Kinds;
  }

  AGloamGameInfo* SavedGameInfo = nullptr;
  AGloamGameInfo* Game = nullptr;
  UGloamUINotifierSystem* Notifier = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  std::vector<UGSOBehaviorExecutionStack*> Stacks;
  FGloamSmartObjectActionRequestEvent Event;
};

TEST_F(GSOBActionPickUpNodesTest, APickUpSetsItsFlagAndTheHeroTakesIt) {
  auto* Coin = SpawnObject<AGSOPickUpObject>(FVector(100, 0, 50), Name(TEXT("Body")));
  UGSOBehaviorTreeInstance* Instance = RunOn(Coin);
  auto* Node = MakeNode<UGSOBActionPickUpNode>();
  EXPECT_TRUE(Node->CanStart(Instance, &Event));
  // A fresh event has no source, unlike the fixture's, which names the hero.
  FGloamSmartObjectEvent Alone;
  EXPECT_FALSE(Node->CanStart(Instance, &Alone)) << "no interactant";

  ASSERT_TRUE(Start(Instance, Node));
  EXPECT_EQ(PropertyOf(Coin, FName(NAME_mIsPickedUp), Name(TEXT("Body"))), 1);
  EXPECT_FALSE(Coin->mInteractionFlags & AGSOPickUpObject::PICKUPFLAG_Interactive) << "the hero took it";
  EXPECT_EQ(Game->FindPickedUpObject(Coin->GetPathName()), nullptr) << "its configuration does not ask to be recorded";

  auto* Recorded = SpawnObject<AGSOPickUpObject>(FVector(120, 0, 50), Name(TEXT("Body")));
  // The group is passed explicitly, because the helper's default would put the configuration
  // outside the "Body" group that the event names.
  auto* Config = AddConfig<UGSOConfigDataPickUp, UGSOConfigDataPickUpInstance>(Recorded, Name(TEXT("Body")));
  Cast<UGSOConfigDataPickUp>(Config->mTemplate)->mPickUpFlags = UGSOConfigDataPickUp::GSOPICKUP_RecordPickedUp;
  ASSERT_TRUE(Start(RunOn(Recorded), MakeNode<UGSOBActionPickUpNode>()));
  const AGloamGameInfo::FPickedUpObjectRecord* Record = Game->FindPickedUpObject(Recorded->GetPathName());
  ASSERT_TRUE(Record);
  EXPECT_EQ(Record->mState, 2);
  EXPECT_EQ(Record->mValue, 1);
}

TEST_F(GSOBActionPickUpNodesTest, PutBackAndDropClearTheFlagAndTellTheInteractant) {
  auto* Vase = SpawnObject<AGloamSmartObject>(FVector(100, 0, 50), Name(TEXT("Body")));
  auto* Holder = Level.Spawn<ATestPickUpInteractant>(FVector(50, 0, 50));
  // Replaces the hero, so that the callbacks end up in Calls.
  Event.mSource = Holder;
  UGSOBehaviorTreeInstance* Instance = RunOn(Vase);
  FGSOPropertyHandle Flag;
  ASSERT_TRUE(Vase->mSystemComponent->FindProperty(Flag, FName(NAME_mIsPickedUp), Name(TEXT("Body"))));

  Flag.SetIntValue(1, FALSE);
  ASSERT_TRUE(Start(Instance, MakeNode<UGSOBActionPutBackNode>()));
  EXPECT_TRUE(Holder->Calls.empty()) << "it holds nothing to put back";

  // The same action as before, but now the interactant has the vase to give back, and only this
  // makes the flag and the callback change.
  Holder->Held = Vase;
  ASSERT_TRUE(Start(Instance, MakeNode<UGSOBActionPutBackNode>()));
  EXPECT_EQ(PropertyOf(Vase, FName(NAME_mIsPickedUp), Name(TEXT("Body"))), 0);
  // Raised again because the put-back left it at 0; without this the check after the drop would
  // pass even if the drop did nothing.
  Flag.SetIntValue(1, FALSE);
  ASSERT_TRUE(Start(Instance, MakeNode<UGSOBActionDropNode>()));
  EXPECT_EQ(PropertyOf(Vase, FName(NAME_mIsPickedUp), Name(TEXT("Body"))), 0);
  // Three actions have run but only two calls are expected: the first put-back found nothing held
  // and told nobody.
  ASSERT_EQ(Holder->Calls.size(), 2u);
  EXPECT_STREQ(Holder->Calls[0].first, "PutBack");
  EXPECT_STREQ(Holder->Calls[1].first, "Drop");
  EXPECT_EQ(Holder->Calls[1].second, Vase);

  // A put-back object without the group's flag is left alone.
  Event.mGroupName = Name(TEXT("Lid"));
  ASSERT_TRUE(Start(Instance, MakeNode<UGSOBActionPutBackNode>()));
  // The vase is still held and has no "Lid" group, so the count stays at 2 although the action
  // completes.
  EXPECT_EQ(Holder->Calls.size(), 2u);
}

TEST_F(GSOBActionPickUpNodesTest, ADeadBodyGivesUpEveryLootSlot) {
  auto* Body = Level.Spawn<AGloamPawn_NPC>(FVector(300, 0, 50));
  ASSERT_TRUE(Body);
  auto* Node = MakeNode<UGSOBActionDeadBodyPickpocketNode>();
  UGSOBehaviorTreeInstance* OnBody = RunOn(Body, nullptr);
  ASSERT_TRUE(Start(OnBody, Node)) << "nothing to take still completes";

  // Spawned directly, without the properties that SpawnObject adds: loot taken off a body this way
  // needs no picked-up flag.
  AActor* Purse = Level.Spawn<AGSOPickUpObject>(FVector(300, 0, 60));
  AActor* Ring = Level.Spawn<AGSOPickUpObject>(FVector(300, 0, 70));
  Body->mCarriedItems[0] = Purse;
  // Slots 1 to 5 are left empty between the two items, so a walk that stopped at the first gap
  // would leave the ring behind.
  Body->mCarriedItems[6] = Ring;
  ASSERT_TRUE(Start(OnBody, Node));
  EXPECT_TRUE(Purse->bHidden && Purse->IsPendingKill());
  EXPECT_TRUE(Ring->bHidden && Ring->IsPendingKill());
  // Checks every slot through the accessor, so no slot may still point at a destroyed actor.
  for (INT Slot = 0; Slot < GLOAM_NPCLootSlotCount; ++Slot) EXPECT_EQ(Body->GetLootInstance(Slot), nullptr) << Slot;
}

TEST_F(GSOBActionPickUpNodesTest, ALootItemRunningTheTreeIsDetachedAndOnlyItsSlotIsLooted) {
  auto* Body = Level.Spawn<AGloamPawn_NPC>(FVector(300, 0, 50));
  auto* Looted = ConstructObject<UGloamSeqEvt_NpcLooted>(Body);
  // The event object must be in the body's list to be activated; the slot it is given is read from
  // it below.
  Body->GeneratedEvents.AddItem(Looted);
  auto* Key = SpawnObject<AGSOPickUpObject>(FVector(300, 0, 60), Name(TEXT("Body")));
  // The item is tied to the body twice, by its base and by its loot slot, and the action has to
  // undo both.
  Key->SetBase(Body);
  AActor* Purse = Level.Spawn<AGSOPickUpObject>(FVector(300, 0, 70));
  Body->mCarriedItems[2] = Key;
  Body->mCarriedItems[4] = Purse;

  // The tree runs on the key here and not on the body, which is the difference from the previous
  // test.
  ASSERT_TRUE(Start(RunOn(Key), MakeNode<UGSOBActionDeadBodyPickpocketNode>()));
  // Had the purse in slot 4 also raised the event after the key, this would read 4.
  EXPECT_EQ(Looted->mLootSlot, 2) << "the slot of the item the tree runs on";
  EXPECT_TRUE(Key->bHidden);
  EXPECT_FALSE(Key->IsPendingKill()) << "its own tree is still running on it";
  EXPECT_EQ(Key->Base, nullptr);
  EXPECT_EQ(Body->mCarriedItems[2], nullptr);
  EXPECT_TRUE(Purse->IsPendingKill()) << "the other loot is destroyed on the body";
  EXPECT_EQ(PropertyOf(Key, FName(NAME_mIsPickedUp), Name(TEXT("Body"))), 1);
}

TEST_F(GSOBActionPickUpNodesTest, AStashLendsTheGrabTypeOfWhatItHolds) {
  auto* Dagger = SpawnObject<AGSOPickUpObject>(FVector(100, 0, 50));
  // The dagger's configuration is in its own "Default" group while the result is expected under
  // the stash's "Body"; the stash starts at 0, so a 3 can only have come from the dagger.
  AddLoot(Dagger, MakeItem(TEXT("Item_Dagger")), 1)->mGrabType = 3;
  AGSOObjectContainer* Stash = MakeStash({Dagger});
  ASSERT_TRUE(Start(RunOn(Stash), MakeNode<UGSOBActionSetPlayerPickupGrabType>()));
  EXPECT_EQ(PropertyOf(Stash, FName(NAME_mGrabType), Name(TEXT("Body"))), 3);

  // Its own pick-up configuration wins over what it holds.
  AddLoot(Stash, MakeItem(TEXT("Item_Coin")), 1)->mTemplate->mGroupName = Name(TEXT("Body"));
  // The last instance is the one AddLoot has just appended to the stash. The dagger inside still
  // says 3, so reading 5 shows which of the two was chosen.
  Cast<UGSOConfigDataPickUpInstance>(Stash->mSystemComponent->mConfigDataInstances.Last())->mGrabType = 5;
  ASSERT_TRUE(Start(RunOn(Stash), MakeNode<UGSOBActionSetPlayerPickupGrabType>()));
  EXPECT_EQ(PropertyOf(Stash, FName(NAME_mGrabType), Name(TEXT("Body"))), 5);
}

TEST_F(GSOBActionPickUpNodesTest, StashContentIsTakenOnlyWhenTheStashHoldsOneObject) {
  UGloamInventoryItemSettings* Relic = MakeItem(TEXT("Item_Relic"));
  auto* Collection = ConstructObject<UGSOCollection>(UObject::GetTransientPackage());
  // Belonging to a collection makes the relic special loot: the full-inventory node leaves its
  // announcement to others, and the hero is asked to interact with the idol itself.
  Collection->mItems.AddItem(Relic);
  Game->ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(Game);
  Game->ItemDatabase->mCollections.AddItem(Collection);
  auto* Idol = SpawnObject<AGSOPickUpObject>(FVector(100, 0, 50));
  AddLoot(Idol, Relic, 2);
  // Has no loot of its own; it is there to bring the number of stored objects to two.
  auto* Other = SpawnObject<AGSOPickUpObject>(FVector(110, 0, 50));

  struct {
    std::initializer_list<AActor*> Contents;
    UBOOL bTaken;
  } const Cases[] = {{{Idol, Other}, FALSE}, {{Idol}, TRUE}};
  // The refused case has to come first: both cases share the idol, and once taken its flag would
  // stay at 1 and spoil the check for 0.
  for (const auto& Case : Cases) {
    // Emptied for each case, so the count below belongs to this stash alone.
    Notifier->PickupQueue.Empty();
    AGSOObjectContainer* Stash = MakeStash(Case.Contents);
    UGSOBehaviorTreeInstance* Instance = RunOn(Stash);
    ASSERT_TRUE(Start(Instance, MakeNode<UGSOBActionPickupStashInventoryFullNode>()));
    EXPECT_EQ(Notifier->PickupQueue.Num(), 0) << "a collection item is the inventory message's to announce";
    ASSERT_TRUE(Start(Instance, MakeNode<UGSOBActionPickUpStashContentNode>()));
    EXPECT_EQ(PropertyOf(Idol, FName(NAME_mIsPickedUp)), Case.bTaken ? 1 : 0);
    // No change is left waiting in the idol's data system, whose tree is not being run here to
    // pick it up.
    EXPECT_EQ(Idol->mSystemComponent->mDataSystem->ChangedValues.Num(), 0) << "the content's listeners are told at once";
    const FGloam3CInteractionRequest* Move = GetInteractionRequest(Manager->Controller);
    ASSERT_TRUE(Move);
    // With two objects inside, the request exists but has no target; with one, it names the idol.
    EXPECT_EQ(Move->Pending.mTargetActor, Case.bTaken ? Idol : nullptr) << "special loot goes to the hero's hands";
  }
  const FGloam3CInteractionRequest* Move = GetInteractionRequest(Manager->Controller);
  EXPECT_EQ(Move->PendingName, FName(NAME_Interact));
  // The group is the idol's own, not the "Body" of the event that started the action.
  EXPECT_EQ(Move->Pending.mGroupName, PickUpTestDefault());
}

TEST_F(GSOBActionPickUpNodesTest, DestroyingStashContentFallsBackOnTheObjectLastTakenOut) {
  auto* Idol = SpawnObject<AGSOPickUpObject>(FVector(100, 0, 50));
  auto* Other = SpawnObject<AGSOPickUpObject>(FVector(110, 0, 50));
  auto* Taken = SpawnObject<AGSOPickUpObject>(FVector(120, 0, 50));
  // Two objects, so there is no single content to act on and the action has to turn to
  // mLastTakenObject.
  AGSOObjectContainer* Stash = MakeStash({Idol, Other});
  Stash->mLastTakenObject = Taken;
  UGSOBehaviorTreeInstance* Instance = RunOn(Stash);

  auto* Hide = MakeNode<UGSOBActionDestroyStashContent>();
  // Hiding is tried before destroying, because the same object serves both steps and could not be
  // checked as alive afterwards.
  Hide->mHideOnly = TRUE;
  ASSERT_TRUE(Start(Instance, Hide));
  EXPECT_TRUE(Taken->bHidden);
  EXPECT_FALSE(Taken->IsPendingKill());
  ASSERT_TRUE(Start(Instance, MakeNode<UGSOBActionDestroyStashContent>()));
  EXPECT_TRUE(Taken->IsPendingKill());
  // Neither run may touch the two objects that are still inside.
  EXPECT_FALSE(Idol->bHidden || Idol->IsPendingKill() || Other->bHidden || Other->IsPendingKill());
}

// Adds to the shared fixture a hero mesh with a right-hand socket, and stash content whose "Grab"
// action names a "Grip" socket. The attach node needs both ends to work out where the content
// goes.
class GSOBActionAttachStashContentTest : public GSOBActionPickUpNodesTest {
protected:
  void SetUp() override {
    GSOBActionPickUpNodesTest::SetUp();
    // The offset keeps the hand away from the root, so content placed at the root would fail the
    // position check.
    Skeleton->AddBone(Name(TEXT("Hand")), Name(TEXT("Root")), FVector(0, 20, 100));
    Mesh->SetSkeletalMesh(Skeleton);
    ASSERT_TRUE(Skeleton->AddSocket(Hero->GetRightHandSocketName(), Name(TEXT("Hand"))));
    // Comes after the bone and socket are added, so that the socket's world position read by the
    // node and the test includes them.
    Mesh->RefreshBoneTransforms();
  }
  // Stash content with an interaction "Grab" whose object socket is "Grip", on a mesh of the
  // class with that socket.
  AGSOPickUpObject* MakeContent(UClass* _MeshClass) {
    auto* Content = SpawnObject<AGSOPickUpObject>(FVector(100, 0, 50));
    auto* Global = ConstructObject<UGSOConfigDataGlobal>(Content);
    Global->mGroupName = PickUpTestDefault();
    auto* Grab = ConstructObject<UGSOConfigSubDataAction>(Global);
    // This is the id that a node's mActionId is matched against.
    Grab->mNameId = Name(TEXT("Grab"));
    Grab->mObjectSocketName = Name(TEXT("Grip"));
    Global->mActionList.AddItem(Grab);
    // Called once the action list is filled and before the component receives the configuration.
    Global->FinalizeGlobalData();
    Content->mSystemComponent->mConfigDataList.AddItem(Global);
    auto* ContentMesh = Cast<UPrimitiveComponent>(UObject::StaticConstructObject(_MeshClass, Content));
    // Only a static mesh gets the "Grip" socket. Another mesh class, such as a cylinder, keeps the
    // action's socket name but has nothing to resolve it with.
    if (auto* Static = Cast<UStaticMeshComponent>(ContentMesh)) {
      Static->StaticMesh = ConstructObject<UStaticMesh>(Content);
      auto* Socket = ConstructObject<UStaticMeshSocket>(Static->StaticMesh);
      Socket->SocketName = Name(TEXT("Grip"));
      // The grip sits 10 above the mesh origin, which is the offset that the placement test adds
      // back.
      Socket->RelativeLocation = FVector(0, 0, 10);
      Static->StaticMesh->Sockets.AddItem(Socket);
    }
    Content->AttachComponent(ContentMesh);
    FGloamSOMeshGroup Group;
    Group.mGroupName = PickUpTestDefault();
    Group.mMeshComponent = ContentMesh;
    // Marks this component as the object's main mesh, the one that carries the action's socket in
    // these tests.
    Group.mGroupFlags = SOGROUP_MainMesh;
    Content->mGroups.AddItem(Group);
    return Content;
  }
  UGSOBActionAttachStashContentToPlayerHand* AttachNode() {
    auto* Attach = MakeNode<UGSOBActionAttachStashContentToPlayerHand>();
    Attach->mActionId = Name(TEXT("Grab"));
    return Attach;
  }
};

TEST_F(GSOBActionAttachStashContentTest, TheContentIsPlacedSoThatItsSocketLiesOnTheHand) {
  AGSOPickUpObject* Content = MakeContent(UStaticMeshComponent::StaticClass());
  ASSERT_TRUE(Start(RunOn(MakeStash({Content})), AttachNode()));
  // The order is part of what is checked: physics goes off first, the content is moved and turned,
  // and the attachment comes last, once it is in place.
  const std::vector<const std::type_info*> Expected = {&typeid(FGloamDisablePhysicsCommand), &typeid(FGloamSetLocationCommand),
                                                       &typeid(FGloamSetRotationCommand), &typeid(FGloamAttachToSocketCommand)};
  const auto Queued = QueuedCommands();
  ASSERT_EQ(Queued.size(), Expected.size());
  // The type_info objects are compared by value, since the language does not promise one address
  // per type.
  for (size_t i = 0; i < Expected.size(); ++i) EXPECT_EQ(*Queued[i], *Expected[i]) << i;
  const auto& Place = static_cast<const FGloamSetLocationCommand&>(*Game->CommandManager->mCommands(1).mCommand);
  FVector HandLocation;
  ASSERT_TRUE(Mesh->GetSocketWorldLocationAndRotation(Hero->GetRightHandSocketName(), HandLocation));
  // The object's origin has to lie below the hand by the grip's offset: for a hand at height 100
  // the command must say 90, and 90 + 10 gives the hand again.
  EXPECT_LT((Place.mLocation + FVector(0, 0, 10) - HandLocation).Size(), 0.01f) << "the grip, 10 up, on the hand";
  const auto& Attach = static_cast<const FGloamAttachToSocketCommand&>(*Game->CommandManager->mCommands(3).mCommand);
  EXPECT_EQ(Attach.mObject, Content);
  EXPECT_EQ(Attach.mParentMesh, Mesh);
  EXPECT_EQ(Attach.mSocketName, Hero->GetRightHandSocketName());
}

TEST_F(GSOBActionAttachStashContentTest, WithoutAPlaceForTheSocketOnlyPhysicsAndTheAttachmentAreQueued) {
  const std::vector<const std::type_info*> Unplaced = {&typeid(FGloamDisablePhysicsCommand), &typeid(FGloamAttachToSocketCommand)};
  struct {
    const char* What;
    UClass* MeshClass;
    UBOOL bHandMissing;
  } const Cases[] = {
      {"the hand socket is missing", UStaticMeshComponent::StaticClass(), TRUE},
      {"a mesh kind without sockets", UCylinderComponent::StaticClass(), FALSE},
  };
  for (const auto& Case : Cases) {
    // Clears what the previous case queued; on the first pass there may be no manager yet.
    if (Game->CommandManager) Game->CommandManager->ClearCommands();
    if (Case.bHandMissing) Skeleton->Sockets.Empty();
    ASSERT_TRUE(Start(RunOn(MakeStash({MakeContent(Case.MeshClass)})), AttachNode())) << Case.What;
    const auto Queued = QueuedCommands();
    ASSERT_EQ(Queued.size(), Unplaced.size()) << Case.What;
    for (size_t i = 0; i < Unplaced.size(); ++i) EXPECT_EQ(*Queued[i], *Unplaced[i]) << Case.What;
  }
  // An unknown action queues nothing.
  Game->CommandManager->ClearCommands();
  auto* Unknown = AttachNode();
  // The content lists only "Grab", so the lookup fails, and then not even the physics command is
  // queued.
  Unknown->mActionId = Name(TEXT("Throw"));
  ASSERT_TRUE(Start(RunOn(MakeStash({MakeContent(UStaticMeshComponent::StaticClass())})), Unknown));
  EXPECT_TRUE(QueuedCommands().empty());
}

// Sets up the menu, the hero's and the stash's inventories and a player controller that records
// checkpoint requests. The action stays active while the menu is open, so these tests start it,
// close a menu and update it again.
class GSOBActionUsePlayerStashTest : public GSOBActionPickUpNodesTest {
protected:
  void SetUp() override {
    GSOBActionPickUpNodesTest::SetUp();
    Menu = Cast<UGloamUIStashMenuComponent>(
        Game->UIComponentManager->RegisterComponent(UGloamUIStashMenuComponent::StaticClass(), GLOAMUI_StashMenu));
    ASSERT_TRUE(Menu);
    Menu->Init();
    // Takes the scenario's own controller out of the running, so that the recording one is the
    // player controller found when a checkpoint is requested.
    Player->bIsPlayer = FALSE;
    Checkpoints = Level.Spawn<ATestStashPlayerController>(FVector(0, 0, 0));
    Checkpoints->bIsPlayer = TRUE;
    Stash = SpawnObject<AGloamSmartObject>(FVector(150, 0, 50), Name(TEXT("Body")));
    Shop = ConstructObject<UGloamInventorySystem_Shop>(Stash);
    auto* List = Stash->mSystemComponent->mDataSystem->FindPropertyList(Name(TEXT("Body")));
    ASSERT_TRUE(List);
    // The stash's stock is found as an object property of the event's group, so it has to be in
    // the "Body" list.
    List->AddValue(new FGSOPropertyObject(FName(NAME_mInventory), Shop));
    Instance = RunOn(Stash);
  }
  void TearDown() override {
    // Put back before the base fixture tears down, so that it finds its controller as it left it.
    Player->bIsPlayer = TRUE;
    GSOBActionPickUpNodesTest::TearDown();
  }
  // Publishes only the close message for a menu kind, without going through the menu component, so
  // a test can pretend that any menu has closed.
  void CloseMenu(INT _Kind) { Game->UIComponentManager->PublishMenuChange(_Kind, FALSE); }

  UGloamUIStashMenuComponent* Menu = nullptr;
  ATestStashPlayerController* Checkpoints = nullptr;
  AGloamSmartObject* Stash = nullptr;
  UGloamInventorySystem_Shop* Shop = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
};

TEST_F(GSOBActionUsePlayerStashTest, TheStashRunsUntilItsOwnMenuClosesAndSavesOnlyAChange) {
  for (const UBOOL bChanged : {FALSE, TRUE}) {
    auto* Node = MakeNode<UGSOBActionUsePlayerStashNode>();
    Checkpoints->Requests.clear();
    // False is the wanted result: the menu has been opened and the action is waiting.
    ASSERT_FALSE(Start(Instance, Node));
    EXPECT_EQ(Game->UIComponentManager->UIState, UIState_Menu);
    EXPECT_EQ(Menu->HeroInventory, Hero->mInventory);
    EXPECT_EQ(Menu->StockInventory, Shop);
    // The close message is shared by all menus, so the action has to tell its own kind from the
    // others.
    CloseMenu(GLOAMUI_StationMenu);
    EXPECT_FALSE(Update(Instance, Node)) << "another menu closed";
    // Set while the menu is open, in place of a real transaction, and before the close, so it is
    // there when the action completes.
    Menu->bTransactionDone = bChanged;
    Menu->CloseMenu();
    EXPECT_TRUE(Update(Instance, Node));
    if (bChanged) {
      ASSERT_EQ(Checkpoints->Requests.size(), 1u);
      // Also shows that no actor was passed, since the recording controller would then have stored
      // -1.
      EXPECT_EQ(Checkpoints->Requests[0].first, SaveKind_Regular);
      EXPECT_EQ(Checkpoints->Requests[0].second, FString(TEXT("PlayerStash")));
    } else {
      EXPECT_TRUE(Checkpoints->Requests.empty());
    }
  }
}

TEST_F(GSOBActionUsePlayerStashTest, EachRunKeepsItsOwnCloseAndAnAbortedRunStopsListening) {
  // One node asset, two objects running it.
  auto* Node = MakeNode<UGSOBActionUsePlayerStashNode>();
  auto* Second = SpawnObject<AGloamSmartObject>(FVector(250, 0, 50), Name(TEXT("Body")));
  FGSOPropertyList* Properties = Second->mSystemComponent->mDataSystem->FindPropertyList(Name(TEXT("Body")));
  // Both stashes point at the same stock; what differs is the object, the tree instance and the
  // flow.
  Properties->AddValue(new FGSOPropertyObject(FName(NAME_mInventory), Shop));
  UGSOBehaviorTreeInstance* Other = RunOn(Second);
  ASSERT_FALSE(Start(Instance, Node));
  // Taken after the first run has subscribed, so it includes that run. With 5 listeners here, the
  // second start makes 6, the abort brings back 5 and the second run's completion leaves 4.
  const INT Listening = UBroadcastBroker::Get()->NumSubscribers(BROADCAST_UIMenuClosed);
  TArray<UObject*> Held;
  // Asks the instance for what it reports to the garbage collector; the receiver has to be among
  // it, or it could be collected while the menu is open.
  Instance->AddReferencedObjects(Held);
  const auto IsReceiver = [](UObject* _Object) { return _Object && _Object->IsA(UGSOBStashMenuCloseReceiver::StaticClass()); };
  EXPECT_TRUE(std::any_of(Held.begin(), Held.end(), IsReceiver)) << "the run keeps its receiver from the collector";
  // The same node object now waits in two flows, so whatever it remembers about a run must be kept
  // per flow and not in the node.
  ASSERT_FALSE(Start(Other, Node));
  EXPECT_EQ(UBroadcastBroker::Get()->NumSubscribers(BROADCAST_UIMenuClosed), Listening + 1);

  // The first run is aborted: it leaves the bus, and the second still hears its close.
  Node->OnActionEnd(Instance, StackOf(Instance));
  EXPECT_EQ(UBroadcastBroker::Get()->NumSubscribers(BROADCAST_UIMenuClosed), Listening);
  CloseMenu(GLOAMUI_StashMenu);
  // The message went out after the first run had left, so its flow must not show a close, while
  // the second run completes on the same message.
  EXPECT_FALSE(Node->IsStashClosed(StackOf(Instance)));
  EXPECT_TRUE(Update(Other, Node));
  EXPECT_EQ(UBroadcastBroker::Get()->NumSubscribers(BROADCAST_UIMenuClosed), Listening - 1) << "done, it left too";
}

TEST_F(GSOBActionUsePlayerStashTest, ExtraStashContentIsGrantedOnce) {
  UGloamInventoryItemSettings* Marker = MakeItem(TEXT("Item_StashMarker"));
  UGloamInventoryItemSettings* Map = MakeItem(TEXT("Item_Map"));
  FGloamExtraStashContent Extra;
  Extra.mMarkerItem = Marker;
  FGloamExtraStashItem Item;
  Item.mItem = Map;
  Item.mCount = 2;
  Extra.mItems.AddItem(Item);
  Hero->mExtraStashContents.AddItem(Extra);
  // The list already holds its own copy of the first entry, so the same variable can be altered
  // and added again as the entry to be skipped.
  Extra.mbSkip = TRUE;
  Extra.mMarkerItem = MakeItem(TEXT("Item_SkippedMarker"));
  Hero->mExtraStashContents.AddItem(Extra);

  // The second run meets a hero who already holds the marker from the first.
  for (INT Run = 0; Run < 2; ++Run) {
    auto* Node = MakeNode<UGSOBActionUsePlayerStashNode>();
    ASSERT_FALSE(Start(Instance, Node));
    Menu->CloseMenu();
    ASSERT_TRUE(Update(Instance, Node));
  }
  // One grant gives 2 maps. A second run's grant, or one from the skipped entry, which lists the
  // same maps, would make it 4.
  EXPECT_EQ(Shop->GetItemCount(Map->GetFName()), 2) << "the marker keeps the entry from a second grant";
  EXPECT_EQ(Hero->mInventory->GetItemCount(Marker->GetFName()), 1);
  EXPECT_EQ(Hero->mInventory->GetItemCount(Name(TEXT("Item_SkippedMarker"))), 0);
}

TEST_F(GSOBActionUsePlayerStashTest, WithoutTheMenuTheActionWaitsAndListensToNothing) {
  // SetUp has registered the menu, so it is removed again before the action starts.
  Game->UIComponentManager->UnregisterComponent(GLOAMUI_StashMenu);
  const INT Listening = UBroadcastBroker::Get()->NumSubscribers(BROADCAST_UIMenuClosed);
  auto* Node = MakeNode<UGSOBActionUsePlayerStashNode>();
  // A missing menu does not complete the action; it stays active, and a further update changes
  // nothing.
  EXPECT_FALSE(Start(Instance, Node));
  EXPECT_FALSE(Update(Instance, Node));
  // Equal to the count from before the start: with no menu that could close, no subscription is
  // made.
  EXPECT_EQ(UBroadcastBroker::Get()->NumSubscribers(BROADCAST_UIMenuClosed), Listening);
}

TEST_F(GSOBActionPickUpNodesTest, DescriptionsShowTheirParameters) {
  auto* Destroy = MakeNode<UGSOBActionDestroyStashContent>();
  Destroy->mActionTag = Name(TEXT("Body"));
  Destroy->mHideOnly = TRUE;
  auto* Attach = MakeNode<UGSOBActionAttachStashContentToPlayerHand>();
  Attach->mActionTag = Name(TEXT("Body"));
  Attach->mActionId = Name(TEXT("Grab"));
  FString Text;
  Destroy->GetDescription(Text);
  // The flag is shown as the number 1, without the quotes that names get.
  EXPECT_EQ(Text, FString(TEXT("\"Body\", 1")));
  // The same string is passed again, so the description has to replace the old text and not append
  // to it.
  Attach->GetDescription(Text);
  EXPECT_EQ(Text, FString(TEXT("\"Body\", \"Grab\"")));
}

}  // namespace
