// The navigation-side requests. The goto: what its setters keep, the texts of the path-finding
// results, where an off-mesh destination is placed, and, on the built-in map, TestWalker's walk
// round the pillar: the goto completes when he stands there, and a graceful cancel brakes him and
// ends the goto only once he stands. The move request's facing and stop.
#include "GloamNPCAnimComponent.h"
#include "GloamPawnARGoto.h"
#include "GloamPawnARMove.h"
#include "KynapseAgents.h"
#include "Navigation/GloamGotoHsm.h"
#include "GloamPawnActionRequestListenerInterface.h"
#include "GloamPawnActionRequestExecutor.h"
#include "GloamPawn_NPC.h"
#include "GloamFocusControlHips.h"
#include "GloamPawn_NPCFocusComponent.h"
#include "GloamPawn_NPCListeners.h"
#include "KyBot.h"
#include "TestLevelBuilder.h"
#include "TestWalkerMapTest.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnObjPackage.h"
#include "UnSkeletalMeshComponent.h"
#include "UnTargetPoint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Turns each callback into one string in mLog, in order of arrival, so a test can compare a whole
// run of events with a single vector and an extra, missing or swapped event fails it. The request
// callbacks come through the interface and go through Hear; Navigated and PathNotFound are reached
// through delegates bound by name and log the request's ID instead of whether the pawn stood.
class UGotoRequestTestListener : public UObject, public IGloamPawnActionRequestListenerInterface {
  DECLARE_CLASS(UGotoRequestTestListener, UObject, 0, GotoRequestTest)

public:
  std::vector<std::string> mLog;
  // Left null, every entry Hear writes reads "moving", so both fixtures set it before they
  // register the listener.
  AGloamPawn_NPC* mPawn = nullptr;
  // The map fixture binds its delegates to these functions by their text names, so a rename has to
  // be made here, in the NATIVE lines and in the strings given to Bind.
  SCRIPT_NATIVE(void, Navigated, (INT _RequestID))
  SCRIPT_NATIVE(void, PathNotFound, (INT _RequestID, INT _Status, INT _Code))
  // With whether the pawn stood when it heard it.
  void Hear(const char* _What) { mLog.push_back(std::string(_What) + (mPawn && mPawn->HasStopped() ? " standing" : " moving")); }
  void OnRequestedActionStarted(UObject*) override { Hear("started"); }
  void OnRequestedActionQueued(UObject*) override { Hear("queued"); }
  // An ended request is logged as "completed", which keeps it apart from "cancelled": the cancel
  // test relies on seeing only the latter.
  void OnRequestedActionEnded(UObject*) override { Hear("completed"); }
  void OnRequestedActionCancelled(UObject*) override { Hear("cancelled"); }
  void OnRequestedActionWillNotPlay(UObject*) override { Hear("not played"); }
};
IMPLEMENT_CLASS(UGotoRequestTestListener) {
  IMPLEMENTS(IGloamPawnActionRequestListenerInterface);
  NATIVE(Navigated);
  NATIVE(PathNotFound);
}
void UGotoRequestTestListener::Navigated(INT _RequestID) { mLog.push_back("navigated " + std::to_string(_RequestID)); }
void UGotoRequestTestListener::PathNotFound(INT _RequestID, INT _Status, INT _Code) {
  mLog.push_back("path not found " + std::to_string(_RequestID) + " " + std::to_string(_Status) + " " + std::to_string(_Code));
}

namespace {

// Registers the listener's class under the same package name its DECLARE_CLASS gives. The fixtures
// call this first in SetUp, before any listener is constructed.
void RegisterTestClasses() {
  UObject::StaticRegisterNativePackage(TEXT("GotoRequestTest"),
                                       [](FNativePackageContents& P) { P.Class<UGotoRequestTestListener>(); });
}

TEST(GotoRequestTest, EveryResultCodeHasItsTextAndAnyOtherIsWTF) {
  // Codes 0 to 7 have texts of their own; 8 and -1 lie just outside that range on either side, so
  // the fallback is checked for a code too large and for a negative one.
  const struct {
    INT Code;
    const TCHAR* Text;
  } Cases[] = {{0, TEXT("NoError")},        {1, TEXT("NoStartNode")},     {2, TEXT("NoDestNode")},
               {3, TEXT("NoRefinedGoal")},  {4, TEXT("NoPath")},          {5, TEXT("NoConnectivity")},
               {6, TEXT("InvalidInjectedPath")}, {7, TEXT("INTERNAL ERROR")}, {8, TEXT("WTF!")},
               {-1, TEXT("WTF!")}};
  for (const auto& Case : Cases) EXPECT_STREQ(UGloamPawnARGoto::GetPathResultText(Case.Code), Case.Text) << Case.Code;
}

TEST(GotoRequestTest, AnOffMeshPointFoundNearTheDestinationIsMovedFivePercentPastIt) {
  // From the bot at the origin to a point found 10 m away: half a metre further, not a whole way.
  const FVector Pushed = UGloamPawnARGoto::PushPastFoundPoint(FVector(0.f, 0.f, 0.f), FVector(10.f, 0.f, 0.f));
  EXPECT_NEAR(Pushed.X, 10.5f, 1e-4f);
  // With the bot away from the origin, only the offset from bot to point may grow: X is 2 + 1.05 *
  // (4 - 2) = 4.1, and Y stays 4 as its offset is 0. Scaling the point itself would give 4.2 for
  // both.
  const FVector FromElsewhere = UGloamPawnARGoto::PushPastFoundPoint(FVector(2.f, 4.f, 1.f), FVector(4.f, 4.f, 1.f));
  EXPECT_NEAR(FromElsewhere.X, 4.1f, 1e-4f);
  EXPECT_NEAR(FromElsewhere.Y, 4.f, 1e-4f);
}

// A pawn on a bare floor with a goto that is initialised but not queued, so these tests see what
// the setters store without a walk changing it. The move request tests build on the same level and
// pawn.
class GotoRequestSettersTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    NPC = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(FVector(0.f, 0.f, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_TRUE(NPC);
    Request = ConstructObject<UGloamPawnARGoto>(NPC);
    Request->Init(NPC);
  }
  // Without a direction the waypoint's flag is left as constructed, which the setter tests rely on
  // to mean that no final direction was given.
  static FGloamGotoWaypoint Point(const FVector& _Location, const FVector* _Direction = nullptr) {
    FGloamGotoWaypoint Made;
    Made.mLocation = _Location;
    if (_Direction) {
      Made.mFinalDirection = *_Direction;
      Made.mbFinalDirectionSet = 1;
    }
    return Made;
  }

  FTestLevelBuilder Level{TEXT("GotoRequestMap")};
  AGloamPawn_NPC* NPC = nullptr;
  UGloamPawnARGoto* Request = nullptr;
};

TEST_F(GotoRequestSettersTest, WaypointsSetTheDestinationAndFinalDirectionFromTheLastPointAndNoneChangeNothing) {
  const FVector Facing(0.f, 1.f, 0.f);
  // Gives the empty waypoint list something to spoil: a destination, a yaw of 1000 and the run
  // flag off, while the empty call passes TRUE for running.
  Request->SetDestination(FVector(100.f, 0.f, 90.f), FALSE);
  Request->SetFinalDirection(FRotator(0, 1000, 0));
  Request->SetWaypoints(TArray<FGloamGotoWaypoint>(), TRUE);
  EXPECT_EQ(Request->mWaypoints.Num(), 0);
  EXPECT_EQ(Request->mDestination, FVector(100.f, 0.f, 90.f));
  EXPECT_EQ(Request->mFinalDirection.Yaw, 1000);
  EXPECT_FALSE(Request->mGotoFlags & UGloamPawnARGoto::GOTOREQ_Run) << "the flag stays too";

  TArray<FGloamGotoWaypoint> Points;
  // This point has another location and no direction, so reading the first point instead of the
  // last would show up as a destination at X 200 and a missing final rotation.
  Points.AddItem(Point(FVector(200.f, 0.f, 90.f)));
  Points.AddItem(Point(FVector(300.f, 50.f, 90.f), &Facing));
  Request->SetWaypoints(Points, TRUE);
  EXPECT_EQ(Request->mWaypoints.Num(), 2);
  EXPECT_EQ(Request->mDestination, FVector(300.f, 50.f, 90.f));
  EXPECT_TRUE(Request->mGotoFlags & UGloamPawnARGoto::GOTOREQ_Run);
  EXPECT_TRUE(Request->mGotoFlags & UGloamPawnARGoto::GOTOREQ_FinalRotation);
  EXPECT_EQ(Request->mFinalDirection, FRotator(0, Facing.Rotation().Yaw, 0));

  // A last point without a direction clears the final direction.
  Points.Last() = Point(FVector(400.f, 0.f, 90.f));
  Request->SetWaypoints(Points, FALSE);
  EXPECT_FALSE(Request->mGotoFlags & UGloamPawnARGoto::GOTOREQ_FinalRotation);
  // Cleared means 0x7FFFFFFF in all three components. Zero could not mark it, since a yaw of 0 is
  // a real heading.
  EXPECT_EQ(Request->mFinalDirection, FRotator(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF));
}

TEST_F(GotoRequestSettersTest, TheFinalDirectionKeepsOnlyTheYawAndTheMoveStateKeepsThePayloadOnlyForState4) {
  Request->SetFinalDirection(FRotator(4000, 12000, -3000));
  EXPECT_EQ(Request->mFinalDirection, FRotator(0, 12000, 0));
  Request->SetMoveState(4, 77);
  EXPECT_EQ(Request->mMoveState, 4);
  EXPECT_EQ(Request->mMoveStatePayload, 77u);
  // The payload of 55 is dropped because the state is not 4, and the 77 kept from the call before
  // is wiped too, so no stale payload outlives its state.
  Request->SetMoveState(2, 55);
  EXPECT_EQ(Request->mMoveState, 2);
  EXPECT_EQ(Request->mMoveStatePayload, 0u);
}

// A pawn stands once nothing carries it into its next step; the last step's speed is no part of it
// unless an animation's root motion moves him.
TEST_F(GotoRequestSettersTest, APawnStandsOnceNothingCarriesItIntoItsNextStep) {
  // The cases set root motion modes on the mesh, so the pawn needs one even if it was spawned
  // without.
  if (!NPC->Mesh) NPC->Mesh = ConstructObject<USkeletalMeshComponent>(NPC);
  // Each row fills mDesiredVelocity, mForcedVelocity and Velocity in that order. A last step of
  // 120 does not count under RMM_Ignore, while one of 60 does under RMM_Velocity; 0.2 under
  // RMM_Velocity still passes as standing, so the threshold there lies between 0.2 and 60.
  const struct {
    FVector Desired, Forced, LastStep;
    ERootMotionMode RootMotion;
    UBOOL bStands;
  } Cases[] = {
      {FVector(120.f, 0.f, 0.f), FVector(), FVector(120.f, 0.f, 0.f), RMM_Ignore, FALSE},
      // The walk's velocity just cleared: the step just taken had speed, the next has none.
      {FVector(), FVector(), FVector(120.f, 0.f, 0.f), RMM_Ignore, TRUE},
      {FVector(), FVector(0.f, 80.f, 0.f), FVector(), RMM_Ignore, FALSE},
      {FVector(), FVector(), FVector(60.f, 0.f, 0.f), RMM_Velocity, FALSE},
      {FVector(), FVector(), FVector(0.2f, 0.f, 0.f), RMM_Velocity, TRUE},
  };
  const ERootMotionMode SavedMode = NPC->Mesh->RootMotionMode;
  const ERootMotionMode SavedPrevious = NPC->Mesh->PreviousRootMotionMode;
  for (const auto& Case : Cases) {
    NPC->mDesiredVelocity = Case.Desired;
    NPC->mForcedVelocity = Case.Forced;
    NPC->Velocity = Case.LastStep;
    NPC->Mesh->RootMotionMode = Case.RootMotion;
    // Setting the previous mode along with the current one keeps the rows independent; otherwise
    // it would hold a value the row did not choose.
    NPC->Mesh->PreviousRootMotionMode = Case.RootMotion;
    EXPECT_EQ(NPC->HasStopped(), Case.bStands) << Case.Desired.X << " " << Case.Forced.Y << " " << Case.LastStep.X;
  }
  NPC->Mesh->RootMotionMode = SavedMode;
  NPC->Mesh->PreviousRootMotionMode = SavedPrevious;
}

// -- Move and interaction requests ------------------------------------------------------------------

class MoveAndInteractRequestsTest : public GotoRequestSettersTest {
protected:
  void SetUp() override {
    RegisterTestClasses();
    GotoRequestSettersTest::SetUp();
    // A failed ASSERT in the base SetUp returns only from that function, so without this check the
    // lines below would go on with a null pawn.
    if (HasFatalFailure()) return;
    Listener = ConstructObject<UGotoRequestTestListener>(NPC);
    Listener->mPawn = NPC;
    NPC->AddActionRequestListenerPair(Listener, Listener);
  }
  UGotoRequestTestListener* Listener = nullptr;
};

TEST_F(MoveAndInteractRequestsTest, ADirectionChangeTooSmallToSeeLeavesTheFacingAlone) {
  auto* Move = ConstructObject<UGloamPawnARMove>(NPC);
  Move->SetPawn(NPC);
  Move->SetDirection(FVector(0.f, 1.f, 0.f));
  ASSERT_EQ(NPC->DesiredRotation.Yaw & 0xFFFF, 16384);
  // Reset by hand as a marker: if the next call wrote the facing, the yaw would jump back to about
  // 16384, a quarter turn, instead of staying 0.
  NPC->DesiredRotation = FRotator(0, 0, 0);
  Move->SetDirection(FVector(0.00005f, 1.00005f, -0.00005f));
  EXPECT_EQ(NPC->DesiredRotation.Yaw, 0) << "below the tolerance on every axis";
  // X is now off by 0.0002 where the ignored change was 0.00005 on each axis, so the tolerance
  // lies between the two.
  Move->SetDirection(FVector(0.0002f, 1.f, 0.f));
  EXPECT_NE(NPC->DesiredRotation.Yaw, 0);
}

TEST_F(MoveAndInteractRequestsTest, AStopThatWaitsCompletesOnlyOnceThePawnStands) {
  auto* Move = ConstructObject<UGloamPawnARMove>(NPC);
  Move->SetPawn(NPC);
  Move->mMoveFlags |= UGloamPawnARMove::MOVEREQ_WaitForStop;
  Move->SetMoveParameters(2);
  Level.Tick(0.05f);
  ASSERT_TRUE(Move->IsActive());
  EXPECT_EQ(Move->GetAppliedMoveState(), 2);
  // A push still carries him after the stop.
  NPC->mForcedVelocity = FVector(100.f, 0.f, 0.f);
  Move->Stop();
  EXPECT_TRUE(Move->IsActive());
  // Updates the request alone rather than ticking the level, so the forced velocity set by hand is
  // still what decides whether the pawn stands.
  Move->UpdateRunning(0.05f);
  EXPECT_TRUE(Move->IsActive()) << "still moving";
  NPC->mForcedVelocity = FVector();
  Move->UpdateRunning(0.05f);
  EXPECT_FALSE(Move->IsActive());
  EXPECT_EQ(Listener->mLog.back(), "completed standing");

  // Without waiting it completes at once.
  Move->mMoveFlags = 0;
  // The same request object is used again after completing: new move parameters and a tick make it
  // active once more.
  Move->SetMoveParameters(2);
  Level.Tick(0.05f);
  ASSERT_TRUE(Move->IsActive());
  Move->Stop();
  EXPECT_FALSE(Move->IsActive());
}

// -- On the built-in map ---------------------------------------------------------------------------

class GotoRequestMapTest : public TestWalkerMapTest {
protected:
  void SetUp() override {
    RegisterTestClasses();
    TestWalkerMapTest::SetUp();
    if (HasFatalFailure()) return;
    Target = Level.FindActor<ATargetPoint>(TEXT("GoToTarget"));
    ASSERT_NE(Target, nullptr);
    Listener = ConstructObject<UGotoRequestTestListener>(Walker);
    Listener->mPawn = Walker;
    Walker->AddActionRequestListenerPair(Listener, Listener);
    // Passes navigation results on to the test listener, so they land in the same log as the
    // request events and their order against those can be checked.
    auto* Navigation = ConstructObject<UGloamPawn_NPCNavigationListener>(Walker);
    Navigation->__OnNavigationCompleted__Delegate.Bind(Listener, FName(TEXT("Navigated")));
    Navigation->__OnPathNotFound__Delegate.Bind(Listener, FName(TEXT("PathNotFound")));
    Walker->AddNavigationListener(Navigation);
  }
  // Returns as soon as the goto is queued; the walk itself happens only as the caller ticks the
  // level.
  UGloamPawnARGoto* SendBeyondThePillar() {
    auto* Request = ConstructObject<UGloamPawnARGoto>(Walker);
    Request->Init(Walker);
    Request->SetDestination(Target->Location, FALSE);
    Request->Queue();
    return Request;
  }
  // Ticks until the request ends or the time runs out; the time taken.
  FLOAT TickUntilEnded(UGloamPawnARGoto* _Request, FLOAT _Limit) {
    FLOAT Time = 0.f;
    // Running out of time also ends the loop, so callers check IsEnded themselves. The returned
    // time can pass the limit by up to one step, and is 0 for a request that has already ended.
    while (Time < _Limit && !_Request->IsEnded()) {
      Level.Tick(Step);
      Time += Step;
    }
    return Time;
  }

  // Twenty ticks a second, so the 30 ticks the tests below run before interfering are 1.5 seconds
  // of walking.
  static constexpr FLOAT Step = 1.f / 20.f;
  ATargetPoint* Target = nullptr;
  UGotoRequestTestListener* Listener = nullptr;
};

TEST_F(GotoRequestMapTest, TheWalkerWalksRoundThePillarAndTheGotoCompletesWhenHeStandsThere) {
  UGloamPawnARGoto* Request = SendBeyondThePillar();
  EXPECT_GE(Request->mID, 1);
  const FVector Start = Walker->Location;
  const FLOAT Time = TickUntilEnded(Request, 25.f);
  ASSERT_TRUE(Request->IsEnded());
  // At a walk: about 1,100 units round the pillar.
  EXPECT_LT(Time, 20.f);
  EXPECT_LT((Walker->Location - Target->Location).Size2D(), 60.f);
  // Shows that he really travelled, and that the goto did not complete near where he began.
  EXPECT_GT((Walker->Location - Start).Size2D(), 300.f);
  const std::string Navigated = "navigated " + std::to_string(Request->mID);
  // He is still standing when the goto starts, and the navigation result comes after the
  // completion, not before it.
  EXPECT_EQ(Listener->mLog, (std::vector<std::string>{"queued standing", "started standing", "completed standing", Navigated}));
  // Its machine, target and focus went with it.
  EXPECT_EQ(Request->mNavHSM, nullptr);
  EXPECT_EQ(Request->mNavContext, nullptr);
  EXPECT_EQ(Request->mPathTarget, nullptr);
  EXPECT_EQ(Bot->GetCurrentAgent(), nullptr);
  EXPECT_EQ(Walker->mMovementFlags & (1u << 1), 0u);
}

TEST_F(GotoRequestMapTest, AGracefulCancelMidWalkBrakesAndEndsTheGotoOnlyOnceHeStands) {
  UGloamPawnARGoto* Request = SendBeyondThePillar();
  for (INT Frame = 0; Frame < 30; ++Frame) Level.Tick(Step);
  ASSERT_TRUE(Request->IsActive());
  ASSERT_GT(Walker->Velocity.Size2D(), 10.f) << "under way";
  // Drops the queued and started entries, so the comparison below holds only what the cancel
  // causes.
  Listener->mLog.clear();

  Request->Cancel(0);
  EXPECT_TRUE(Request->IsActive()) << "not at once";
  EXPECT_TRUE(Request->IsStopping());
  EXPECT_TRUE(Walker->mAnimComponent == nullptr ||
              (Walker->mAnimComponent->mFlags & UGloamNPCAnimComponent::NPCANIMFLAG_Braking));
  // Braking, it takes no new destination.
  const FVector Destination = Request->mDestination;
  Request->SetDestination(FVector(-700.f, 600.f, Walker->Location.Z), FALSE);
  EXPECT_EQ(Request->mDestination, Destination);

  const FVector Braked = Walker->Location;
  TickUntilEnded(Request, 2.f);
  EXPECT_TRUE(Request->IsEnded());
  EXPECT_FALSE(Request->IsActive());
  EXPECT_EQ(Listener->mLog, (std::vector<std::string>{"cancelled standing"})) << "no completion, nothing navigated";
  EXPECT_LT((Walker->Location - Braked).Size2D(), 30.f) << "he stopped where he was";
  EXPECT_EQ(Request->mNavHSM, nullptr);
}

TEST_F(GotoRequestMapTest, ASecondGracefulCancelWhileBrakingEndsTheGotoAtOnce) {
  UGloamPawnARGoto* Request = SendBeyondThePillar();
  for (INT Frame = 0; Frame < 30; ++Frame) Level.Tick(Step);
  ASSERT_TRUE(Request->IsActive());
  Request->Cancel(0);
  ASSERT_TRUE(Request->IsActive());
  // No tick passes between the two cancels, so he has had no time to brake; it is this call that
  // ends the goto, not his coming to a stand.
  Request->Cancel(0);
  EXPECT_TRUE(Request->IsEnded());
  EXPECT_FALSE(Request->IsActive());
  EXPECT_EQ(Request->mNavHSM, nullptr);
}

// The walk hears the hips channel: its own hips focus put there is taken up by the walk, and a
// refusal of it counts as its loss, which ends the goto.
TEST_F(GotoRequestMapTest, ARefusedHipsFocusEndsTheWalk) {
  UGloamPawnARGoto* Request = SendBeyondThePillar();
  for (INT Frame = 0; Frame < 30; ++Frame) Level.Tick(Step);
  ASSERT_TRUE(Request->IsActive());
  ASSERT_NE(Request->mHipsFocus, nullptr);
  UGloamPawn_NPCFocusManagementComponent* Focus = Walker->GetFocusManager();
  Listener->mLog.clear();
  Focus->SetFocus(Request->mHipsFocus);
  EXPECT_TRUE(Request->IsActive()) << "added, it walks on";
  // Setting the very focus that is already in place is what gets refused here.
  Focus->SetFocus(Request->mHipsFocus);
  EXPECT_TRUE(Request->IsEnded());
  ASSERT_FALSE(Listener->mLog.empty());
  // Searching backwards from position 0 makes this a test of the prefix, so the entry matches
  // whether he was still moving or already stood.
  EXPECT_EQ(Listener->mLog.front().rfind("cancelled", 0), 0u) << Listener->mLog.front();
}

TEST_F(GotoRequestMapTest, ADestinationOffTheMeshIsReportedToTheNavigationListenersAndCancelsTheGoto) {
  auto* Request = ConstructObject<UGloamPawnARGoto>(Walker);
  Request->Init(Walker);
  // Far outside the room: nothing of the mesh lies near it.
  Request->SetDestination(FVector(9000.f, 9000.f, Walker->Location.Z), FALSE);
  Request->Queue();
  TickUntilEnded(Request, 1.f);
  ASSERT_TRUE(Request->IsEnded());
  const std::string Id = std::to_string(Request->mID);
  // The failure is reported while the goto is still alive, and the cancel follows it. He never
  // took a step, so both request events before it and the cancel find him standing.
  EXPECT_EQ(Listener->mLog, (std::vector<std::string>{"queued standing", "started standing", "path not found " + Id + " 1 2",
                                                      "cancelled standing"}));
  EXPECT_TRUE(Walker->mNPCFlags & AGloamPawn_NPC::NPCFLAG_PathNotFound);
  // The debug goal is the requested destination raised by 15, kept even though no path led there.
  EXPECT_EQ(Walker->mDebugGoal, Request->mDestination + FVector(0.f, 0.f, 15.f));
}

}  // namespace
