// Finding the floor under a pawn, for level scripts that place pawns and for the hero's entry into
// the world.
#pragma once

#include "UnCollision.h"

class APawn;
class FVector;

// Sweeps a flat cylinder (1 high) of the pawn's radius from half its height above it to its half
// height + 10 below. A hit that does not start inside something and is not a wall (|normal Z| >= 0.0001) is the
// floor: OutLocation is where the pawn stands on it (the hit raised by the half height - 1 + 0.1, 1
// more on a surface that may not serve as a floor), OutHit the hit. With bMove the pawn is put
// there, standing on that floor. TRUE when a floor was found.
UBOOL FindFloorBelowPawn(APawn* _Pawn, UBOOL _bMove, FVector& _OutLocation, FCheckResult& _OutHit);
