// Behaviour trees on pooled execution stacks: the arena's bounds and the frames' layout, the pools'
// size classes and upkeep, the flows a tree instance keeps and how it merges the answers of its
// flows to a request.
#include "BehaviorTree/GSOBehaviorTree.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GloamSmartObjectPools.h"
#include "GloamGameInfo.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnPackage.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A tree whose flows answer events with the status each flow is given.
class UTestAnsweringTree : public UGSOBehaviorSystemNode {
  DECLARE_CLASS(UTestAnsweringTree, UGSOBehaviorSystemNode, 0, SOBehaviorTests)

public:
  TMap<INT, INT> StatusByFlow;
  void HandleEventOnFlow(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack* _Stack, FGloamSmartObjectEvent*,
                         FGloamSORequestResult& _Result) override {
    const INT* Status = _Stack ? StatusByFlow.Find(_Stack->FlowId) : nullptr;
    if (!Status) return;
    _Result.mResultCode = 1;
    _Result.mStatus = static_cast<BYTE>(*Status);
  }
};
IMPLEMENT_CLASS(UTestAnsweringTree) {}

class GSOBehaviorExecutionTest : public testing::Test {
protected:
  GSOBehaviorExecutionTest() : Level(TEXT("BehaviorMap")) {
    UObject::StaticRegisterNativePackage(TEXT("SOBehaviorTests"), [](FNativePackageContents& P) { P.Class<UTestAnsweringTree>(); });
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
    Pools = Game->SmartObjectPoolsManager;
  }

  UGSOBehaviorExecutionStack* MakeStack(INT _Capacity) {
    auto* Stack = ConstructObject<UGSOBehaviorExecutionStack>(UObject::GetTransientPackage());
    Stack->SetArenaSize(_Capacity);
    return Stack;
  }
  UGSOBehaviorTreeInstance* MakeInstance(UGSOBehaviorSystemNode* _Tree) {
    auto* Instance = ConstructObject<UGSOBehaviorTreeInstance>(UObject::GetTransientPackage());
    Instance->Tree = _Tree;
    return Instance;
  }
  INT CountPooled(BYTE _SizeClass) const {
    INT Count = 0;
    for (const FGSOStackPoolRecord& Record : Pools->StackPool) Count += Record.SizeClass == _SizeClass ? 1 : 0;
    return Count;
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  UGloamSmartObjectPoolsManager* Pools = nullptr;
};

TEST_F(GSOBehaviorExecutionTest, FramesFillTheArenaExactlyAndPopByTheirKindsSize) {
  const INT Root = GetBehaviorFrameSize(GSOFRAME_Root);
  const INT Action = GetBehaviorFrameSize(GSOFRAME_Action);
  ASSERT_GT(Root, 0);
  ASSERT_GT(Action, 0);
  EXPECT_EQ(GetBehaviorFrameSize(39), 0);
  EXPECT_EQ(GetBehaviorFrameSize(-1), 0);

  // Room for the root and exactly two action frames.
  UGSOBehaviorExecutionStack* Stack = MakeStack(Root + 2 * Action);
  Stack->Initialize(nullptr, GSOFLOW_Main, 4);
  ASSERT_EQ(Stack->Frames.Num(), 1);
  BYTE* const AfterRoot = Stack->ArenaTop;
  EXPECT_EQ(AfterRoot - Stack->ArenaBase, Root);
  ASSERT_TRUE(Stack->PushFrame(GSOFRAME_Action, Stack));
  EXPECT_TRUE(Stack->PushFrame(GSOFRAME_Action, Stack)) << "a frame that ends exactly at the arena's end fits";
  EXPECT_FALSE(Stack->PushFrame(GSOFRAME_Action, Stack)) << "one byte more does not";
  EXPECT_EQ(Stack->Frames.Num(), 3) << "a failed push leaves the stack as it was";

  BYTE* const Top = Stack->ArenaTop;
  Stack->PopFrame();
  EXPECT_EQ(Top - Stack->ArenaTop, Action);
  Stack->PushFrame(GSOFRAME_Throw, Stack);
  EXPECT_EQ(Stack->Frames.Num(), 2) << "the throw frame is larger than the room left";
  Stack->ResetToRoot();
  EXPECT_EQ(Stack->Frames.Num(), 1);
  EXPECT_EQ(Stack->ArenaTop, AfterRoot);

  // One byte short of two action frames.
  UGSOBehaviorExecutionStack* Short = MakeStack(Root + 2 * Action - 1);
  Short->Initialize(nullptr, GSOFLOW_Main, 4);
  EXPECT_TRUE(Short->PushFrame(GSOFRAME_Action, Short));
  EXPECT_FALSE(Short->PushFrame(GSOFRAME_Action, Short));
}

TEST_F(GSOBehaviorExecutionTest, EveryKindStaysAlignedWithItsDefaultsAndCopiesThroughItsKind) {
  UGSOBehaviorExecutionStack* Stack = MakeStack(8192);
  Stack->Initialize(nullptr, GSOFLOW_Main, 40);
  // Each frame a node of its own, so that adopting them copies rather than merges.
  TArray<UObject*> Nodes;
  for (INT Kind = 1; Kind < GSOFRAME_KindCount; ++Kind) {
    Nodes.AddItem(ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage()));
    EXPECT_EQ(GetBehaviorFrameSize(Kind) % 16, 0) << Kind;
    FGSOBehaviorFrame* Frame = Stack->PushFrame(Kind, Nodes.Last());
    ASSERT_TRUE(Frame) << Kind;
    // Frames after the first hold pointers too: each starts on a 16-byte boundary.
    EXPECT_EQ(reinterpret_cast<UPTRINT>(Frame) % 16, 0u) << Kind;
    EXPECT_EQ(Frame->GetKind(), Kind);
  }
  // A kind's default survives the zero fill: kind 9 starts ready.
  EXPECT_EQ(static_cast<FPicklockFrame*>(Stack->Frames[9])->mPicklockFlags & PICKLOCK_Ready, (DWORD)PICKLOCK_Ready);

  // A second stack takes the frames: copies that still answer their kind.
  UGSOBehaviorExecutionStack* Other = MakeStack(8192);
  Other->Initialize(nullptr, GSOFLOW_Main, 40);
  Other->AdoptFrames(Stack);
  ASSERT_EQ(Other->Frames.Num(), Stack->Frames.Num());
  for (INT i = 1; i < Other->Frames.Num(); ++i) {
    EXPECT_NE(Other->Frames[i], Stack->Frames[i]);
    EXPECT_EQ(Other->Frames[i]->GetKind(), i);
  }
  TArray<UObject*> Reported;
  Other->ReportFrameObjects(Reported);
  EXPECT_TRUE(Reported.ContainsItem(Nodes.Last())) << "the copies report their node";

  // A frame of the node on top is handed to the node to merge, not stacked again.
  UGSOBehaviorExecutionStack* Merging = MakeStack(8192);
  Merging->Initialize(nullptr, GSOFLOW_Main, 4);
  Merging->PushFrame(GSOFRAME_Action, Stack->Frames[1]->Node);
  UGSOBehaviorExecutionStack* Carried = MakeStack(8192);
  Carried->Initialize(nullptr, GSOFLOW_Main, 4);
  Carried->PushFrame(GSOFRAME_Action, Stack->Frames[1]->Node);
  Carried->PushFrame(GSOFRAME_Action, Stack);
  Merging->AdoptFrames(Carried);
  ASSERT_EQ(Merging->Frames.Num(), 3);
  EXPECT_EQ(Merging->Frames[2]->Node, Stack);
}

TEST_F(GSOBehaviorExecutionTest, AFrameBuiltWhereAnotherWasStartsWithItsStateCleared) {
  UGSOBehaviorExecutionStack* Stack = MakeStack(1024);
  Stack->Initialize(nullptr, GSOFLOW_Main, 4);
  // Kinds whose state runs from after the flags word to the record's last word.
  for (INT Kind : {1, 3, static_cast<INT>(GSOFRAME_PersistentPickUp), static_cast<INT>(GSOFRAME_Throw)}) {
    const INT Size = GetBehaviorFrameSize(Kind);
    constexpr INT StateStart = 20;
    FGSOBehaviorFrame* Used = Stack->PushFrame(Kind, Stack);
    ASSERT_TRUE(Used) << Kind;
    std::memset(reinterpret_cast<BYTE*>(Used) + StateStart, 0xAB, Size - StateStart);
    Stack->PopFrame();
    BYTE* const Fresh = reinterpret_cast<BYTE*>(Stack->PushFrame(Kind, Stack));
    ASSERT_EQ(Fresh, reinterpret_cast<BYTE*>(Used)) << "the pop gives back exactly the frame's bytes";
    for (INT i = StateStart; i < Size - 4; ++i) ASSERT_EQ(Fresh[i], 0) << "kind " << Kind << " byte " << i;
    Stack->PopFrame();
  }
}

// A kind pushed by its type builds the same record as by its number, over the same dirty bytes.
template <INT Kind> void ExpectTypedPushMatchesNumbered(UGSOBehaviorExecutionStack* _Typed, UGSOBehaviorExecutionStack* _Numbered) {
  for (UGSOBehaviorExecutionStack* Stack : {_Typed, _Numbered}) {
    std::memset(Stack->ArenaTop, 0xAB, Stack->ArenaBase + Stack->ArenaCapacity - Stack->ArenaTop);
  }
  BYTE* const Start = _Typed->ArenaTop;
  FGSOBehaviorFrame* const Typed = _Typed->PushFrame<Kind>(_Typed);
  FGSOBehaviorFrame* const Numbered = _Numbered->PushFrame(Kind, _Typed);
  ASSERT_TRUE(Typed && Numbered) << Kind;
  const INT Size = GetBehaviorFrameSize(Kind);
  EXPECT_EQ(reinterpret_cast<BYTE*>(Typed), Start) << Kind;
  EXPECT_EQ(_Typed->ArenaTop - Start, Size) << Kind;
  EXPECT_EQ(_Typed->GetTopFrame(), Typed) << Kind;
  EXPECT_EQ(Typed->GetKind(), Kind);
  EXPECT_EQ(Typed->Node, _Typed) << Kind;
  // Past the table of operations: the node, the flags, the kind's defaults and its cleared state.
  // A node frame's last 4 bytes can be padding that neither path writes.
  const INT Compared = Kind == GSOFRAME_Root ? Size : Size - 4;
  EXPECT_EQ(std::memcmp(reinterpret_cast<BYTE*>(Typed) + 8, reinterpret_cast<BYTE*>(Numbered) + 8, Compared - 8), 0) << Kind;
  _Typed->PopFrame();
  _Numbered->PopFrame();
  EXPECT_EQ(_Typed->ArenaTop, Start) << Kind;
}

TEST_F(GSOBehaviorExecutionTest, AKindPushedByItsTypeIsTheRecordOfItsNumber) {
  UGSOBehaviorExecutionStack* Typed = MakeStack(2048);
  UGSOBehaviorExecutionStack* Numbered = MakeStack(2048);
  Typed->Initialize(nullptr, GSOFLOW_Main, 4);
  Numbered->Initialize(nullptr, GSOFLOW_Main, 4);
  ExpectTypedPushMatchesNumbered<GSOFRAME_Action>(Typed, Numbered);
  ExpectTypedPushMatchesNumbered<1>(Typed, Numbered);
  ExpectTypedPushMatchesNumbered<4>(Typed, Numbered);
  ExpectTypedPushMatchesNumbered<5>(Typed, Numbered);
  ExpectTypedPushMatchesNumbered<9>(Typed, Numbered);
  ExpectTypedPushMatchesNumbered<GSOFRAME_Throw>(Typed, Numbered);
  ExpectTypedPushMatchesNumbered<24>(Typed, Numbered);
  ExpectTypedPushMatchesNumbered<28>(Typed, Numbered);

  // A typed push that does not fit fails and leaves the stack as it was.
  UGSOBehaviorExecutionStack* Small = MakeStack(GetBehaviorFrameSize(GSOFRAME_Root) + GetBehaviorFrameSize(GSOFRAME_Throw) - 1);
  Small->Initialize(nullptr, GSOFLOW_Main, 4);
  BYTE* const Top = Small->ArenaTop;
  EXPECT_FALSE(Small->PushFrame<GSOFRAME_Throw>(Small));
  EXPECT_EQ(Small->ArenaTop, Top);
  EXPECT_EQ(Small->Frames.Num(), 1);
  EXPECT_TRUE(Small->PushFrame<GSOFRAME_Action>(Small));
}

TEST_F(GSOBehaviorExecutionTest, ThePoolServesRequestsFromTheSmallestFittingFreeClass) {
  // Initialize: three pairs of 400 bytes, two of 800, one of 1200, one of 1600.
  ASSERT_EQ(Pools->StackPool.Num(), 7);
  EXPECT_EQ(CountPooled(0), 3);
  EXPECT_EQ(CountPooled(1), 2);
  EXPECT_EQ(CountPooled(2), 1);
  EXPECT_EQ(CountPooled(3), 1);
  for (const FGSOStackPoolRecord& Record : Pools->StackPool) {
    EXPECT_EQ(Record.StackA->ArenaCapacity, GetStackClassCapacity(Record.SizeClass));
    EXPECT_EQ(Record.Flags, 0u);
  }

  // 401 bytes: class 1, then 2, then 3, and only then a new class-1 pair.
  const BYTE Expected[] = {1, 1, 2, 3};
  for (BYTE SizeClass : Expected) {
    const FGSOStackPoolRecord* Record = Pools->AcquireStackPair(nullptr, GSOFLOW_Main, 401, 4);
    ASSERT_TRUE(Record);
    EXPECT_EQ(Record->SizeClass, SizeClass);
    EXPECT_EQ(Record->Flags, GSOPOOL_InUse);
  }
  const FGSOStackPoolRecord* Made = Pools->AcquireStackPair(nullptr, GSOFLOW_Main, 401, 4);
  ASSERT_EQ(Pools->StackPool.Num(), 8);
  EXPECT_EQ(Made->SizeClass, 1);
  EXPECT_EQ(Made->Flags, GSOPOOL_InUse | GSOPOOL_OnDemand);
  EXPECT_EQ(Made->StackA->ArenaCapacity, 800);
  EXPECT_EQ(Made->StackA->FlowId, GSOFLOW_Main);
  EXPECT_EQ(Made->StackB->GetRootFrame()->GetKind(), GSOFRAME_Root);
}

TEST_F(GSOBehaviorExecutionTest, OnDemandPairsLeaveTenSecondsAfterTheirLastRelease) {
  // A flow measured above the largest class gets its whole size, never a pooled pair.
  const FGSOStackPoolRecord* Large = Pools->AcquireStackPair(nullptr, GSOFLOW_Main, 2000, 4);
  ASSERT_EQ(Pools->StackPool.Num(), 8);
  EXPECT_EQ(Large->SizeClass, 3);
  EXPECT_EQ(Large->StackA->ArenaCapacity, 2000);
  UGSOBehaviorExecutionStack* A = Large->StackA;
  UGSOBehaviorExecutionStack* B = Large->StackB;

  // A filled pair keeps its idle time; the on-demand one gets 10.
  const FGSOStackPoolRecord* Pooled = Pools->AcquireStackPair(nullptr, GSOFLOW_Main, 100, 4);
  Pools->ReleaseStackPair(Pooled->StackA, Pooled->StackB);
  EXPECT_EQ(Pools->StackPool[0].IdleTime, 0.f);
  EXPECT_EQ(Pools->StackPool[0].Flags, 0u);
  Pools->ReleaseStackPair(A, B);
  EXPECT_EQ(Pools->StackPool[7].IdleTime, 10.f);
  EXPECT_EQ(A->FlowId, GSOFLOW_None);

  Pools->Tick(6.f);
  ASSERT_EQ(Pools->StackPool.Num(), 8);
  // Taken again before its time is up, it stays; its next release counts anew.
  Pools->StackPool[7].Flags |= GSOPOOL_InUse;
  Pools->Tick(6.f);
  ASSERT_EQ(Pools->StackPool.Num(), 8);
  Pools->ReleaseStackPair(A, B);
  EXPECT_EQ(Pools->StackPool[7].IdleTime, 10.f);
  Pools->Tick(9.f);
  EXPECT_EQ(Pools->StackPool.Num(), 8);
  Pools->Tick(1.f);
  EXPECT_EQ(Pools->StackPool.Num(), 7) << "discarded in the tick where its time reaches 0";
  EXPECT_EQ(A->ArenaCapacity, 0);
}

TEST_F(GSOBehaviorExecutionTest, AnEventMergesTheAnswersOfEveryFlow) {
  struct FCase {
    INT First;
    INT Second;
    BYTE Merged;
  };
  for (const FCase& Case : {FCase{2, 0, 0}, FCase{2, 5, 7}, FCase{2, 2, 2}, FCase{0, 0, 0}}) {
    auto* Tree = ConstructObject<UTestAnsweringTree>(UObject::GetTransientPackage());
    Tree->SetFlowRequirement(GSOFLOW_Main, 200, 4);
    Tree->SetFlowRequirement(3, 200, 4);
    Tree->StatusByFlow.Set(GSOFLOW_Main, Case.First);
    Tree->StatusByFlow.Set(3, Case.Second);
    UGSOBehaviorTreeInstance* Instance = MakeInstance(Tree);
    Instance->EnsureFlow(GSOFLOW_Main);
    ASSERT_EQ(Instance->AllocateFlow(), 3);
    FGloamSmartObjectEvent Event;
    Event.bIsEventType = 1;
    FGloamSORequestResult Result;
    Instance->HandleEvent(&Event, Result);
    EXPECT_EQ(Result.mResultCode, 0) << Case.First << " " << Case.Second;
    EXPECT_EQ(Result.mStatus, Case.Merged) << Case.First << " " << Case.Second;
    Instance->StopFlows(GSOFLOW_None);
    EXPECT_EQ(Instance->MainStacks.Num(), 0);
  }

  // Nobody answers: origin 0, status 7.
  UGSOBehaviorTreeInstance* Silent = MakeInstance(ConstructObject<UTestAnsweringTree>(UObject::GetTransientPackage()));
  FGloamSmartObjectEvent Event;
  FGloamSORequestResult Result;
  Result.mObject = Silent;
  Event.bIsEventType = 1;
  Silent->HandleEvent(&Event, Result);
  EXPECT_EQ(Result.mResultCode, 0);
  EXPECT_EQ(Result.mStatus, 7);
  EXPECT_FALSE(Result.mObject);
}

TEST_F(GSOBehaviorExecutionTest, BranchFlowsTakeTheSmallestFreeIdAndBudgetsAreMeasuredOnce) {
  auto* Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
  UGSOBehaviorTreeInstance* Instance = MakeInstance(Tree);
  Instance->ComputeFlowBudgets();
  for (BYTE Flow = 0; Flow <= GSOFLOW_LastBranch; ++Flow) ASSERT_TRUE(Tree->GetFlowRequirement(Flow)) << Flow;
  EXPECT_EQ(Tree->GetFlowRequirement(GSOFLOW_Main)->mArenaBytes, GetBehaviorFrameSize(GSOFRAME_Root));

  for (BYTE Flow : {BYTE(2), BYTE(3), BYTE(5)}) Instance->EnsureFlow(Flow);
  Instance->EnsureFlow(3);
  ASSERT_EQ(Instance->MainStacks.Num(), 3) << "a flow that has its pair takes no other";
  EXPECT_EQ(Instance->AllocateFlow(), 4);
  EXPECT_EQ(Instance->AllocateFlow(), 6);
  EXPECT_EQ(Instance->AllocateFlow(), GSOFLOW_None);
  EXPECT_EQ(Instance->MainStacks.Num(), Instance->SecondStacks.Num());
  EXPECT_FALSE(Instance->IsSecondFlowResultSet(1)) << "a flow without stacks";
  Instance->AbortAllFlows();
  EXPECT_EQ(Instance->MainStacks.Num(), 5) << "aborting idle flows changes nothing";
  Instance->StopFlows(GSOFLOW_None);
  for (const FGSOStackPoolRecord& Record : Pools->StackPool) EXPECT_FALSE(Record.Flags & GSOPOOL_InUse);

  // No descriptor for flow 1 but one for flow 0 with bytes: flow 1 is not measured.
  auto* Given = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
  Given->SetFlowRequirement(GSOFLOW_Event, 300, 3);
  MakeInstance(Given)->ComputeFlowBudgets();
  EXPECT_FALSE(Given->GetFlowRequirement(GSOFLOW_Request));
  EXPECT_EQ(Given->GetFlowRequirement(GSOFLOW_Event)->mArenaBytes, 300);
}

TEST_F(GSOBehaviorExecutionTest, AnEventOwnedByItsFlowGoesWithTheFlow) {
  struct FCountedEvent : FGloamSmartObjectEvent {
    INT* Deleted;
    explicit FCountedEvent(INT* _Deleted) : Deleted(_Deleted) {}
    ~FCountedEvent() override { ++*Deleted; }
  };
  auto* Tree = ConstructObject<UGSOBehaviorSystemNode>(UObject::GetTransientPackage());
  UGSOBehaviorTreeInstance* Instance = MakeInstance(Tree);
  Instance->ComputeFlowBudgets();
  Instance->EnsureFlow(GSOFLOW_Main);
  INT Deleted = 0;
  auto* Event = new FCountedEvent(&Deleted);
  Event->mExecutionMode = SOEVENTMODE_OwnedByFlow;
  Instance->FindMainStack(GSOFLOW_Main)->GetRootFrame()->Event = Event;
  EXPECT_EQ(Instance->GetFlowEvent(GSOFLOW_Main), Event);
  Instance->ReleaseFlow(GSOFLOW_Main);
  EXPECT_EQ(Deleted, 1);
  EXPECT_FALSE(Instance->GetFlowEvent(GSOFLOW_Main));
}

}  // namespace
