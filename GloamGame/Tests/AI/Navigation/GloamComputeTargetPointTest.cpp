// The NPCs' target point: the proposal for every NPC but those walking in line, whose kept target
// moves along the path in steps; and the clear-area agents' traversal.
#include "GloamKynapseModifierComputeTargetPoint.h"

#include "KyWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

FGloamTargetPoint At(float _X, float _Y) {
  FGloamTargetPoint Point;
  Point.Position = Ky::Vec3(_X, _Y, 0.f);
  Point.Words[3] = 77;
  return Point;
}

// An agent in line (path state 2, queued) with the proposal on its current node N0 = (2, 0), the
// next node N1 = (6, 0), well into its path.
FGloamTargetPointAgent InLine() {
  FGloamTargetPointAgent Agent;
  Agent.PathEntryCount = 4;
  Agent.bNextEntryMarked = true;
  Agent.PathState = 2;
  Agent.QueueIndex = 1;
  Agent.N0 = Ky::Vec3(2.f, 0.f, 0.f);
  Agent.N1 = Ky::Vec3(6.f, 0.f, 0.f);
  Agent.FirstEntry = Ky::Vec3(-5.f, 0.f, 0.f);
  Agent.Position = Ky::Vec3(0.f, -1.f, 0.f);
  Agent.Speed = 1.f;
  Agent.Now = 10.f;
  return Agent;
}

TEST(GloamComputeTargetPointTest, AnNPCNotInPathState2GetsTheProposalUnchanged) {
  for (int State : {0, 1, 3}) {
    FGloamComputeTargetPoint Modifier;
    FGloamTargetPointAgent Agent = InLine();
    Agent.PathState = State;
    FGloamTargetPoint Result = At(-1.f, -1.f);
    ASSERT_TRUE(Modifier.ComputeTargetPoint(Agent, At(2.f, 0.f), Result));
    EXPECT_EQ(Result.Position, Ky::Vec3(2.f, 0.f, 0.f)) << "state " << State;
    EXPECT_EQ(Result.Words[3], 77u) << "the record as a whole";
  }
  // Blocked, or on its way along the path with an unmarked next entry: the proposal too.
  FGloamComputeTargetPoint Modifier;
  FGloamTargetPointAgent Blocked = InLine();
  Blocked.bPathStateBlocked = true;
  FGloamTargetPoint Result;
  ASSERT_TRUE(Modifier.ComputeTargetPoint(Blocked, At(2.f, 0.f), Result));
  EXPECT_EQ(Result.Position, Ky::Vec3(2.f, 0.f, 0.f));
  FGloamTargetPointAgent OnItsWay = InLine();
  OnItsWay.bNextEntryMarked = false;
  ASSERT_TRUE(Modifier.ComputeTargetPoint(OnItsWay, At(2.f, 0.f), Result));
  EXPECT_EQ(Result.Position, Ky::Vec3(2.f, 0.f, 0.f));
}

TEST(GloamComputeTargetPointTest, WithoutAQueueIndexTheKeptTargetIsHandedOutUntilTheAgentIsSteady) {
  FGloamComputeTargetPoint Modifier;
  FGloamTargetPointAgent Agent = InLine();
  Agent.QueueIndex = FGloamTargetPointAgent::NoQueueIndex;
  Agent.bSteadyMode = true;
  FGloamTargetPoint Result;
  ASSERT_TRUE(Modifier.ComputeTargetPoint(Agent, At(3.f, 1.f), Result));
  EXPECT_EQ(Result.Position, Ky::Vec3(3.f, 1.f, 0.f)) << "steady: the proposal is kept";
  Agent.bSteadyMode = false;
  for (float X : {4.f, 5.f, 9.f}) {
    ASSERT_TRUE(Modifier.ComputeTargetPoint(Agent, At(X, 0.f), Result));
    EXPECT_EQ(Result.Position, Ky::Vec3(3.f, 1.f, 0.f));
  }
  Agent.QueueIndex = FGloamTargetPointAgent::NoQueueIndexToo;
  ASSERT_TRUE(Modifier.ComputeTargetPoint(Agent, At(4.f, 0.f), Result));
  EXPECT_EQ(Result.Position, Ky::Vec3(3.f, 1.f, 0.f));
}

TEST(GloamComputeTargetPointTest, TheStepAcrossThePathScalesWithTheNextNodesSidewaysDistance) {
  const struct {
    const char* Name;
    Ky::Vec3 Position;
    float StepLength;
  } Cases[] = {
      // N1 lies 1 to the side of the line from the agent to the proposal: |N1 - P| x 0.5 / 1.
      {"beside", Ky::Vec3(2.f - std::sqrt(15.f), -1.f, 0.f), 2.f},
      {"at the proposal", Ky::Vec3(2.f, 0.f, 0.f), 0.5f},
      // N1 on the line from the agent through the proposal: no sideways distance to divide by.
      {"in line", Ky::Vec3(0.f, 0.f, 0.f), 0.5f},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FGloamComputeTargetPoint Modifier;
    FGloamTargetPointAgent Agent = InLine();
    Agent.Position = Case.Position;
    FGloamTargetPoint Result;
    ASSERT_TRUE(Modifier.ComputeTargetPoint(Agent, At(2.f, 0.f), Result));
    EXPECT_NEAR(Modifier.StepLength, Case.StepLength, 1e-4f);
    // One step along the path from the proposal.
    EXPECT_NEAR(Result.Position.X, 2.f + Case.StepLength, 1e-4f);
    EXPECT_FLOAT_EQ(Modifier.StepProgress, Modifier.StepLength);
    EXPECT_EQ(Agent.PathStateNotifications, 1);
    EXPECT_FLOAT_EQ(Modifier.LastRefreshTime, 10.f);
  }
}

TEST(GloamComputeTargetPointTest, TheKeptTargetStaysWhileItIsFarAndFreshAndASteadyAgentWalksItToTheNextNode) {
  FGloamComputeTargetPoint Modifier;
  FGloamTargetPointAgent Agent = InLine();
  Agent.Position = Ky::Vec3(2.f - std::sqrt(15.f), -1.f, 0.f);
  FGloamTargetPoint Result;
  ASSERT_TRUE(Modifier.ComputeTargetPoint(Agent, At(2.f, 0.f), Result));
  const Ky::Vec3 Kept = Result.Position;
  // The segment it was kept for is (P, N1) = (N0, N1): it is handed out again, unmoved.
  Agent.Now = 10.4f;
  ASSERT_TRUE(Modifier.ComputeTargetPoint(Agent, At(2.f, 0.f), Result));
  EXPECT_EQ(Result.Position, Kept);
  EXPECT_EQ(Agent.PathStateNotifications, 2);
  // Steady, it steps on until it covers the way to N1.
  Agent.bSteadyMode = true;
  Agent.Now = 10.6f;
  ASSERT_TRUE(Modifier.ComputeTargetPoint(Agent, At(2.f, 0.f), Result));
  EXPECT_GE(Modifier.StepProgress, 4.f);
  EXPECT_FLOAT_EQ(Result.Position.X, 2.f + Modifier.StepProgress);
  // Nodes that coincide leave no way to step along: the proposal, kept.
  Agent.N1 = Agent.N0;
  Agent.Now = 20.f;
  ASSERT_TRUE(Modifier.ComputeTargetPoint(Agent, At(2.f, 0.f), Result));
  EXPECT_EQ(Result.Position, Ky::Vec3(2.f, 0.f, 0.f));
  EXPECT_EQ(Modifier.CachedTarget.Position, Ky::Vec3(2.f, 0.f, 0.f));
}

TEST(GloamComputeTargetPointTest, OnItsFirstNodeTheAgentsRefusalOfTheWayEndsTheComputation) {
  FGloamComputeTargetPoint Modifier;
  FGloamTargetPointAgent Agent = InLine();
  Agent.FirstEntry = Agent.N0;
  Agent.bSteadyMode = true;
  Agent.bRefusesWay = true;
  FGloamTargetPoint Result;
  EXPECT_FALSE(Modifier.ComputeTargetPoint(Agent, At(3.f, 0.f), Result));
  EXPECT_TRUE(Modifier.ComputeTargetPoint(Agent, At(2.f, 0.f), Result)) << "the proposal on the node asks nothing";
  Agent.bRefusesWay = false;
  ASSERT_TRUE(Modifier.ComputeTargetPoint(Agent, At(3.f, 0.f), Result));
  EXPECT_EQ(Result.Position, Ky::Vec3(3.f, 0.f, 0.f));
}

// The traversal is set for the world's clear-area agents: a world whose navigation names no such
// agent type gets none.
TEST(GloamComputeTargetPointTest, TheClearAreaTraversalIsSetForTheClearAreaAgentTypeOnly) {
  Ky::World Without(nullptr);
  EXPECT_LT(RegisterClearAreaTraversal(Without), 0);
  EXPECT_EQ(Without.GetTraversalRegistry().FindKind("ClearAreaTraversal"), -1);

  Ky::World With(nullptr);
  Ky::TraversalRegistry& Registry = With.GetTraversalRegistry();
  Registry.RegisterAgentType("FleeAgent");
  const int Type = Registry.RegisterAgentType("ClearAreaAgent");
  ASSERT_EQ(Type, 1);
  const int Kind = RegisterClearAreaTraversal(With);
  ASSERT_GE(Kind, 0);
  EXPECT_STREQ(Registry.GetName(Kind), "ClearAreaTraversal");
  const Ky::TraversalDescriptor* Descriptor = Registry.GetDescriptor(Kind);
  ASSERT_NE(Descriptor, nullptr);
  EXPECT_EQ(Descriptor->AgentType, Type);
  EXPECT_EQ(Descriptor->FirstLimit, Ky::LargestFloat);
  EXPECT_EQ(Descriptor->SecondLimit, Ky::LargestFloat);
  EXPECT_EQ(RegisterClearAreaTraversal(With), Kind) << "registered once";
}

}  // namespace
