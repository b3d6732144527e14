// The built-in map's RouteB: the route guard arrives (the level script hears it), stands there for
// the 2 s of its wait, the level script hears him leave 2 s after his arrival, and on his outward
// way he turns on the spot to face RouteC before he walks on.
#include "TestMapRouteTest.h"
#include "Waypoint.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT RouteBFrameTime = 1.f / 30.f;

class TestMapRouteBWaitTest : public TestMapRouteTest {
protected:
  void Frame() {
    Map->Level.Tick(RouteBFrameTime);
    Time += RouteBFrameTime;
  }

  FLOAT Time = 0.f;
};

TEST_F(TestMapRouteBWaitTest, TheRouteGuardWaitsTwoSecondsAtRouteBThenLeavesFacingRouteC) {
  AWaypoint* B = Map->Level.FindActor<AWaypoint>(TEXT("RouteB"));
  AWaypoint* C = Map->Level.FindActor<AWaypoint>(TEXT("RouteC"));
  USequenceEvent* Arrived = Event(TEXT("Route_AtB"));
  USequenceEvent* Leaving = Event(TEXT("Route_LeaveB"));
  ASSERT_TRUE(B && C && Arrived && Leaving);
  const INT ArrivedBefore = Arrived->TriggerCount;
  const INT LeavingBefore = Leaving->TriggerCount;

  while (Time < 60.f && Arrived->TriggerCount == ArrivedBefore) Frame();
  ASSERT_GT(Arrived->TriggerCount, ArrivedBefore) << "the guard never reached RouteB";
  auto* Guard = Cast<AGloamPawn_NPC>(Arrived->Instigator);
  ASSERT_NE(Guard, nullptr);
  EXPECT_EQ(Leaving->TriggerCount, LeavingBefore) << "he does not leave as he arrives";
  const FLOAT ArrivedAt = Time;
  const FVector StoodAt = Guard->Location;

  FLOAT FarthestMove = 0.f;
  while (Time < ArrivedAt + 10.f && Leaving->TriggerCount == LeavingBefore) {
    Frame();
    const FLOAT Moved = (Guard->Location - StoodAt).Size2D();
    FarthestMove = Moved > FarthestMove ? Moved : FarthestMove;
  }
  ASSERT_GT(Leaving->TriggerCount, LeavingBefore) << "the guard never left RouteB";
  EXPECT_EQ(Leaving->Instigator, Guard);
  EXPECT_NEAR(Time - ArrivedAt, 2.f, 2.f * RouteBFrameTime) << "the wait of 2 to 2 s";
  EXPECT_LT(FarthestMove, 5.f) << "he stands while he waits";

  // On his outward way (the ping: he came from RouteA) he turns on the spot to face RouteC, and
  // only then walks on (from there his steering turns him toward the next point of his path).
  INT StandingYaw = Guard->Rotation.Yaw;
  while (Time < ArrivedAt + 10.f && (Guard->Location - StoodAt).Size2D() < 1.f) {
    StandingYaw = Guard->Rotation.Yaw;
    Frame();
  }
  ASSERT_GE((Guard->Location - StoodAt).Size2D(), 1.f) << "he never walked on";
  const INT TowardsC = (C->Location - B->Location).Rotation().Yaw & 0xFFFF;
  const INT Off = (SWORD)(WORD)(((StandingYaw & 0xFFFF) - TowardsC) & 0xFFFF);
  EXPECT_LT(Off < 0 ? -Off : Off, 182 * 5) << "within 5 degrees of RouteC's direction as he sets off";
}

}  // namespace
