// The collision a pawn can reach in one movement step, gathered once for the box it may sweep
// through: pieces of the levels' geometry (the triangles of one surface, a simple shape) and the
// shapes of the primitives in the box, each as a collision shape record. The movement steps then
// sweep and test against these records only, with the world's own shape checks.
//
// Records and lists live on the memory stack the cache was built on (the calling thread's), valid
// until the caller's mark is popped. Nothing in the world may be moved by hand in between: a
// record copies the primitive's shape as it stood.
#pragma once

#include "UnCollision.h"
#include "UnCollisionShapes.h"

class AActor;
class APawn;
class FLevelGeometry;
class FMemStack;
class UPrimitiveComponent;
class UWorld;

// Collision shape record flags.
inline constexpr DWORD PHYSOBJ_Blocking = 0x1;     // the pawn is blocked by it (else it only touches)
inline constexpr DWORD PHYSOBJ_CanStepUpOn = 0x2;  // walking climbs it as a step
inline constexpr DWORD PHYSOBJ_CanBeFloor = 0x4;   // walking may stand on it

// One collision shape record: a piece of the world near the pawn.
struct FPawnCollisionShape {
  // Level pieces: the level, and either some of its triangles (all of one surface) or one shape.
  const FLevelGeometry* Level = nullptr;
  INT LevelIndex = INDEX_NONE;
  const INT* Triangles = nullptr;
  INT NumTriangles = 0;
  INT ShapeIndex = INDEX_NONE;
  // A primitive's piece: its shape where it stood when the cache was built.
  FCollisionShape Shape;
  UPrimitiveComponent* Component = nullptr;
  // The primitive's owner; the world info for the levels.
  AActor* Actor = nullptr;
  DWORD Flags = 0;

  UBOOL IsBlocking() const { return (Flags & PHYSOBJ_Blocking) != 0; }
  UBOOL CanStepUpOn() const { return (Flags & PHYSOBJ_CanStepUpOn) != 0; }
  UBOOL CanBeFloor() const { return (Flags & PHYSOBJ_CanBeFloor) != 0; }

  // The world's checks of this piece (end point first, TRUE when clear). Hits report the record
  // (CollisionShape), its actor and component, and the surface's physical material.
  UBOOL LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                  DWORD TraceFlags) const;
  UBOOL PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags) const;
};

struct FPawnCollisionCache {
  UWorld* World = nullptr;
  APawn* Pawn = nullptr;
  FMemStack* Mem = nullptr;
  // What the gather took (the pawn's collision, the game's channels) and the checks pass on.
  DWORD TraceFlags = 0;
  BYTE Channel = COLLISIONCHANNEL_None;
  FBox Box;
  FPawnCollisionShape** Blocking = nullptr;
  INT NumBlocking = 0;
  FPawnCollisionShape** Touching = nullptr;
  INT NumTouching = 0;

  UBOOL IsEmpty() const { return NumBlocking == 0 && NumTouching == 0; }
};

// What walking may do with what a hit found (PHYSOBJ_CanStepUpOn, PHYSOBJ_CanBeFloor): the record's
// flags for the cache's hits, else those of the level surface or the actor hit.
DWORD GetHitMoveFlags(const FCheckResult& Hit);

// The trace flags of a pawn's movement: TRACE_Material always, the world's geometry when it
// collides with the world, pawns, volumes and other actors when it collides with actors.
DWORD GetPawnMoveTraceFlags(const APawn* Pawn);

// Gathers the pieces that overlap the box around Center (half size Extent) on the calling thread's
// memory stack: the levels' triangles and shapes when the pawn collides with the world, the
// primitives its flags select (the hero's and the NPCs' game channels added), less the pawn, what
// rides on it, what is being destroyed and what ignores Channel. What blocks the pawn goes to the
// blocking list, what it only touches to the touch list.
void BuildPawnCollisionCache(FPawnCollisionCache& Cache, APawn* Pawn, BYTE Channel, const FVector& Center,
                             const FVector& Extent);

// A box of Extent at Location against the blocking list (and, with bWithDynamic, against the
// world's moving blockers: movers and rigid bodies, which may have moved since) or the touch list:
// one hit per overlapping record appended to OutHits. Hit normals that are not finite or too short
// become the up vector, locations that are not finite the origin. TRUE when any hit was found.
UBOOL PawnCollisionCacheOverlap(const FPawnCollisionCache& Cache, const FVector& Location, const FVector& Extent,
                                UBOOL bBlocking, FCheckResultList& OutHits, UBOOL bWithDynamic = FALSE);

// A box of Extent (a line when zero) swept from Start to End through the blocking or the touch
// list: with bAllHits every record hit, earliest first; else the earliest hit only (equal times
// keep the record gathered first). Times are exact: the mover keeps its own distance from what it
// hits. TRUE when something was hit.
UBOOL PawnCollisionCacheSweep(const FPawnCollisionCache& Cache, const FVector& Start, const FVector& End,
                              const FVector& Extent, UBOOL bBlocking, FCheckResultList& OutHits,
                              UBOOL bAllHits = FALSE);
