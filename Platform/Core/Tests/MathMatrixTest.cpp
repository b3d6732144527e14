/*
 * Checks rotators, matrices and quaternions against hand-worked axes and against each other, so
 * that the three agree on direction of turn, order of combination and axis layout. Vectors are
 * rows multiplied on the left, which makes a matrix product apply its left factor first, while a
 * quaternion product applies its right factor first. Angles in rotators are integers with 65536 to
 * a full turn, so 16384 is a quarter. Results are compared within a tolerance, and a quaternion
 * and its negative count as the same rotation. The last test covers the view and projection
 * matrices.
 */
#include "CoreTestHelpers.h"
#include "UnMath.h"

#include <gtest/gtest.h>

namespace {

::testing::AssertionResult MatNear(const FMatrix& A, const FMatrix& B, FLOAT Tolerance = 1e-5f) {
  // The text below is built only on failure, since this runs for hundreds of rotations.
  if (A.Equals(B, Tolerance)) return ::testing::AssertionSuccess();
  auto Failure = ::testing::AssertionFailure();
  for (INT i = 0; i < 4; ++i) {
    Failure << "\n  [" << A.M[i][0] << " " << A.M[i][1] << " " << A.M[i][2] << " " << A.M[i][3] << "] vs ["
            << B.M[i][0] << " " << B.M[i][1] << " " << B.M[i][2] << " " << B.M[i][3] << "]";
  }
  return Failure;
}

// Same rotation: q and -q both count.
::testing::AssertionResult SameRotation(const FQuat& A, const FQuat& B, FLOAT Tolerance = 1e-5f) {
  if (A.Equals(B, Tolerance) || A.Equals(-B, Tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << A.X << ", " << A.Y << ", " << A.Z << ", " << A.W << ") vs (" << B.X
                                       << ", " << B.Y << ", " << B.Z << ", " << B.W << ")";
}

// A spread of rotations away from the poles (pitch within a quarter turn), stored normalised.
std::vector<FRotator> SampleRotators() {
  std::vector<FRotator> Result;
  // Seven pitches, nine yaws and five rolls give 315 rotators. Pitch stops at 15000, short of the
  // 16384 where yaw and roll can no longer be told apart; yaw and roll stay within half a turn,
  // 32768, so a rotator read back can be compared directly.
  for (INT Pitch = -15000; Pitch <= 15000; Pitch += 5000) {
    for (INT Yaw = -30000; Yaw <= 30000; Yaw += 7500) {
      for (INT Roll = -32000; Roll <= 32000; Roll += 16000) Result.push_back(FRotator(Pitch, Yaw, Roll));
    }
  }
  return Result;
}

}  // namespace

TEST(MathMatrix, RotationAxesForPureYawPitchRoll) {
  struct FCase {
    const char* Name;
    FRotator R;
    // The images of X, Y and Z, expected in rows 0, 1 and 2 of the matrix.
    FVector Forward, Right, Up;
  } const Cases[] = {
      {"none", FRotator(0, 0, 0), FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f)},
      // Yaw turns X toward Y.
      {"yaw", FRotator(0, 16384, 0), FVector(0.f, 1.f, 0.f), FVector(-1.f, 0.f, 0.f), FVector(0.f, 0.f, 1.f)},
      // Pitch raises X toward Z; up tips backward.
      {"pitch", FRotator(16384, 0, 0), FVector(0.f, 0.f, 1.f), FVector(0.f, 1.f, 0.f), FVector(-1.f, 0.f, 0.f)},
      // Roll lowers the right side: Y goes to -Z, up leans right.
      {"roll", FRotator(0, 0, 16384), FVector(1.f, 0.f, 0.f), FVector(0.f, 0.f, -1.f), FVector(0.f, 1.f, 0.f)},
      {"yaw -90", FRotator(0, -16384, 0), FVector(0.f, -1.f, 0.f), FVector(1.f, 0.f, 0.f), FVector(0.f, 0.f, 1.f)},
  };
  for (const FCase& Case : Cases) {
    const FRotationMatrix M(Case.R);
    EXPECT_TRUE(VecNear(M.GetAxis(0), Case.Forward)) << Case.Name;
    EXPECT_TRUE(VecNear(M.GetAxis(1), Case.Right)) << Case.Name;
    EXPECT_TRUE(VecNear(M.GetAxis(2), Case.Up)) << Case.Name;
    // A pure rotation leaves row 3 as no translation, with 1 in the corner.
    EXPECT_EQ(M.GetOrigin(), FVector()) << Case.Name;
    EXPECT_EQ(M.M[3][3], 1.f) << Case.Name;
  }
  // Roll first, then pitch, then yaw: with pitch and yaw, forward is the rotator's vector.
  const FRotator R(3000, 10000, 20000);
  // Roll turns about the forward axis and so leaves it in place, which is why it does not affect
  // this comparison.
  EXPECT_TRUE(VecNear(FRotationMatrix(R).GetAxis(0), R.Vector()));
  // The leftmost factor acts first, so this spells out roll, pitch, yaw. Another order would give
  // a different matrix.
  const FMatrix Composed = FRotationMatrix(FRotator(0, 0, 20000)) * FRotationMatrix(FRotator(3000, 0, 0)) *
                           FRotationMatrix(FRotator(0, 10000, 0));
  EXPECT_TRUE(MatNear(FRotationMatrix(R), Composed));
}

TEST(MathMatrix, RowVectorsMultiplyOnTheLeft) {
  const FMatrix M = FRotationTranslationMatrix(FRotator(0, 16384, 0), FVector(10.f, 20.f, 30.f));
  // The quarter yaw takes (1, 0, 0) to (0, 1, 0), and the translation then adds (10, 20, 30).
  EXPECT_TRUE(VecNear(M.TransformFVector(FVector(1.f, 0.f, 0.f)), FVector(10.f, 21.f, 30.f)));
  EXPECT_TRUE(VecNear(M.TransformNormal(FVector(1.f, 0.f, 0.f)), FVector(0.f, 1.f, 0.f))) << "no translation";
  // With W = 0 the vector is a direction, so the translation row drops out and W stays 0.
  const FVector4 P = M.TransformFVector4(FVector4(FVector(0.f, 1.f, 0.f), 0.f));
  EXPECT_TRUE(VecNear(FVector(P), FVector(-1.f, 0.f, 0.f)));
  EXPECT_EQ(P.W, 0.f);
  // A * B applies A first.
  const FMatrix A = FScaleMatrix(FVector(2.f, 1.f, 1.f));
  const FMatrix B = FTranslationMatrix(FVector(5.f, 0.f, 0.f));
  // Scale, then move: 1 * 2 + 5 = 7. The line after moves first: (1 + 5) * 2 = 12.
  EXPECT_TRUE(VecNear((A * B).TransformFVector(FVector(1.f, 0.f, 0.f)), FVector(7.f, 0.f, 0.f)));
  EXPECT_TRUE(VecNear((B * A).TransformFVector(FVector(1.f, 0.f, 0.f)), FVector(12.f, 0.f, 0.f)));
}

TEST(MathMatrix, InverseTimesMatrixIsIdentity) {
  const FMatrix Cases[] = {
      FScaleMatrix(FVector(2.f, 0.5f, 3.f)) * FRotationTranslationMatrix(FRotator(1000, 20000, -5000), FVector(4.f, -7.f, 100.f)),
      FRotationTranslationMatrix(FRotator(-16000, 32768, 9000), FVector(-3.f, 2.f, 1.f)),
      FPerspectiveMatrix(0.8f, 1280.f, 720.f, 10.f, 10000.f),
      FMatrix(FPlane(1.f, 2.f, 3.f, 4.f), FPlane(0.f, 1.f, 4.f, 1.f), FPlane(5.f, 6.f, 0.f, 2.f), FPlane(1.f, 0.f, 1.f, 3.f)),
  };
  for (const FMatrix& M : Cases) {
    // Multiplied from both sides, since rounding affects the two products differently. The
    // tolerance is wider than the default because the perspective case mixes small and large
    // entries.
    EXPECT_TRUE(MatNear(M.Inverse() * M, FMatrix::Identity, 1e-4f));
    EXPECT_TRUE(MatNear(M * M.Inverse(), FMatrix::Identity, 1e-4f));
    // The determinant of an inverse is the reciprocal of the original's, so the product must be 1.
    EXPECT_NEAR(M.Determinant() * M.Inverse().Determinant(), 1.f, 1e-3f);
  }
  EXPECT_FLOAT_EQ(FScaleMatrix(FVector(2.f, 3.f, 4.f)).Determinant(), 24.f);
  EXPECT_FLOAT_EQ(FRotationMatrix(FRotator(1234, 5678, 9012)).Determinant(), 1.f);
  // A singular matrix has no inverse: the identity comes back rather than infinities.
  const FMatrix Flat = FScaleMatrix(FVector(1.f, 1.f, 0.f));
  // A zero scale on Z flattens space, so the determinant is exactly zero and an exact comparison
  // is fine.
  EXPECT_EQ(Flat.Determinant(), 0.f);
  EXPECT_EQ(Flat.Inverse(), FMatrix::Identity);
  // InverseSafe gives up on this small scale, whose determinant is about 1e-9, and returns the
  // identity. The plain Inverse on the next line still inverts it; the entries are near 1000,
  // hence the loose tolerance there.
  EXPECT_EQ(FScaleMatrix(1e-3f).InverseSafe(), FMatrix::Identity);
  EXPECT_TRUE(MatNear(FScaleMatrix(1e-3f).Inverse(), FScaleMatrix(1e3f), 1e-1f)) << "small is not singular";
}

TEST(MathMatrix, InverseTransformsUndoTheTransform) {
  // The uneven scale matters: with it, undoing the transform takes a true inverse and not merely a
  // transpose.
  const FMatrix Scaled = FScaleMatrix(FVector(2.f, 0.5f, 3.f)) * FRotationTranslationMatrix(FRotator(1000, 20000, -5000), FVector(4.f, -7.f, 100.f));
  const FVector P(3.f, -2.f, 8.f);
  EXPECT_TRUE(VecNear(Scaled.InverseTransformFVector(Scaled.TransformFVector(P)), P, 1e-4f));
  EXPECT_TRUE(VecNear(Scaled.InverseTransformNormal(Scaled.TransformNormal(P)), P, 1e-4f));
  // The NoScale functions rely on axes of unit length, so they are tried on a matrix with rotation
  // and translation only.
  const FMatrix Rigid = FRotationTranslationMatrix(FRotator(-7000, 12000, 300), FVector(-5.f, 6.f, 7.f));
  EXPECT_TRUE(VecNear(Rigid.InverseTransformFVectorNoScale(Rigid.TransformFVector(P)), P, 1e-4f));
  EXPECT_TRUE(VecNear(Rigid.InverseTransformNormalNoScale(Rigid.TransformNormal(P)), P, 1e-4f));
  // The translation is taken off first because FInverseRotationMatrix is built from a rotation
  // alone.
  EXPECT_TRUE(MatNear(FInverseRotationMatrix(FRotator(-7000, 12000, 300)), Rigid.RemoveTranslation().Inverse()));
}

TEST(MathMatrix, AxesScaleAndOrigin) {
  FMatrix M = FScaleMatrix(FVector(2.f, 3.f, 4.f)) * FRotationTranslationMatrix(FRotator(0, 16384, 0), FVector(1.f, 2.f, 3.f));
  // Scale comes first in the product, so row 0 is the turned X axis, (0, 1, 0), times 2. The unit
  // axis below has its factor of 3 divided out.
  EXPECT_TRUE(VecNear(M.GetScaledAxis(AXIS_X), FVector(0.f, 2.f, 0.f)));
  EXPECT_TRUE(VecNear(M.GetUnitAxis(AXIS_Y), FVector(-1.f, 0.f, 0.f)));
  EXPECT_TRUE(VecNear(M.GetScaleVector(), FVector(2.f, 3.f, 4.f)));
  EXPECT_FLOAT_EQ(M.GetMaximumAxisScale(), 4.f);
  EXPECT_EQ(M.GetOrigin(), FVector(1.f, 2.f, 3.f));
  EXPECT_EQ(M.Rotator(), FRotator(0, 16384, 0)) << "scale does not change the rotation read back";
  // Changes M in place, and the checks below build on it. The axes return to unit length while the
  // origin stays where it was.
  M.RemoveScaling();
  EXPECT_TRUE(MatNear(M, FRotationTranslationMatrix(FRotator(0, 16384, 0), FVector(1.f, 2.f, 3.f))));
  M.SetOrigin(FVector(9.f, 8.f, 7.f));
  EXPECT_EQ(M.GetAxis(3), FVector(9.f, 8.f, 7.f));
  // ConcatTranslation moves the origin by the given amount, from (9, 8, 7) to (10, 9, 8).
  EXPECT_EQ(M.ConcatTranslation(FVector(1.f, 1.f, 1.f)).GetOrigin(), FVector(10.f, 9.f, 8.f));
  // Transposing only moves entries about, so the tolerance can be zero.
  EXPECT_TRUE(MatNear(M.Transpose().Transpose(), M, 0.f));
}

TEST(MathQuat, RotatorMatrixQuatAgree) {
  const FVector V(3.f, -1.f, 2.f);
  for (const FRotator& R : SampleRotators()) {
    const FMatrix RotM = FRotationMatrix(R);
    const FQuat Q = R.Quaternion();
    EXPECT_NEAR(Q.Size(), 1.f, 1e-5f);
    // Each conversion path is checked against the matrix built straight from the rotator, so a
    // failure points at one path. The angles are printed because the loop covers many rotations.
    EXPECT_TRUE(MatNear(FQuatRotationTranslationMatrix(Q, FVector()), RotM)) << R.Pitch << " " << R.Yaw << " " << R.Roll;
    EXPECT_TRUE(VecNear(Q.RotateVector(V), RotM.TransformNormal(V), 1e-4f));
    // The conversion from a matrix may return either sign, so the comparison accepts both.
    EXPECT_TRUE(SameRotation(FQuat(RotM), Q)) << R.Pitch << " " << R.Yaw << " " << R.Roll;
    // Back to the rotator within a unit (float rounding of atan2).
    EXPECT_TRUE(RotM.Rotator().Equals(R, 1)) << R.Pitch << " " << R.Yaw << " " << R.Roll;
    EXPECT_TRUE(Q.Rotator().Equals(R, 1)) << R.Pitch << " " << R.Yaw << " " << R.Roll;
    EXPECT_TRUE(FRotator(Q).Equals(R, 1));
  }
  // At the pole yaw and roll blur into one another; the rotation itself survives.
  const FRotator Pole(16384, 5000, 2000);
  // Compares matrices and not rotators, because different yaw and roll values describe the same
  // rotation here.
  EXPECT_TRUE(MatNear(FRotationMatrix(FRotationMatrix(Pole).Rotator()), FRotationMatrix(Pole), 1e-3f));
  // Whole turns do not flip the quat's sign.
  EXPECT_TRUE(FRotator(0, 65536, -65536).Quaternion().Equals(FQuat::Identity));
}

TEST(MathQuat, FromMatrixTakesEveryBranch) {
  // Traces that are positive, and largest diagonal entries on X, Y and Z.
  const FQuat Cases[] = {FQuat(FVector(0.f, 0.f, 1.f), 0.3f), FQuat(FVector(1.f, 0.f, 0.f), 3.f),
                         FQuat(FVector(0.f, 1.f, 0.f), 3.f), FQuat(FVector(0.f, 0.f, 1.f), 3.f),
                         FQuat(FVector(1.f, 1.f, 1.f).SafeNormal(), 2.5f)};
  // The sum of a rotation matrix's diagonal is 1 + 2cos(angle). An angle of 0.3 gives about 2.9,
  // while 3 gives about -0.98, with the largest entry on the turning axis. The last case, at 2.5,
  // gives about -0.6 with three equal entries, a tie. The translation must not affect the result.
  for (const FQuat& Q : Cases) {
    EXPECT_TRUE(SameRotation(FQuat(FQuatRotationTranslationMatrix(Q, FVector(5.f, 5.f, 5.f))), Q));
  }
}

TEST(MathQuat, ProductOrderAxisAngleAndInverse) {
  const FQuat Yaw(FVector(0.f, 0.f, 1.f), HALF_PI);
  // A positive angle about Z turns X toward Y, the same sense as a positive yaw.
  EXPECT_TRUE(VecNear(Yaw.RotateVector(FVector(1.f, 0.f, 0.f)), FVector(0.f, 1.f, 0.f)));
  EXPECT_TRUE(SameRotation(Yaw, FRotator(0, 16384, 0).Quaternion()));
  const FQuat A = FRotator(1000, 2000, 3000).Quaternion();
  const FQuat B = FRotator(-4000, 15000, 500).Quaternion();
  // A * B rotates by B, then by A: the matrices go the other way round.
  EXPECT_TRUE(MatNear(FQuatRotationTranslationMatrix(A * B, FVector()),
                      FQuatRotationTranslationMatrix(B, FVector()) * FQuatRotationTranslationMatrix(A, FVector())));
  const FVector V(1.f, 2.f, 3.f);
  // The inner call is B, matching the rule that the right factor acts first.
  EXPECT_TRUE(VecNear((A * B).RotateVector(V), A.RotateVector(B.RotateVector(V)), 1e-4f));
  EXPECT_TRUE(SameRotation(A * A.Inverse(), FQuat::Identity));
  EXPECT_TRUE(VecNear(A.UnrotateVector(A.RotateVector(V)), V, 1e-4f));

  // The axis must have unit length: 0.36 + 0.64 = 1.
  const FQuat AxisAngle(FVector(0.f, 0.6f, 0.8f), 1.2f);
  EXPECT_TRUE(VecNear(AxisAngle.GetAxis(), FVector(0.f, 0.6f, 0.8f)));
  EXPECT_NEAR(AxisAngle.GetAngle(), 1.2f, 1e-5f);
  // The identity turns about no axis, so a fixed one, X, is returned in place of a division by
  // zero.
  EXPECT_EQ(FQuat::Identity.GetAxis(), FVector(1.f, 0.f, 0.f));
  EXPECT_TRUE(VecNear(Yaw.GetAxisX(), FVector(0.f, 1.f, 0.f)));

  FQuat Tiny(1e-6f, 0.f, 0.f, 0.f);
  Tiny.Normalize();
  EXPECT_EQ(Tiny, FQuat::Identity) << "a quat too small to normalise becomes the identity";
  // The length is 5, so Z and W become 3 / 5 and 4 / 5.
  FQuat Long(0.f, 0.f, 3.f, 4.f);
  Long.Normalize();
  EXPECT_TRUE(Long.Equals(FQuat(0.f, 0.f, 0.6f, 0.8f)));
  EXPECT_EQ(FQuatIdentity, FQuat::Identity);
}

TEST(MathQuat, SlerpEndpointsAndShortestPath) {
  const FQuat Q0 = FRotator(0, 0, 0).Quaternion();
  const FQuat Q90 = FRotator(0, 16384, 0).Quaternion();
  EXPECT_TRUE(SameRotation(SlerpQuat(Q0, Q90, 0.f), Q0));
  EXPECT_TRUE(SameRotation(SlerpQuat(Q0, Q90, 1.f), Q90));
  // Halfway to a quarter turn is 8192, with one unit allowed for rounding.
  EXPECT_TRUE(SlerpQuat(Q0, Q90, 0.5f).Rotator().Equals(FRotator(0, 8192, 0), 1));
  EXPECT_NEAR(SlerpQuat(Q0, Q90, 0.3f).Size(), 1.f, 1e-5f);
  // The negated quat is the same rotation: the blend must not take the long way round.
  EXPECT_TRUE(SlerpQuat(Q0, -Q90, 0.5f).Rotator().Equals(FRotator(0, 8192, 0), 1));
  // 0 to 60000 (-5536) goes backwards through 0, not forward through half a turn.
  const FQuat Q60000 = FRotator(0, 60000, 0).Quaternion();
  // Half of -5536 is -2768.
  EXPECT_TRUE(SlerpQuat(Q0, Q60000, 0.5f).Rotator().Equals(FRotator(0, -2768, 0), 1));
  // The full path follows the quats as given: toward -Q90 is the other way, 3/4 of a turn.
  EXPECT_TRUE(SlerpQuatFullPath(Q0, -Q90, 0.5f).Rotator().Equals(FRotator(0, -24576, 0), 1));
  // These two already lie on the short side, so the full path and the shortest path agree.
  EXPECT_TRUE(SlerpQuatFullPath(Q0, Q90, 0.5f).Rotator().Equals(FRotator(0, 8192, 0), 1));
  // Nearly equal quats blend linearly and still come out unit length.
  const FQuat Near = FRotator(0, 1, 0).Quaternion();
  const FQuat Mid = SlerpQuat(Q0, Near, 0.5f);
  // A straight blend lies slightly inside the unit sphere, so the length shows that the result was
  // scaled back.
  EXPECT_NEAR(Mid.Size(), 1.f, 1e-6f);
  EXPECT_LE(Abs(Mid.Z), Abs(Near.Z));

  const FQuat Lerped = LerpQuat(Q0, -Q90, 0.5f);
  // LerpQuat does not promise unit length, hence the normalising before the rotator is read.
  EXPECT_TRUE(Lerped.GetNormalized().Rotator().Equals(FRotator(0, 8192, 0), 1)) << "lerp also takes the short way";
  // At the start of the blend the first quat comes back with its own sign, even though the second
  // is on the far side.
  EXPECT_EQ(LerpQuat(Q0, -Q90, 0.f), Q0);

  EXPECT_FLOAT_EQ(FQuatError(Q0, Q0), 0.f);
  // The sign must not count as an error. The half turn below has a dot product of zero with Q0,
  // and that scores 0.5.
  EXPECT_FLOAT_EQ(FQuatError(Q0, -Q0), 0.f);
  EXPECT_NEAR(FQuatError(Q0, FRotator(0, 32768, 0).Quaternion()), 0.5f, 1e-5f);
}

TEST(MathMatrix, LookAtPerspectiveAndOrtho) {
  // The eye is at (10, 0, 5), looking along world X with Z up. The points below are the eye itself
  // and then steps from it along one world axis at a time, so each shows where that axis ends up
  // in view space.
  const FLookAtMatrix View(FVector(10.f, 0.f, 5.f), FVector(20.f, 0.f, 5.f), FVector(0.f, 0.f, 1.f));
  EXPECT_TRUE(VecNear(View.TransformFVector(FVector(10.f, 0.f, 5.f)), FVector()));
  EXPECT_TRUE(VecNear(View.TransformFVector(FVector(20.f, 0.f, 5.f)), FVector(0.f, 0.f, 10.f))) << "look is +Z";
  EXPECT_TRUE(VecNear(View.TransformFVector(FVector(10.f, 3.f, 5.f)), FVector(3.f, 0.f, 0.f))) << "world right is +X";
  EXPECT_TRUE(VecNear(View.TransformFVector(FVector(10.f, 0.f, 9.f)), FVector(0.f, 4.f, 0.f))) << "up is +Y";

  // The first argument is half the field of view: at PI / 4 the edge lies as far sideways as it
  // does forward, which is why (100, 0, 100) lands on X = 1.
  const FPerspectiveMatrix Proj(PI / 4.f, 1600.f, 900.f, 10.f, 1000.f);
  const FVector4 NearPoint = Proj.TransformFVector4(FVector4(0.f, 0.f, 10.f, 1.f));
  const FVector4 FarPoint = Proj.TransformFVector4(FVector4(0.f, 0.f, 1000.f, 1.f));
  // Depth is read after dividing by W. The near plane, at 10, maps to 0 and the far plane, at
  // 1000, to 1.
  EXPECT_NEAR(NearPoint.Z / NearPoint.W, 0.f, 1e-6f);
  EXPECT_NEAR(FarPoint.Z / FarPoint.W, 1.f, 1e-6f);
  // The edge of the field of view lands on the edge of the screen.
  const FVector4 Edge = Proj.TransformFVector4(FVector4(100.f, 0.f, 100.f, 1.f));
  EXPECT_NEAR(Edge.X / Edge.W, 1.f, 1e-5f);
  const FPerspectiveMatrix Infinite(PI / 4.f, 1600.f, 900.f, 10.f);
  const FVector4 Distant = Infinite.TransformFVector4(FVector4(0.f, 0.f, 1e7f, 1.f));
  // With no far plane given, depth nears 1 without reaching it: at 1e7 it is about 1 - 10 / 1e7.
  EXPECT_NEAR(Distant.Z / Distant.W, 1.f, 1e-5f);

  const FOrthoMatrix Ortho(100.f, 50.f, 0.5f, 2.f);
  // X and Y are divided by 100 and 50. For Z the offset is added before scaling: (0 + 2) * 0.5 =
  // 1.
  EXPECT_TRUE(VecNear(Ortho.TransformFVector(FVector(100.f, 50.f, 0.f)), FVector(1.f, 1.f, 1.f)));
}
