// The waypoint interface as placed waypoints answer it: links and the walk along them, actions and
// attributes, the route's duty and the drawing of its links.
#include "WaypointRenderingComponents.h"
#include "GloamInvestigationGraph.h"
#include "GloamNPCMoveOps.h"
#include "GloamPawn_NPC.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointAction.h"
#include "Navigation/WaypointAttributes.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnComponent.h"
#include "UnErrors.h"
#include "UnOutputDevice.h"
#include "Navigation/WaypointConditionExpression.h"
#include "Navigation/WaypointFlowActions.h"
#include "UnWorld.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

// Action kinds of the tests' own: two siblings and a subclass of the first.
class UWaypointInterfaceTestAction : public UWaypointAction {
  DECLARE_CLASS(UWaypointInterfaceTestAction, UWaypointAction, 0, WaypointInterfaceTest)
};
IMPLEMENT_CLASS(UWaypointInterfaceTestAction) {}
class UWaypointInterfaceTestOtherAction : public UWaypointAction {
  DECLARE_CLASS(UWaypointInterfaceTestOtherAction, UWaypointAction, 0, WaypointInterfaceTest)
};
IMPLEMENT_CLASS(UWaypointInterfaceTestOtherAction) {}
// Derives from the first test kind, so a search for that kind shows whether it takes the exact
// class or subclasses too.
class UWaypointInterfaceTestSubAction : public UWaypointInterfaceTestAction {
  DECLARE_CLASS(UWaypointInterfaceTestSubAction, UWaypointInterfaceTestAction, 0, WaypointInterfaceTest)

public:
  INT mInteractionKind = 0;
  INT GetInteractionKind() override { return mInteractionKind; }
};
IMPLEMENT_CLASS(UWaypointInterfaceTestSubAction) {}
// A kind derived from the duty.
class UWaypointAttribute_DutyTestKind : public UWaypointAttribute_Duty {
  DECLARE_CLASS(UWaypointAttribute_DutyTestKind, UWaypointAttribute_Duty, 0, WaypointInterfaceTest)
};
IMPLEMENT_CLASS(UWaypointAttribute_DutyTestKind) {}
// Stands for the component that draws a waypoint's links.
class UWaypointInterfaceTestRenderer : public UActorComponent {
  // An empty component is enough, because the redraw test reads only whether it needs to be
  // reattached.
  DECLARE_CLASS(UWaypointInterfaceTestRenderer, UActorComponent, 0, WaypointInterfaceTest)
};
IMPLEMENT_CLASS(UWaypointInterfaceTestRenderer) {}

namespace {

class WaypointInterfaceTest : public testing::Test {
protected:
  void SetUp() override {
    // The registration outlives the single test while SetUp runs for each of them, hence the
    // check.
    if (!UObject::IsNativePackageRegistered(TEXT("WaypointInterfaceTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("WaypointInterfaceTest"), [](FNativePackageContents& P) {
        P.Class<UWaypointInterfaceTestAction>();
        P.Class<UWaypointInterfaceTestOtherAction>();
        P.Class<UWaypointInterfaceTestSubAction>();
        P.Class<UWaypointInterfaceTestRenderer>();
        P.Class<UWaypointAttribute_DutyTestKind>();
      });
    }
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Context = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
  }

  // The expectation does not stop the test, so a failed spawn still returns null to the caller.
  // The default height of 100 is the one the expected text positions and the motion root offsets
  // build on.
  AWaypoint* Waypoint(FLOAT _X, FLOAT _Y, FLOAT _Z = 100.f) {
    AWaypoint* Point = Level.Spawn<AWaypoint>(FVector(_X, _Y, _Z));
    EXPECT_TRUE(Point);
    return Point;
  }
  // A leads to B.
  static void Link(AWaypoint* _A, AWaypoint* _B) {
    // Next and previous links are two separate lists. Walking forwards reads the first and walking
    // backwards or looking for the first waypoint reads the second, so a full link needs both
    // calls.
    _A->AddNextWaypoint(_B);
    _B->AddPreviousWaypoint(_A);
  }
  template <class T> T* Make() { return ConstructObject<T>(Level.GetPackage()); }
  // The mode decides what happens at the end of the route; tests that are not about that pass 0.
  UWaypointAttribute_Duty* Duty(BYTE _EndOfRoutineMode) {
    UWaypointAttribute_Duty* Attribute = Make<UWaypointAttribute_Duty>();
    Attribute->mEndOfRoutineMode = _EndOfRoutineMode;
    return Attribute;
  }
  // Puts the role into the first of the NPC's role names. Returns null when the spawn fails, after
  // recording the failure.
  AGloamPawn_NPC* NPCWithRole(FName _Role) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
    EXPECT_TRUE(NPC);
    if (NPC) NPC->mRoleNames[0] = _Role;
    return NPC;
  }
  // Reduces a path to its locations, so that a whole walk can be compared with one expected list.
  static TArray<FVector> Points(const TArray<FWaypointLocation>& _Path) {
    TArray<FVector> Result;
    for (const FWaypointLocation& Point : _Path) Result.AddItem(Point.mLocation);
    return Result;
  }

  FTestLevelBuilder Level{TEXT("WaypointInterfaceMap")};
  UActionPathExecutionContext* Context = nullptr;
};

// -- Links and the walk along them ----------------------------------------------------------------

TEST_F(WaypointInterfaceTest, ALoopIsWalkedOnceRoundBackToItsStartAndHasNoFirstWaypointButTheStart) {
  AWaypoint* A = Waypoint(0, 0);
  AWaypoint* B = Waypoint(500, 0);
  AWaypoint* C = Waypoint(500, 500);
  Link(A, B);
  Link(B, C);
  Link(C, A);

  TArray<FWaypointLocation> Path;
  ASSERT_TRUE(A->GetMovementPath(Context, Path, 0, FALSE));
  // The start appears twice, first and last: the walk stops when it is back where it began.
  const TArray<FVector> Expected = {A->Location, B->Location, C->Location, A->Location};
  EXPECT_EQ(Points(Path), Expected);
  // Every waypoint of a ring has a previous one, so the search comes round to where it started and
  // answers that waypoint, a different one for A and for B.
  EXPECT_EQ(A->FindFirstWaypoint(), static_cast<IWaypointInterface*>(A));
  EXPECT_EQ(B->FindFirstWaypoint(), static_cast<IWaypointInterface*>(B));

  // Forced, or from a disabled waypoint, the walk begins at the next one.
  ASSERT_TRUE(A->GetMovementPath(Context, Path, 0, TRUE));
  // The walk begins at B and is complete when it meets B again, so it still has four points, but A
  // is now in the middle.
  EXPECT_EQ(Points(Path), (TArray<FVector>{B->Location, C->Location, A->Location, B->Location}));
  A->mWaypointFlags |= AWaypoint::WAYPOINTSTATE_Disabled;
  ASSERT_TRUE(B->GetMovementPath(Context, Path, 0, FALSE));
  EXPECT_EQ(Points(Path), (TArray<FVector>{B->Location, C->Location, B->Location})) << "the disabled A is passed through";

  // Backwards along the previous links.
  A->mWaypointFlags = 0;
  // From here the walk follows the previous links: A was entered from C, C from B and B from A.
  Context->mDirection = UActionPathExecutionContext::DIRECTION_Backwards;
  ASSERT_TRUE(A->GetMovementPath(Context, Path, 0, FALSE));
  EXPECT_EQ(Points(Path), (TArray<FVector>{A->Location, C->Location, B->Location, A->Location}));
}

TEST_F(WaypointInterfaceTest, TheFirstWaypointIsTheOneWithoutPreviousOnAnyBranch) {
  // D -> E -> F and G -> F, with E looping on itself: F's first is found through E's loop.
  AWaypoint* D = Waypoint(0, 0);
  AWaypoint* E = Waypoint(100, 0);
  AWaypoint* F = Waypoint(200, 0);
  AWaypoint* G = Waypoint(200, 100);
  Link(D, E);
  // E's previous list is now D and then E itself. The search must neither go round that loop for
  // ever nor take E for a first waypoint.
  Link(E, E);
  // This link has to come before the one from G. F's previous list is then E, G and the search
  // goes through E to D; the other way round it would meet G first, which has no previous either.
  Link(E, F);
  Link(G, F);
  EXPECT_EQ(F->FindFirstWaypoint(), static_cast<IWaypointInterface*>(D)) << "the first previous is walked first";
  EXPECT_EQ(D->FindFirstWaypoint(), static_cast<IWaypointInterface*>(D));

  // A waypoint leading only to itself walks one point.
  AWaypoint* Lone = Waypoint(900, 900);
  Link(Lone, Lone);
  TArray<FWaypointLocation> Path;
  // Unlike the ring, the start is not added a second time when the only link leads straight back
  // to it.
  ASSERT_TRUE(Lone->GetMovementPath(Context, Path, 0, FALSE));
  EXPECT_EQ(Path.Num(), 1);
  AWaypoint* Isolated = Waypoint(-900, 900);
  Isolated->mWaypointFlags |= AWaypoint::WAYPOINTSTATE_Disabled;
  EXPECT_FALSE(Isolated->GetMovementPath(Context, Path, 0, FALSE)) << "disabled with nowhere to go";
  // Path still held the one point of the walk before, so a walk that fails also empties the list
  // it was given.
  EXPECT_EQ(Path.Num(), 0);
}

TEST_F(WaypointInterfaceTest, NextLinksAreKeptOnceAndPreviousLinksAsOftenAsAdded) {
  AWaypoint* A = Waypoint(0, 0);
  AWaypoint* B = Waypoint(100, 0);
  A->AddNextWaypoint(B);
  A->AddNextWaypoint(B);
  // The second add of the same next waypoint changes nothing.
  EXPECT_EQ(A->GetNextWaypointCount(), 1);
  // The result is the index of the new entry, so 0 and then 1 show that the same waypoint was
  // appended twice.
  EXPECT_EQ(A->AddPreviousWaypoint(B), 0);
  EXPECT_EQ(A->AddPreviousWaypoint(B), 1);
  EXPECT_EQ(A->GetPreviousWaypointCount(), 2);
  // The answer is an index and not a truth value: 0 means found at the front and -1 means absent.
  EXPECT_EQ(A->HasNextWaypoint(B), 0);
  EXPECT_EQ(A->HasPreviousWaypoint(A), -1);
  EXPECT_EQ(A->AddPreviousWaypoint(nullptr), -1);
  EXPECT_EQ(A->GetNextWaypoint(1), nullptr);
  // Removal returns how many entries went. One call has to clear both, or a stale previous link
  // would remain.
  EXPECT_EQ(A->RemovePreviousWaypoint(B), 2) << "every occurrence";
  EXPECT_EQ(A->RemoveNextWaypoint(B), 1);
  EXPECT_EQ(A->GetNextWaypointCount() + A->GetPreviousWaypointCount(), 0);
}

TEST_F(WaypointInterfaceTest, AMotionRootTurnsToFaceTheWaypointItLeadsTo) {
  // Rotations count 65536 units to a full turn, so 8192 is 45 degrees, -16384 is -90 and 32768 is
  // 180. The offset (100, 0, 100) rises as much as it goes forward, which gives a pitch of 8192
  // and no yaw.
  const struct {
    FVector Offset;
    INT Pitch;
    INT Yaw;
  } Cases[] = {
      {FVector(100, 100, 0), 0, 8192},
      {FVector(0, -100, 0), 0, -16384},
      {FVector(-100, 0, 0), 0, 32768},
      {FVector(100, 0, 100), 8192, 0},
  };
  for (const auto& Case : Cases) {
    AWaypoint* Root = Waypoint(0, 0);
    // All three parts start off non-zero, so the expected roll of 0 shows that the roll is reset
    // and not kept.
    Root->SetRotation(FRotator(10, 20, 30));
    // The flag must be set before the link is added, because adding the link is what turns the
    // waypoint.
    Root->mWaypointFlags |= AWaypoint::WAYPOINTSTATE_MotionRoot;
    Root->AddNextWaypoint(Waypoint(Case.Offset.X, Case.Offset.Y, 100.f + Case.Offset.Z));
    EXPECT_EQ(Root->Rotation, FRotator(Case.Pitch, Case.Yaw, 0)) << Case.Offset.X << " " << Case.Offset.Y << " " << Case.Offset.Z;
  }
  AWaypoint* Plain = Waypoint(0, 0);
  Plain->SetRotation(FRotator(10, 20, 30));
  Plain->AddNextWaypoint(Waypoint(100, 100));
  EXPECT_EQ(Plain->Rotation, FRotator(10, 20, 30)) << "not a motion root";
}

TEST_F(WaypointInterfaceTest, TheNextWaypointIsTheFirstEnabledThatTakesTheRoleAndDisabledOnesArePassedThrough) {
  const FName Guard(TEXT("Guard"));
  AWaypoint* From = Waypoint(0, 0);
  AWaypoint* Off = Waypoint(100, 0);
  AWaypoint* First = Waypoint(200, 0);
  AWaypoint* Second = Waypoint(300, 0);
  Off->mWaypointFlags |= AWaypoint::WAYPOINTSTATE_Disabled;
  // The order of these links is the order in which the candidates are tried: Off, First, Second.
  Link(From, Off);
  Link(From, First);
  Link(From, Second);
  Context->mPawns.AddItem(NPCWithRole(Guard));

  // No candidate names the role Guard, so the choice falls back to the first enabled one instead
  // of failing.
  EXPECT_EQ(From->SelectNextWaypoint(0, Context), static_cast<IWaypointInterface*>(First)) << "no waypoint takes roles";
  UWaypointAttribute_AcceptRoles* Roles = Make<UWaypointAttribute_AcceptRoles>();
  Roles->mAcceptedRoles.AddItem(Guard);
  Second->AddWaypointAttribute(Roles);
  // Second now names the role and is preferred, although First is enabled and comes before it.
  EXPECT_EQ(From->SelectNextWaypoint(0, Context), static_cast<IWaypointInterface*>(Second));
  // A waypoint without an accept-roles attribute accepts only the empty role. It can still be
  // chosen as the fallback above.
  EXPECT_TRUE(First->IsRoleAccepted(NAME_None));
  EXPECT_FALSE(First->IsRoleAccepted(Guard));
  EXPECT_EQ(Second->SelectNextWaypoint(1, Context), static_cast<IWaypointInterface*>(From)) << "backwards: the previous links";

  // All disabled: what the first of them selects.
  AWaypoint* Start = Waypoint(0, 500);
  AWaypoint* Closed = Waypoint(100, 500);
  AWaypoint* Beyond = Waypoint(200, 500);
  Closed->mWaypointFlags |= AWaypoint::WAYPOINTSTATE_Disabled;
  Link(Start, Closed);
  Link(Closed, Beyond);
  // Start's only candidate is disabled, so the question is passed to Closed, whose next waypoint
  // is enabled.
  EXPECT_EQ(Start->SelectNextWaypoint(0, Context), static_cast<IWaypointInterface*>(Beyond));
  // A ring of disabled waypoints answers nothing rather than asking itself for ever.
  Beyond->mWaypointFlags |= AWaypoint::WAYPOINTSTATE_Disabled;
  Link(Beyond, Closed);
  EXPECT_EQ(Start->SelectNextWaypoint(0, Context), nullptr);
  // Asked from inside the ring the answer is the same, so the guard against going round does not
  // depend on entering from outside.
  EXPECT_EQ(Beyond->SelectNextWaypoint(0, Context), nullptr);
}

// -- Indexes ---------------------------------------------------------------------------------------

TEST_F(WaypointInterfaceTest, AnIndexOutsideTheListsChangesAndFindsNothing) {
  AWaypoint* A = Waypoint(0, 0);
  AWaypoint* B = Waypoint(100, 0);
  AWaypoint* Other = Waypoint(200, 0);
  // Linked both ways, so that A has exactly one next and one previous waypoint, and both are B.
  Link(A, B);
  Link(B, A);
  UWaypointAction* Action = Make<UWaypointInterfaceTestAction>();
  A->AddWaypointAction(Action);
  A->AddWaypointAttribute(Duty(0));

  // Each list holds one entry, so 1 is the first index past the end. The negative ones must be
  // refused as well and not count from the back.
  for (const INT Index : {-1, -7, 1}) {
    A->SetNextWaypoint(Index, Other);
    A->SetPreviousWaypoint(Index, Other);
    // A new action each time, so that a wrong replacement would show when entry 0 is compared with
    // Action below.
    A->ChangeWaypointAction(Make<UWaypointInterfaceTestAction>(), Index);
    A->RemoveWaypointAction(Index);
    A->RemoveWaypointAttribute(Index);
    EXPECT_EQ(A->FindAction(UWaypointInterfaceTestAction::StaticClass(), Index), -1) << Index;
    EXPECT_EQ(A->FindAttribute(UWaypointAttribute_Duty::StaticClass(), Index), -1) << Index;
    EXPECT_EQ(A->GetWaypointAction(Index), nullptr) << Index;
    EXPECT_EQ(A->GetPreviousWaypoint(Index), nullptr) << Index;
    // The counts are asserted and not merely expected, since the entries are read right after and
    // reading an emptied list would be out of range.
    ASSERT_EQ(A->mNextWaypoints.Num(), 1) << Index;
    ASSERT_EQ(A->mPreviousWaypoints.Num(), 1) << Index;
    ASSERT_EQ(A->mActions.Num(), 1) << Index;
    ASSERT_EQ(A->mAttributes.Num(), 1) << Index;
    EXPECT_EQ(A->mNextWaypoints(0), B);
    EXPECT_EQ(A->mPreviousWaypoints(0), B);
    EXPECT_EQ(A->mActions(0), Action);
  }
  A->SetNextWaypoint(0, Other);
  // At a valid index null is accepted: the entry stays in the list and holds null, which is
  // different from removing it.
  A->ChangeWaypointAction(nullptr, 0);
  EXPECT_EQ(A->mNextWaypoints(0), Other);
  EXPECT_EQ(A->mActions(0), nullptr);
  A->RemoveWaypointAttribute(0);
  EXPECT_EQ(A->GetWaypointAttributeCount(), 0);
}

// -- Actions and attributes ----------------------------------------------------------------------

TEST_F(WaypointInterfaceTest, NeighbouringActionsAndSearchesByClassAndName) {
  AWaypoint* A = Waypoint(0, 0);
  UWaypointAction* First = Make<UWaypointInterfaceTestAction>();
  UWaypointAction* Other = Make<UWaypointInterfaceTestOtherAction>();
  UWaypointAction* Sub = Make<UWaypointInterfaceTestSubAction>();
  UWaypointAction* Last = Make<UWaypointInterfaceTestAction>();
  // The list is First, Other, Sub, Last at the indexes 0 to 3, and the expected indexes below
  // follow from that.
  for (UWaypointAction* Action : {First, Other, Sub, Last}) A->AddWaypointAction(Action);

  EXPECT_EQ(A->GetPreviousWaypointAction(Other, FALSE), First);
  // With TRUE the neighbour must be of the same class. The one before Last is Sub, whose class
  // derives from Last's, and even that does not count.
  EXPECT_EQ(A->GetPreviousWaypointAction(Last, TRUE), nullptr) << "the neighbour has another class, though the first has this one";
  EXPECT_EQ(A->GetPreviousWaypointAction(First, FALSE), nullptr);
  EXPECT_EQ(A->GetNextWaypointAction(Sub, FALSE), Last);
  EXPECT_EQ(A->GetNextWaypointAction(Last, FALSE), nullptr);
  EXPECT_EQ(A->GetNextWaypointAction(Make<UWaypointInterfaceTestAction>(), FALSE), nullptr) << "not in the list";

  EXPECT_EQ(A->GetLastWaypointAction(nullptr), Last);
  EXPECT_EQ(A->GetLastWaypointAction(UWaypointInterfaceTestOtherAction::StaticClass()), Other);
  EXPECT_EQ(A->GetLastWaypointAction(UWaypointInterfaceTestSubAction::StaticClass()), Sub);
  // Starting at 1, the search passes Other and then Sub, which is only a subclass, and stops at
  // Last.
  EXPECT_EQ(A->FindAction(UWaypointInterfaceTestAction::StaticClass(), 1), 3) << "the exact class only";
  // 4 is the length of the list, so the search has nothing to look at and answers -1.
  EXPECT_EQ(A->FindAction(UWaypointInterfaceTestAction::StaticClass(), 4), -1);
  EXPECT_EQ(A->FindAction(Sub), 2);
  EXPECT_EQ(A->FindAction(FName(*Sub->GetName().ToUpper())), Sub) << "names match whatever their case";

  EXPECT_EQ(A->GetInteractionKind(), 0);
  // The waypoint takes its kind from its actions: it is 0 until Sub, in the middle of the list,
  // reports 4.
  static_cast<UWaypointInterfaceTestSubAction*>(Sub)->mInteractionKind = 4;
  EXPECT_EQ(A->GetInteractionKind(), 4);

  // First is now in the list twice, at both ends of five entries. Removing it takes out both and
  // leaves three.
  A->AddWaypointAction(First);
  EXPECT_EQ(A->RemoveWaypointAction(First), 2);
  EXPECT_EQ(A->GetWaypointActionCount(), 3);
}

TEST_F(WaypointInterfaceTest, AnAddedAttributeKnowsItsOwnerAndIndexAndIsFoundByClassOrVariableName) {
  AWaypoint* A = Waypoint(0, 0);
  UWaypointAttribute_Duty* First = Duty(0);
  UWaypointVariableAttributeInt* Rounds = Make<UWaypointVariableAttributeInt>();
  Rounds->mVariableName = FName(TEXT("Rounds"));
  // Adding returns the index of the new attribute, or -1 when there is nothing to add.
  EXPECT_EQ(A->AddWaypointAttribute(First), 0);
  EXPECT_EQ(A->AddWaypointAttribute(Rounds), 1);
  EXPECT_EQ(A->AddWaypointAttribute(nullptr), -1);
  // The index and the owner are written to the attribute by the add itself; nothing here sets
  // them.
  EXPECT_EQ(Rounds->mIndex, 1);
  EXPECT_EQ(Rounds->GetOwnerObject(), A);
  EXPECT_EQ(Rounds->GetOwnerWaypoint(), static_cast<IWaypointInterface*>(A));
  EXPECT_EQ(Rounds->GetDescription(), FString(TEXT("None")));

  EXPECT_EQ(A->FindAttribute(FName(TEXT("Rounds"))), 1);
  EXPECT_EQ(A->FindAttribute(FName(TEXT("Laps"))), -1);
  // Unlike the search for an action, this one accepts derived classes: the duty at 0 is no
  // variable, and the integer variable at 1 matches its base class.
  EXPECT_EQ(A->FindAttribute(UWaypointVariableAttribute::StaticClass(), 0), 1) << "subclasses count";
  EXPECT_EQ(A->FindAttribute(UWaypointAttribute::StaticClass(), 1), 1);
  // Despite its name, this tells whether the waypoint has another attribute of the class besides
  // the one given. First is the only duty, so the answer is FALSE, while Rounds makes it TRUE for
  // the base class.
  EXPECT_FALSE(A->GetAttributesCount(UWaypointAttribute_Duty::StaticClass(), First));
  EXPECT_TRUE(A->GetAttributesCount(UWaypointAttribute::StaticClass(), First));
  EXPECT_EQ(A->GetWaypointAttributeToModify(FName(TEXT("Rounds"))), nullptr) << "no action path to hold a copy";
  // Asked by index, the attribute itself is returned, even without an action path.
  EXPECT_EQ(A->GetWaypointAttributeToModify(1), Rounds);

  TArray<UWaypointItem*> Items;
  // The attribute list now has three entries, two of them the same Rounds, and the collected items
  // must name it once.
  A->AddWaypointAttribute(Rounds);
  A->GetWaypointItems(Items, FALSE, TRUE);
  EXPECT_EQ(Items.Num(), 2) << "without duplicates";
}

// -- The route's duty and the drawing of its links --------------------------------------------------

TEST_F(WaypointInterfaceTest, TheRoutesDutyComesFromItsOwnerOrTheOwnersFirstNextAndDecidesHowItsLinksCloseUp) {
  AWaypoint* A = Waypoint(0, 0);
  AWaypoint* B = Waypoint(100, 0);
  Link(A, B);
  EXPECT_EQ(B->GetActionPathOccupation(), nullptr) << "no action path";
  EXPECT_FALSE(B->IsRenderingLinkLastWithFirst());

  UActionPathObject* Path = Make<UActionPathObject>();
  // The owner of a route is its root waypoint. B reaches it through its own mActionPath, so A
  // needs no path set here.
  Path->mRootWaypoint = A;
  B->mActionPath = Path;
  EXPECT_EQ(B->GetActionPathOccupation(), nullptr);
  UWaypointAttribute_Duty* OnNext = Duty(1);
  B->AddWaypointAttribute(OnNext);
  EXPECT_EQ(B->GetActionPathOccupation(), OnNext) << "the owner has none: its first next";
  UWaypointAttribute_Duty* OnOwner = Duty(0);
  A->AddWaypointAttribute(OnOwner);
  // A duty on the owner wins over the one on its next waypoint, which stays in place.
  EXPECT_EQ(B->GetActionPathOccupation(), OnOwner);

  const struct {
    BYTE Mode;
    bool bLastWithFirst;
    bool bLastOnItself;
  } Cases[] = {{0, true, false}, {1, false, true}, {2, false, false}};
  // Mode 0 draws the last waypoint linked to the first, mode 1 linked to itself and mode 2
  // neither. The mode of OnNext stays 1 throughout, so the answers can only come from the owner's
  // duty.
  for (const auto& Case : Cases) {
    OnOwner->mEndOfRoutineMode = Case.Mode;
    // The double negation turns the UBOOL into a bool, so that it can be compared with the
    // expected one.
    EXPECT_EQ(!!B->IsRenderingLinkLastWithFirst(), Case.bLastWithFirst) << INT(Case.Mode);
    EXPECT_EQ(!!B->IsRenderingLinkLastOnItself(), Case.bLastOnItself) << INT(Case.Mode);
  }
}

TEST_F(WaypointInterfaceTest, OnlyTheRoutesOwnDutyStaysWhenFlaggedAttributesAreChecked) {
  AWaypoint* Root = Waypoint(0, 0);
  AWaypoint* B = Waypoint(100, 0);
  Link(Root, B);
  UActionPathObject* Path = Make<UActionPathObject>();
  Path->mRootWaypoint = Root;
  Root->mActionPath = Path;
  B->mActionPath = Path;
  UWaypointAttribute_Duty* RootDuty = Duty(0);
  UWaypointAttribute_Duty* StrayDuty = Duty(0);
  UWaypointAttribute_Duty* KeptDuty = Duty(0);  // not flagged: never checked
  UWaypointVariableAttributeInt* Variable = Make<UWaypointVariableAttributeInt>();
  // The casts give the list one element type, as the attributes are of different classes. Those in
  // it get the flag bit that makes PruneAttributes check them.
  for (UWaypointAttribute* Attribute : {static_cast<UWaypointAttribute*>(RootDuty), static_cast<UWaypointAttribute*>(StrayDuty),
                                        static_cast<UWaypointAttribute*>(Variable)}) {
    Attribute->mItemFlags |= 1u << 2;
  }
  Root->AddWaypointAttribute(RootDuty);
  B->AddWaypointAttribute(StrayDuty);
  B->AddWaypointAttribute(Variable);
  B->AddWaypointAttribute(KeptDuty);

  // PruneAttributes returns whether it removed something. RootDuty is flagged and checked, but it
  // is the route's own duty on a root nothing leads to yet, so it stays.
  EXPECT_FALSE(Root->PruneAttributes());
  EXPECT_EQ(Root->GetWaypointAttributeCount(), 1);
  // Only StrayDuty goes: it is flagged and is not the duty of the route. Variable is flagged too
  // but is no duty, and the entries behind the removed one move up, Variable to 0 and KeptDuty to
  // 1.
  EXPECT_TRUE(B->PruneAttributes());
  ASSERT_EQ(B->GetWaypointAttributeCount(), 2);
  EXPECT_EQ(B->GetWaypointAttribute(0), Variable);
  EXPECT_EQ(B->GetWaypointAttribute(1), KeptDuty);
  // The route's duty on a waypoint led to by another that is no spawner is refused too.
  AWaypoint* Before = Waypoint(-100, 0);
  // This link alone turns the answer for RootDuty from valid to invalid; the duty and the route
  // are unchanged.
  Link(Before, Root);
  EXPECT_FALSE(Root->IsAttributeValid(RootDuty));
  EXPECT_TRUE(Root->IsAttributeValid(nullptr));
}

TEST_F(WaypointInterfaceTest, ALinkChangeRedrawsTheWaypointAndWithPropagationItsNeighboursOnly) {
  AWaypoint* Before = Waypoint(-100, 0);
  AWaypoint* A = Waypoint(0, 0);
  AWaypoint* After = Waypoint(100, 0);
  AWaypoint* Beyond = Waypoint(200, 0);
  Link(Before, A);
  Link(A, After);
  Link(After, Beyond);
  // The renderers are put in place after the linking, so nothing that adding a link marks for
  // redrawing can show up in the checks below.
  for (AWaypoint* Point : {Before, A, After, Beyond}) Point->mPathRenderer = Make<UWaypointInterfaceTestRenderer>();
  auto Dirty = [](AWaypoint* _Point) { return !!_Point->mPathRenderer->NeedsReattach(); };

  A->DirtyPathRenderer(FALSE);
  EXPECT_TRUE(Dirty(A));
  EXPECT_FALSE(Dirty(After));
  // A was already marked by the call before, so what this one adds are the waypoints directly
  // before and after it.
  A->DirtyPathRenderer(TRUE);
  EXPECT_TRUE(Dirty(Before));
  EXPECT_TRUE(Dirty(After));
  EXPECT_FALSE(Dirty(Beyond)) << "the neighbours do not pass it on";
  // Beyond was still unmarked a line earlier, so it is the change of colour that asks for the
  // redraw.
  Beyond->SetColorLink(3);
  EXPECT_EQ(Beyond->GetColorLink(), 3);
  EXPECT_TRUE(Dirty(Beyond));
}

TEST_F(WaypointInterfaceTest, ACopyOfAWaypointIsRecordedAndResolvedThroughTheMap) {
  AWaypoint* A = Waypoint(300, 200);
  A->SetRotation(FRotator(0, 4000, 0));
  TMap<UObject*, UObject*> Copies;
  // Before a copy has been made the map has no entry for A, and resolving answers null instead of
  // A itself.
  EXPECT_EQ(A->ResolveWaypointDependencies(Copies), nullptr);
  // Makes the copy and records it in the map under the original, so the later resolve finds the
  // same copy.
  IWaypointInterface* Copy = A->UpdateWaypoint(Copies);
  ASSERT_TRUE(Copy);
  AWaypoint* CopyActor = Cast<AWaypoint>(Copy->GetWaypointObject());
  ASSERT_TRUE(CopyActor);
  EXPECT_NE(CopyActor, A);
  EXPECT_EQ(CopyActor->Location, A->Location);
  EXPECT_EQ(CopyActor->Rotation, A->Rotation);
  EXPECT_EQ(A->ResolveWaypointDependencies(Copies), Copy);
  EXPECT_EQ(A->GetObjectName(), A->GetName());
  EXPECT_EQ(A->GetObjectLevel(), A->GetLevel());
}

TEST_F(WaypointInterfaceTest, TheDebugNodeNamesTheAcceptedRolesOrSaysDisabled) {
  AWaypoint* Point = Waypoint(300, 200);
  UWaypointAttribute_AcceptRoles* Roles = Make<UWaypointAttribute_AcceptRoles>();
  Roles->mAcceptedRoles.AddItem(FName(TEXT("Guard")));
  Roles->mAcceptedRoles.AddItem(FName(TEXT("Archer")));
  Point->AddWaypointAttribute(Roles);
  ASSERT_TRUE(GWorld);
  // The recorder belongs to the world and not to this test, so it is emptied first and the counts
  // then cover this node's texts only.
  FDebugDrawRecorder& Lines = GWorld->DebugDraw.LineBatcher;
  Lines.Flush();

  Point->DebugDrawNode(nullptr);
  ASSERT_EQ(Lines.GetStrings().Num(), 2);
  EXPECT_EQ(Lines.GetStrings()(0).Text, FString(TEXT("Guard")));
  // The waypoint is at (300, 200, 100). The first text stands 20 further along Y and 25 higher,
  // and each following one 15 lower, which gives the heights 125 and 110.
  EXPECT_EQ(Lines.GetStrings()(0).Location, FVector(300, 220, 125));
  EXPECT_EQ(Lines.GetStrings()(1).Text, FString(TEXT("Archer")));
  EXPECT_EQ(Lines.GetStrings()(1).Location, FVector(300, 220, 110));

  Lines.Flush();
  // The roles are still attached, yet a single text is expected: the state replaces the list of
  // roles.
  Point->mWaypointFlags |= AWaypoint::WAYPOINTSTATE_Disabled;
  Point->DebugDrawNode(nullptr);
  ASSERT_EQ(Lines.GetStrings().Num(), 1);
  EXPECT_EQ(Lines.GetStrings()(0).Text, FString(TEXT("Disabled")));
  Lines.Flush();
}

TEST_F(WaypointInterfaceTest, WhatAWaypointLeavesOutReportsItselfAndAnswersNothing) {
  // Held as the interface, since that is the class the reported messages name.
  IWaypointInterface* A = Waypoint(300, 200);
  FScopedLogCapture Log;
  // Emptied before each call, so that the comparison sees the message of that call alone.
  GErrorHist[0] = 0;
  // The call reports and then returns, here with a zero vector, so execution goes on after it.
  EXPECT_EQ(A->FindFirstWaypointLocation(), FVector());
  EXPECT_STREQ(GErrorHist, "Pure virtual not implemented (IWaypointInterface::FindFirstWaypointLocation)");
  GErrorHist[0] = 0;
  EXPECT_FALSE(A->IsSynchronized());
  EXPECT_STREQ(GErrorHist, "Pure virtual not implemented (IWaypointInterface::IsSynchronized)");
  GErrorHist[0] = 0;
  TArray<UWaypointSocket*> Sockets;
  FWaypointSocketSelection Selection;
  A->GetSockets(Sockets, Selection);
  EXPECT_STREQ(GErrorHist, "Pure virtual not implemented (IWaypointInterface::GetSockets)");
}

TEST_F(WaypointInterfaceTest, AnInvestigationWaypointIsAMemberOfTheGraphItHoldsOnce) {
  AWaypointInvestigation* First = Level.Spawn<AWaypointInvestigation>(FVector(0, 0, 100));
  AWaypointInvestigation* Second = Level.Spawn<AWaypointInvestigation>(FVector(100, 0, 100));
  ASSERT_TRUE(First && Second);
  UInvestigationGraph* Graph = Make<UInvestigationGraph>();
  UInvestigationGraph* Other = Make<UInvestigationGraph>();
  First->SetActionPath(Graph);
  Second->SetActionPath(Graph);
  // First is already a member of this graph. Setting it again must neither add a second entry nor
  // move it behind Second.
  First->SetActionPath(Graph);
  EXPECT_EQ(Graph->mMemberWaypoints, (TArray<AWaypointInvestigation*>{First, Second})) << "the same graph again keeps the order";
  // Changing the graph has to update both member lists: First leaves the old one and joins the new
  // one.
  First->SetActionPath(Other);
  EXPECT_EQ(Graph->mMemberWaypoints, (TArray<AWaypointInvestigation*>{Second}));
  EXPECT_EQ(Other->mMemberWaypoints, (TArray<AWaypointInvestigation*>{First}));
  EXPECT_EQ(First->GetActionPath(), Other);
  // Setting no graph only takes the waypoint out of its old one, which held nobody else by now.
  Second->SetActionPath(nullptr);
  EXPECT_EQ(Graph->mMemberWaypoints.Num(), 0);
}

// -- Route helpers of the NPC's action path ---------------------------------------------------------

TEST_F(WaypointInterfaceTest, TheRouteNodeNearestInThePlaneIsFoundOnceRound) {
  AWaypoint* A = Waypoint(0, 0);
  // Raised to 900 so that height would matter if it were counted. Seen from (480, 20, 0), B is
  // about 28 away in the plane but more than 900 in space, where A and C would both be nearer.
  AWaypoint* B = Waypoint(500, 0, 900);
  AWaypoint* C = Waypoint(500, 500);
  Link(A, B);
  Link(B, C);
  // The links close a ring, so the search has to stop after one round.
  Link(C, A);
  const struct {
    FVector Point;
    AWaypoint* Expected;
  } Cases[] = {
      {FVector(480, 20, 0), B},  // whatever its height
      {FVector(250, 0, 0), A},   // as near as B: the first met
      {FVector(400, 600, 0), C},
  };
  // The point (250, 0, 0) is 250 from both A and B. A wins because the search starts there and
  // only a nearer waypoint replaces the one it has.
  for (const auto& Case : Cases) {
    EXPECT_EQ(FindNearestInChain(Context, A, Case.Point), static_cast<IWaypointInterface*>(Case.Expected)) << Case.Point.X << " " << Case.Point.Y;
  }
  EXPECT_EQ(FindNearestInChain(Context, nullptr, FVector()), nullptr);
}

TEST_F(WaypointInterfaceTest, AtItsLastWaypointARoutineStartsOverTurnsRoundOrStopsByItsDuty) {
  AWaypoint* A = Waypoint(0, 0);
  AWaypoint* B = Waypoint(100, 0);
  AWaypoint* C = Waypoint(200, 0);
  Link(A, B);
  Link(B, C);
  UActionPathObject* Path = Make<UActionPathObject>();
  Path->mRootWaypoint = A;
  // The path is set on each waypoint as well as on the context, because a waypoint finds its
  // route's duty through its own mActionPath.
  for (AWaypoint* Point : {A, B, C}) Point->mActionPath = Path;
  UWaypointAttribute_Duty* Routine = Duty(0);
  A->AddWaypointAttribute(Routine);
  Context->mActionPath = Path;
  // Places the routine at a waypoint. The object and the interface of the reference are two fields
  // for the same waypoint and have to be set together.
  auto At = [&](AWaypoint* _Node, BYTE _Direction) {
    Context->mCurrentNode.mObject = _Node;
    Context->mCurrentNode.mInterface = _Node;
    Context->mDirection = _Direction;
  };

  At(B, 0);
  // In the middle of the route the duty's mode plays no part and the next link is followed.
  EXPECT_EQ(ChooseNextRoutineWaypoint(Context).mObject, C) << "not at the end";
  const struct {
    BYTE Mode;
    AWaypoint* Expected;
    BYTE Direction;
  } Cases[] = {{0, A, 0}, {1, B, 1}, {2, nullptr, 0}, {7, A, 0}};
  // At C, mode 0 starts over at A, mode 1 turns round to B and sets the direction to 1, and mode 2
  // gives no waypoint. The 7 is none of these and acts like 0.
  for (const auto& Case : Cases) {
    Routine->mEndOfRoutineMode = Case.Mode;
    // Set again for each case, because the turn in mode 1 leaves the context walking backwards.
    At(C, 0);
    const FGloamWaypointRef Next = ChooseNextRoutineWaypoint(Context);
    EXPECT_EQ(Next.mObject, Case.Expected) << INT(Case.Mode);
    // In the mode that stops, the expected waypoint is null. The cast keeps it null, so both
    // halves of the reference must be empty.
    EXPECT_EQ(Next.mInterface, static_cast<IWaypointInterface*>(Case.Expected)) << INT(Case.Mode);
    EXPECT_EQ(Context->mDirection, Case.Direction) << INT(Case.Mode);
  }
  // Walking back, the first waypoint is the end the other way.
  Routine->mEndOfRoutineMode = 0;
  // The route ends at A when walked backwards. Mode 0 then answers A, the start of the route, and
  // sets the direction forwards again.
  At(A, 1);
  EXPECT_EQ(ChooseNextRoutineWaypoint(Context).mObject, A);
  EXPECT_EQ(Context->mDirection, 0);
}

TEST_F(WaypointInterfaceTest, TheRoutesStartModeComesFromItsDutyAndItsSavedIndexes) {
  AWaypoint* Root = Waypoint(0, 0);
  UActionPathObject* Path = Make<UActionPathObject>();
  Path->mRootWaypoint = Root;
  Root->mActionPath = Path;
  UWaypointAttribute_Duty* Routine = Duty(0);
  Root->AddWaypointAttribute(Routine);
  const struct {
    BYTE Mode;
    INT SavedNode;
    INT SavedAction;
    INT Expected;
  } Cases[] = {
      {2, 0, 0, 1}, {3, 0, 0, 1}, {4, 0, 0, 1}, {4, 2, 0, 4}, {2, -1, 0, 2}, {2, 1, 0, 1}, {0, 0, 3, 1}, {3, -1, 5, 3},
  };
  // With both saved indexes at 0 the modes 2, 3 and 4 all give 1. Mode 4 gives 4 with saved node
  // 2; mode 2 gives 2 with node -1 but 1 with node 1; mode 3 gives 3 with node -1; and mode 0
  // gives 1 even with a saved action.
  for (const auto& Case : Cases) {
    Routine->mRouteStartMode = Case.Mode;
    Path->mSavedNodeIndex = Case.SavedNode;
    Path->mSavedActionIndex = Case.SavedAction;
    EXPECT_EQ(GetDutyKind(Path), Case.Expected) << INT(Case.Mode) << " " << Case.SavedNode << " " << Case.SavedAction;
  }
}

TEST_F(WaypointInterfaceTest, TakingANodeGivesTheNPCTheFillInListsOfItsCategoryOnly) {
  AWaypoint* Node = Waypoint(0, 0);
  UObject* Lists[4] = {Make<UGloamAIFillInList>(), Make<UGloamAIFillInList>(), Make<UGloamAIFillInList>(), Make<UGloamAIFillInList>()};
  UWaypointAttribute_FillIn* First = Make<UWaypointAttribute_FillIn>();
  // The two attributes share slot 1 only. The lists for that slot must therefore be gathered from
  // both, in the order of the attributes.
  First->mFillIns[0] = Lists[0];
  First->mFillIns[1] = Lists[1];
  UWaypointAttribute_FillIn* Second = Make<UWaypointAttribute_FillIn>();
  Second->mFillIns[1] = Lists[2];
  Second->mFillIns[2] = Lists[3];
  Node->AddWaypointAttribute(First);
  // An attribute of another class between the two, which has to be passed over without ending the
  // search.
  Node->AddWaypointAttribute(Duty(0));
  Node->AddWaypointAttribute(Second);
  Context->mCurrentNode.mObject = Node;
  Context->mCurrentNode.mInterface = Node;
  AGloamPawn_NPC* NPC = NPCWithRole(NAME_None);
  ASSERT_TRUE(NPC);

  const struct {
    BYTE Kind;
    TArray<UObject*> Expected;
  } Cases[] = {
      {1, {Lists[0]}}, {3, {Lists[1], Lists[2]}}, {5, {Lists[3]}}, {6, {}}, {0, {}},
  };
  // Kind 1 takes slot 0, kind 3 takes slot 1 of both attributes and kind 5 takes slot 2. The kinds
  // 6 and 0 belong to no slot and get nothing.
  for (const auto& Case : Cases) {
    NPC->mNPCKind = Case.Kind;
    // Both lists start with an entry that is no fill-in, so the checks also show that old contents
    // are dropped, even for a kind that gets nothing.
    NPC->mFillIns = {Node};
    NPC->mFillInsDone = {Node};
    ResetRouteFillIns(Context, NPC);
    EXPECT_EQ(NPC->mFillIns, Case.Expected) << INT(Case.Kind);
    EXPECT_EQ(NPC->mFillInsDone.Num(), 0);
  }
}

}  // namespace

// -- Upkeep ------------------------------------------------------------------------------------------

TEST_F(WaypointInterfaceTest, ARouteDutyRightAfterASpawnerSurvivesPruningAndAfterAnOrdinaryWaypointGoesWhenFlagged) {
  const struct {
    bool bAfterSpawner;
    bool bFlagged;
    bool bKept;
  } Cases[] = {{true, true, true}, {false, true, false}, {false, false, true}};
  // Each round builds its own pair of waypoints and its own route, so a duty removed in one row
  // does not affect the next.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << (Case.bAfterSpawner ? "after a spawner" : "after a waypoint") << (Case.bFlagged ? ", flagged" : ""));
    AWaypoint* Before = Case.bAfterSpawner ? Level.Spawn<AWaypointNPCSpawner>(FVector(-100, 900, 100)) : Waypoint(-100, 900);
    ASSERT_NE(Before, nullptr);
    AWaypoint* Post = Waypoint(0, 900);
    Link(Before, Post);
    UActionPathObject* Path = Make<UActionPathObject>();
    Path->mRootWaypoint = Post;
    Post->mActionPath = Path;
    UWaypointAttribute_Duty* RouteDuty = Duty(0);
    if (Case.bFlagged) RouteDuty->mItemFlags |= 1u << 2;
    Post->AddWaypointAttribute(RouteDuty);
    // The duty is the route's own in all the rows, so what differs between them is only the flag
    // and the kind of waypoint before it.
    ASSERT_EQ(Post->GetActionPathOccupation(), RouteDuty);
    // The result tells whether an attribute was removed, so it is the opposite of bKept.
    EXPECT_EQ(!!Post->PruneAttributes(), !Case.bKept);
    EXPECT_EQ(Post->GetWaypointAttributeCount(), Case.bKept ? 1 : 0);
  }
  // A kind derived from the duty is no duty to check.
  AWaypoint* Lone = Waypoint(500, 900);
  // Lone follows an ordinary waypoint and its attribute is flagged, as in the row that loses its
  // duty. The derived class is the reason it stays: only the exact duty class is checked.
  Link(Waypoint(400, 900), Lone);
  UWaypointAttribute_Duty* Subclassed = Make<UWaypointAttribute_DutyTestKind>();
  Subclassed->mItemFlags |= 1u << 2;
  Lone->AddWaypointAttribute(Subclassed);
  EXPECT_TRUE(Lone->IsAttributeValid(Subclassed));
  EXPECT_FALSE(Lone->PruneAttributes());
}

TEST_F(WaypointInterfaceTest, TheExecutedVariableIsTheItemsNameWithExecutedAppended) {
  // Named explicitly, because the expected variable name is built from the object's name.
  UWaypointInterfaceTestAction* Action = ConstructObject<UWaypointInterfaceTestAction>(Level.GetPackage(), TEXT("Guard_Wait"));
  EXPECT_EQ(MakeExecutedVariableName(Action), FString(TEXT("Guard_Wait_Executed")));
  // Without an item the result is empty and not the bare suffix.
  EXPECT_EQ(MakeExecutedVariableName(nullptr), FString());
}

// Binding walks the actions depth first (a flow action's condition, the action, what it holds and
// its branches) and then the attributes; an item of no waypoint is unbound.
TEST_F(WaypointInterfaceTest, BindingGivesEveryNestedActionConditionAndAttributeTheWaypoint) {
  AWaypoint* Post = Waypoint(0, 1200);
  UWaypointAction_If* If = Make<UWaypointAction_If>();
  UWaypointActionConditionExpression* Condition = Make<UWaypointActionConditionExpression>();
  If->mCondition = Condition;
  UWaypointInterfaceTestAction* Then = Make<UWaypointInterfaceTestAction>();
  UWaypointInterfaceTestAction* Else = Make<UWaypointInterfaceTestAction>();
  UWaypointInterfaceTestAction* Nested = Make<UWaypointInterfaceTestAction>();
  If->mThenActions.AddItem(Then);
  If->mElseActions.AddItem(Else);
  Then->SubActions.AddItem(Nested);
  // The items are put straight into the lists. Adding an attribute through AddWaypointAttribute
  // would set its owner and index already, and the check could not tell what BindItems did.
  Post->mActions.AddItem(If);
  UWaypointVariableAttributeInt* Variable = Make<UWaypointVariableAttributeInt>();
  // An empty entry must be skipped when binding but still count as a position, which is why
  // Variable gets index 1.
  Post->mAttributes.AddItem(nullptr);
  Post->mAttributes.AddItem(Variable);

  Post->BindItems();
  // A reference names the waypoint twice, as object and as interface, and the items are compared
  // with both.
  const FGloamWaypointRef Owner{Post, Post};
  for (UWaypointItem* Item : {static_cast<UWaypointItem*>(If), static_cast<UWaypointItem*>(Then), static_cast<UWaypointItem*>(Else),
                              static_cast<UWaypointItem*>(Nested), static_cast<UWaypointItem*>(Variable)}) {
    EXPECT_EQ(Item->OwnerWaypoint, Owner) << *Item->GetName();
  }
  // The condition keeps its owner in a field of its own, so it is checked apart from the items in
  // the loop.
  EXPECT_EQ(Condition->mOwner, Owner);
  EXPECT_EQ(Variable->mIndex, 1);

  // Binding to null clears the owner set before and does not leave the old one in place.
  Nested->BindToWaypoint(nullptr);
  EXPECT_TRUE(Nested->OwnerWaypoint.IsEmpty());
  EXPECT_EQ(Nested->OwnerWaypoint.mObject, nullptr);
}
