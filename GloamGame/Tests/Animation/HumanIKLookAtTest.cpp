// The look-at node: which effectors it writes, how the chest and head share the turn within their
// limits, the damped step, and blending in and out.
#include "GloamAnimNodeHIKLookAt.h"
#include "HumanIKTestSupport.h"

#include <gtest/gtest.h>
#include "TestLevelBuilder.h"
#include "UnActor.h"
#include "UnPawn.h"

#include <cmath>
#include <memory>

namespace {

// Turns the X axis by the rotation and reads its heading in the XY plane, so pitch hardly matters
// and the result lies between -180 and 180. A forward of (1, 1, 0) gives 45, and positive is
// towards +Y.
FLOAT YawDegrees(const FQuat& _Q) {
  const FVector Forward = _Q.RotateVector(FVector(1.f, 0.f, 0.f));
  return std::atan2(Forward.Y, Forward.X) * 180.f / PI;
}

class HumanIKLookAtTest : public ::testing::Test {
protected:
  void SetUp() override {
    Owner = Level.SpawnPawn(FVector(0.f, 0.f, 0.f), 30.f, 90.f, NAME_None, APawn::StaticClass());
    ASSERT_NE(Owner, nullptr);
    Node = ConstructObject<UGloamAnimNodeHIKLookAt>(UObject::GetTransientPackage());
    // There is no mesh here, so the owner is set by hand on the next line.
    Node->InitHumanIK(nullptr);
    Node->mOwner = Owner;
    Node->RelevanceFlags = HIKRELEVANCE_Relevant;
  }
  // Frames of tick and evaluation on a fresh record of the animated pose; the last record is kept.
  void Run(INT _Frames, FLOAT _Step = 1.f / 60.f) {
    // The step defaults to 1/60, so 120 frames are two seconds. Each frame gets a new body, so a
    // reach found in the last record was written in that frame; what carries over from frame to
    // frame lives in the node.
    for (INT i = 0; i < _Frames; ++i) {
      Node->TickHumanIK(_Step);
      Last = std::make_unique<FHumanIKTestBody>();
      FHumanIKRecord Record = Last->Record();
      Node->EvaluateHumanIK(Record);
    }
  }
  // Wraps the kept body's handles again, which shows what the node wrote in the last frame. Run
  // must have been called first, since Last starts out null.
  FHumanIKRecord LastRecord() { return Last->Record(); }

  FTestLevelBuilder Level;
  AActor* Owner = nullptr;
  UGloamAnimNodeHIKLookAt* Node = nullptr;
  std::unique_ptr<FHumanIKTestBody> Last;
};

TEST_F(HumanIKLookAtTest, LookingWritesTheChestHeadAndHipsEffectors) {
  // Off to the left at head height, beyond the chest's yaw limit but within the head's.
  Node->SetTarget(FVector(200.f, 200.f, 171.f));
  // Seen from the owner's origin the target is at a yaw of 45 degrees, and two seconds give the
  // damped turn time to settle before the values are read.
  Run(120);
  FHumanIKRecord Record = LastRecord();
  EXPECT_EQ(Node->NodeWeight, 1.f);
  EXPECT_EQ(Record.GetEffectorParameter(HIKEffector_Head, HIKParameter_RotationReach), 1.f);
  EXPECT_EQ(Record.GetEffectorParameter(HIKEffector_ChestEnd, HIKParameter_RotationReach), 1.f);
  EXPECT_EQ(Record.GetEffectorParameter(HIKEffector_Hips, HIKParameter_RotationReach), 1.f);
  // The wrists stay out of it unless asked.
  EXPECT_EQ(Record.GetEffectorParameter(HIKEffector_LeftWrist, HIKParameter_RotationReach), 0.f);
  EXPECT_EQ(Record.GetEffectorParameter(HIKEffector_RightWrist, HIKParameter_TranslationReach), 0.f);

  const FLOAT ChestYaw = YawDegrees(Record.GetEffector(HIKEffector_ChestEnd).Rotation);
  const FLOAT HeadYaw = YawDegrees(Record.GetEffector(HIKEffector_Head).Rotation);
  // The chest stops at 30 of the 45 degrees and the head goes on by itself. The head's bounds are
  // loose because only the rough direction is of interest.
  EXPECT_NEAR(ChestYaw, 30.f, 0.1f);
  EXPECT_GT(HeadYaw, 40.f);
  EXPECT_LT(HeadYaw, 50.f);
  EXPECT_TRUE(Node->mLookAtFlags & HIKLOOKAT_HeadWithinLimits);

  Node->mLookAtFlags |= HIKLOOKAT_ArmsFollow;
  Run(60);
  EXPECT_EQ(LastRecord().GetEffectorParameter(HIKEffector_LeftWrist, HIKParameter_TranslationReach), 1.f);
  EXPECT_EQ(LastRecord().GetEffectorParameter(HIKEffector_RightWrist, HIKParameter_RotationReach), 1.f);
}

// The target's yaw is about 174 degrees, well past the head's 100. The run is twice as long as in
// the test above because the head has further to turn.
TEST_F(HumanIKLookAtTest, ATargetBehindIsHeldAtTheLimitsOnlyWhileTheyAreActive) {
  Node->SetTarget(FVector(-200.f, 20.f, 171.f));
  Run(240);
  const FLOAT HeadYaw = YawDegrees(LastRecord().GetEffector(HIKEffector_Head).Rotation);
  EXPECT_NEAR(HeadYaw, 100.f, 0.5f);
  EXPECT_FALSE(Node->mLookAtFlags & HIKLOOKAT_HeadWithinLimits);
  EXPECT_TRUE(Node->mLookAtFlags & HIKLOOKAT_HeadReachedClamp);

  // Rotator units are 65536 to a turn, so 30000 is about 165 degrees. The first call must leave
  // the value untouched, as the second one clamps the same variable. The arguments are the value,
  // the upper limits and the lower limits.
  FRotator Free(30000, 30000, 5000);
  Node->mLookAtFlags &= ~HIKLOOKAT_LimitsActive;
  EXPECT_FALSE(Node->ClampToLimits(Free, FRotator(10, 10, 10), FRotator(-10, -10, -10)));
  EXPECT_EQ(Free, FRotator(30000, 30000, 5000));
  Node->mLookAtFlags |= HIKLOOKAT_LimitsActive;
  EXPECT_TRUE(Node->ClampToLimits(Free, FRotator(10, 10, 10), FRotator(-10, -10, -10)));
  EXPECT_EQ(Free, FRotator(10, 10, 10));
}

TEST_F(HumanIKLookAtTest, WithNoIntensityTheChestLetsGoOverTheBlendTime) {
  Node->SetTarget(FVector(200.f, 200.f, 171.f));
  Run(120);
  // The weight has to start from exactly 1, or the linear figure below would not hold.
  ASSERT_EQ(Node->mChestWeight, 1.f);
  Node->mLookIntensity = 0.f;
  Run(9);
  // Nine frames are 0.15 s, half of the 0.3 s blend, so the weight has gone from 1 to 0.5.
  EXPECT_NEAR(Node->mChestWeight, 1.f - 9.f / 60.f / 0.3f, 1e-4f);
  Run(120);
  EXPECT_EQ(Node->mChestWeight, 0.f);
  EXPECT_EQ(LastRecord().GetEffectorParameter(HIKEffector_ChestEnd, HIKParameter_RotationReach), 0.f);
  EXPECT_NEAR(YawDegrees(Node->mChestRotation), 0.f, 0.1f);
}

TEST_F(HumanIKLookAtTest, TheDampedStepStaysPutAtItsTargetAndLandsOnItWhenItWouldOvershoot) {
  FQuat Rotation(FVector(0.f, 0.f, 1.f), 0.5f);
  FVector Velocity;
  // The rotation is both the value being moved and the target. With no gap and no velocity the
  // step reports FALSE and changes neither.
  EXPECT_FALSE(Node->DampedRotationStep(Rotation, Velocity, Rotation, 3.f, 1.f / 60.f));
  EXPECT_EQ(Rotation, FQuat(FVector(0.f, 0.f, 1.f), 0.5f));
  EXPECT_EQ(Velocity, FVector());

  const FQuat Target(FVector(0.f, 0.f, 1.f), 0.51f);
  // At a speed of 3, a step of 0.1 covers 0.3 radians, while the gap is 0.01. With the
  // acceleration held to 1 the speed can drop by about 0.1 in that step, so braking cannot prevent
  // the overshoot.
  Velocity = FVector(0.f, 0.f, 3.f);
  Node->mMaxAngularAcceleration = 1.f;
  EXPECT_TRUE(Node->DampedRotationStep(Rotation, Velocity, Target, 3.f, 0.1f));
  EXPECT_EQ(Rotation, Target);
}

TEST_F(HumanIKLookAtTest, ReleaseBlendsOutAndANewTargetBringsItBack) {
  Node->SetTarget(FVector(200.f, 0.f, 171.f));
  Run(30);
  Node->mLookAtFlags |= HIKLOOKAT_Release;
  // One frame is short enough to catch the node on its way out; the 30 frames after it see the
  // blend through to 0.
  Run(1);
  EXPECT_TRUE(Node->IsBlendingOut());
  Run(30);
  EXPECT_EQ(Node->NodeWeight, 0.f);
  Node->SetTarget(FVector(200.f, 50.f, 171.f));
  // No tick lies between these checks and SetTarget, so the call itself drops the release and
  // starts the blend.
  EXPECT_FALSE(Node->mLookAtFlags & HIKLOOKAT_Release);
  EXPECT_TRUE(Node->IsBlendingIn());
  Run(30);
  EXPECT_EQ(Node->NodeWeight, 1.f);
}

}  // namespace
