// The NPC's movement under its navigation bot, on the built-in map's TestWalker under a game AI
// controller (which leaves the facing to the pawn, as a spawned guard's does): walking, it turns
// toward the point its biped steering hands over at a bounded rate and walks on at its pace once it
// faces the way; standing, it keeps the facing a turn on the spot gives.
#include "GloamAIPuppetController.h"
#include "GloamPawnARGoto.h"
#include "KyBot.h"
#include "TestWalkerMapTest.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT FrameTime = 1.f / 20.f;

// The yaw difference in rotation units, in [-32768, 32767].
INT YawDifference(INT _A, INT _B) { return INT(SWORD((_A - _B) & 0xFFFF)); }

class GloamPawn_NPCSteeringTest : public TestWalkerMapTest {
protected:
  void SetUp() override {
    TestWalkerMapTest::SetUp();
    if (HasFatalFailure()) return;
    auto* AI = Level.Spawn<AGloamAIPuppetController>(Walker->Location);
    ASSERT_NE(AI, nullptr);
    AI->Possess(Walker, FALSE);
    ASSERT_EQ(Walker->Controller, AI);
    ASSERT_EQ(Walker->GetKynapseBot(), Bot);
  }
  // A go-to of the walker's own to _Destination, its bot walking it.
  UGloamPawnARGoto* WalkTo(const FVector& _Destination) {
    auto* Request = ConstructObject<UGloamPawnARGoto>(Walker);
    Request->Init(Walker);
    Request->SetDestination(_Destination, FALSE);
    Request->Queue();
    return Request;
  }
  void Face(INT _Yaw) {
    Walker->SetRotation(FRotator(0, _Yaw, 0));
    Walker->DesiredRotation = Walker->Rotation;
  }
  FLOAT WalkSpeed() const { return Walker->GroundSpeed * UGloamPawnARGoto::WalkSpeedShare; }
};

TEST_F(GloamPawn_NPCSteeringTest, FacingAwayFromItsWayItTurnsAtABoundedRateAndWalksOnAtItsPace) {
  // Due east of him, facing west.
  const FVector Destination = Walker->Location + FVector(500.f, 0.f, 0.f);
  Face(32768);
  UGloamPawnARGoto* Request = WalkTo(Destination);
  const INT MaxStep = appTrunc(AGloamPawn_NPC::SteeringTurnRate * FrameTime) + 2;
  FLOAT TurnedAt = -1.f, SpeedWhenTurned = 0.f;
  INT LargestStep = 0;
  INT Yaw = Walker->Rotation.Yaw;
  for (FLOAT Time = FrameTime; Time < 3.f && !Request->IsEnded() && TurnedAt < 0.f; Time += FrameTime) {
    Level.Tick(FrameTime);
    LargestStep = Max(LargestStep, Abs(YawDifference(Walker->Rotation.Yaw, Yaw)));
    Yaw = Walker->Rotation.Yaw;
    const INT TowardsTarget = (Walker->mSteeringTarget - Walker->Location).Rotation().Yaw;
    if (Abs(YawDifference(Yaw, TowardsTarget)) < 182 * 5) {
      TurnedAt = Time;
      SpeedWhenTurned = Walker->mDesiredVelocity.Size2D();
    }
  }
  EXPECT_LE(LargestStep, MaxStep) << "no turn is quicker than the movement's rate";
  ASSERT_GE(TurnedAt, 0.f) << "he never faced his way";
  // Half a turn at half a turn a second, and a frame or two for the walk to start.
  EXPECT_GT(TurnedAt, 0.5f) << "a turn of half a turn takes its time";
  EXPECT_LT(TurnedAt, 1.f + 3.f * FrameTime);
  EXPECT_GT(SpeedWhenTurned, 0.9f * WalkSpeed()) << "walking on at his pace";
}

TEST_F(GloamPawn_NPCSteeringTest, StandingAfterHisWalkHeKeepsTheFacingATurnOnTheSpotGivesHim) {
  UGloamPawnARGoto* Request = WalkTo(Walker->Location + FVector(200.f, 0.f, 0.f));
  for (INT Frame = 0; Frame < 10 / FrameTime && !Request->IsEnded(); ++Frame) Level.Tick(FrameTime);
  ASSERT_TRUE(Request->IsEnded());
  // The way a turn on the spot turns him: his desired rotation, at once, away from where he went.
  Walker->DesiredRotation = FRotator(0, 16384, 0);
  for (INT Frame = 0; Frame < 1.f / FrameTime; ++Frame) Level.Tick(FrameTime);
  EXPECT_EQ(Walker->Rotation.Yaw & 0xFFFF, 16384);
}

}  // namespace
