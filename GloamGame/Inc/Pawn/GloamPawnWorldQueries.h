// World queries that the hero's movement, NPC moves, smart-object moves and movers share. Each runs
// inside a frame memory-stack mark: its temporary hits are gone when it returns.
#pragma once

#include "UnCollision.h"

class AActor;
class APawn;
class FVector;
class UPrimitiveComponent;

// Sweeps a flat cylinder (1 high) of the pawn's radius from its half height above it to its half
// height + 10 below. A hit that does not start inside something and is not a wall (|normal Z| >=
// 0.0001) is the floor: the pawn stands on it at the hit raised by the half height - 1 + 0.1 (1
// more on a surface that may not serve as a floor). With bMove the pawn is put there and stands
// on that floor. OutLocation and OutHit (either may be null) receive the place and the hit. TRUE
// when a floor was found.
UBOOL SnapPawnToFloor(APawn* _Pawn, UBOOL _bMove, FVector* _OutLocation = nullptr, FCheckResult* _OutHit = nullptr);

// After a mover moved: the pawns its component's bounds (grown by 1) overlap get out of its way,
// unless they ride on it or their collision is not their cylinder (a ragdoll).
void PushPawnsOutOfBounds(UPrimitiveComponent* _Component);

// Whether a hit of the owner's trace counts: not the owner, nothing attached to it either way, no
// trigger or volume, nothing hidden or that the trace may not hit; an NPC only by its mesh.
UBOOL FilterTraceHit(const AActor* _Owner, const FCheckResult& _Hit, DWORD _TraceFlags);
