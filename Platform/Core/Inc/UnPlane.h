// FPlane (unit normal X, Y, Z and distance W: the points P with P | Normal == W) and FSphere.
#pragma once

#include "UnVector.h"

class FArchive;
class FMatrix;

class FPlane : public FVector {
public:
  FLOAT W = 0.f;

  constexpr FPlane() = default;
  constexpr FPlane(FLOAT InX, FLOAT InY, FLOAT InZ, FLOAT InW) : FVector(InX, InY, InZ), W(InW) {}
  constexpr FPlane(const FVector& Normal, FLOAT InW) : FVector(Normal), W(InW) {}
  constexpr explicit FPlane(const FVector4& V) : FVector(V.X, V.Y, V.Z), W(V.W) {}
  // Through Base with the given unit normal.
  constexpr FPlane(const FVector& Base, const FVector& Normal) : FVector(Normal), W(Base | Normal) {}
  // Through three points; the normal is (B - A) ^ (C - A), normalised (zero when they are in line).
  FPlane(const FVector& A, const FVector& B, const FVector& C);

  // Signed distance of P from the plane, positive on the normal's side.
  constexpr FLOAT PlaneDot(const FVector& P) const { return X * P.X + Y * P.Y + Z * P.Z - W; }
  // The same plane facing the other way.
  constexpr FPlane Flip() const { return FPlane(-X, -Y, -Z, -W); }
  constexpr FVector GetNormal() const { return FVector(X, Y, Z); }
  constexpr FVector GetOrigin() const { return GetNormal() * W; }

  // Four-component dot product.
  constexpr FLOAT operator|(const FPlane& V) const { return X * V.X + Y * V.Y + Z * V.Z + W * V.W; }
  constexpr FPlane operator+(const FPlane& V) const { return FPlane(X + V.X, Y + V.Y, Z + V.Z, W + V.W); }
  constexpr FPlane operator-(const FPlane& V) const { return FPlane(X - V.X, Y - V.Y, Z - V.Z, W - V.W); }
  constexpr FPlane operator*(FLOAT Scale) const { return FPlane(X * Scale, Y * Scale, Z * Scale, W * Scale); }
  constexpr FPlane operator-() const { return FPlane(-X, -Y, -Z, -W); }
  constexpr bool operator==(const FPlane& V) const { return X == V.X && Y == V.Y && Z == V.Z && W == V.W; }
  constexpr bool operator!=(const FPlane& V) const { return !(*this == V); }
  UBOOL Equals(const FPlane& V, FLOAT Tolerance = KINDA_SMALL_NUMBER) const {
    return Abs(X - V.X) <= Tolerance && Abs(Y - V.Y) <= Tolerance && Abs(Z - V.Z) <= Tolerance &&
           Abs(W - V.W) <= Tolerance;
  }
  // The plane carried by a transform (which may scale); the result's normal is unit length again.
  FPlane TransformBy(const FMatrix& M) const;
};

// Where the line from Point1 to Point2 meets the plane; the lines parallel to it give Point1.
FVector FLinePlaneIntersection(const FVector& Point1, const FVector& Point2, const FPlane& Plane);

FArchive& operator<<(FArchive& Ar, FPlane& P);

class FSphere {
public:
  FVector Center;
  FLOAT W = 0.f;  // radius

  constexpr FSphere() = default;
  constexpr FSphere(const FVector& InCenter, FLOAT InW) : Center(InCenter), W(InW) {}
  // A sphere around the points: centred on their bounding box, radius to the farthest point.
  FSphere(const FVector* Points, INT Count);

  // TRUE when Other lies within this sphere (Tolerance slack on the radius).
  UBOOL IsInside(const FSphere& Other, FLOAT Tolerance = KINDA_SMALL_NUMBER) const {
    if (W < Other.W - Tolerance) return FALSE;
    return (Center - Other.Center).SizeSquared() <= Square(W - Other.W + Tolerance);
  }
  UBOOL IsInside(const FVector& Point, FLOAT Tolerance = KINDA_SMALL_NUMBER) const {
    return (Center - Point).SizeSquared() <= Square(W + Tolerance);
  }
  UBOOL Intersects(const FSphere& Other, FLOAT Tolerance = KINDA_SMALL_NUMBER) const {
    return (Center - Other.Center).SizeSquared() <= Square(Max(0.f, Other.W + W + Tolerance));
  }
  // Centre carried by M, radius scaled by M's largest axis scale.
  FSphere TransformBy(const FMatrix& M) const;
};

FArchive& operator<<(FArchive& Ar, FSphere& S);
