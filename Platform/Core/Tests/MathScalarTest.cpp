/*
 * Checks the scalar helpers that the rotator and vector code can build on: rounding, angle unit
 * conversion, sine and cosine, range mapping, interpolation and noise. Most tests feed fixed
 * inputs to free functions that share no state, with inputs chosen where a likely alternative
 * formula gives another answer. Exact comparison is used where a result has to be exact, such as
 * quarter turns and integer units. Elsewhere a float tolerance absorbs rounding.
 */
#include "UnMathBase.h"

#include <gtest/gtest.h>

#include <limits>

TEST(MathScalar, RoundingDirections) {
  struct FCase {
    FLOAT Value;
    // The four modes part below zero: -1.999 truncates to -1, floors to -2, ceils to -1 and rounds
    // to -2.
    INT Trunc, Floor, Ceil, Round;
  } const Cases[] = {
      {2.5f, 2, 2, 3, 3},
      {-2.5f, -2, -3, -2, -2},  // halves round up, also below zero
      {0.49999997f, 0, 0, 1, 0}, // would round to 1 if the half were added in float
      {-0.5f, 0, -1, 0, 0},
      {1.999f, 1, 1, 2, 2},
      {-1.999f, -1, -2, -1, -2},
      {0.f, 0, 0, 0, 0},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(appTrunc(Case.Value), Case.Trunc) << Case.Value;
    EXPECT_EQ(appFloor(Case.Value), Case.Floor) << Case.Value;
    EXPECT_EQ(appCeil(Case.Value), Case.Ceil) << Case.Value;
    EXPECT_EQ(appRound(Case.Value), Case.Round) << Case.Value;
  }
}

TEST(MathScalar, FractionalAndFmodKeepTheSignAndSurviveZero) {
  EXPECT_FLOAT_EQ(appFractional(1.25f), 0.25f);
  // The fraction is what remains after truncation; taking it from the floor would give 0.75.
  EXPECT_FLOAT_EQ(appFractional(-1.25f), -0.25f);
  EXPECT_FLOAT_EQ(appFmod(5.5f, 2.f), 1.5f);
  EXPECT_FLOAT_EQ(appFmod(-5.5f, 2.f), -1.5f);
  // The standard fmod gives NaN for a zero divisor, so this zero needs handling of its own.
  EXPECT_EQ(appFmod(3.f, 0.f), 0.f);
  // Rounding noise just outside -1..1 must not turn into NaN.
  EXPECT_FLOAT_EQ(appAcos(1.0000001f), 0.f);
  EXPECT_FLOAT_EQ(appAsin(-1.0000001f), -HALF_PI);
}

TEST(MathScalar, DegreesToRotatorUnitsTruncateTowardZero) {
  // Truncation makes the factor's precision matter: a product just under 16384 for 90 degrees
  // would drop to 16383. For -10 degrees, -1820.4 becomes -1820, where a floor would give -1821.
  struct FCase {
    FLOAT Degrees;
    INT Units;
  } const Cases[] = {
      {90.f, 16384}, {45.5f, 8283}, {-10.f, -1820}, {180.f, 32768}, {-90.f, -16384},
      {1.f, 182},    {0.5f, 91},    {-0.5f, -91},   {360.f, 65536}, {0.f, 0},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(appDegreesToRotUnits(Case.Degrees), Case.Units) << Case.Degrees;
    EXPECT_EQ(appTrunc(Case.Degrees * DEG_TO_UNR_ROT), Case.Units) << Case.Degrees;
  }
  EXPECT_EQ(appRadiansToRotUnits(HALF_PI), 16384);
  EXPECT_EQ(appRadiansToRotUnits(-1.f), -10430);
  EXPECT_FLOAT_EQ(appRotUnitsToDegrees(16384), 90.f);
  EXPECT_FLOAT_EQ(appRotUnitsToDegrees(-1820), -9.99755859375f);
  EXPECT_FLOAT_EQ(appRotUnitsToRadians(32768), PI);
}

TEST(MathScalar, RotatorUnitFactors) {
  EXPECT_FLOAT_EQ(RAD_TO_UNR_ROT, 32768.f / PI);
  EXPECT_FLOAT_EQ(RAD_TO_UNR_ROT_MAXWORD, 65535.f / (2.f * PI));
  // The inverse of the 65535 factor, as the code that uses it writes it.
  EXPECT_FLOAT_EQ(UNR_ROT_TO_RAD_MAXWORD, 9.5875264e-5f);
  // 360 / 65536 is 45 / 8192, which a float holds without rounding, so exact equality is a fair
  // demand.
  EXPECT_EQ(UNR_ROT_TO_DEG * 65536.f, 360.f);
  // The two radian factors part by a unit near half a turn.
  EXPECT_EQ(appRound(3.12f * RAD_TO_UNR_ROT), 32543);
  // 3.12 radians is about 32542.78 units with the 65536 factor but 32542.28 with this one, so
  // rounding sends them to different integers. The factors cannot be swapped for each other.
  EXPECT_EQ(appRound(3.12f * RAD_TO_UNR_ROT_MAXWORD), 32542);
}

TEST(MathScalar, RotatorSinCosIsExactOnQuarterTurns) {
  struct FCase {
    INT Angle;
    FLOAT Sin, Cos;
  } const Cases[] = {
      {0, 0.f, 1.f},      {16384, 1.f, 0.f},  {32768, 0.f, -1.f}, {49152, -1.f, 0.f},
      {-16384, -1.f, 0.f}, {65536, 0.f, 1.f}, {-32768, 0.f, -1.f},
  };
  for (const FCase& Case : Cases) {
    FLOAT S, C;
    appRotUnitsSinCos(Case.Angle, S, C);
    EXPECT_EQ(S, Case.Sin) << Case.Angle;
    EXPECT_EQ(C, Case.Cos) << Case.Angle;
    // EXPECT_EQ treats -0 and 0 as equal, so the sign needs its own check. It matters to callers
    // of atan2, which turns (0, -1) into pi but (-0, -1) into -pi.
    EXPECT_FALSE(std::signbit(S) && S == 0.f) << "negative zero at " << Case.Angle;
  }
  FLOAT S, C;
  // Three whole turns on top of 45 degrees must drop out.
  appRotUnitsSinCos(8192 + 65536 * 3, S, C);
  EXPECT_FLOAT_EQ(S, 0.70710678f);
  EXPECT_FLOAT_EQ(C, 0.70710678f);
  appRotUnitsSinCos(-5461, S, C);  // about -30 degrees
  EXPECT_NEAR(S, -0.5f, 1e-4f);
  EXPECT_NEAR(C, 0.8660254f, 1e-4f);
}

TEST(MathScalar, RangePct) {
  EXPECT_FLOAT_EQ(appGetRangePct(10.f, 20.f, 15.f), 0.5f);
  // The fraction itself is not clamped: (25 - 10) / (20 - 10) = 1.5.
  EXPECT_FLOAT_EQ(appGetRangePct(10.f, 20.f, 25.f), 1.5f);
  // An empty range has no inside: below it is 0, at or above it 1.
  EXPECT_EQ(appGetRangePct(5.f, 5.f, 4.f), 0.f);
  EXPECT_EQ(appGetRangePct(5.f, 5.f, 5.f), 1.f);
  // Input 15 is 1.5 of the way along and is held at 1, giving 200. The unclamped form below turns
  // -5 into -0.5 and so 50.
  EXPECT_FLOAT_EQ(appGetMappedRangeValueClamped(0.f, 10.f, 100.f, 200.f, 15.f), 200.f);
  EXPECT_FLOAT_EQ(appGetMappedRangeValueClamped(0.f, 10.f, 100.f, 200.f, 2.5f), 125.f);
  EXPECT_FLOAT_EQ(appGetMappedRangeValueUnclamped(0.f, 10.f, 100.f, 200.f, -5.f), 50.f);
}

TEST(MathScalar, InterpTo) {
  // The step is a share of the remaining distance: 10 * 0.1 * 5 = 5.
  EXPECT_FLOAT_EQ(FInterpTo(0.f, 10.f, 0.1f, 5.f), 5.f);
  EXPECT_FLOAT_EQ(FInterpTo(0.f, 10.f, 1.f, 5.f), 10.f) << "a step past the target stops on it";
  EXPECT_FLOAT_EQ(FInterpTo(0.f, 10.f, 0.1f, 0.f), 10.f) << "no speed jumps to the target";
  // A tiny gap closes at once. One step of a tenth would leave about nine float steps of error,
  // more than the four EXPECT_FLOAT_EQ allows.
  EXPECT_FLOAT_EQ(FInterpTo(10.f, 10.00001f, 0.1f, 1.f), 10.00001f);

  // Here the step is a fixed length, 0.5 * 4 = 2, whatever the distance.
  EXPECT_FLOAT_EQ(FInterpConstantTo(0.f, 10.f, 0.5f, 4.f), 2.f);
  EXPECT_FLOAT_EQ(FInterpConstantTo(0.f, -10.f, 0.5f, 4.f), -2.f);
  EXPECT_FLOAT_EQ(FInterpConstantTo(9.f, 10.f, 0.5f, 4.f), 10.f) << "never past the target";
  // Zero speed stays put, the opposite of FInterpTo, which jumps to the target.
  EXPECT_FLOAT_EQ(FInterpConstantTo(0.f, 10.f, 0.5f, 0.f), 0.f);
  EXPECT_FLOAT_EQ(FInterpConstantTo(0.f, 10.f, 0.5f, -4.f), 0.f) << "a negative speed must not move away";
}

TEST(MathScalar, NaNAndFinite) {
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  const FLOAT Inf = std::numeric_limits<FLOAT>::infinity();
  EXPECT_TRUE(appIsNaN(NaN));
  EXPECT_FALSE(appIsNaN(Inf));
  EXPECT_FALSE(appIsFinite(Inf));
  EXPECT_FALSE(appIsFinite(NaN));
  EXPECT_TRUE(appIsFinite(BIG_NUMBER));
  EXPECT_TRUE(appIsNearlyZero(1e-9f));
  EXPECT_FALSE(appIsNearlyZero(1e-7f));
  EXPECT_TRUE(appIsNearlyEqual(1.f, 1.00005f, KINDA_SMALL_NUMBER));
}

TEST(MathScalar, ImprovedNoiseVanishesOnTheLatticeAndStaysInRange) {
  EXPECT_EQ(appPerlinNoise3D(0.f, 0.f, 0.f), 0.f);
  EXPECT_EQ(appPerlinNoise3D(3.f, -7.f, 12.f), 0.f);
  // Adding 256 costs the inputs some low float bits, so the repeat is compared within a tolerance.
  EXPECT_NEAR(appPerlinNoise3D(1.3f, 2.7f, 0.2f), appPerlinNoise3D(1.3f + 256.f, 2.7f, 0.2f - 256.f), 1e-4f)
      << "it repeats every 256";
  // The extremes start at the opposite ends so that the samples can pull them into place.
  FLOAT Lowest = 1.f, Highest = -1.f;
  // Unequal strides on the three axes take the samples through varied positions within the lattice
  // cells, and past one 256 period on X.
  for (INT Step = 0; Step < 2000; ++Step) {
    const FLOAT Value = appPerlinNoise3D(Step * 0.173f, Step * 0.0917f + 0.5f, Step * 0.311f + 0.25f);
    Lowest = Min(Lowest, Value);
    Highest = Max(Highest, Value);
  }
  EXPECT_GE(Lowest, -1.05f);
  EXPECT_LE(Highest, 1.05f);
  // The bounds above would also pass for a function that returns a constant 0.
  EXPECT_LT(Lowest, -0.2f) << "it varies";
  EXPECT_GT(Highest, 0.2f);
  // Smooth: nearby points give nearby values.
  EXPECT_NEAR(appPerlinNoise3D(10.5f, 4.25f, 7.75f), appPerlinNoise3D(10.501f, 4.25f, 7.75f), 0.01f);
}
