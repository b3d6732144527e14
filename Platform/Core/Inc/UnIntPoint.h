// Integer points and rectangles (screen and texture coordinates).
#pragma once

#include "CoreTypes.h"
#include "UnTemplate.h"

// Gives integer points and half-open rectangles that are plain values: apart from the compound
// assignments and the mutable index operator, the operators return new objects and leave their
// operands alone. A rectangle is two points, so shifting and comparing it goes through the point
// operators. Nothing orders the corners on construction, so an inverted rectangle can exist and
// counts as empty.
class FArchive;

struct FIntPoint {
  INT X = 0;
  INT Y = 0;

  static const FIntPoint ZeroValue;

  constexpr FIntPoint() = default;
  constexpr FIntPoint(INT InX, INT InY) : X(InX), Y(InY) {}

  constexpr FIntPoint operator+(const FIntPoint& P) const { return FIntPoint(X + P.X, Y + P.Y); }
  constexpr FIntPoint operator-(const FIntPoint& P) const { return FIntPoint(X - P.X, Y - P.Y); }
  constexpr FIntPoint operator*(INT Scale) const { return FIntPoint(X * Scale, Y * Scale); }
  // Integer division drops the fraction toward zero, so (-3, 5) / 2 gives (-1, 2). Divisor must
  // not be zero.
  constexpr FIntPoint operator/(INT Divisor) const { return FIntPoint(X / Divisor, Y / Divisor); }
  constexpr FIntPoint& operator+=(const FIntPoint& P) { X += P.X; Y += P.Y; return *this; }
  constexpr FIntPoint& operator-=(const FIntPoint& P) { X -= P.X; Y -= P.Y; return *this; }
  constexpr bool operator==(const FIntPoint& P) const { return X == P.X && Y == P.Y; }
  constexpr bool operator!=(const FIntPoint& P) const { return !(*this == P); }
  INT& operator[](INT i) {
    checkSlow(i == 0 || i == 1);
    return i == 0 ? X : Y;
  }
  INT operator[](INT i) const {
    checkSlow(i == 0 || i == 1);
    return i == 0 ? X : Y;
  }
  constexpr INT GetMax() const { return Max(X, Y); }
  constexpr INT GetMin() const { return Min(X, Y); }
  // The sum is held in an INT, so large coordinates overflow: with 32 bits, (32768, 32768) already
  // needs 2^31.
  constexpr INT SizeSquared() const { return X * X + Y * Y; }
};

// Defined after the struct because a constexpr object needs its complete type; inline lets several
// source files include the definition.
inline constexpr FIntPoint FIntPoint::ZeroValue(0, 0);

// Min is inside, Max is just outside: a rect from (0,0) to (4,3) is 4 wide and holds x 0..3.
struct FIntRect {
  FIntPoint Min;
  FIntPoint Max;

  constexpr FIntRect() = default;
  constexpr FIntRect(INT X0, INT Y0, INT X1, INT Y1) : Min(X0, Y0), Max(X1, Y1) {}
  constexpr FIntRect(const FIntPoint& InMin, const FIntPoint& InMax) : Min(InMin), Max(InMax) {}

  constexpr bool operator==(const FIntRect& R) const { return Min == R.Min && Max == R.Max; }
  constexpr bool operator!=(const FIntRect& R) const { return !(*this == R); }
  constexpr FIntRect operator+(const FIntPoint& P) const { return FIntRect(Min + P, Max + P); }
  constexpr FIntRect operator-(const FIntPoint& P) const { return FIntRect(Min - P, Max - P); }

  constexpr INT Width() const { return Max.X - Min.X; }
  constexpr INT Height() const { return Max.Y - Min.Y; }
  // Two negative sides multiply to a positive area (-2 by -3 gives 6), so test IsEmpty rather than
  // the sign of this.
  constexpr INT Area() const { return Width() * Height(); }
  constexpr FIntPoint Size() const { return FIntPoint(Width(), Height()); }
  constexpr FIntPoint GetCenter() const { return FIntPoint((Min.X + Max.X) / 2, (Min.Y + Max.Y) / 2); }
  constexpr UBOOL IsEmpty() const { return Width() <= 0 || Height() <= 0; }
  constexpr UBOOL Contains(const FIntPoint& P) const { return P.X >= Min.X && P.X < Max.X && P.Y >= Min.Y && P.Y < Max.Y; }
  // The common part (empty, at Min, when they do not overlap).
  constexpr FIntRect Intersection(const FIntRect& R) const {
    // The larger minimum and smaller maximum bound the overlap: (0,0)-(4,3) with (2,1)-(6,5) gives
    // (2,1)-(4,3).
    const FIntPoint NewMin(Max2(Min.X, R.Min.X), Max2(Min.Y, R.Min.Y));
    const FIntPoint NewMax(Min2(Max.X, R.Max.X), Min2(Max.Y, R.Max.Y));
    // Rectangles that only share an edge also end here, and collapsing both corners keeps Width
    // and Height from going negative.
    if (NewMax.X <= NewMin.X || NewMax.Y <= NewMin.Y) return FIntRect(NewMin, NewMin);
    return FIntRect(NewMin, NewMax);
  }

private:
  // The Min and Max templates are hidden here by the members of the same names.
  static constexpr INT Max2(INT A, INT B) { return A >= B ? A : B; }
  static constexpr INT Min2(INT A, INT B) { return A <= B ? A : B; }
};

FArchive& operator<<(FArchive& Ar, FIntPoint& P);
FArchive& operator<<(FArchive& Ar, FIntRect& R);
