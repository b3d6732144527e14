// Blended floats, vectors and rotators: the Hermite blend, its start rules, the short way round
// for rotators and the registry entries a blend holds.
#include "Camera/BlendedValues.h"
#include "Interactions/ActiveBlendRegistry.h"

#include <gtest/gtest.h>

#include <memory>

TEST(BlendedValuesTest, AFloatFollowsTheHermiteCurveAndEndsExactlyOnItsTarget) {
  const INT Before = GetNumActiveBlends();
  FBlendedFloat Holder;
  BlendedFloatStart(Holder, 10.f, 1.f, 0.f, FALSE);
  EXPECT_GE(Holder.BlendId, 0);
  EXPECT_FLOAT_EQ(Holder.Value, 0.f) << "the start leaves the holder";
  BlendedFloatUpdate(Holder, 0.5f);
  EXPECT_FLOAT_EQ(Holder.Value, 5.f);
  EXPECT_FLOAT_EQ(Holder.Rate, 15.f);
  EXPECT_FLOAT_EQ(GetBlendedFloatTarget(Holder), 10.f);
  BlendedFloatUpdate(Holder, 7.f);
  EXPECT_EQ(Holder.Value, 10.f);
  EXPECT_EQ(Holder.Rate, 0.f);
  EXPECT_EQ(Holder.BlendId, -1);
  EXPECT_EQ(GetBlendedFloatTarget(Holder), 10.f);
  EXPECT_EQ(GetNumActiveBlends(), Before) << "the entry is freed";
}

TEST(BlendedValuesTest, AShortDurationAppliesTheTargetAtOnceAndCancelsTheRunningBlend) {
  const INT Before = GetNumActiveBlends();
  const struct {
    FLOAT Duration;
    UBOOL bBlending;
  } Cases[] = {{0.00009f, FALSE}, {0.f, FALSE}, {-1.f, FALSE}, {0.0001f, TRUE}};
  for (const auto& Case : Cases) {
    FBlendedFloat Holder;
    BlendedFloatStart(Holder, 3.f, 1.f, 0.f, FALSE);
    BlendedFloatStart(Holder, 7.f, Case.Duration, 2.f, FALSE);
    EXPECT_EQ(Holder.BlendId >= 0, Case.bBlending) << Case.Duration;
    if (!Case.bBlending) {
      EXPECT_EQ(Holder.Value, 7.f);
      EXPECT_EQ(Holder.Rate, 2.f);
      EXPECT_EQ(GetNumActiveBlends(), Before);
    }
  }
  EXPECT_EQ(GetNumActiveBlends(), Before);
}

TEST(BlendedValuesTest, TheSameTargetWithSkipLeavesTheBlendRunningAndWithoutItRestartsIt) {
  for (const UBOOL bSkip : {TRUE, FALSE}) {
    FBlendedFloat Holder;
    BlendedFloatStart(Holder, 10.f, 1.f, 0.f, FALSE);
    BlendedFloatUpdate(Holder, 0.5f);
    BlendedFloatStart(Holder, 10.00005f, 1.f, 0.f, bSkip);
    BlendedFloatUpdate(Holder, 0.5f);
    if (bSkip) {
      EXPECT_EQ(Holder.BlendId, -1) << "its elapsed time kept growing: it ended";
      EXPECT_EQ(Holder.Value, 10.f);
    } else {
      EXPECT_GE(Holder.BlendId, 0) << "restarted with the full duration";
      EXPECT_GT(Holder.Value, 5.f);
      EXPECT_LT(Holder.Value, 10.f);
    }
  }
}

TEST(BlendedValuesTest, RotatorsTurnTheShortWayAndEndNormalised) {
  FBlendedRotator Holder;
  BlendedRotatorStart(Holder, FRotator(0, 60000, 0), 1.f, FRotator(), FALSE);
  BlendedRotatorUpdate(Holder, 0.5f);
  EXPECT_LT(Holder.Value.Yaw, 0) << "towards -5536, not 60000";
  BlendedRotatorUpdate(Holder, 1.f);
  EXPECT_EQ(Holder.Value.Yaw, -5536);

  FBlendedRotator Set;
  BlendedRotatorSet(Set, FRotator(0, 70000, 0), FRotator(0, 70000, 0));
  EXPECT_EQ(Set.Value.Yaw, 4464);
  EXPECT_EQ(Set.Rate.Yaw, 4464);

  FBlendedRotator Wrapped(FRotator(0, 30000, 0));
  BlendedRotatorStart(Wrapped, FRotator(0, -30000, 0), 1.f, FRotator(), FALSE);
  BlendedRotatorUpdate(Wrapped, 2.f);
  EXPECT_EQ(Wrapped.Value.Yaw, 35536 - 65536) << "through 32768, normalised at the end";
}

TEST(BlendedValuesTest, AHolderThatGoesMidBlendFreesItsEntryAndACopyBlendsOnItsOwn) {
  const INT Before = GetNumActiveBlends();
  {
    auto Owner = std::make_unique<FBlendedVector>();
    BlendedVectorStart(*Owner, FVector(100.f, 0.f, 0.f), 1.f, FVector(), FALSE);
    EXPECT_EQ(GetNumActiveBlends(), Before + 1);
    FBlendedVector Copy = *Owner;
    EXPECT_NE(Copy.BlendId, Owner->BlendId);
    Owner.reset();
    EXPECT_EQ(GetNumActiveBlends(), Before + 1) << "the owner's entry went with it";
    BlendedVectorUpdate(Copy, 1.f);
    EXPECT_EQ(Copy.Value, FVector(100.f, 0.f, 0.f));
  }
  EXPECT_EQ(GetNumActiveBlends(), Before);
}
