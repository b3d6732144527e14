// The waypoint patrol group: membership, pacing along the route, the lost-member record, the
// join and quit actions, joining when a routine starts inside a patrol, and the dialog track's
// item test.
#include "GloamPawn_NPC.h"
#include "GloamWaypointDialog.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointPatrol.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnClock.h"
#include "Waypoint.h"

#include <gtest/gtest.h>

class UPatrolTestWaypoint : public UObject, public IWaypointInterface {
  DECLARE_CLASS(UPatrolTestWaypoint, UObject, 0, WaypointPatrolTest)

public:
  FVector Place;
  TArray<UWaypointAction*> Actions;

  UObject* GetWaypointObject() override { return this; }
  FVector GetLocation() const override { return Place; }
  INT GetWaypointActionCount() const override { return Actions.Num(); }
  UWaypointAction* GetWaypointAction(INT _Index) const override { return Actions.IsValidIndex(_Index) ? Actions(_Index) : nullptr; }
};
IMPLEMENT_CLASS(UPatrolTestWaypoint) { IMPLEMENTS(IWaypointInterface); }

namespace {

class WaypointPatrolTest : public testing::Test {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("WaypointPatrolTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("WaypointPatrolTest"), [](FNativePackageContents& P) { P.Class<UPatrolTestWaypoint>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 8000.f, 8000.f);
    Level.Build();
    Patrol = Level.Spawn<AWaypointPatrol>(FVector(0, 0, 100));
    ASSERT_TRUE(Patrol);
    Join = ConstructObject<UWaypointAction_JoinPatrol>(Level.GetPackage());
    Join->mPatrol = Patrol;
  }

  // A straight route along X, one waypoint every _Step units; the join action sits on _JoinAt.
  TArray<UObject*> Route(INT _Count, FLOAT _Step = 100.f, INT _JoinAt = 0) {
    TArray<UObject*> Waypoints;
    for (INT Index = 0; Index < _Count; ++Index) {
      UPatrolTestWaypoint* Point = ConstructObject<UPatrolTestWaypoint>(Level.GetPackage());
      Point->Place = FVector(Index * _Step, 0.f, 0.f);
      if (Index == _JoinAt) Point->Actions.AddItem(Join);
      Waypoints.AddItem(Point);
    }
    return Waypoints;
  }

  AGloamPawn_NPC* NPC(FLOAT _X, const TArray<UObject*>& _Route, INT _Cursor, UBOOL _bForward = TRUE) {
    AGloamPawn_NPC* Pawn = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(FVector(_X, (Spawned++) * 80.f, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
    EXPECT_TRUE(Pawn);
    if (!Pawn) return nullptr;
    // Measured on the route's line, whatever lane it was spawned in.
    Pawn->Location = FVector(_X, 0.f, 0.f);
    Pawn->mRoute.mWaypoints = _Route;
    Pawn->mRoute.mIndex = _Cursor;
    Pawn->mbRouteForward = _bForward;
    return Pawn;
  }

  // Runs the action for the NPC (none: a context without pawns) as its routine would; the step it
  // reported. Both actions always finish at once.
  FWaypointActionStep Run(UWaypointAction_Patrol* _Action, AGloamPawn_NPC* _NPC) {
    UActionPathExecutionContext* Context = ConstructObject<UActionPathExecutionContext>(Level.GetPackage());
    if (_NPC) Context->mPawns.AddItem(_NPC);
    FWaypointActionStep Step;
    EXPECT_TRUE(_Action->Start(Context, Step));
    return Step;
  }

  template <class T> T* PatrolAction(AWaypointPatrol* _Patrol) {
    T* Made = ConstructObject<T>(Level.GetPackage());
    Made->mPatrol = _Patrol;
    return Made;
  }

  FTestLevelBuilder Level{TEXT("WaypointPatrolMap")};
  AWaypointPatrol* Patrol = nullptr;
  UWaypointAction_JoinPatrol* Join = nullptr;
  INT Spawned = 0;
};

TEST_F(WaypointPatrolTest, MembersBehindTheAverageSpeedUpAndThoseAheadSlowDown) {
  const TArray<UObject*> Waypoints = Route(11);
  // All three walk to the last waypoint: 300, 600 and 900 units from it, average 600.
  AGloamPawn_NPC* Ahead = NPC(700.f, Waypoints, 10);
  AGloamPawn_NPC* Middle = NPC(400.f, Waypoints, 10);
  AGloamPawn_NPC* Behind = NPC(100.f, Waypoints, 10);
  for (AGloamPawn_NPC* Member : {Ahead, Middle, Behind}) Run(Join, Member);

  EXPECT_FLOAT_EQ(Patrol->GetPatrolSpeedFactor(Behind), 1.f);
  EXPECT_FLOAT_EQ(Patrol->GetPatrolSpeedFactor(Ahead), -1.f);
  EXPECT_NEAR(Patrol->GetPatrolSpeedFactor(Middle), 0.f, 1e-6f);
  EXPECT_FLOAT_EQ(Patrol->AverageDistance, 600.f);
  EXPECT_FALSE(Patrol->bMembersDirty);
  // Well inside the clamp the factor follows the offset: 100 units ahead of a 400 average.
  Behind->Location.X = 700.f;
  EXPECT_NEAR(Patrol->GetPatrolSpeedFactor(Ahead), -0.4f, 1e-5f);
  EXPECT_NEAR(GetPatrolSpeedScale(Ahead, 0.5f), 0.8f, 1e-5f);
}

TEST_F(WaypointPatrolTest, DistancesFollowTheRouteOverTheWaypointsBetweenMemberAndLead) {
  const TArray<UObject*> Waypoints = Route(11);
  // The lead walks to waypoint 5, 50 units off; the other to waypoint 3: 50 + 100 + 100.
  AGloamPawn_NPC* Lead = NPC(450.f, Waypoints, 5);
  AGloamPawn_NPC* Back = NPC(250.f, Waypoints, 3);
  Patrol->AddMember(Lead);
  Patrol->AddMember(Back);
  Patrol->UpdateMemberDistances();
  EXPECT_FLOAT_EQ(Patrol->MemberInfo(0).Distance, 50.f);
  EXPECT_FLOAT_EQ(Patrol->MemberInfo(1).Distance, 250.f);
  EXPECT_FLOAT_EQ(Patrol->AverageDistance, 150.f);
}

TEST_F(WaypointPatrolTest, TheReturnLegContinuesTheCountAndTheWalkStopsAtTheRouteEnd) {
  const TArray<UObject*> Waypoints = Route(4);
  // Walking back to waypoint 2 is progress 2*4 - 2 - 2 = 4, ahead of the one walking out to 2.
  AGloamPawn_NPC* Returning = NPC(250.f, Waypoints, 2, FALSE);
  AGloamPawn_NPC* Outgoing = NPC(150.f, Waypoints, 2, TRUE);
  Patrol->AddMember(Returning);
  Patrol->AddMember(Outgoing);
  Patrol->UpdateMemberDistances();
  EXPECT_FLOAT_EQ(Patrol->MemberInfo(0).Distance, 50.f);
  // Three waypoints asked, but the route ends after the second: 50 + 100.
  EXPECT_FLOAT_EQ(Patrol->MemberInfo(1).Distance, 150.f);
}

TEST_F(WaypointPatrolTest, ProgressCountsFromTheJoinWaypoint) {
  // Both walk to waypoint 4; one joined at 0, the other at 2, so the second is two behind.
  AGloamPawn_NPC* EarlyJoin = NPC(350.f, Route(8, 100.f, 0), 4);
  AGloamPawn_NPC* LateJoin = NPC(350.f, Route(8, 100.f, 2), 4);
  Patrol->AddMember(EarlyJoin);
  Patrol->AddMember(LateJoin);
  EXPECT_EQ(Patrol->MemberInfo(1).JoinIndex, 2);
  EXPECT_EQ(Patrol->MemberInfo(1).WaypointCount, 8);
  Patrol->UpdateMemberDistances();
  EXPECT_FLOAT_EQ(Patrol->MemberInfo(0).Distance, 50.f);
  EXPECT_FLOAT_EQ(Patrol->MemberInfo(1).Distance, 250.f);
}

TEST_F(WaypointPatrolTest, OnlyCountedMembersShareTheAverage) {
  const TArray<UObject*> Waypoints = Route(11);
  AGloamPawn_NPC* Alone = NPC(100.f, Waypoints, 10);
  AGloamPawn_NPC* NoRoute = NPC(900.f, TArray<UObject*>(), 0);
  AGloamPawn_NPC* Stranger = NPC(500.f, Waypoints, 10);
  Patrol->AddMember(Alone);
  Patrol->AddMember(NoRoute);
  EXPECT_FLOAT_EQ(Patrol->GetPatrolSpeedFactor(Alone), 0.f);
  EXPECT_FLOAT_EQ(Patrol->AverageDistance, 900.f);
  EXPECT_FLOAT_EQ(Patrol->MemberInfo(1).Distance, -1.f);
  EXPECT_FLOAT_EQ(Patrol->GetPatrolSpeedFactor(Stranger), 1.f);
  EXPECT_FLOAT_EQ(Patrol->GetPatrolSpeedFactor(nullptr), 1.f);

  // A member being destroyed keeps its last distance and leaves the average to the others.
  AGloamPawn_NPC* Second = NPC(400.f, Waypoints, 10);
  Patrol->AddMember(Second);
  Patrol->UpdateMemberDistances();
  EXPECT_FLOAT_EQ(Patrol->AverageDistance, 750.f);
  Alone->bDeleteMe = 1;
  Patrol->UpdateMemberDistances();
  EXPECT_FLOAT_EQ(Patrol->AverageDistance, 600.f);
  EXPECT_FLOAT_EQ(Patrol->MemberInfo(0).Distance, 900.f);
  Alone->bDeleteMe = 0;

  // With nobody counted the average stays.
  Alone->mRoute.mWaypoints.Empty();
  Second->mRoute.mWaypoints.Empty();
  Patrol->UpdateMemberDistances();
  EXPECT_FLOAT_EQ(Patrol->AverageDistance, 600.f);
}

TEST_F(WaypointPatrolTest, AddingTwiceKeepsOneEntryAndRecountsTheRoute) {
  AGloamPawn_NPC* Member = NPC(0.f, Route(5), 1);
  EXPECT_FALSE(Patrol->AddMember(nullptr));
  EXPECT_TRUE(Patrol->AddMember(Member));
  Patrol->UpdateMemberDistances();
  EXPECT_NE(Patrol->MemberInfo(0).Distance, -1.f);
  Member->mRoute.mWaypoints = Route(8, 100.f, 3);
  Patrol->bMembersDirty = 0;
  EXPECT_TRUE(Patrol->AddMember(Member));
  ASSERT_EQ(Patrol->Members.Num(), 1);
  ASSERT_EQ(Patrol->MemberInfo.Num(), 1);
  EXPECT_EQ(Patrol->MemberInfo(0).WaypointCount, 8);
  EXPECT_EQ(Patrol->MemberInfo(0).JoinIndex, 3);
  EXPECT_FLOAT_EQ(Patrol->MemberInfo(0).Distance, -1.f);
  EXPECT_TRUE(Patrol->bMembersDirty);
}

TEST_F(WaypointPatrolTest, JoiningAnotherPatrolLeavesTheFirstReorderedAndRemembersIt) {
  AWaypointPatrol* Other = Level.Spawn<AWaypointPatrol>(FVector(0, 0, 100));
  ASSERT_TRUE(Other);
  // Routes of different lengths tell the member states apart.
  AGloamPawn_NPC* Leaving = NPC(0.f, Route(3), 0);
  AGloamPawn_NPC* Second = NPC(0.f, Route(4), 0);
  AGloamPawn_NPC* Last = NPC(0.f, Route(5), 0);
  for (AGloamPawn_NPC* Member : {Leaving, Second, Last}) EXPECT_EQ(Run(Join, Member).NothingToReport, 0);
  EXPECT_EQ(Leaving->mPatrol, Patrol);
  EXPECT_EQ(Leaving->mPreviousPatrol, nullptr);

  EXPECT_EQ(Run(PatrolAction<UWaypointAction_JoinPatrol>(Other), Leaving).NothingToReport, 0);
  EXPECT_EQ(Leaving->mPatrol, Other);
  EXPECT_EQ(Leaving->mPreviousPatrol, Patrol);
  // The last member filled the leaver's slot, its state with it.
  ASSERT_EQ(Patrol->Members.Num(), 2);
  ASSERT_EQ(Patrol->MemberInfo.Num(), 2);
  EXPECT_EQ(Patrol->Members(0), Last);
  EXPECT_EQ(Patrol->MemberInfo(0).WaypointCount, 5);
  EXPECT_EQ(Patrol->Members(1), Second);
  EXPECT_EQ(Patrol->MemberInfo(1).WaypointCount, 4);
  ASSERT_EQ(Other->Members.Num(), 1);
  EXPECT_EQ(Other->Members(0), Leaving);
  EXPECT_EQ(Other->MemberInfo(0).WaypointCount, 3);
  EXPECT_EQ(Second->mPatrol, Patrol);
}

TEST_F(WaypointPatrolTest, JoinAndQuitActionsMoveTheCurrentPatrolToThePreviousOne) {
  AWaypointPatrol* Other = Level.Spawn<AWaypointPatrol>(FVector(0, 0, 100));
  ASSERT_TRUE(Other);
  AGloamPawn_NPC* Member = NPC(0.f, Route(3), 0);
  Run(Join, Member);

  // The same patrol again: still one entry, and that patrol is now also the previous one.
  EXPECT_EQ(Run(Join, Member).NothingToReport, 0);
  EXPECT_EQ(Patrol->Members.Num(), 1);
  EXPECT_EQ(Member->mPatrol, Patrol);
  EXPECT_EQ(Member->mPreviousPatrol, Patrol);

  // A join without a patrol only takes the NPC out of its current one, and reports nothing.
  Member->mPreviousPatrol = Other;
  EXPECT_EQ(Run(PatrolAction<UWaypointAction_JoinPatrol>(nullptr), Member).NothingToReport, 1);
  EXPECT_EQ(Patrol->Members.Num(), 0);
  EXPECT_EQ(Member->mPatrol, nullptr);
  EXPECT_EQ(Member->mPreviousPatrol, Patrol);

  // A quit without a patrol, or without an NPC, does nothing.
  Run(Join, Member);
  EXPECT_EQ(Run(PatrolAction<UWaypointAction_QuitPatrol>(nullptr), Member).NothingToReport, 1);
  EXPECT_EQ(Run(PatrolAction<UWaypointAction_QuitPatrol>(Patrol), nullptr).NothingToReport, 1);
  EXPECT_EQ(Member->mPatrol, Patrol);
  EXPECT_EQ(Patrol->Members.Num(), 1);

  UWaypointAction_QuitPatrol* Quit = PatrolAction<UWaypointAction_QuitPatrol>(Patrol);
  EXPECT_EQ(Run(Quit, Member).NothingToReport, 0);
  EXPECT_EQ(Patrol->Members.Num(), 0);
  EXPECT_EQ(Member->mPatrol, nullptr);
  EXPECT_EQ(Member->mPreviousPatrol, Patrol);

  EXPECT_EQ(Join->GetDetailsText(), FString(TEXT("{JoinPatrol}")));
  EXPECT_EQ(Quit->GetDetailsText(), FString(TEXT("{QuitPatrol}")));
}

TEST_F(WaypointPatrolTest, RemovingANonMemberChangesNothing) {
  AWaypointPatrol* Other = Level.Spawn<AWaypointPatrol>(FVector(0, 0, 100));
  ASSERT_TRUE(Other);
  AGloamPawn_NPC* Member = NPC(0.f, Route(3), 0);
  AGloamPawn_NPC* Stranger = NPC(0.f, Route(3), 0);
  Run(Join, Member);
  Run(PatrolAction<UWaypointAction_JoinPatrol>(Other), Stranger);
  Patrol->bMembersDirty = 0;

  Patrol->RemoveMember(Stranger, TRUE);
  Patrol->RemoveMember(nullptr, TRUE);
  EXPECT_FALSE(Patrol->bMembersDirty);
  ASSERT_EQ(Patrol->Members.Num(), 1);
  EXPECT_EQ(Patrol->MemberInfo.Num(), 1);
  EXPECT_EQ(Member->mPatrol, Patrol);
  EXPECT_EQ(Stranger->mPatrol, Other);
  EXPECT_EQ(Stranger->mPreviousPatrol, nullptr);
}

TEST_F(WaypointPatrolTest, RemovingWithDissolveLetsTheLastMemberGo) {
  const TArray<UObject*> Waypoints = Route(3);
  AGloamPawn_NPC* First = NPC(0.f, Waypoints, 0);
  AGloamPawn_NPC* Second = NPC(0.f, Waypoints, 0);
  AGloamPawn_NPC* Third = NPC(0.f, Waypoints, 0);
  for (AGloamPawn_NPC* Member : {First, Second, Third}) Run(Join, Member);

  // Two remain: no dissolving yet.
  Patrol->RemoveMember(First, TRUE);
  EXPECT_EQ(Patrol->Members.Num(), 2);
  EXPECT_EQ(First->mPatrol, nullptr);
  EXPECT_EQ(First->mPreviousPatrol, Patrol);
  EXPECT_EQ(Third->mPatrol, Patrol);

  // Of a two-member patrol, both go.
  Patrol->RemoveMember(Second, TRUE);
  EXPECT_EQ(Patrol->Members.Num(), 0);
  EXPECT_EQ(Patrol->MemberInfo.Num(), 0);
  for (AGloamPawn_NPC* Former : {Second, Third}) {
    EXPECT_EQ(Former->mPatrol, nullptr);
    EXPECT_EQ(Former->mPreviousPatrol, Patrol);
  }
}

TEST_F(WaypointPatrolTest, ALostMemberIsRecordedAndTheAlertClearsItsName) {
  FScopedFakeClock Clock;
  Clock.SetSeconds(42.5);
  AGloamPawn_NPC* Member = NPC(300.f, Route(3), 1);
  Member->mNPCKind = 7;
  Run(Join, Member);

  NotifyPatrolMemberLost(Member);
  EXPECT_EQ(Patrol->LostMemberName, Member->GetFName());
  EXPECT_EQ(Patrol->LostMemberLocation, FVector(300.f, 0.f, 50.f));
  EXPECT_EQ(Patrol->LostMemberValue, 7);
  EXPECT_DOUBLE_EQ(Patrol->LostMemberTime, 42.5);
  EXPECT_EQ(Patrol->Members.Num(), 0);
  EXPECT_EQ(Member->mPreviousPatrol, Patrol);

  // Lost again after leaving: still reported to the patrol it walked with.
  Clock.SetSeconds(50.0);
  NotifyPatrolMemberLost(Member);
  EXPECT_DOUBLE_EQ(Patrol->LostMemberTime, 50.0);

  Patrol->RecordLostMember(nullptr);
  EXPECT_EQ(Patrol->LostMemberName, NAME_None);
  EXPECT_EQ(Patrol->LostMemberLocation, FVector(300.f, 0.f, 50.f));
}

TEST_F(WaypointPatrolTest, AMemberThatDiesIsRecordedAndLeaves) {
  const TArray<UObject*> Waypoints = Route(3);
  AGloamPawn_NPC* Victim = NPC(100.f, Waypoints, 1);
  AGloamPawn_NPC* Survivor = NPC(0.f, Waypoints, 1);
  Run(Join, Victim);
  Run(Join, Survivor);
  Victim->Died(nullptr, FVector());
  EXPECT_EQ(Patrol->LostMemberName, Victim->GetFName());
  EXPECT_EQ(Patrol->Members.FindItemIndex(Victim), INDEX_NONE);
  EXPECT_EQ(Patrol->Members.FindItemIndex(Survivor), 0);
}

TEST_F(WaypointPatrolTest, EachFrameMarksTheDistancesStale) {
  Patrol->bMembersDirty = 0;
  Patrol->Tick(0.1f, LEVELTICK_All);
  EXPECT_TRUE(Patrol->bMembersDirty);
}

// Waypoints linked back to front: each one's first previous link is the one before it.
class WaypointPatrolStartTest : public WaypointPatrolTest {
protected:
  TArray<AWaypoint*> Chain(INT _Count) {
    TArray<AWaypoint*> Points;
    for (INT Index = 0; Index < _Count; ++Index) {
      AWaypoint* Point = Level.Spawn<AWaypoint>(FVector(Index * 200.f, 0.f, 50.f));
      EXPECT_TRUE(Point);
      if (!Point) break;
      if (Index > 0) Point->mPreviousWaypoints.AddItem(Points.Last());
      Points.AddItem(Point);
    }
    return Points;
  }
  static void Inside(AWaypoint* _Point) { _Point->mWaypointFlags |= AWaypoint::WAYPOINTSTATE_InsidePatrol; }
};

TEST_F(WaypointPatrolStartTest, ARoutineStartingInsideAPatrolJoinsTheJoinActionFoundBehind) {
  const TArray<AWaypoint*> Points = Chain(4);
  ASSERT_EQ(Points.Num(), 4);
  AGloamPawn_NPC* Member = NPC(0.f, Route(3), 0);
  AWaypointPatrol* Before = Level.Spawn<AWaypointPatrol>(FVector(0, 0, 100));
  Member->mPatrol = Before;
  // A join action without a patrol is walked past.
  Points(0)->mActions.AddItem(Join);
  Points(1)->mActions.AddItem(PatrolAction<UWaypointAction_JoinPatrol>(nullptr));
  Inside(Points(3));

  EXPECT_TRUE(JoinPatrolFromInside(Member, Points(3)));
  EXPECT_EQ(Member->mPatrol, Patrol);
  EXPECT_EQ(Member->mPreviousPatrol, Before);
  EXPECT_EQ(Patrol->Members.FindItemIndex(Member), 0);

  // Outside a patrol nothing is looked for.
  AGloamPawn_NPC* Outside = NPC(0.f, Route(3), 0);
  EXPECT_FALSE(JoinPatrolFromInside(Outside, Points(2)));
  EXPECT_EQ(Outside->mPatrol, nullptr);
}

TEST_F(WaypointPatrolStartTest, TheWalkBackEndsOnACircleWithoutAJoinAction) {
  const TArray<AWaypoint*> Points = Chain(3);
  ASSERT_EQ(Points.Num(), 3);
  // 0 <- 1 <- 2 and back to 0 <- 2: a circle of previous links.
  Points(0)->mPreviousWaypoints.AddItem(Points(2));
  Points(0)->mActions.AddItem(PatrolAction<UWaypointAction_JoinPatrol>(nullptr));
  for (AWaypoint* Point : Points) Inside(Point);
  AGloamPawn_NPC* Member = NPC(0.f, Route(3), 0);

  EXPECT_FALSE(JoinPatrolFromInside(Member, Points(1)));
  EXPECT_EQ(Member->mPatrol, nullptr);
  EXPECT_EQ(Patrol->Members.Num(), 0);
}

TEST(WaypointDialogTest, ThePlayerTakesEveryItemButInteractionsAndAnimations) {
  const struct {
    UClass* Kind;
    bool bAcceptAll;
    bool bAccepted;
  } Cases[] = {
      {UWaypointItem::StaticClass(), false, true},
      {UWaypointDialog_InteractionItem::StaticClass(), false, false},
      {UWaypointDialog_AnimationItem::StaticClass(), false, false},
      {nullptr, false, false},
      {UWaypointDialog_InteractionItem::StaticClass(), true, true},
      {UWaypointDialog_AnimationItem::StaticClass(), true, true},
      {nullptr, true, true},
  };
  for (const auto& Case : Cases) {
    FWaypointDialogTrackPlayer Player;
    Player.mbAcceptAll = Case.bAcceptAll;
    EXPECT_EQ(Player.AcceptsItem(Case.Kind) != 0, Case.bAccepted)
        << *(Case.Kind ? Case.Kind->GetName() : FString(TEXT("none"))) << " accept-all " << Case.bAcceptAll;
  }
}

}  // namespace
