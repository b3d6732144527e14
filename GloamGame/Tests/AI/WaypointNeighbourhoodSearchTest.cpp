// The waypoint neighbourhood search over small graphs of investigation waypoints: the length
// limit, shorter paths found late, conditional edges, the query's verdicts, appending and
// shuffling, and the bookkeeping it leaves behind.
#include "FMemStack.h"
#include "GloamWaypointNeighbourhoodSearch.h"
#include "TestLevelBuilder.h"
#include "UnRandom.h"
#include "Waypoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// Each test spawns investigation waypoints, links them by hand into a small directed graph and
// runs SearchWaypointNeighbourhood on a query that names the start and the length limit. The
// search fills the query's mResults, which the tests read as path lengths, hop counts or plain
// sets of waypoints. Edge lengths follow from the waypoints' positions unless FTestQuery overrides
// them.
class WaypointNeighbourhoodSearchTest : public testing::Test {
protected:
  AWaypointInvestigation* At(FLOAT _X, FLOAT _Y = 0.f) {
    // A null result is reported with EXPECT because ASSERT needs a function that returns void.
    AWaypointInvestigation* Waypoint = Level.Spawn<AWaypointInvestigation>(FVector(_X, _Y, 0.f));
    EXPECT_NE(Waypoint, nullptr);
    return Waypoint;
  }
  // One way only: the search follows the links as they are listed.
  static void Link(AWaypointInvestigation* _From, AWaypointInvestigation* _To) { _From->mNeighbours.AddItem(_To); }

  // The lengths found per waypoint, and that each waypoint is listed once.
  static std::map<AWaypoint*, FLOAT> Lengths(const FGloamWaypointQuery& _Query) {
    // Emplace refuses a key that is already there, which is how a waypoint listed twice is
    // noticed.
    std::map<AWaypoint*, FLOAT> Found;
    for (const FGloamWaypointSearchEntry& Entry : _Query.mResults) {
      EXPECT_TRUE(Found.emplace(Entry.mWaypoint, Entry.mPathLength).second) << "listed twice";
      EXPECT_EQ(Entry.mParent, nullptr) << "a result points into the finished search";
    }
    return Found;
  }

  FTestLevelBuilder Level;
};

// Makes the listed edges conditional, of the length given, and answers the listed verdicts for
// some waypoints.
struct FTestQuery : FGloamWaypointQuery {
  using FGloamWaypointQuery::FGloamWaypointQuery;
  // Keyed by from and to, so a conditional edge holds in one direction. The value replaces the
  // length that the positions would give.
  std::map<std::pair<AWaypoint*, AWaypoint*>, FLOAT> Conditional;
  std::map<AWaypoint*, EGloamWaypointVisit> Verdicts;

  EGloamWaypointVisit Visit(const FGloamWaypointSearchEntry& _Entry) override {
    auto It = Verdicts.find(_Entry.mWaypoint);
    return It != Verdicts.end() ? It->second : FGloamWaypointQuery::Visit(_Entry);
  }
  EGloamWaypointEdge EdgeCost(const FGloamWaypointSearchEntry& _Entry, AWaypoint* _Waypoint, FLOAT& _OutLength) override {
    // Called for the length it writes; its verdict is not used. A listed edge then overwrites that
    // length, and an unlisted one keeps it and counts as normal.
    FGloamWaypointQuery::EdgeCost(_Entry, _Waypoint, _OutLength);
    auto It = Conditional.find({_Entry.mWaypoint, _Waypoint});
    if (It == Conditional.end()) return WAYPOINTEDGE_Normal;
    _OutLength = It->second;
    return WAYPOINTEDGE_Conditional;
  }
};

TEST_F(WaypointNeighbourhoodSearchTest, AChainIsCutOneWaypointPastTheLimitAndRepeatedSearchesAppend) {
  std::vector<AWaypointInvestigation*> Chain;
  for (INT i = 0; i < 5; ++i) Chain.push_back(At(250.f * i));
  // Linked both ways, so the search also meets waypoints it has already reached by a shorter path
  // and must leave their lengths alone.
  for (INT i = 0; i + 1 < 5; ++i) {
    Link(Chain[i], Chain[i + 1]);
    Link(Chain[i + 1], Chain[i]);
  }

  FGloamWaypointQuery Query(Chain[0], 0.f, 600.f, 0, FALSE);
  ASSERT_TRUE(SearchWaypointNeighbourhood(nullptr, Query));
  const std::map<AWaypoint*, FLOAT> Expected = {{Chain[0], 0.f}, {Chain[1], 250.f}, {Chain[2], 500.f}, {Chain[3], 750.f}};
  EXPECT_EQ(Lengths(Query), Expected) << "750 is reached from 500 but not expanded; 1000 is never reached";
  // The search gives back its memory stack mark, and below, each waypoint's pointer to its search
  // entry is cleared. A pointer left behind would lead into released memory at the next search.
  EXPECT_EQ(GetThreadMemStack().GetNumMarks(), 0);
  for (AWaypointInvestigation* Waypoint : Chain) EXPECT_EQ(Waypoint->mSearchEntry, nullptr);

  // The same query is used again without emptying its results.
  ASSERT_TRUE(SearchWaypointNeighbourhood(nullptr, Query));
  EXPECT_EQ(Query.mResults.Num(), 8) << "the second search appends its four";

  // A waypoint without links finds itself; without a start nothing is searched.
  AWaypointInvestigation* Lone = At(0.f, 5000.f);
  FGloamWaypointQuery Alone(Lone, 0.f, 600.f, 0, FALSE);
  ASSERT_TRUE(SearchWaypointNeighbourhood(nullptr, Alone));
  ASSERT_EQ(Alone.mResults.Num(), 1);
  EXPECT_EQ(Alone.mResults[0].mWaypoint, Lone);
  EXPECT_EQ(Alone.mResults[0].mHops, 0);
  FGloamWaypointQuery Nowhere(nullptr, 0.f, 600.f, 0, FALSE);
  EXPECT_FALSE(SearchWaypointNeighbourhood(nullptr, Nowhere));
  EXPECT_EQ(Nowhere.mResults.Num(), 0);
}

TEST_F(WaypointNeighbourhoodSearchTest, AShorterPathFoundLateReopensAWaypointCutOffByTheLongerOne) {
  // S-A-B-X is 900 long and three hops deep, so it is walked first; S-C-X is 300.
  AWaypointInvestigation* S = At(0.f);
  AWaypointInvestigation* A = At(0.f, 300.f);
  AWaypointInvestigation* B = At(300.f, 300.f);
  AWaypointInvestigation* X = At(300.f, 0.f);
  AWaypointInvestigation* C = At(100.f, 0.f);
  AWaypointInvestigation* Y = At(400.f, 0.f);
  // S-A, A-B and B-X are 300 each, 900 in all. S-C is 100 and C-X is 200, so X lies at 300 and Y,
  // 100 further, at 400.
  Link(S, C);
  Link(S, A);
  Link(A, B);
  Link(B, X);
  Link(C, X);
  Link(X, Y);
  // Reached at 900 first, X is past the limit and kept unexpanded until the 300 path reopens it.
  FGloamWaypointQuery Query(S, 0.f, 600.f, 0, FALSE);
  ASSERT_TRUE(SearchWaypointNeighbourhood(nullptr, Query));
  const std::map<AWaypoint*, FLOAT> Found = Lengths(Query);
  // Y proves that X was reopened: its one link comes from X, which is not expanded at 900 under a
  // limit of 600.
  ASSERT_TRUE(Found.count(X) && Found.count(Y));
  EXPECT_FLOAT_EQ(Found.at(X), 300.f);
  EXPECT_FLOAT_EQ(Found.at(Y), 400.f);
  for (const FGloamWaypointSearchEntry& Entry : Query.mResults) {
    // The map of lengths holds no hops, so X is looked up in the results. By way of A and B it
    // would have 3.
    if (Entry.mWaypoint == X) {
      EXPECT_EQ(Entry.mHops, 2) << "the hops of the shorter path";
    }
  }
}

TEST_F(WaypointNeighbourhoodSearchTest, AWaypointBehindAConditionalEdgeCountsOnlyOnceAShorterNormalPathReachesIt) {
  struct FCase {
    const char* What;
    FLOAT ConditionalLength;  // S-K, against the normal detour S-M-K of 300
    bool bInResult;
  } Cases[] = {
      {"the detour is longer", 150.f, false},
      {"the detour is shorter", 500.f, true},
  };
  for (const FCase& Case : Cases) {
    // Each case builds its own waypoints in the same level. The graphs share no links, so earlier
    // cases are never reached.
    AWaypointInvestigation* S = At(0.f);
    AWaypointInvestigation* K = At(300.f);
    AWaypointInvestigation* M = At(150.f);
    Link(S, K);
    Link(S, M);
    Link(M, K);
    AWaypointInvestigation* Behind = At(300.f, 100.f);
    Link(K, Behind);

    // A limit of 1000 lies above all the paths here, so a missing K is due to the conditional edge
    // alone.
    FTestQuery Query(S, 0.f, 1000.f, 0, FALSE);
    // At 150 the direct edge beats the detour of 300, and K stays conditional and is left out. At
    // 500 the detour wins and K is listed. What lies behind K is found in both cases, at 250 and
    // at 400.
    Query.Conditional[{S, K}] = Case.ConditionalLength;
    ASSERT_TRUE(SearchWaypointNeighbourhood(nullptr, Query));
    const std::map<AWaypoint*, FLOAT> Found = Lengths(Query);
    EXPECT_EQ(Found.count(K) == 1, Case.bInResult) << Case.What;
    EXPECT_EQ(Found.count(Behind), 1u) << Case.What << ": what lies past it is reached by a normal edge";
    EXPECT_EQ(Found.count(M), 1u) << Case.What;
  }
}

TEST_F(WaypointNeighbourhoodSearchTest, TheQuerysVerdictsExcludeStopOrAnswerTheSearch) {
  AWaypointInvestigation* S = At(0.f);
  AWaypointInvestigation* A = At(100.f);
  AWaypointInvestigation* B = At(200.f);
  AWaypointInvestigation* C = At(300.f);
  Link(S, A);
  Link(A, B);
  Link(B, C);
  struct FCase {
    const char* What;
    EGloamWaypointVisit Verdict;
    std::set<AWaypoint*> Expected;
  } Cases[] = {
      {"left out but walked past", WAYPOINTVISIT_ExcludeAndExpand, {S, B, C}},
      {"kept, not walked past", WAYPOINTVISIT_KeepOnly, {S, A}},
      {"stopped there: what was reached so far", WAYPOINTVISIT_Stop, {S, A}},
      {"the answer alone", WAYPOINTVISIT_Answer, {A}},
  };
  for (const FCase& Case : Cases) {
    FTestQuery Query(S, 0.f, 1000.f, 0, FALSE);
    // The verdict applies to A, the second of four in a single chain; the others get the base
    // query's answer. With nothing beside the chain, keeping A without expanding it and stopping
    // at A give the same set.
    Query.Verdicts[A] = Case.Verdict;
    ASSERT_TRUE(SearchWaypointNeighbourhood(nullptr, Query));
    std::set<AWaypoint*> Found;
    for (const FGloamWaypointSearchEntry& Entry : Query.mResults) Found.insert(Entry.mWaypoint);
    EXPECT_EQ(Found, Case.Expected) << Case.What;
    // The set hides duplicates, so the number of results is compared too.
    EXPECT_EQ(Query.mResults.Num(), (INT)Case.Expected.size()) << Case.What;
    // The entries have to be cleared also when a verdict ends the search early.
    for (AWaypointInvestigation* Waypoint : {S, A, B, C}) EXPECT_EQ(Waypoint->mSearchEntry, nullptr) << Case.What;
  }
  EXPECT_EQ(GetThreadMemStack().GetNumMarks(), 0);
}

TEST_F(WaypointNeighbourhoodSearchTest, ShuffledResultsHoldTheSameWaypointsInAnotherOrder) {
  AWaypointInvestigation* Hub = At(0.f);
  // The farthest waypoint lies about 400 from the hub, within the limit of 600, so all eight are
  // found and the hub makes nine.
  for (INT i = 1; i <= 8; ++i) Link(Hub, At(50.f * i, 10.f));
  FGloamWaypointQuery Plain(Hub, 0.f, 600.f, 0, FALSE);
  ASSERT_TRUE(SearchWaypointNeighbourhood(nullptr, Plain));
  // A fixed seed gives the same shuffle in each run. Without it the shuffled order could by chance
  // equal the plain one.
  appSrand(7);
  FGloamWaypointQuery Shuffled(Hub, 0.f, 600.f, 0, TRUE);
  ASSERT_TRUE(SearchWaypointNeighbourhood(nullptr, Shuffled));

  std::vector<AWaypoint*> PlainOrder, ShuffledOrder;
  for (const FGloamWaypointSearchEntry& Entry : Plain.mResults) PlainOrder.push_back(Entry.mWaypoint);
  for (const FGloamWaypointSearchEntry& Entry : Shuffled.mResults) ShuffledOrder.push_back(Entry.mWaypoint);
  ASSERT_EQ(PlainOrder.size(), 9u);
  EXPECT_NE(PlainOrder, ShuffledOrder);
  // Sorted by address, the two lists compare equal exactly when they hold the same waypoints
  // equally often.
  std::sort(PlainOrder.begin(), PlainOrder.end());
  std::sort(ShuffledOrder.begin(), ShuffledOrder.end());
  EXPECT_EQ(PlainOrder, ShuffledOrder);
}

}  // namespace
