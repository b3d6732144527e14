// What the mover's context, primitives and movement modes share.
#pragma once

#include "GloamPawnPhysics.h"

namespace PawnPhysicsPrivate {

// A component of at least the negligible size.
inline UBOOL IsNonZero(const FVector& V) {
  return Abs(V.X) >= PAWNMOVE_NegligibleComponent || Abs(V.Y) >= PAWNMOVE_NegligibleComponent ||
         Abs(V.Z) >= PAWNMOVE_NegligibleComponent;
}

// The direction of V; zero below the normalisation floor.
inline FVector SafeDirection(const FVector& V) {
  const FLOAT SizeSquared = V.SizeSquared();
  if (SizeSquared < PAWNMOVE_NormalizeFloor) return FVector();
  return V * appInvSqrt(SizeSquared);
}

inline FVector Horizontal(const FVector& V) { return FVector(V.X, V.Y, 0.f); }

inline UBOOL MovedAtLeast(const FVector& From, const FVector& To, FLOAT MinMove) {
  return Abs(To.X - From.X) >= MinMove || Abs(To.Y - From.Y) >= MinMove || Abs(To.Z - From.Z) >= MinMove;
}

inline UBOOL DiffersFromIdentity(const FQuat& Q) {
  return Abs(Q.X) >= PAWNMOVE_NegligibleComponent || Abs(Q.Y) >= PAWNMOVE_NegligibleComponent ||
         Abs(Q.Z) >= PAWNMOVE_NegligibleComponent || Abs(Q.W - 1.f) >= PAWNMOVE_NegligibleComponent;
}

// Axis times angle per second of the turn From -> To over TimeStep; zero without a turn.
FVector GetAngularVelocity(const FRotator& From, const FRotator& To, FLOAT TimeStep);

// The pawn's box swept through the step's cache: the earliest blocking hit.
UBOOL CacheSweep(const FPawnMoveContext& Context, const FVector& Start, const FVector& End, const FVector& Extent,
                 FPawnMoveHit& OutHit);
// Whether a box at Location overlaps something blocking in the cache (the world's moving blockers
// first, where it simulates bodies); the first overlap in Hit.
UBOOL OverlapsAt(const FPawnMoveContext& Context, const FVector& Location, const FVector& Extent, FPawnMoveHit* Hit);
// The level's geometry (the world info stands for it) or an actor flagged as world geometry.
UBOOL IsWorldGeometry(const FPawnMoveContext& Context, const AActor* Actor);
// A rotation difference per axis with the two lowest bits of each value dropped: turns too small
// to matter do not count.
FRotator CoarseRotationDelta(const FRotator& A, const FRotator& B);

}  // namespace PawnPhysicsPrivate
