// The behaviour-tree executor on real trees: probes leave nothing behind, a real event runs on the
// main flow, latches and reports its end, events reach running flows through the event handlers
// (aborting the running action, or letting it end), parallel branches run beside the main flow,
// and the implementor shares one instance among the groups of one tree.
#include "BehaviorTree/Actions/GSOBActionCompleteCurrentAction.h"
#include "BehaviorTree/GSOBLogicNodes.h"
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GloamSmartObjectPools.h"
#include "GSOLogicImplementor.h"
#include "GloamGameInfo.h"
#include "GloamSmartObjectListeners.h"
#include "GloamSmartObjectSystemComponent.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

// Records its steps; completes in its start or its tick when told to, else waits.
class UTestExecutorAction : public UGSOBActionNode {
  DECLARE_CLASS(UTestExecutorAction, UGSOBActionNode, 0, SOBExecutorTests)

public:
  INT Starts = 0;
  INT Ticks = 0;
  INT Ends = 0;
  FLOAT LastDeltaTime = -1.f;
  UBOOL bCompleteInStart = FALSE;
  UBOOL bCompleteInTick = FALSE;
  UBOOL bRefuse = FALSE;

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override {
    return !bRefuse && Super::CanStart(_Instance, _Event);
  }
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override {
    ++Starts;
    if (bCompleteInStart) CompleteAction(_Instance, _Stack, TRUE);
  }
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT _DeltaTime) override {
    ++Ticks;
    LastDeltaTime = _DeltaTime;
    if (bCompleteInTick) CompleteAction(_Instance, _Stack, TRUE);
  }
  void OnActionEnd(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack*) override { ++Ends; }
};
IMPLEMENT_CLASS(UTestExecutorAction) {}

class UTestExecutorListener : public UGloamSmartObjectResultListener {
  DECLARE_CLASS(UTestExecutorListener, UGloamSmartObjectResultListener, 0, SOBExecutorTests)

public:
  TArray<FGloamSORequestResult> Heard;
  void NotifyResult(AActor*, const FGloamSmartObjectEvent&, const FGloamSORequestResult& _Result) override { Heard.AddItem(_Result); }
};
IMPLEMENT_CLASS(UTestExecutorListener) {}

class GSOBehaviorExecutorTest : public testing::Test {
protected:
  GSOBehaviorExecutorTest() : Level(TEXT("ExecutorMap")) {
    UObject::StaticRegisterNativePackage(TEXT("SOBExecutorTests"), [](FNativePackageContents& P) {
      P.Class<UTestExecutorAction>();
      P.Class<UTestExecutorListener>();
    });
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    System = New<UGSOBehaviorSystemNode>();
    Source = New<UTestExecutorListener>();
  }
  ~GSOBehaviorExecutorTest() override {
    for (UGSOBehaviorTreeInstance* Made : Instances) Made->StopFlows(GSOFLOW_None);
  }

  template <class T> T* New() { return ConstructObject<T>(UObject::GetTransientPackage()); }
  UTestExecutorAction* Action(UBOOL _bCompleteInTick = FALSE) {
    auto* Made = New<UTestExecutorAction>();
    Made->bCompleteInTick = _bCompleteInTick;
    return Made;
  }
  UGSOBSequenceNode* Sequence(std::initializer_list<UGSOBehaviorLogicNode*> _Children) {
    auto* Made = New<UGSOBSequenceNode>();
    for (UGSOBehaviorLogicNode* Child : _Children) Made->mChildList.AddItem(Child);
    return Made;
  }
  // An event handler that takes any event with its default.
  UGSOBSelectorNode* Handler(UGSOBehaviorLogicNode* _Default) {
    auto* Made = New<UGSOBSelectorNode>();
    Made->mDefaultAction = _Default;
    return Made;
  }
  // An instance of the tree on _Owner, sized and linked as the implementor starts it.
  UGSOBehaviorTreeInstance* Start(UGSOBehaviorLogicNode* _Root, UObject* _Owner = nullptr) {
    System->mLogicNode = _Root;
    auto* Instance = New<UGSOBehaviorTreeInstance>();
    Instance->Tree = System;
    Instance->Initialize(_Owner);
    Instances.AddItem(Instance);
    return Instance;
  }
  FGloamSmartObjectEvent MakeAction(BYTE _Mode) const {
    FGloamSmartObjectEvent Event;
    Event.InitSmartObjectEvent(SOAET_Request, 0, Source, FName(TEXT("Open")), 0, SOIM_Default, _Mode, FName(TEXT("Lid")), 0);
    return Event;
  }
  FGloamSmartObjectEvent MakeEvent(BYTE _Mode) const {
    FGloamSmartObjectEvent Event;
    Event.InitSmartObjectEvent(SOET_CustomBTEvent, 1, Source, NAME_None, 4, SOIM_System, _Mode, FName(TEXT("Lid")), 0);
    return Event;
  }
  INT FreePairs() const {
    INT Free = 0;
    for (const FGSOStackPoolRecord& Record : Game->SmartObjectPoolsManager->StackPool) Free += (Record.Flags & GSOPOOL_InUse) ? 0 : 1;
    return Free;
  }
  static const FGSOBehaviorRootFrame* RootOf(const UGSOBehaviorTreeInstance* _Instance, BYTE _FlowId) {
    const UGSOBehaviorExecutionStack* Stack = _Instance->FindMainStack(_FlowId);
    return Stack ? Stack->GetRootFrame() : nullptr;
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  UGSOBehaviorSystemNode* System = nullptr;
  UObject* Source = nullptr;
  TArray<UGSOBehaviorTreeInstance*> Instances;
};

TEST_F(GSOBehaviorExecutorTest, AProbeAnswersAndLeavesNoStackFrameOrLatchedEvent) {
  UTestExecutorAction* Root = Action();
  UGSOBehaviorTreeInstance* Instance = Start(Root);
  const INT Flows = Instance->MainStacks.Num();
  for (const UBOOL bRefuse : {FALSE, TRUE}) {
    SCOPED_TRACE(bRefuse);
    Root->bRefuse = bRefuse;
    const INT Free = FreePairs();
    FGloamSmartObjectEvent Probe = MakeAction(SOEVENTMODE_OneShot);
    FGloamSORequestResult Result;
    Instance->HandleActionEvent(&Probe, Result);
    EXPECT_EQ(Result.mResultCode, 0);
    EXPECT_EQ(Result.mStatus, bRefuse ? 4 : 0);
    EXPECT_EQ(FreePairs(), Free) << "the probe's pair went back";
    EXPECT_EQ(Instance->MainStacks.Num(), Flows);
    EXPECT_FALSE(Instance->FindMainStack(GSOFLOW_Event));
    EXPECT_FALSE(Instance->LatchedEvent);
    EXPECT_FALSE(Instance->IsBusyAnywhere());
    for (const UGSOBehaviorExecutionStack* Stack : Instance->SecondStacks) EXPECT_EQ(Stack->Frames.Num(), 1);
    EXPECT_EQ(Root->Starts, 0);
  }
}

TEST_F(GSOBehaviorExecutorTest, ARealEventRunsOnTheMainFlowLatchesAndReportsItsEnd) {
  auto* Component = New<UGloamSmartObjectSystemComponent>();
  Component->mLogicImplementor = New<UGSOLogicBTImplementor>();
  Component->mInteractionSlot = New<UGSOInteractionSlot>();
  auto* Ticket = New<UGSOInteractionSlotTicket>();
  Ticket->mInteractant = Source;
  Component->mInteractionSlot->mCurrentTicket = Ticket;
  auto* Listener = New<UTestExecutorListener>();
  Component->RegisterResultListener(Listener);

  UTestExecutorAction* Root = Action();
  UGSOBehaviorTreeInstance* Instance = Start(Root, Component);
  FGloamSmartObjectEvent* Queued = new FGloamSmartObjectEvent(MakeAction(SOEVENTMODE_OwnedByFlow));
  FGloamSORequestResult Result;
  Instance->HandleActionEvent(Queued, Result);
  delete Queued;  // the queue lets its record go: the flow runs on its own copy
  EXPECT_EQ(Result.mStatus, 0);
  ASSERT_TRUE(Instance->LatchedEvent);
  EXPECT_EQ(Instance->LatchedEvent->mActionId, FName(TEXT("Open")));
  ASSERT_TRUE(RootOf(Instance, GSOFLOW_Main));
  EXPECT_EQ(RootOf(Instance, GSOFLOW_Main)->ActiveNode, Root);
  EXPECT_EQ(Root->Starts, 0) << "a queued run waits for the tick";

  Instance->Tick(0.1f);
  EXPECT_EQ(RootOf(Instance, GSOFLOW_Main)->Event->mGroupName, FName(TEXT("Lid")));
  EXPECT_EQ(Root->Starts, 1);
  EXPECT_EQ(Listener->Heard.Num(), 0);

  Root->bCompleteInTick = TRUE;
  Instance->Tick(0.1f);
  EXPECT_EQ(Root->Ends, 1);
  ASSERT_EQ(Listener->Heard.Num(), 1);
  EXPECT_EQ(Listener->Heard[0].mResultCode, 2) << "a latched action event";
  EXPECT_EQ(Listener->Heard[0].mStatus, 0);
  EXPECT_FALSE(Instance->LatchedEvent);
  EXPECT_EQ(Instance->MainStacks.Num(), 0) << "idle: every flow went back to the pool";
}

TEST_F(GSOBehaviorExecutorTest, ARunNowStopsAtAnActionThatWaits) {
  // Three actions in a sequence: the first two end at once, the third waits.
  UTestExecutorAction* First = Action();
  UTestExecutorAction* Second = Action();
  UTestExecutorAction* Waiting = Action();
  First->bCompleteInStart = Second->bCompleteInStart = TRUE;
  UGSOBehaviorTreeInstance* Instance = Start(Sequence({First, Second, Waiting}));
  FGloamSmartObjectEvent Init = MakeAction(SOEVENTMODE_KeptOnMainFlow);
  Init.mInteractantType = 4;
  FGloamSORequestResult Result;
  Instance->StartEventOnMainFlow(&Init, Result);
  EXPECT_EQ(Result.mStatus, 0);
  EXPECT_EQ(First->Ends, 1);
  EXPECT_EQ(Second->Ends, 1);
  EXPECT_EQ(Waiting->Starts, 1);
  EXPECT_EQ(Waiting->LastDeltaTime, 0.f) << "a new event runs to rest with no time passing";
  EXPECT_LE(Waiting->Ticks, 2) << "the call returns while the action waits";
  EXPECT_EQ(RootOf(Instance, GSOFLOW_Main)->ActiveNode, Waiting);
  EXPECT_FALSE(Instance->LatchedEvent) << "the object's own events are not latched";
}

TEST_F(GSOBehaviorExecutorTest, AnEventNoHandlerTakesUpToAParallelFlowLeavesTheActionRunning) {
  // The main flow runs a sequence whose branch forks a flow of its own for the running action.
  UTestExecutorAction* Running = Action();
  auto* Parallel = New<UGSOBParallelFlowNode>();
  Parallel->mFlowNode = Running;
  UTestExecutorAction* Handled = Action();
  UGSOBSequenceNode* Root = Sequence({Parallel});
  Root->mEventHandler = Handler(Handled);
  UGSOBehaviorTreeInstance* Instance = Start(Root);
  // A queued record, which its queue frees once it ran: only the branch takes it, on its copy.
  auto* Queued = new FGloamSmartObjectEvent(MakeAction(SOEVENTMODE_OwnedByFlow));
  FGloamSORequestResult Result;
  Instance->HandleActionEvent(Queued, Result);
  delete Queued;
  ASSERT_EQ(Result.mStatus, 0);
  ASSERT_TRUE(RootOf(Instance, GSOFLOW_FirstBranch));
  Instance->Tick(0.1f);
  EXPECT_EQ(RootOf(Instance, GSOFLOW_FirstBranch)->ActiveNode, Running);

  // Offered to the branch flow, the event stops at the parallel node: the root's handler above it
  // is not asked, and the action runs on.
  FGloamSmartObjectEvent Event = MakeEvent(SOEVENTMODE_KeptOnMainFlow);
  System->HandleEventOnFlow(Instance, Instance->FindMainStack(GSOFLOW_FirstBranch), &Event, Result);
  EXPECT_EQ(Result.mStatus, 2);
  EXPECT_EQ(Handled->Starts, 0);
  EXPECT_EQ(Running->Ends, 0);
  EXPECT_EQ(RootOf(Instance, GSOFLOW_FirstBranch)->ActiveNode, Running);
}

TEST_F(GSOBehaviorExecutorTest, ATakenEventAbortsTheRunningActionUnlessItsHandlerLetsItEnd) {
  const struct {
    UBOOL bLetItEnd;
    // The handler sits on the running action, or on the inner sequence above it.
    UBOOL bOnAncestor;
  } Cases[] = {{FALSE, FALSE}, {TRUE, FALSE}, {FALSE, TRUE}, {TRUE, TRUE}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "let it end " << Case.bLetItEnd << ", on the ancestor " << Case.bOnAncestor);
    // Root: a sequence of an inner sequence holding the running action, and the next action; the
    // handler takes the event with an action of its own, or with a complete-current-action node.
    UTestExecutorAction* Running = Action();
    UTestExecutorAction* Next = Action();
    UTestExecutorAction* Reaction = Action(TRUE);
    UGSOBehaviorLogicNode* Taker =
        Case.bLetItEnd ? static_cast<UGSOBehaviorLogicNode*>(New<UGSOBActionCompleteCurrentAction>()) : Reaction;
    UGSOBSequenceNode* Inner = Sequence({Running});
    (Case.bOnAncestor ? static_cast<UGSOBehaviorLogicNode*>(Inner) : Running)->mEventHandler = Handler(Taker);
    UGSOBehaviorTreeInstance* Instance = Start(Sequence({Inner, Next}));
    FGloamSmartObjectEvent Start = MakeAction(SOEVENTMODE_KeptOnMainFlow);
    FGloamSORequestResult Result;
    Instance->HandleActionEvent(&Start, Result);
    ASSERT_EQ(RootOf(Instance, GSOFLOW_Main)->ActiveNode, Running);

    FGloamSmartObjectEvent Event = MakeEvent(SOEVENTMODE_OwnedByFlow);
    Instance->HandleEvent(&Event, Result);
    EXPECT_EQ(Result.mStatus, 0) << "taken";
    if (!Case.bLetItEnd) {
      EXPECT_EQ(Running->Ends, 1) << "aborted at once";
      EXPECT_TRUE(RootOf(Instance, GSOFLOW_Main)->FlowFlags & GSOFLOWFLAG_Replaced);
    } else {
      // Its own handler lets it end on the next update; one above it ends it as its frame goes.
      EXPECT_EQ(Running->Ends, Case.bOnAncestor ? 1 : 0);
      EXPECT_FALSE(RootOf(Instance, GSOFLOW_Main)->FlowFlags & GSOFLOWFLAG_Replaced);
    }
    // The flow goes on: the handler's reaction (when there is one) runs and ends, the finished
    // inner sequence hands on, and the outer one runs its next child.
    for (INT Frame = 0; Frame < 4; ++Frame) Instance->Tick(0.1f);
    EXPECT_EQ(Running->Ends, 1) << "ended exactly once";
    EXPECT_EQ(Reaction->Ends, Case.bLetItEnd ? 0 : 1);
    EXPECT_EQ(Next->Starts, 1);
    EXPECT_EQ(RootOf(Instance, GSOFLOW_Main)->ActiveNode, Next);
  }
}

TEST_F(GSOBehaviorExecutorTest, UpToFourParallelFlowsRunBesideTheMainFlow) {
  UTestExecutorAction* Branches[5];
  UGSOBSequenceNode* Root = Sequence({});
  for (UTestExecutorAction*& Branch : Branches) {
    Branch = Action();
    auto* Parallel = New<UGSOBParallelFlowNode>();
    Parallel->mFlowNode = Branch;
    Root->mChildList.AddItem(Parallel);
  }
  UTestExecutorAction* Main = Action();
  Root->mChildList.AddItem(Main);
  UGSOBehaviorTreeInstance* Instance = Start(Root);
  FGloamSmartObjectEvent Start = MakeAction(SOEVENTMODE_KeptOnMainFlow);
  FGloamSORequestResult Result;
  Instance->HandleActionEvent(&Start, Result);
  EXPECT_EQ(Result.mStatus, 0);
  Instance->Tick(0.1f);
  for (BYTE Flow = GSOFLOW_FirstBranch; Flow <= GSOFLOW_LastBranch; ++Flow) {
    ASSERT_TRUE(RootOf(Instance, Flow)) << Flow;
    EXPECT_EQ(RootOf(Instance, Flow)->ActiveNode, Branches[Flow - GSOFLOW_FirstBranch]);
  }
  EXPECT_EQ(Branches[4]->Starts, 0) << "no fifth flow";
  EXPECT_EQ(RootOf(Instance, GSOFLOW_Main)->ActiveNode, Main);
  EXPECT_TRUE(Instance->IsBusyAnywhere());
}

TEST_F(GSOBehaviorExecutorTest, GroupsOfOneTreeShareAnInstanceTickedOncePerTick) {
  UTestExecutorAction* Root = Action();
  System->mLogicNode = Root;
  auto* Logic = New<UGSOLogicBTImplementor>();
  for (const TCHAR* Group : {TEXT("Lid"), TEXT("Body")}) {
    Logic->mBehaviorSystemAssociationList.AddItem(FGSOBehaviorSystemAssociation{FName(Group), System});
  }
  Logic->Initialize(Game);
  ASSERT_EQ(Logic->mTreeInstances.Num(), 2);
  UGSOBehaviorTreeInstance* Shared = Logic->FindInstance(FName(TEXT("Lid")));
  ASSERT_TRUE(Shared);
  Instances.AddItem(Shared);
  EXPECT_EQ(Logic->FindInstance(FName(TEXT("Body"))), Shared);
  EXPECT_EQ(Logic->mBehaviorSystemAssociationList.Num(), 0) << "emptied once the instances exist";
  EXPECT_TRUE(Logic->UsesTreeAsset(FName(*System->GetName().ToUpper())));

  // After set-up the validation sees no association.
  TArray<FGSOValidationMessage> Messages;
  Logic->Validate(Messages, nullptr);
  ASSERT_EQ(Messages.Num(), 1);

  FGloamSmartObjectEvent Start = MakeAction(SOEVENTMODE_KeptOnMainFlow);
  FGloamSORequestResult Result;
  Logic->ProcessActionEvent(&Start, FName(TEXT("Body")), Result);
  EXPECT_EQ(Result.mStatus, 0);
  const INT Ticks = Root->Ticks;
  Logic->Tick(0.1f);
  EXPECT_EQ(Root->Ticks, Ticks + 1) << "one update for the two groups";
  EXPECT_TRUE(Logic->IsBusy());
  EXPECT_FALSE(Logic->AcceptsPendingEvent(&Start)) << "the main flow is busy";
  Logic->Reset(NAME_None);
  EXPECT_FALSE(Logic->IsBusy());
  EXPECT_TRUE(Logic->AcceptsPendingEvent(&Start));
}

}  // namespace
