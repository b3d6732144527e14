// Blended values: a float, vector or rotator that moves to a target over a time, matching the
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
  // -1: at rest.
  INT BlendId = -1;
};

typedef TBlendedValue<FLOAT> FBlendedFloat;
typedef TBlendedValue<FVector> FBlendedVector;
typedef TBlendedValue<FRotator> FBlendedRotator;

// Durations below this apply the target at once.
inline constexpr FLOAT GLOAM_MinBlendDuration = 0.0001f;

void BlendedFloatStart(FBlendedFloat& _Holder, FLOAT _Target, FLOAT _Duration, FLOAT _TargetRate, UBOOL _bSkipIfUnchanged);
void BlendedFloatSet(FBlendedFloat& _Holder, FLOAT _Value, FLOAT _Rate);
void BlendedFloatUpdate(FBlendedFloat& _Holder, FLOAT _DeltaTime);
// The running blend's target, else the value.
FLOAT GetBlendedFloatTarget(const FBlendedFloat& _Holder);
// The time left of the running blend; 0 at rest.
FLOAT BlendedFloatGetRemainingTime(const FBlendedFloat& _Holder);

void BlendedVectorStart(FBlendedVector& _Holder, const FVector& _Target, FLOAT _Duration, const FVector& _TargetRate,
                        UBOOL _bSkipIfUnchanged);
void BlendedVectorSet(FBlendedVector& _Holder, const FVector& _Value, const FVector& _Rate);
void BlendedVectorUpdate(FBlendedVector& _Holder, FLOAT _DeltaTime);
// The running blend's target, else the value.
FVector GetBlendedVectorTarget(const FBlendedVector& _Holder);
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
