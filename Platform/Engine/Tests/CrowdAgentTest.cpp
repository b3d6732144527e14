// Crowd agents: the loop they walk at their speed, the stops at its points, the ground they keep
// to every few frames, and the stillness of the dead.
#include "TestLevelBuilder.h"
#include "UnCrowdAgent.h"
#include "WorldTestClasses.h"

namespace {

class CrowdAgentTest : public FWorldTest {};

constexpr FLOAT Frame = 1.f / 30.f;

// A floor whose top is at z = 0 and an agent standing 20 units above it.
struct FCrowdLevel {
  FTestLevelBuilder Level;
  AGameCrowdAgent* Agent = nullptr;

  FCrowdLevel() {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Agent = Level.Spawn<AGameCrowdAgent>(FVector(0, 0, 20));
  }
};

TEST_F(CrowdAgentTest, AnAgentWalksItsLoopAtItsSpeedStandsAtEachPointAndKeepsToTheGround) {
  FCrowdLevel L;
  AGameCrowdAgent* Agent = L.Agent;
  ASSERT_TRUE(Agent);
  Agent->RoutePoints = {FVector(100, 0, 0), FVector(100, 100, 0)};
  Agent->MaxSpeed = 100.f;
  Agent->IdleDuration = 0.5f;

  L.Level.Tick(Frame);
  EXPECT_FALSE(Agent->bIsIdle);
  EXPECT_NEAR(Agent->Location.X, 100.f * Frame, 1e-3f);
  EXPECT_NEAR(Agent->Location.Z, 0.f, 0.5f) << "the trace put it on the floor";
  EXPECT_NEAR(Agent->Velocity.Size(), 100.f, 1e-3f) << "clamped to its speed";

  L.Level.Tick(Frame, 30);
  EXPECT_NEAR(Agent->Location.X, 100.f, 1e-3f);
  EXPECT_NEAR(Agent->Location.Y, 0.f, 1e-3f);
  EXPECT_TRUE(Agent->bIsIdle) << "standing at the first point";
  EXPECT_EQ(Agent->CurrentRoutePoint, 1);

  L.Level.Tick(Frame, 10);
  EXPECT_NEAR(Agent->Location.Y, 0.f, 1e-3f) << "still standing half a second";
  L.Level.Tick(Frame, 10);
  EXPECT_FALSE(Agent->bIsIdle);
  EXPECT_GT(Agent->Location.Y, 0.f) << "on to the second point";
  EXPECT_NEAR(Agent->Location.X, 100.f, 1e-3f);
}

TEST_F(CrowdAgentTest, TheGroundIsTracedOncePerIntervalAndADeadAgentStaysPut) {
  FCrowdLevel L;
  AGameCrowdAgent* Agent = L.Agent;
  ASSERT_TRUE(Agent);
  Agent->ConformTraceInterval = 3;
  L.Level.Tick(Frame, 2);
  EXPECT_NEAR(Agent->Location.Z, 20.f, 1e-3f) << "no trace in the first two frames";
  EXPECT_TRUE(Agent->bIsIdle) << "nowhere to go";
  L.Level.Tick(Frame);
  EXPECT_NEAR(Agent->Location.Z, 0.f, 0.5f);

  // Out of the trace's reach: 35 above down to 45 below.
  Agent->SetLocation(FVector(0, 0, 60));
  Agent->ConformTraceInterval = 1;
  L.Level.Tick(Frame);
  EXPECT_NEAR(Agent->Location.Z, 60.f, 1e-3f);

  Agent->SetLocation(FVector(0, 0, 10));
  Agent->RoutePoints = {FVector(500, 0, 0)};
  Agent->Health = -1;
  L.Level.Tick(Frame, 5);
  EXPECT_EQ(Agent->Location, FVector(0, 0, 10)) << "neither walks nor conforms";
  EXPECT_TRUE(Agent->Velocity.IsZero());
}

}  // namespace
