// The walking NPCs' steering on the built-in map's TestWalker (a guard with the guards' modifier
// setting): the speed it keeps by heading error, arrival, stopping and resuming, a blocked way, and
// bots of no NPC.
#include "Navigation/GloamSteeringSimpleBiped.h"

#include "KyBot.h"
#include "KyWorld.h"
#include "TestWalkerMapTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the biped steering first as plain arithmetic and on a bare bot, then on the map's guard.
// The fixture's Steer gives the bot a known pose, path and target point, makes one steering call
// and hands back only the speed output; effects on the NPC and the brain are read from Walker and
// Brain afterwards. Nothing is ticked between setup and call, so each result comes from that
// single call.
Ky::MoveRequest RequestTo(const Ky::Vec3& _Target) {
  Ky::MoveRequest Request;
  Request.Target = _Target;
  return Request;
}

// The error is the bearing to the target minus the yaw, brought into the range above -180 up to
// 180. For the last row that is -90 - 135 = -225, plus 360 = 135. The factor is the cosine of
// 0.468 times the error: 90 gives cos(42.12 degrees) = 0.742, and 180 gives cos(84.24 degrees) =
// 0.100.
TEST(GloamSteeringSimpleBipedMathTest, TheHeadingErrorComesIntoItsRangeOnceAndTheSpeedDropsWithIt) {
  const struct {
    Ky::Vec3 To;
    FLOAT Yaw, Error, Factor;
  } Cases[] = {
      {Ky::Vec3(1.f, 0.f, 0.f), 0.f, 0.f, 1.f},
      {Ky::Vec3(0.f, 1.f, 0.f), 0.f, 90.f, 0.742f},
      {Ky::Vec3(-1.f, 0.f, 0.f), 0.f, 180.f, 0.100f},
      // -180 comes round to 180, 270 to -90.
      {Ky::Vec3(1.f, 0.f, 0.f), 180.f, 180.f, 0.100f},
      {Ky::Vec3(-1.f, 0.f, 0.f), -90.f, -90.f, 0.742f},
      {Ky::Vec3(0.f, -1.f, 0.f), 135.f, 135.f, std::cos(135.f * 0.468f * 0.017453292f)},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.To.X << "," << Case.To.Y << " yaw " << Case.Yaw);
    const FLOAT Error = FGloamSteeringSimpleBiped::ComputeHeadingError(Ky::Vec3(), Case.To, Case.Yaw);
    EXPECT_NEAR(Error, Case.Error, 1e-3f);
    EXPECT_NEAR(FGloamSteeringSimpleBiped::GetTurnSpeedFactor(Error), Case.Factor, 1e-3f);
  }
}

// A TRUE return does not mean that a speed was written: for a bot without an NPC the call succeeds
// and leaves the output unset, so bSet has to be looked at. The owner bot is recorded all the
// same.
TEST(GloamSteeringSimpleBipedMathTest, ABotOfNoNPCIsSteeredYetGetsNoOutput) {
  Ky::Bot Plain;
  FGloamSteeringSimpleBiped Steering;
  Ky::SteeringOutputSet Outputs;
  EXPECT_TRUE(Steering.NeedsSteering(Plain));
  EXPECT_TRUE(Steering.ComputeSteering(Plain, RequestTo(Ky::Vec3(5.f, 0.f, 0.f)), 2.f, Outputs));
  EXPECT_FALSE(Outputs.Get(Ky::SteeringOutputKind::Speed).bSet);
  EXPECT_EQ(Steering.mOwnerBot, &Plain);
}

class GloamSteeringSimpleBipedTest : public TestWalkerMapTest {
protected:
  void SetUp() override {
    TestWalkerMapTest::SetUp();
    // A failed ASSERT in the base SetUp only returns from that function, so without this check Bot
    // could be used while null.
    if (HasFatalFailure()) return;
    Brain = Bot->GetBrain();
    // Open floor west of the room's middle, on the mesh.
    Base = Ky::Vec3(-5.f, 3.f, Bot->GetBody().Position.Z);
  }
  // The bot stands at Base yawed _Yaw, its follower heading for _Target along a path it is at the
  // end of; the steering is asked as the brain asks it.
  Ky::SteeringOutput Steer(const Ky::Vec3& _Target, FLOAT _Yaw, FLOAT _Speed) {
    Ky::Path Way;
    Way.AddNode(Base);
    Way.AddNode(_Target);
    Brain->SetPath(std::move(Way), FALSE, 1);
    // Zeroed so that a retry value found after the call can only have been set by the steering.
    Brain->SetRetryValue(0.f);
    Ky::Body& Body = Bot->GetBody();
    Body.Position = Base;
    Body.Angles = Ky::Vec3(0.f, 0.f, _Yaw);
    // The follower does not run here, so its target point is written by hand and kept equal to the
    // path's last node.
    Body.GetOutput(Ky::BodyOutput::TargetPoint)->Vector = _Target;
    Ky::SteeringOutputSet Outputs;
    EXPECT_TRUE(Steering.ComputeSteering(*Bot, RequestTo(_Target), _Speed, Outputs));
    return Outputs.Get(Ky::SteeringOutputKind::Speed);
  }

  Ky::Brain* Brain = nullptr;
  Ky::Vec3 Base;
  // Steer drives this instance directly; the one installed in the brain is examined only for its
  // class.
  FGloamSteeringSimpleBiped Steering;
};

TEST_F(GloamSteeringSimpleBipedTest, TheGuardsBotsSteerWithTheGamesSteering) {
  const Ky::Modifier* Installed = Brain->GetModifier(Ky::ModifierRole::Steering);
  ASSERT_NE(Installed, nullptr);
  ASSERT_NE(Installed->GetClass(), nullptr);
  EXPECT_EQ(Installed->GetClass()->Name, "GloamSteering_SimpleBiped");
  EXPECT_NE(dynamic_cast<const FGloamSteeringSimpleBiped*>(Installed), nullptr);
}

TEST_F(GloamSteeringSimpleBipedTest, TheSpeedFollowsTheHeadingErrorAndTheNPCResumesTowardsItsSteeringTarget) {
  const struct {
    FLOAT Direction, Yaw, Factor;
  } Cases[] = {{0.f, 0.f, 1.f}, {90.f, 0.f, 0.742f}, {180.f, 0.f, 0.100f}, {0.f, 180.f, 0.100f}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Direction << " yaw " << Case.Yaw);
    const FLOAT Radians = Case.Direction * 0.017453292f;
    const Ky::Vec3 Target = Base + Ky::Vec3(std::cos(Radians), std::sin(Radians), 0.f) * 2.f;
    // Starts each case stopped, so that the cleared flag below proves the call resumed the
    // movement.
    Walker->mbMovementStopped = TRUE;
    const Ky::SteeringOutput Speed = Steer(Target, Case.Yaw, 2.f);
    EXPECT_TRUE(Speed.bSet);
    // With a speed of 2 the four cases give 2, 1.484, 0.2 and 0.2; the tolerance is doubled along
    // with the speed.
    EXPECT_NEAR(Speed.Value, 2.f * Case.Factor, 2e-3f);
    EXPECT_FALSE(Walker->mbMovementStopped) << "resumed";
    EXPECT_TRUE(Walker->mSteeringTarget.Equals(KyKitToEngine(FVector(Target.X, Target.Y, Target.Z)), 0.01f));
    EXPECT_EQ(Brain->GetRetryValue(), 0.f) << "the way was clear";
  }
}

TEST_F(GloamSteeringSimpleBipedTest, ABotAtItsTargetWithoutFurtherPathGetsNothingAndASpeedOf0StopsTheNPC) {
  // Both starting values are tried because a stray write of either one would go unnoticed with the
  // other.
  for (const UBOOL bStopped : {FALSE, TRUE}) {
    Walker->mbMovementStopped = bStopped;
    EXPECT_FALSE(Steer(Base, 90.f, 2.f).bSet);
    EXPECT_EQ(Walker->mbMovementStopped, bStopped) << "neither stopped nor resumed";
  }
  Walker->mbMovementStopped = FALSE;
  // Unlike arrival, a requested speed of 0 away from the target does write an output, with the
  // value 0, and stops the NPC.
  const Ky::SteeringOutput Speed = Steer(Base + Ky::Vec3(2.f, 0.f, 0.f), 0.f, 0.f);
  EXPECT_TRUE(Speed.bSet);
  EXPECT_EQ(Speed.Value, 0.f);
  EXPECT_TRUE(Walker->mbMovementStopped);
}

TEST_F(GloamSteeringSimpleBipedTest, AWayToTheTargetPointThatIsBlockedIsSearchedAgainAfterTheRetryValue) {
  // Beyond the room's north wall.
  const Ky::SteeringOutput Speed = Steer(Ky::Vec3(Base.X, -12.f, Base.Z), 0.f, 2.f);
  EXPECT_EQ(Brain->GetRetryValue(), FGloamSteeringSimpleBiped::BlockedRetryValue);
  EXPECT_TRUE(Brain->GetPath().IsEmpty()) << "dropped for a new search";
  EXPECT_TRUE(Speed.bSet) << "it still turns towards it";
}

TEST_F(GloamSteeringSimpleBipedTest, ABotStandingExactlyOnItsTargetPointNeedsNoSteering) {
  Ky::Body& Body = Bot->GetBody();
  Body.Position = Base;
  Body.GetOutput(Ky::BodyOutput::TargetPoint)->Vector = Base;
  EXPECT_FALSE(Steering.NeedsSteering(*Bot));
  // A difference of 0.001 in height alone is enough, so the comparison covers all three axes and
  // has no tolerance as wide as that.
  Body.GetOutput(Ky::BodyOutput::TargetPoint)->Vector = Base + Ky::Vec3(0.f, 0.f, 0.001f);
  EXPECT_TRUE(Steering.NeedsSteering(*Bot));
}

}  // namespace
