// Blended values: a rotator blend takes the short way round, a retarget starts from where the
// blend stands, a blend frees its entry when it ends.
#include "GloamBlendedValue.h"

#include <gtest/gtest.h>

namespace {

TEST(BlendedValueTest, ARotatorBlendTakesTheShortWayAcrossTheHalfTurn) {
  FBlendedRotator Blend;
  BlendedRotatorSet(Blend, FRotator(0, 32000, 0));
  BlendedRotatorStart(Blend, FRotator(0, -32000, 0), 1.f);
  BlendedRotatorUpdate(Blend, 0.5f);
  EXPECT_EQ(FRotator::NormalizeAxis(Blend.Value.Yaw), -32768) << "half-way is the half turn, not zero";
  BlendedRotatorUpdate(Blend, 0.6f);
  EXPECT_EQ(Blend.Value.Yaw, -32000);
  EXPECT_EQ(Blend.BlendId, -1);
}

TEST(BlendedValueTest, ARetargetStartsFromTheCurrentValueAndAnEndedBlendFreesItsEntry) {
  const INT Before = GetActiveBlendCount();
  FBlendedFloat Blend;
  BlendedFloatStart(Blend, 10.f, 1.f);
  EXPECT_EQ(GetActiveBlendCount(), Before + 1);
  BlendedFloatUpdate(Blend, 0.5f);
  EXPECT_FLOAT_EQ(Blend.Value, 5.f);
  BlendedFloatStart(Blend, 5.f, 1.f, 0.f, FALSE);
  BlendedFloatUpdate(Blend, 0.25f);
  EXPECT_GT(Blend.Value, 5.f) << "the running rate carries on from where it stood";
  EXPECT_FLOAT_EQ(BlendedFloatGetRemainingTime(Blend), 0.75f);
  BlendedFloatUpdate(Blend, 1.f);
  EXPECT_FLOAT_EQ(Blend.Value, 5.f);
  EXPECT_EQ(GetActiveBlendCount(), Before);
  BlendedFloatStart(Blend, 8.f, 0.00005f);
  EXPECT_FLOAT_EQ(Blend.Value, 8.f) << "too short to blend: at once";
  EXPECT_EQ(GetActiveBlendCount(), Before);
}

}  // namespace
