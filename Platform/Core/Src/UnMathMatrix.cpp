// Matrices and quats.
#include "UnArchive.h"
#include "UnMatrix.h"

#include <cmath>

// FMatrix.

FMatrix FMatrix::operator*(const FMatrix& Other) const {
  FMatrix Result;
  for (INT i = 0; i < 4; ++i) {
    for (INT j = 0; j < 4; ++j) {
      // With the axes in rows 0 to 2 and the translation in row 3, points act as row vectors, so A
      // * B applies A first and B second.
      Result.M[i][j] = M[i][0] * Other.M[0][j] + M[i][1] * Other.M[1][j] + M[i][2] * Other.M[2][j] +
                       M[i][3] * Other.M[3][j];
    }
  }
  return Result;
}

FMatrix FMatrix::operator*(FLOAT Scale) const {
  FMatrix Result;
  for (INT i = 0; i < 4; ++i) {
    for (INT j = 0; j < 4; ++j) Result.M[i][j] = M[i][j] * Scale;
  }
  return Result;
}

FMatrix FMatrix::operator+(const FMatrix& Other) const {
  FMatrix Result;
  for (INT i = 0; i < 4; ++i) {
    for (INT j = 0; j < 4; ++j) Result.M[i][j] = M[i][j] + Other.M[i][j];
  }
  return Result;
}

// Exact comparison: the smallest rounding difference makes two matrices unequal, and a NaN makes a
// matrix unequal even to itself.
bool FMatrix::operator==(const FMatrix& Other) const {
  for (INT i = 0; i < 4; ++i) {
    for (INT j = 0; j < 4; ++j) {
      if (M[i][j] != Other.M[i][j]) return false;
    }
  }
  return true;
}

UBOOL FMatrix::Equals(const FMatrix& Other, FLOAT Tolerance) const {
  for (INT i = 0; i < 4; ++i) {
    for (INT j = 0; j < 4; ++j) {
      // The tolerance applies to each element on its own, and a difference of exactly Tolerance
      // still passes.
      if (Abs(M[i][j] - Other.M[i][j]) > Tolerance) return FALSE;
    }
  }
  return TRUE;
}

// The full inverse is worked out again on each call. If the determinant is zero, Inverse gives
// Identity and V goes through that instead.
FVector FMatrix::InverseTransformFVector(const FVector& V) const { return Inverse().TransformFVector(V); }

FVector FMatrix::InverseTransformNormal(const FVector& V) const { return Inverse().TransformNormal(V); }

FVector FMatrix::InverseTransformFVectorNoScale(const FVector& V) const {
  // Subtracting the origin undoes row 3, which leaves only the axes to undo.
  return InverseTransformNormalNoScale(V - GetOrigin());
}

FVector FMatrix::InverseTransformNormalNoScale(const FVector& V) const {
  // Dotting with the rows multiplies by the transpose, which is the inverse only while the axes
  // are perpendicular and of unit length. If axis 0 is (2, 0, 0), the vector (2, 0, 0) gives X = 4
  // here, where a true inverse gives 1.
  return FVector(V | GetAxis(0), V | GetAxis(1), V | GetAxis(2));
}

FMatrix FMatrix::Transpose() const {
  FMatrix Result;
  for (INT i = 0; i < 4; ++i) {
    for (INT j = 0; j < 4; ++j) Result.M[i][j] = M[j][i];
  }
  return Result;
}

namespace {
// The cofactors of a 4x4 matrix in double (C[i][j] is the signed minor of M[i][j]) and the
// determinant, so near-singular matrices lose less.
DOUBLE Cofactors(const FLOAT (&M)[4][4], DOUBLE (&C)[4][4]) {
  // The elements are widened before any product is formed, so the cancelling subtractions below
  // happen in double.
  const DOUBLE A[4][4] = {{M[0][0], M[0][1], M[0][2], M[0][3]},
                          {M[1][0], M[1][1], M[1][2], M[1][3]},
                          {M[2][0], M[2][1], M[2][2], M[2][3]},
                          {M[3][0], M[3][1], M[3][2], M[3][3]}};
  // 2x2 determinants of the lower two rows and of the upper two rows, by column pair.
  const DOUBLE L01 = A[2][0] * A[3][1] - A[2][1] * A[3][0], L02 = A[2][0] * A[3][2] - A[2][2] * A[3][0];
  const DOUBLE L03 = A[2][0] * A[3][3] - A[2][3] * A[3][0], L12 = A[2][1] * A[3][2] - A[2][2] * A[3][1];
  const DOUBLE L13 = A[2][1] * A[3][3] - A[2][3] * A[3][1], L23 = A[2][2] * A[3][3] - A[2][3] * A[3][2];
  const DOUBLE U01 = A[0][0] * A[1][1] - A[0][1] * A[1][0], U02 = A[0][0] * A[1][2] - A[0][2] * A[1][0];
  const DOUBLE U03 = A[0][0] * A[1][3] - A[0][3] * A[1][0], U12 = A[0][1] * A[1][2] - A[0][2] * A[1][1];
  const DOUBLE U13 = A[0][1] * A[1][3] - A[0][3] * A[1][1], U23 = A[0][2] * A[1][3] - A[0][3] * A[1][2];

  // The cofactors of rows 0 and 1 combine the other upper row with the pairs of the lower two
  // rows, hence the L terms. The signs alternate like a chessboard.
  C[0][0] = A[1][1] * L23 - A[1][2] * L13 + A[1][3] * L12;
  C[0][1] = -(A[1][0] * L23 - A[1][2] * L03 + A[1][3] * L02);
  C[0][2] = A[1][0] * L13 - A[1][1] * L03 + A[1][3] * L01;
  C[0][3] = -(A[1][0] * L12 - A[1][1] * L02 + A[1][2] * L01);
  C[1][0] = -(A[0][1] * L23 - A[0][2] * L13 + A[0][3] * L12);
  C[1][1] = A[0][0] * L23 - A[0][2] * L03 + A[0][3] * L02;
  C[1][2] = -(A[0][0] * L13 - A[0][1] * L03 + A[0][3] * L01);
  C[1][3] = A[0][0] * L12 - A[0][1] * L02 + A[0][2] * L01;
  // For rows 2 and 3 the roles swap: the other lower row is combined with the U pairs.
  C[2][0] = A[3][1] * U23 - A[3][2] * U13 + A[3][3] * U12;
  C[2][1] = -(A[3][0] * U23 - A[3][2] * U03 + A[3][3] * U02);
  C[2][2] = A[3][0] * U13 - A[3][1] * U03 + A[3][3] * U01;
  C[2][3] = -(A[3][0] * U12 - A[3][1] * U02 + A[3][2] * U01);
  C[3][0] = -(A[2][1] * U23 - A[2][2] * U13 + A[2][3] * U12);
  C[3][1] = A[2][0] * U23 - A[2][2] * U03 + A[2][3] * U02;
  C[3][2] = -(A[2][0] * U13 - A[2][1] * U03 + A[2][3] * U01);
  C[3][3] = A[2][0] * U12 - A[2][1] * U02 + A[2][2] * U01;

  // Expanding along row 0 reuses four cofactors that are already there.
  return A[0][0] * C[0][0] + A[0][1] * C[0][1] + A[0][2] * C[0][2] + A[0][3] * C[0][3];
}

// Det must be finite and not zero; both callers check this before they get here.
FMatrix InverseFromCofactors(const DOUBLE (&C)[4][4], DOUBLE Det) {
  // The inverse is the transposed cofactor matrix over the determinant.
  const DOUBLE InvDet = 1.0 / Det;
  FMatrix Result;
  for (INT i = 0; i < 4; ++i) {
    // The swapped indices do the transposing, and the result is rounded to FLOAT only at this last
    // step.
    for (INT j = 0; j < 4; ++j) Result.M[i][j] = (FLOAT)(C[j][i] * InvDet);
  }
  return Result;
}
}  // namespace

FLOAT FMatrix::Determinant() const {
  DOUBLE C[4][4];
  return (FLOAT)Cofactors(M, C);
}

FMatrix FMatrix::Inverse() const {
  DOUBLE C[4][4];
  const DOUBLE Det = Cofactors(M, C);
  // A matrix without a usable inverse yields Identity, which a caller can't tell from a real
  // result. The finite test also catches elements that are infinite or NaN.
  if (Det == 0.0 || !std::isfinite(Det)) return Identity;
  return InverseFromCofactors(C, Det);
}

FMatrix FMatrix::InverseSafe() const {
  DOUBLE C[4][4];
  const DOUBLE Det = Cofactors(M, C);
  // This also turns away very small determinants, which Inverse would still divide by. The
  // determinant goes with the cube of a uniform scale: 0.1 on all three axes already gives 0.001.
  if (std::fabs(Det) < SMALL_NUMBER || !std::isfinite(Det)) return Identity;
  return InverseFromCofactors(C, Det);
}

// The rows come back as stored, with their scale still in them.
FVector FMatrix::GetScaledAxis(EAxis Axis) const {
  switch (Axis) {
    case AXIS_X: return GetAxis(0);
    case AXIS_Y: return GetAxis(1);
    case AXIS_Z: return GetAxis(2);
    default: return FVector();
  }
}

void FMatrix::RemoveScaling(FLOAT Tolerance) {
  for (INT i = 0; i < 3; ++i) {
    const FLOAT SquareSum = GetAxis(i).SizeSquared();
    // Tolerance is compared with the squared length, so 0.0001 leaves axes of length 0.01 or less
    // as they are. This also keeps a zero axis away from the inverse square root.
    if (SquareSum > Tolerance) SetAxis(i, GetAxis(i) * appInvSqrt(SquareSum));
  }
}

// Lengths carry no sign, so a mirrored axis reports a positive scale.
FVector FMatrix::GetScaleVector() const { return FVector(GetAxis(0).Size(), GetAxis(1).Size(), GetAxis(2).Size()); }

FLOAT FMatrix::GetMaximumAxisScale() const {
  // Comparing squared lengths means one square root instead of three.
  return appSqrt(Max(Max(GetAxis(0).SizeSquared(), GetAxis(1).SizeSquared()), GetAxis(2).SizeSquared()));
}

FRotator FMatrix::Rotator() const {
  const FVector XAxis = GetAxis(0);
  const FVector YAxis = GetAxis(1);
  const FVector ZAxis = GetAxis(2);
  // Row 0 of a rotation is (CP * CY, CP * SY, SP), so its rise over its horizontal length gives
  // the pitch and its X and Y give the yaw. Pitch therefore stays within a quarter turn either
  // way, and a positive scale on the axis cancels out.
  FRotator Result(appRound(appAtan2(XAxis.Z, appSqrt(Square(XAxis.X) + Square(XAxis.Y))) * RAD_TO_UNR_ROT),
                  appRound(appAtan2(XAxis.Y, XAxis.X) * RAD_TO_UNR_ROT), 0);
  // Roll is the turn of the real lateral axis away from the one a roll-free rotation would have.
  const FVector SYAxis = FRotationMatrix(Result).GetAxis(1);
  // These two dot products are the sine and cosine of the roll, times any scale the axes carry.
  // Pitch and yaw must already be in Result, as SYAxis is built from them.
  Result.Roll = appRound(appAtan2(ZAxis | SYAxis, YAxis | SYAxis) * RAD_TO_UNR_ROT);
  return Result;
}

FArchive& operator<<(FArchive& Ar, FMatrix& M) {
  for (INT i = 0; i < 4; ++i) {
    // The same loop serves loading and saving, so the row-by-row order is part of the stored
    // format.
    for (INT j = 0; j < 4; ++j) Ar << M.M[i][j];
  }
  return Ar;
}

// Derived matrices.

FScaleRotationTranslationMatrix::FScaleRotationTranslationMatrix(const FVector& Scale, const FRotator& Rot,
                                                                 const FVector& Origin) {
  *static_cast<FMatrix*>(this) = FRotationTranslationMatrix(Rot, Origin);
  const FLOAT Scales[3] = {Scale.X, Scale.Y, Scale.Z};
  for (INT Row = 0; Row < 3; ++Row) {
    // Scaling whole rows applies the scale along the local axes, before the rotation. Row 3 is
    // left out, so Origin is not scaled.
    for (INT Col = 0; Col < 3; ++Col) M[Row][Col] *= Scales[Row];
  }
}

FRotationTranslationMatrix::FRotationTranslationMatrix(const FRotator& Rot, const FVector& Origin) {
  FLOAT SP, CP, SY, CY, SR, CR;
  appRotUnitsSinCos(Rot.Pitch, SP, CP);
  appRotUnitsSinCos(Rot.Yaw, SY, CY);
  appRotUnitsSinCos(Rot.Roll, SR, CR);

  // Each row is the image of one local axis. With a yaw of a quarter turn and no pitch or roll, SY
  // = 1 and CY = 0, so row 0 becomes (0, 1, 0) and row 1 becomes (-1, 0, 0).
  M[0][0] = CP * CY;
  M[0][1] = CP * SY;
  M[0][2] = SP;
  M[0][3] = 0.f;

  M[1][0] = SR * SP * CY - CR * SY;
  M[1][1] = SR * SP * SY + CR * CY;
  M[1][2] = -SR * CP;
  M[1][3] = 0.f;

  M[2][0] = -(CR * SP * CY + SR * SY);
  M[2][1] = CY * SR - CR * SP * SY;
  M[2][2] = CR * CP;
  M[2][3] = 0.f;

  M[3][0] = Origin.X;
  M[3][1] = Origin.Y;
  M[3][2] = Origin.Z;
  M[3][3] = 1.f;
}

FRotationMatrix::FRotationMatrix(const FRotator& Rot) {
  static_cast<FMatrix&>(*this) = FRotationTranslationMatrix(Rot, FVector());
}

FInverseRotationMatrix::FInverseRotationMatrix(const FRotator& Rot) {
  // A rotation without scale or translation has its transpose as its inverse, so no determinant is
  // needed.
  static_cast<FMatrix&>(*this) = FRotationMatrix(Rot).Transpose();
}

FQuatRotationTranslationMatrix::FQuatRotationTranslationMatrix(const FQuat& Q, const FVector& Origin) {
  // Q must have unit length, or the rows are not a pure rotation. The factor 2 of the usual
  // formulas is folded in here: for Q = (0, 0, 0.7071, 0.7071), ZZ and WZ are both 1 and row 0
  // becomes (0, 1, 0), a quarter turn of yaw.
  const FLOAT X2 = Q.X + Q.X, Y2 = Q.Y + Q.Y, Z2 = Q.Z + Q.Z;
  const FLOAT XX = Q.X * X2, XY = Q.X * Y2, XZ = Q.X * Z2;
  const FLOAT YY = Q.Y * Y2, YZ = Q.Y * Z2, ZZ = Q.Z * Z2;
  const FLOAT WX = Q.W * X2, WY = Q.W * Y2, WZ = Q.W * Z2;

  M[0][0] = 1.f - (YY + ZZ);
  M[0][1] = XY + WZ;
  M[0][2] = XZ - WY;
  M[0][3] = 0.f;

  M[1][0] = XY - WZ;
  M[1][1] = 1.f - (XX + ZZ);
  M[1][2] = YZ + WX;
  M[1][3] = 0.f;

  M[2][0] = XZ + WY;
  M[2][1] = YZ - WX;
  M[2][2] = 1.f - (XX + YY);
  M[2][3] = 0.f;

  M[3][0] = Origin.X;
  M[3][1] = Origin.Y;
  M[3][2] = Origin.Z;
  M[3][3] = 1.f;
}

FTranslationMatrix::FTranslationMatrix(const FVector& Delta) {
  static_cast<FMatrix&>(*this) = Identity;
  SetOrigin(Delta);
}

FScaleMatrix::FScaleMatrix(FLOAT Scale) : FScaleMatrix(FVector(Scale, Scale, Scale)) {}

FScaleMatrix::FScaleMatrix(const FVector& Scale) {
  // Only the diagonal is written, so the result is a pure scale only as long as the FMatrix
  // default constructor leaves the other elements at zero.
  M[0][0] = Scale.X;
  M[1][1] = Scale.Y;
  M[2][2] = Scale.Z;
  M[3][3] = 1.f;
}

FPerspectiveMatrix::FPerspectiveMatrix(FLOAT HalfFOVX, FLOAT HalfFOVY, FLOAT MultFOVX, FLOAT MultFOVY, FLOAT MinZ,
                                       FLOAT MaxZ) {
  // A point on the edge of the view has x / z equal to the tangent, so after the divide by w it
  // lands at MultFOVX.
  M[0][0] = MultFOVX / appTan(HalfFOVX);
  M[1][1] = MultFOVY / appTan(HalfFOVY);
  // Equal planes would divide by zero; treat them as the infinite far plane.
  M[2][2] = MinZ == MaxZ ? 1.f : MaxZ / (MaxZ - MinZ);
  // This copies view z into w, which makes the later divide by w shrink distant points.
  M[2][3] = 1.f;
  // Depth after the divide runs from 0 at MinZ to 1 at MaxZ. With planes 10 and 110 the two terms
  // are 1.1 and -11: z = 10 gives 0 / 10 = 0, and z = 110 gives 110 / 110 = 1.
  M[3][2] = MinZ == MaxZ ? -MinZ : -MinZ * MaxZ / (MaxZ - MinZ);
}

// HalfFOV is the horizontal half angle. The aspect ratio goes into the Y multiplier, so 1600 by
// 800 scales Y by twice as much as X.
FPerspectiveMatrix::FPerspectiveMatrix(FLOAT HalfFOV, FLOAT Width, FLOAT Height, FLOAT MinZ, FLOAT MaxZ)
    : FPerspectiveMatrix(HalfFOV, HalfFOV, 1.f, Width / Height, MinZ, MaxZ) {}

// Passing MinZ for both planes selects the infinite far plane. Depth is then 1 - MinZ / z: with
// MinZ = 10, z = 100 gives 0.9.
FPerspectiveMatrix::FPerspectiveMatrix(FLOAT HalfFOV, FLOAT Width, FLOAT Height, FLOAT MinZ)
    : FPerspectiveMatrix(HalfFOV, HalfFOV, 1.f, Width / Height, MinZ, MinZ) {}

FOrthoMatrix::FOrthoMatrix(FLOAT Width, FLOAT Height, FLOAT ZScale, FLOAT ZOffset) {
  // X from -Width to Width maps to -1 to 1, so Width and Height act as half extents.
  M[0][0] = 1.f / Width;
  M[1][1] = 1.f / Height;
  M[2][2] = ZScale;
  // Depth becomes (z + ZOffset) * ZScale. An offset of 100 and a scale of 0.005 map -100 to 100
  // onto 0 to 1.
  M[3][2] = ZOffset * ZScale;
  M[3][3] = 1.f;
}

FLookAtMatrix::FLookAtMatrix(const FVector& Eye, const FVector& LookAt, const FVector& Up) {
  const FVector ZAxis = (LookAt - Eye).SafeNormal();
  // Up must not be parallel to the view direction, or the cross product is zero and there is no
  // side axis.
  const FVector XAxis = (Up ^ ZAxis).SafeNormal();
  const FVector YAxis = ZAxis ^ XAxis;
  // The axes are the columns, so that a world direction dotted with each gives view coordinates.
  for (INT Row = 0; Row < 3; ++Row) {
    M[Row][0] = XAxis[Row];
    M[Row][1] = YAxis[Row];
    M[Row][2] = ZAxis[Row];
    M[Row][3] = 0.f;
  }
  // The eye's own view coordinates are subtracted, so Eye itself maps to the origin.
  M[3][0] = -(Eye | XAxis);
  M[3][1] = -(Eye | YAxis);
  M[3][2] = -(Eye | ZAxis);
  M[3][3] = 1.f;
}

// FQuat.

FQuat::FQuat(const FVector& Axis, FLOAT Angle) {
  // The quaternion acts twice on a vector, once from each side, so it holds half the angle. Axis
  // must have unit length for the result to have it too.
  const FLOAT HalfAngle = 0.5f * Angle;
  const FLOAT S = appSin(HalfAngle);
  X = Axis.X * S;
  Y = Axis.Y * S;
  Z = Axis.Z * S;
  W = appCos(HalfAngle);
}

FQuat::FQuat(const FMatrix& InM) {
  // The rows are the rotated axes, so the usual (column) formulas read the transposed entries.
  const FLOAT(&M)[4][4] = InM.M;
  const FLOAT Trace = M[0][0] + M[1][1] + M[2][2];
  // Each branch solves first for a component of at least 0.5 in size, so the divisor S is never
  // near zero for a pure rotation. A half turn about X has the diagonal (1, -1, -1) and a trace of
  // -1, so it takes the X branch with S = 4 and X = 1.
  if (Trace > 0.f) {
    const FLOAT S = appSqrt(Trace + 1.f) * 2.f;  // 4W
    W = 0.25f * S;
    // The difference of the mirrored elements is 4WX, so dividing by 4W leaves X with the right
    // sign.
    X = (M[1][2] - M[2][1]) / S;
    Y = (M[2][0] - M[0][2]) / S;
    Z = (M[0][1] - M[1][0]) / S;
  } else if (M[0][0] > M[1][1] && M[0][0] > M[2][2]) {
    const FLOAT S = appSqrt(1.f + M[0][0] - M[1][1] - M[2][2]) * 2.f;  // 4X
    W = (M[1][2] - M[2][1]) / S;
    X = 0.25f * S;
    Y = (M[1][0] + M[0][1]) / S;
    Z = (M[2][0] + M[0][2]) / S;
  } else if (M[1][1] > M[2][2]) {
    const FLOAT S = appSqrt(1.f + M[1][1] - M[0][0] - M[2][2]) * 2.f;  // 4Y
    W = (M[2][0] - M[0][2]) / S;
    X = (M[1][0] + M[0][1]) / S;
    Y = 0.25f * S;
    Z = (M[2][1] + M[1][2]) / S;
  } else {
    const FLOAT S = appSqrt(1.f + M[2][2] - M[0][0] - M[1][1]) * 2.f;  // 4Z
    W = (M[0][1] - M[1][0]) / S;
    X = (M[2][0] + M[0][2]) / S;
    Y = (M[2][1] + M[1][2]) / S;
    Z = 0.25f * S;
  }
}

FQuat::FQuat(const FRotator& R) { *this = R.Quaternion(); }

FVector FQuat::RotateVector(const FVector& V) const {
  // v' = q v q*, expanded: t = 2 (q x v), v' = v + w t + q x t.
  const FVector Q(X, Y, Z);
  // This holds for a unit quaternion only. For Q = (0, 0, 0.7071) with W = 0.7071 and V = (1, 0,
  // 0), T is (0, 1.4142, 0) and the sum below comes to (0, 1, 0).
  const FVector T = (Q ^ V) * 2.f;
  return V + T * W + (Q ^ T);
}

FVector FQuat::GetAxis() const {
  // For a unit quaternion this is the length of (X, Y, Z). Max guards against a W that rounding
  // has pushed just past 1.
  const FLOAT S = appSqrt(Max(1.f - W * W, 0.f));
  // Close to no rotation the axis is undefined and the division would blow up, so X stands in for
  // it.
  if (S >= 0.0001f) return FVector(X / S, Y / S, Z / S);
  return FVector(1.f, 0.f, 0.f);
}

FRotator FQuat::Rotator() const { return FQuatRotationTranslationMatrix(*this, FVector()).Rotator(); }

FLOAT FQuatError(const FQuat& Q1, const FQuat& Q2) {
  // The absolute value makes q and -q count as equal. The result runs from 0 for the same rotation
  // to 0.5 for two that are a half turn apart.
  const FLOAT Cosom = Abs(Q1 | Q2);
  return Cosom < 0.9999999f ? appAcos(Cosom) * INV_PI : 0.f;
}

namespace {
FQuat SlerpImpl(const FQuat& Q1, const FQuat& Q2, FLOAT Alpha, bool bShortestPath) {
  const FLOAT RawCosom = Q1 | Q2;
  // q and -q are the same rotation: going to -Q2 when the dot is negative takes the shorter arc.
  const bool bFlip = bShortestPath && RawCosom < 0.f;
  // Rounding can push the dot product just outside -1 to 1, where the arc cosine is undefined.
  const FLOAT Cosom = Clamp(bFlip ? -RawCosom : RawCosom, -1.f, 1.f);
  FLOAT Scale0, Scale1;
  // Near either end the sine of Omega goes to zero and its inverse explodes, so the weights become
  // linear there.
  const bool bLinear = Abs(Cosom) >= 0.9999f;
  if (!bLinear) {
    const FLOAT Omega = appAcos(Cosom);
    const FLOAT InvSin = 1.f / appSin(Omega);
    Scale0 = appSin((1.f - Alpha) * Omega) * InvSin;
    Scale1 = appSin(Alpha * Omega) * InvSin;
  } else {
    Scale0 = 1.f - Alpha;
    Scale1 = Alpha;
  }
  // Negating the weight has the same effect as negating Q2.
  if (bFlip) Scale1 = -Scale1;
  FQuat Result = Q1 * Scale0 + Q2 * Scale1;
  // A linear blend cuts across the arc and comes out short; the sine weights already keep unit
  // length.
  if (bLinear) Result.Normalize();
  return Result;
}
}  // namespace

FQuat SlerpQuat(const FQuat& Q1, const FQuat& Q2, FLOAT Alpha) { return SlerpImpl(Q1, Q2, Alpha, true); }

// The sign of Q2 is kept, so the blend may take the long way round.
FQuat SlerpQuatFullPath(const FQuat& Q1, const FQuat& Q2, FLOAT Alpha) { return SlerpImpl(Q1, Q2, Alpha, false); }

FQuat LerpQuat(const FQuat& Q1, const FQuat& Q2, FLOAT Alpha) {
  // The sign picks the shorter arc, as in SlerpImpl, but nothing is normalised: halfway between
  // two quaternions with a dot of 0 the length is 0.7071.
  const FLOAT Bias = (Q1 | Q2) >= 0.f ? 1.f : -1.f;
  return Q1 * (1.f - Alpha) + Q2 * (Bias * Alpha);
}

FArchive& operator<<(FArchive& Ar, FQuat& Q) { return Ar << Q.X << Q.Y << Q.Z << Q.W; }
