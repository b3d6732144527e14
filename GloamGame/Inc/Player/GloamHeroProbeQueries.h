// The one-hit world probes of the hero's traversal code: the earliest hit of a line, a swept
// vertical cylinder or a swept box, and whether a cylinder overlaps anything. They walk the query
// iterator on the thread's memory stack (restored on return), so a probe allocates nothing.
#pragma once

#include "CollisionQuery.h"
#include "GloamTraversalEdge.h"
#include "UnActor.h"

class AActor;

struct FGloamProbeHit {
  FVector Location;
  FVector Normal;
  FLOAT Time = 1.f;
  AActor* Actor = nullptr;
};

// The channels the traversal probes test.
inline constexpr DWORD GLOAMPROBE_Channels = GCC_BlockingAndWorld;

UBOOL ProbeLineHit(const FVector& _Start, const FVector& _End, const FCollisionQueryFilter* _Filter,
                   FGloamProbeHit* _OutHit = nullptr, DWORD _Channels = GLOAMPROBE_Channels);
UBOOL ProbeCylinderHit(const FVector& _Start, const FVector& _End, FLOAT _Radius, FLOAT _HalfHeight,
                       const FCollisionQueryFilter* _Filter, FGloamProbeHit* _OutHit = nullptr,
                       DWORD _Channels = GLOAMPROBE_Channels);
UBOOL ProbeBoxHit(const FVector& _Start, const FVector& _End, const FVector& _Extent, const FCollisionQueryFilter* _Filter,
                  FGloamProbeHit* _OutHit = nullptr, DWORD _Channels = GLOAMPROBE_Channels);
UBOOL ProbeCylinderOverlap(const FVector& _Centre, FLOAT _Radius, FLOAT _HalfHeight, const FCollisionQueryFilter* _Filter,
                           FGloamProbeHit* _OutHit = nullptr, DWORD _Channels = GLOAMPROBE_Channels);
// The horizontal part of a vector, and its unit vector (zero below 1e-8 squared).
inline FVector TraversalFlat(const FVector& _V) { return FVector(_V.X, _V.Y, 0.f); }
inline FVector TraversalFlatUnit(const FVector& _V) {
  const FLOAT Size2 = _V.X * _V.X + _V.Y * _V.Y;
  return Size2 < 1e-8f ? FVector() : FVector(_V.X, _V.Y, 0.f) / appSqrt(Size2);
}
inline FVector TraversalUp(FLOAT _Z) { return FVector(0.f, 0.f, _Z); }
// The edge moves with an actor (its owner, when that is not static).
inline UBOOL IsTraversalEdgeAttached(const FGloamTraversalEdge& _Edge) {
  const AActor* Actor = Cast<AActor>(_Edge.Owner);
  return Actor && !Actor->bStatic;
}

// A probe's line in the pass or the failure colour (the debug drawing of the traversal code).
void DrawProbeLine(const FVector& _Start, const FVector& _End, UBOOL _bBlocked);
