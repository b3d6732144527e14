// The collision a pawn's move can reach, gathered once for the whole move: the levels' static
// geometry and the primitives around the move, each with its collision elements (records: the
// triangles of one level surface, a level shape, a primitive's shape). The move's steps then
// overlap and sweep against these records only, with the world's own shape checks, instead of
// asking the world for every test.
//
// Records and lists live on the memory stack the cache was built on (the calling thread's), valid
// until the caller's mark is popped. Nothing in the world may be moved by hand in between: a
// record copies the primitive's shape as it stood. Game thread only.
#pragma once

#include "UnCollision.h"
#include "UnCollisionShapes.h"

struct FCollisionHashElement;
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

// One collision element: a piece of the world near the pawn.
struct FPawnCollisionShape {
  // Level pieces: the level, and either some of its triangles (all of one surface) or one shape.
  const FLevelGeometry* Level = nullptr;
  INT LevelIndex = INDEX_NONE;
  const INT* Triangles = nullptr;
  INT NumTriangles = 0;
  // The bounds of each run of two of those triangles: a test passes over the runs it cannot
  // reach instead of testing each triangle.
  const FBox* RunBounds = nullptr;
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

// One primitive of the cache. Its collision elements lie together in the cache's element array,
// from FirstElement on. A null primitive stands for the levels' static geometry.
struct FPrimitiveCacheEntry {
  const FCollisionHashElement* Primitive = nullptr;
  WORD FirstElement = 0;
  WORD NumElements = 0;
};

// What a pawn's move may run into, gathered once for the whole move: the primitives around it,
// less the pawn's own, split into those that block the pawn and those it only touches, with every
// listed primitive's collision elements.
struct FPawnCollisionCache {
  UWorld* World = nullptr;
  APawn* Pawn = nullptr;
  FMemStack* Mem = nullptr;
  // What the gather took (the pawn's collision, the game's channels) and the checks pass on.
  DWORD TraceFlags = 0;
  BYTE Channel = COLLISIONCHANNEL_None;
  FBox Box;
  // The gather, the pawn's own primitives removed.
  const FCollisionHashElement** Primitives = nullptr;
  INT NumPrimitives = 0;
  FPrimitiveCacheEntry* TouchList = nullptr;
  FPrimitiveCacheEntry* BlockList = nullptr;
  DWORD TouchCount = 0;
  DWORD BlockCount = 0;
  FPawnCollisionShape* Elements = nullptr;
  INT NumElements = 0;

  UBOOL IsEmpty() const { return BlockCount == 0 && TouchCount == 0; }
  const FPrimitiveCacheEntry* GetList(UBOOL bBlockList) const { return bBlockList ? BlockList : TouchList; }
  DWORD GetCount(UBOOL bBlockList) const { return bBlockList ? BlockCount : TouchCount; }
};

// What walking may do with what a hit found (PHYSOBJ_CanStepUpOn, PHYSOBJ_CanBeFloor): the record's
// flags for the cache's hits, else those of the level surface or the actor hit.
DWORD GetHitMoveFlags(const FCheckResult& Hit);

// The trace flags of a pawn's movement: TRACE_Material always, the world's geometry when it
// collides with the world, pawns, volumes and other actors when it collides with actors.
DWORD GetPawnMoveTraceFlags(const APawn* Pawn);

// Builds the cache of a move on the calling thread's memory stack, for the box with corners Start
// and End (the mover passes the box its step may sweep through): the levels' static geometry when
// the pawn collides with the world, and the primitives its flags select (the hero's or the NPCs'
// game channel added) that do not ignore its move channel, less the pawn's own (what rides on it,
// its owners, what it owns) and what is being destroyed. ElementFlags choose the elements of
// primitives that have several (TRACE_ComplexCollision). Primitives that block the pawn go to the
// block list, the others to the touch list.
void BuildPrimitiveCache(FPawnCollisionCache& Cache, APawn* Pawn, DWORD ElementFlags, const FVector& Start,
                         const FVector& End);

// A box of Extent at Location against the block list or the touch list. Hits is emptied first.
// With the block list in a world that simulates bodies, the world's moving blockers (movers, rigid
// bodies) come first, where they stand now, and their cached copies are passed over; then one hit
// per listed primitive, its first element overlapped. Hit normals that are not finite or too short become the up vector, locations that
// are not finite the origin. TRUE when any hit was found.
UBOOL OverlapCachedPrimitives(const FPawnCollisionCache& Cache, const FVector& Location, const FVector& Extent,
                              UBOOL bUseBlockList, FCheckResultList& Hits);

// A box of Extent (a line when zero) swept from Start to End through the block list or the touch
// list: as the overlap, the world's moving blockers first, then per primitive its closest element
// hit; all hits sorted by time (equal times keep that order). Times are exact: the mover keeps its
// own distance from what it hits. TRUE when something was hit.
UBOOL LineCheckCachedPrimitives(const FPawnCollisionCache& Cache, const FVector& Start, const FVector& End,
                                const FVector& Extent, UBOOL bUseBlockList, FCheckResultList& Hits);
