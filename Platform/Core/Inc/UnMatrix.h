// FMatrix: 4x4 floats by rows. Vectors are rows and multiply on the left (V' = V * M); rows 0-2
// are the transformed X, Y and Z axes and row 3 the translation. A * B applies A, then B.
#pragma once

#include "UnPlane.h"
#include "UnQuat.h"
#include "UnRotator.h"

class FArchive;

// Axis selectors, combinable as bits.
enum EAxis {
  AXIS_None = 0,
  AXIS_X = 1,
  AXIS_Y = 2,
  AXIS_Z = 4,
  AXIS_XY = AXIS_X | AXIS_Y,
  AXIS_XZ = AXIS_X | AXIS_Z,
  AXIS_YZ = AXIS_Y | AXIS_Z,
  AXIS_XYZ = AXIS_X | AXIS_Y | AXIS_Z,
};

class FMatrix {
public:
  FLOAT M[4][4] = {};

  static const FMatrix Identity;

  constexpr FMatrix() = default;
  constexpr FMatrix(const FPlane& InX, const FPlane& InY, const FPlane& InZ, const FPlane& InW)
      : M{{InX.X, InX.Y, InX.Z, InX.W}, {InY.X, InY.Y, InY.Z, InY.W}, {InZ.X, InZ.Y, InZ.Z, InZ.W},
          {InW.X, InW.Y, InW.Z, InW.W}} {}
  // Three axes and an origin; the last column is (0, 0, 0, 1).
  constexpr FMatrix(const FVector& InX, const FVector& InY, const FVector& InZ, const FVector& InW)
      : M{{InX.X, InX.Y, InX.Z, 0.f}, {InY.X, InY.Y, InY.Z, 0.f}, {InZ.X, InZ.Y, InZ.Z, 0.f},
          {InW.X, InW.Y, InW.Z, 1.f}} {}

  void SetIdentity() { *this = Identity; }

  FMatrix operator*(const FMatrix& Other) const;
  FMatrix& operator*=(const FMatrix& Other) { return *this = *this * Other; }
  FMatrix operator*(FLOAT Scale) const;
  FMatrix operator+(const FMatrix& Other) const;
  bool operator==(const FMatrix& Other) const;
  bool operator!=(const FMatrix& Other) const { return !(*this == Other); }
  UBOOL Equals(const FMatrix& Other, FLOAT Tolerance = KINDA_SMALL_NUMBER) const;

  // A point (W = 1): rotated, scaled and translated.
  FVector4 TransformFVector4(const FVector4& V) const {
    return FVector4(V.X * M[0][0] + V.Y * M[1][0] + V.Z * M[2][0] + V.W * M[3][0],
                    V.X * M[0][1] + V.Y * M[1][1] + V.Z * M[2][1] + V.W * M[3][1],
                    V.X * M[0][2] + V.Y * M[1][2] + V.Z * M[2][2] + V.W * M[3][2],
                    V.X * M[0][3] + V.Y * M[1][3] + V.Z * M[2][3] + V.W * M[3][3]);
  }
  FVector TransformFVector(const FVector& V) const {
    return FVector(V.X * M[0][0] + V.Y * M[1][0] + V.Z * M[2][0] + M[3][0],
                   V.X * M[0][1] + V.Y * M[1][1] + V.Z * M[2][1] + M[3][1],
                   V.X * M[0][2] + V.Y * M[1][2] + V.Z * M[2][2] + M[3][2]);
  }
  // A direction (W = 0): rotated and scaled, not translated.
  FVector TransformNormal(const FVector& V) const {
    return FVector(V.X * M[0][0] + V.Y * M[1][0] + V.Z * M[2][0], V.X * M[0][1] + V.Y * M[1][1] + V.Z * M[2][1],
                   V.X * M[0][2] + V.Y * M[1][2] + V.Z * M[2][2]);
  }
  // By the inverse, which works for scaled matrices too (a singular one leaves V as it is).
  FVector InverseTransformFVector(const FVector& V) const;
  FVector InverseTransformNormal(const FVector& V) const;
  // Faster inverses for rotation and translation only (orthonormal axes).
  FVector InverseTransformFVectorNoScale(const FVector& V) const;
  FVector InverseTransformNormalNoScale(const FVector& V) const;

  FMatrix Transpose() const;
  FLOAT Determinant() const;
  // The inverse; a singular matrix (zero determinant) gives the identity.
  FMatrix Inverse() const;
  // The same, but the identity already when the determinant is below SMALL_NUMBER.
  FMatrix InverseSafe() const;

  // Row i (0 = X axis, 1 = Y, 2 = Z, 3 = origin) with its scale.
  FVector GetAxis(INT i) const {
    checkSlow(i >= 0 && i <= 3);
    return FVector(M[i][0], M[i][1], M[i][2]);
  }
  void GetAxes(FVector& X, FVector& Y, FVector& Z) const {
    X = GetAxis(0);
    Y = GetAxis(1);
    Z = GetAxis(2);
  }
  void SetAxis(INT i, const FVector& Axis) {
    checkSlow(i >= 0 && i <= 3);
    M[i][0] = Axis.X;
    M[i][1] = Axis.Y;
    M[i][2] = Axis.Z;
  }
  void SetAxes(const FVector& X, const FVector& Y, const FVector& Z) {
    SetAxis(0, X);
    SetAxis(1, Y);
    SetAxis(2, Z);
  }
  // The axis with its scale, and normalised.
  FVector GetScaledAxis(EAxis Axis) const;
  FVector GetUnitAxis(EAxis Axis) const { return GetScaledAxis(Axis).SafeNormal(); }
  FVector GetOrigin() const { return FVector(M[3][0], M[3][1], M[3][2]); }
  void SetOrigin(const FVector& Origin) { SetAxis(3, Origin); }

  // Normalises the three axes (an axis with squared size at or below Tolerance is left as it is).
  void RemoveScaling(FLOAT Tolerance = SMALL_NUMBER);
  FMatrix GetMatrixWithoutScale(FLOAT Tolerance = SMALL_NUMBER) const {
    FMatrix Result(*this);
    Result.RemoveScaling(Tolerance);
    return Result;
  }
  FVector GetScaleVector() const;
  FLOAT GetMaximumAxisScale() const;
  FMatrix RemoveTranslation() const {
    FMatrix Result(*this);
    Result.M[3][0] = Result.M[3][1] = Result.M[3][2] = 0.f;
    return Result;
  }
  // This matrix followed by a translation.
  FMatrix ConcatTranslation(const FVector& Translation) const {
    FMatrix Result(*this);
    Result.M[3][0] += Translation.X;
    Result.M[3][1] += Translation.Y;
    Result.M[3][2] += Translation.Z;
    return Result;
  }

  // The rotation of the (unscaled) axes.
  FRotator Rotator() const;
};

inline constexpr FMatrix FMatrix::Identity(FPlane(1.f, 0.f, 0.f, 0.f), FPlane(0.f, 1.f, 0.f, 0.f),
                                           FPlane(0.f, 0.f, 1.f, 0.f), FPlane(0.f, 0.f, 0.f, 1.f));

// Rows 0-2 are the rotation's forward, right and up axes.
class FRotationMatrix : public FMatrix {
public:
  explicit FRotationMatrix(const FRotator& Rot);
};

class FRotationTranslationMatrix : public FMatrix {
public:
  FRotationTranslationMatrix(const FRotator& Rot, const FVector& Origin);
};

// Scale, then rotation, then translation (row-vector convention: rows 0-2 are the scaled axes).
class FScaleRotationTranslationMatrix : public FMatrix {
public:
  FScaleRotationTranslationMatrix(const FVector& Scale, const FRotator& Rot, const FVector& Origin);
};

// Undoes FRotationMatrix(Rot): its transpose.
class FInverseRotationMatrix : public FMatrix {
public:
  explicit FInverseRotationMatrix(const FRotator& Rot);
};

class FQuatRotationTranslationMatrix : public FMatrix {
public:
  FQuatRotationTranslationMatrix(const FQuat& Q, const FVector& Origin);
};

class FTranslationMatrix : public FMatrix {
public:
  explicit FTranslationMatrix(const FVector& Delta);
};

class FScaleMatrix : public FMatrix {
public:
  explicit FScaleMatrix(FLOAT Scale);
  explicit FScaleMatrix(const FVector& Scale);
};

// Projection onto the screen for a view space with X right, Y up and Z into the screen, depth
// mapped 0 at MinZ to 1 at MaxZ. Half angles in radians.
class FPerspectiveMatrix : public FMatrix {
public:
  FPerspectiveMatrix(FLOAT HalfFOVX, FLOAT HalfFOVY, FLOAT MultFOVX, FLOAT MultFOVY, FLOAT MinZ, FLOAT MaxZ);
  FPerspectiveMatrix(FLOAT HalfFOV, FLOAT Width, FLOAT Height, FLOAT MinZ, FLOAT MaxZ);
  // With the far plane at infinity.
  FPerspectiveMatrix(FLOAT HalfFOV, FLOAT Width, FLOAT Height, FLOAT MinZ);
};

class FOrthoMatrix : public FMatrix {
public:
  FOrthoMatrix(FLOAT Width, FLOAT Height, FLOAT ZScale, FLOAT ZOffset);
};

// View matrix from Eye looking at LookAt: the look direction becomes +Z, the side +X and Up
// (projected) +Y; Eye goes to the origin.
class FLookAtMatrix : public FMatrix {
public:
  FLookAtMatrix(const FVector& Eye, const FVector& LookAt, const FVector& Up);
};

FArchive& operator<<(FArchive& Ar, FMatrix& M);
