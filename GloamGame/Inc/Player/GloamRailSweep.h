// Where a surface begins between two directions fanning out from a point: a ladder of short line
// checks ("rungs"), each joining the point at one distance along the first rail to the point at the
// same distance along the second, nearest first. Only primitives near the start count, without
// blocking volumes and without the querying actor's own family.
#pragma once

#include "UnVector.h"

class AActor;
struct FCheckResult;
struct FPrimitiveGather;

struct FGloamRailFilter {
  const AActor* mQueryingActor = nullptr;
  // When set, only this actor's primitives stay.
  const AActor* mKeptActor = nullptr;
};

// Edits the gathered primitives in place (last to first, a removed entry replaced by the last).
void FilterRailHits(FPrimitiveGather& _Gather, const FGloamRailFilter& _Filter);

// The rails run from _Start towards _RailEndA and towards _RailEndB, _Length long. TRUE when a rung
// hit a surface: _OutHit is that hit, its location moved back off the surface by the margin.
UBOOL FindSurfaceBetweenRails(const AActor* _QueryingActor, FCheckResult& _OutHit, const FVector& _Start,
                              const FVector& _RailEndB, const FVector& _RailEndA, FLOAT _Length,
                              const AActor* _KeptActor = nullptr);
