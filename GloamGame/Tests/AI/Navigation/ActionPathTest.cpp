// Action paths over waypoint routes: the route walk (next links, investigation graph members),
// labels and node indexes, the saved record (variables, counts, where the NPC stood and which way
// it walked) and its resumption, the execution limit and the manager's registry of roots.
#include "GloamInvestigationGraph.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointAction.h"
#include "Navigation/WaypointNodeIterator.h"
#include "TestLevelBuilder.h"
#include "UnArchiveMemory.h"
#include "UnLevel.h"
#include "UnObjPackage.h"
#include "UnPawn.h"
#include "Waypoint.h"
#include "Navigation/WaypointPatrol.h"

#include <gtest/gtest.h>

// Waypoints that answer the few operations a path reaches beyond links and labels as a placed
// waypoint does, and count the paths they are handed.
class ARouteTestWaypoint : public AWaypoint {
  DECLARE_CLASS(ARouteTestWaypoint, AWaypoint, 0, ActionPathTest)

public:
  using AWaypoint::FindAction;
  using AWaypoint::GetWaypointAttributeToModify;
  // Counts handovers, not distinct paths: a node given the same path twice reads 2. The tests on
  // handing out rely on that difference.
  INT mPathsGiven = 0;
  UBOOL mbStops = FALSE;

  void SetActionPath(UActionPathObject* _Path) override {
    // Keeping the pointer matters as much as counting it, because GetWaypointAttributeToModify
    // below goes through mActionPath.
    ++mPathsGiven;
    mActionPath = _Path;
  }
  INT FindAction(UWaypointAction* _Action) override { return mActions.FindItemIndex(_Action); }
  UWaypointAttribute* GetWaypointAttributeToModify(INT _Index) override {
    // Hands out the path's own copy, so a write through it leaves the placed attribute alone.
    // Without a path, or when the index yields no attribute, the answer is null.
    UWaypointAttribute* Attribute = GetWaypointAttribute(_Index);
    return mActionPath && Attribute ? mActionPath->GetAttributeCopy(this, Attribute) : nullptr;
  }
  // The routes here do not branch.
  IWaypointInterface* SelectNextWaypoint(BYTE _Direction, UActionPathExecutionContext* /*_Context*/) override {
    // Direction 0 follows the first next link and any other value the first previous link, so a
    // route must be linked both ways to be walked back.
    return _Direction == 0 ? GetNextWaypoint(0) : GetPreviousWaypoint(0);
  }
  // The stop kind is left unwritten; the pawn start test switches mbStops to change which node is
  // chosen.
  UBOOL NeedMovementStop(UActionPathExecutionContext* /*_Context*/, INT& /*_OutStopKind*/) override { return mbStops; }
};
IMPLEMENT_CLASS(ARouteTestWaypoint) {}

// Investigation counterpart of the waypoint above. It needs just the counting, since its tests
// look at walks, labels and handovers and run no actions.
class ARouteTestInvestigation : public AWaypointInvestigation {
  DECLARE_CLASS(ARouteTestInvestigation, AWaypointInvestigation, 0, ActionPathTest)

public:
  INT mPathsGiven = 0;

  void SetActionPath(UActionPathObject* _Path) override {
    ++mPathsGiven;
    mActionPath = _Path;
  }
};
IMPLEMENT_CLASS(ARouteTestInvestigation) {}

namespace {

class ActionPathTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs before every test of the fixture, while the native package stays registered for
    // the whole process, so the registration has to be guarded.
    if (!UObject::IsNativePackageRegistered(TEXT("ActionPathTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("ActionPathTest"), [](FNativePackageContents& P) {
        P.Class<ARouteTestWaypoint>();
        P.Class<ARouteTestInvestigation>();
      });
    }
    Level.AddFloor(FVector(0, 0, 0), 8000.f, 8000.f);
    Level.Build();
  }

  // The name given here is what walks print and what records and the manager look up. A failed
  // spawn is reported without ending the test, and null is returned.
  template <class T = ARouteTestWaypoint> T* Spawn(const TCHAR* _Name, FLOAT _X = 0.f) {
    T* Waypoint = Level.Spawn<T>(FVector(_X, 0.f, 0.f), FRotator(), FName(_Name));
    EXPECT_TRUE(Waypoint) << _Name;
    return Waypoint;
  }
  // Fills both ends of the link. The order of calls counts: the walk takes a node's last added
  // link first, so swapping two Link calls changes the expected order.
  static void Link(AWaypoint* _From, AWaypoint* _To) {
    _From->mNextWaypoints.AddItem(_To);
    _To->mPreviousWaypoints.AddItem(_From);
  }
  // The nodes' names in walk order.
  static FString Walk(IWaypointInterface* _Start) {
    FString Names;
    for (FWaypointNodeIterator It(_Start); It; It.Next()) {
      if (Names.Len()) Names += TEXT(" ");
      Names += It.GetCurrent()->GetWaypointObject()->GetName();
    }
    return Names;
  }
  // A straight route A -> B -> C -> D labelled 0 to 3, each waypoint with two actions.
  UActionPathObject* Straight() {
    const TCHAR* Names[] = {TEXT("A"), TEXT("B"), TEXT("C"), TEXT("D")};
    for (INT Index = 0; Index < 4; ++Index) {
      // Places the waypoints at X = 0, 100, 200 and 300; the pawn start test works out its
      // distances from this spacing.
      Route[Index] = Spawn(Names[Index], Index * 100.f);
      if (!Route[Index]) return nullptr;
      for (INT Action = 0; Action < 2; ++Action) {
        UWaypointAction* Made = ConstructObject<UWaypointAction_JoinPatrol>(Level.GetPackage());
        // The owner is given as a pair naming the same waypoint twice, the same form Ref() builds
        // for comparisons.
        Made->SetOwnerWaypoint({Route[Index], Route[Index]});
        Route[Index]->mActions.AddItem(Made);
      }
      if (Index > 0) Link(Route[Index - 1], Route[Index]);
    }
    // The links must be complete by now: creating the path hands it to the nodes reached by
    // walking from the root, so a waypoint linked later would be left without it.
    UActionPathObject* Path = CreateActionPath(Route[0]);
    // On this unbranched route a node's label equals its place in Route, which lets the tests use
    // one number for both.
    Path->LabelNodes();
    return Path;
  }
  static FGloamWaypointRef Ref(AWaypoint* _Waypoint) { return {_Waypoint, _Waypoint}; }

  FTestLevelBuilder Level{TEXT("ActionPathMap")};
  ARouteTestWaypoint* Route[4] = {};
};

TEST_F(ActionPathTest, NextLinksAreWalkedDepthFirstLastLinkFirstAndEachNodeOnce) {
  // Root's next waypoints are B then C: C's branch comes first. E links back to the root.
  AWaypoint* Root = Spawn(TEXT("Root"));
  AWaypoint* B = Spawn(TEXT("B"));
  AWaypoint* C = Spawn(TEXT("C"));
  AWaypoint* D = Spawn(TEXT("D"));
  AWaypoint* E = Spawn(TEXT("E"));
  Link(Root, B);
  Link(Root, C);
  Link(B, D);
  Link(C, E);
  Link(E, Root);
  Link(E, B);
  // After Root the walk takes C, its last link, then C's link E. Of E's links, Root has been
  // walked already and B has not, so B follows with its own link D.
  EXPECT_EQ(Walk(Root), TEXT("Root C E B D"));

  // The loop A -> B -> C -> A from A.
  AWaypoint* LA = Spawn(TEXT("LA"));
  AWaypoint* LB = Spawn(TEXT("LB"));
  AWaypoint* LC = Spawn(TEXT("LC"));
  Link(LA, LB);
  Link(LB, LC);
  Link(LC, LA);
  EXPECT_EQ(Walk(LA), TEXT("LA LB LC"));
  // Starting inside a loop still yields all of its nodes; the walk ends when the next link leads
  // back to its start.
  EXPECT_EQ(Walk(LB), TEXT("LB LC LA"));
  // A null start is allowed and gives an iterator that is finished at once, hence the empty
  // string.
  EXPECT_EQ(Walk(nullptr), TEXT(""));
}

TEST_F(ActionPathTest, AnInvestigationGraphIsWalkedFromTheRootOverItsMembersLastFirst) {
  ARouteTestInvestigation* Root = Spawn<ARouteTestInvestigation>(TEXT("Root"));
  ARouteTestInvestigation* A = Spawn<ARouteTestInvestigation>(TEXT("A"));
  ARouteTestInvestigation* B = Spawn<ARouteTestInvestigation>(TEXT("B"));
  // Without a graph the walk ends at its start, links or not.
  Root->mNextWaypoints.AddItem(A);
  EXPECT_EQ(Walk(Root), TEXT("Root"));

  // CreateActionPath chooses the class by the root: an investigation waypoint gets a graph, while
  // the plain route in a later test gets exactly UActionPathObject.
  UInvestigationGraph* Graph = Cast<UInvestigationGraph>(CreateActionPath(Root));
  ASSERT_TRUE(Graph);
  EXPECT_EQ(Graph->mRootWaypoint, Root);
  EXPECT_EQ(Root->GetActionPath(), Graph);
  EXPECT_EQ(Graph->GetOuter(), Root->GetOuter());
  EXPECT_TRUE(Graph->HasAnyFlags(RF_Transactional));
  // The members joined root, A, B (a null entry is passed over).
  Graph->mMemberWaypoints = {Root, A, nullptr, B};
  // The root comes first as the start of the walk. The members follow from last to first: B, the
  // skipped null, A, and Root again because it is a member too. Unlike the link walk, this one can
  // therefore show a node twice.
  EXPECT_EQ(Walk(Root), TEXT("Root B A Root"));

  // Labels are positions in the walk, and a later position overwrites an earlier one: Root is
  // labelled 0 at the start and 3 when met again as a member.
  Graph->LabelNodes();
  EXPECT_EQ(B->GetLabel(), 1);
  EXPECT_EQ(A->GetLabel(), 2);
  EXPECT_EQ(Root->GetLabel(), 3);
  // Lookup by index follows the walk rather than the stored labels, so Root answers to 0 as well
  // as to 3.
  EXPECT_EQ(Graph->GetNodeAtIndex(0), static_cast<IWaypointInterface*>(Root));
  EXPECT_EQ(Graph->GetNodeAtIndex(1), static_cast<IWaypointInterface*>(B));
  EXPECT_EQ(Graph->GetNodeAtIndex(3), static_cast<IWaypointInterface*>(Root));
  // The walk has four positions, 0 to 3; an index past either end gives null.
  EXPECT_EQ(Graph->GetNodeAtIndex(4), nullptr);
  EXPECT_EQ(Graph->GetNodeAtIndex(-1), nullptr);

  // The root, met twice in the walk, is handed the graph once.
  for (ARouteTestInvestigation* Node : {Root, A, B}) Node->mPathsGiven = 0;
  // The counts are cleared first because creating the graph had already handed it to Root.
  Graph->SetActionPathOnNodes(Root);
  for (ARouteTestInvestigation* Node : {Root, A, B}) EXPECT_EQ(Node->mPathsGiven, 1) << *Node->GetName();
  Root->mPathsGiven = 0;
  Graph->mMemberWaypoints = {Root};
  // With Root as sole member the walk is Root followed directly by Root, the shortest form of the
  // repeat.
  Graph->SetActionPathOnNodes(Root);
  EXPECT_EQ(Root->mPathsGiven, 1);
}

TEST_F(ActionPathTest, ARootsPathIsHandedToEveryNodeOfItsRoute) {
  ARouteTestWaypoint* A = Spawn(TEXT("A"));
  ARouteTestWaypoint* B = Spawn(TEXT("B"));
  ARouteTestWaypoint* C = Spawn(TEXT("C"));
  ARouteTestWaypoint* Elsewhere = Spawn(TEXT("Elsewhere"));
  Link(A, B);
  Link(B, C);
  Link(C, A);
  UActionPathObject* Path = CreateActionPath(A);
  ASSERT_TRUE(Path);
  // Compares the exact class, since a cast would also accept a subclass such as the investigation
  // graph.
  EXPECT_EQ(Path->GetClass(), UActionPathObject::StaticClass());
  EXPECT_EQ(Path->GetWaypointInterface(), static_cast<IWaypointInterface*>(A));
  for (ARouteTestWaypoint* Node : {A, B, C}) EXPECT_EQ(Node->GetActionPath(), Path) << *Node->GetName();
  // The root is handed it first as its owner, then as a node of the route.
  EXPECT_EQ(A->mPathsGiven, 2);
  EXPECT_EQ(B->mPathsGiven, 1);
  // A waypoint in the same level but not linked to the route must stay without a path.
  EXPECT_EQ(Elsewhere->GetActionPath(), nullptr);
}

FActionPathRecord RoundTrip(const FActionPathRecord& _Record) {
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  // The same archive operator both reads and writes, so it needs a record it may change; the copy
  // keeps the caller's one const.
  FActionPathRecord Saved = _Record;
  Writer << Saved;
  FMemoryReader Reader(Bytes);
  FActionPathRecord Loaded;
  Reader << Loaded;
  // Loading that asks for more bytes than saving wrote puts the reader in error, which shows the
  // two directions disagree on the layout.
  EXPECT_FALSE(Reader.IsError());
  return Loaded;
}

TEST_F(ActionPathTest, ChangedVariablesAndExecutionCountsComeBackThroughTheRecord) {
  UActionPathObject* Path = Straight();
  AWaypoint* B = Route[1];
  UWaypointVariableAttributeInt* Rounds = ConstructObject<UWaypointVariableAttributeInt>(Level.GetPackage());
  Rounds->mVariableName = FName(TEXT("Rounds"));
  UWaypointVariableAttributeBool* Alarm = ConstructObject<UWaypointVariableAttributeBool>(Level.GetPackage());
  Alarm->mVariableName = FName(TEXT("Alarm"));
  UWaypointVariableAttributeFloat* Pause = ConstructObject<UWaypointVariableAttributeFloat>(Level.GetPackage());
  Pause->mVariableName = FName(TEXT("Pause"));
  INT Index = 0;
  for (UWaypointAttribute* Attribute : {(UWaypointAttribute*)Rounds, (UWaypointAttribute*)Alarm, (UWaypointAttribute*)Pause}) {
    // Keeps mIndex equal to the attribute's position in mAttributes: 0 for Rounds, 1 for Alarm, 2
    // for Pause.
    Attribute->mIndex = Index++;
    B->mAttributes.AddItem(Attribute);
  }
  // The path makes its own copy of an attribute when asked for one, and changed values live there.
  // Two paths over one route can thus hold different values.
  Cast<UWaypointVariableAttributeInt>(Path->GetAttributeCopy(B, Rounds))->mValue = 7;
  Cast<UWaypointVariableAttributeBool>(Path->GetAttributeCopy(B, Alarm))->mValue = TRUE;
  Cast<UWaypointVariableAttributeFloat>(Path->GetAttributeCopy(B, Pause))->mValue = 2.5f;
  // The placed attributes keep their designed values.
  EXPECT_EQ(Rounds->mValue, 0);
  EXPECT_FALSE(Alarm->mValue);
  // Asking twice must give the same copy; a fresh one per call would lose the values written
  // above.
  EXPECT_EQ(Path->GetAttributeCopy(B, Rounds), Path->GetAttributeCopy(B, Rounds));

  UWaypointAction* Limited = Route[2]->mActions(0);
  Limited->MaxExecutions = 3;
  Path->IncrementActionExecutions(Limited);
  Path->IncrementActionExecutions(Limited);

  FActionPathRecord Record;
  Path->CreatePersistentRecord(Record);
  // Entries are grouped by waypoint: the three changed variables of B share one.
  ASSERT_EQ(Record.mAttributes.Num(), 1);
  EXPECT_EQ(Record.mAttributes(0).mWaypointName, TEXT("B"));
  // No context executes this path, so the record holds variables and counts but no position to
  // resume.
  EXPECT_EQ(Record.mFlags & FActionPathRecord::RECORDFLAG_ContextRunning, 0u);
  // Names that resolve to nothing are passed over; the rest still applies.
  Record.mAttributes.InsertItem({FString(TEXT("NoSuchWaypoint")), {{0, 99, 0.f}}}, 0);
  // The unknown names go in front of the real ones, so loading that gave up at the first miss
  // would lose B's values and the count of Limited.
  Record.mExecutionCounts.InsertItem({5, FString(TEXT("NoSuchAction"))}, 0);

  // A new path over the same route, as after loading.
  UActionPathObject* Loaded = CreateActionPath(Route[0]);
  Loaded->ApplyPersistentRecord(RoundTrip(Record));
  EXPECT_EQ(Cast<UWaypointVariableAttributeInt>(Loaded->GetAttributeCopy(B, Rounds))->mValue, 7);
  EXPECT_TRUE(Cast<UWaypointVariableAttributeBool>(Loaded->GetAttributeCopy(B, Alarm))->mValue);
  EXPECT_FLOAT_EQ(Cast<UWaypointVariableAttributeFloat>(Loaded->GetAttributeCopy(B, Pause))->mValue, 2.5f);
  // The unknown action left no entry behind; the one entry is Limited's.
  EXPECT_EQ(Loaded->mActionExecutions.Num(), 1);
  EXPECT_EQ(Loaded->mActionExecutions.FindRef(Limited), 2);
  // Two of three executions came back, so one more is allowed. The increment below makes it three,
  // and the limit is reached.
  EXPECT_TRUE(Loaded->IsBelowExecutionLimit(Limited));
  Loaded->IncrementActionExecutions(Limited);
  EXPECT_FALSE(Loaded->IsBelowExecutionLimit(Limited));
}

// A level filled from content has templates of its waypoints and actions under the same names,
// made before them: a record applies to the route's own.
TEST_F(ActionPathTest, ARecordsNamesFindTheRoutesOwnWaypointsAndActionsBeforeOthersOfThatName) {
  // The templates have to exist before Straight() spawns the route, so that a plain search by name
  // could meet them first.
  UPackage* Templates = UPackage::CreatePackage(TEXT("ActionPathTemplates"));
  ASSERT_TRUE(Templates);
  auto* TemplateB = ConstructObject<ARouteTestWaypoint>(Templates, FName(TEXT("B")));
  auto* TemplateAction = ConstructObject<UWaypointAction_JoinPatrol>(Templates, FName(TEXT("Counted")));
  ASSERT_TRUE(TemplateB && TemplateAction);
  UActionPathObject* Path = Straight();
  AWaypoint* B = Route[1];
  UWaypointVariableAttributeInt* Rounds = ConstructObject<UWaypointVariableAttributeInt>(Level.GetPackage());
  Rounds->mIndex = 0;
  B->mAttributes.AddItem(Rounds);
  // Gives the template an attribute and a path of its own, so that a record applied to the wrong B
  // would have somewhere to land and be noticed by the check on mAttributeEntries.
  TemplateB->mAttributes.AddItem(ConstructObject<UWaypointVariableAttributeInt>(Templates));
  TemplateB->mActionPath = ConstructObject<UActionPathObject>(Templates);
  Cast<UWaypointVariableAttributeInt>(Path->GetAttributeCopy(B, Rounds))->mValue = 7;
  UWaypointAction* Limited = Route[2]->mActions(0);
  // Both actions now bear the same name, which leaves membership of the route as the way to tell
  // them apart.
  ASSERT_TRUE(Limited->Rename(TEXT("Counted"), nullptr, REN_DoNotDirty));
  Limited->MaxExecutions = TemplateAction->MaxExecutions = 3;
  Path->IncrementActionExecutions(Limited);

  FActionPathRecord Record;
  Path->CreatePersistentRecord(Record);
  UActionPathObject* Loaded = CreateActionPath(Route[0]);
  Loaded->ApplyPersistentRecord(RoundTrip(Record));
  EXPECT_EQ(Cast<UWaypointVariableAttributeInt>(Loaded->GetAttributeCopy(B, Rounds))->mValue, 7);
  EXPECT_EQ(TemplateB->mActionPath->mAttributeEntries.Num(), 0) << "the template's path is left alone";
  EXPECT_EQ(Loaded->mActionExecutions.FindRef(Limited), 1);
  // Find tells a missing entry from a count of zero, which FindRef would not.
  EXPECT_EQ(Loaded->mActionExecutions.Find(TemplateAction), nullptr);
  // Later tests' routes have their own B.
  TemplateB->Rename(TEXT("TemplateB"), nullptr, REN_DoNotDirty);
}

TEST_F(ActionPathTest, TheExecutionLimitCountsOnlyLimitedActions) {
  UActionPathObject* Path = Straight();
  UWaypointAction* Unlimited = Route[0]->mActions(0);
  UWaypointAction* Twice = Route[0]->mActions(1);
  Twice->MaxExecutions = 2;
  // A null action counts as below the limit, and incrementing one further down is accepted without
  // effect.
  EXPECT_TRUE(Path->IsBelowExecutionLimit(nullptr));
  for (INT Run = 0; Run < 3; ++Run) {
    EXPECT_TRUE(Path->IsBelowExecutionLimit(Unlimited));
    Path->IncrementActionExecutions(Unlimited);
  }
  // Actions without a limit leave no entry, which also keeps them out of the saved counts.
  EXPECT_FALSE(Path->mActionExecutions.HasKey(Unlimited));
  Path->IncrementActionExecutions(nullptr);
  EXPECT_TRUE(Path->IsBelowExecutionLimit(Twice));
  Path->IncrementActionExecutions(Twice);
  EXPECT_TRUE(Path->IsBelowExecutionLimit(Twice));
  Path->IncrementActionExecutions(Twice);
  // With a limit of 2 the action may run at counts 0 and 1; at 2 it is refused.
  EXPECT_FALSE(Path->IsBelowExecutionLimit(Twice));
}

TEST_F(ActionPathTest, TheRecordKeepsTheWayTheNPCWalked) {
  struct FCase {
    INT Previous;  // -1: none
    INT Current;
    UBOOL bForwards;
  };
  // The direction follows from the labels: 1 to 2 rises and is forwards, 3 to 2 falls and is
  // backwards. The pair 2 to 0 shows the nodes need not be neighbours, and with no previous node
  // forwards is assumed.
  const FCase Cases[] = {{-1, 0, TRUE}, {1, 2, TRUE}, {3, 2, FALSE}, {2, 0, FALSE}};
  UActionPathObject* Path = Straight();
  for (const FCase& Case : Cases) {
    UActionPathExecutionContext* Context = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
    Context->mActionPath = Path;
    // The record is made from the path alone, which finds the context through this pointer. Start
    // would set it, but these contexts are filled in by hand.
    Path->mExecutingContext = Context;
    Context->mCurrentNode = Ref(Route[Case.Current]);
    if (Case.Previous >= 0) Context->mPreviousNode = Ref(Route[Case.Previous]);
    FActionPathRecord Record;
    Path->CreatePersistentRecord(Record);
    // Both sides are reduced to true or false, since the masked flag keeps its bit value and would
    // not equal TRUE by itself.
    EXPECT_EQ((Record.mFlags & FActionPathRecord::RECORDFLAG_Forwards) != 0, Case.bForwards != 0) << Case.Previous << " -> " << Case.Current;
    EXPECT_EQ(Record.mNodeLabel, Case.Current);
    // With no current action the index is -1, distinct from 0, the first action.
    EXPECT_EQ(Record.mActionIndex, -1);
  }
}

TEST_F(ActionPathTest, ARouteSavedWalkingBackwardsResumesThereOnceAndThenStartsNormally) {
  UActionPathObject* Path = Straight();
  // The NPC came from D (label 3) to C (label 2) and runs C's second action; B's first was bound.
  UActionPathExecutionContext* Running = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
  Running->mActionPath = Path;
  Path->mExecutingContext = Running;
  Running->mCurrentNode = Ref(Route[2]);
  Running->mPreviousNode = Ref(Route[3]);
  Running->mCurrentAction = Route[2]->mActions(1);
  Running->mBoundActions.Set(Route[1], Route[1]->mActions(0));
  Running->mBoundActions.Set(Route[3], Route[3]->mActions(1));
  FActionPathRecord Record;
  Path->CreatePersistentRecord(Record);
  // Compares the whole flag word: the missing RECORDFLAG_Forwards is what marks the walk as
  // backwards.
  EXPECT_EQ(Record.mFlags, (DWORD)FActionPathRecord::RECORDFLAG_ContextRunning);
  EXPECT_EQ(Record.mNodeLabel, 2);
  EXPECT_EQ(Record.mActionIndex, 1);
  // A pair packs the node's label into the low 32 bits and the action's index into the high 32.
  // B's first action is 1 + (0 << 32) = 1; D's second is 3 with a 1 in the high half.
  EXPECT_EQ(Record.mActionPairs, (TArray<QWORD>{1ull, 3ull | (1ull << 32)}));

  UActionPathObject* Loaded = CreateActionPath(Route[0]);
  Loaded->LabelNodes();
  Loaded->ApplyPersistentRecord(RoundTrip(Record));
  ASSERT_EQ(Loaded->GetRouteStartMode(), 1);

  UActionPathExecutionContext* First = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
  First->Start(Loaded, nullptr, nullptr, TRUE);
  EXPECT_EQ(First->mCurrentNode, Ref(Route[2]));
  // The previous node is worked out from the label and the direction: walking backwards at label 2
  // means the NPC came from label 3.
  EXPECT_EQ(First->mPreviousNode, Ref(Route[3]));
  EXPECT_EQ(First->mDirection, UActionPathExecutionContext::DIRECTION_Backwards);
  EXPECT_EQ(First->mResumeActionIndex, 1);
  EXPECT_EQ(Loaded->mExecutingContext, First);
  // Start uses up the saved position and leaves -1, so the second context below begins at the
  // root.
  EXPECT_EQ(Loaded->mSavedNodeIndex, -1);
  // Binding is a separate step after Start, and it needs the path, which Reset then lets go.
  First->BindPendingActions();
  EXPECT_EQ(First->mBoundActions.Num(), 2);
  EXPECT_EQ(First->mBoundActions.FindRef(Route[3]), Route[3]->mActions(1));
  First->Reset();
  // Reset undoes the link from both sides, leaving the path free for another context.
  EXPECT_EQ(Loaded->mExecutingContext, nullptr);
  EXPECT_EQ(First->mActionPath, nullptr);

  UActionPathExecutionContext* Second = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
  Second->Start(Loaded, nullptr, nullptr, TRUE);
  EXPECT_EQ(Second->mCurrentNode, Ref(Route[0]));
  EXPECT_EQ(Second->mDirection, UActionPathExecutionContext::DIRECTION_Forwards);
  EXPECT_EQ(Second->mResumeActionIndex, -1);
}

TEST_F(ActionPathTest, ARouteSavedOnItsFirstNodeResumesForwards) {
  UActionPathObject* Path = Straight();
  FActionPathRecord Record;
  Record.mFlags = FActionPathRecord::RECORDFLAG_ContextRunning | FActionPathRecord::RECORDFLAG_Forwards;
  // Label 1 is B, the second waypoint. With the forwards flag set, the previous node must come out
  // as A.
  Record.mNodeLabel = 1;
  Record.mActionIndex = 0;
  Path->ApplyPersistentRecord(Record);
  UActionPathExecutionContext* Context = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
  Context->Start(Path, nullptr, nullptr, TRUE);
  EXPECT_EQ(Context->mCurrentNode, Ref(Route[1]));
  EXPECT_EQ(Context->mPreviousNode, Ref(Route[0]));
  EXPECT_EQ(Context->mDirection, UActionPathExecutionContext::DIRECTION_Forwards);
  EXPECT_EQ(Context->mResumeActionIndex, 0);
}

TEST_F(ActionPathTest, SavedLabelsAndActionIndexesTheRouteNoLongerHasAreSkipped) {
  struct FCase {
    INT Label;
    INT Action;
    INT ExpectedNode;  // -1: none
    INT ExpectedResume;
  };
  // The route has labels 0 to 3 and two actions per node; a negative label was consumed, so the
  // route starts at its root.
  const FCase Cases[] = {{9, 0, -1, -1}, {-5, 0, 0, -1}, {2, 5, 2, -1}, {2, -3, 2, -1}, {3, 1, 3, 1}};
  UActionPathObject* Path = Straight();
  for (const FCase& Case : Cases) {
    FActionPathRecord Record;
    Record.mFlags = FActionPathRecord::RECORDFLAG_ContextRunning;
    Record.mNodeLabel = Case.Label;
    Record.mActionIndex = Case.Action;
    // In order: label 9 does not exist; label 2 has no action 7; label -1 is no node; label 1 with
    // action 1 is B's second action. The cast through DWORD keeps -1 in the low half, as sign
    // extension would fill the action's half too.
    Record.mActionPairs = {9ull, 2ull | (7ull << 32), (QWORD)(DWORD)-1 | (1ull << 32), 1ull | (1ull << 32)};
    // One path serves all cases, so each application must replace the position and pairs left by
    // the case before.
    Path->ApplyPersistentRecord(Record);
    UActionPathExecutionContext* Context = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
    Context->Start(Path, nullptr, nullptr, TRUE);
    // An unknown label such as 9 gives an empty reference and does not fall back to the root. A
    // known label with a bad action keeps its node and loses just the resume index.
    const FGloamWaypointRef Expected = Case.ExpectedNode >= 0 ? Ref(Route[Case.ExpectedNode]) : FGloamWaypointRef();
    EXPECT_EQ(Context->mCurrentNode, Expected) << Case.Label << "/" << Case.Action;
    EXPECT_EQ(Context->mResumeActionIndex, Case.ExpectedResume) << Case.Label << "/" << Case.Action;
    // Only the pair that names an action of the route is bound.
    Context->BindPendingActions();
    EXPECT_EQ(Context->mBoundActions.Num(), 1);
    EXPECT_EQ(Context->mBoundActions.FindRef(Route[1]), Route[1]->mActions(1));
    Context->Reset();
  }
}

TEST_F(ActionPathTest, APawnStartsAtTheNearestNodeOrTheNextOneWhenItStandsBetweenThem) {
  struct FCase {
    FLOAT X;
    UBOOL bNearestStops;
    INT Expected;
  };
  // The route runs along X, a waypoint every 100 units.
  const FCase Cases[] = {{140.f, FALSE, 2}, {140.f, TRUE, 1}, {60.f, FALSE, 1}, {-50.f, FALSE, 0}, {340.f, FALSE, 3}};
  UActionPathObject* Path = Straight();
  ASSERT_TRUE(Path);
  APawn* Pawn = Level.SpawnPawn(FVector(0.f, 300.f, 90.f), 30.f, 86.f);
  ASSERT_TRUE(Pawn);
  for (const FCase& Case : Cases) {
    // At X = 140, B (100) is nearest but already passed, so the start is C (200) unless B demands
    // a stop. At 60 B is nearest and still ahead. At -50 A is ahead, and at 340 D is passed but
    // has no next node.
    Route[1]->mbStops = Case.bNearestStops;
    Pawn->Location = FVector(Case.X, 20.f, 90.f);
    UActionPathExecutionContext* Context = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
    Context->Start(Path, nullptr, Pawn, FALSE);
    EXPECT_EQ(Context->mCurrentNode, Ref(Route[Case.Expected])) << Case.X << (Case.bNearestStops ? " stop" : "");
    EXPECT_EQ(Context->mPawns, (TArray<APawn*>{Pawn}));
    // Frees the shared path before the next case starts a new context on it.
    Context->Reset();
  }
}

TEST_F(ActionPathTest, ARecordWaitsInTheManagerUntilItsRootRegisters) {
  UActionPathManager* Manager = ConstructObject<UActionPathManager>(Level.GetPackage());
  FActionPathRecord Record;
  Record.mFlags = FActionPathRecord::RECORDFLAG_ContextRunning;
  Record.mNodeLabel = 1;
  // Waiting records are keyed by the name of the route's root, and can be stored before that
  // waypoint exists.
  Manager->mPendingRecords.Set(FName(TEXT("A")), Record);
  Manager->mPendingRecords.Set(FName(TEXT("Stray")), Record);

  UActionPathObject* Path = Straight();
  // A path that has had no record applied holds 0 here; creating it did not consult the manager.
  EXPECT_EQ(Path->mSavedNodeIndex, 0);
  Manager->RegisterWaypoint(Route[0]);
  // The second call must change nothing: the root is listed once.
  Manager->RegisterWaypoint(Route[0]);
  EXPECT_EQ(Manager->mRegisteredWaypoints, (TArray<AWaypoint*>{Route[0]}));
  EXPECT_EQ(Path->mSavedNodeIndex, 1);
  // A record is taken out once applied, so it cannot set the route back later.
  EXPECT_FALSE(Manager->mPendingRecords.HasKey(FName(TEXT("A"))));

  // A waypoint its level does not list is not registered, and its record stays.
  ARouteTestWaypoint* Stray = Spawn(TEXT("Stray"));
  UActionPathObject* StrayPath = CreateActionPath(Stray);
  // The actor itself still exists; what changes is the level's list, which registration goes by.
  Level.GetLevel()->Actors.RemoveItem(Stray);
  Manager->RegisterWaypoint(Stray);
  EXPECT_EQ(Manager->mRegisteredWaypoints.Num(), 1);
  EXPECT_TRUE(Manager->mPendingRecords.HasKey(FName(TEXT("Stray"))));
  EXPECT_EQ(StrayPath->mSavedNodeIndex, 0);

  IWaypointInterface* C = Route[2];
  // C was not registered itself, only its root A was; the lookup still finds it.
  EXPECT_EQ(Manager->FindNodeByName(FName(TEXT("C")), nullptr), C);
  EXPECT_EQ(Manager->FindNodeByName(FString(TEXT("C")), Level.GetLevel()), C);
  EXPECT_EQ(Manager->FindNodeByName(FName(TEXT("Stray")), nullptr), nullptr);
  Route[2]->mRoomID = 0x01010101;
  EXPECT_EQ(Manager->FindNodeByNameInRoom(FName(TEXT("C")), 0x01010101), C);
  // Name and room must both match: here the name fits and the room differs, and in the next check
  // B fails because its room was not set to this one.
  EXPECT_EQ(Manager->FindNodeByNameInRoom(FName(TEXT("C")), 0x01010102), nullptr);
  EXPECT_EQ(Manager->FindNodeByNameInRoom(FName(TEXT("B")), 0x01010101), nullptr);

  // Stray's record was still waiting, so this shows that Reset drops unclaimed records along with
  // the registered roots.
  Manager->Reset();
  EXPECT_EQ(Manager->mRegisteredWaypoints.Num(), 0);
  EXPECT_EQ(Manager->mPendingRecords.Num(), 0);
}

}  // namespace
