/*
 * Pins down rotator arithmetic on integer axes, where 65536 units make a full turn and constructor
 * order is pitch, yaw, roll. Small tables of inputs and expected results run through axis wrapping
 * first, because differences, equality and interpolation are then judged by those wrapped values.
 * Later tests go from rotators to vectors, Euler degrees and matrices, and check that the way back
 * gives the same rotation. Integer results are compared exactly, float results mostly within a
 * tolerance.
 */
#include "CoreTestHelpers.h"
#include "UnMath.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr INT IntMax = std::numeric_limits<INT>::max();
constexpr INT IntMin = std::numeric_limits<INT>::min();

}  // namespace

TEST(MathRotator, AxisWrapTable) {
  // Both forms depend on the low 16 bits alone, read as signed or unsigned. 98304 is 0x18000, so
  // its low word 0x8000 reads as -32768 or as 32768.
  struct FCase {
    INT Angle;
    INT Normalized;  // -32768..32767
    INT Clamped;     // 0..65535
  } const Cases[] = {
      {0, 0, 0},
      {32767, 32767, 32767},
      {32768, -32768, 32768},
      {-32768, -32768, 32768},
      {-32769, 32767, 32767},
      {65535, -1, 65535},
      {-1, -1, 65535},
      {65536, 0, 0},
      {-65536, 0, 0},
      {98304, -32768, 32768},
      {70000, 4464, 4464},
      {IntMax, -1, 65535},
      {IntMin, 0, 0},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(FRotator::NormalizeAxis(Case.Angle), Case.Normalized) << Case.Angle;
    EXPECT_EQ(FRotator::NormalizeAxis(Case.Angle), (INT)(SWORD)(Case.Angle & 0xFFFF)) << Case.Angle;
    EXPECT_EQ(FRotator::ClampAxis(Case.Angle), Case.Clamped) << Case.Angle;
  }
  const FRotator R(32768, -1, 70000);
  EXPECT_EQ(R.GetNormalized(), FRotator(-32768, -1, 4464));
  EXPECT_EQ(R.Clamp(), FRotator(32768, 65535, 4464));
  EXPECT_EQ(R.GetDenormalized(), R.Clamp());
  FRotator InPlace = R;
  InPlace.Normalize();
  EXPECT_EQ(InPlace, R.GetNormalized());
  // The reference outlives the statement that made the temporary, so Normalize has to hand back a
  // value here; a reference to the expired temporary would dangle.
  const FRotator& FromTemporary = (R - FRotator(0, 0, 0)).Normalize();
  EXPECT_EQ(FromTemporary, R.GetNormalized());
}

TEST(MathRotator, DifferenceIsPlainAndItsNormalisedFormIsTheShortTurn) {
  const FRotator A(0, 65000, 0), B(0, 1000, 0);
  EXPECT_EQ((A - B).Yaw, 64000) << "operator- does not normalise";
  EXPECT_EQ(FRotator::NormalizeAxis((A - B).Yaw), -1536);
  // An exact half turn comes out negative from either side: 32767 - (-1) is 32768, which wraps to
  // -32768.
  struct FCase {
    INT A, B, Delta;
  } const Cases[] = {
      {65000, 1000, -1536},
      {1000, 65000, 1536},
      {100, -100, 200},
      {0, 32768, -32768},
      {32767, -1, -32768},
      {16384, 0, 16384},
      {IntMax, IntMin, -1},  // would overflow as plain INT subtraction
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(FRotator::NormalizedAxisDelta(Case.A, Case.B), Case.Delta) << Case.A << " - " << Case.B;
  }
}

TEST(MathRotator, ArithmeticWrapsAndScalesByTruncation) {
  EXPECT_EQ(FRotator(IntMax, 0, 0) + FRotator(1, 0, 0), FRotator(IntMin, 0, 0));
  EXPECT_EQ(FRotator(IntMin, 0, 0) - FRotator(1, 0, 0), FRotator(IntMax, 0, 0));
  // Scaling drops the fraction toward zero: 1.5 becomes 1, and below, -1.75 becomes -1 where a
  // floor would give -2.
  EXPECT_EQ(FRotator(100, -100, 3) * 0.5f, FRotator(50, -50, 1));
  EXPECT_EQ(0.25f * FRotator(-7, 7, 400), FRotator(-1, 1, 100));
  FRotator R(1, 2, 3);
  R.Add(10, 20, 30);
  EXPECT_EQ(R, FRotator(11, 22, 33));
}

TEST(MathRotator, EqualityAcrossTheWrap) {
  EXPECT_TRUE(FRotator(0, 65535, 0).Equals(FRotator(0, -1, 0)));
  EXPECT_TRUE(FRotator(65536, 0, -65536).IsZero());
  EXPECT_FALSE(FRotator(0, 1, 0).IsZero());
  // Yaw 65530 is -6, so it lies 10 units from 4 across the wrap. Tolerance 10 passes and 9 fails,
  // which makes the bound inclusive.
  EXPECT_TRUE(FRotator(10, 65530, 0).Equals(FRotator(12, 4, 0), 10));
  EXPECT_FALSE(FRotator(10, 65530, 0).Equals(FRotator(12, 4, 0), 9));
  EXPECT_NE(FRotator(0, 65536, 0), FRotator(0, 0, 0)) << "== compares the stored numbers";
}

TEST(MathRotator, VectorIsTheForwardAxis) {
  struct FCase {
    FRotator R;
    FVector Forward;
  } const Cases[] = {
      {FRotator(0, 0, 0), FVector(1.f, 0.f, 0.f)},
      {FRotator(0, 16384, 0), FVector(0.f, 1.f, 0.f)},
      {FRotator(0, -16384, 0), FVector(0.f, -1.f, 0.f)},
      {FRotator(0, 32768, 0), FVector(-1.f, 0.f, 0.f)},
      {FRotator(16384, 0, 0), FVector(0.f, 0.f, 1.f)},
      {FRotator(-16384, 1234, 0), FVector(0.f, 0.f, -1.f)},
      {FRotator(0, 8192, 5000), FVector(0.70710678f, 0.70710678f, 0.f)},  // roll does not move it
  };
  for (const FCase& Case : Cases) {
    EXPECT_TRUE(VecNear(Case.R.Vector(), Case.Forward)) << Case.R.Pitch << " " << Case.R.Yaw;
  }
  EXPECT_EQ(FRotator(0, 16384, 0).Vector(), FVector(0.f, 1.f, 0.f)) << "quarter turns are exact";
  // The yaw is compared as stored; normalising it would give -32768 instead.
  EXPECT_EQ(FRotator(0, 32768, 0).Vector().Rotation().Yaw, 32768) << "half a turn comes back as itself";
}

TEST(MathRotator, VectorRotationRoundTrip) {
  // Pitch stops short of 16384, because a vertical vector no longer holds any yaw. Exact equality
  // works because Rotation rounds: at 65535 units per turn, yaw 32000 comes back as about 31999.51
  // and still rounds to 32000.
  for (INT Yaw = -32000; Yaw <= 32000; Yaw += 4000) {
    for (INT Pitch = -16000; Pitch <= 16000; Pitch += 4000) {
      const FRotator Back = FRotator(Pitch, Yaw, 0).Vector().Rotation();
      EXPECT_EQ(Back, FRotator(Pitch, Yaw, 0)) << Pitch << " " << Yaw;
    }
  }
}

TEST(MathRotator, EulerInDegrees) {
  const FVector Euler = FRotator(16384, 8192, -1820).Euler();
  EXPECT_FLOAT_EQ(Euler.X, -9.99755859375f);  // roll
  EXPECT_FLOAT_EQ(Euler.Y, 90.f);             // pitch
  EXPECT_FLOAT_EQ(Euler.Z, 45.f);             // yaw
  // Euler vectors run roll, pitch, yaw, the reverse of a plain pitch-first reading. 45.5 degrees
  // is 8283.02 units and -10 is -1820.4, both cut toward zero.
  EXPECT_EQ(FRotator::MakeFromEuler(FVector(-10.f, 90.f, 45.5f)), FRotator(16384, 8283, -1820));
}

TEST(MathRotator, InverseUndoesACombinedRotation) {
  const FRotator R(3000, -12000, 7000);
  const FRotator Inv = R.GetInverse();
  EXPECT_TRUE((FRotationMatrix(R) * FRotationMatrix(Inv)).Equals(FMatrix::Identity, 1e-3f));
  // Negated axes are still applied in the original order, while an inverse has to undo them in
  // reverse order.
  EXPECT_FALSE((FRotationMatrix(R) * FRotationMatrix(FRotator(-3000, 12000, -7000))).Equals(FMatrix::Identity, 1e-3f))
      << "negating the axes is not the inverse";
  const FVector V(1.f, 2.f, 3.f);
  EXPECT_TRUE(VecNear(R.UnrotateVector(R.RotateVector(V)), V, 1e-4f));
  EXPECT_TRUE(VecNear(R.RotateVector(FVector(1.f, 0.f, 0.f)), R.Vector()));
}

TEST(MathRotator, InterpolationTakesTheShortWay) {
  // From 65000 to 1000 the short way is +1536 through the wrap.
  EXPECT_EQ(RInterpTo(FRotator(0, 65000, 0), FRotator(0, 1000, 0), 0.5f, 1.f), FRotator(0, 65768, 0));
  // A step of 2 * 1 is capped at the whole distance, so the result is 65000 + 1536 = 66536. That
  // is yaw 1000 plus a turn, left unnormalised.
  EXPECT_EQ(RInterpTo(FRotator(0, 65000, 0), FRotator(0, 1000, 0), 2.f, 1.f), FRotator(0, 66536, 0));
  EXPECT_EQ(RInterpTo(FRotator(0, 5, 0), FRotator(0, 900, 0), 0.5f, 0.f), FRotator(0, 900, 0));
  EXPECT_EQ(RLerp(FRotator(0, 65000, 0), FRotator(0, 1000, 0), 0.5f, TRUE), FRotator(0, 65768, 0));
  // Without the shortest-path flag the raw numbers are blended: 65000 - 64000 * 0.5 = 33000, the
  // long way round.
  EXPECT_EQ(RLerp(FRotator(0, 65000, 0), FRotator(0, 1000, 0), 0.5f, FALSE), FRotator(0, 33000, 0));
}
