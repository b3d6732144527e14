// The logic-node kinds on a tree instance's flows: what one pass starts, what stays on the stacks,
// the frames that cannot be pushed, the parallel flows, the sub-tree hooks (and a hook that leads
// back to itself), the validation texts and the stack sizing.
#include "BehaviorTree/Conditions/GSOBCondition.h"
#include "BehaviorTree/GSOBLogicNodes.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "GloamGameInfo.h"
#include "GloamSmartObjectInterface.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

// An action that counts the times it is run; it refuses to start when told to.
class UTestKindAction : public UGSOBActionNode {
  // The package named here has to be the one the fixture's constructor registers, and the class
  // must be listed there too.
  DECLARE_CLASS(UTestKindAction, UGSOBActionNode, 0, SOBLogicNodeTests)

public:
  // Counts calls of Run, not actions that started: a refused call and a probe add one as well.
  INT Runs = 0;
  UBOOL bRefuse = FALSE;

  UBOOL CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const override {
    return !bRefuse && Super::CanStart(_Instance, _Event);
  }
  UBOOL Run(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent* _Event) override {
    // Counted before the base class decides, so a test can tell a child that was asked and refused
    // from one that was never reached.
    ++Runs;
    return Super::Run(_Instance, _Stack, _Event);
  }
};
IMPLEMENT_CLASS(UTestKindAction) {}

// An action that counts its starts; it completes in its start, or in a tick once told to.
class UTestStepAction : public UGSOBActionNode {
  DECLARE_CLASS(UTestStepAction, UGSOBActionNode, 0, SOBLogicNodeTests)

public:
  // Counts OnActionStart, which comes later than Run: Run makes the action active, and an update
  // by the executor starts it.
  INT Starts = 0;
  UBOOL bCompleteInStart = FALSE;
  UBOOL bDone = FALSE;

  void OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) override {
    ++Starts;
    // Completing inside the start lets the flow go on to the next child without waiting for a
    // tick.
    if (bCompleteInStart) CompleteAction(_Instance, _Stack, TRUE);
  }
  void OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT) override {
    // The flag is read in the tick, so an action whose bDone a test sets is completed by the next
    // Tick and not at once.
    if (bDone) CompleteAction(_Instance, _Stack, TRUE);
  }
};
IMPLEMENT_CLASS(UTestStepAction) {}

class UTestKindCondition : public UGSOBCondition {
  DECLARE_CLASS(UTestKindCondition, UGSOBCondition, 0, SOBLogicNodeTests)

public:
  // The answer is fixed by the test and does not depend on the event.
  UBOOL Answer = TRUE;
  // The type of the last event it was asked about.
  INT LastEventType = -1;
  UBOOL Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) override {
    // The value -1 also stands for a call without an event. The tests pass an event, so for them
    // -1 means the condition was never asked.
    LastEventType = _Event ? _Event->mType : -1;
    return Answer;
  }
};
IMPLEMENT_CLASS(UTestKindCondition) {}

// Holds for the events whose interactant type is one of its bits.
class UTestInteractantCondition : public UGSOBCondition {
  DECLARE_CLASS(UTestInteractantCondition, UGSOBCondition, 0, SOBLogicNodeTests)

public:
  DWORD Types = 0;
  UBOOL Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent* _Event, IGloamSmartObjectInterface*) override {
    // An event of interactant type 4 is matched against bit 4, the value 16. Without an event the
    // condition does not hold.
    return _Event && (Types & (1u << _Event->mInteractantType)) != 0;
  }
};
IMPLEMENT_CLASS(UTestInteractantCondition) {}

// The smart object the conditions are asked about.
class ATestKindOwner : public AActor, public IGloamSmartObjectInterface {
  DECLARE_CLASS(ATestKindOwner, AActor, 0, SOBLogicNodeTests)

public:
  UObject* GetImplementor() override { return this; }
};
IMPLEMENT_CLASS(ATestKindOwner) { IMPLEMENTS(IGloamSmartObjectInterface); }

// A flow has two stacks. A test hands the running one (Main) to a node's Run, and what the node
// starts appears on the working one. Merge and CompleteTop then play the executor's part, so that
// the effect of a single pass can be looked at before the next.
class GSOBLogicNodesTest : public testing::Test {
protected:
  GSOBLogicNodesTest() : Level(TEXT("LogicNodesMap")) {
    // The test classes are registered before New constructs any of them. The constructor runs once
    // for every test, so this registration is repeated each time.
    UObject::StaticRegisterNativePackage(TEXT("SOBLogicNodeTests"), [](FNativePackageContents& P) {
      P.Class<UTestKindAction>();
      P.Class<UTestStepAction>();
      P.Class<UTestKindCondition>();
      P.Class<UTestInteractantCondition>();
      P.Class<ATestKindOwner>();
    });
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    System = New<UGSOBehaviorSystemNode>();
    Instance = New<UGSOBehaviorTreeInstance>();
    Instance->Tree = System;
    Instance->Owner = Level.Spawn<ATestKindOwner>(FVector(0, 0, 0));
    // Event and Probe differ in execution mode alone. Event makes nodes write frames and set the
    // active action, while Probe asks the same nodes whether something would start.
    Event.mExecutionMode = SOEVENTMODE_KeptOnMainFlow;
    Probe.mExecutionMode = SOEVENTMODE_OneShot;
  }

  template <class T> T* New() { return ConstructObject<T>(UObject::GetTransientPackage()); }
  UTestKindAction* Action(UBOOL _bRefuse = FALSE) {
    auto* Made = New<UTestKindAction>();
    Made->bRefuse = _bRefuse;
    return Made;
  }
  UTestKindCondition* Condition(UBOOL _Answer) {
    auto* Made = New<UTestKindCondition>();
    Made->Answer = _Answer;
    return Made;
  }
  UGSOBSequenceNode* Sequence(std::initializer_list<UGSOBehaviorLogicNode*> _Children) {
    auto* Made = New<UGSOBSequenceNode>();
    // Null children are added as they are, since some tests need empty entries in the list.
    for (UGSOBehaviorLogicNode* Child : _Children) Made->mChildList.AddItem(Child);
    return Made;
  }
  UGSOBParallelFlowNode* Parallel(UGSOBehaviorLogicNode* _Branch) {
    auto* Made = New<UGSOBParallelFlowNode>();
    Made->mFlowNode = _Branch;
    return Made;
  }
  UGSOBSubTreeHookNode* Hook(UGSOBSubTreeRootNode* _Root) {
    auto* Made = New<UGSOBSubTreeHookNode>();
    Made->mSubTree = _Root;
    return Made;
  }
  UGSOBSubTreeRootNode* SubTree(UGSOBehaviorLogicNode* _Top) {
    auto* Made = New<UGSOBSubTreeRootNode>();
    Made->mSubTreeNode = _Top;
    return Made;
  }

  // The main flow and room for the parallel flows, each stack with _Bytes.
  UGSOBehaviorExecutionStack* MakeFlows(INT _Bytes = 400) {
    // A flow's requirement has to be known before the flow is made: a branch without one gets no
    // stack, which the test of missing room relies on.
    for (BYTE Flow = GSOFLOW_Main; Flow <= GSOFLOW_LastBranch; ++Flow) System->SetFlowRequirement(Flow, _Bytes, 16);
    // Just the main flow is made here. The branch flows have room reserved, but their stacks
    // appear when a parallel node forks or a test calls EnsureFlow.
    Instance->EnsureFlow(GSOFLOW_Main);
    Main = Instance->FindMainStack(GSOFLOW_Main);
    return Main;
  }
  UGSOBehaviorExecutionStack* Working(BYTE _Flow = GSOFLOW_Main) const { return Instance->FindSecondStack(_Flow); }
  // What the executor does between passes: the new work moves onto the running stack.
  void Merge(BYTE _Flow = GSOFLOW_Main) {
    UGSOBehaviorExecutionStack* Running = Instance->FindMainStack(_Flow);
    // The active node and the event live in the root frame, so they are carried over separately
    // from the frames above it.
    Running->GetRootFrame()->ActiveNode = Working(_Flow)->GetRootFrame()->ActiveNode;
    Running->GetRootFrame()->Event = Working(_Flow)->GetRootFrame()->Event;
    Running->AdoptFrames(Working(_Flow));
    // The reset comes last because the lines above still read the working stack's root fields and
    // frames.
    Working(_Flow)->ResetToRoot();
  }
  // The running action completed: its frame goes.
  void CompleteTop() {
    // This pops the frame on top of the main stack, so it expects the work to be merged and the
    // action's frame to be uppermost. The frames of the nodes above the action stay, with their
    // state.
    Main->PopFrame();
    Main->GetRootFrame()->ActiveNode = nullptr;
  }
  UObject* WorkingActive(BYTE _Flow = GSOFLOW_Main) const { return Working(_Flow)->GetRootFrame()->ActiveNode; }
  // A vector of plain strings lets a test compare a whole list of messages, order included, in one
  // check.
  static std::vector<FString> Texts(const TArray<FGSOValidationMessage>& _Errors) {
    std::vector<FString> Out;
    for (const FGSOValidationMessage& Message : _Errors) Out.push_back(Message.Text);
    return Out;
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  UGSOBehaviorSystemNode* System = nullptr;
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Main = nullptr;
  FGloamSmartObjectEvent Event;
  FGloamSmartObjectEvent Probe;
};

TEST_F(GSOBLogicNodesTest, ASequenceStartsOneChildPerPassAndIsFinishedAfterItsLast) {
  MakeFlows();
  UTestKindAction* Actions[] = {Action(), Action(), Action()};
  UGSOBSequenceNode* Node = Sequence({Actions[0], Actions[1], Actions[2]});
  // Each round is one full pass: the node starts a child on the working stack, Merge moves it to
  // the main stack, and CompleteTop ends the action. The sequence's frame survives the round, and
  // the next round reads its position from it.
  for (INT Pass = 0; Pass < 3; ++Pass) {
    ASSERT_TRUE(Node->Run(Instance, Main, &Event)) << Pass;
    EXPECT_EQ(WorkingActive(), Actions[Pass]) << "pass " << Pass << " starts only its own child";
    for (INT Other = Pass + 1; Other < 3; ++Other) EXPECT_EQ(Actions[Other]->Runs, 0) << Pass;
    Merge();
    // The frame is looked up on the main stack, since Merge has emptied the working one.
    const auto* Frame = static_cast<FGSOBehaviorNodeFrame*>(Main->FindFrameForNode(Node));
    ASSERT_NE(Frame, nullptr);
    EXPECT_EQ(Frame->State, Pass) << "the frame byte is the child started";
    CompleteTop();
    // After passes 0 and 1 a child is still to come. After pass 2 the frame's state is 2, the last
    // index, so the sequence is finished.
    EXPECT_EQ(Node->IsFinished(Instance, Main, Node), Pass == 2) << Pass;
  }
  // Finished: another run starts nothing.
  EXPECT_FALSE(Node->Run(Instance, Main, &Event));
  EXPECT_EQ(WorkingActive(), nullptr);
}

TEST_F(GSOBLogicNodesTest, ASequenceMovesPastAChildThatCannotStartAndSkipsEmptyEntries) {
  MakeFlows();
  UTestKindAction* Refusing = Action(TRUE);
  UTestKindAction* Taking = Action();
  // The children sit at index 0 (empty), 1 (refusing), 2 (taking) and 3, which is not reached in
  // this pass.
  UGSOBSequenceNode* Node = Sequence({nullptr, Refusing, Taking, Action()});
  EXPECT_TRUE(Node->Run(Instance, Main, &Event));
  // The refusing child was really asked, once, before the sequence moved on.
  EXPECT_EQ(Refusing->Runs, 1);
  EXPECT_EQ(WorkingActive(), Taking);
  // The state is the index in the list with the empty entry counted, so 2 and not 1. Nothing was
  // merged, so the frame is still on the working stack.
  EXPECT_EQ(static_cast<FGSOBehaviorNodeFrame*>(Working()->FindFrameForNode(Node))->State, 2);
  Working()->ResetToRoot();

  // Past 128 children the frame byte cannot address a child: those are never run.
  UGSOBSequenceNode* Long = Sequence({});
  // All addressable children refuse, which makes the sequence walk its whole range in one pass.
  // Beyond would gladly start, so it stays at 0 runs only if the walk ends before index 128.
  for (INT i = 0; i < UGSOBSequenceNode::MaxChildren; ++i) Long->mChildList.AddItem(Action(TRUE));
  UTestKindAction* Beyond = Action();
  Long->mChildList.AddItem(Beyond);
  EXPECT_FALSE(Long->Run(Instance, Main, &Event));
  EXPECT_EQ(Beyond->Runs, 0);
  // One frame is the root alone: the sequence took its own frame back when no child started.
  EXPECT_EQ(Working()->Frames.Num(), 1);
}

TEST_F(GSOBLogicNodesTest, AProbeWritesNoFrameAndTheNextEventStartsAtTheFirstChild) {
  MakeFlows();
  UTestKindAction* First = Action();
  // One node of each nesting kind is stacked over a single action: conditional, selector, hook,
  // sub-tree root, sequence. One probe therefore passes through all of them.
  UGSOBSequenceNode* Node = Sequence({First, Action()});
  auto* Root = SubTree(Node);
  UGSOBSubTreeHookNode* Caller = Hook(Root);
  auto* Selector = New<UGSOBSelectorNode>();
  // With no conditions and no actions the selector goes straight to its default.
  Selector->mDefaultAction = Caller;
  auto* Conditional = New<UGSOBConditionalNode>();
  Conditional->mCondition = Condition(TRUE);
  Conditional->mTrueConditionAction = Selector;

  EXPECT_TRUE(Conditional->Run(Instance, Main, &Probe)) << "the probe finds the action that would start";
  for (UObject* Kind : std::initializer_list<UObject*>{Conditional, Selector, Caller, Root, Node}) {
    // A frame left by the probe would change the real event that follows. The sequence, for
    // example, would take its first child as already started.
    EXPECT_EQ(Working()->FindFrameForNode(Kind), nullptr) << *Kind->GetClass()->GetName();
  }
  EXPECT_EQ(WorkingActive(), nullptr) << "a probe makes no action active";
  Working()->ResetToRoot();

  EXPECT_TRUE(Conditional->Run(Instance, Main, &Event));
  EXPECT_EQ(WorkingActive(), First);
  // Every node below the conditional holds the flow, in order, the root with the hook it came by.
  const UObject* Expected[] = {Conditional, Selector, Caller, Root, Node, First};
  // Seven frames are the flow's root frame and one for each of the six nodes. The comparison below
  // therefore starts at index 1.
  ASSERT_EQ(Working()->Frames.Num(), 7);
  for (INT i = 0; i < 6; ++i) EXPECT_EQ(Working()->Frames[i + 1]->Node, Expected[i]) << i;
  // The root has no fixed parent, so it answers with the hook stored in its frame on the stack
  // that is asked.
  EXPECT_EQ(Root->GetParentNode(Instance, Working()), Caller);
}

TEST_F(GSOBLogicNodesTest, ASelectorRunsOneBranch) {
  MakeFlows();
  // Each case describes a selector by its conditions' answers, its number of actions and whether
  // it has a default.
  struct FCase {
    std::vector<UBOOL> Conditions;
    INT Actions;
    UBOOL bDefault;
    // Index of the action that starts (Actions for the default), -1 for none.
    INT Started;
  };
  // In the first row conditions 1 and 2 both hold and action 1 starts, so the first match wins. In
  // the last row there are no actions, so Started 0 equals Actions and stands for the default.
  const FCase Cases[] = {
      {{FALSE, TRUE, TRUE}, 3, TRUE, 1}, {{TRUE, TRUE, TRUE}, 2, TRUE, 2},  // three conditions, two actions: only the default
      {{TRUE, TRUE}, 3, FALSE, -1},                                         // lengths differ and no default
      {{FALSE, FALSE}, 2, TRUE, 2},      {{FALSE, FALSE}, 2, FALSE, -1},   {{}, 0, TRUE, 0},
  };
  for (const FCase& Case : Cases) {
    const INT Index = static_cast<INT>(&Case - Cases);
    auto* Node = New<UGSOBSelectorNode>();
    std::vector<UTestKindCondition*> Conditions;
    // The new condition goes into the node's list and the test's own vector in one step, so the
    // test can ask later whether it was evaluated.
    for (UBOOL Answer : Case.Conditions) Node->mConditionList.AddItem(Conditions.emplace_back(Condition(Answer)));
    std::vector<UTestKindAction*> Actions;
    for (INT i = 0; i < Case.Actions; ++i) Node->mActionList.AddItem(Actions.emplace_back(Action()));
    UTestKindAction* Default = Case.bDefault ? Action() : nullptr;
    Node->mDefaultAction = Default;
    EXPECT_EQ(Node->Run(Instance, Main, &Event), Case.Started >= 0) << Index;
    // When the lists differ in length the pairs can't be trusted to match, so the selector goes to
    // the default without asking a condition.
    if (Case.Actions != static_cast<INT>(Case.Conditions.size())) {
      for (UTestKindCondition* Tested : Conditions) EXPECT_EQ(Tested->LastEventType, -1) << Index << ": no condition is tested";
    }
    // A negative Started is sorted out first, since it must not be used as an index. With 2
    // actions, Started 2 means the default and 1 means Actions[1].
    const UObject* Expected = Case.Started < 0 ? nullptr : (Case.Started == Case.Actions ? Default : Actions[Case.Started]);
    EXPECT_EQ(WorkingActive(), Expected) << Index;
    for (INT i = 0; i < Case.Actions; ++i) EXPECT_EQ(Actions[i]->Runs, i == Case.Started ? 1 : 0) << Index << " action " << i;
    if (Case.Started < 0) {
      EXPECT_EQ(Working()->Frames.Num(), 1) << Index << ": nothing started, no frame stays";
    } else {
      Merge();
      // The default is recorded as the index just past the last action: in the second row, with 2
      // actions, the state is 2.
      EXPECT_EQ(static_cast<FGSOBehaviorNodeFrame*>(Main->FindFrameForNode(Node))->State, Case.Started) << Index;
      CompleteTop();
      EXPECT_TRUE(Node->IsFinished(Instance, Main, Node)) << Index;
      EXPECT_FALSE(Node->Run(Instance, Main, &Event)) << Index << ": one branch per activation";
      // The finished selector's frame is still on the main stack. It is dropped along with the
      // working frames so that the next case begins with root frames alone.
      Main->ResetToRoot();
    }
    Working()->ResetToRoot();
  }
}

TEST_F(GSOBLogicNodesTest, AConditionalChoosesItsBranchOnce) {
  MakeFlows();
  for (UBOOL Answer : {TRUE, FALSE}) {
    auto* Node = New<UGSOBConditionalNode>();
    Node->mCondition = Condition(Answer);
    UTestKindAction* OnTrue = Action();
    UTestKindAction* OnFalse = Action();
    Node->mTrueConditionAction = OnTrue;
    Node->mFalseConditionAction = OnFalse;
    EXPECT_TRUE(Node->Run(Instance, Main, &Event));
    // Both branches are filled in, so the active action shows which was chosen and not merely that
    // one was there.
    EXPECT_EQ(WorkingActive(), Answer ? OnTrue : OnFalse);
    Merge();
    // The frame keeps the answer itself, 1 for the true branch and 0 for the false one.
    EXPECT_EQ(static_cast<FGSOBehaviorNodeFrame*>(Main->FindFrameForNode(Node))->State, Answer ? 1 : 0);
    CompleteTop();
    EXPECT_TRUE(Node->IsFinished(Instance, Main, Node));
    // The frame on the main stack marks the choice as made. The node must not evaluate its
    // condition again, or one event could run both branches.
    EXPECT_FALSE(Node->Run(Instance, Main, &Event)) << "the chosen branch has run";
    Main->ResetToRoot();
  }
  // Without a condition, or without the chosen branch, nothing runs and nothing stays.
  auto* Bare = New<UGSOBConditionalNode>();
  Bare->mTrueConditionAction = Action();
  // A branch alone is not enough: a missing condition is not taken as one that holds.
  EXPECT_FALSE(Bare->Run(Instance, Main, &Event));
  Bare->mCondition = Condition(FALSE);
  // Now the condition answers FALSE, and there is no false branch to run.
  EXPECT_FALSE(Bare->Run(Instance, Main, &Event));
  EXPECT_EQ(Working()->Frames.Num(), 1);
  // A condition that holds never falls back on the other branch.
  auto* OnlyFalse = New<UGSOBConditionalNode>();
  OnlyFalse->mCondition = Condition(TRUE);
  UTestKindAction* Other = Action();
  OnlyFalse->mFalseConditionAction = Other;
  EXPECT_FALSE(OnlyFalse->Run(Instance, Main, &Event));
  EXPECT_EQ(Other->Runs, 0);
  EXPECT_EQ(Working()->Frames.Num(), 1);
}

TEST_F(GSOBLogicNodesTest, WithoutRoomForItsFrameNoKindRunsItsChildren) {
  // Each kind over one action, on a flow whose working stack is full.
  UTestKindAction* Below = nullptr;
  // Gives a node of any kind one willing action below it. Each cast yields null for the other
  // kinds, so just the matching line takes effect.
  auto Over = [&](UGSOBehaviorLogicNode* _Node) {
    Below = Action();
    if (auto* AsSequence = Cast<UGSOBSequenceNode>(_Node)) AsSequence->mChildList.AddItem(Below);
    if (auto* AsSelector = Cast<UGSOBSelectorNode>(_Node)) AsSelector->mDefaultAction = Below;
    if (auto* AsConditional = Cast<UGSOBConditionalNode>(_Node)) {
      AsConditional->mCondition = Condition(TRUE);
      AsConditional->mTrueConditionAction = Below;
    }
    if (auto* AsHook = Cast<UGSOBSubTreeHookNode>(_Node)) AsHook->mSubTree = SubTree(Below);
    if (auto* AsParallel = Cast<UGSOBParallelFlowNode>(_Node)) AsParallel->mFlowNode = Below;
    return _Node;
  };
  MakeFlows();
  UGSOBehaviorLogicNode* Nodes[] = {Over(New<UGSOBSequenceNode>()), Over(New<UGSOBSelectorNode>()), Over(New<UGSOBConditionalNode>()),
                                    Over(New<UGSOBSubTreeHookNode>())};
  // The actions are read back from the nodes because Below holds only the one made last.
  UTestKindAction* Children[] = {Cast<UTestKindAction>(Cast<UGSOBSequenceNode>(Nodes[0])->mChildList[0]),
                                 Cast<UTestKindAction>(Cast<UGSOBSelectorNode>(Nodes[1])->mDefaultAction),
                                 Cast<UTestKindAction>(Cast<UGSOBConditionalNode>(Nodes[2])->mTrueConditionAction),
                                 Cast<UTestKindAction>(Cast<UGSOBSubTreeHookNode>(Nodes[3])->mSubTree->mSubTreeNode)};
  // Fills the working stack until another logic frame no longer fits. The loop needs no body, as
  // the push is its condition.
  while (Working()->PushFrame(GSOFRAME_Logic, System)) {
  }
  const INT Filled = Working()->Frames.Num();
  // The action below each node would start if asked, so 0 runs means the node gave up before it
  // reached its child. A child run without its parent's frame would have nothing to return to.
  for (INT i = 0; i < 4; ++i) {
    EXPECT_FALSE(Nodes[i]->Run(Instance, Main, &Event)) << *Nodes[i]->GetClass()->GetName();
    EXPECT_EQ(Children[i]->Runs, 0) << *Nodes[i]->GetClass()->GetName();
    EXPECT_EQ(Working()->Frames.Num(), Filled);
  }
  // A parallel branch whose flow gets no stack is not forked.
  for (INT i = System->mFlowRequirements.Num() - 1; i >= 0; --i) {
    if (System->mFlowRequirements[i].mFlowId == GSOFLOW_FirstBranch) System->mFlowRequirements.Remove(i);
  }
  UGSOBParallelFlowNode* Fork = Parallel(Action());
  // The branch flow has no requirement any more, so there is nothing to size its stack by, and the
  // fork has to fail without running its branch.
  EXPECT_FALSE(Fork->Run(Instance, Main, &Event));
  EXPECT_EQ(Cast<UTestKindAction>(Fork->mFlowNode)->Runs, 0);
  EXPECT_EQ(Instance->FindMainStack(GSOFLOW_FirstBranch), nullptr) << "the flow went back";
}

TEST_F(GSOBLogicNodesTest, FourParallelFlowsRunBesideTheMainOneAndAFifthIsRefused) {
  MakeFlows();
  std::vector<UTestKindAction*> Branches;
  std::vector<UGSOBehaviorLogicNode*> Forks;
  // Five forks are made for four branch flows, so the last one must find none free.
  for (INT i = 0; i < 5; ++i) Forks.push_back(Parallel(Branches.emplace_back(Action())));
  UTestKindAction* Own = Action();
  // The forks take no turn in the sequence: one Run starts both branches and then Own on the main
  // flow.
  UGSOBSequenceNode* Node = Sequence({Forks[0], Forks[1], Own});
  // The parent goes on with its own children in the same pass.
  EXPECT_TRUE(Node->Run(Instance, Main, &Event));
  EXPECT_EQ(WorkingActive(), Own);
  EXPECT_TRUE(Forks[2]->Run(Instance, Main, &Event));
  EXPECT_TRUE(Forks[3]->Run(Instance, Main, &Event));
  for (BYTE Flow = GSOFLOW_FirstBranch; Flow <= GSOFLOW_LastBranch; ++Flow) {
    // Flows are handed out in order, so fork 0 has the first branch flow and fork 3 the last.
    const INT Index = Flow - GSOFLOW_FirstBranch;
    EXPECT_EQ(WorkingActive(Flow), Branches[Index]) << Index;
    // The fork's frame lies on the branch's own working stack, not on the main flow that ran the
    // fork.
    const auto* Frame = static_cast<FGSOFrameKind5*>(Working(Flow)->FindFrameForNode(Forks[Index]));
    ASSERT_NE(Frame, nullptr) << Index;
    EXPECT_EQ(Frame->FlowId, Flow);
    EXPECT_EQ(Frame->State & 1, 1) << "work below it holds the flow";
  }
  EXPECT_FALSE(Forks[4]->Run(Instance, Main, &Event)) << "no fifth parallel flow";
  EXPECT_EQ(Branches[4]->Runs, 0);
  // The main flow and four branches. The refused fork added no stack.
  EXPECT_EQ(Instance->MainStacks.Num(), 5);

  // A branch that starts nothing gives its flow back.
  Instance->ReleaseFlow(GSOFLOW_LastBranch);
  UGSOBParallelFlowNode* Idle = Parallel(Action(TRUE));
  EXPECT_FALSE(Idle->Run(Instance, Main, &Event));
  EXPECT_EQ(Instance->FindMainStack(GSOFLOW_LastBranch), nullptr);
  // A probe asks the branch on its own flow and forks nothing.
  Working()->ResetToRoot();
  UTestKindAction* Probed = Action();
  // The answer is TRUE because the branch would start. Yet the flow is gone afterwards, so a probe
  // costs no lasting flow.
  EXPECT_TRUE(Parallel(Probed)->Run(Instance, Main, &Probe));
  EXPECT_EQ(Instance->FindMainStack(GSOFLOW_LastBranch), nullptr);
  // The action's Run was called once for the probe. This counter does not mean that the action
  // became active.
  EXPECT_EQ(Probed->Runs, 1);
}

TEST_F(GSOBLogicNodesTest, AQueuedEventIsCopiedForTheBranch) {
  MakeFlows();
  FGloamSmartObjectEvent Queued;
  Queued.mExecutionMode = SOEVENTMODE_OwnedByFlow;
  Queued.mActionId = FName(TEXT("Open"));
  // The event is a local of the caller, while a branch may outlive the call that forked it. The
  // flow therefore can't just keep the pointer.
  EXPECT_TRUE(Parallel(Action())->Run(Instance, Main, &Queued));
  // The copy is held in the root frame of the branch's working stack, the same field that Merge
  // carries over.
  const FGloamSmartObjectEvent* Held = Working(GSOFLOW_FirstBranch)->GetRootFrame()->Event;
  ASSERT_NE(Held, nullptr);
  EXPECT_NE(Held, &Queued) << "the flow owns a copy";
  // The copy must agree in content, the action id included, although its address differs.
  EXPECT_TRUE(Held->IsEqual(Queued));
  // The held event is moved to the running stack before the flow is released, as it would be in a
  // normal pass.
  Merge(GSOFLOW_FirstBranch);
  Instance->ReleaseFlow(GSOFLOW_FirstBranch);
}

TEST_F(GSOBLogicNodesTest, ASubTreeThatStartsNothingLeavesNoFrameAndAHookThatLoopsStops) {
  MakeFlows();
  // The only action refuses, so the frames the hook and the root had pushed must all be taken
  // back.
  UGSOBSubTreeHookNode* Caller = Hook(SubTree(Action(TRUE)));
  EXPECT_FALSE(Caller->Run(Instance, Main, &Event));
  EXPECT_EQ(Working()->Frames.Num(), 1);

  // A hook whose sub-tree calls it again, and a sibling after it.
  auto* Root = New<UGSOBSubTreeRootNode>();
  UGSOBSubTreeHookNode* Loop = Hook(Root);
  UTestKindAction* After = Action();
  // The loop is closed in a second step, since the hook needs the root before the root can be
  // given the sequence that contains the hook.
  Root->mSubTreeNode = Sequence({Loop, After});
  // The system's tree is used for the sizing and validation below. The run itself starts directly
  // at the hook.
  System->mLogicNode = Sequence({Loop});
  // The capture has to exist before the run and the sizing, so that the message about the loop is
  // caught.
  FScopedLogCapture Log;
  EXPECT_TRUE(Loop->Run(Instance, Main, &Event)) << "the run stops at the hook met again and goes on";
  // Meeting the hook again counts as a child that started nothing, so the inner sequence moves on
  // to its second child.
  EXPECT_EQ(WorkingActive(), After);
  Working()->ResetToRoot();
  TArray<FGSOFlowMeasure> Rows;
  System->ComputeFlowRequirement(Instance, GSOFLOW_Main, Rows);
  // System, sequence, hook, root, sequence, action: the loop is sized once.
  EXPECT_EQ(Rows[0].mLargestDepth, 6);
  // mDepth is the depth at the current point of the walk and must be back at 0 once every node has
  // been left.
  EXPECT_EQ(Rows[0].mDepth, 0);
  EXPECT_TRUE(Log.Contains(TEXT("leads back to it"))) << *Log.GetText();
  TArray<FGSOValidationMessage> Errors;
  System->Validate(Errors);
  // The hook is met twice, in the system's sequence and inside its own sub-tree, but the loop
  // gives one message, and the validation ends.
  ASSERT_EQ(Errors.Num(), 1);
  EXPECT_EQ(Errors[0].Text, FString::Printf(TEXT("GSOBSubTreeHookNode: mSubTree %s leads back to this hook"), *Root->GetPathName()));
}

TEST_F(GSOBLogicNodesTest, ASubTreeEnteredThroughTwoHooksAnswersTheLastOnThatFlow) {
  MakeFlows();
  UTestKindAction* Inside = Action();
  UGSOBSubTreeRootNode* Root = SubTree(Inside);
  UGSOBSubTreeHookNode* First = Hook(Root);
  UGSOBSubTreeHookNode* Second = Hook(Root);
  // The first hook enters the root in the usual way, and Merge puts both frames below the action
  // on the main stack.
  ASSERT_TRUE(First->Run(Instance, Main, &Event));
  Merge();
  EXPECT_EQ(Root->GetParentNode(Instance, Main), First);
  // The action is done and the flow is back at the root, whose frame is on top: the second hook
  // enters the same frame.
  CompleteTop();
  ASSERT_EQ(Main->GetTopFrame()->Node, Root);
  // The root's frame is already on top, so no second one is pushed. The new hook is added to the
  // list in that frame.
  ASSERT_TRUE(Second->Run(Instance, Main, &Event));
  const auto* Frame = static_cast<const FGSOFrameKind2*>(Main->GetTopFrame());
  // Both hooks are kept in the order of entry, First at index 0 and Second at index 1, and the
  // last one is the root's parent for now.
  ASSERT_EQ(Frame->HookCount, 2);
  EXPECT_EQ(Frame->Hooks[0], First);
  EXPECT_EQ(Root->GetParentNode(Instance, Main), Second) << "the hook entered last";
  // Another flow entered it through the first hook only.
  Instance->EnsureFlow(GSOFLOW_FirstBranch);
  UGSOBehaviorExecutionStack* Branch = Instance->FindMainStack(GSOFLOW_FirstBranch);
  // The root is entered directly here, with the hook given by hand, so the branch flow gets a
  // frame with First alone.
  ASSERT_TRUE(Root->EnterFromHook(Instance, Branch, &Event, First));
  EXPECT_EQ(Root->GetParentNode(Instance, Working(GSOFLOW_FirstBranch)), First);
  // The hooks are stored per flow and not in the shared root node, so entering on the branch has
  // not changed the answer for the main flow.
  EXPECT_EQ(Root->GetParentNode(Instance, Main), Second);
  // Leaving through the second hook hands the root back to the first.
  Root->LeaveToHook(Instance, Main, &Event);
  EXPECT_EQ(Root->GetParentNode(Instance, Main), First);
  Working()->ResetToRoot();
  // The frames are dropped before the flow is released.
  Working(GSOFLOW_FirstBranch)->ResetToRoot();
  Instance->ReleaseFlow(GSOFLOW_FirstBranch);
}

TEST_F(GSOBLogicNodesTest, ValidationReportsEachKindsProblems) {
  auto* Empty = New<UGSOBConditionGroup>();
  auto* Holey = New<UGSOBConditionGroup>();
  // One valid condition at index 0, then empty entries at 1 and 2, so each use of this group must
  // give two messages with those indices.
  Holey->mConditions.AddItem(Condition(TRUE));
  Holey->mConditions.AddItem(nullptr);
  Holey->mConditions.AddItem(nullptr);

  auto* NoChildren = Sequence({});
  // Validation removes empty entries before it counts. One child is left, which is enough, so no
  // message is expected.
  auto* Nulls = Sequence({nullptr, Action(), nullptr});
  auto* Long = Sequence({});
  // One more than the 128 that the frame byte can address.
  for (INT i = 0; i < 129; ++i) Long->mChildList.AddItem(Action());
  auto* Mismatch = New<UGSOBSelectorNode>();
  Mismatch->mConditionList.AddItem(Condition(TRUE));
  Mismatch->mConditionList.AddItem(Empty);
  // The empty entry is removed before the others are checked. Holey moves from index 3 to 2, the
  // index its messages name, and three conditions face one action.
  Mismatch->mConditionList.AddItem(nullptr);
  Mismatch->mConditionList.AddItem(Holey);
  Mismatch->mActionList.AddItem(Action());
  auto* Nothing = New<UGSOBSelectorNode>();
  auto* NoCondition = New<UGSOBConditionalNode>();
  auto* GroupCondition = New<UGSOBConditionalNode>();
  GroupCondition->mCondition = Holey;
  // The branch has a problem of its own, so its message must follow those of the conditional that
  // contains it.
  GroupCondition->mTrueConditionAction = NoChildren;
  auto* EmptyGroup = New<UGSOBConditionalNode>();
  EmptyGroup->mCondition = Empty;
  // One branch of either kind is enough. Here the false one alone is set, and no message about the
  // branches is expected.
  EmptyGroup->mFalseConditionAction = Action();

  const struct {
    UGSOBehaviorLogicNode* Node;
    std::vector<FString> Expected;
  } Cases[] = {
      {NoChildren, {TEXT("GSOBSequenceNode: mChildList must have at least 1 child")}},
      {Nulls, {}},
      {Long, {TEXT("GSOBSequenceNode: mChildList has 129 children, at most 128 can run")}},
      {Mismatch,
       {TEXT("GSOBSelectorNode: For each condition specified in mConditionList, you must have a corresponding action in mActionList"),
        TEXT("GSOBSelectorNode: mConditionList index 1 containing a ConditionGroup must contain at least a condition"),
        TEXT("GSOBSelectorNode: mConditionList index 2 containing a ConditionGroup contain an invalid condition at index 1"),
        TEXT("GSOBSelectorNode: mConditionList index 2 containing a ConditionGroup contain an invalid condition at index 2")}},
      {Nothing,
       {TEXT(
           "GSOBSelectorNode: In a Selector node you must specified at least 1 condition->action mapping and optionaly a default action")}},
      {NoCondition,
       {TEXT("GSOBConditionalNode: mCondition must contain valid data"),
        TEXT("GSOBConditionalNode: Either mFalseConditionAction or mTrueConditionAction must contain valid data")}},
      {GroupCondition,
       {TEXT("GSOBConditionalNode: mCondition that contain a ConditionGroup contain an invalid condition at index 1"),
        TEXT("GSOBConditionalNode: mCondition that contain a ConditionGroup contain an invalid condition at index 2"),
        TEXT("GSOBSequenceNode: mChildList must have at least 1 child")}},
      {EmptyGroup, {TEXT("GSOBConditionalNode: mCondition that contain a ConditionGroup must contain at least a condition")}},
  };
  for (const auto& Case : Cases) {
    TArray<FGSOValidationMessage> Errors;
    Case.Node->Validate(Errors);
    // The lists are compared as a whole, so an extra message or another order fails too.
    EXPECT_EQ(Texts(Errors), Case.Expected) << &Case - Cases;
    for (const FGSOValidationMessage& Message : Errors) {
      EXPECT_EQ(Message.Level, 1) << *Message.Text << ": every message is an error";
      EXPECT_EQ(Message.Flag, 0) << *Message.Text;
    }
  }
  // Validate changes the tree it checks: of three entries, one is left.
  EXPECT_EQ(Nulls->mChildList.Num(), 1) << "empty entries are removed";
  EXPECT_EQ(Mismatch->mConditionList.Num(), 3);
}

TEST_F(GSOBLogicNodesTest, LinkingGivesEachKindsChildrenTheirParentAndASubTreeRootNone) {
  UTestKindAction* Paired = Action();
  UTestKindAction* Unpaired = Action();
  UTestKindAction* Default = Action();
  auto* Choice = New<UGSOBSelectorNode>();
  Choice->mConditionList.AddItem(Condition(TRUE));
  // The second condition is empty, which leaves the second action without anything that could
  // choose it.
  Choice->mConditionList.AddItem(nullptr);
  Choice->mActionList.AddItem(Paired);
  Choice->mActionList.AddItem(Unpaired);
  Choice->mDefaultAction = Default;
  UTestKindAction* Inside = Action();
  UGSOBSubTreeRootNode* Root = SubTree(Inside);
  UGSOBSubTreeHookNode* Caller = Hook(Root);
  UTestKindAction* Branch = Action();
  UGSOBParallelFlowNode* Fork = Parallel(Branch);
  auto* Top = Sequence({Choice, Caller, Fork});
  System->mLogicNode = Top;
  // Linking starts at the system and must reach each kind's children, including those behind the
  // hook.
  System->LinkTree(Instance, nullptr);

  EXPECT_EQ(Paired->mParentNode, Choice);
  EXPECT_EQ(Unpaired->mParentNode, nullptr) << "an action without its condition is never chosen";
  EXPECT_EQ(Default->mParentNode, Choice);
  EXPECT_EQ(Caller->mParentNode, Top);
  EXPECT_TRUE(Root->bLinked);
  // Several hooks can share one root, so a single parent pointer couldn't be right for all of
  // them. The parent is found through the frame at run time.
  EXPECT_EQ(Root->mParentNode, nullptr) << "a sub-tree root is reached through hooks";
  EXPECT_EQ(Inside->mParentNode, Root);
  EXPECT_EQ(Branch->mParentNode, Fork);
  FString Description;
  Caller->GetDescription(Description);
  EXPECT_EQ(Description, FString::Printf(TEXT("\"%s\""), *Root->GetPathName()));

  // At run time a hook's reset leaves the shared sub-tree linked; the tree's own reset undoes the rest.
  System->ResetRuntimeLinks();
  EXPECT_EQ(Paired->mParentNode, nullptr);
  EXPECT_EQ(Caller->mParentNode, nullptr);
  // Other hooks may still use the sub-tree, so the reset that comes through one hook stops before
  // it. The root has to be reset by itself.
  EXPECT_EQ(Inside->mParentNode, Root);
  Root->ResetRuntimeLinks();
  EXPECT_EQ(Inside->mParentNode, nullptr);
}

TEST_F(GSOBLogicNodesTest, SizingCountsEachFlowAndGivesParallelBranchesTheirRows) {
  // The sizes are asked for and not written as numbers, so the sums below hold when a frame type
  // grows.
  const INT Root = GetBehaviorFrameSize(GSOFRAME_Root);
  const INT Branch = GetBehaviorFrameSize(GSOFRAME_Branch);
  const INT ActionBytes = GetBehaviorFrameSize(GSOFRAME_Action);
  const INT Fork = GetBehaviorFrameSize(GSOFRAME_ParallelFlow);
  // sequence [action, parallel(sequence [action, action]), action]
  System->mLogicNode = Sequence({Action(), Parallel(Sequence({Action(), Action()})), Action()});
  TArray<FGSOFlowMeasure> Rows;
  System->ComputeFlowRequirement(Instance, GSOFLOW_Main, Rows);
  ASSERT_EQ(Rows.Num(), 2);
  // One child runs at a time, so siblings share the same room and the deepest path counts. System
  // frame, sequence frame and action frame make the depth of 3.
  EXPECT_EQ(Rows[0].mLargestBytes, Root + Branch + ActionBytes);
  EXPECT_EQ(Rows[0].mLargestDepth, 3);
  // The branch's path is root frame, fork, inner sequence and action, hence the depth of 4. None
  // of it is added to the main flow's row.
  EXPECT_EQ(Rows[1].mLargestBytes, Root + Fork + Branch + ActionBytes) << "the branch's row, over a system frame of its own";
  EXPECT_EQ(Rows[1].mLargestDepth, 4);
  // A probe flow counts only the actions (and sub-tree roots).
  System->ComputeFlowRequirement(Instance, GSOFLOW_Event, Rows);
  // The rows are rebuilt at each call: the branch's row from before is gone. The sequences push no
  // frame for a probe, which leaves the root and one action.
  ASSERT_EQ(Rows.Num(), 1);
  EXPECT_EQ(Rows[0].mLargestBytes, Root + ActionBytes);

  // The group-event flow sizes only the first action that takes the group event.
  auto* Selector = New<UGSOBSelectorNode>();
  UTestKindCondition* Asked = Condition(FALSE);
  Selector->mConditionList.AddItem(Asked);
  Selector->mConditionList.AddItem(Condition(TRUE));
  // The branches differ in depth on purpose. This one would give 5 frames, the default 6 and the
  // second action 3, so the measured depth tells which was sized.
  Selector->mActionList.AddItem(Sequence({Sequence({Action()})}));
  Selector->mActionList.AddItem(Action());
  Selector->mDefaultAction = Sequence({Sequence({Sequence({Action()})})});
  System->mLogicNode = Selector;
  System->ComputeFlowRequirement(Instance, GSOFLOW_Request, Rows);
  EXPECT_EQ(Rows[0].mLargestDepth, 3) << "system, selector, second action";
  // The condition was really evaluated during sizing, with the request event, and its answer FALSE
  // is what ruled the deeper branch out.
  EXPECT_EQ(Asked->LastEventType, SOEVENT_Request) << "asked about the group event";
}

// The same kinds driven by the tree's executor: the instance sizes its flows from the tree and
// runs events and ticks on them.
class GSOBLogicNodesExecutorTest : public GSOBLogicNodesTest {
protected:
  // The flows still running give their event copies back.
  void TearDown() override { Instance->StopFlows(GSOFLOW_None); }
  UTestStepAction* Step(UBOOL _bCompleteInStart = FALSE) {
    auto* Made = New<UTestStepAction>();
    Made->bCompleteInStart = _bCompleteInStart;
    return Made;
  }
  void Start(UGSOBehaviorLogicNode* _Root, BYTE _Mode) {
    // The tree has to be in place before Initialize, since the flows are sized from it.
    System->mLogicNode = _Root;
    Instance->Initialize(Instance->Owner);
    // The mode decides when the work happens. With SOEVENTMODE_OwnedByFlow the first action starts
    // at the next Tick. With SOEVENTMODE_KeptOnMainFlow, actions that complete at once have all
    // run when the call returns.
    Event.mExecutionMode = _Mode;
    FGloamSORequestResult Result;
    Instance->StartEventOnMainFlow(&Event, Result);
    EXPECT_EQ(Result.mStatus, 0) << "the tree takes the event";
  }
  static constexpr FLOAT Frame = 1.f / 30.f;
};

TEST_F(GSOBLogicNodesExecutorTest, ThreeActionsInASequenceStartOnePerPass) {
  UTestStepAction* Actions[] = {Step(), Step(), Step()};
  // The call only makes the first action active, which is why no start has been counted yet.
  Start(Sequence({Actions[0], Actions[1], Actions[2]}), SOEVENTMODE_OwnedByFlow);
  EXPECT_EQ(Actions[0]->Starts, 0) << "an action starts at the next update";
  for (INT i = 0; i < 3; ++i) {
    // From the second round on, this one tick does two things: it completes the action marked done
    // in the round before and starts the next one.
    Instance->Tick(Frame);
    for (INT j = 0; j < 3; ++j) EXPECT_EQ(Actions[j]->Starts, j <= i ? 1 : 0) << "tick " << i << ", action " << j;
    // The second tick changes nothing. It shows that the running action is ticked and not started
    // anew.
    Instance->Tick(Frame);
    EXPECT_EQ(Actions[i]->Starts, 1) << "a running action is not started again";
    Actions[i]->bDone = TRUE;
  }
  EXPECT_TRUE(Instance->IsFlowBusy(nullptr)) << "the last one runs until its tick";
  // The last action was marked done in the final round, so it takes this further tick to complete
  // it and end the sequence.
  Instance->Tick(Frame);
  EXPECT_FALSE(Instance->IsBusyAnywhere()) << "the sequence finished after its third child";
  EXPECT_EQ(Instance->MainStacks.Num(), 0) << "an idle instance lets its flows go";
}

TEST_F(GSOBLogicNodesExecutorTest, ARequestRunToRestRunsEverySequencedActionThatCompletesAtOnce) {
  UTestStepAction* Actions[] = {Step(TRUE), Step(TRUE), Step(TRUE)};
  // No Tick is called in this test. Each action completes in its start, and the executor goes on
  // to the next child within the same call.
  Start(Sequence({Actions[0], Actions[1], Actions[2]}), SOEVENTMODE_KeptOnMainFlow);
  for (UTestStepAction* Action : Actions) EXPECT_EQ(Action->Starts, 1);
  EXPECT_FALSE(Instance->IsBusyAnywhere());
}

TEST_F(GSOBLogicNodesExecutorTest, AFifthParallelFlowIsNotStartedAndAFinishedBranchLetsItsFlowGo) {
  std::vector<UTestStepAction*> Branches;
  std::vector<UGSOBehaviorLogicNode*> Children;
  for (INT i = 0; i < 5; ++i) Children.push_back(Parallel(Branches.emplace_back(Step())));
  UTestStepAction* Own = Step();
  auto* Root = Sequence({});
  for (UGSOBehaviorLogicNode* Child : Children) Root->mChildList.AddItem(Child);
  // Own stands after all five forks, so it starts only if the sequence passes the refused one as
  // well.
  Root->mChildList.AddItem(Own);
  Start(Root, SOEVENTMODE_OwnedByFlow);
  // The four flows exist as soon as the event is taken, before any of their actions has started.
  for (BYTE Flow = GSOFLOW_FirstBranch; Flow <= GSOFLOW_LastBranch; ++Flow) EXPECT_NE(Instance->FindMainStack(Flow), nullptr) << Flow;
  Instance->Tick(Frame);
  for (INT i = 0; i < 4; ++i) EXPECT_EQ(Branches[i]->Starts, 1) << i;
  EXPECT_EQ(Branches[4]->Starts, 0) << "no fifth parallel flow";
  EXPECT_EQ(Own->Starts, 1) << "the main flow goes on beside its branches";

  Branches[1]->bDone = TRUE;
  Instance->Tick(Frame);
  // Flows are handed out in child order, so branch 1 runs on the second branch flow. Its neighbour
  // and the main flow must not be touched when it ends.
  EXPECT_EQ(Instance->FindMainStack(GSOFLOW_FirstBranch + 1), nullptr) << "the finished branch's flow went back";
  EXPECT_NE(Instance->FindMainStack(GSOFLOW_FirstBranch), nullptr);
  EXPECT_TRUE(Instance->IsFlowBusy(Instance->FindMainStack(GSOFLOW_Main)));
}

TEST_F(GSOBLogicNodesExecutorTest, AGroupEventStartsNothingOnABranchItsFlowWasNotSizedFor) {
  // The request flow is sized with a group event of interactant type 4: the event handler's
  // selector sizes only the branch whose condition holds for it. A player's group event (type 0)
  // that picks a deeper branch finds no room and starts nothing; sized for it, it starts.
  for (UBOOL bDeepSized : {FALSE, TRUE}) {
    UTestStepAction* Shallow = Step();
    UTestStepAction* Deep = Step();
    UGSOBehaviorLogicNode* DeepBranch = Deep;
    // Each turn wraps the branch in one more sequence. With a frame for each of 60 levels, it
    // can't fit into room measured for the shallow branch.
    for (INT i = 0; i < 60; ++i) DeepBranch = Sequence({DeepBranch});
    auto* ForSizing = New<UTestInteractantCondition>();
    ForSizing->Types = 1u << 4;
    auto* ForPlayer = New<UTestInteractantCondition>();
    // In the second round this condition holds for type 4 too, so the sizing event and the
    // player's event pick the same branch.
    ForPlayer->Types = bDeepSized ? ((1u << 0) | (1u << 4)) : (1u << 0);
    auto* Handler = New<UGSOBSelectorNode>();
    // Order matters because the first condition that holds wins. With bDeepSized, ForPlayer stands
    // first and sizing for type 4 takes the deep branch. Otherwise ForSizing comes first and the
    // shallow branch is measured. A player's event meets ForPlayer alone in either round.
    Handler->mConditionList.AddItem(bDeepSized ? ForPlayer : ForSizing);
    Handler->mConditionList.AddItem(bDeepSized ? ForSizing : ForPlayer);
    // The actions are swapped together with the conditions, so the deep branch stays paired with
    // ForPlayer.
    Handler->mActionList.AddItem(bDeepSized ? DeepBranch : Shallow);
    Handler->mActionList.AddItem(bDeepSized ? Shallow : DeepBranch);
    UGSOBSequenceNode* Top = Sequence({Step()});
    // The selector is the sequence's event handler and not one of its children, so the group event
    // reaches it without the sequence having started.
    Top->mEventHandler = Handler;
    System->mLogicNode = Top;
    // Both rounds use the same system node. Its requirements are emptied so that the second tree
    // is measured and does not run on the sizes of the first.
    System->mFlowRequirements.Empty();
    Instance->Initialize(Instance->Owner);

    FGloamSmartObjectEvent Group;
    Group.InitSmartObjectEvent(SOET_GroupEvent, 1, Instance->Owner, FName(), 0, 3, SOEVENTMODE_KeptOnMainFlow, FName(), 0);
    FGloamSORequestResult Result;
    Instance->HandleEvent(&Group, Result);
    EXPECT_EQ(Deep->Starts, bDeepSized ? 1 : 0) << bDeepSized;
    EXPECT_EQ(Shallow->Starts, 0) << bDeepSized << ": the selector does not fall back";
    // Status 0 means the event was taken. Status 2 is the answer when the chosen branch found no
    // room.
    EXPECT_EQ(Result.mStatus, bDeepSized ? 0 : 2) << bDeepSized;
    if (!bDeepSized) {
      for (UGSOBehaviorExecutionStack* Stack : Instance->SecondStacks) EXPECT_EQ(Stack->Frames.Num(), 1) << "no frame stays";
    }
    // The flows are stopped before the links are reset, so nothing is still running on the tree
    // when the next round replaces it.
    Instance->StopFlows(GSOFLOW_None);
    System->ResetRuntimeLinks();
  }
}

TEST_F(GSOBLogicNodesExecutorTest, ASubTreeRunsThroughItsHookAndHandsBackToIt) {
  UTestStepAction* Inside[] = {Step(), Step()};
  UTestStepAction* After = Step();
  UGSOBSubTreeHookNode* Caller = Hook(SubTree(Sequence({Inside[0], Inside[1]})));
  Start(Sequence({Caller, After}), SOEVENTMODE_OwnedByFlow);
  for (INT i = 0; i < 2; ++i) {
    // The first tick starts Inside[0]. The second completes it and starts Inside[1].
    Instance->Tick(Frame);
    EXPECT_EQ(Inside[i]->Starts, 1) << i;
    Inside[i]->bDone = TRUE;
  }
  // One tick completes the last inner action, leaves the sub-tree and its hook, and starts the
  // outer sequence's next child.
  Instance->Tick(Frame);
  EXPECT_EQ(After->Starts, 1) << "the hook's parent goes on once the sub-tree is done";
  UGSOBehaviorExecutionStack* Running = Instance->FindMainStack(GSOFLOW_Main);
  ASSERT_NE(Running, nullptr);
  // Hook and root must both have left the flow by the time After runs. A frame that stayed would
  // make the sub-tree look unfinished.
  EXPECT_EQ(Running->FindFrameForNode(Caller), nullptr);
  EXPECT_EQ(Running->FindFrameForNode(Caller->mSubTree), nullptr);
}

}  // namespace
