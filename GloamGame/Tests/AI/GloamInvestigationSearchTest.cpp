// The searches over investigation waypoints on small graphs: the cost limit, shorter paths found
// late, marked edges, the node tests, appending and shuffling, the radius kind, the interest raise
// and the bookkeeping a search leaves behind.
#include "FMemStack.h"
#include "Navigation/GloamInvestigationSearch.h"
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

// Runs the investigation searches on small waypoint graphs built by each test and compares the
// results with costs worked out by hand. At and Link build the graph, SearchInvestigationGraph
// walks it under a query's rules, and Costs or Order turns the query's results into something easy
// to compare. The query decides at each node whether to keep it and go on, and at each edge what
// it costs. Results are appended to the query, so tests that compare whole result sets use a fresh
// query for each search.
class GloamInvestigationSearchTest : public testing::Test {
protected:
  AWaypointInvestigation* At(FLOAT _X, FLOAT _Y = 0.f) {
    AWaypointInvestigation* Waypoint = Level.Spawn<AWaypointInvestigation>(FVector(_X, _Y, 0.f));
    // EXPECT and not ASSERT, because a failed ASSERT returns without a value, which does not
    // compile in a function that returns a pointer.
    EXPECT_NE(Waypoint, nullptr);
    return Waypoint;
  }
  // A link is walked both ways: the next waypoint's previous one leads back.
  static void Link(AWaypointInvestigation* _From, AWaypointInvestigation* _To) {
    // The order of Link calls matters to the tests: a search that works as a stack takes the link
    // added last first.
    _From->mNextWaypoints.AddItem(_To);
    _To->mPreviousWaypoints.AddItem(_From);
  }

  // The costs found per waypoint, and that each waypoint is listed once.
  static std::map<AWaypointInvestigation*, FLOAT> Costs(const FGloamInvestigationQuery& _Query) {
    std::map<AWaypointInvestigation*, FLOAT> Found;
    for (const FGloamInvestigationSearchNode& Node : _Query.mResults) {
      // emplace refuses a key it already holds, so a waypoint listed twice fails here instead of
      // being merged. A query that was searched twice therefore cannot be passed in.
      EXPECT_TRUE(Found.emplace(Node.mWaypoint, Node.mCost).second) << "listed twice";
    }
    return Found;
  }
  // Keeps both the order and any repeats, which the map of Costs would lose.
  static std::vector<AWaypointInvestigation*> Order(const FGloamInvestigationQuery& _Query) {
    std::vector<AWaypointInvestigation*> Found;
    for (const FGloamInvestigationSearchNode& Node : _Query.mResults) Found.push_back(Node.mWaypoint);
    return Found;
  }

  FTestLevelBuilder Level;
};

// A query of the cost-limited kind's rules that makes the listed edges marked, of the cost given,
// answers the listed node tests for some waypoints and notes the parent each node had when it was
// last taken.
struct FTestQuery : FGloamInvestigationQuery {
  FTestQuery(AWaypointInvestigation* _Start, FLOAT _Limit) : FGloamInvestigationQuery(_Start, FALSE), CostLimit(_Limit) {}
  FLOAT CostLimit;
  std::map<std::pair<AWaypointInvestigation*, AWaypointInvestigation*>, FLOAT> Marked;
  std::map<AWaypointInvestigation*, EGloamInvestigationNodeTest> Tests;
  std::map<AWaypointInvestigation*, AWaypointInvestigation*> LastParent;

  EGloamInvestigationNodeTest TestNode(const FGloamInvestigationSearchNode& _Node) override {
    // Overwritten each time the node is tested, so a node reopened by a cheaper path ends with the
    // parent on that path.
    LastParent[_Node.mWaypoint] = _Node.mParent ? _Node.mParent->mWaypoint : nullptr;
    auto It = Tests.find(_Node.mWaypoint);
    // A listed answer goes before the cost limit, whatever the node's cost.
    if (It != Tests.end()) return It->second;
    // The limit itself still expands: a node at exactly 600 under a limit of 600 is walked past.
    // Beyond it the node is kept but not walked past.
    return CostLimit >= _Node.mCost ? INVESTIGATIONTEST_Expand : INVESTIGATIONTEST_Skip;
  }
  EGloamInvestigationEdge GetEdgeCost(const FGloamInvestigationSearchNode& _Node, AWaypointInvestigation* _Neighbour,
                                      FLOAT& _OutCost) override {
    _OutCost = (_Neighbour->Location - _Node.mWaypoint->Location).Size();
    // The key has a direction: marking S to K leaves the way from K back to S a normal edge.
    auto It = Marked.find({_Node.mWaypoint, _Neighbour});
    if (It == Marked.end()) return INVESTIGATIONEDGE_Normal;
    _OutCost = It->second;
    return INVESTIGATIONEDGE_Marked;
  }
  // Deepest first lets a long path reach a waypoint before a short one does, which the tests of
  // late, cheaper paths depend on.
  UBOOL TakesDeepestFirst() const override { return TRUE; }
};

TEST_F(GloamInvestigationSearchTest, ALimitOf600KeepsWhatIsWithinAndWhatIsFirstReachedBeyondAndSearchesAppend) {
  std::vector<AWaypointInvestigation*> Chain;
  for (INT i = 0; i < 5; ++i) Chain.push_back(At(250.f * i));
  for (INT i = 0; i + 1 < 5; ++i) Link(Chain[i], Chain[i + 1]);

  FGloamInvestigationCostQuery Query(Chain[0], 0.f, 600.f, FALSE, FALSE);
  // The costs along the chain are 0, 250, 500 and 750. The waypoint at 500 is within 600 and
  // expands to 750, which is listed but goes no further.
  ASSERT_TRUE(SearchInvestigationGraph(Query));
  const std::map<AWaypointInvestigation*, FLOAT> Expected = {{Chain[0], 0.f}, {Chain[1], 250.f}, {Chain[2], 500.f}, {Chain[3], 750.f}};
  EXPECT_EQ(Costs(Query), Expected) << "750 is reached from 500 but not expanded; 1000 is never reached";
  // A search must give back its stack memory and clear the node pointers it set on the waypoints,
  // because later searches use the same waypoints.
  EXPECT_EQ(GetThreadMemStack().GetNumMarks(), 0);
  for (AWaypointInvestigation* Waypoint : Chain) EXPECT_EQ(Waypoint->mSearchNode, nullptr);

  ASSERT_TRUE(SearchInvestigationGraph(Query));
  EXPECT_EQ(Query.mResults.Num(), 8) << "the second search appends its four";

  // Without a start the search returns false and adds nothing.
  FGloamInvestigationCostQuery Nowhere(nullptr, 0.f, 600.f, FALSE, FALSE);
  EXPECT_FALSE(SearchInvestigationGraph(Nowhere));
  EXPECT_EQ(Nowhere.mResults.Num(), 0);
}

TEST_F(GloamInvestigationSearchTest, OfTwoPathsTheCheaperKeepsItsCostHopsAndParentEvenWhenFoundLate) {
  // S-A-B-X is 900 long and three hops deep, so it is walked first; S-C-X is 300.
  AWaypointInvestigation* S = At(0.f);
  AWaypointInvestigation* A = At(0.f, 300.f);
  AWaypointInvestigation* B = At(300.f, 300.f);
  AWaypointInvestigation* X = At(300.f, 0.f);
  AWaypointInvestigation* C = At(100.f, 0.f);
  AWaypointInvestigation* Y = At(400.f, 0.f);
  Link(S, C);
  // Linked after C so that A is taken first. With C first, X would be reached at 300 straight away
  // and never need reopening.
  Link(S, A);
  Link(A, B);
  Link(B, X);
  Link(C, X);
  Link(X, Y);
  // Reached at 900 first, X is past the limit and kept unexpanded until the 300 path reopens it.
  FTestQuery Query(S, 600.f);
  // A costs 300 and B exactly 600, so B still expands and reaches X at 900. C then costs 100 and
  // gives X 100 + 200 = 300; only with that cost is X expanded to reach Y at 400.
  ASSERT_TRUE(SearchInvestigationGraph(Query));
  const std::map<AWaypointInvestigation*, FLOAT> Found = Costs(Query);
  ASSERT_TRUE(Found.count(X) && Found.count(Y));
  EXPECT_FLOAT_EQ(Found.at(X), 300.f);
  EXPECT_FLOAT_EQ(Found.at(Y), 400.f);
  EXPECT_EQ(Query.LastParent[X], C);
  for (const FGloamInvestigationSearchNode& Node : Query.mResults) {
    // S-C-X has two hops, the dear path three, so the hops must be replaced together with the
    // cost.
    if (Node.mWaypoint == X) { EXPECT_EQ(Node.mHops, 2) << "the hops of the cheaper path"; }
  }
}

TEST_F(GloamInvestigationSearchTest, AWaypointReachedOnlyThroughMarkedEdgesIsLeftOutUntilANormalCheaperPathReachesIt) {
  struct FCase {
    const char* What;
    FLOAT MarkedCost;  // S-K, against the normal detour S-M-K of 300
    bool bInResult;
  } Cases[] = {
      {"the detour costs more", 150.f, false},
      {"the detour costs less", 500.f, true},
  };
  for (const FCase& Case : Cases) {
    // New waypoints for each case, so links from the case before do not add further ways to K.
    AWaypointInvestigation* S = At(0.f);
    AWaypointInvestigation* K = At(300.f);
    AWaypointInvestigation* M = At(150.f);
    AWaypointInvestigation* Behind = At(300.f, 100.f);
    Link(S, K);
    Link(S, M);
    Link(M, K);
    Link(K, Behind);

    FTestQuery Query(S, 600.f);
    // At 150 the marked edge beats the detour of 300, so K stays reached by a marked edge only and
    // is left out. At 500 the detour wins and its normal edge brings K in.
    Query.Marked[{S, K}] = Case.MarkedCost;
    ASSERT_TRUE(SearchInvestigationGraph(Query));
    const std::map<AWaypointInvestigation*, FLOAT> Found = Costs(Query);
    EXPECT_EQ(Found.count(K) == 1, Case.bInResult) << Case.What;
    // A node that is left out is still expanded: in the first case Behind is reached through K at
    // 150 + 100 = 250.
    EXPECT_EQ(Found.count(Behind), 1u) << Case.What << ": what lies past it is reached by a normal edge";
    EXPECT_EQ(Found.count(M), 1u) << Case.What;
  }
}

TEST_F(GloamInvestigationSearchTest, TheNodeTestLeavesOutSkipsAbortsOrAnswers) {
  AWaypointInvestigation* S = At(0.f);
  AWaypointInvestigation* A = At(100.f);
  AWaypointInvestigation* B = At(200.f);
  AWaypointInvestigation* C = At(300.f);
  Link(S, A);
  Link(A, B);
  Link(B, C);
  struct FCase {
    const char* What;
    EGloamInvestigationNodeTest Test;
    std::set<AWaypointInvestigation*> Expected;
  } Cases[] = {
      {"left out but walked past", INVESTIGATIONTEST_ExpandLeftOut, {S, B, C}},
      {"kept, not walked past", INVESTIGATIONTEST_Skip, {S, A}},
      {"aborted there: what was reached so far", INVESTIGATIONTEST_Abort, {S, A}},
      {"the answer alone", INVESTIGATIONTEST_Answer, {A}},
  };
  for (const FCase& Case : Cases) {
    // Only A gets a fixed answer; S, B and C follow the limit of 1000, which the whole chain of
    // 300 is within.
    FTestQuery Query(S, 1000.f);
    Query.Tests[A] = Case.Test;
    ASSERT_TRUE(SearchInvestigationGraph(Query));
    const std::vector<AWaypointInvestigation*> Found = Order(Query);
    // With Answer even the start goes, though it was reached before A.
    EXPECT_EQ(std::set<AWaypointInvestigation*>(Found.begin(), Found.end()), Case.Expected) << Case.What;
    // The set hides repeats, so the count is compared as well.
    EXPECT_EQ(Found.size(), Case.Expected.size()) << Case.What;
    for (AWaypointInvestigation* Waypoint : {S, A, B, C}) EXPECT_EQ(Waypoint->mSearchNode, nullptr) << Case.What;
  }
  EXPECT_EQ(GetThreadMemStack().GetNumMarks(), 0);
}

TEST_F(GloamInvestigationSearchTest, ShuffledResultsHoldTheSameWaypointsInAnotherOrder) {
  AWaypointInvestigation* Hub = At(0.f);
  for (INT i = 1; i <= 8; ++i) Link(Hub, At(50.f * i, 10.f));
  FGloamInvestigationCostQuery Plain(Hub, 0.f, 600.f, FALSE, FALSE);
  ASSERT_TRUE(SearchInvestigationGraph(Plain));
  // A fixed seed gives the same shuffle in each run, so the check that the orders differ cannot
  // fail by chance.
  appSrand(7);
  FGloamInvestigationCostQuery Shuffled(Hub, 0.f, 600.f, FALSE, TRUE);
  ASSERT_TRUE(SearchInvestigationGraph(Shuffled));

  std::vector<AWaypointInvestigation*> PlainOrder = Order(Plain), ShuffledOrder = Order(Shuffled);
  // The hub and its eight neighbours, the farthest about 400 away and so well within 600.
  ASSERT_EQ(PlainOrder.size(), 9u);
  EXPECT_NE(PlainOrder, ShuffledOrder);
  // Sorting takes the order out, so what is compared is only which waypoints were found.
  std::sort(PlainOrder.begin(), PlainOrder.end());
  std::sort(ShuffledOrder.begin(), ShuffledOrder.end());
  EXPECT_EQ(PlainOrder, ShuffledOrder);
}

TEST_F(GloamInvestigationSearchTest, TheRadiusKindGivesExactCostsWithinItsDistanceInStackOrder) {
  // A lone start: itself at cost 0; a distance of 0 keeps to the start and its zero-length links.
  AWaypointInvestigation* Lone = At(0.f, 5000.f);
  FGloamInvestigationRadiusQuery Alone(Lone, Lone->Location, 500.f);
  ASSERT_TRUE(SearchInvestigationGraph(Alone));
  ASSERT_EQ(Alone.mResults.Num(), 1);
  EXPECT_EQ(Alone.mResults[0].mWaypoint, Lone);
  EXPECT_EQ(Alone.mResults[0].mCost, 0.f);
  EXPECT_EQ(Alone.mResults[0].mHops, 0);

  AWaypointInvestigation* S = At(0.f);
  AWaypointInvestigation* Twin = At(0.f);
  AWaypointInvestigation* Near = At(100.f);
  Link(S, Twin);
  Link(S, Near);
  // Twin lies on the start's own spot, so its link costs 0 and fits a distance of 0, while Near at
  // 100 does not.
  FGloamInvestigationRadiusQuery Zero(S, S->Location, 0.f);
  ASSERT_TRUE(SearchInvestigationGraph(Zero));
  EXPECT_EQ(Costs(Zero), (std::map<AWaypointInvestigation*, FLOAT>{{S, 0.f}, {Twin, 0.f}}));

  // Two ways to Far: round by Up (224 + 283) or along Near and Mid (300). The stack takes the last
  // link first, so Up's way is walked first and Far is reopened by the cheaper one.
  AWaypointInvestigation* Mid = At(200.f);
  AWaypointInvestigation* Far = At(300.f);
  AWaypointInvestigation* Up = At(100.f, 200.f);
  Link(Near, Mid);
  Link(Mid, Far);
  Link(S, Up);
  Link(Up, Far);
  // The way by Up costs about 506, so 600 is wide enough for Far to be reached that way first.
  FGloamInvestigationRadiusQuery Radius(S, S->Location, 600.f);
  ASSERT_TRUE(SearchInvestigationGraph(Radius));
  const std::map<AWaypointInvestigation*, FLOAT> Found = Costs(Radius);
  ASSERT_EQ(Found.count(Far), 1u);
  EXPECT_FLOAT_EQ(Found.at(Far), 300.f);
  for (const FGloamInvestigationSearchNode& Node : Radius.mResults) {
    // The cheaper way is the one with more hops: S-Near-Mid-Far has three, the way by Up two.
    if (Node.mWaypoint == Far) { EXPECT_EQ(Node.mHops, 3); }
  }
  // Nothing beyond the distance, not even first reached: Far lies 300 along the cheapest way.
  FGloamInvestigationRadiusQuery Short(S, S->Location, 250.f);
  // Up costs about 224 and Mid 200, both within 250. The cost-limited kind would also list Far, as
  // first reached beyond its limit.
  ASSERT_TRUE(SearchInvestigationGraph(Short));
  const std::map<AWaypointInvestigation*, FLOAT> Within = Costs(Short);
  EXPECT_EQ(Within.count(Far), 0u);
  EXPECT_EQ(Within.count(Mid), 1u);
  EXPECT_EQ(Within.count(Up), 1u);
}

TEST_F(GloamInvestigationSearchTest, TheInterestRaiseFallsFromTheScaleAtTheLowDistanceToNothingAtTheLimit) {
  AWaypointInvestigation* Start = At(0.f);
  AWaypointInvestigation* Near = At(25.f);
  AWaypointInvestigation* Past = At(120.f);
  Link(Start, Near);
  Link(Near, Past);
  for (AWaypointInvestigation* Waypoint : {Start, Near, Past}) {
    Waypoint->mAttributes.AddItem(ConstructObject<UWaypointAttribute_Investigation>(Waypoint));
    Waypoint->mInterest = 0.1f;
    // The same kind as the last argument of the RaiseInvestigationInterest calls below.
    Waypoint->mInvestigationKind = 1;
  }
  // At a cost of 120 the raise is -0.2 x 0.4 = -0.08. From 0.1 that would leave 0.02, still above
  // 0, so the case needs the smaller start.
  Past->mInterest = 0.05f;
  FGloamInvestigationCostQuery Query(Start, 0.f, 100.f, FALSE, FALSE);
  ASSERT_TRUE(SearchInvestigationGraph(Query));
  // The share is 1 at the low distance of 0 and falls to 0 at 100. Near at 25 gets 0.75 of the
  // scale, so 0.1 + 0.3 = 0.4.
  for (const FGloamInvestigationSearchNode& Node : Query.mResults) RaiseInvestigationInterest(Query, Node, 0.4f, 1);
  EXPECT_FLOAT_EQ(Start->mInterest, 0.5f);
  EXPECT_FLOAT_EQ(Near->mInterest, 0.1f + 0.75f * 0.4f);
  EXPECT_FLOAT_EQ(Past->mInterest, 0.05f) << "120 units: 0.05 minus 0.2 x scale is below 0, left alone";

  // Without width (low at the limit) the whole scale up to it, nothing beyond.
  for (AWaypointInvestigation* Waypoint : {Start, Near, Past}) Waypoint->mInterest = 0.f;
  // Low and limit are equal, which leaves no width to divide by, yet Near at exactly 25 must get
  // the full 0.4.
  FGloamInvestigationCostQuery Flat(Start, 25.f, 25.f, FALSE, FALSE);
  ASSERT_TRUE(SearchInvestigationGraph(Flat));
  for (const FGloamInvestigationSearchNode& Node : Flat.mResults) RaiseInvestigationInterest(Flat, Node, 0.4f, 1);
  EXPECT_EQ(Start->mInterest, 0.f) << "nearer than the low distance";
  EXPECT_FLOAT_EQ(Near->mInterest, 0.4f);
  EXPECT_EQ(Past->mInterest, 0.f);

  // Boost only: the flag, not the interest.
  FGloamInvestigationCostQuery Boost(Start, 0.f, 100.f, TRUE, FALSE);
  // The interests of the part before are kept on purpose: Near still has 0.4 and Start 0.
  ASSERT_TRUE(SearchInvestigationGraph(Boost));
  for (const FGloamInvestigationSearchNode& Node : Boost.mResults) RaiseInvestigationInterest(Boost, Node, 1.f, 1);
  EXPECT_EQ(Near->mInterest, 0.4f);
  // 0.4 + 0.75 would be 1.15, so this shows the cap.
  EXPECT_FLOAT_EQ(Near->GetInterest(), 1.f) << "0.4 and the boost, at most 1";
  // Start has no interest of its own, so this is the boost alone, 0.75.
  EXPECT_FLOAT_EQ(Start->GetInterest(), 0.75f);
}

}  // namespace
