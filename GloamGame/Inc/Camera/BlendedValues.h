// Blended values: a float, 2-D vector, vector or rotator that moves to a target over a time, matching the
// value and its rate at both ends (cubic Hermite). The holder keeps only the present value and
// rate and the id of its running blend in the active-blend registry, so it costs nothing at
// rest. A holder cancels its running blend when it goes, and a copy gets a blend of its own.
// Game thread only.
#pragma once

#include "CoreTypes.h"
#include "UnMath.h"

template <class T> struct TBlendedValue {
  TBlendedValue() = default;
  explicit TBlendedValue(const T& _Value) : Value(_Value) {}
  TBlendedValue(const TBlendedValue& _Other);
  TBlendedValue& operator=(const TBlendedValue& _Other);
  ~TBlendedValue();

  T Value{};
  // Units per second.
  T Rate{};
  // -1: at rest. Every holder starts here, frames too (never zeroed): 0 is a live blend's id.
  INT BlendId = -1;
};

typedef TBlendedValue<FLOAT> FBlendedFloat;
typedef TBlendedValue<FVector2D> FBlendedVector2D;
typedef TBlendedValue<FVector> FBlendedVector;
typedef TBlendedValue<FRotator> FBlendedRotator;

// Durations below this apply the target at once.
inline constexpr FLOAT GLOAM_MinBlendDuration = 0.0001f;

template <class T> class TActiveBlend;

// How a blend moves between its ends: (start, start tangent, target, target tangent, t in [0, 1]);
// the tangents are the end rates times the duration. The rate function's result is divided by
// the duration.
template <class T> using TBlendFunction = T (*)(const T& _P0, const T& _M0, const T& _P1, const T& _M1, FLOAT _T);

// The cubic Hermite pair of each value kind; the rotator's works on whole rotation units.
template <class T> T BlendHermiteValue(const T& _P0, const T& _M0, const T& _P1, const T& _M1, FLOAT _T);
template <class T> T BlendHermiteRate(const T& _P0, const T& _M0, const T& _P1, const T& _M1, FLOAT _T);
template <> FRotator BlendHermiteValue<FRotator>(const FRotator& _P0, const FRotator& _M0, const FRotator& _P1, const FRotator& _M1,
                                                FLOAT _T);
template <> FRotator BlendHermiteRate<FRotator>(const FRotator& _P0, const FRotator& _M0, const FRotator& _P1, const FRotator& _M1,
                                               FLOAT _T);

// The typed core (float, 2-D vector, vector, rotator). Start or retarget towards _Target: a running
// blend restarts from where it is, at its present rate; with _bOnlyIfChanged a target and rate
// within 0.0001 of the running ones (rotators: equal) change nothing; a duration below
// GLOAM_MinBlendDuration sets the value at once.
template <class T>
void StartBlend(const T& _Target, const T& _TargetRate, FLOAT _Duration, TBlendedValue<T>& _Blended,
                TBlendFunction<T> _PositionFn, TBlendFunction<T> _RateFn, UBOOL _bOnlyIfChanged);
// Moves time on and writes Value and Rate; the time left (0 once finished or at rest).
template <class T> FLOAT AdvanceBlend(FLOAT _DeltaTime, TBlendedValue<T>& _Blended);
// The running blend's record; null at rest or once its time is over.
template <class T> TActiveBlend<T>* FindActiveBlend(const TBlendedValue<T>& _Blended);
template <class T> FLOAT RemainingBlendTime(const TBlendedValue<T>& _Blended);

void BlendedVector2DStart(FBlendedVector2D& _Holder, const FVector2D& _Target, FLOAT _Duration, const FVector2D& _TargetRate,
                          UBOOL _bOnlyIfChanged);
// Keeps the time the running blend has left (none: set at once).
void BlendedVector2DRetarget(FBlendedVector2D& _Holder, const FVector2D& _Target, const FVector2D& _TargetRate);
void BlendedVector2DSet(FBlendedVector2D& _Holder, const FVector2D& _Value, const FVector2D& _Rate);
void BlendedVector2DUpdate(FBlendedVector2D& _Holder, FLOAT _DeltaTime);
FLOAT BlendedVector2DGetRemainingTime(const FBlendedVector2D& _Holder);

void BlendedFloatStart(FBlendedFloat& _Holder, FLOAT _Target, FLOAT _Duration, FLOAT _TargetRate, UBOOL _bSkipIfUnchanged);
// Keeps the time the running blend has left (none: set at once).
void BlendedFloatRetarget(FBlendedFloat& _Holder, FLOAT _Target, FLOAT _TargetRate);
void BlendedFloatSet(FBlendedFloat& _Holder, FLOAT _Value, FLOAT _Rate);
void BlendedFloatUpdate(FBlendedFloat& _Holder, FLOAT _DeltaTime);
// The running blend's target, else the value.
FLOAT GetBlendedFloatTarget(const FBlendedFloat& _Holder);
// The time left of the running blend; 0 at rest.
FLOAT BlendedFloatGetRemainingTime(const FBlendedFloat& _Holder);

void BlendedVectorStart(FBlendedVector& _Holder, const FVector& _Target, FLOAT _Duration, const FVector& _TargetRate,
                        UBOOL _bSkipIfUnchanged);
// Keeps the time the running blend has left (none: set at once).
void BlendedVectorRetarget(FBlendedVector& _Holder, const FVector& _Target, const FVector& _TargetRate);
void BlendedVectorSet(FBlendedVector& _Holder, const FVector& _Value, const FVector& _Rate);
void BlendedVectorUpdate(FBlendedVector& _Holder, FLOAT _DeltaTime);
// The running blend's target, else the value.
FVector FinalValue(const FBlendedVector& _Holder);
FLOAT BlendedVectorGetRemainingTime(const FBlendedVector& _Holder);
// The same blend along straight lines for the value and the rate (no easing at the ends).
void BlendedVectorStartLinear(FBlendedVector& _Holder, const FVector& _Target, FLOAT _Duration, const FVector& _TargetRate);

// The rotator always turns the short way.
void BlendedRotatorStart(FBlendedRotator& _Holder, const FRotator& _Target, FLOAT _Duration, const FRotator& _TargetRate,
                         UBOOL _bSkipIfUnchanged);
// Target and rate are taken by their low 16 bits.
void BlendedRotatorSet(FBlendedRotator& _Holder, const FRotator& _Target, const FRotator& _Rate);
// Once the blend ends the value and the rate are normalised to -32768..32767.
void BlendedRotatorUpdate(FBlendedRotator& _Holder, FLOAT _DeltaTime);
FLOAT BlendedRotatorGetRemainingTime(const FBlendedRotator& _Holder);
// A running blend heads for the new target (the short way, at rest rate zero) over the time it
// has left; a holder at rest is left alone.
void BlendedRotatorRetarget(FBlendedRotator& _Holder, const FRotator& _Target);

// Each component's low 16 bits as a signed number.
FRotator NormalizeBlendRotator(const FRotator& _Rotator);

// Spherical coordinates around a pivot (degrees): each blended on its own; the azimuth turns the
// short way across +-180 and rests wrapped into (-180, 180].
struct FBlendedSpherical {
  FBlendedFloat Elevation;
  FBlendedFloat Azimuth;
  FBlendedFloat Distance;
};

// Without _bForce a start to the running targets and rates changes nothing.
void BlendedSphericalStart(FBlendedSpherical& _Holder, FLOAT _Distance, FLOAT _Azimuth, FLOAT _Elevation, FLOAT _Duration,
                           FLOAT _DistanceRate, FLOAT _AzimuthRate, FLOAT _ElevationRate, UBOOL _bForce);
void BlendedSphericalSet(FBlendedSpherical& _Holder, FLOAT _Distance, FLOAT _Azimuth, FLOAT _Elevation, FLOAT _DistanceRate,
                         FLOAT _AzimuthRate, FLOAT _ElevationRate);
void BlendedSphericalUpdate(FBlendedSpherical& _Holder, FLOAT _DeltaTime);
// Degrees wrapped into (-180, 180].
FLOAT WrapAzimuthDegrees(FLOAT _Degrees);

// An angle triple in degrees, each component blended on its own: the second takes the short way
// round across +-180. Angles and AngleRates hold the first to third components after each start
// and advance.
struct FBlendedAngles {
  FBlendedFloat ThirdComponent;
  FBlendedFloat SecondComponent;
  FBlendedFloat FirstComponent;
  FVector Angles = FVector(0.f, 0.f, 0.f);
  FVector AngleRates = FVector(0.f, 0.f, 0.f);
};

void BlendedAnglesStart(FBlendedAngles& _Holder, const FVector& _Target, FLOAT _Duration, const FVector& _TargetRates,
                        UBOOL _bOnlyIfChanged);
void BlendedAnglesUpdate(FBlendedAngles& _Holder, FLOAT _DeltaTime);
// Per component the running blend's target, else the value.
FVector FinalValue(const FBlendedAngles& _Holder);
