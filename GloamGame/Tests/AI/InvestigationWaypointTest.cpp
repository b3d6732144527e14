// Investigation waypoints: which interest kinds replace which, the cool-down, the boost, the
// parent chain, door ties and neighbours, the border test of the navigation data, reservations
// through the AI manager, the light-weight NPC reference, and the built-in map's graph.
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinitionPackages.h"
#include "GloamObjectReference.h"
#include "GloamPawn_NPC.h"
#include "InvestigationTestSupport.h"
#include "KyCore.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "Navigation/GloamInvestigationSearch.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "Waypoint.h"
#include "WaypointNPCLiteRef.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

class InvestigationWaypointTest : public testing::Test {
protected:
  // Spawns at height 0 in a level that this fixture neither builds nor starts.
  AWaypointInvestigation* At(FLOAT _X, FLOAT _Y = 0.f) { return Level.Spawn<AWaypointInvestigation>(FVector(_X, _Y, 0.f)); }

  FTestLevelBuilder Level;
};

// The cases spell out the ranking: kind 1 replaces 1, 2 and 3; kind 2 replaces 3 and 0 but not 1;
// kind 3 replaces itself but neither 2 nor 0. Kind 0 is refused, and so is an interest of zero,
// even for kind 1.
TEST_F(InvestigationWaypointTest, AnInterestKindReplacesItsOwnAndTheOnesBelowItsRank) {
  struct FCase {
    BYTE Current;
    BYTE Kind;
    FLOAT Value;
    bool bTaken;
  } Cases[] = {
      {2, 3, 0.5f, false}, {3, 2, 0.5f, true}, {0, 2, 0.5f, true}, {0, 3, 0.5f, false}, {1, 2, 0.5f, false},
      {1, 1, 0.5f, true},  {2, 1, 0.5f, true}, {3, 1, 0.5f, true}, {3, 3, 0.5f, true},  {0, 1, 0.f, false},
      {0, 0, 0.5f, false},
  };
  AWaypointInvestigation* Waypoint = At(0.f);
  for (const FCase& Case : Cases) {
    // The fields are written directly so that the starting state does not itself pass through the
    // ranking. The starting interest of 0.25 occurs in no case, which makes a refused call
    // visible.
    Waypoint->mInvestigationKind = Case.Current;
    Waypoint->mInterest = 0.25f;
    Waypoint->SetInterest(Case.Value, Case.Kind);
    const BYTE Kind = Case.bTaken ? Case.Kind : Case.Current;
    EXPECT_EQ(Waypoint->mInvestigationKind, Kind) << int(Case.Current) << " <- " << int(Case.Kind);
    EXPECT_EQ(Waypoint->mInterest, Case.bTaken ? Case.Value : 0.25f) << int(Case.Current) << " <- " << int(Case.Kind);
  }
}

TEST_F(InvestigationWaypointTest, TheBoostAddsToWhatIsReadBackAndTheResetsClearWhatTheySay) {
  AWaypointInvestigation* Waypoint = At(0.f);
  APawn* NPC = Level.SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass());
  Waypoint->mInterest = 0.1f;
  Waypoint->SetBoost(TRUE);
  // The boost is worth 0.75 and is added on reading: 0.1 reads as 0.85, while 0.5 would give 1.25
  // and is capped at 1.
  EXPECT_FLOAT_EQ(Waypoint->GetInterest(), 0.85f);
  Waypoint->mInterest = 0.5f;
  EXPECT_EQ(Waypoint->GetInterest(), 1.f);
  Waypoint->mInvestigationKind = 2;
  Waypoint->ResetInterest();
  // The boost was still on, so reading 0 and not 0.75 shows that resetting the interest takes the
  // boost away too.
  EXPECT_EQ(Waypoint->GetInterest(), 0.f);
  EXPECT_EQ(Waypoint->mInvestigationKind, 0);

  Waypoint->Reserve(NPC);
  Waypoint->StartCoolDown();
  EXPECT_TRUE(Waypoint->IsCoolingDown());
  EXPECT_EQ(Waypoint->mReservingNPC, NPC) << "a cool-down keeps the reservation";
  Waypoint->ResetAll();
  EXPECT_FALSE(Waypoint->IsCoolingDown());
  // A cool-down start is a world time, so 0 could be a real one in a level that has just begun;
  // the cleared value lies before any such time.
  EXPECT_EQ(Waypoint->mCoolDownStart, -100.f);
  EXPECT_EQ(Waypoint->mReservingNPC, nullptr);
}

TEST_F(InvestigationWaypointTest, ItsOwnMarkIsItsBitThreeAndAChainOfParentsEndsEvenWhenTwoNameEachOther) {
  AWaypointInvestigation* A = At(0.f);
  AWaypointInvestigation* B = At(100.f);
  A->mInvestigationFlags |= AWaypointInvestigation::INVESTIGATIONFLAG_Marked;
  // With TRUE only the waypoint's own mark is asked for; with FALSE the question goes up the chain
  // of parents.
  EXPECT_TRUE(A->IsFlagged(TRUE));
  EXPECT_FALSE(B->IsFlagged(TRUE));
  A->mParentWaypoint = B;
  B->mParentWaypoint = A;
  // A is marked, yet the walk from A to B and back to A answers FALSE: returning to the start does
  // not count its own mark. Without a memory of visited waypoints the loop would never end.
  EXPECT_FALSE(A->IsFlagged(FALSE)) << "the walk stops where it has been";
  // The shortest loop, a waypoint that is its own parent, reached here from A.
  B->mParentWaypoint = B;
  EXPECT_FALSE(A->IsFlagged(FALSE));
}

TEST_F(InvestigationWaypointTest, ADoorThatIsLockedOrMayNotBeUsedBlocksItsWaypoints) {
  FInvestigationTestDoor Door(Level, FVector(0, 500, 0));
  AWaypointInvestigation* Waypoint = At(0.f);
  EXPECT_FALSE(Waypoint->IsBlockedByDoor()) << "no door";
  Door.Tie(Waypoint);
  // A property blocks only when the door has it and it is 0; a missing one counts as no objection.
  // Either of the two is enough to block.
  struct FCase {
    INT Unlocked, Interactible;  // -1: the door has no such property
    bool bBlocked;
  } Cases[] = {{-1, -1, false}, {1, 1, false}, {0, 1, true}, {0, -1, true}, {1, 0, true}, {-1, 0, true}};
  for (const FCase& Case : Cases) {
    // The tie is made once and the numbers change under it, so the waypoint has to ask the door
    // afresh at every call.
    Door.Door->mUnlocked = Case.Unlocked;
    Door.Door->mInteractible = Case.Interactible;
    EXPECT_EQ(Waypoint->IsBlockedByDoor() != 0, Case.bBlocked) << Case.Unlocked << " " << Case.Interactible;
  }
  // A link that names no door.
  Waypoint->mDoorLink->mObject = Level.Spawn<AWaypointInvestigation>(FVector(0, 600, 0));
  // The last case left the door blocking, so FALSE here means the link was followed to its new
  // object, which is not a door.
  EXPECT_FALSE(Waypoint->IsBlockedByDoor());
}

TEST_F(InvestigationWaypointTest, NeighboursComeFromItsLinksOnceEachWithBlockedAndLinkedOnesWhenAsked) {
  FInvestigationTestDoor Door(Level, FVector(0, 500, 0));
  AWaypointInvestigation* Self = At(0.f);
  AWaypointInvestigation* Locked = At(100.f);
  AWaypointInvestigation* Both = At(-100.f);
  AWaypointInvestigation* Linked = At(0.f, 100.f);
  AWaypoint* Plain = Level.Spawn<AWaypoint>(FVector(0, -100, 0));
  Door.Lock(Locked);
  // Both is also a previous waypoint and must still be listed once; Plain is an ordinary waypoint
  // and must be left out of every result.
  Self->mNextWaypoints = {Locked, Both, Plain};
  Self->mPreviousWaypoints = {Both};
  Self->mLinkedInvestigationWaypoints = {Linked};
  struct FCase {
    UBOOL bBlocked, bLinked;
    std::vector<AWaypointInvestigation*> Expected;
  } Cases[] = {
      {FALSE, FALSE, {Both}},
      {TRUE, FALSE, {Locked, Both}},
      {TRUE, TRUE, {Locked, Both, Linked}},
  };
  for (const FCase& Case : Cases) {
    TArray<AWaypointInvestigation*> Found;
    Self->GatherNeighbours(Found, Case.bBlocked, Case.bLinked);
    // Compared as a list, so order matters too: next waypoints come before the extra linked ones.
    EXPECT_EQ(std::vector<AWaypointInvestigation*>(Found.begin(), Found.end()), Case.Expected) << Case.bBlocked << Case.bLinked;
  }
  // The searches go through locked doors and never along the extra links.
  FGloamInvestigationCostQuery Query(Self, 0.f, 1000.f, FALSE, FALSE);
  ASSERT_TRUE(SearchInvestigationGraph(Query));
  std::set<AWaypointInvestigation*> Reached;
  for (const FGloamInvestigationSearchNode& Node : Query.mResults) Reached.insert(Node.mWaypoint);
  // Linked lies 100 units from Self, just as Locked and Both do, so it is missing because of its
  // kind of link and not its distance. The start belongs to the result as well.
  EXPECT_EQ(Reached, (std::set<AWaypointInvestigation*>{Self, Locked, Both}));
}

// The test counts the segments met when going from the point toward +x, and an odd count means
// inside. Leaving out a segment's lower end and including its upper end makes a corner shared by
// two rising segments count once.
TEST_F(InvestigationWaypointTest, APolylineCountsASegmentThroughItsUpperEndButNotThroughItsLowerEnd) {
  const Ky::Vec3 Upright[] = {Ky::Vec3(0.f, 0.f, 0.f), Ky::Vec3(0.f, 2.f, 0.f)};
  const Ky::Vec3 Flat[] = {Ky::Vec3(0.f, 1.f, 0.f), Ky::Vec3(4.f, 1.f, 0.f)};
  // The first point is repeated at the end because the function does not close the line itself.
  // From (-1, 1) the closed square is crossed at x = 0 and x = 2, which is even and so outside;
  // with only four points the side at x = 0 is missing, and one crossing reads as inside.
  const Ky::Vec3 Square[] = {Ky::Vec3(0.f, 0.f, 0.f), Ky::Vec3(2.f, 0.f, 0.f), Ky::Vec3(2.f, 2.f, 0.f), Ky::Vec3(0.f, 2.f, 0.f),
                             Ky::Vec3(0.f, 0.f, 0.f)};
  struct FCase {
    const char* What;
    const Ky::Vec3* Points;
    INT Count;
    FLOAT X, Y;
    bool bInside;
  } Cases[] = {
      {"on the line through the lower end", Upright, 2, -1.f, 0.f, false},
      {"on the line through the upper end", Upright, 2, -1.f, 2.f, true},
      {"beside its middle, toward -x", Upright, 2, -1.f, 1.f, true},
      {"beside its middle, toward +x", Upright, 2, 1.f, 1.f, false},
      {"a horizontal segment", Flat, 2, -1.f, 1.f, false},
      {"one point", Upright, 1, -1.f, 1.f, false},
      {"in the closed square", Square, 5, 1.f, 1.f, true},
      {"right of the closed square", Square, 5, 3.f, 1.f, false},
      {"left of the closed square", Square, 5, -1.f, 1.f, false},
      {"left of it without its closing side", Square, 4, -1.f, 1.f, true},
  };
  // Points are taken as plain x and y, and the count is passed apart from the array, so one array
  // serves as both the closed and the open square.
  for (const FCase& Case : Cases)
    EXPECT_EQ(IsPointInsideNavPolyline(Case.Points, Case.Count, Case.X, Case.Y) != 0, Case.bInside) << Case.What;
}

TEST_F(InvestigationWaypointTest, AnNPCWithoutANavigationBotCannotUseAWaypointAndTheRefusalStartsACoolDown) {
  AWaypointInvestigation* Waypoint = At(0.f);
  APawn* NPC = Level.SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass());
  ASSERT_TRUE(NPC);
  EXPECT_FALSE(IsPointOutsideNavBorder(Waypoint->Location, NPC)) << "as off the mesh";
  EXPECT_FALSE(IsPointOutsideNavBorder(Waypoint->Location, nullptr));
  // A time other than zero, so that the stamp checked below can only have come from the refusal.
  Level.GetWorld()->GetWorldInfo()->TimeSeconds = 7.f;
  // This question changes state: being refused for want of a bot stamps the current time as the
  // start of a cool-down.
  EXPECT_FALSE(Waypoint->CanBeUsedBy(NPC));
  EXPECT_EQ(Waypoint->mCoolDownStart, 7.f);
}

TEST_F(InvestigationWaypointTest, ALightWeightNPCReferenceOfNoTypeHasNoDefinitionsAndNoName) {
  AWaypointNPCLiteRef* Ref = Level.Spawn<AWaypointNPCLiteRef>(FVector());
  ASSERT_TRUE(Ref);
  EXPECT_EQ(Ref->mDefinitionPackagesClass, UGloamNPCDefinitionPackagesLite::StaticClass());
  // One reference is used for both types, so Refresh must leave nothing behind from the type
  // before.
  for (BYTE Type : {BYTE(0), BYTE(70)}) {
    Ref->mDefinitionType = Type;
    Ref->Refresh();
    EXPECT_EQ(Ref->mSkinningDefinition, nullptr);
    EXPECT_EQ(Ref->mAnimationDefinition, nullptr);
    EXPECT_TRUE(Ref->GetDefinitionName().IsEmpty());
    // Nothing was found to load, so a caller that waits for a pending load must not be kept
    // waiting.
    EXPECT_FALSE(Ref->IsLoadPending());
  }
}

// The built-in map: its three investigation waypoints, its navigation data and its bot guard.
class TestMapInvestigationTest : public testing::Test {
protected:
  // The order matters: the navigation world is made before play begins, and after one tick the
  // walker must have his bot, without which every waypoint would refuse him.
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    Map = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(Map->IsReady());
    UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map->Level.GetWorld());
    ASSERT_NE(Navigation, nullptr);
    // Created only if the map has not already brought one.
    if (!Navigation->GetKitWorld()) Navigation->CreateKitWorld();
    Map->Level.BeginPlay();
    Map->Level.Tick(1.f / 20.f);
    for (INT i = 0; i < 3; ++i) {
      Waypoints[i] = Map->Level.FindActor<AWaypointInvestigation>(Names[i]);
      ASSERT_NE(Waypoints[i], nullptr) << Names[i];
    }
    Walker = Map->Level.FindActor<AGloamPawn_NPC>(TEXT("TestWalker"));
    ASSERT_TRUE(Walker && Walker->GetKynapseBot());
  }

  // Names and Waypoints share their index, so tests can pick a waypoint by its place in this list.
  const TCHAR* const Names[3] = {TEXT("TestInvestigationWaypoint"), TEXT("TestInvestigationWaypointMid"),
                                 TEXT("TestInvestigationWaypointEast")};
  // Owns the level that the raw pointers below point into.
  std::unique_ptr<FTestMapWithHero> Map;
  AWaypointInvestigation* Waypoints[3] = {};
  AGloamPawn_NPC* Walker = nullptr;
};

TEST_F(TestMapInvestigationTest, ASearchFromEachOfTheThreeWaypointsFindsTheOtherTwo) {
  const std::set<AWaypointInvestigation*> All(std::begin(Waypoints), std::end(Waypoints));
  for (AWaypointInvestigation* Start : Waypoints) {
    FGloamInvestigationCostQuery ByCost(Start, 0.f, 600.f, FALSE, FALSE);
    FGloamInvestigationRadiusQuery ByRadius(Start, Start->Location, 500.f);
    // The casts give both queries the one base type a braced list needs, so the same checks run on
    // each.
    for (FGloamInvestigationQuery* Query : {(FGloamInvestigationQuery*)&ByCost, (FGloamInvestigationQuery*)&ByRadius}) {
      ASSERT_TRUE(SearchInvestigationGraph(*Query));
      std::set<AWaypointInvestigation*> Found;
      for (const FGloamInvestigationSearchNode& Node : Query->mResults) Found.insert(Node.mWaypoint);
      // The found set is compared with all three waypoints, so the start has to be among its own
      // results.
      EXPECT_EQ(Found, All) << *Start->GetName();
    }
  }
}

TEST_F(TestMapInvestigationTest, TheBotGuardMayUseAWaypointOnTheFloorButNotOneOffTheMeshAndOnlyOneHeReserved) {
  UGloamAIManager* AI = Map->Game->AIManager;
  ASSERT_NE(AI, nullptr);
  AWaypointInvestigation* Waypoint = Waypoints[0];
  // TRUE takes two things: the point is on the mesh and it lies outside the border. FALSE
  // therefore also covers a point off the mesh, as the next check shows.
  EXPECT_TRUE(IsPointOutsideNavBorder(Waypoint->Location, Walker)) << "on the floor, outside its border";
  EXPECT_FALSE(IsPointOutsideNavBorder(FVector(5000.f, 5000.f, 100.f), Walker)) << "off the mesh";
  EXPECT_TRUE(Waypoint->CanBeUsedBy(Walker));

  APawn* Other = Map->Level.SpawnPawn(FVector(300, 300, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass());
  ASSERT_TRUE(Other);
  // Reserving does not ask for a navigation bot, so a plainly spawned NPC can hold the waypoint
  // against the walker.
  EXPECT_TRUE(Waypoint->Reserve(Other));
  // The manager's service and the waypoint itself must both refuse, since either may be asked.
  EXPECT_FALSE(AI->InvestigationService.CanUse(Waypoint, Walker));
  EXPECT_FALSE(Waypoint->CanBeUsedBy(Walker));
  Waypoint->Release();
  EXPECT_EQ(Waypoint->mReservingNPC, nullptr);
  EXPECT_TRUE(AI->InvestigationService.CanUse(Waypoint, Walker));
}

TEST_F(TestMapInvestigationTest, ACoolingWaypointKeepsItsInterestUntilTheCoolDownTimeHasPassed) {
  UGloamAIManager* AI = Map->Game->AIManager;
  AWorldInfo* Info = Map->Level.GetWorld()->GetWorldInfo();
  // Set here so that the times below do not hang on a configured value: a cool-down started at 20
  // runs to 30, so 25 falls within it and 30.5 after it.
  AI->mInvestigationLockTime = 10.f;
  AWaypointInvestigation* Waypoint = Waypoints[1];
  Info->TimeSeconds = 20.f;
  Waypoint->StartCoolDown();
  EXPECT_EQ(Waypoint->mCoolDownStart, 20.f);
  Info->TimeSeconds = 25.f;
  Waypoint->SetInterest(0.5f, 1);
  // The new interest is dropped, not stored for later; it has to be set again once the time has
  // passed.
  EXPECT_EQ(Waypoint->mInterest, 0.f);
  EXPECT_TRUE(Waypoint->IsCoolingDown());
  // This refusal must not restart the cool-down. Stamped anew at 25 it would run to 35, and the
  // checks at 30.5 would fail.
  EXPECT_FALSE(Waypoint->CanBeUsedBy(Walker)) << "within its cool-down";
  Info->TimeSeconds = 30.5f;
  Waypoint->SetInterest(0.5f, 1);
  EXPECT_EQ(Waypoint->mInterest, 0.5f);
  // No call ends the cool-down; it is over as soon as the world time has moved far enough from the
  // start.
  EXPECT_FALSE(Waypoint->IsCoolingDown());
  EXPECT_TRUE(Waypoint->CanBeUsedBy(Walker));
}

}  // namespace
