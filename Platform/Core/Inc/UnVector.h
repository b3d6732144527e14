// Vectors: FVector (3D, the world's left-handed Z-up space), FVector2D and FVector4.
#pragma once

#include "UnMathBase.h"

class FArchive;
class FRotator;
class FVector4;

class FVector {
public:
  FLOAT X = 0.f;
  FLOAT Y = 0.f;
  FLOAT Z = 0.f;

  static const FVector ZeroVector;
  static const FVector UpVector;

  constexpr FVector() = default;
  constexpr FVector(FLOAT InX, FLOAT InY, FLOAT InZ) : X(InX), Y(InY), Z(InZ) {}
  constexpr explicit FVector(const FVector4& V);

  // Cross product.
  constexpr FVector operator^(const FVector& V) const {
    return FVector(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X);
  }
  // Dot product.
  constexpr FLOAT operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }

  constexpr FVector operator+(const FVector& V) const { return FVector(X + V.X, Y + V.Y, Z + V.Z); }
  constexpr FVector operator-(const FVector& V) const { return FVector(X - V.X, Y - V.Y, Z - V.Z); }
  constexpr FVector operator-(FLOAT Bias) const { return FVector(X - Bias, Y - Bias, Z - Bias); }
  constexpr FVector operator+(FLOAT Bias) const { return FVector(X + Bias, Y + Bias, Z + Bias); }
  constexpr FVector operator*(FLOAT Scale) const { return FVector(X * Scale, Y * Scale, Z * Scale); }
  constexpr FVector operator/(FLOAT Scale) const {
    const FLOAT RScale = 1.f / Scale;
    return FVector(X * RScale, Y * RScale, Z * RScale);
  }
  // Component by component.
  constexpr FVector operator*(const FVector& V) const { return FVector(X * V.X, Y * V.Y, Z * V.Z); }
  constexpr FVector operator/(const FVector& V) const { return FVector(X / V.X, Y / V.Y, Z / V.Z); }
  constexpr FVector operator-() const { return FVector(-X, -Y, -Z); }

  constexpr FVector& operator+=(const FVector& V) { X += V.X; Y += V.Y; Z += V.Z; return *this; }
  constexpr FVector& operator-=(const FVector& V) { X -= V.X; Y -= V.Y; Z -= V.Z; return *this; }
  constexpr FVector& operator*=(FLOAT Scale) { X *= Scale; Y *= Scale; Z *= Scale; return *this; }
  constexpr FVector& operator/=(FLOAT V) {
    const FLOAT RV = 1.f / V;
    X *= RV; Y *= RV; Z *= RV;
    return *this;
  }
  constexpr FVector& operator*=(const FVector& V) { X *= V.X; Y *= V.Y; Z *= V.Z; return *this; }
  constexpr FVector& operator/=(const FVector& V) { X /= V.X; Y /= V.Y; Z /= V.Z; return *this; }

  constexpr bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
  constexpr bool operator!=(const FVector& V) const { return !(*this == V); }
  // Each component within Tolerance.
  UBOOL Equals(const FVector& V, FLOAT Tolerance = KINDA_SMALL_NUMBER) const {
    return Abs(X - V.X) <= Tolerance && Abs(Y - V.Y) <= Tolerance && Abs(Z - V.Z) <= Tolerance;
  }

  FLOAT& operator[](INT Index) {
    checkSlow(Index >= 0 && Index < 3);
    return Index == 0 ? X : (Index == 1 ? Y : Z);
  }
  FLOAT operator[](INT Index) const {
    checkSlow(Index >= 0 && Index < 3);
    return Index == 0 ? X : (Index == 1 ? Y : Z);
  }

  constexpr FLOAT GetMax() const { return Max(Max(X, Y), Z); }
  constexpr FLOAT GetMin() const { return Min(Min(X, Y), Z); }
  constexpr FLOAT GetAbsMax() const { return Max(Max(Abs(X), Abs(Y)), Abs(Z)); }
  constexpr FLOAT GetAbsMin() const { return Min(Min(Abs(X), Abs(Y)), Abs(Z)); }
  constexpr FVector GetAbs() const { return FVector(Abs(X), Abs(Y), Abs(Z)); }
  constexpr FVector ComponentMin(const FVector& V) const { return FVector(Min(X, V.X), Min(Y, V.Y), Min(Z, V.Z)); }
  constexpr FVector ComponentMax(const FVector& V) const { return FVector(Max(X, V.X), Max(Y, V.Y), Max(Z, V.Z)); }

  FLOAT Size() const { return appSqrt(X * X + Y * Y + Z * Z); }
  constexpr FLOAT SizeSquared() const { return X * X + Y * Y + Z * Z; }
  FLOAT Size2D() const { return appSqrt(X * X + Y * Y); }
  constexpr FLOAT SizeSquared2D() const { return X * X + Y * Y; }

  UBOOL IsNearlyZero(FLOAT Tolerance = KINDA_SMALL_NUMBER) const {
    return Abs(X) < Tolerance && Abs(Y) < Tolerance && Abs(Z) < Tolerance;
  }
  constexpr UBOOL IsZero() const { return X == 0.f && Y == 0.f && Z == 0.f; }
  UBOOL IsUnit(FLOAT LengthSquaredTolerance = KINDA_SMALL_NUMBER) const {
    return Abs(1.f - SizeSquared()) < LengthSquaredTolerance;
  }
  constexpr UBOOL IsUniform(FLOAT Tolerance = KINDA_SMALL_NUMBER) const {
    return Abs(X - Y) < Tolerance && Abs(Y - Z) < Tolerance;
  }

  // Scales to unit length and returns TRUE, unless the squared size is below Tolerance: then the
  // vector is left as it is and FALSE comes back.
  UBOOL Normalize(FLOAT Tolerance = SMALL_NUMBER) {
    const FLOAT SquareSum = SizeSquared();
    if (SquareSum < Tolerance) return FALSE;
    *this *= appInvSqrt(SquareSum);
    return TRUE;
  }
  // Unit vector in the same direction; the zero vector when the squared size is below Tolerance.
  FVector SafeNormal(FLOAT Tolerance = SMALL_NUMBER) const {
    const FLOAT SquareSum = SizeSquared();
    if (SquareSum == 1.f) return *this;
    if (SquareSum < Tolerance) return FVector();
    return *this * appInvSqrt(SquareSum);
  }
  // The same in the XY plane (Z becomes 0).
  FVector SafeNormal2D(FLOAT Tolerance = SMALL_NUMBER) const {
    const FLOAT SquareSum = SizeSquared2D();
    if (SquareSum == 1.f) return FVector(X, Y, 0.f);
    if (SquareSum < Tolerance) return FVector();
    const FLOAT Scale = appInvSqrt(SquareSum);
    return FVector(X * Scale, Y * Scale, 0.f);
  }
  // No check for zero length: the caller knows the vector is not degenerate.
  FVector UnsafeNormal() const { return *this * appInvSqrt(SizeSquared()); }

  // Divided by Z: (X / Z, Y / Z, 1).
  FVector Projection() const {
    const FLOAT RZ = 1.f / Z;
    return FVector(X * RZ, Y * RZ, 1.f);
  }
  // The part of this vector along A; zero for a zero A.
  FVector ProjectOnTo(const FVector& A) const {
    const FLOAT ASquared = A | A;
    if (ASquared == 0.f) return FVector();
    return A * ((*this | A) / ASquared);
  }
  // Reflects off the plane with unit normal MirrorNormal.
  constexpr FVector MirrorByVector(const FVector& MirrorNormal) const {
    return *this - MirrorNormal * (2.f * (*this | MirrorNormal));
  }
  // Each component clamped to -Radius..Radius.
  constexpr FVector BoundToCube(FLOAT Radius) const {
    return FVector(Clamp(X, -Radius, Radius), Clamp(Y, -Radius, Radius), Clamp(Z, -Radius, Radius));
  }
  // The same direction, no longer than MaxLength.
  FVector ClampLength(FLOAT MaxLength) const {
    if (MaxLength < KINDA_SMALL_NUMBER) return FVector();
    const FLOAT SquareSum = SizeSquared();
    if (SquareSum > MaxLength * MaxLength) return *this * (MaxLength / appSqrt(SquareSum));
    return *this;
  }

  // Rotates by Angle rotator units about the unit vector Axis, the right-handed way about Axis:
  // about Z, a positive angle turns X toward Y (the way yaw turns).
  FVector RotateAngleAxis(INT Angle, const FVector& Axis) const;
  // Two unit vectors that make an orthonormal frame with this one (which must be unit length).
  void FindBestAxisVectors(FVector& Axis1, FVector& Axis2) const;
  // Pitch and yaw that point along this vector; roll is 0. Uses 65535 units per turn.
  FRotator Rotation() const;
};

inline constexpr FVector FVector::ZeroVector(0.f, 0.f, 0.f);
inline constexpr FVector FVector::UpVector(0.f, 0.f, 1.f);

constexpr FVector operator*(FLOAT Scale, const FVector& V) { return V * Scale; }

// Every component is a number, neither infinite nor NaN.
inline UBOOL appIsFinite(const FVector& V) { return appIsFinite(V.X) && appIsFinite(V.Y) && appIsFinite(V.Z); }

inline FLOAT FDist(const FVector& V1, const FVector& V2) { return (V2 - V1).Size(); }
inline FLOAT FDistSquared(const FVector& V1, const FVector& V2) { return (V2 - V1).SizeSquared(); }
inline FLOAT FDist2D(const FVector& V1, const FVector& V2) { return (V2 - V1).Size2D(); }
inline FLOAT FDistSquared2D(const FVector& V1, const FVector& V2) { return (V2 - V1).SizeSquared2D(); }
// Distance from Point to the plane through Base with unit normal Normal (positive on its side).
inline FLOAT FPointPlaneDist(const FVector& Point, const FVector& Base, const FVector& Normal) {
  return (Point - Base) | Normal;
}
// Distance from Point to the infinite line through Origin along Direction, and the closest point.
FLOAT PointDistToLine(const FVector& Point, const FVector& Direction, const FVector& Origin, FVector& OutClosestPoint);
// The point of the segment Start..End closest to Point.
FVector ClosestPointOnSegment(const FVector& Point, const FVector& Start, const FVector& End);
// The point of the triangle ABC closest to Point (A for a degenerate triangle).
FVector ClosestPointOnTriangle(const FVector& Point, const FVector& A, const FVector& B, const FVector& C);
// The closest points of the segments A1..B1 and A2..B2 (a segment of no length is its point).
void SegmentDistToSegment(const FVector& A1, const FVector& B1, const FVector& A2, const FVector& B2,
                          FVector& OutP1, FVector& OutP2);
inline FLOAT PointDistToSegment(const FVector& Point, const FVector& Start, const FVector& End) {
  return FDist(Point, ClosestPointOnSegment(Point, Start, End));
}

// Moves Current toward Target by the fraction DeltaTime * InterpSpeed of the way; a speed of zero
// or less jumps to the target.
FVector VInterpTo(const FVector& Current, const FVector& Target, FLOAT DeltaTime, FLOAT InterpSpeed);
// Moves Current toward Target by at most InterpSpeed * DeltaTime.
FVector VInterpConstantTo(const FVector& Current, const FVector& Target, FLOAT DeltaTime, FLOAT InterpSpeed);

FArchive& operator<<(FArchive& Ar, FVector& V);

class FVector2D {
public:
  FLOAT X = 0.f;
  FLOAT Y = 0.f;

  constexpr FVector2D() = default;
  constexpr FVector2D(FLOAT InX, FLOAT InY) : X(InX), Y(InY) {}

  constexpr FVector2D operator+(const FVector2D& V) const { return FVector2D(X + V.X, Y + V.Y); }
  constexpr FVector2D operator-(const FVector2D& V) const { return FVector2D(X - V.X, Y - V.Y); }
  constexpr FVector2D operator*(FLOAT Scale) const { return FVector2D(X * Scale, Y * Scale); }
  constexpr FVector2D operator/(FLOAT Scale) const {
    const FLOAT RScale = 1.f / Scale;
    return FVector2D(X * RScale, Y * RScale);
  }
  constexpr FVector2D operator*(const FVector2D& V) const { return FVector2D(X * V.X, Y * V.Y); }
  constexpr FVector2D operator-() const { return FVector2D(-X, -Y); }
  // Dot product.
  constexpr FLOAT operator|(const FVector2D& V) const { return X * V.X + Y * V.Y; }
  // The Z of the 3D cross product.
  constexpr FLOAT operator^(const FVector2D& V) const { return X * V.Y - Y * V.X; }
  constexpr FVector2D& operator+=(const FVector2D& V) { X += V.X; Y += V.Y; return *this; }
  constexpr FVector2D& operator-=(const FVector2D& V) { X -= V.X; Y -= V.Y; return *this; }
  constexpr FVector2D& operator*=(FLOAT Scale) { X *= Scale; Y *= Scale; return *this; }
  constexpr FVector2D& operator/=(FLOAT V) {
    const FLOAT RV = 1.f / V;
    X *= RV; Y *= RV;
    return *this;
  }
  constexpr bool operator==(const FVector2D& V) const { return X == V.X && Y == V.Y; }
  constexpr bool operator!=(const FVector2D& V) const { return !(*this == V); }
  UBOOL Equals(const FVector2D& V, FLOAT Tolerance = KINDA_SMALL_NUMBER) const {
    return Abs(X - V.X) <= Tolerance && Abs(Y - V.Y) <= Tolerance;
  }

  FLOAT& operator[](INT Index) {
    checkSlow(Index >= 0 && Index < 2);
    return Index == 0 ? X : Y;
  }
  FLOAT operator[](INT Index) const {
    checkSlow(Index >= 0 && Index < 2);
    return Index == 0 ? X : Y;
  }

  constexpr FLOAT GetMax() const { return Max(X, Y); }
  constexpr FLOAT GetMin() const { return Min(X, Y); }
  constexpr FLOAT GetAbsMax() const { return Max(Abs(X), Abs(Y)); }
  FLOAT Size() const { return appSqrt(X * X + Y * Y); }
  constexpr FLOAT SizeSquared() const { return X * X + Y * Y; }
  constexpr UBOOL IsZero() const { return X == 0.f && Y == 0.f; }
  UBOOL IsNearlyZero(FLOAT Tolerance = KINDA_SMALL_NUMBER) const {
    return Abs(X) < Tolerance && Abs(Y) < Tolerance;
  }
  // As FVector's: FALSE and unchanged below Tolerance; SafeNormal gives zero there.
  UBOOL Normalize(FLOAT Tolerance = SMALL_NUMBER) {
    const FLOAT SquareSum = SizeSquared();
    if (SquareSum < Tolerance) return FALSE;
    *this *= appInvSqrt(SquareSum);
    return TRUE;
  }
  FVector2D SafeNormal(FLOAT Tolerance = SMALL_NUMBER) const {
    const FLOAT SquareSum = SizeSquared();
    if (SquareSum == 1.f) return *this;
    if (SquareSum < Tolerance) return FVector2D();
    return *this * appInvSqrt(SquareSum);
  }
};

constexpr FVector2D operator*(FLOAT Scale, const FVector2D& V) { return V * Scale; }

FArchive& operator<<(FArchive& Ar, FVector2D& V);

// Homogeneous point or plain four floats. From an FVector, W defaults to 1 (a point).
class FVector4 {
public:
  FLOAT X = 0.f;
  FLOAT Y = 0.f;
  FLOAT Z = 0.f;
  FLOAT W = 0.f;

  constexpr FVector4() = default;
  constexpr FVector4(FLOAT InX, FLOAT InY, FLOAT InZ, FLOAT InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
  constexpr FVector4(const FVector& V, FLOAT InW = 1.f) : X(V.X), Y(V.Y), Z(V.Z), W(InW) {}

  FLOAT& operator[](INT Index) {
    checkSlow(Index >= 0 && Index < 4);
    return Index == 0 ? X : (Index == 1 ? Y : (Index == 2 ? Z : W));
  }
  FLOAT operator[](INT Index) const {
    checkSlow(Index >= 0 && Index < 4);
    return Index == 0 ? X : (Index == 1 ? Y : (Index == 2 ? Z : W));
  }
  constexpr FVector4 operator+(const FVector4& V) const { return FVector4(X + V.X, Y + V.Y, Z + V.Z, W + V.W); }
  constexpr FVector4 operator-(const FVector4& V) const { return FVector4(X - V.X, Y - V.Y, Z - V.Z, W - V.W); }
  constexpr FVector4 operator*(FLOAT S) const { return FVector4(X * S, Y * S, Z * S, W * S); }
  constexpr FVector4 operator-() const { return FVector4(-X, -Y, -Z, -W); }
  constexpr bool operator==(const FVector4& V) const { return X == V.X && Y == V.Y && Z == V.Z && W == V.W; }
  constexpr bool operator!=(const FVector4& V) const { return !(*this == V); }
  UBOOL Equals(const FVector4& V, FLOAT Tolerance = KINDA_SMALL_NUMBER) const {
    return Abs(X - V.X) <= Tolerance && Abs(Y - V.Y) <= Tolerance && Abs(Z - V.Z) <= Tolerance &&
           Abs(W - V.W) <= Tolerance;
  }
};

constexpr FVector::FVector(const FVector4& V) : X(V.X), Y(V.Y), Z(V.Z) {}

constexpr FLOAT Dot3(const FVector4& A, const FVector4& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
constexpr FLOAT Dot4(const FVector4& A, const FVector4& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z + A.W * B.W; }

FArchive& operator<<(FArchive& Ar, FVector4& V);
