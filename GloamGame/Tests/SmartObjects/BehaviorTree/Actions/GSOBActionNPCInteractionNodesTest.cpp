// The NPC interaction actions on a smart object with a live NPC as the flow's interactant: the
// sleeper's disturbance event and the barks it repeats, the wake-up request and its end, the
// dialogue and fill-in animations and their listeners, and the release without a tree implementor.
#include "BehaviorTree/Actions/GSOBActionNPCInteractionNodes.h"

#include "AnimNotifyEvents.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOComponentSystemDescriptor.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOInteractants.h"
#include "GSOLogicImplementor.h"
#include "GSOPickLockGameplayActor.h"
#include "Data/GSOInteractionSlot.h"
#include "GloamAIAlarmGauge.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamPawnARPlayCA.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectListeners.h"
#include "GloamSmartObjectSystemComponent.h"
#include "UnAnimBlackboard.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WorldLifeTestSupport.h"

#include <string>
#include <tuple>
#include <vector>

// A smart object that keeps the sub-action events its actions ask of it.
class ATestNPCInteractionObject : public AGloamSmartObject {
  DECLARE_CLASS(ATestNPCInteractionObject, AGloamSmartObject, 0, NPCInteractionNodesTest)

public:
  // One text line for each request, in order of arrival: event kind, action id, mType, then
  // bIsEventType as 0 or 1. A disturbance therefore reads "11 SleepDisturb 6 1", and one
  // comparison checks all four.
  NOT_REFLECTED std::vector<std::string> Requests;
  // Records the request and answers with a default result. The base class is not called, so the
  // request goes no further than this list.
  FGloamSORequestResult RequestSubActionEvent(FGloamSmartObjectSubActionEvent& _Event) override {
    Requests.push_back(std::to_string(_Event.GetEventKind()) + " " + std::string(*_Event.mActionId.ToString()) + " " +
                       std::to_string(_Event.mType) + " " + std::to_string(_Event.bIsEventType ? 1 : 0));
    return FGloamSORequestResult();
  }
};
IMPLEMENT_CLASS(ATestNPCInteractionObject) {}

namespace {

FName NPCName(const TCHAR* _Text) { return FName(_Text); }

// Drives one action node by hand against a real world: two NPCs, a smart object with its
// component, and a main-flow stack. No tree picks the nodes; the tests start, update and end them
// through the helpers below.
class GSOBActionNPCInteractionNodesTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs again for each test, while the package stays registered under its name, so the
    // check keeps the registration from being repeated.
    if (!UObject::IsNativePackageRegistered(TEXT("NPCInteractionNodesTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("NPCInteractionNodesTest"),
                                           [](FNativePackageContents& P) { P.Class<ATestNPCInteractionObject>(); });
    }
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Sleeper = SpawnNPC(FVector(300, 0, 100));
    Other = SpawnNPC(FVector(600, 0, 100));
    ASSERT_TRUE(Sleeper && Other);
    Object = Level->Spawn<ATestNPCInteractionObject>(FVector(0, 0, 50));
    ASSERT_TRUE(Object);
    Component = ConstructObject<UGloamSmartObjectSystemComponent>(Object);
    Component->mDataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Component);
    Component->mSharedData = ConstructObject<UGSOComponentSystemDescriptor>(Component);
    Object->mSystemComponent = Component;
    // The group name must equal the event's mGroupName set below and the one Investigated() looks
    // under; otherwise the property would not be found.
    auto* List = new FGSOPropertyList(NPCName(TEXT("Bed")));
    List->AddValue(new FGSOPropertyBool(NPCName(TEXT("mIsInvestigated")), FALSE));
    Component->mDataSystem->AddProperty(List);

    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
    // A node is handed just the instance and the stack. Owner is the link to the component and its
    // object, as the root frame's event is to the NPC.
    Instance->Owner = Component;
    Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(1024);
    Stack->Initialize(Instance, GSOFLOW_Main, 4);
    Instance->MainStacks.AddItem(Stack);
    // Sleeper is the interactant in the tests that start a node on this event. Start() stores the
    // event's address in the root frame, so it is a member that outlives each run.
    Event.mSource = Sleeper;
    Event.mGroupName = NPCName(TEXT("Bed"));
  }
  void TearDown() override {
    // Stack is still null when an assertion stopped SetUp early. The frames are dropped while the
    // world they refer to still exists, before the base class tears it down.
    if (Stack) Stack->ResetToRoot();
    FWorldLifeTest::TearDown();
  }

  AGloamPawn_NPC* SpawnNPC(const FVector& _At) {
    auto* NPC = Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(_At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    // A failed spawn returns null, which SetUp's assertion catches.
    if (NPC) NPC->bHasBegunPlay = TRUE;
    return NPC;
  }
  // Creates the gauge on first use, with the controller as its outer, and returns the same one
  // afterwards. Null means the pawn is not driven by a puppet controller.
  UGloamAIAlarmGauge* GaugeOf(AGloamPawn_NPC* _NPC) {
    auto* Controller = Cast<AGloamAIPuppetController>(_NPC->Controller);
    if (!Controller) return nullptr;
    if (!Controller->mAlarmGauge) Controller->mAlarmGauge = ConstructObject<UGloamAIAlarmGauge>(Controller);
    return Controller->mAlarmGauge;
  }
  // Updates here pass a zero delta, so setting the world's clock is how a test lets seconds go by.
  void SetTime(FLOAT _Seconds) { GWorld->GetWorldInfo()->TimeSeconds = _Seconds; }

  // Starts the node on the event as the flow's awaited action; TRUE once it has completed.
  UBOOL Start(UGSOBActionNode* _Node, FGloamSmartObjectEvent* _Event) {
    // Dropping the frames of an earlier run lets a test start a node again without ending it
    // first. The root frame gets the event and the node before the push and the first update,
    // since that update already works from them.
    Stack->ResetToRoot();
    FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    Root->Event = _Event;
    Root->ActiveNode = _Node;
    Stack->PushFrame(_Node->GetFrameType(), _Node);
    return Update(_Node);
  }
  UBOOL Update(UGSOBActionNode* _Node) {
    _Node->Update(Instance, Stack, 0.f);
    return Completed(_Node);
  }
  UBOOL Completed(UGSOBActionNode* _Node) const {
    const FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
    // Both halves are needed: an empty ActiveNode alone would not tell which node finished, and
    // PendingCompletedNode names it.
    return Root->ActiveNode == nullptr && Root->PendingCompletedNode == _Node;
  }
  UBOOL Investigated() const {
    FGSOPropertyHandle Handle;
    // A failed lookup also reads as FALSE, so a TRUE answer proves both that the property was
    // found and that it was set.
    return Component->FindProperty(Handle, NPCName(TEXT("mIsInvestigated")), NPCName(TEXT("Bed"))) &&
           static_cast<const FGSOPropertyBool*>(Handle.GetValue())->Value;
  }
  template <class T> T* MakeNode() { return ConstructObject<T>(UObject::GetTransientPackage()); }

  AGloamGameInfo* Game = nullptr;
  AGloamPawn_NPC* Sleeper = nullptr;
  AGloamPawn_NPC* Other = nullptr;
  ATestNPCInteractionObject* Object = nullptr;
  UGloamSmartObjectSystemComponent* Component = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  FGloamSmartObjectActionRequestEvent Event;
};

TEST_F(GSOBActionNPCInteractionNodesTest, ASleeperSendsOneDisturbanceUntilItsAlarmDiesDownOrFiveSecondsPass) {
  UGloamAIAlarmGauge* Gauge = GaugeOf(Sleeper);
  ASSERT_TRUE(Gauge);
  // With a maximum of 10 the threshold is 5: a gauge at 5 stays quiet and one at 6 disturbs.
  Gauge->mMaximum = 10.f;
  auto* Node = MakeNode<UGSOBActionAISleepingInteractionNode>();
  // The requests below are sent with the clock at 100, which makes 105 exactly five seconds later
  // and 105.5 more than five.
  SetTime(100.f);
  EXPECT_FALSE(Start(Node, &Event));
  EXPECT_EQ(Sleeper->GetSleepingInteractionNode(), Node);

  Gauge->mCurrent = 5.f;
  Update(Node);
  EXPECT_TRUE(Object->Requests.empty()) << "exactly half does not disturb";
  Gauge->mCurrent = 6.f;
  Update(Node);
  // The second update with the gauge still at 6 must add nothing, which shows that the event is
  // sent once per rise and not once per update.
  Update(Node);
  EXPECT_EQ(Object->Requests, (std::vector<std::string>{"11 SleepDisturb 6 1"}));

  // Re-armed once the gauge is back at 0, then raised again.
  Gauge->mCurrent = 0.f;
  Update(Node);
  Gauge->mCurrent = 6.f;
  Update(Node);
  EXPECT_EQ(Object->Requests.size(), 2u);
  // Or once more than five seconds have passed with the gauge still high.
  SetTime(105.f);
  Update(Node);
  Update(Node);
  EXPECT_EQ(Object->Requests.size(), 2u) << "five seconds are not more than five";
  SetTime(105.5f);
  Update(Node);
  // The third request went out at 105.5 and the wait starts over from there, so an update at the
  // same time adds no fourth.
  Update(Node);
  EXPECT_EQ(Object->Requests.size(), 3u);

  Node->OnActionEnd(Instance, Stack);
  EXPECT_EQ(Sleeper->GetSleepingInteractionNode(), nullptr);
  EXPECT_EQ(Sleeper->mAudioCueListeners.Num(), 0) << "the listener leaves the NPC with the action";
}

TEST_F(GSOBActionNPCInteractionNodesTest, TheSleeperLetsThreeBarksPassAndRepeatsTheLaterOnesOfItsOwn) {
  auto* Node = MakeNode<UGSOBActionAISleepingInteractionNode>();
  EXPECT_FALSE(Start(Node, &Event));
  ASSERT_EQ(Sleeper->mAudioCueListeners.Num(), 1);

  // The listener and the skip count live in the run's frame, not in the node, so they are read
  // through the stack.
  auto* Listener = Cast<UGloamSOAudioCueListener>(static_cast<FGSOFrameKind28*>(Node->FindActionFrame(Stack))->mAudioCueListener);
  ASSERT_TRUE(Listener);
  // Looks the frame up at each call, so it stays right after the node is started again below.
  auto SkipsLeft = [&] { return static_cast<FGSOFrameKind28*>(Node->FindActionFrame(Stack))->mSkipCount; };
  // Builds a cue with the two bark fields the action filters on. Kind 14 with selector 1 or 2
  // counts; the cases below vary one of these at a time.
  auto MakeCue = [](BYTE _Kind, BYTE _Selector) {
    FGloamNPCAudioCue Cue;
    Cue.mFlags = 1;
    Cue.mBark.FeedbackType = _Kind;
    Cue.mBark.Type14Value = _Selector;
    return Cue;
  };
  // Cues of another NPC, another kind or another selector count for nothing.
  Other->AddAudioCueListener(Sleeper->mAudioCueListeners(0));
  for (auto [Speaker, Kind, Selector] : {std::tuple{Other, 14, 1}, std::tuple{Sleeper, 13, 1}, std::tuple{Sleeper, 14, 3}}) {
    FGloamNPCAudioCue Cue = MakeCue((BYTE)Kind, (BYTE)Selector);
    Speaker->NotifyAudioCue(Cue, nullptr);
  }
  Other->RemoveAudioCueListener(Sleeper->mAudioCueListeners(0));
  EXPECT_EQ(SkipsLeft(), 3);
  // The pawn's cues reach the action with the bark they voice: three are let pass.
  for (INT i = 0; i < 3; ++i) {
    // The selector runs 1, 2, 1, so both accepted values are seen to use up a skip: 3, 2, 1, 0.
    FGloamNPCAudioCue Cue = MakeCue(14, (BYTE)(i % 2 + 1));
    Sleeper->NotifyAudioCue(Cue, nullptr);
  }
  EXPECT_EQ(SkipsLeft(), 0);
  // The later ones are repeated, marked as relayed in the caller's record.
  for (BYTE Selector : {2, 1}) {
    FGloamNPCAudioCue Cue = MakeCue(14, Selector);
    // The listener is called directly with a record the test keeps, so the marks it writes can be
    // read back from that same record.
    Listener->OnAudioCue(Sleeper, Cue, nullptr);
    EXPECT_EQ(Cue.mBark.SpeakerState, 3);
    EXPECT_EQ(Cue.mBark.TimingType, 1);
  }
  FGloamNPCAudioCue Stranger = MakeCue(14, 1);
  Listener->OnAudioCue(Other, Stranger, nullptr);
  EXPECT_EQ(Stranger.mBark.SpeakerState, 0) << "another NPC's bark is not the sleeper's to repeat";

  // A new run counts three again.
  Node->OnActionEnd(Instance, Stack);
  EXPECT_FALSE(Start(Node, &Event));
  EXPECT_EQ(SkipsLeft(), 3);
  // The restart pushed a new frame, so the listener is fetched again; the earlier pointer belongs
  // to the run that ended.
  Listener = Cast<UGloamSOAudioCueListener>(static_cast<FGSOFrameKind28*>(Node->FindActionFrame(Stack))->mAudioCueListener);
  ASSERT_TRUE(Listener);
  FGloamNPCAudioCue Early = MakeCue(14, 1);
  // This bark uses the first of the three new skips, 3 to 2, and so its record stays unmarked.
  Listener->OnAudioCue(Sleeper, Early, nullptr);
  EXPECT_EQ(SkipsLeft(), 2);
  EXPECT_EQ(Early.mBark.SpeakerState, 0);
}

TEST_F(GSOBActionNPCInteractionNodesTest, AWakeUpWaitsForItsRequestUnlessTheNPCRefusesIt) {
  auto* Node = MakeNode<UGSOBActionWakeUpOtherNPCNode>();
  EXPECT_TRUE(Node->CanStart(Instance, &Event));

  // No action to play: refused, done at once, nothing investigated.
  EXPECT_TRUE(Start(Node, &Event));
  EXPECT_FALSE(Investigated());
  Node->OnActionEnd(Instance, Stack);

  Sleeper->mWakeUpContextualAction = NPCName(TEXT("WakeOther"));
  // Both ways a request can end, Finish() and Abort(), must complete the action; a cancelled
  // wake-up must not leave the flow waiting.
  for (const bool bCancel : {false, true}) {
    SCOPED_TRACE(bCancel ? "cancelled" : "ended");
    EXPECT_FALSE(Start(Node, &Event));
    EXPECT_TRUE(Investigated());
    auto* Frame = static_cast<FGSOFrameKind22*>(Node->FindActionFrame(Stack));
    auto* Request = Cast<UGloamPawnARPlayCA>(Frame->mRequest);
    ASSERT_TRUE(Request);
    EXPECT_EQ(Request->mRequestFlag, 1);
    EXPECT_EQ(Request->mContextualAction, NPCName(TEXT("WakeOther")));
    // Another request's end is not this action's.
    Sleeper->NotifyRequestedActionEnded(ConstructObject<UGloamPawnARPlayCA>(Node));
    EXPECT_FALSE(Completed(Node));
    if (bCancel) Request->Abort();
    else Request->Finish();
    EXPECT_TRUE(Completed(Node));
    Node->OnActionEnd(Instance, Stack);
    EXPECT_EQ(Sleeper->mRequestedActionListeners.Num(), 0);
  }

  // Interrupted while it runs: the request is stopped without coming back into the action.
  EXPECT_FALSE(Start(Node, &Event));
  auto* Request = Cast<UGloamPawnARPlayCA>(static_cast<FGSOFrameKind22*>(Node->FindActionFrame(Stack))->mRequest);
  // Here the action ends before its request does. Stopping the request raises an end of its own,
  // and Completed() staying FALSE shows that it no longer reaches the action.
  Node->OnActionEnd(Instance, Stack);
  EXPECT_FALSE(Request->IsRunning());
  EXPECT_FALSE(Completed(Node));
}

TEST_F(GSOBActionNPCInteractionNodesTest, ADialogueTakesItsEntryAndEndsOnlyOnItsOwnAnimationEnd) {
  // The dialogue entry is looked up in the blackboard of the mesh's animation tree, so the NPC
  // needs a mesh before the node can find one.
  auto* Mesh = ConstructObject<USkeletalMeshComponent>(Sleeper);
  Sleeper->AttachComponent(Mesh);
  Sleeper->Mesh = Mesh;
  auto* Set = ConstructObject<UAnimSet>(UObject::GetTransientPackage());
  auto* Node = MakeNode<UGSOBActionDialogAnimationNode>();

  FGloamSmartObjectFillInSubActionEvent FillIn;
  FillIn.mSource = Sleeper;
  // A wrong event type does not complete the action: it stays active, but registers no listener.
  EXPECT_FALSE(Start(Node, &FillIn));
  EXPECT_EQ(Component->mInteractantAnimListeners.Num(), 0) << "a fill-in event is not a dialogue's";

  FGloamSmartObjectDialogueSubActionEvent Dialogue;
  Dialogue.mSource = Sleeper;
  Dialogue.mParticipants.AddItem(Set);
  Dialogue.mDialogueIndex = 7;
  EXPECT_FALSE(Start(Node, &Dialogue));
  EXPECT_EQ(Component->mInteractantAnimListeners.Num(), 0) << "no \"//Dialogue\" entry: it waits with no listener";
  Node->OnActionEnd(Instance, Stack);

  FAnimBlackboard& Inputs = Mesh->AnimTree.GetInputs();
  const DWORD Key = GetAnimInputKey(NPCName(TEXT("//Dialogue")));
  const QWORD Data = 0x1122334455667788ull;
  // The entry is filed under the hashed name with the size of a QWORD, the width of the
  // mDialogueData it is copied to.
  Inputs.FindOrAdd(Key, sizeof(QWORD), &Data);
  EXPECT_FALSE(Start(Node, &Dialogue));
  EXPECT_EQ(Dialogue.mDialogueData, Data);
  // Taking the entry sets bit 0 of its flags; the entry itself stays in the blackboard.
  EXPECT_EQ(Inputs.GetEntry(Inputs.FindEntry(Key)).Flags & 0x1u, 0x1u);
  INT Index = 0;
  EXPECT_TRUE(Inputs.Read(GetAnimInputKey(NPCName(TEXT("DialogueAnimIndex"))), &Index, sizeof(Index)));
  // The 7 given as mDialogueIndex comes back out of the blackboard, so the node passes the event's
  // index on to the animation tree.
  EXPECT_EQ(Index, 7);
  EXPECT_NE(Sleeper->mSOSubAnimTreeSets.FindItemIndex(Set), INDEX_NONE);
  ASSERT_EQ(Component->mInteractantAnimListeners.Num(), 1);
  UGloamSmartObjectAnimListener* Listener = Component->mInteractantAnimListeners(0);

  // Fires the listener's delegate as an animation notify would, with the context and payload the
  // node registered. The class must derive from UAnimNotify_AnimationEvent, or the cast gives
  // null.
  auto Notify = [&](UClass* _Class, const TCHAR* _Name) {
    auto* End = Cast<UAnimNotify_AnimationEvent>(UObject::StaticConstructObject(_Class, UObject::GetTransientPackage()));
    End->mAnimEventName = NPCName(_Name);
    Listener->delegateOnAnimationEvent(End->mAnimEventName, End, Listener->ListenerContext, Listener->ListenerPayload);
  };
  // Each of these two notifies is right in one respect only: an end with the wrong name, then the
  // right name on a play event. Completion needs both to match.
  Notify(UAnimNotify_OnAnimEndEvent::StaticClass(), TEXT("Fillin"));
  Notify(UAnimNotify_OnAnimPlayEvent::StaticClass(), TEXT("Dialogue"));
  EXPECT_FALSE(Completed(Node)) << "another state's end, or no end at all";
  Notify(UAnimNotify_OnAnimEndEvent::StaticClass(), TEXT("Dialogue"));
  EXPECT_TRUE(Completed(Node));
  EXPECT_EQ(Component->mInteractantAnimListeners.Num(), 0);

  // Interrupted, it takes its listener out of the component.
  EXPECT_FALSE(Start(Node, &Dialogue));
  EXPECT_EQ(Component->mInteractantAnimListeners.Num(), 1);
  Node->OnActionEnd(Instance, Stack);
  EXPECT_EQ(Component->mInteractantAnimListeners.Num(), 0);
}

TEST_F(GSOBActionNPCInteractionNodesTest, ScriptedBehaviourEndsOnItsCallbackAndReleaseWithoutATreeImplementorOnlyCompletes) {
  auto* Scripted = MakeNode<UGSOBActionScriptedNPCNode>();
  EXPECT_FALSE(Start(Scripted, &Event));
  // The start callback changes nothing about completion; the action keeps waiting until the end
  // callback arrives.
  Scripted->OnNPCBehaviorStarted(Instance, Stack);
  EXPECT_FALSE(Completed(Scripted));
  Scripted->OnNPCBehaviorEnded(Instance, Stack);
  EXPECT_TRUE(Completed(Scripted));

  auto* Release = MakeNode<UGSOBActionReleaseInteractant>();
  // The component has no mLogicImplementor in this test, so the release completes at once and the
  // event keeps its interactant.
  EXPECT_TRUE(Start(Release, &Event));
  EXPECT_EQ(Event.mSource, Sleeper);
  EXPECT_EQ(Event.mInteractantType, 0);
}

}  // namespace

namespace {

// The object here offers the ghost no interaction, so no ticket: the flow keeps its interactant.
TEST_F(GSOBActionNPCInteractionNodesTest, ReleaseWithoutATicketForTheGhostLeavesTheInteractionAsItWas) {
  // With an implementor and a slot in place, the release gets past the case of the previous test
  // and depends on a ticket being found.
  Component->mLogicImplementor = ConstructObject<UGSOLogicBTImplementor>(Component);
  Component->mInteractionSlot = ConstructObject<UGSOInteractionSlot>(Component);
  auto* Old = ConstructObject<UGSOInteractionSlotTicket>(Component->mInteractionSlot);
  Old->mInteractant = Sleeper;
  Old->mActionId = NPCName(TEXT("Sleep"));
  Component->mInteractionSlot->mTickets.AddItem(Old);
  // The old ticket is both listed and current, so replacing it or clearing it would show in the
  // check below.
  Component->mInteractionSlot->mCurrentTicket = Old;
  // Set to known values before the run, so that a release which rewrote the event would be
  // noticed.
  Event.mType = 5;
  Event.bIsEventType = 1;

  auto* Release = MakeNode<UGSOBActionReleaseInteractant>();
  EXPECT_TRUE(Start(Release, &Event));
  EXPECT_EQ(Component->mInteractionSlot->mCurrentTicket, Old);
  EXPECT_EQ(Event.mSource, Sleeper);
  EXPECT_EQ(Event.mInteractantType, 0);
  EXPECT_EQ(Event.mType, 5);
}

}  // namespace
