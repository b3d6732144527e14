// The goto behaviours: successive destinations handed to the pawn's goto request, a path that
// cannot be found, and the group formation's slots.
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "Behaviors/GloamAIBehaviorGotoGroup.h"
#include "GameStateMachineBase.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamPawnARGoto.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

namespace {

// Three NPC pawns on one floor, each with its own puppet controller. Most tests run no behaviour
// manager: they call Start, Update and UpdateActionRequests themselves with a zero time step, so
// the test alone decides which stage has run when a check reads the pawn.
class GloamAIBehaviorGotoTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 6000.f, 6000.f);
    Level.Build();
    // The pawns stand in a line at y -2000 with x -1500, -500 and 500. The lagging-member test
    // depends on this: to its destination (0, 1000) member 0 has about 3354 to go, members 1 and 2
    // about 3041 each.
    for (INT i = 0; i < 3; ++i) {
      auto* Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(-1500.f + 1000.f * i, -2000.f, 90.f), 30.f, 86.f, NAME_None,
                                                        AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
      // A fatal failure in SetUp keeps the test body from running, so the tests can use NPCs(0) to
      // NPCs(2) and their controllers without checking again.
      ASSERT_TRUE(Pawn);
      ASSERT_TRUE(Cast<AGloamAIController>(Pawn->Controller));
      NPCs.AddItem(Pawn);
    }
    NPC = NPCs(0);
  }
  AGloamAIController* ControllerOf(AGloamPawn_NPC* _Pawn) { return Cast<AGloamAIController>(_Pawn->Controller); }
  UGloamAIBehaviorGoto* MakeGoto() {
    // The pawn is the object's outer, and Init has to give it the controller before Start is
    // called.
    auto* Goto = ConstructPooledObject<UGloamAIBehaviorGoto>(NPC);
    Goto->Init(ControllerOf(NPC));
    return Goto;
  }
  static FGloamGotoWaypoint Waypoint(const FVector& _Location, const FVector* _Direction = nullptr) {
    FGloamGotoWaypoint Entry;
    Entry.mLocation = _Location;
    // Null means no final direction. The set bit, not the vector's value, tells the behaviour that
    // a facing was asked for.
    if (_Direction) {
      Entry.mFinalDirection = *_Direction;
      Entry.mbFinalDirectionSet = 1;
    }
    return Entry;
  }
  // Starts the goto and runs the frame that puts its request on the pawn and starts it.
  UGloamPawnARGoto* StartMoving(UGloamAIBehaviorGoto* _Goto) {
    // The order matters: Update puts the request on the pawn, and UpdateActionRequests then makes
    // it active. The result can be null when no request was placed, so callers that read through
    // it assert first.
    _Goto->Start();
    _Goto->Update(0.f);
    NPC->UpdateActionRequests(0.f);
    return NPC->mGotoRequest;
  }

  FTestLevelBuilder Level{TEXT("GotoBehaviorMap")};
  TArray<AGloamPawn_NPC*> NPCs;
  // Always NPCs(0), the pawn that the single-goto tests move.
  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(GloamAIBehaviorGotoTest, TheSecondWaypointFollowsWithTheFinalLegOnceTheFirstIsNearOrTheRequestFinishes) {
  const FVector First(1000.f, 0.f, 90.f);
  const FVector Second(2000.f, 500.f, 90.f);
  const FVector Facing(0.f, 1.f, 0.f);
  enum class Trigger { Near, Finishing };
  // Both passes share one set-up and differ only in what releases the first waypoint: coming near
  // it, or the request finishing while the pawn is still short of it.
  for (const Trigger How : {Trigger::Near, Trigger::Finishing}) {
    SCOPED_TRACE(How == Trigger::Near ? "near" : "finishing");
    // The Near pass leaves the pawn at x 851, already within reach of the first waypoint. Without
    // this reset the second pass would skip ahead before its own trigger.
    NPC->SetLocation(FVector(0.f, 0.f, 90.f));
    UGloamAIBehaviorGoto* Goto = MakeGoto();
    Goto->mWaypoints.AddItem(Waypoint(First));
    Goto->mWaypoints.AddItem(Waypoint(Second, &Facing));
    UGloamPawnARGoto* Request = StartMoving(Goto);
    ASSERT_TRUE(Request);
    ASSERT_TRUE(Request->IsActive());
    EXPECT_EQ(Request->mDestination, First);
    // A second waypoint is still queued, so this leg is not the final one and carries no final
    // rotation, although the queued waypoint has a facing.
    EXPECT_FALSE(Request->mbFinalLeg);
    EXPECT_FALSE(Request->mGotoFlags & UGloamPawnARGoto::GOTOREQ_FinalRotation);

    // Just outside the reach, height ignored: still the first.
    NPC->SetLocation(FVector(First.X - 151.f, 0.f, 300.f));
    // At x 849 the pawn is 151 from the waypoint on the ground and 210 above it.
    Goto->Update(0.f);
    EXPECT_EQ(Request->mDestination, First);

    // At x 851 the ground distance is 149, while the distance with height is still about 257.
    // Moving on therefore shows that height is left out and that the reach lies between 149 and
    // 151. In the Finishing pass the pawn stays at 151, so only FinishMove can cause the change.
    if (How == Trigger::Near) NPC->SetLocation(FVector(First.X - 149.f, 0.f, 300.f));
    else Request->FinishMove();
    Goto->Update(0.f);
    // Request was fetched once, before the switch. Reading the second destination through it shows
    // that the running request is redirected, not replaced.
    EXPECT_EQ(Request->mDestination, Second);
    EXPECT_TRUE(Request->mbFinalLeg);
    EXPECT_TRUE(Request->mGotoFlags & UGloamPawnARGoto::GOTOREQ_FinalRotation);
    // Only the yaw of the facing is expected on the request; pitch and roll are zero.
    EXPECT_EQ(Request->mFinalDirection, FRotator(0, Facing.Rotation().Yaw, 0));
    // This counts most in the Finishing pass, where FinishMove was called on this same request:
    // the new leg must not inherit the finished state of the old one.
    EXPECT_FALSE(Request->IsFinishing());
    EXPECT_EQ(Goto->mWaypoints.Num(), 0);

    // End has to take the request off the pawn and out of the active list, or the next pass would
    // start with a leftover.
    Goto->End();
    EXPECT_FALSE(NPC->mGotoRequest);
    EXPECT_EQ(NPC->mActiveActionRequests.Num(), 0);
  }
}

TEST_F(GloamAIBehaviorGotoTest, OnlyAPathNotFoundOfItsOwnRequestWithCode5EndsItThroughState4AndMarksTheDebugGoal) {
  const FVector Destination(1200.f, 800.f, 90.f);
  struct Case {
    // Added to the request's own ID, so 0 names this behaviour's request and 1 names a different
    // one.
    INT IdOffset;
    INT Code;
    UBOOL bEnds;
  };
  // The rows are right ID with wrong code, wrong ID with right code, then both right. Only the
  // last may end the behaviour, so each condition is shown to be needed by itself.
  for (const Case& C : {Case{0, 4, FALSE}, Case{1, 5, FALSE}, Case{0, 5, TRUE}}) {
    SCOPED_TRACE(C.Code);
    // A goal far from the destination, so the equality at the end can hold only if the behaviour
    // wrote it.
    NPC->mDebugGoal = FVector(10000.f, 10000.f, 10000.f);
    UGloamAIBehaviorGoto* Goto = MakeGoto();
    Goto->SetDestination(Destination, TRUE);
    UGloamPawnARGoto* Request = StartMoving(Goto);
    ASSERT_TRUE(Request);
    EXPECT_EQ(Request->mDestination, Destination);
    EXPECT_TRUE(Request->mGotoFlags & UGloamPawnARGoto::GOTOREQ_Run);

    NPC->NotifyPathNotFound(Request->mID + C.IdOffset, 0, C.Code);
    // The flag records that a report arrived, even one that does not match. It must not be read as
    // proof that this behaviour's path failed.
    EXPECT_TRUE(Goto->mGotoFlags & UGloamAIBehaviorGoto::GOTO_PathNotFoundReported);
    if (!C.bEnds) {
      EXPECT_EQ(Goto->mGotoState, UGloamAIBehaviorGoto::GOTOSTATE_Moving);
      EXPECT_FALSE(Goto->IsEnded());
      // A behaviour that ignored the report is still moving, so it is ended by hand. Otherwise its
      // request and listeners would reach the next pass and the counts after the loop.
      Goto->End();
      continue;
    }
    // The end happens inside NotifyPathNotFound, before another Update. The PathNotFound state
    // then stays until the next Update turns it into Idle.
    EXPECT_TRUE(Goto->IsEnded());
    EXPECT_EQ(Goto->mGotoState, UGloamAIBehaviorGoto::GOTOSTATE_PathNotFound);
    EXPECT_EQ(NPC->mActiveActionRequests.Num(), 0);
    Goto->Update(0.f);
    EXPECT_EQ(Goto->mGotoState, UGloamAIBehaviorGoto::GOTOSTATE_Idle);
    EXPECT_EQ(NPC->mDebugGoal, Destination);
    Goto->End();
  }
  // The behaviour left nothing listening on the pawn.
  EXPECT_EQ(NPC->mNavigationListeners.Num(), 0);
  EXPECT_EQ(NPC->mActionRequestListeners.Num(), 0);
}

TEST_F(GloamAIBehaviorGotoTest, FormationSlotsFillRowsCentredBehindTheDestination) {
  const FVector Destination(100.f, 200.f, 0.f);
  struct Case {
    const char* Name;
    // The row width under test; 0 is a legal input and must not lead to a division by zero.
    INT PerRow;
    UBOOL bUseFacing;
    FRotator Facing;
    FVector Slots[3];
  };
  // Spacing: 100 within a row, 300 between rows. Without the facing the group faces +Y, so a row
  // runs along X; facing +X (yaw 0) the rows run along Y and step back along -X.
  const Case Cases[] = {
      {"two per row", 2, FALSE, FRotator(), {{50.f, 200.f, 0.f}, {150.f, 200.f, 0.f}, {100.f, -100.f, 0.f}}},
      {"two per row facing +X", 2, TRUE, FRotator(0, 0, 0), {{100.f, 250.f, 0.f}, {100.f, 150.f, 0.f}, {-200.f, 200.f, 0.f}}},
      {"row width 0 counts as 1", 0, FALSE, FRotator(), {{100.f, 200.f, 0.f}, {100.f, -100.f, 0.f}, {100.f, -400.f, 0.f}}},
      {"one row of three", 3, FALSE, FRotator(), {{0.f, 200.f, 0.f}, {100.f, 200.f, 0.f}, {200.f, 200.f, 0.f}}},
  };
  // Worked for two per row: members 0 and 1 sit 50 either side of x 100, at 50 and 150. Member 2
  // is alone in the second row, so it is centred at x 100, with y 200 - 300 = -100. Facing +X
  // turns the same offsets a quarter: (-50, 0) becomes (0, 50), and (0, -300) becomes (-300, 0).
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    for (INT i = 0; i < 3; ++i) {
      auto* Group = ConstructPooledObject<UGloamAIBehaviorGotoGroup>(NPCs(i));
      Group->Init(ControllerOf(NPCs(i)));
      // A member's place in this list picks its slot, so each of the three behaviours gets the
      // list in the same order and finds its own pawn in it.
      Group->mMembers = NPCs;
      Group->mDestination = Destination;
      Group->mColumnSpacing = 100.f;
      Group->mRowSpacing = 300.f;
      Group->mMembersPerRow = C.PerRow;
      Group->mFacing = C.Facing;
      Group->mGroupFlags = C.bUseFacing ? (DWORD)UGloamAIBehaviorGotoGroup::GROUP_UseFacing : 0u;
      const FVector Slot = Group->ComputeFormationSlot();
      EXPECT_NEAR(Slot.X, C.Slots[i].X, 0.01f) << "member " << i;
      EXPECT_NEAR(Slot.Y, C.Slots[i].Y, 0.01f) << "member " << i;
      EXPECT_NEAR(Slot.Z, C.Slots[i].Z, 0.01f) << "member " << i;
      // With the formation off, spacing, row width and facing no longer count, and each member
      // gets the destination itself, hence the exact comparison.
      Group->mMode = UGloamAIBehaviorGotoGroup::GROUP_NoFormation;
      EXPECT_EQ(Group->ComputeFormationSlot(), Destination);
      Group->End();
    }
  }
  // A member missing from its group fails it.
  auto* Outsider = ConstructPooledObject<UGloamAIBehaviorGotoGroup>(NPC);
  Outsider->Init(ControllerOf(NPC));
  Outsider->mMembers.AddItem(NPCs(1));
  Outsider->mMembersPerRow = 2;
  // The returned slot is ignored on purpose: a pawn that is not in mMembers has no slot, and the
  // failure shows in the group state.
  Outsider->ComputeFormationSlot();
  EXPECT_EQ(Outsider->mGroupState, UGloamAIBehaviorGotoGroup::GROUPSTATE_Failed);
  Outsider->End();
}

TEST_F(GloamAIBehaviorGotoTest, AMemberThatCompletesLeavesTheOthersIgnoreListsOneThatAbortsStaysInThem) {
  for (const UBOOL bComplete : {TRUE, FALSE}) {
    SCOPED_TRACE(bComplete ? "complete" : "abort");
    auto* Group = ConstructPooledObject<UGloamAIBehaviorGotoGroup>(NPC);
    Group->Init(ControllerOf(NPC));
    Group->mMembers = NPCs;
    for (INT i = 1; i < 3; ++i) {
      NPCs(i)->mAvoidanceIgnoreList.Empty();
      NPCs(i)->mAvoidanceIgnoreList.AddItem(NPC);
      // 3 - i is the other of the two: member 1 lists member 2 and member 2 lists member 1. Each
      // list thus holds the pawn that leaves and one that must stay.
      NPCs(i)->mAvoidanceIgnoreList.AddItem(NPCs(3 - i));
    }
    if (bComplete) Group->Complete(0);
    else Group->Abort();
    for (INT i = 1; i < 3; ++i) {
      // Found must equal not completed: completing removes the pawn from the others' lists,
      // aborting leaves it there.
      EXPECT_EQ(NPCs(i)->mAvoidanceIgnoreList.FindItemIndex(NPC) != INDEX_NONE, !bComplete) << "member " << i;
      // Only the leaving pawn's own entry may go; emptying the whole list would fail here.
      EXPECT_NE(NPCs(i)->mAvoidanceIgnoreList.FindItemIndex(NPCs(3 - i)), INDEX_NONE) << "member " << i;
    }
    if (bComplete) Group->End();
  }
}

TEST_F(GloamAIBehaviorGotoTest, EachMemberWalksToItsSlotUnderItsGroupAndWaitsForAMemberLaggingBehindOutsideTheRadius) {
  const FVector Destination(0.f, 1000.f, 90.f);
  TArray<UGloamAIBehaviorGotoGroup*> Groups;
  for (INT i = 0; i < 3; ++i) {
    AGloamAIController* Controller = ControllerOf(NPCs(i));
    // The puppet's set-up does not run here: give it the manager its behaviours run under.
    Controller->mBehaviorManager = ConstructObject<UGloamAIBehaviorManager>(Level.GetPackage());
    Controller->mBehaviorManager->Init(Controller);
    auto* Group = ConstructPooledObject<UGloamAIBehaviorGotoGroup>(NPCs(i));
    Group->Init(Controller);
    Group->mMembers = NPCs;
    Group->mDestination = Destination;
    Group->mColumnSpacing = 100.f;
    Group->mMembersPerRow = 3;
    // Larger than the longest way to the destination, about 3354, and than the widest gap between
    // two pawns, 2000, so nobody is held during the first frames.
    Group->mBlockRadius = 5000.f;
    Groups.AddItem(Group);
    // The fields above are filled first, so they are in place whenever the manager starts or
    // updates the behaviour.
    Controller->mBehaviorManager->StartBehavior(Group);
  }
  // Several frames, so that a group adding the others to the ignore list again on each update
  // would show up in the count below.
  for (INT Frame = 0; Frame < 3; ++Frame) {
    for (INT i = 0; i < 3; ++i) ControllerOf(NPCs(i))->mBehaviorManager->Update(0.f);
  }
  for (INT i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Groups(i)->mGroupState, UGloamAIBehaviorGotoGroup::GROUPSTATE_Moving);
    ASSERT_TRUE(Groups(i)->mChildGoto);
    EXPECT_EQ(Groups(i)->mSubBehavior, Groups(i)->mChildGoto);
    ASSERT_TRUE(NPCs(i)->mGotoRequest);
    // Three in one row at spacing 100, centred on x 0: the members go to -100, 0 and 100.
    EXPECT_NEAR(NPCs(i)->mGotoRequest->mDestination.X, -100.f + 100.f * i, 0.01f);
    EXPECT_TRUE(NPCs(i)->mGotoRequest->mbFinalLeg);
    // Every other member once in its ignore list, however many frames ran.
    EXPECT_EQ(NPCs(i)->mAvoidanceIgnoreList.Num(), 2);
  }
  // Member 0 (farthest from the destination, nobody nearer to it than member 1) holds member 1
  // once the radius no longer covers it: member 1 drops its goto and waits.
  Groups(1)->mBlockRadius = 0.f;
  // Only member 1 is updated, so its behaviour alone accounts for the changes in the lists of
  // members 0 and 2: while it waits, they no longer ignore it when avoiding.
  ControllerOf(NPCs(1))->mBehaviorManager->Update(0.f);
  EXPECT_EQ(Groups(1)->mGroupState, UGloamAIBehaviorGotoGroup::GROUPSTATE_Blocked);
  EXPECT_EQ(NPCs(0)->mAvoidanceIgnoreList.FindItemIndex(NPCs(1)), INDEX_NONE);
  EXPECT_EQ(NPCs(2)->mAvoidanceIgnoreList.FindItemIndex(NPCs(1)), INDEX_NONE);
  // Member 0 itself is held by nobody.
  EXPECT_FALSE(Groups(0)->FindBlocker());
}

TEST_F(GloamAIBehaviorGotoTest, AGotoEndingAfterAnotherTookOverThePawnsRequestLeavesItRunning) {
  UGloamAIBehaviorGoto* Old = MakeGoto();
  Old->SetDestination(FVector(500.f, 0.f, 90.f), FALSE);
  UGloamPawnARGoto* Request = StartMoving(Old);
  ASSERT_TRUE(Request);
  Old->Complete(0);
  // The simple case first: with no other goto involved, completing takes the behaviour's own
  // request off the pawn.
  EXPECT_FALSE(NPC->mGotoRequest) << "its own request goes with it";

  Old = MakeGoto();
  Old->SetDestination(FVector(500.f, 0.f, 90.f), FALSE);
  StartMoving(Old);
  auto* New = static_cast<UGloamAIBehaviorGoto*>(ConstructObject<UGloamAIBehaviorGoto>(NPC));
  New->Init(ControllerOf(NPC));
  New->SetDestination(FVector(-700.f, 0.f, 90.f), FALSE);
  // Old has not ended when New starts, so from here the pawn's request belongs to New while Old
  // still believes it is moving.
  Request = StartMoving(New);
  ASSERT_TRUE(Request);
  // Both ways of finishing are run on Old, because neither may clear the pawn's request without
  // checking whose it is.
  Old->Complete(0);
  Old->End();
  ASSERT_EQ(NPC->mGotoRequest, Request);
  EXPECT_TRUE(Request->IsActive());
  EXPECT_EQ(Request->mDestination, FVector(-700.f, 0.f, 90.f));
  New->End();
  EXPECT_FALSE(NPC->mGotoRequest);
}

// A guard walks every few seconds: the request a goto behaviour dropped is the next one's, reset as
// a new request would be, and its walk's machine and the behaviour's navigation listener are used
// again rather than made anew.
TEST_F(GloamAIBehaviorGotoTest, TheNextWalkTakesTheDroppedRequestResetWithItsMachineAndListener) {
  const FVector First(1000.f, 0.f, 90.f);
  const FVector Second(-800.f, 400.f, 90.f);
  NPC->SetLocation(FVector(0.f, 0.f, 90.f));
  UGloamAIBehaviorGoto* Goto = MakeGoto();
  // The first walk runs and has a final direction, the second has neither, so anything carried
  // over shows in the flags and the direction.
  Goto->SetDestination(First, TRUE);
  Goto->SetFinalDirection(FVector(0.f, 1.f, 0.f));
  UGloamPawnARGoto* Request = StartMoving(Goto);
  ASSERT_TRUE(Request);
  ASSERT_TRUE(Request->IsActive());
  ASSERT_TRUE(Request->mNavHSM);
  FGameStateMachine* const Machine = Request->mNavHSM;
  UGloamPawn_NPCNavigationListener* const Listener = Goto->mNavigationListener;
  // Copied by value, because the request object is used again and its mID changes with the next
  // walk.
  const INT FirstID = Request->mID;
  // What the walk and its behaviour left on the request.
  Request->FinishMove();
  // These leftovers are meant to differ from a new request's values, so each comparison with Fresh
  // further down would catch a field the reset forgot.
  Request->mStopAtGoal = 1;
  Request->SetMoveState(4, 77);
  const INT Options[5] = {1, 2, 3, 4, 1};
  Request->SetPathOptions(Options);
  Request->mWaypoints.AddItem(Waypoint(First));

  Goto->End();
  EXPECT_FALSE(NPC->mGotoRequest);
  // The request outlives the walk but gives up its machine, so code that holds a dropped request
  // must expect a null mNavHSM.
  EXPECT_FALSE(Request->mNavHSM) << "no machine while no walk runs";
  EXPECT_FALSE(Listener->__OnPathNotFound__Delegate.IsBound()) << "a given-back listener hears nothing";
  EXPECT_EQ(NPC->mNavigationListeners.Num(), 0);

  UGloamAIBehaviorGoto* Next = MakeGoto();
  Next->SetDestination(Second, FALSE);
  UGloamPawnARGoto* Again = StartMoving(Next);
  ASSERT_EQ(Again, Request);
  EXPECT_TRUE(Again->IsActive());
  // The object is the same but the ID must grow: a late path report with the first ID then no
  // longer matches the new walk.
  EXPECT_GT(Again->mID, FirstID);
  EXPECT_EQ(Again->mNavHSM, Machine);
  EXPECT_TRUE(Again->mNavHSM->IsStarted());
  EXPECT_EQ(Next->mNavigationListener, Listener);
  // The reused listener must call the new behaviour; a delegate still bound to the earlier one
  // would report to a goto that has ended.
  EXPECT_EQ(Listener->__OnPathNotFound__Delegate.Object, Next);
  EXPECT_EQ(NPC->mNavigationListeners.Num(), 1);
  // As a new request would stand with this behaviour's destination.
  auto* Fresh = ConstructObject<UGloamPawnARGoto>(NPC);
  // Fresh is constructed directly instead of being taken from the pawn, so it shows the class
  // defaults and the checks need no literal values.
  EXPECT_EQ(Again->mDestination, Second);
  EXPECT_FALSE(Again->mGotoFlags & (UGloamPawnARGoto::GOTOREQ_Run | UGloamPawnARGoto::GOTOREQ_FinalRotation));
  EXPECT_EQ(Again->mFinalDirection, Fresh->mFinalDirection);
  EXPECT_FALSE(Again->IsFinishing());
  EXPECT_EQ(Again->mStopAtGoal, Fresh->mStopAtGoal);
  EXPECT_EQ(Again->mMoveStatePayload, Fresh->mMoveStatePayload);
  EXPECT_EQ(Again->mbHasPathOptions, Fresh->mbHasPathOptions);
  EXPECT_EQ(Again->mPathOptions[0], Fresh->mPathOptions[0]);
  EXPECT_EQ(Again->mWaypoints.Num(), 0);
  EXPECT_EQ(Again->mMovementState, Fresh->mMovementState);

  // A spare that is still walking is not handed out twice.
  NPC->mSpareGotoRequest = Again;
  UGloamPawnARGoto* Other = NPC->TakeGotoRequest();
  EXPECT_NE(Other, Again);
  EXPECT_EQ(Other->mPawn, NPC);
  Next->End();
}

}  // namespace
