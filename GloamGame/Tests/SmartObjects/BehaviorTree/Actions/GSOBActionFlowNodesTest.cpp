// The flow and event actions: timed and configured waits, the wait for a condition and its time
// limit, custom events to the object and its relatives, the re-posted action, the current action
// id, the checkpoint's start test and the object's removal.
#include "BehaviorTree/Actions/GSOBActionFlowNodes.h"
#include "BehaviorTree/Conditions/GSOBCondition.h"
#include "BehaviorTree/GSOBActionLateNodes.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOConfigDataObjectLinks.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOLogicImplementor.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamSeqEvt_SOPropertyEventReceiver.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnController.h"
#include "UnScript.h"
#include "UnSequence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
FName FlowName(const TCHAR* _Name) { return FName(_Name); }
}  // namespace

// Records the custom events it is sent.
class ATestFlowObject : public AGloamSmartObject {
  DECLARE_CLASS(ATestFlowObject, AGloamSmartObject, 0, FlowNodesTest)

public:
  struct FReceived {
    UObject* Sender;
    FName EventId;
    FName Group;
  };
  NOT_REFLECTED std::vector<FReceived> Received;
  // Stores the arguments and answers with a default result without passing the call to the base
  // class, so a test sees exactly what the action sent and nothing in the receiving object reacts
  // to it.
  FGloamSORequestResult RequestCustomBTEvent(UObject* _Source, FName _EventId, FName _GroupName) override {
    Received.push_back({_Source, _EventId, _GroupName});
    return FGloamSORequestResult();
  }
};
IMPLEMENT_CLASS(ATestFlowObject) {}

// An interactant of a chosen type (0 the hero's, 1 an NPC's).
class UTestFlowInteractant : public UObject, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(UTestFlowInteractant, UObject, 0, FlowNodesTest)

public:
  BYTE Type = IT_Player;
  BYTE GetInteractantType() override { return Type; }
};
IMPLEMENT_CLASS(UTestFlowInteractant) { IMPLEMENTS(IGloamSmartObjectInteractant); }

// An actor on the interactant side (the level-script events take actors as instigators).
class ATestFlowVisitor : public AActor, public IGloamSmartObjectInteractant {
  DECLARE_CLASS(ATestFlowVisitor, AActor, 0, FlowNodesTest)

public:
  BYTE GetInteractantType() override { return IT_Player; }
};
IMPLEMENT_CLASS(ATestFlowVisitor) { IMPLEMENTS(IGloamSmartObjectInteractant); }

// A condition that never holds, with a time limit of the test's choosing.
class UTestTimedCondition : public UGSOBCondition {
  DECLARE_CLASS(UTestTimedCondition, UGSOBCondition, 0, FlowNodesTest)

public:
  // Handed to the waiting action through GetMaximumWaitTime. With 0 the wait has no limit at all:
  // the case of 0 with a condition that does not hold is still waiting after 50 updates.
  FLOAT MaximumWaitTime = 0.f;
  UBOOL bHolds = FALSE;
  UBOOL Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent*, IGloamSmartObjectInterface*) override { return bHolds; }
  SCRIPT_NATIVE(void, GetMaximumWaitTime, (FLOAT & _OutTime))
};
IMPLEMENT_CLASS(UTestTimedCondition) { NATIVE(GetMaximumWaitTime); }
void UTestTimedCondition::GetMaximumWaitTime(FLOAT& _OutTime) { _OutTime = MaximumWaitTime; }

// Takes every action event it is handed and remembers it.
class UTestFlowLogic : public UGSOLogicImplementor {
  DECLARE_CLASS(UTestFlowLogic, UGSOLogicImplementor, 0, FlowNodesTest)

public:
  // Copies of the events, so they can be read once ProcessActionEvent has returned, whatever
  // becomes of the record it was given. Groups grows in step: entry i of both belongs to the same
  // call.
  NOT_REFLECTED std::vector<FGloamSmartObjectEvent> Events;
  NOT_REFLECTED std::vector<FName> Groups;
  void ProcessActionEvent(FGloamSmartObjectEvent* _Event, FName _GroupName, FGloamSORequestResult& _Result) override {
    Events.push_back(*_Event);
    Groups.push_back(_GroupName);
    _Result.InitRequestResult(0, 0, nullptr, 0, 0);
  }
};
IMPLEMENT_CLASS(UTestFlowLogic) {}

namespace {

class GSOBActionFlowNodesTest : public testing::Test {
protected:
  GSOBActionFlowNodesTest() : Level(TEXT("FlowNodesMap")) {}

  void SetUp() override {
    // SetUp runs before each test, but a native package stays registered for the whole process, so
    // only the first test to get here registers it. A new test class needs its own line in the
    // list below.
    if (!UObject::IsNativePackageRegistered(TEXT("FlowNodesTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("FlowNodesTest"), [](FNativePackageContents& P) {
        P.Class<ATestFlowObject>();
        P.Class<UTestFlowInteractant>();
        P.Class<UTestTimedCondition>();
        P.Class<UTestFlowLogic>();
        P.Class<ATestFlowVisitor>();
      });
    }
    // Saved before the assertion below. A fatal failure in SetUp skips the test body but still
    // runs TearDown, which must then have the right value to put back.
    SavedGameInfo = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Object = SpawnObject(FVector(100, 0, 50));
    Component = Object->mSystemComponent;

    Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = Tree;
    Instance->Owner = Component;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    // The stack serves the main flow of this one instance. It is also listed in MainStacks, so
    // code that starts from the instance reaches the same stack that Start and Update drive
    // directly.
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.AddItem(Stack);
  }
  void TearDown() override {
    // Component is still null when SetUp stopped at its assertion. Otherwise this drops the events
    // that actions have queued, since no test lets the component process them.
    if (Component) Component->ClearPendingEvents();
    GCurrentGameInfo = SavedGameInfo;
  }

  // A smart object that has finished its start of play, with a component of its own.
  ATestFlowObject* SpawnObject(const FVector& _Location) {
    // The start of play is not run but written in by hand: valid construction, the complete stage
    // and the begun-play flag. A test that wants an object which is not ready sets mInitStage back
    // afterwards, as the custom event test does.
    auto* Spawned = Level.Spawn<ATestFlowObject>(_Location);
    Spawned->mSystemComponent = ConstructObject<UGloamSmartObjectSystemComponent>(Spawned);
    Spawned->mSmartObjectFlags |= SOF_ConstructionValid;
    Spawned->mInitStage = SOSTAGE_Complete;
    Spawned->bHasBegunPlay = TRUE;
    // The object already counts as complete, so it is taken off the list of those still waiting to
    // be initialized.
    AController::RemovePendingInitialization(Spawned);
    return Spawned;
  }
  // The master's link data lists the slaves and publishes "mIsAMaster" as its start of play does.
  void MakeMasterOf(ATestFlowObject* _Master, std::initializer_list<AActor*> _Slaves) {
    // Builds the two things a master is known by: the link data with its slave list, and the
    // published property that says whether there are slaves. The config and its instance are added
    // as a pair, each to its own list on the component.
    UGloamSmartObjectSystemComponent* Links = _Master->mSystemComponent;
    auto* Config = ConstructObject<UGSOConfigDataObjectMaster>(_Master);
    Config->mInstanceClass = UGSOConfigDataObjectMasterInstance::StaticClass();
    auto* Data = ConstructObject<UGSOConfigDataObjectMasterInstance>(_Master);
    Data->mTemplate = Config;
    // Null entries are kept as they are, which lets a test check that an action steps over them.
    for (AActor* Slave : _Slaves) Data->mSlaveList.AddItem(Slave);
    Links->mConfigDataList.AddItem(Config);
    Links->mConfigDataInstances.AddItem(Data);
    // A data system that is already there is kept, along with the properties it holds; one is made
    // only when the component has none.
    if (!Links->mDataSystem) Links->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Links);
    auto* List = new FGSOPropertyList(FlowName(TEXT("Links")));
    // Follows the number of slaves, so an empty list publishes FALSE. That gives a master with
    // link data but nobody to command, which the slave action has to refuse.
    auto* IsAMaster = new FGSOPropertyBool(FName(NAME_mIsAMaster), Data->mSlaveList.Num() > 0);
    List->AddValue(IsAMaster);
    Links->mDataSystem->AddProperty(List);
    // The handle is bound last, to the very property that was just added to the data system, so
    // that reading through the handle and looking in the data system give the same value.
    Data->mIsAMasterHandle.Init(_Master, Links->mDataSystem, IsAMaster);
  }

  // Starts the node as the flow's active action for the event.
  void Start(UGSOBActionNode* _Node, FGloamSmartObjectEvent* _Event) {
    // Going back to the root first removes the frame a previous run left behind, so one node can
    // be started several times in a test. CanStart is not asked here; the tests that care about it
    // call it themselves.
    Stack->ResetToRoot();
    FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    // Only the pointer is stored. The event must live, and keep its address, for as long as the
    // node is updated; the tests keep it in a local variable of the same scope.
    Root->Event = _Event;
    Root->ActiveNode = _Node;
    // A failed assertion leaves only this helper, not the test that called it, so the updates that
    // follow would still run without the node's frame.
    ASSERT_TRUE(Stack->PushFrame(_Node->GetFrameType(), _Node));
  }
  // One update of the node; TRUE once it has completed.
  UBOOL Update(UGSOBActionNode* _Node, FLOAT _DeltaTime) {
    _Node->Update(Instance, Stack, _DeltaTime);
    // Completion is read from the root frame: the node is no longer the active one and is noted as
    // the completed one. Checking both tells a finished node from a flow that has merely lost its
    // active node.
    const FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    return Root->ActiveNode == nullptr && Root->PendingCompletedNode == _Node;
  }
  // The update on which the node completes; 0 when it has not within _Limit updates.
  INT UpdatesToComplete(UGSOBActionNode* _Node, FLOAT _DeltaTime, INT _Limit) {
    // Ticks count from 1, which leaves 0 free to mean that the node was still running after _Limit
    // updates. The limit must therefore reach well past any time the node could rightly take.
    for (INT Tick = 1; Tick <= _Limit; ++Tick) {
      if (Update(_Node, _DeltaTime)) return Tick;
    }
    return 0;
  }
  template <class T> T* MakeNode(const TCHAR* _Tag = TEXT("Lid")) {
    T* Node = ConstructObject<T>(UObject::GetTransientPackage());
    // The tag is the group the action works for. Passing nullptr gives the empty name, for tests
    // in which the group has to come from elsewhere.
    Node->mActionTag = _Tag ? FlowName(_Tag) : FName();
    return Node;
  }
  void AddWaitData(FName _Group, std::initializer_list<FGSOWaitData> _Entries) {
    auto* Config = ConstructObject<UGSOConfigDataWait>(Object);
    // The group name goes on both the config and its instance. The entries keep their order and
    // duplicates are not removed, which the test of the first matching entry depends on.
    Config->mGroupName = _Group;
    Config->mInstanceClass = UGSOConfigDataWaitInstance::StaticClass();
    auto* Data = ConstructObject<UGSOConfigDataWaitInstance>(Object);
    Data->mGroupName = _Group;
    Data->mTemplate = Config;
    for (const FGSOWaitData& Entry : _Entries) Data->mWaitDataList.AddItem(Entry);
    Component->mConfigDataList.AddItem(Config);
    Component->mConfigDataInstances.AddItem(Data);
  }
  static FGSOWaitData Wait(const TCHAR* _Name, FLOAT _Seconds) {
    FGSOWaitData Entry;
    Entry.mWaitName = FlowName(_Name);
    Entry.mWaitValue = _Seconds;
    return Entry;
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* SavedGameInfo = nullptr;
  AGloamGameInfo* Game = nullptr;
  ATestFlowObject* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UGSOBehaviorSystemNode* Tree = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
};

TEST_F(GSOBActionFlowNodesTest, ATimedWaitCompletesOnTheTickThatReachesItsTime) {
  auto* Node = MakeNode<UGSOBActionWaitNode>();
  // No wait id is given, so the time comes from this value, and the frame carries the general name
  // NAME_BTWaitTime instead of a configured one. Both 2.5 and 0.5 are exact in binary, so the
  // fifth update lands on 2.5 without rounding.
  Node->mWaitTime = 2.5f;
  FGloamSmartObjectEvent Event;
  Start(Node, &Event);
  EXPECT_EQ(UpdatesToComplete(Node, 0.5f, 20), 5) << "2.5 s in 0.5 s ticks";
  // The node's frame is still on top after completion, so what the wait ran with can be read from
  // it. The cast checks nothing; the kind has to be asserted before the fields of this frame are
  // used.
  const auto* Frame = static_cast<const FGSOFrameKind17*>(Stack->GetTopFrame());
  ASSERT_EQ(Frame->GetKind(), GSOFRAME_Wait);
  EXPECT_EQ(Frame->WaitName, FName(NAME_BTWaitTime));
  EXPECT_FLOAT_EQ(Frame->Duration, 2.5f);
}

TEST_F(GSOBActionFlowNodesTest, AConfiguredWaitTakesItsEntryAndAWaitWithoutOneNeverEnds) {
  // The name Long stands here twice on purpose. In ticks of 0.1 s its first entry ends on update
  // 10, while the second, of 9 s, would end near update 90, so the count shows which one was
  // taken.
  AddWaitData(FlowName(TEXT("Lid")), {Wait(TEXT("Short"), 0.3f), Wait(TEXT("Long"), 1.f), Wait(TEXT("Long"), 9.f)});
  const struct {
    const TCHAR* WaitId;
    const TCHAR* Tag;
    INT Expected;
  } Cases[] = {
      // The first entry of the name holds.
      {TEXT("Long"), TEXT("Lid"), 10},
      {TEXT("Short"), TEXT("Lid"), 3},
      // No entry of the name, or no data for the group: only an interruption ends it.
      {TEXT("Missing"), TEXT("Lid"), 0},
      {TEXT("Long"), TEXT("Drawer"), 0},
      {nullptr, TEXT("Lid"), 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << (Case.WaitId ? Case.WaitId : TEXT("None")) << " " << Case.Tag);
    auto* Node = MakeNode<UGSOBActionWaitNode>(Case.Tag);
    // A null id leaves the name empty. As mWaitTime is not set here either, such a node has
    // neither a configured wait nor a time of its own.
    Node->mWaitId = Case.WaitId ? FlowName(Case.WaitId) : FName();
    FGloamSmartObjectEvent Event;
    Start(Node, &Event);
    // 200 updates of 0.1 s cover 20 s, more than the longest entry of 9 s, so a result of 0 cannot
    // be a wait that was merely cut short.
    EXPECT_EQ(UpdatesToComplete(Node, 0.1f, 200), Case.Expected);
  }
}

TEST_F(GSOBActionFlowNodesTest, AWaitForAConditionEndsWhenItHoldsOrItsTimeLimitIsPassed) {
  // One condition serves all the cases. Its limit and its answer are set anew before each start,
  // so nothing carries over from the case before.
  auto* Condition = ConstructObject<UTestTimedCondition>(UObject::GetTransientPackage());
  const struct {
    FLOAT Limit;
    UBOOL bHolds;
    INT Expected;
  } Cases[] = {
      {0.f, FALSE, 0},
      // Past the limit: the tick after the one that reaches 3.0.
      {3.f, FALSE, 4},
      {0.f, TRUE, 1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Limit << " " << Case.bHolds);
    Condition->MaximumWaitTime = Case.Limit;
    Condition->bHolds = Case.bHolds;
    auto* Node = MakeNode<UGSOBActionWaitForConditionNode>();
    Node->mCondition = Condition;
    FGloamSmartObjectEvent Event;
    Start(Node, &Event);
    // With a limit of 3 and ticks of 1 s, the third update reaches 3.0 and goes on waiting, and
    // the fourth ends it. A timed wait differs: it already completes on the update that reaches
    // its time.
    EXPECT_EQ(UpdatesToComplete(Node, 1.f, 50), Case.Expected);
  }
  auto* Bare = MakeNode<UGSOBActionWaitForConditionNode>();
  FGloamSmartObjectEvent Event;
  Start(Bare, &Event);
  EXPECT_EQ(UpdatesToComplete(Bare, 1.f, 50), 0) << "without a condition it waits for an interruption";
}

TEST_F(GSOBActionFlowNodesTest, TheLevelScriptWaitRaisesItsGroupsEventsAsItStartsAndEnds) {
  USequence* Sequence = ConstructObject<USequence>(Level.GetPackage());
  auto Place = [&](const TCHAR* _Group) {
    auto* Waiting = ConstructObject<UGloamSeqEvt_SOWaitingForKismetEvent>(Sequence);
    Waiting->mGroupName = FlowName(_Group);
    // Must be set before RegisterEvent, which enters the event with its originator; that is how
    // the object's actions can find it later.
    Waiting->Originator = Object;
    Waiting->ParentSequence = Sequence;
    // 0 means no limit on the number of triggers. The event has to fire twice for one wait, at the
    // start and at the end, so a limit of 1 would swallow the second.
    Waiting->MaxTriggerCount = 0;
    // Two outputs are needed: the first gets the impulse when the wait starts, the second when it
    // ends.
    Waiting->OutputLinks.AddItem(FSeqOpOutputLink());
    Waiting->OutputLinks.AddItem(FSeqOpOutputLink());
    Sequence->SequenceObjects.AddItem(Waiting);
    Waiting->RegisterEvent();
    return Waiting;
  };
  UGloamSeqEvt_SOWaitingForKismetEvent* Lid = Place(TEXT("Lid"));
  UGloamSeqEvt_SOWaitingForKismetEvent* Drawer = Place(TEXT("Drawer"));
  auto* Node = MakeNode<UGSOBActionWaitForKismetEventNode>();

  // Without an interactant nothing is raised, and the action still waits.
  FGloamSmartObjectEvent Nobody;
  Start(Node, &Nobody);
  EXPECT_FALSE(Update(Node, 1.f));
  EXPECT_EQ(Lid->TriggerCount, 0);

  // The instigator of a level-script event is an actor, so the plain interactant object used in
  // the other tests would not do here.
  auto* Visitor = Level.Spawn<ATestFlowVisitor>(FVector(0, 0, 0));
  FGloamSmartObjectEvent Event;
  Event.mSource = Visitor;
  Start(Node, &Event);
  EXPECT_FALSE(Update(Node, 1.f)) << "only an interruption ends it";
  EXPECT_EQ(Lid->TriggerCount, 1);
  EXPECT_TRUE(Lid->OutputLinks(0).bHasImpulse);
  EXPECT_FALSE(Lid->OutputLinks(1).bHasImpulse);
  EXPECT_EQ(Lid->Instigator, Visitor);
  EXPECT_EQ(Drawer->TriggerCount, 0) << "another group's event";
  // Nothing runs the sequence in this test, so the impulse would stay set. Clearing it by hand
  // makes the last check show what the end of the action raised and not what was left from its
  // start.
  Lid->OutputLinks(0).bHasImpulse = 0;
  // The action never completes by itself, so its end is called directly, as an interruption would
  // bring it about.
  Node->OnActionEnd(Instance, Stack);
  EXPECT_EQ(Lid->TriggerCount, 2);
  EXPECT_TRUE(Lid->OutputLinks(1).bHasImpulse);
  EXPECT_FALSE(Lid->OutputLinks(0).bHasImpulse);
}

TEST_F(GSOBActionFlowNodesTest, ACustomEventReachesTheObjectAndItsReadySlavesByTheirGroups) {
  ATestFlowObject* Slave = SpawnObject(FVector(300, 0, 50));
  ATestFlowObject* Starting = SpawnObject(FVector(500, 0, 50));
  Starting->mInitStage = SOSTAGE_WaitingForComponents;
  // The list holds a ready slave, an empty entry and a slave still starting, in that order. The
  // empty entry must be stepped over without harm, and only the first slave may hear the event.
  MakeMasterOf(Object, {Slave, nullptr, Starting});

  auto* Node = MakeNode<UGSOBActionSendCustomEventNode>();
  Node->mEventId = FlowName(TEXT("Ring"));
  // The targets are flags that add up. The object and its slaves are reached in the same update,
  // but each under a different group name.
  Node->mTargets = GSOBTARGET_Self | GSOBTARGET_Slaves;
  Node->mTargetGroup = FlowName(TEXT("Bell"));
  FGloamSmartObjectEvent Event;
  Start(Node, &Event);
  ASSERT_TRUE(Update(Node, 0.f));
  ASSERT_EQ(Object->Received.size(), 1u);
  EXPECT_EQ(Object->Received[0].Sender, Object);
  EXPECT_EQ(Object->Received[0].EventId, FlowName(TEXT("Ring")));
  EXPECT_EQ(Object->Received[0].Group, FlowName(TEXT("Lid"))) << "the object under the action's group";
  ASSERT_EQ(Slave->Received.size(), 1u);
  EXPECT_EQ(Slave->Received[0].Sender, Object);
  EXPECT_EQ(Slave->Received[0].Group, FlowName(TEXT("Bell"))) << "slaves under the target group";
  EXPECT_TRUE(Starting->Received.empty()) << "a slave still starting is skipped";

  // Without a target group only the object itself hears it.
  Object->Received.clear();
  Slave->Received.clear();
  Node->mTargetGroup = FName();
  Start(Node, &Event);
  ASSERT_TRUE(Update(Node, 0.f));
  EXPECT_EQ(Object->Received.size(), 1u);
  EXPECT_TRUE(Slave->Received.empty());
}

TEST_F(GSOBActionFlowNodesTest, ForcingAnActionOnSelfQueuesAnActionEventForTheNextTick) {
  auto* Source = ConstructObject<UTestFlowInteractant>(UObject::GetTransientPackage());
  // The node has no tag, so the group Lid expected on the posted event can only have come from the
  // event the flow is running.
  auto* Node = MakeNode<UGSOBActionForceActionOnSelf>(nullptr);
  Node->mActionId = FlowName(TEXT("Close"));
  FGloamSmartObjectEvent Event;
  Event.InitSmartObjectEvent(SOAET_Init, 0, Source, FlowName(TEXT("Open")), IT_Player, SOIM_Targeted, SOEVENTMODE_OneShot, FlowName(TEXT("Lid")), 0);
  Start(Node, &Event);
  ASSERT_TRUE(Update(Node, 0.f));
  ASSERT_EQ(Component->mPendingEvents.Num(), 1);
  EXPECT_EQ(Component->mPendingRequests.Num(), 0) << "only requests go to the request queue";
  const FGloamSmartObjectEvent* Posted = Component->mPendingEvents[0];
  EXPECT_EQ(Posted->GetEventKind(), SOEVENTKIND_Base);
  // The type is not carried over: an init event went in and a request comes out. Source,
  // interactant type and method are taken along, while the action id is the node's own.
  EXPECT_EQ(Posted->mType, SOAET_Request);
  EXPECT_EQ(Posted->bIsEventType, 0);
  EXPECT_EQ(Posted->mEventValue, 100);
  EXPECT_EQ(Posted->mExecutionMode, SOEVENTMODE_OwnedByFlow);
  EXPECT_EQ(Posted->mActionId, FlowName(TEXT("Close")));
  EXPECT_EQ(Posted->mGroupName, FlowName(TEXT("Lid")));
  // No request is latched: the flow's own event gives the source.
  EXPECT_EQ(Posted->mSource, Source);
  EXPECT_EQ(Posted->mInteractantType, IT_Player);
  EXPECT_EQ(Posted->mInteractionMethod, SOIM_Targeted);
  EXPECT_TRUE(Instance->RunTimeFlags & GSOBINSTANCE_FollowUpPosted);

  // The request the instance serves gives the source, type and method when there is one.
  Component->ClearPendingEvents();
  auto* Requester = ConstructObject<UTestFlowInteractant>(UObject::GetTransientPackage());
  FGloamSmartObjectEvent Request;
  // Differs from the flow's event in source, interactant type and method, so each of the three
  // checks below shows which of the two records was used.
  Request.InitSmartObjectEvent(SOAET_Request, 0, Requester, FlowName(TEXT("Open")), IT_NPC, SOIM_Contextual, SOEVENTMODE_OneShot, FlowName(TEXT("Lid")), 0);
  Instance->LatchEvent(Request);
  Start(Node, &Event);
  ASSERT_TRUE(Update(Node, 0.f));
  ASSERT_EQ(Component->mPendingEvents.Num(), 1);
  EXPECT_EQ(Component->mPendingEvents[0]->mSource, Requester);
  EXPECT_EQ(Component->mPendingEvents[0]->mInteractantType, IT_NPC);
  EXPECT_EQ(Component->mPendingEvents[0]->mInteractionMethod, SOIM_Contextual);
  Instance->ClearLatchedEvent();
}

TEST_F(GSOBActionFlowNodesTest, ForcingASubActionOnSelfRepostsItsCopyAndOtherKindsPostNothing) {
  auto* Node = MakeNode<UGSOBActionForceActionOnSelf>();
  Node->mActionId = FlowName(TEXT("Talk"));
  auto* Participant = ConstructObject<UTestFlowInteractant>(UObject::GetTransientPackage());
  FGloamSmartObjectDialogueSubActionEvent Dialogue;
  Dialogue.InitSmartObjectEvent(SOET_SubAction, 1, nullptr, FlowName(TEXT("Chat")), IT_NPC, SOIM_System, SOEVENTMODE_OwnedByFlow, FlowName(TEXT("Lid")), 0);
  Dialogue.mParticipants.AddItem(Participant);
  Start(Node, &Dialogue);
  ASSERT_TRUE(Update(Node, 0.f));
  ASSERT_EQ(Component->mPendingEvents.Num(), 1);
  // The cast is made before the kind is known, which is harmless only because GetEventKind belongs
  // to the base record. The assertion after it must pass before mParticipants is read.
  const auto* Copy = static_cast<const FGloamSmartObjectDialogueSubActionEvent*>(Component->mPendingEvents[0]);
  ASSERT_EQ(Copy->GetEventKind(), SOEVENTKIND_Dialogue);
  EXPECT_EQ(Copy->mActionId, FlowName(TEXT("Talk")));
  ASSERT_EQ(Copy->mParticipants.Num(), 1);
  EXPECT_EQ(Copy->mParticipants[0], Participant);
  // The original lives in a local variable, while the queued copy belongs to the component and may
  // outlast it. Sharing one block of memory would leave the copy pointing at freed data once the
  // original goes away.
  EXPECT_NE(Copy->mParticipants.GetData(), Dialogue.mParticipants.GetData()) << "its own participant array";
  EXPECT_TRUE(Instance->RunTimeFlags & GSOBINSTANCE_FollowUpPosted);

  // A sub-action type on a record of no sub-action kind: nothing is posted, and the tree is not
  // held back waiting for it.
  Component->ClearPendingEvents();
  // The first half of the test has left the follow-up flag set, which would spoil the last check.
  Instance->RunTimeFlags = 0;
  // The type says sub-action but the record is a plain base event. Copying it as a dialogue event
  // would read past its end, so the action has to go by the kind of the record and not by its
  // type.
  FGloamSmartObjectEvent Odd;
  Odd.InitSmartObjectEvent(SOET_SubAction, 1, nullptr, FlowName(TEXT("Chat")), IT_NPC, SOIM_System, SOEVENTMODE_OwnedByFlow, FlowName(TEXT("Lid")), 0);
  Start(Node, &Odd);
  ASSERT_TRUE(Update(Node, 0.f));
  // Neither count can be negative, so a sum of 0 means that both queues are empty.
  EXPECT_EQ(Component->mPendingEvents.Num() + Component->mPendingRequests.Num(), 0);
  EXPECT_FALSE(Instance->RunTimeFlags & GSOBINSTANCE_FollowUpPosted);
}

TEST_F(GSOBActionFlowNodesTest, ForcingAnActionOnSlavesHandsEachSlaveAMastersActionEvent) {
  auto* Node = MakeNode<UGSOBActionForceActionOnSlaveNode>();
  Node->mActionId = FlowName(TEXT("Open"));
  Node->mSlaveGroup = FlowName(TEXT("Door"));
  FGloamSmartObjectEvent Event;
  EXPECT_FALSE(Node->CanStart(Instance, &Event)) << "not a master";
  ATestFlowObject* Lonely = SpawnObject(FVector(0, 300, 50));
  MakeMasterOf(Lonely, {});
  // The instance is lent to the master without slaves for one question and given back at once,
  // because the rest of the test expects Object to be its owner.
  Instance->Owner = Lonely->mSystemComponent;
  EXPECT_FALSE(Node->CanStart(Instance, &Event)) << "a master without slaves";
  Instance->Owner = Component;

  ATestFlowObject* Slave = SpawnObject(FVector(300, 0, 50));
  auto* Logic = ConstructObject<UTestFlowLogic>(Slave->mSystemComponent);
  // The slave gets what it needs to take an action: logic that receives the event, a data system,
  // and a slot whose properties come from that data system. The data system must exist before the
  // slot properties are set up from it.
  Slave->mSystemComponent->mLogicImplementor = Logic;
  Slave->mSystemComponent->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Slave->mSystemComponent);
  Slave->mSystemComponent->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Slave->mSystemComponent);
  Slave->mSystemComponent->mInteractionSlot->mSlotProperties = Slave->mSystemComponent->mDataSystem->SetUpSlotProperties();
  MakeMasterOf(Object, {Slave});
  ASSERT_TRUE(Node->CanStart(Instance, &Event));

  auto* Source = ConstructObject<UTestFlowInteractant>(UObject::GetTransientPackage());
  // The event's group Lever is neither the action's tag Lid nor the slave group Door, so the
  // checks below can tell all three apart.
  Event.InitSmartObjectEvent(SOAET_Init, 0, Source, FlowName(TEXT("Use")), IT_Player, SOIM_Targeted, SOEVENTMODE_KeptOnMainFlow,
                             FlowName(TEXT("Lever")), 7);
  Start(Node, &Event);
  ASSERT_TRUE(Update(Node, 0.f));
  ASSERT_EQ(Logic->Events.size(), 1u);
  // Refers to an element of the vector. The second update adds another event and may move the
  // elements, so this reference must not be used after that; the later check indexes the vector
  // again.
  const FGloamSmartObjectEvent& Given = Logic->Events[0];
  EXPECT_EQ(Given.mType, SOAET_MasterAction) << "from an init event";
  EXPECT_EQ(Given.bIsEventType, 0);
  EXPECT_EQ(Given.mSource, Source);
  EXPECT_EQ(Given.mActionId, FlowName(TEXT("Open")));
  EXPECT_EQ(Given.mExecutionMode, SOEVENTMODE_KeptOnMainFlow);
  EXPECT_EQ(Given.mGroupName, FlowName(TEXT("Lid"))) << "the action's group";
  EXPECT_EQ(Given.mEventValue, 0);
  EXPECT_EQ(Logic->Groups[0], FlowName(TEXT("Door"))) << "handed over under the slave group";
  // A cast of a null pointer stays null, so the assertion on the next line still catches a
  // property that was not found.
  const auto* Current = static_cast<const FGSOPropertyName*>(Slave->mSystemComponent->FindDefinitionProperty(FName(NAME_mCurrentActionId)).Value);
  ASSERT_TRUE(Current);
  EXPECT_EQ(Current->Value, FlowName(TEXT("Open"))) << "the slave took it";

  // Any other current event type makes it a forced master action.
  Event.mType = SOAET_Request;
  Start(Node, &Event);
  ASSERT_TRUE(Update(Node, 0.f));
  ASSERT_EQ(Logic->Events.size(), 2u);
  EXPECT_EQ(Logic->Events[1].mType, SOAET_MasterActionForced);
}

TEST_F(GSOBActionFlowNodesTest, TheCurrentActionIdIsSetOnlyForEventsWithoutOne) {
  Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
  Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
  Component->mInteractionSlot->mSlotProperties = Component->mDataSystem->SetUpSlotProperties();
  // The property is looked up once, before the action runs, and read again afterwards. The action
  // has to change the value in this same property and not put a new one in its place.
  auto* Current = static_cast<FGSOPropertyName*>(Component->FindDefinitionProperty(FName(NAME_mCurrentActionId)).Value);
  ASSERT_TRUE(Current);

  auto* Node = MakeNode<UGSOBActionSetCurrentActionIdNode>();
  Node->mActionId = FlowName(TEXT("Pick"));
  // An event that brings its own action id must keep it, so the action refuses to start. The empty
  // id of the second event is what lets it in.
  FGloamSmartObjectEvent WithId;
  WithId.mActionId = FlowName(TEXT("Open"));
  EXPECT_FALSE(Node->CanStart(Instance, &WithId));
  FGloamSmartObjectEvent Plain;
  EXPECT_TRUE(Node->CanStart(Instance, &Plain));
  Start(Node, &Plain);
  ASSERT_TRUE(Update(Node, 0.f));
  EXPECT_EQ(Current->Value, FlowName(TEXT("Pick")));
}

TEST_F(GSOBActionFlowNodesTest, TheCheckpointStartsOnlyForTheHeroOutsideChallengeMode) {
  auto* Node = MakeNode<UGSOBActionSaveCheckPointNode>();
  auto* Interactant = ConstructObject<UTestFlowInteractant>(UObject::GetTransientPackage());
  FGloamSmartObjectEvent Event;
  Event.mSource = Interactant;
  EXPECT_TRUE(Node->CanStart(Instance, &Event));
  Interactant->Type = IT_NPC;
  EXPECT_FALSE(Node->CanStart(Instance, &Event)) << "an NPC";
  Interactant->Type = IT_Player;
  // The interactant is the hero again at this point, so the refusal can only come from the game
  // mode. TearDown puts the former game info back.
  GCurrentGameInfo = Level.Spawn<AGloamChallengeModeGameInfo>(FVector(0, 0, 0));
  EXPECT_FALSE(Node->CanStart(Instance, &Event)) << "challenge mode refuses checkpoints";
}

TEST_F(GSOBActionFlowNodesTest, DestroyHidesTheObjectAtOnceAndMarksItForTheEnd) {
  auto* Node = MakeNode<UGSOBActionDestroyNode>();
  FGloamSmartObjectEvent Event;
  Start(Node, &Event);
  ASSERT_TRUE(Update(Node, 0.f));
  EXPECT_TRUE(Object->bHidden);
  // The action only sets this mark and hides the object. The test never lets the tree finish, so
  // the object must still be alive at the last check.
  EXPECT_TRUE(Instance->RunTimeFlags & GSOBINSTANCE_DestroyOwnerWhenIdle);
  EXPECT_FALSE(Object->IsPendingKillActor()) << "destroyed only once the tree has finished";
}

TEST_F(GSOBActionFlowNodesTest, DescriptionsAndCategoriesFollowTheirClasses) {
  auto* Wait = MakeNode<UGSOBActionWaitNode>();
  Wait->mWaitId = FlowName(TEXT("Long"));
  Wait->mWaitTime = 1.5f;
  auto* Send = MakeNode<UGSOBActionSendCustomEventNode>();
  Send->mEventId = FlowName(TEXT("Ring"));
  auto* Slave = MakeNode<UGSOBActionForceActionOnSlaveNode>();
  Slave->mActionId = FlowName(TEXT("Open"));
  auto* Text = MakeNode<UGSOBActionDisplayDebugTextNode>();
  Text->mText = TEXT("hello");
  // Its condition is left unset, which has to give an empty pair of quotes in the description and
  // not a failure.
  auto* Condition = MakeNode<UGSOBActionWaitForConditionNode>();
  const struct {
    UGSOBActionNode* Node;
    // The tag comes first, then the node's own values. Names and texts stand in quotes, numbers do
    // not and have six decimals, so 1.5 reads 1.500000. An unset name reads None, an unset text is
    // empty.
    const char* Description;
    const char* Category;
  } Cases[] = {
      {Wait, "\"Lid\", \"Long\", 1.500000", "Flow"},
      {Send, "\"Lid\", \"Ring\"", "Flow"},
      {Slave, "\"Lid\", \"Open\", \"None\"", "Flow"},
      {Text, "\"Lid\", \"hello\"", "Other"},
      {Condition, "\"Lid\", \"\"", "Flow"},
      {MakeNode<UGSOBActionSetCurrentActionIdNode>(), "\"Lid\", \"None\"", "Interactant: General"},
      {MakeNode<UGSOBActionSaveCheckPointNode>(), "\"Lid\", \"\"", "Interactant: Player"},
      {MakeNode<UGSOBActionDestroyNode>(), "\"Lid\"", "Object"},
      {MakeNode<UGSOBActionSendKismetEventNode>(), "\"Lid\"", "Other"},
      {MakeNode<UGSOBActionNotifySubActionDoneNode>(), "\"Lid\"", "Interactant: NPC"},
  };
  for (const auto& Case : Cases) {
    // Declared inside the loop, so each node starts with an empty string and no text is left from
    // the one before.
    FString Description;
    Case.Node->GetDescription(Description);
    EXPECT_STREQ(*Description, Case.Description);
    EXPECT_STREQ(*Case.Node->BTI_GetCategory(), Case.Category) << Case.Description;
  }
}

}  // namespace
