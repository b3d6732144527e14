// FQuat: a rotation as a unit quaternion, X, Y, Z, W in memory.
#pragma once

#include "UnVector.h"

class FArchive;
class FMatrix;
class FRotator;

class FQuat {
public:
  FLOAT X = 0.f;
  FLOAT Y = 0.f;
  FLOAT Z = 0.f;
  FLOAT W = 0.f;

  static const FQuat Identity;

  constexpr FQuat() = default;
  constexpr FQuat(FLOAT InX, FLOAT InY, FLOAT InZ, FLOAT InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
  // Rotation by Angle radians about the unit vector Axis, right-handed about it.
  FQuat(const FVector& Axis, FLOAT Angle);
  // From the rotation part of a matrix without scaling.
  explicit FQuat(const FMatrix& M);
  explicit FQuat(const FRotator& R);

  // A * B rotates by B first, then by A (the reverse of FMatrix's order).
  constexpr FQuat operator*(const FQuat& Q) const {
    return FQuat(W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y, W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
                 W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W, W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z);
  }
  constexpr FQuat& operator*=(const FQuat& Q) { return *this = *this * Q; }
  constexpr FQuat operator*(FLOAT Scale) const { return FQuat(X * Scale, Y * Scale, Z * Scale, W * Scale); }
  constexpr FQuat operator+(const FQuat& Q) const { return FQuat(X + Q.X, Y + Q.Y, Z + Q.Z, W + Q.W); }
  constexpr FQuat operator-(const FQuat& Q) const { return FQuat(X - Q.X, Y - Q.Y, Z - Q.Z, W - Q.W); }
  constexpr FQuat operator-() const { return FQuat(-X, -Y, -Z, -W); }
  // Four-component dot product.
  constexpr FLOAT operator|(const FQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }
  constexpr bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
  constexpr bool operator!=(const FQuat& Q) const { return !(*this == Q); }
  // Component-wise; Q and -Q are the same rotation but not Equals.
  UBOOL Equals(const FQuat& Q, FLOAT Tolerance = KINDA_SMALL_NUMBER) const {
    return Abs(X - Q.X) <= Tolerance && Abs(Y - Q.Y) <= Tolerance && Abs(Z - Q.Z) <= Tolerance &&
           Abs(W - Q.W) <= Tolerance;
  }

  FLOAT Size() const { return appSqrt(SizeSquared()); }
  constexpr FLOAT SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
  // To unit length; a quat whose squared size is at or below Tolerance becomes the identity.
  void Normalize(FLOAT Tolerance = SMALL_NUMBER) {
    const FLOAT SquareSum = SizeSquared();
    if (SquareSum > Tolerance) {
      const FLOAT Scale = appInvSqrt(SquareSum);
      X *= Scale; Y *= Scale; Z *= Scale; W *= Scale;
    } else {
      *this = FQuat(0.f, 0.f, 0.f, 1.f);
    }
  }
  FQuat GetNormalized(FLOAT Tolerance = SMALL_NUMBER) const {
    FQuat Result(*this);
    Result.Normalize(Tolerance);
    return Result;
  }
  // The inverse of a unit quat (its conjugate).
  constexpr FQuat Inverse() const { return FQuat(-X, -Y, -Z, W); }

  FVector RotateVector(const FVector& V) const;
  FVector UnrotateVector(const FVector& V) const { return Inverse().RotateVector(V); }

  // The unit axis of the rotation; X for a rotation by (nearly) nothing.
  FVector GetAxis() const;
  // The angle in radians, 0..2pi.
  FLOAT GetAngle() const { return 2.f * appAcos(W); }
  void ToAxisAndAngle(FVector& OutAxis, FLOAT& OutAngle) const {
    OutAxis = GetAxis();
    OutAngle = GetAngle();
  }
  // The rotated unit axes.
  FVector GetAxisX() const { return RotateVector(FVector(1.f, 0.f, 0.f)); }
  FVector GetAxisY() const { return RotateVector(FVector(0.f, 1.f, 0.f)); }
  FVector GetAxisZ() const { return RotateVector(FVector(0.f, 0.f, 1.f)); }

  FRotator Rotator() const;
};

inline constexpr FQuat FQuat::Identity(0.f, 0.f, 0.f, 1.f);
inline constexpr FQuat FQuatIdentity(0.f, 0.f, 0.f, 1.f);

constexpr FQuat operator*(FLOAT Scale, const FQuat& Q) { return Q * Scale; }

inline FLOAT FQuatDot(const FQuat& Q1, const FQuat& Q2) { return Q1 | Q2; }
// acos(|Q1 | Q2|) / pi: 0 for the same rotation, 0.5 for two rotations half a turn apart.
// Q and -Q count as the same.
FLOAT FQuatError(const FQuat& Q1, const FQuat& Q2);

// Spherical blend from Q1 (Alpha 0) to Q2 (Alpha 1) along the shorter arc. Nearly equal quats
// blend linearly (then normalise), where the arc formula loses precision.
FQuat SlerpQuat(const FQuat& Q1, const FQuat& Q2, FLOAT Alpha);
// The same along the arc from Q1 to Q2 as given, even when it is the longer way round.
FQuat SlerpQuatFullPath(const FQuat& Q1, const FQuat& Q2, FLOAT Alpha);
// Linear blend along the shorter way; the result is not normalised.
FQuat LerpQuat(const FQuat& Q1, const FQuat& Q2, FLOAT Alpha);

FArchive& operator<<(FArchive& Ar, FQuat& Q);
