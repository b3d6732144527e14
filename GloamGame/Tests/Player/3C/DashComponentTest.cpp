// The hero's dash: it follows a moving actor, ends on a head-on obstruction or when its actor
// goes, and hands its velocity to a falling hero.
#include "3C/GloamDashComponent.h"
#include "GloamPawn_NPC.h"
#include "HeroAimTestSupport.h"
#include "TestFrames.h"
#include "UnWorld.h"

namespace {

// Runs the hero's dash by hand against a pawn 500 units along X and reads the outcome from its
// motion record. The base SetUp has to come first, because it provides the hero whose dash
// component is borrowed here. StartDash sets the goal from the target and an offset, and a later
// Tick moves that goal or ends the dash, so the tests change the world between the two calls.
class DashComponentTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    Dash = Hero->mDashComponent;
    ASSERT_TRUE(Dash) << "the hero makes its dash";
    ASSERT_EQ(Dash->HeroPawn, Hero);
    Target = Level.SpawnPawn(FVector(500, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr);
    ASSERT_TRUE(Target);
  }
  UGloamDashComponent* Dash = nullptr;
  AActor* Target = nullptr;
};

// The quarter turn carries the offset (-50, 0) to (0, -50), and the start height is 90 + 20 = 110.
// The target then climbs 40 a frame, 120 in all, which the goal must ignore while it follows in Y.
TEST_F(DashComponentTest, TheGoalFollowsASidewaysMovingTargetAtItsSpeedAndKeepsItsStartHeight) {
  Target->SetRotation(FRotator(0, 16384, 0));
  Dash->StartDash(Target, FVector(-50, 0, 20), FVector(), 0, 1.f);
  ASSERT_TRUE(Dash->IsBusy());
  EXPECT_NEAR(Dash->DashMotion.TargetLocation.Y, -50.f, 0.01f) << "the offset turns with the target";
  EXPECT_FLOAT_EQ(Dash->DashMotion.TargetLocation.Z, 110.f);
  Target->Velocity = FVector(0, 300, 0);
  for (INT Frame = 1; Frame <= 3; ++Frame) {
    Target->Location.Y += 300.f * Frame30Hz;
    Target->Location.Z += 40.f;
    Dash->Tick(Frame30Hz);
    EXPECT_NEAR(Dash->DashMotion.TargetLocation.X, 500.f, 0.01f);
    EXPECT_NEAR(Dash->DashMotion.TargetLocation.Y, -50.f + 300.f * Frame30Hz * Frame, 0.01f);
    EXPECT_FLOAT_EQ(Dash->DashMotion.TargetLocation.Z, 110.f);
    EXPECT_NEAR(Dash->DashMotion.TargetVelocity.Y, 300.f, 0.01f);
    EXPECT_NEAR(Dash->DashMotion.TargetVelocity.X, 0.f, 0.01f);
  }
  EXPECT_GT(Dash->DashMotion.CurrentVelocity.X, 0.f) << "the hero is driven towards the goal";

  Dash->StartDash(Target, FVector(), FVector(), 0, 0.5f);
  EXPECT_EQ(Dash->DashMotion.Elapsed, 0.f);
  EXPECT_EQ(Dash->DashMotion.Duration, 0.5f) << "a new dash restarts the run";
}

TEST_F(DashComponentTest, AHeadOnWallEndsACheckedDashAndAStillHeroIsNeverBlocked) {
  Level.AddWall(FVector(60, -200, 0), FVector(60, 200, 0), 400.f);
  Level.Build();
  struct FCase {
    DWORD Check;
    UBOOL bStillActive;
  };
  for (const FCase& Case : {FCase{1, FALSE}, FCase{0, TRUE}}) {
    // Each case starts from the same spot at rest. The wall at X 60 stands between the hero and
    // the target at X 500 both times, so Check alone decides.
    Hero->SetLocation(FVector(0, 0, 90));
    Hero->Velocity = FVector();
    Dash->StartDash(Target, FVector(), FVector(), Case.Check, 1.f);
    Hero->SetLocation(FVector(10, 0, 90));
    Dash->Tick(Frame30Hz);
    EXPECT_EQ(Dash->IsBusy(), Case.bStillActive) << Case.Check;
  }
  // The wall is still ahead; components this small, though not zero, count as standing still.
  Dash->DashMotion.CurrentVelocity = FVector(0.00005f, -0.00005f, 0.f);
  EXPECT_FALSE(Dash->IsWayBlocked());
}

TEST_F(DashComponentTest, ATargetThatLeavesPlayEndsTheDash) {
  Dash->StartDash(Target, FVector(), FVector(), 0, 1.f);
  GWorld->DestroyActor(Target);
  Dash->Tick(Frame30Hz);
  EXPECT_FALSE(Dash->IsBusy());
}

TEST_F(DashComponentTest, AFallingHeroKeepsItsVerticalVelocityAndTakesTheDashs) {
  Dash->StartDash(Target, FVector(), FVector(), 0, 1.f);
  Dash->DashMotion.CurrentVelocity = FVector(120, 30, -5);
  Hero->Velocity = FVector(0, 0, -250);
  Hero->SetPhysics(PHYS_Falling);
  FVector Velocity;
  // X and Y come from the dash and Z from the fall, so the dash's own -5 is dropped. The result
  // goes to both the argument and the hero.
  Dash->GetDashVelocity(Velocity);
  EXPECT_EQ(Velocity, FVector(120, 30, -250));
  EXPECT_EQ(Hero->Velocity, FVector(120, 30, -250));
}

}  // namespace
