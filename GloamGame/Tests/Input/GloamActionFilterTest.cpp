// Analog action filters: pass-through, the curve filter's speed shaping and response smoothing,
// the camera filter's ramps.
#include "GloamActionFilter.h"
#include "UnCurve.h"
#include "UnGC.h"

#include <gtest/gtest.h>

namespace {

class GloamActionFilterTest : public testing::Test {
protected:
  // The filters and curves made here are never rooted, so this collection can free them; one run
  // in the middle of a test could take them away.
  void TearDown() override { UObject::CollectGarbage(); }
  template <class T> T* Make() { return ConstructObject<T>(); }
  // A single key makes the curve give the same value at every input, so the expected numbers
  // depend on the filter alone.
  UCurve* Constant(FLOAT _Value) {
    UCurve* Curve = Make<UCurve>();
    Curve->AddKey(0.f, _Value);
    return Curve;
  }
};

TEST_F(GloamActionFilterTest, TheBaseAndABareCurveFilterPassTheInputThrough) {
  const FVector2D Inputs[] = {{0.3f, -0.4f}, {1.f, 0.f}, {0.f, 0.f}};
  UGloamActionFilter* Base = Make<UGloamActionFilter>();
  UGloamActionFilterCurve* Curve = Make<UGloamActionFilterCurve>();
  for (const FVector2D& In : Inputs) {
    FVector2D Out;
    Base->ApplyFilter(1.f / 60.f, In, FVector2D(0.f, 0.f), Out);
    EXPECT_EQ(Out.X, In.X);
    EXPECT_EQ(Out.Y, In.Y);
    // The input is also passed as the previous value, so there is no distance left to smooth.
    Curve->ApplyFilter(1.f / 60.f, In, In, Out);
    EXPECT_NEAR(Out.X, In.X, 1e-6f);
    EXPECT_NEAR(Out.Y, In.Y, 1e-6f);
  }
}

TEST_F(GloamActionFilterTest, LettingGoSlowsAlongThePreviousDirection) {
  UGloamActionFilterCurve* Filter = Make<UGloamActionFilterCurve>();
  Filter->mDecelerationCurve = Constant(0.5f);
  const FLOAT Dt = 1.f / 60.f;
  FVector2D Out;
  FLOAT Rate = 0.f;
  FVector2D Target;
  Filter->ApplyFilter(Dt, FVector2D(0.f, 0.f), FVector2D(1.f, 0.f), Out, &Target, &Rate);
  // The curve's 0.5 is a response time that is divided by six: 0.5 / 6 = 0.0833, and 0.0167 /
  // (0.0833 + 0.0167) = 1/6 of the way to zero leaves 0.833.
  EXPECT_NEAR(Out.X, 1.f - Dt / (0.5f / 6.f + Dt), 1e-5f);
  EXPECT_NEAR(Out.X, 0.833f, 1e-3f);
  EXPECT_EQ(Out.Y, 0.f);
  // The reported rate is the curve's own value, before the division by six.
  EXPECT_EQ(Rate, 0.5f);
  EXPECT_EQ(Target.X, 0.f);
  // Reversed, it slows through zero along the old direction before it turns.
  Filter->ApplyFilter(Dt, FVector2D(-1.f, 0.f), FVector2D(1.f, 0.f), Out);
  EXPECT_GT(Out.X, 0.f);
  EXPECT_LT(Out.X, 1.f);
  // Speeding up follows the acceleration curve's response time.
  Filter->mAccelerationCurve = Constant(0.6f);
  Filter->ApplyFilter(0.1f, FVector2D(1.f, 0.f), FVector2D(0.f, 0.f), Out, nullptr, &Rate);
  // 0.6 / 6 = 0.1 s against a step of 0.1 s closes half the distance, from 0 to 0.5.
  EXPECT_NEAR(Out.X, 0.1f / (0.1f + 0.1f), 1e-5f);
  EXPECT_EQ(Rate, 0.6f);
}

TEST_F(GloamActionFilterTest, SeparateAxesScaleEachComponent) {
  UGloamActionFilterCurve* Filter = Make<UGloamActionFilterCurve>();
  Filter->mSpeedCurve = Constant(1.f);
  Filter->mSpeedCurveY = Constant(1.f);
  Filter->SetScale(FVector2D(2.f, 0.5f));
  FVector2D Out;
  Filter->ApplyFilter(1.f / 60.f, FVector2D(0.f, 1.f), FVector2D(0.f, 0.f), Out);
  // No acceleration curve is set, so the full speed is there in the first frame: curve 1 times the
  // Y scale 0.5.
  EXPECT_NEAR(Out.Y, 0.5f, 1e-5f);
  Filter->ApplyFilter(1.f / 60.f, FVector2D(1.f, 0.f), FVector2D(0.f, 0.f), Out);
  EXPECT_NEAR(Out.X, 2.f, 1e-5f);
  // Radial: the horizontal curve and scale for any direction.
  Filter->mbRadial = 1;
  Filter->ApplyFilter(1.f / 60.f, FVector2D(0.f, 1.f), FVector2D(0.f, 0.f), Out);
  EXPECT_NEAR(Out.Y, 2.f, 1e-5f);
}

TEST_F(GloamActionFilterTest, TheCameraRampGrowsPastTheThresholdAndRestartsOnReversal) {
  UGloamActionFilterCamera* Filter = Make<UGloamActionFilterCamera>();
  Filter->mResponseCurve = Constant(1.f);
  Filter->mRampThreshold = 0.5f;
  // Each 0.1 s step past the threshold adds 0.1 / 0.5 = 0.2 to the ramp, so the five frames below
  // bring it to 1 and the scale from 1 to 3.
  Filter->SetRampTime(0.5f);
  Filter->SetMinScale(FVector2D(1.f, 1.f));
  Filter->SetMaxScale(FVector2D(3.f, 3.f));
  FVector2D Previous(0.f, 0.f), Out;
  for (INT Frame = 0; Frame < 5; ++Frame) {
    Filter->ApplyFilter(0.1f, FVector2D(1.f, 0.f), Previous, Out);
    Previous = Out;
  }
  EXPECT_NEAR(Out.X, 3.f, 1e-4f) << "held for the ramp time";
  EXPECT_EQ(Out.Y, 0.f);
  Filter->ApplyFilter(0.1f, FVector2D(-1.f, 0.f), Previous, Out);
  EXPECT_NEAR(Filter->mRamp.X, 0.2f, 1e-5f) << "restarted, then one step";
  EXPECT_NEAR(Out.X, -(1.f + 2.f * 0.2f), 1e-4f);
  // Below the threshold the ramps fall at four per second.
  Filter->mResponseCurve = Constant(0.2f);
  // 4 * 0.025 = 0.1 comes off the ramp of 0.2.
  Filter->ApplyFilter(0.025f, FVector2D(-1.f, 0.f), Out, Out);
  EXPECT_NEAR(Filter->mRamp.X, 0.1f, 1e-5f);
  // Without a response curve the input's magnitude is the speed.
  Filter->mResponseCurve = nullptr;
  Filter->mRamp = FVector2D(0.f, 0.f);
  // A threshold above the input's magnitude keeps the ramp at 0, where the scale is the minimum of
  // 1 and 0.4 comes out unchanged.
  Filter->mRampThreshold = 2.f;
  Filter->ApplyFilter(0.1f, FVector2D(0.f, 0.4f), FVector2D(0.f, 0.f), Out);
  EXPECT_NEAR(Out.Y, 0.4f, 1e-5f);
}

}  // namespace
