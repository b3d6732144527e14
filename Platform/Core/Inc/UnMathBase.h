// Scalar math: constants, thresholds, rounding, trigonometry, interpolation and the conversions
// between degrees, radians and rotator units (65536 units per turn).
#pragma once

#include "CoreTypes.h"
#include "UnTemplate.h"

#include <cmath>

// Constants. All are FLOAT so that float expressions stay float.
constexpr FLOAT PI = 3.1415926535897932f;
constexpr FLOAT HALF_PI = 1.57079632679f;
constexpr FLOAT INV_PI = 0.31830988618f;
constexpr FLOAT EULERS_NUMBER = 2.71828182845904523536f;
constexpr FLOAT SMALL_NUMBER = 1.e-8f;
constexpr FLOAT KINDA_SMALL_NUMBER = 1.e-4f;
constexpr FLOAT BIG_NUMBER = 3.4e+38f;
constexpr FLOAT DELTA = 0.00001f;

// Geometry thresholds: how close counts as "the same" for points, normals and planes.
constexpr FLOAT THRESH_POINT_ON_PLANE = 0.10f;        // a point this close to a plane is on it
constexpr FLOAT THRESH_POINT_ON_SIDE = 0.20f;         // a point this close to a side is on it
constexpr FLOAT THRESH_POINTS_ARE_SAME = 0.002f;      // points this close are the same
constexpr FLOAT THRESH_POINTS_ARE_NEAR = 0.015f;      // points this close are near
constexpr FLOAT THRESH_NORMALS_ARE_SAME = 0.00002f;   // normals this close are the same
constexpr FLOAT THRESH_VECTORS_ARE_NEAR = 0.0004f;    // vectors this close are near
constexpr FLOAT THRESH_SPLIT_POLY_WITH_PLANE = 0.25f; // a polygon this close to a plane is on it
constexpr FLOAT THRESH_SPLIT_POLY_PRECISELY = 0.01f;  // split polygons this precisely
constexpr FLOAT THRESH_ZERO_NORM_SQUARED = 0.0001f;   // a squared normal this small is degenerate
constexpr FLOAT THRESH_VECTORS_ARE_PARALLEL = 0.02f;  // |dot| this far from 1 is still parallel
constexpr FLOAT FLOAT_NORMAL_THRESH = 0.0001f;

// Angle conversions. A rotator axis turns once per 65536 units.
constexpr FLOAT DEG_TO_RAD = PI / 180.f;
constexpr FLOAT RAD_TO_DEG = 180.f / PI;
constexpr FLOAT DEG_TO_UNR_ROT = 182.04445f;           // 65536 / 360
constexpr FLOAT UNR_ROT_TO_DEG = 0.0054931640625f;     // 360 / 65536, exact
constexpr FLOAT RAD_TO_UNR_ROT = 10430.378f;           // 65536 / 2pi
constexpr FLOAT UNR_ROT_TO_RAD = PI / 32768.f;         // 2pi / 65536
// Some code counts 65535 units per turn (MAXWORD / 2pi). The results differ by a unit near
// half a turn, so the code that was written with this factor keeps it.
constexpr FLOAT RAD_TO_UNR_ROT_MAXWORD = 10430.21875f;
constexpr FLOAT UNR_ROT_TO_RAD_MAXWORD = 1.f / 10430.21875f;

// Rounding. appTrunc rounds toward zero; appRound rounds halves up (2.5 -> 3, -2.5 -> -2).
inline INT appTrunc(FLOAT F) { return (INT)F; }
inline FLOAT appTruncFloat(FLOAT F) { return std::trunc(F); }
inline INT appFloor(FLOAT F) { return (INT)std::floor(F); }
inline INT appCeil(FLOAT F) { return (INT)std::ceil(F); }
// Adds the half in double: in float, 0.49999997f + 0.5f rounds up to 1.
inline INT appRound(FLOAT F) { return (INT)std::floor((DOUBLE)F + 0.5); }
// The part after the point, with the sign of F: appFractional(-1.25f) == -0.25f.
inline FLOAT appFractional(FLOAT F) { return F - std::trunc(F); }
// The C library's remainder (sign of X), but 0 rather than NaN for a zero divisor.
inline FLOAT appFmod(FLOAT X, FLOAT Y) { return Y == 0.f ? 0.f : std::fmod(X, Y); }

inline FLOAT appSqrt(FLOAT F) { return std::sqrt(F); }
inline FLOAT appInvSqrt(FLOAT F) { return 1.f / std::sqrt(F); }
inline FLOAT appSin(FLOAT F) { return std::sin(F); }
inline FLOAT appCos(FLOAT F) { return std::cos(F); }
inline FLOAT appTan(FLOAT F) { return std::tan(F); }
// Arguments outside -1..1 are clamped so rounding noise never yields NaN.
inline FLOAT appAsin(FLOAT F) { return std::asin(F < -1.f ? -1.f : (F < 1.f ? F : 1.f)); }
inline FLOAT appAcos(FLOAT F) { return std::acos(F < -1.f ? -1.f : (F < 1.f ? F : 1.f)); }
inline FLOAT appAtan(FLOAT F) { return std::atan(F); }
inline FLOAT appAtan2(FLOAT Y, FLOAT X) { return std::atan2(Y, X); }
inline FLOAT appExp(FLOAT F) { return std::exp(F); }
inline FLOAT appLoge(FLOAT F) { return std::log(F); }
inline FLOAT appLogn(FLOAT F) { return std::log(F); }
inline FLOAT appLog2(FLOAT F) { return std::log2(F); }
inline FLOAT appPow(FLOAT A, FLOAT B) { return std::pow(A, B); }
inline UBOOL appIsNaN(FLOAT F) { return std::isnan(F); }
inline UBOOL appIsFinite(FLOAT F) { return std::isfinite(F); }
inline UBOOL appIsNearlyZero(FLOAT F, FLOAT Tolerance = SMALL_NUMBER) { return std::fabs(F) <= Tolerance; }
inline UBOOL appIsNearlyEqual(FLOAT A, FLOAT B, FLOAT Tolerance = SMALL_NUMBER) {
  return std::fabs(A - B) <= Tolerance;
}
inline FLOAT appCopySign(FLOAT Magnitude, FLOAT Sign) { return std::copysign(Magnitude, Sign); }

// Sine and cosine of a rotator angle. Whole quarter turns come out exact (cos of 16384 is 0,
// not -4e-8), so axis-aligned rotations give axis-aligned vectors.
void appRotUnitsSinCos(INT Angle, FLOAT& OutSin, FLOAT& OutCos);

// Degrees and radians to rotator units truncate toward zero, as the (INT) casts in the game do:
// 45.5 degrees -> 8283, -10 degrees -> -1820.
inline INT appDegreesToRotUnits(FLOAT Degrees) { return appTrunc(Degrees * DEG_TO_UNR_ROT); }
inline INT appRadiansToRotUnits(FLOAT Radians) { return appTrunc(Radians * RAD_TO_UNR_ROT); }
inline FLOAT appRotUnitsToDegrees(INT Units) { return (FLOAT)Units * UNR_ROT_TO_DEG; }
inline FLOAT appRotUnitsToRadians(INT Units) { return (FLOAT)Units * UNR_ROT_TO_RAD; }

// Interpolation. Lerp works for any type with + - and scaling by a float.
template <class T, class U> inline T Lerp(const T& A, const T& B, const U& Alpha) {
  return (T)(A + Alpha * (B - A));
}
template <class T, class U>
inline T BiLerp(const T& P00, const T& P10, const T& P01, const T& P11, const U& FracX, const U& FracY) {
  return Lerp(Lerp(P00, P10, FracX), Lerp(P01, P11, FracX), FracY);
}
// Hermite curve from P0 (tangent T0) at A = 0 to P1 (tangent T1) at A = 1.
template <class T, class U> inline T CubicInterp(const T& P0, const T& T0, const T& P1, const T& T1, const U& A) {
  const FLOAT A2 = A * A;
  const FLOAT A3 = A2 * A;
  return (T)(((2 * A3) - (3 * A2) + 1) * P0 + (A3 - (2 * A2) + A) * T0 + (A3 - A2) * T1 + ((-2 * A3) + (3 * A2)) * P1);
}

// Where Value lies between Min and Max, as a fraction (not clamped). An empty range gives 0 below
// it and 1 at or above it rather than a division by zero.
inline FLOAT appGetRangePct(FLOAT MinValue, FLOAT MaxValue, FLOAT Value) {
  const FLOAT Divisor = MaxValue - MinValue;
  if (appIsNearlyZero(Divisor)) return Value >= MaxValue ? 1.f : 0.f;
  return (Value - MinValue) / Divisor;
}
inline FLOAT appGetRangeValue(FLOAT MinValue, FLOAT MaxValue, FLOAT Pct) { return Lerp(MinValue, MaxValue, Pct); }
// Maps Value from the input range to the output range, clamped to the output range.
inline FLOAT appGetMappedRangeValueClamped(FLOAT InMin, FLOAT InMax, FLOAT OutMin, FLOAT OutMax, FLOAT Value) {
  const FLOAT Pct = Clamp(appGetRangePct(InMin, InMax, Value), 0.f, 1.f);
  return Lerp(OutMin, OutMax, Pct);
}
inline FLOAT appGetMappedRangeValueUnclamped(FLOAT InMin, FLOAT InMax, FLOAT OutMin, FLOAT OutMax, FLOAT Value) {
  return Lerp(OutMin, OutMax, appGetRangePct(InMin, InMax, Value));
}

// Moves Current toward Target by the fraction DeltaTime * InterpSpeed of the way (at most all of
// it). A speed of zero or less jumps to the target.
inline FLOAT FInterpTo(FLOAT Current, FLOAT Target, FLOAT DeltaTime, FLOAT InterpSpeed) {
  if (InterpSpeed <= 0.f) return Target;
  const FLOAT Dist = Target - Current;
  if (Square(Dist) < SMALL_NUMBER) return Target;
  return Current + Dist * Clamp(DeltaTime * InterpSpeed, 0.f, 1.f);
}
// Moves Current toward Target by at most InterpSpeed * DeltaTime, never past it. A speed of zero
// or less does not move.
inline FLOAT FInterpConstantTo(FLOAT Current, FLOAT Target, FLOAT DeltaTime, FLOAT InterpSpeed) {
  const FLOAT Dist = Target - Current;
  if (Square(Dist) < SMALL_NUMBER) return Target;
  const FLOAT Step = Max(InterpSpeed * DeltaTime, 0.f);
  return Current + Clamp(Dist, -Step, Step);
}

// Perlin's improved gradient noise of a point in space, in about [-1, 1]; 0 at every lattice
// point, repeating every 256 units on each axis.
FLOAT appPerlinNoise3D(FLOAT X, FLOAT Y, FLOAT Z);
