// Values that blend to a target over a time: a float and a rotator, each with its rate, animated
// through one shared registry of running blends (cubic Hermite from the start value and rate to the
// target value and rate). A holder keeps only its value, rate and the id of its running blend
// (-1 when none runs); the registry frees an entry when its blend ends. Game thread only.
#pragma once

#include "CoreTypes.h"
#include "UnRotator.h"

// Shorter blends set the value at once.
inline constexpr FLOAT GLOAMBLEND_MinDuration = 0.0001f;

struct FBlendedFloat {
  FLOAT Value = 0.f;
  FLOAT Rate = 0.f;
  INT BlendId = -1;
};

struct FBlendedRotator {
  FRotator Value;
  FRotator Rate;
  INT BlendId = -1;
};

// Starts (or retargets from where it stands now) a blend to the target over the duration; without
// _bForce a target and rate equal to the current goal change nothing.
void BlendedFloatStart(FBlendedFloat& _Blend, FLOAT _Target, FLOAT _Duration, FLOAT _TargetRate = 0.f,
                       UBOOL _bForce = TRUE);
// Value and rate at once; a running blend is dropped.
void BlendedFloatSet(FBlendedFloat& _Blend, FLOAT _Value, FLOAT _Rate = 0.f);
void BlendedFloatUpdate(FBlendedFloat& _Blend, FLOAT _DeltaTime);
// The time left of the running blend; 0 when none runs.
FLOAT BlendedFloatGetRemainingTime(const FBlendedFloat& _Blend);

// The rotator versions take the target along the shortest turn of each axis.
void BlendedRotatorStart(FBlendedRotator& _Blend, const FRotator& _Target, FLOAT _Duration,
                         const FRotator& _TargetRate = FRotator(), UBOOL _bForce = TRUE);
void BlendedRotatorSet(FBlendedRotator& _Blend, const FRotator& _Value, const FRotator& _Rate = FRotator());
// Without a running blend, normalises value and rate.
void BlendedRotatorUpdate(FBlendedRotator& _Blend, FLOAT _DeltaTime);
FLOAT BlendedRotatorGetRemainingTime(const FBlendedRotator& _Blend);

// How many blends run (for tests and leak checks).
INT GetActiveBlendCount();
