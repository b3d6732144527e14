// The behaviour-tree node model: frame types, linking, validation, sizing, the action state
// machine, how an action starts on a flow (one per pass, never without a frame) and how an event
// handler takes an event.
#include "BehaviorTree/GSOBehaviorTree.h"
#include "BehaviorTree/GSOBLogicNodes.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GloamSmartObjectManager.h"
#include "GloamGameInfo.h"
#include "GloamHUD.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

// An action that records its steps; it completes in its start or in a tick when told to.
class UTestRecordingAction : public UGSOBActionNode {
  // The package name given here must match the one the fixture passes to
  // StaticRegisterNativePackage, because the class is registered under that package before a test
  // constructs an object of it.
  DECLARE_CLASS(UTestRecordingAction, UGSOBActionNode, 0, SOBNodeModelTests)

public:
  INT Starts = 0;
  INT Ticks = 0;
  INT Ends = 0;
  // With both completion flags left FALSE the action stays running until a test moves its state on
  // by hand, which the state machine test does to reach the ending step.
  UBOOL bCompleteInStart = FALSE;
  UBOOL bCompleteInTick = FALSE;
  UBOOL bRefuse = FALSE;

  // The refusal flag is tested first and can only narrow the answer. With it clear, the base class
  // still decides, and OneActionStartsPerFlowAndPass relies on that when an action already running
  // turns down a second start.
  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override {
    return !bRefuse && Super::CanStart(_Instance, _Event);
  }
  // Completion is called from inside the start callback itself, the earliest point an action can
  // finish. The counter goes up first, so a start that completes at once is still counted.
  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override {
    ++Starts;
    if (bCompleteInStart) CompleteAction(_Instance, _Stack, TRUE);
  }
  // The count rises before the completion, so the tick in which the action finishes is included:
  // an action done in its first tick shows Ticks at 1, not 0.
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT) override {
    ++Ticks;
    if (bCompleteInTick) CompleteAction(_Instance, _Stack, TRUE);
  }
  void OnActionEnd(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack*) override { ++Ends; }
};
IMPLEMENT_CLASS(UTestRecordingAction) {}

// A logic node that only runs what it is given (a stand-in for the kinds' own runs).
class UTestLogicNode : public UGSOBehaviorLogicNode {
  // Nothing is overridden, so frame type, linking, interruption handling and debug drawing are
  // those of the logic-node base. A failure seen through this class is therefore a failure of the
  // base.
  DECLARE_CLASS(UTestLogicNode, UGSOBehaviorLogicNode, 0, SOBNodeModelTests)
};
IMPLEMENT_CLASS(UTestLogicNode) {}

// An event handler that takes every event by starting its action.
class UTestHandler : public UGSOBSelectorNode {
  DECLARE_CLASS(UTestHandler, UGSOBSelectorNode, 0, SOBNodeModelTests)

public:
  // While this is null the handler counts the call and declines it. A test that wants an event
  // taken has to set an action here first.
  UGSOBActionNode* Action = nullptr;
  INT Runs = 0;
  // The run is counted before anything can fail, so Runs at 0 proves that the handler was never
  // asked, as opposed to asked and declined. The answer is the action's own, which means that an
  // action refusing to start makes the handler refuse the event.
  UBOOL Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) override {
    ++Runs;
    return Action && Action->Run(_Instance, _Stack, _Event);
  }
};
IMPLEMENT_CLASS(UTestHandler) {}

// The test framework builds a fresh fixture for each test, so flows, links and counters do not
// carry over. The instance starts without a flow; a test that needs one calls MakeMainFlow, and
// tests about linking, validation and sizing do without.
class GSOBehaviorNodeModelTest : public testing::Test {
protected:
  GSOBehaviorNodeModelTest() : Level(TEXT("NodeModelMap")) {
    UObject::StaticRegisterNativePackage(TEXT("SOBNodeModelTests"), [](FNativePackageContents& P) {
      P.Class<UTestRecordingAction>();
      P.Class<UTestLogicNode>();
      P.Class<UTestHandler>();
    });
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    System = New<UGSOBehaviorSystemNode>();
    Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    // The instance is tied to its tree here, before any flow is made. MakeMainFlow later puts the
    // size requirement on this same system node and then asks the instance for the flow.
    Instance->Tree = System;
  }

  template <class T> T* New() { return ConstructObject<T>(UObject::GetTransientPackage()); }
  // The main flow with room for _Bytes on each of its stacks.
  UGSOBehaviorExecutionStack* MakeMainFlow(INT _Bytes = 400) {
    // The requirement has to be in place before EnsureFlow is called, since it states the room the
    // flow's stacks are to have. The test that pushes several kinds of frame asks for 800 bytes
    // instead of the usual 400.
    System->SetFlowRequirement(GSOFLOW_Main, _Bytes, 8);
    Instance->EnsureFlow(GSOFLOW_Main);
    return Instance->FindMainStack(GSOFLOW_Main);
  }
  // A start is prepared on this second stack and reaches the main one through MergeWorkingStack.
  // It is looked up afresh on each call rather than stored, because an idle tree drops its flows
  // and a kept pointer would outlive them.
  UGSOBehaviorExecutionStack* Working() const { return Instance->FindSecondStack(GSOFLOW_Main); }
  // An event type of 0 makes an action event, which runs the tree; 1 makes an event for the event
  // handlers. Tests keep the result in a local variable because a root frame stores the event's
  // address, not a copy.
  static FGloamSmartObjectEvent MakeEvent(BYTE _Mode, BYTE _bEventType = 0) {
    FGloamSmartObjectEvent Event;
    Event.mExecutionMode = _Mode;
    Event.bIsEventType = _bEventType;
    return Event;
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  UGSOBehaviorSystemNode* System = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
};

// Most expected types are written as plain numbers, so renumbering the frame kinds fails here even
// if nodes and constants change together. Sequence, selector and conditional share type 4, the
// branch frame.
TEST_F(GSOBehaviorNodeModelTest, EveryClassAsksForItsFrameType) {
  const struct {
    UGSOBehaviorTreeNode* Node;
    INT Type;
  } Cases[] = {
      {System, GSOFRAME_Root},
      {New<UTestLogicNode>(), 1},
      {New<UGSOBSubTreeRootNode>(), 2},
      {New<UGSOBSubTreeHookNode>(), 3},
      {New<UGSOBSequenceNode>(), 4},
      {New<UGSOBSelectorNode>(), 4},
      {New<UGSOBConditionalNode>(), 4},
      {New<UGSOBParallelFlowNode>(), 5},
      {New<UTestRecordingAction>(), 6},
  };
  for (const auto& Case : Cases) EXPECT_EQ(Case.Node->GetFrameType(), Case.Type) << *Case.Node->GetClass()->GetName();
  EXPECT_EQ(GetBehaviorFrameSize(GSOFRAME_None), 0) << "the tree-node base has no frame";

  // Branch frames start with no child chosen, a parallel frame with no flow, the rest all clear.
  UGSOBehaviorExecutionStack* Stack = MakeMainFlow(800);
  // In a branch frame State holds the chosen child, so a marker is needed that cannot be mistaken
  // for a child's index. The parallel frame uses the same marker for its flow id, while an action
  // frame's State starts as Idle.
  EXPECT_EQ(static_cast<FGSOBehaviorNodeFrame*>(Stack->PushFrame(GSOFRAME_Branch, System))->State, GSOFRAME_NoChild);
  EXPECT_EQ(static_cast<FGSOFrameKind5*>(Stack->PushFrame(GSOFRAME_ParallelFlow, System))->FlowId, GSOFRAME_NoChild);
  auto* Action = static_cast<FGSOBehaviorActionFrame*>(Stack->PushFrame(GSOFRAME_Action, System));
  EXPECT_EQ(Action->State, GSOBSTATE_Idle);
  EXPECT_EQ(Action->Flags, 0u);
}

// The chain under test is system node, Root, Handler, Shared, where the last two hang on as event
// handlers and not as children. It shows that linking and resetting both follow the handler
// pointers.
TEST_F(GSOBehaviorNodeModelTest, LinkingKeepsTheFirstParentAndResettingUndoesIt) {
  auto* Root = New<UTestLogicNode>();
  auto* Handler = New<UTestHandler>();
  auto* Shared = New<UTestHandler>();
  Root->mEventHandler = Handler;
  Handler->mEventHandler = Shared;
  System->mLogicNode = Root;
  // This requirement has no part in linking. It gives ResetRuntimeLinks something to drop, so that
  // the empty list checked at the end means it was cleared and not that it was never filled.
  System->SetFlowRequirement(GSOFLOW_Main, 100, 2);

  System->LinkTree(Instance, nullptr);
  EXPECT_EQ(Root->mParentNode, System);
  EXPECT_EQ(Handler->mParentNode, Root);
  EXPECT_EQ(Shared->mParentNode, Handler);
  EXPECT_TRUE(Shared->bLinked);
  // Reached again under another parent: it keeps the first.
  Shared->LinkParents(Instance, Root, System);
  EXPECT_EQ(Shared->mParentNode, Handler);
  // Asked without a stack, the node can answer only from the parent stored at linking, which is
  // still the first one.
  EXPECT_EQ(Shared->GetParentNode(Instance, nullptr), Handler);

  System->ResetRuntimeLinks();
  // The casts give the braced list one common element type; without them the compiler could not
  // deduce it from pointers to two different classes.
  for (UGSOBehaviorTreeNode* Node : {static_cast<UGSOBehaviorTreeNode*>(Root), static_cast<UGSOBehaviorTreeNode*>(Handler),
                                     static_cast<UGSOBehaviorTreeNode*>(Shared)}) {
    EXPECT_FALSE(Node->mParentNode);
    EXPECT_FALSE(Node->bLinked);
  }
  EXPECT_EQ(System->mFlowRequirements.Num(), 0);
}

TEST_F(GSOBehaviorNodeModelTest, ValidationReportsAMissingRootAndForwardsOtherwise) {
  TArray<FGSOValidationMessage> Errors;
  System->Validate(Errors);
  ASSERT_EQ(Errors.Num(), 1);
  EXPECT_EQ(Errors[0].Text, FString(TEXT("GSOBehaviorSystemNode: mLogicNode is invalid")));
  // The list is emptied between the two passes so that the second count speaks for that pass
  // alone, with the earlier message out of the way.
  Errors.Empty();
  System->mLogicNode = New<UTestRecordingAction>();
  System->Validate(Errors);
  EXPECT_EQ(Errors.Num(), 0);
}

TEST_F(GSOBehaviorNodeModelTest, AnActionCountsItsFrameOverTheSystemFrame) {
  auto* Action = New<UTestRecordingAction>();
  Action->mEventHandler = New<UTestHandler>();
  System->mLogicNode = Action;
  TArray<FGSOFlowMeasure> Rows;
  // Measuring walks the tree as a run would, adding a frame on the way down and removing it on the
  // way back. The row keeps the largest totals reached beside the current ones, which must return
  // to zero.
  System->ComputeFlowRequirement(Instance, GSOFLOW_Main, Rows);
  ASSERT_EQ(Rows.Num(), 1);
  // The handler, a selector, stacks its own frame over the action's.
  EXPECT_EQ(Rows[0].mLargestBytes,
            GetBehaviorFrameSize(GSOFRAME_Root) + GetBehaviorFrameSize(GSOFRAME_Action) + GetBehaviorFrameSize(GSOFRAME_Branch));
  // The base frame counts as a level: system node, action and the handler's branch frame make
  // three. Leaving the handler out would give 2 and a stack too shallow for an interruption.
  EXPECT_EQ(Rows[0].mLargestDepth, 3);
  EXPECT_EQ(Rows[0].mBytes, 0) << "every frame taken off again";
  EXPECT_EQ(Rows[0].mDepth, 0);
}

TEST_F(GSOBehaviorNodeModelTest, TheStateMachineStartsTicksAndEnds) {
  UGSOBehaviorExecutionStack* Stack = MakeMainFlow();
  FGSOBehaviorRootFrame* Root = Stack->GetRootFrame();
  // A running action ticks in the call that starts it, then once per update.
  auto* Running = New<UTestRecordingAction>();
  // The test sets by hand what a merged start leaves behind: the node named as active in the root
  // frame and its own frame above. Update works on that frame, so it has to be pushed before the
  // first call.
  Root->ActiveNode = Running;
  Stack->PushFrame(Running->GetFrameType(), Running);
  // One call takes the action from Idle through its start to Running and on to the first tick,
  // which is why Starts and Ticks both read 1 after it.
  Running->Update(Instance, Stack, 0.1f);
  EXPECT_EQ(Running->Starts, 1);
  EXPECT_EQ(Running->Ticks, 1);
  EXPECT_EQ(Running->GetActionState(Stack), GSOBSTATE_Running);
  EXPECT_FALSE(Running->IsFinished(Instance, Stack, Running));
  Running->Update(Instance, Stack, 0.1f);
  EXPECT_EQ(Running->Starts, 1);
  EXPECT_EQ(Running->Ticks, 2);
  // The action was not told to complete, so its state is moved to Ending directly. The next update
  // then calls OnActionEnd once and returns the state to Idle, which is what IsFinished
  // recognises.
  Running->SetActionState(Stack, GSOBSTATE_Ending);
  Running->Update(Instance, Stack, 0.033f);
  EXPECT_EQ(Running->Ends, 1);
  EXPECT_EQ(Running->GetActionState(Stack), GSOBSTATE_Idle);
  EXPECT_TRUE(Running->IsFinished(Instance, Stack, Running));
  // The first action's frame is removed so that the next one sits directly above the base frame.
  // The base frame itself stays, which is why Root can still be used below.
  Stack->ResetToRoot();

  // One that completes in its start is never ticked: it waits in Starting for the executor.
  auto* AtOnce = New<UTestRecordingAction>();
  AtOnce->bCompleteInStart = TRUE;
  Root->ActiveNode = AtOnce;
  Stack->PushFrame(AtOnce->GetFrameType(), AtOnce);
  AtOnce->Update(Instance, Stack, 0.1f);
  EXPECT_EQ(AtOnce->Ticks, 0);
  EXPECT_EQ(AtOnce->GetActionState(Stack), GSOBSTATE_Starting);
  // Completing clears the active node and notes it as pending instead of ending it on the spot.
  // The end is left to TickFlow, so between the two calls the action is neither active nor ended.
  EXPECT_EQ(Root->ActiveNode, nullptr);
  EXPECT_EQ(Root->PendingCompletedNode, AtOnce);
  System->TickFlow(Instance, Stack, 0.1f);
  EXPECT_EQ(AtOnce->Ticks, 0);
  EXPECT_EQ(AtOnce->Ends, 1);
  // Once the flow is gone, Stack and Root point at something the instance no longer holds, so
  // neither may be used after this call.
  EXPECT_EQ(Instance->MainStacks.Num(), 0) << "it ended, and the idle tree let its flow go";
}

TEST_F(GSOBehaviorNodeModelTest, OneActionStartsPerFlowAndPass) {
  UGSOBehaviorExecutionStack* Stack = MakeMainFlow();
  auto* First = New<UTestRecordingAction>();
  auto* Second = New<UTestRecordingAction>();
  auto* Refusing = New<UTestRecordingAction>();
  Refusing->bRefuse = TRUE;
  FGloamSmartObjectEvent Event = MakeEvent(SOEVENTMODE_KeptOnMainFlow);

  // A refusal has to leave no trace: the working stack keeps just its base frame and no result is
  // recorded. Otherwise the refused action would use up the pass, and First could not start below.
  EXPECT_FALSE(Refusing->Run(Instance, Stack, &Event)) << "CanStart failed: nothing started";
  EXPECT_EQ(Working()->Frames.Num(), 1);
  EXPECT_FALSE(Instance->IsSecondFlowResultSet(GSOFLOW_Main));

  // The running stack is passed in, but the start is written to the working stack of the same
  // flow. Result code 0 with status 0 means that the event was taken.
  ASSERT_TRUE(First->Run(Instance, Stack, &Event));
  const FGSOBehaviorRootFrame* WorkingRoot = Working()->GetRootFrame();
  EXPECT_EQ(WorkingRoot->ActiveNode, First);
  EXPECT_EQ(WorkingRoot->Event, &Event);
  EXPECT_EQ(WorkingRoot->Result.mResultCode, 0);
  EXPECT_EQ(WorkingRoot->Result.mStatus, 0);
  EXPECT_EQ(Working()->GetTopFrame()->Node, First);
  // Second could start by its own rules; it is the result recorded for First that stops it. The
  // frame count stays at 2, the base frame and First's, so the refused start left nothing behind.
  EXPECT_FALSE(Second->Run(Instance, Stack, &Event)) << "the flow holds a result from this pass";
  EXPECT_EQ(Working()->Frames.Num(), 2);

  // Moved onto the running stack, the action is running: it does not start a second time.
  System->MergeWorkingStack(Instance, Stack);
  // The result of the earlier pass is cleared on purpose. If it stayed, the refusal below could
  // come from the one-start-per-pass rule and would not prove that a running action declines to
  // start again.
  Working()->GetRootFrame()->Result.ResetRequestResult();
  EXPECT_EQ(Stack->GetRootFrame()->ActiveNode, First);
  EXPECT_FALSE(First->CanStart(Instance, &Event));
  EXPECT_FALSE(First->Run(Instance, Stack, &Event));
}

TEST_F(GSOBehaviorNodeModelTest, AProbeLeavesNoActiveNodeAndTheStatusOfItsStart) {
  UGSOBehaviorExecutionStack* Stack = MakeMainFlow();
  auto* Action = New<UTestRecordingAction>();
  FGloamSmartObjectEvent Probe = MakeEvent(SOEVENTMODE_OneShot);
  // A one-shot event only asks whether the action would start. The last argument is the status to
  // record; using 4 instead of the usual 0 shows that it is passed through unchanged.
  // OnActionStart is not called, so Starts stays 0.
  ASSERT_TRUE(System->StartAction(Instance, Stack, Action, &Probe, 4));
  EXPECT_EQ(Working()->GetRootFrame()->ActiveNode, nullptr);
  EXPECT_EQ(Working()->GetRootFrame()->Result.mStatus, 4);
  EXPECT_EQ(Action->Starts, 0);
}

TEST_F(GSOBehaviorNodeModelTest, WithoutAFrameNothingStartsOrIsHandled) {
  auto* Action = New<UTestRecordingAction>();
  auto* Handled = New<UTestLogicNode>();
  auto* Handler = New<UTestHandler>();
  Handler->Action = Action;
  Handled->mEventHandler = Handler;
  FGloamSmartObjectEvent Event = MakeEvent(SOEVENTMODE_KeptOnMainFlow);
  FGloamSmartObjectEvent Cancel = MakeEvent(SOEVENTMODE_KeptOnMainFlow, 1);

  // A stack of a flow the instance has no pair for.
  auto* Orphan = New<UGSOBehaviorExecutionStack>();
  // The arena is sized before Initialize is called, as it is wherever a stack is built by hand.
  // The stack itself is usable; what is wrong with it is that the instance has no working stack
  // for its flow.
  Orphan->SetArenaSize(400);
  Orphan->Initialize(Instance, 4, 4);
  EXPECT_FALSE(Action->Run(Instance, Orphan, &Event));
  EXPECT_FALSE(Handled->HandleInterruption(Instance, Orphan, &Cancel));
  EXPECT_EQ(Handler->Runs, 0);

  // A pair whose working stack is full.
  UGSOBehaviorExecutionStack* Full = MakeMainFlow();
  // PushFrame returns null once there is no room, and that ends the loop. The working stack is
  // then full while the main one still has its base frame alone.
  while (Working()->PushFrame(GSOFRAME_Logic, System)) {
  }
  const INT Frames = Working()->Frames.Num();
  EXPECT_FALSE(Action->Run(Instance, Full, &Event));
  // A start that failed for lack of room must not record a result. If it did, the flow would count
  // as used for this pass although no action was started.
  EXPECT_FALSE(Instance->IsSecondFlowResultSet(GSOFLOW_Main));
  EXPECT_EQ(Working()->GetRootFrame()->ActiveNode, nullptr);
  // The node needs a frame of its own before its handler may run, because the handled mark is kept
  // in that frame. With no room for it the handler is not asked, so Runs stays at 0.
  EXPECT_FALSE(Handled->HandleInterruption(Instance, Full, &Cancel));
  EXPECT_EQ(Handler->Runs, 0);
  EXPECT_EQ(Working()->Frames.Num(), Frames);
  FGloamSORequestResult Result;
  System->mLogicNode = Action;
  System->StartEvent(Instance, Full, &Event, Result);
  EXPECT_EQ(Result.mStatus, 4) << "not taken";
}

TEST_F(GSOBehaviorNodeModelTest, AnEventHandlerTakesOnlyEventsAndMarksItsNodesFrame) {
  UGSOBehaviorExecutionStack* Stack = MakeMainFlow();
  auto* Action = New<UTestRecordingAction>();
  auto* Node = New<UTestLogicNode>();
  auto* Handler = New<UTestHandler>();
  Handler->Action = Action;

  FGloamSmartObjectEvent Cancel = MakeEvent(SOEVENTMODE_KeptOnMainFlow, 1);
  EXPECT_FALSE(Node->HandleInterruption(Instance, Stack, &Cancel)) << "no handler";
  Node->mEventHandler = Handler;
  FGloamSmartObjectEvent Action0 = MakeEvent(SOEVENTMODE_KeptOnMainFlow, 0);
  EXPECT_FALSE(Node->HandleInterruption(Instance, Stack, &Action0)) << "an action event";
  // Both refusals so far happened before the handler was reached: first there was none, then the
  // event was of the wrong type. The working stack was not touched either.
  EXPECT_EQ(Handler->Runs, 0);
  EXPECT_EQ(Working()->Frames.Num(), 1) << "no frame pushed";

  // A probe answers that the handler would take the event, but never marks the node.
  FGloamSmartObjectEvent Probe = MakeEvent(SOEVENTMODE_OneShot, 1);
  EXPECT_TRUE(Node->HandleInterruption(Instance, Stack, &Probe));
  EXPECT_EQ(Handler->Runs, 1);
  EXPECT_EQ(Working()->Frames.Num(), 2) << "only the probed action's frame";
  // The probed action's frame is cleared away so that the count of three and the index 1 used
  // below are measured from the base frame.
  Working()->ResetToRoot();

  // Taken: the node's frame stays under the action's, marked handled.
  ASSERT_TRUE(Node->HandleInterruption(Instance, Stack, &Cancel));
  // From the bottom these are the base frame, the node's frame and the action's frame, so index 1
  // is the node that owns the handler.
  ASSERT_EQ(Working()->Frames.Num(), 3);
  auto* NodeFrame = static_cast<FGSOBehaviorNodeFrame*>(Working()->Frames[1]);
  EXPECT_EQ(NodeFrame->Node, Node);
  EXPECT_TRUE(NodeFrame->Flags & GSOFRAMEFLAG_Handled);
  Working()->ResetToRoot();

  // Not taken: the frame pushed for it goes again.
  Action->bRefuse = TRUE;
  // The handler does run here, but its action refuses, so the node's frame, already pushed, has to
  // come off again. Left in place it would sit under whatever the flow starts next.
  EXPECT_FALSE(Node->HandleInterruption(Instance, Stack, &Cancel));
  EXPECT_EQ(Working()->Frames.Num(), 1);

  // On the running stack, the handled bit is what IsInterruptionHandled reads; PopFrame clears it.
  auto* Running = static_cast<FGSOBehaviorNodeFrame*>(Stack->PushFrame(Node->GetFrameType(), Node));
  Running->Flags |= GSOFRAMEFLAG_Handled;
  EXPECT_TRUE(Node->IsInterruptionHandled(Instance, Stack));
  // The first pop clears the handled bit and removes the node's frame. The second finds nothing
  // but the base frame and leaves it, so an extra pop cannot empty the flow.
  Node->PopFrame(Instance, Stack);
  EXPECT_EQ(Stack->Frames.Num(), 1);
  EXPECT_FALSE(Running->Flags & GSOFRAMEFLAG_Handled);
  Node->PopFrame(Instance, Stack);
  EXPECT_EQ(Stack->Frames.Num(), 1) << "the base frame is the flow's";
}

TEST_F(GSOBehaviorNodeModelTest, AnActionEventRunsTheTreeAndAnEventReachesOnlyTheRootsHandler) {
  UGSOBehaviorExecutionStack* Stack = MakeMainFlow();
  auto* Action = New<UTestRecordingAction>();
  System->mLogicNode = Action;
  FGloamSmartObjectEvent Cancel = MakeEvent(SOEVENTMODE_KeptOnMainFlow, 1);
  FGloamSORequestResult Result;
  // The tree's logic node is a bare action without an event handler, so the event has nowhere to
  // go: status 2, and the action is not started although it could have been.
  System->HandleEventOnFlow(Instance, Stack, &Cancel, Result);
  EXPECT_EQ(Result.mStatus, 2) << "an action is no handler";
  EXPECT_EQ(Action->Starts, 0);

  // Run now (mode 1): the action starts, ticks and, done in its tick, ends in the same call; the
  // idle tree then lets its flows go.
  Action->bCompleteInTick = TRUE;
  FGloamSmartObjectEvent Interaction = MakeEvent(SOEVENTMODE_KeptOnMainFlow, 0);
  System->StartEvent(Instance, Stack, &Interaction, Result);
  // The same Result object still held status 2 from the call before, so the zeros show that
  // StartEvent wrote it anew.
  EXPECT_EQ(Result.mResultCode, 0);
  EXPECT_EQ(Result.mStatus, 0);
  EXPECT_EQ(Action->Starts, 1);
  EXPECT_EQ(Action->Ticks, 1);
  EXPECT_EQ(Action->Ends, 1);
  EXPECT_EQ(Instance->MainStacks.Num(), 0);

  // A root whose handler starts the action takes the event.
  Stack = MakeMainFlow();
  auto* Root = New<UTestLogicNode>();
  auto* Handler = New<UTestHandler>();
  Handler->Action = Action;
  // With completion off, the action is still active when the call returns and can be checked as
  // the flow's active node. Its counters carry on from the first half of the test, hence 2 starts.
  Action->bCompleteInTick = FALSE;
  Root->mEventHandler = Handler;
  System->mLogicNode = Root;
  System->HandleEventOnFlow(Instance, Stack, &Cancel, Result);
  EXPECT_EQ(Result.mStatus, 0);
  EXPECT_EQ(Stack->GetRootFrame()->ActiveNode, Action);
  EXPECT_EQ(Action->Starts, 2);
  // The action is still running, so its flow is stopped here, while the local event it was started
  // with still exists.
  Instance->StopFlows(GSOFLOW_None);
}

TEST_F(GSOBehaviorNodeModelTest, LogicNodesShowTheHandledBitOnlyWithTheBehaviourDebugFlag) {
  UGSOBehaviorExecutionStack* Stack = MakeMainFlow();
  auto* Node = New<UTestLogicNode>();
  static_cast<FGSOBehaviorNodeFrame*>(Stack->PushFrame(Node->GetFrameType(), Node))->Flags |= GSOFRAMEFLAG_Handled;
  auto* Draw = New<UGloamDebugDrawComponent>();
  ASSERT_TRUE(Game->SmartObjectManager);
  // This is a reference to the manager's live flags and not a copy, so assigning to it changes
  // what DrawDebug sees. The old value is kept aside and put back after the drawing checks.
  DWORD& Flags = Game->SmartObjectManager->DebugFlags;
  const DWORD Saved = Flags;
  // The handled bit is already set on the node's frame, so an empty list here shows that the debug
  // flag alone holds the line back.
  Flags = 0;
  Node->DrawDebug(0, Stack, Draw);
  EXPECT_EQ(Draw->mDebugStrings.Num(), 0);
  Flags = GSODEBUG_Behavior;
  Node->DrawDebug(0, Stack, Draw);
  ASSERT_EQ(Draw->mDebugStrings.Num(), 1);
  EXPECT_EQ(Draw->mDebugStrings[0].mText, FString(TEXT("   HandledInterruptionRequest: 1")));
  EXPECT_EQ(Draw->mDebugStrings[0].mColor, FColor(0, 255, 255, 255)) << "cyan";
  Flags = Saved;

  FString Description;
  auto* Action = New<UTestRecordingAction>();
  Action->mActionTag = FName(TEXT("Open"));
  Action->GetDescription(Description);
  EXPECT_EQ(Description, FString(TEXT("\"Open\"")));
  // Description still holds the action's quoted tag, so a length of 0 shows that the logic node
  // emptied the string and did not leave it as it was.
  Node->GetDescription(Description);
  EXPECT_EQ(Description.Len(), 0);
}

TEST_F(GSOBehaviorNodeModelTest, AnActionsGroupIsItsOwnElseTheGivenEventsElseTheFlows) {
  UGSOBehaviorExecutionStack* Stack = MakeMainFlow();
  FGloamSmartObjectEvent FlowEvent = MakeEvent(SOEVENTMODE_KeptOnMainFlow);
  FlowEvent.mGroupName = FName(TEXT("Lid"));
  // The flow's own event is the last place looked in. Its group, Lid, must show up only in the row
  // that passes no event; the row with an ungrouped event yields None even though Lid is
  // available.
  Stack->GetRootFrame()->Event = &FlowEvent;
  FGloamSmartObjectEvent Grouped = MakeEvent(SOEVENTMODE_KeptOnMainFlow);
  Grouped.mGroupName = FName(TEXT("Door"));
  FGloamSmartObjectEvent Ungrouped = MakeEvent(SOEVENTMODE_KeptOnMainFlow);
  auto* Action = New<UTestRecordingAction>();
  const struct {
    const TCHAR* Tag;
    UGSOBehaviorExecutionStack* Stack;
    const FGloamSmartObjectEvent* Event;
    const TCHAR* Expected;
  } Cases[] = {  // "" is None
      {TEXT("Handle"), Stack, &Grouped, TEXT("Handle")},
      {TEXT(""), Stack, &Grouped, TEXT("Door")},
      {TEXT(""), Stack, &Ungrouped, TEXT("")},  // a given event decides, even without a group
      {TEXT(""), Stack, nullptr, TEXT("Lid")},
      {TEXT(""), nullptr, nullptr, TEXT("")},
  };
  for (const auto& Case : Cases) {
    Action->mActionTag = FName(Case.Tag);
    EXPECT_EQ(Action->GetActionGroup(Instance, Case.Stack, Case.Event), FName(Case.Expected)) << &Case - Cases;
  }
  // FlowEvent is a local variable whose address the root frame holds, so the pointer is cleared
  // before the variable goes out of scope.
  Stack->GetRootFrame()->Event = nullptr;
}

TEST_F(GSOBehaviorNodeModelTest, EveryNodeIsSeenByTheEditorAndUnsuppliedOperationsReportThemselves) {
  auto* Action = New<UTestRecordingAction>();
  IBTreeNodeInterface* Editor = InterfaceCast<IBTreeNodeInterface>(Action);
  ASSERT_TRUE(Editor);
  EXPECT_EQ(Editor->GetBTreeNodeObject(), Action);
  FScopedLogCapture Log;
  // The comparison covers the whole buffer, so it is emptied before each call to leave just that
  // call's message. The call still returns an empty string to its caller besides reporting itself.
  GErrorHist[0] = 0;
  IBTreeNodeInterface* Logic = InterfaceCast<IBTreeNodeInterface>(New<UTestLogicNode>());
  EXPECT_EQ(Logic->BTI_GetIconExpand().Len(), 0);
  EXPECT_STREQ(GErrorHist, "Pure virtual not implemented (UBTreeNodeInterface::BTI_GetIconExpand)");
  GErrorHist[0] = 0;
  EXPECT_EQ(Logic->BTI_GetIconCollapsed().Len(), 0);
  EXPECT_STREQ(GErrorHist, "Pure virtual not implemented (UBTreeNodeInterface::BTI_GetIconCollapsed)");
}

TEST_F(GSOBehaviorNodeModelTest, TheEmptyNodeTakesDropsOnlyAndLeavesItsCategoryToTheInterface) {
  auto* Empty = New<UBTreeEmptyNode>();
  IBTreeNodeInterface* Node = InterfaceCast<IBTreeNodeInterface>(Empty);
  ASSERT_TRUE(Node);
  EXPECT_EQ(Node->BTI_GetBTreeNodeName(nullptr).Len(), 0);
  Empty->mNodeName = TEXT("Free slot");
  EXPECT_STREQ(*Node->BTI_GetBTreeNodeName(nullptr), "Free slot");
  TArray<UClass*> Classes;
  // The list goes in with two classes, the node's own among them, to show that nothing is kept,
  // not even a class that could seem to fit.
  Classes.AddItem(UBTreeEmptyNode::StaticClass());
  Classes.AddItem(UObject::StaticClass());
  Node->BTI_GetChildClass(Classes);
  EXPECT_EQ(Classes.Num(), 0) << "the list comes back empty, not as it was";
  Classes.AddItem(UObject::StaticClass());
  Node->BTI_GetExternChildClass(Classes);
  EXPECT_EQ(Classes.Num(), 0);
  EXPECT_STREQ(*Node->BTI_GetIconExpand(), "BTree_EmptyNode");
  EXPECT_STREQ(*Node->BTI_GetIconCollapsed(), "BTree_EmptyNode");
  EXPECT_TRUE(Node->BTI_CanAcceptDrop());
  // The chain is FALSE only if all its answers are. BTI_AddNode stands last and so runs only after
  // the others have said no, which matters because it is the one call here that could change the
  // node.
  EXPECT_FALSE(Node->BTI_CanRemove() || Node->BTI_CanRemoveKeepChild() || Node->BTI_CanBeDragged() ||
               Node->BTI_CanBeCopied() || Node->BTI_AddNode(New<UBTreeEmptyNode>(), 0, TEXT("Child")));
  FScopedLogCapture Log;
  GErrorHist[0] = 0;
  EXPECT_EQ(Node->BTI_GetCategory().Len(), 0);
  EXPECT_STREQ(GErrorHist, "Pure virtual not implemented (UBTreeNodeInterface::BTI_GetCategory)");
}

TEST_F(GSOBehaviorNodeModelTest, TheConditionalsEditorSlotsAreFalseTrueAndTheHandler) {
  auto* Node = New<UGSOBConditionalNode>();
  auto* Sequence = New<UGSOBSequenceNode>();
  auto* Selector = New<UGSOBSelectorNode>();
  auto* Action = New<UTestRecordingAction>();
  // The slot is picked by name and the index given is -1 throughout. Names match without regard to
  // case: "event" and "true" below reach the same slots as "Event" and "True".
  EXPECT_FALSE(Node->BTI_AddNode(Sequence, -1, TEXT("Event"))) << "the handler takes selectors only";
  EXPECT_TRUE(Node->BTI_AddNode(Selector, -1, TEXT("event")));
  EXPECT_EQ(Node->mEventHandler, Selector);
  EXPECT_TRUE(Node->BTI_AddNode(Sequence, -1, TEXT("true")));
  EXPECT_FALSE(Node->BTI_AddNode(Action, -1, TEXT("True"))) << "an occupied branch stays";
  EXPECT_FALSE(Node->BTI_AddNode(Action, -1, TEXT("Child")));
  EXPECT_FALSE(Node->BTI_AddNode(System, -1, TEXT("False"))) << "only logic nodes";
  EXPECT_TRUE(Node->BTI_AddNode(Action, -1, TEXT("False")));
  EXPECT_EQ(Node->BTI_GetChildCount(), 3);
  // The indices belong to slots and not to the order of adding: 0 is False, 1 is True, 2 is the
  // handler. An index above 2 also yields the handler, while a negative one yields null.
  EXPECT_EQ(Node->BTI_GetChild(0), Action);
  EXPECT_EQ(Node->BTI_GetChild(1), Sequence);
  EXPECT_EQ(Node->BTI_GetChild(2), Selector);
  EXPECT_EQ(Node->BTI_GetChild(7), Selector);
  EXPECT_EQ(Node->BTI_GetChild(-1), nullptr);

  TArray<FString> Slots;
  Node->BTI_GetChildClassMetaData(UGSOBSelectorNode::StaticClass(), Slots);
  // A selector is accepted in all three slots, the handler included, so it is the class for which
  // the full list of names comes back.
  ASSERT_EQ(Slots.Num(), 3);
  EXPECT_EQ(Slots[0], FString(TEXT("Event")));
  EXPECT_EQ(Slots[1], FString(TEXT("True")));
  EXPECT_EQ(Slots[2], FString(TEXT("False")));
  TArray<UClass*> Classes;
  Node->BTI_GetChildClass(Classes);
  ASSERT_EQ(Classes.Num(), 5);
  EXPECT_EQ(Classes[0], UGSOBActionNode::StaticClass());
  EXPECT_EQ(Classes[4], UGSOBParallelFlowNode::StaticClass());
  EXPECT_EQ(Node->BTI_GetIconExpand(), FString(TEXT("BTree_ConditionNode")));
  EXPECT_EQ(Node->BTI_GetIconCollapsed(), FString(TEXT("BTree_ConditionNode2")));

  // Up: True swaps with False; the handler goes up only over a True branch that could be one.
  EXPECT_TRUE(Node->BTI_MoveChildNodeUp(Sequence));
  // Before the move False held the action and True the sequence; moving the sequence up swaps
  // them. Moving it down afterwards restores the first arrangement.
  EXPECT_EQ(Node->mFalseConditionAction, Sequence);
  EXPECT_EQ(Node->mTrueConditionAction, Action);
  EXPECT_FALSE(Node->BTI_MoveChildNodeUp(Selector)) << "an action in the True branch cannot become the handler";
  EXPECT_TRUE(Node->BTI_MoveChildNodeDown(Sequence));
  EXPECT_EQ(Node->mTrueConditionAction, Sequence);
  EXPECT_TRUE(Node->BTI_RemoveNode(1));
  // Removing a child does not shift the others: index 1 still means the True branch, now empty, so
  // a second removal fails and does not take the handler instead.
  EXPECT_FALSE(Node->BTI_RemoveNode(1));
  EXPECT_TRUE(Node->BTI_MoveChildNodeUp(Selector)) << "over an empty True branch";
  EXPECT_EQ(Node->mTrueConditionAction, Selector);
  EXPECT_EQ(Node->mEventHandler, nullptr);
  EXPECT_TRUE(Node->BTI_MoveChildNodeDown(Selector)) << "a selector in the True branch goes back down";
  EXPECT_EQ(Node->mEventHandler, Selector);
  EXPECT_EQ(Node->mTrueConditionAction, nullptr);
  // The index 5 lies past the last slot and is treated like 2, in the same way as BTI_GetChild(7),
  // so the handler is what gets removed.
  EXPECT_TRUE(Node->BTI_RemoveNode(5));
  EXPECT_EQ(Node->mEventHandler, nullptr);
}

}  // namespace
