#include <gtest/gtest.h>

#include "KyEngine.h"
#include "KyWorld.h"
#include "KynapseAgents.h"

namespace {

Ky::Path MakePath(INT _Id, std::vector<Ky::Vec3> _Nodes) {
  Ky::Path Path;
  Path.Id = _Id;
  Path.Nodes = std::move(_Nodes);
  return Path;
}

TEST(KynapseDangerAreaTest, SegmentsWithinTheRadiusCostBetweenOneAndTwoThousandTimesTheirLength) {
  FKynapseDangerAreaConstraint Danger;
  Danger.mDangerPoint = Ky::Vec3(0.f, 0.f, 0.f);
  Danger.mDangerRadius = 2.f;
  struct FCase {
    Ky::Vec3 From, To;
    FLOAT Cost;
  };
  const FCase Cases[] = {
      {{-3.f, 0.f, 0.f}, {3.f, 0.f, 0.f}, 2000.f * 6.f},  // through the point
      {{-3.f, 1.f, 0.f}, {3.f, 1.f, 0.f}, 1500.f * 6.f},  // 1 m away
      {{-3.f, 2.f, 0.f}, {3.f, 2.f, 0.f}, 6.f},           // on the radius: plain length
      {{1.f, 0.f, 0.f}, {4.f, 0.f, 0.f}, 1500.f * 3.f},   // nearest point is the segment's end
      {{3.f, 0.f, 0.f}, {3.f, 0.f, 0.f}, 0.f},            // zero length
  };
  for (const FCase& Case : Cases) {
    EXPECT_NEAR(Danger.GetCost(Case.From, Case.To, 0), Case.Cost, Case.Cost * 1e-5f)
        << Case.From.X << "," << Case.From.Y << " -> " << Case.To.X << "," << Case.To.Y;
  }
}

// A path planned at cost 10 whose cost then grows: its acceptability at the checks that follow.
TEST(KynapseDangerAreaTest, AKnownPathIsRefusedOnceItsCostMoreThanDoubles) {
  struct FCase {
    FLOAT GrownLength;
    bool bAcceptable;
  };
  const FCase Cases[] = {{21.f, false}, {20.f, true}};
  for (const FCase& Case : Cases) {
    FKynapseDangerAreaConstraint Danger;
    Danger.mDangerPoint = Ky::Vec3(1000.f, 1000.f, 0.f);
    Danger.mDangerRadius = 2.f;
    EXPECT_TRUE(Danger.IsPathAcceptable(MakePath(7, {{0, 0, 0}, {10, 0, 0}}), 5.0));
    EXPECT_EQ(Danger.mBaselineCost, 10.f);
    const Ky::Path Grown = MakePath(7, {{0, 0, 0}, {Case.GrownLength, 0, 0}});
    // Not before the next check is due.
    EXPECT_TRUE(Danger.IsPathAcceptable(Grown, 5.3));
    EXPECT_EQ(Danger.IsPathAcceptable(Grown, 5.34), Case.bAcceptable) << Case.GrownLength;
    // The baseline stays that of the plan.
    EXPECT_EQ(Danger.mBaselineCost, 10.f);
  }
}

TEST(KynapseDangerAreaTest, ANewPathTakesANewBaselineAtOnce) {
  FKynapseDangerAreaConstraint Danger;
  Danger.mDangerRadius = 1.f;
  Danger.mDangerPoint = Ky::Vec3(500.f, 0.f, 0.f);
  EXPECT_TRUE(Danger.IsPathAcceptable(MakePath(1, {{0, 0, 0}, {10, 0, 0}}), 0.0));
  // Another id within the check period is examined at once and becomes the baseline.
  EXPECT_TRUE(Danger.IsPathAcceptable(MakePath(2, {{0, 0, 0}, {100, 0, 0}}), 0.1));
  EXPECT_EQ(Danger.mLastPathId, 2);
  EXPECT_EQ(Danger.mBaselineCost, 100.f);
  Danger.ResetCheck();
  EXPECT_EQ(Danger.mLastPathId, -1);
  EXPECT_EQ(Danger.mNextCheckTime, -1.0);
  EXPECT_EQ(Danger.mBaselineCost, Ky::LargestFloat);
}

class KynapseTraversalKindsTest : public testing::Test {
protected:
  void SetUp() override {
    Ky::Initialize(nullptr, nullptr, nullptr);
    Engine = Ky::Engine::Create();
    World = Engine->CreateWorld();
    World->GetTimeManager().Configure(32, 8, 0.f);
  }
  void TearDown() override {
    delete Engine;
    Ky::Shutdown();
  }
  Ky::Engine* Engine = nullptr;
  Ky::World* World = nullptr;
};

TEST_F(KynapseTraversalKindsTest, EachKindHasItsTaskItsLimitsAndAFactory) {
  RegisterWanderTraversal(*World);
  World->GetTimeManager().RegisterTask("FollowComputeRealDestination");
  RegisterFleeingTraversal(*World);
  RegisterHidingTraversal(*World);

  const Ky::TimeManager& Time = World->GetTimeManager();
  const char* const Tasks[] = {"WanderTraversal", "FollowComputeRealDestination", "FleeAgent::CheckDangerVisible",
                               "FleeingTraversal", "HideAgent::ReconsiderHidingPlace", "HidingTraversal"};
  ASSERT_EQ(Time.GetTaskCount(), INT(ARRAY_COUNT(Tasks)));
  for (INT Index = 0; Index < Time.GetTaskCount(); ++Index) EXPECT_STREQ(Time.GetTaskName(Index), Tasks[Index]);

  struct FCase {
    const char* Name;
    FLOAT FirstLimit;
    std::vector<float> Values;
  };
  const FCase Cases[] = {{"WanderTraversal", 100.f, {50.f, 150.f}},
                         {"FleeingTraversal", Ky::LargestFloat, {}},
                         {"HidingTraversal", Ky::LargestFloat, {}}};
  const Ky::TraversalRegistry& Registry = World->GetTraversalRegistry();
  ASSERT_EQ(Registry.GetKindCount(), 3);
  for (const FCase& Case : Cases) {
    const INT Id = Registry.FindKind(Case.Name);
    ASSERT_GE(Id, 0) << Case.Name;
    const Ky::TraversalDescriptor* Descriptor = Registry.GetDescriptor(Id);
    EXPECT_EQ(Descriptor->TaskIndex, Time.FindTask(Case.Name)) << Case.Name;
    EXPECT_EQ(Descriptor->FirstLimit, Case.FirstLimit) << Case.Name;
    EXPECT_EQ(Descriptor->SecondLimit, Ky::LargestFloat) << Case.Name;
    EXPECT_EQ(Descriptor->Values, Case.Values) << Case.Name;
    Ky::Traversal* Made = Registry.Create(*World, Id);
    ASSERT_NE(Made, nullptr) << Case.Name;
    EXPECT_EQ(Made->GetFirstLimit(), Case.FirstLimit) << Case.Name;
    delete Made;
  }
  Ky::Traversal* Fleeing = Registry.Create(*World, Registry.FindKind("FleeingTraversal"));
  EXPECT_NE(dynamic_cast<Ky::FleeTraversal*>(Fleeing), nullptr);
  delete Fleeing;
}

TEST(KynapseAgentClassesTest, TheDangerAreaConstraintIsMadeByName) {
  RegisterKynapseAgentClasses();
  Ky::Object* Made = Ky::ClassRegistry::Create(Ky::ClassKind::Constraint, "DangerAreaConstraint");
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->GetClass(), FKynapseDangerAreaConstraint::StaticClass());
  EXPECT_EQ(static_cast<FKynapseDangerAreaConstraint*>(Made)->mLastPathId, -1);
  delete Made;
}

}  // namespace
