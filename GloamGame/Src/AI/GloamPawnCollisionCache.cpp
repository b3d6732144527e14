/*
 * Gathers the collision around a pawn's move once, then answers overlap and line checks from that
 * gathered set. BuildPrimitiveCache must run first; it sorts what it finds into a blocking and a
 * touching list, whose entries are index ranges into one shared element array. The arrays live on
 * the thread's memory stack, so the caller must hold a mark around the build and its checks, and
 * the cache is dead once that mark goes. When the world has a physics scene, moving blockers are
 * asked of the world at check time instead of being read from the cache.
 */
#include "GloamPawnCollisionCache.h"

#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "RigidBodyPhysics.h"
#include "UnEngine.h"
#include "UnLevel.h"
#include "UnLevelGeometry.h"
#include "UnPawn.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <algorithm>
#include <memory>
#include <type_traits>

// Popping a memory mark runs no destructors, so a member that owns memory would leak here.
static_assert(std::is_trivially_destructible_v<FPawnCollisionShape> &&
                  std::is_trivially_destructible_v<FPrimitiveCacheEntry>,
              "the cache is released with its memory mark");

namespace {

// The game's extra channels: the hero's and the NPCs' pawns see what answers them.
DWORD GetGameChannelFlags(const APawn* Pawn) {
  DWORD Flags = 0;
  if (Pawn->IsA(AGloamPawn_Hero::StaticClass())) Flags |= TRACE_GameChannel12;
  if (Pawn->IsA(AGloamPawn_NPC::StaticClass())) Flags |= TRACE_GameChannel13;
  return Flags;
}

UPhysicalMaterial* GetDefaultPhysMaterial() { return GEngine ? GEngine->DefaultPhysMaterial : nullptr; }

// What every hit of the cache reports, whatever piece it came from.
void FinishHit(FCheckResult& Hit, const FPawnCollisionShape& Object) {
  Hit.CollisionShape = const_cast<FPawnCollisionShape*>(&Object);
  Hit.Actor = Object.Actor;
  // Level elements have no component, so a material set by the level's own check is kept and the
  // default fills in only when there is none.
  if (Object.Component) {
    Hit.Component = Object.Component;
    Hit.PhysMaterial = Object.Component->GetHitPhysMaterial(Hit);
  }
  if (!Hit.PhysMaterial) Hit.PhysMaterial = GetDefaultPhysMaterial();
  FCollisionQuery::RepairHit(Hit);
}

// Turns the surface's prohibitions into permissions: flags of 0 give both, and SURFACE_NoFloor
// alone leaves only PHYSOBJ_CanStepUpOn.
DWORD SurfaceMoveFlags(DWORD SurfaceFlags) {
  DWORD Flags = 0;
  if (!(SurfaceFlags & SURFACE_NoStepUp)) Flags |= PHYSOBJ_CanStepUpOn;
  if (!(SurfaceFlags & SURFACE_NoFloor)) Flags |= PHYSOBJ_CanBeFloor;
  return Flags;
}

// Without an actor to forbid it, both stepping up and standing are allowed.
DWORD ActorMoveFlags(const AActor* Actor) {
  DWORD Flags = 0;
  if (!Actor || Actor->bCanStepUpOn) Flags |= PHYSOBJ_CanStepUpOn;
  if (!Actor || Actor->bCanBeBaseForPawns) Flags |= PHYSOBJ_CanBeFloor;
  return Flags;
}

// Triangle elements keep bounds per run of triangles; a test farther than the margin from a run's
// bounds cannot meet its triangles.
constexpr INT TrianglesPerRun = 2;
constexpr FLOAT RunMargin = COLLISION_SKIN + 1.f;

// Growing the box by the extent lets a swept box be tested as a line. From 0 to 100 with an extent
// of 20, the result runs from -20 to 120, plus the margin on both sides.
FBox GrowBox(const FVector& Min, const FVector& Max, const FVector& Extent) {
  const FVector Grow = Extent.GetAbs() + FVector(RunMargin, RunMargin, RunMargin);
  return FBox(Min - Grow, Max + Grow);
}

// The element's triangles that a test within Reach may meet, in their order, on Mem when only some
// of them; null when none.
const INT* GetReachableTriangles(FMemStack& Mem, const FPawnCollisionShape& Element, const FBox& Reach,
                                 INT& OutNum) {
  OutNum = Element.NumTriangles;
  if (!Element.RunBounds) return Element.Triangles;
  // Rounded up, so 5 triangles make 3 runs and the last one holds a single triangle.
  const INT NumRuns = (Element.NumTriangles + TrianglesPerRun - 1) / TrianglesPerRun;
  INT* List = nullptr;
  INT Num = 0;
  // Nothing is copied until a run is passed over. With 5 triangles and only the middle run out of
  // reach, the first run just counts 2, the second allocates the list and copies those 2, and the
  // third appends 1, giving 3. When every run is reachable the element's own array is returned.
  for (INT Run = 0; Run < NumRuns; ++Run) {
    const INT First = Run * TrianglesPerRun;
    const INT Count = Min(TrianglesPerRun, Element.NumTriangles - First);
    if (Element.RunBounds[Run].Intersect(Reach)) {
      if (List) std::copy(Element.Triangles + First, Element.Triangles + First + Count, List + Num);
      Num += Count;
    } else if (!List) {
      // The first run passed over: from here on the reachable ones are listed.
      List = Mem.New<INT>(Element.NumTriangles);
      std::copy(Element.Triangles, Element.Triangles + Num, List);
    }
  }
  OutNum = Num;
  if (Num == 0) return nullptr;
  return List ? List : Element.Triangles;
}

// The pawn's own primitives: what rides on it, its owners and what it owns. Owner chains are
// walked a bounded number of links, as base chains are.
UBOOL IsOwnPrimitive(const APawn* Pawn, const AActor* Actor) {
  // Primitives without an actor are never the pawn's own.
  if (!Actor) return FALSE;
  if (Actor == Pawn || Actor->IsBasedOn(Pawn)) return TRUE;
  INT Steps = 0;
  // The step limit also ends the walk if the owners form a loop.
  for (const AActor* Link = Pawn->Owner; Link && Steps < 1024; Link = Link->Owner, ++Steps) {
    if (Link == Actor) return TRUE;
  }
  Steps = 0;
  for (const AActor* Link = Actor->Owner; Link && Steps < 1024; Link = Link->Owner, ++Steps) {
    if (Link == Pawn) return TRUE;
  }
  return FALSE;
}

// Room for Count values on Mem, left for the caller to construct.
template <class T> T* PushArray(FMemStack& Mem, INT Count) {
  // No constructor runs here, so each slot must be constructed or fully written before it is read.
  return reinterpret_cast<T*>(Mem.PushBytes(FMemStack::ByteCountFor(Count, sizeof(T)), Max<INT>(alignof(T), 8)));
}

// Entries index their elements with 16 bits.
constexpr INT MaxCacheElements = 0xFFFF;

// Appends elements and entries to a cache under construction. The elements of one primitive must
// be added in one go and closed with AddEntry before the next primitive starts, since an entry can
// describe only one unbroken range.
struct FCacheBuilder {
  FPawnCollisionCache& Cache;
  FMemStack& Mem;
  INT ElementCapacity = 0;

  // Moves the elements to a larger block. Entries store indices, not addresses, and so stay right
  // after a move; a pointer from NewElement does not survive the next growth.
  void ReserveElements(INT Count) {
    if (Count <= ElementCapacity) return;
    // The old block stays on the stack until the caller's mark: no record points into it yet.
    FPawnCollisionShape* Grown = PushArray<FPawnCollisionShape>(Mem, Count);
    std::uninitialized_copy(Cache.Elements, Cache.Elements + Cache.NumElements, Grown);
    Cache.Elements = Grown;
    ElementCapacity = Count;
  }

  // Returns null once 65535 elements exist. Otherwise a full block doubles, starting from at least
  // 16, which keeps the number of copies low.
  FPawnCollisionShape* NewElement() {
    if (Cache.NumElements >= MaxCacheElements) return nullptr;
    if (Cache.NumElements == ElementCapacity) ReserveElements(Max(ElementCapacity * 2, 16));
    return new (&Cache.Elements[Cache.NumElements++]) FPawnCollisionShape;
  }

  // Closes the range from First to the current end. For First = 10 and 13 elements in the cache,
  // the entry covers 10, 11 and 12. An empty range adds no entry. Both values fit in 16 bits
  // because NewElement stops at MaxCacheElements.
  void AddEntry(const FCollisionHashElement* Primitive, INT First, UBOOL bBlocking) {
    const INT Count = Cache.NumElements - First;
    if (Count <= 0) return;
    FPrimitiveCacheEntry& Entry =
        bBlocking ? Cache.BlockList[Cache.BlockCount++] : Cache.TouchList[Cache.TouchCount++];
    Entry.Primitive = Primitive;
    Entry.FirstElement = (WORD)First;
    Entry.NumElements = (WORD)Count;
  }

  // The level's triangles in the box, one element per surface; then its shapes in the box. The
  // level blocks as one primitive.
  void AddLevel(const FLevelGeometry& Level, INT LevelIndex, AActor* WorldInfo) {
    const INT First = Cache.NumElements;
    const FCollisionTriangleMesh& Mesh = Level.GetMesh();
    const TArray<FCollisionSurface>& Surfaces = Level.GetSurfaces();
    auto NewLevelElement = [&](INT Surface) {
      FPawnCollisionShape* Element = NewElement();
      if (!Element) return Element;
      Element->Level = &Level;
      Element->LevelIndex = LevelIndex;
      Element->Actor = WorldInfo;
      // A surface index outside the list counts as a surface without flags, which may be both
      // stepped up on and stood on.
      Element->Flags = PHYSOBJ_Blocking |
                       SurfaceMoveFlags(Surfaces.IsValidIndex(Surface) ? Surfaces[Surface].Flags : 0);
      return Element;
    };
    if (Mesh.GetNumTriangles() > 0) {
      const FCollisionTriangleMesh::FTriangleGather Gather = Mesh.GatherTriangles(Mem, Cache.Box);
      if (Gather.Num > 0) {
        // Sorting needs a writable copy. It sits on the memory stack, because the elements keep
        // pointing into it after this method returns.
        INT* Sorted = Mem.New<INT>(Gather.Num);
        std::copy(Gather.Triangles, Gather.Triangles + Gather.Num, Sorted);
        const TArray<FCollisionTriangle>& Triangles = Mesh.GetTriangles();
        const TArray<FVector>& Vertices = Mesh.GetVertices();
        // By surface, each surface's triangles in index order as the mesh's own checks visit them
        // (std::sort needs no buffer, unlike a stable sort).
        std::sort(Sorted, Sorted + Gather.Num, [&](INT A, INT B) {
          return Triangles[A].SurfaceIndex != Triangles[B].SurfaceIndex
                     ? Triangles[A].SurfaceIndex < Triangles[B].SurfaceIndex
                     : A < B;
        });
        // Each pass takes one stretch of equal surfaces. Sorted surfaces 3, 3, 3, 7 give an
        // element of 3 triangles and then one of 1, with 2 runs and 1 run of bounds.
        for (INT FirstTriangle = 0; FirstTriangle < Gather.Num;) {
          const WORD Surface = Triangles[Sorted[FirstTriangle]].SurfaceIndex;
          INT Last = FirstTriangle + 1;
          while (Last < Gather.Num && Triangles[Sorted[Last]].SurfaceIndex == Surface) ++Last;
          FPawnCollisionShape* Element = NewLevelElement(Surface);
          if (!Element) break;
          Element->Triangles = Sorted + FirstTriangle;
          Element->NumTriangles = Last - FirstTriangle;
          const INT NumRuns = (Element->NumTriangles + TrianglesPerRun - 1) / TrianglesPerRun;
          FBox* RunBounds = PushArray<FBox>(Mem, NumRuns);
          for (INT Run = 0; Run < NumRuns; ++Run) {
            FBox Bounds;
            // Clamped to the end of this surface, so an odd last run does not take in a triangle
            // of the next one.
            const INT RunEnd = Min(FirstTriangle + (Run + 1) * TrianglesPerRun, Last);
            for (INT t = FirstTriangle + Run * TrianglesPerRun; t < RunEnd; ++t) {
              for (INT Corner : Triangles[Sorted[t]].Vertex) Bounds += Vertices[Corner];
            }
            new (&RunBounds[Run]) FBox(Bounds);
          }
          Element->RunBounds = RunBounds;
          FirstTriangle = Last;
        }
      }
    }
    for (INT i = 0; i < Level.GetNumShapes(); ++i) {
      if (!Level.GetShape(i).GetBounds().Intersect(Cache.Box)) continue;
      FPawnCollisionShape* Element = NewLevelElement(Level.GetShapeSurface(i));
      if (!Element) break;
      Element->ShapeIndex = i;
    }
    // The null primitive marks the entry as the level's; later code tests for it before reading an
    // actor or component.
    AddEntry(nullptr, First, TRUE);
  }

  // Adds one gathered primitive as blocking, touching or not at all. The channel is tested first,
  // then whether it blocks the pawn; a primitive without an actor has only its own flags to go by
  // and can block but not touch.
  void AddPrimitive(const FCollisionHashElement& Primitive, DWORD ElementFlags, TArray<FCollisionShape>& Scratch) {
    APawn* Pawn = Cache.Pawn;
    AActor* Actor = Primitive.Actor;
    if (Primitive.ChannelResponse.IgnoresChannel(Cache.Channel)) return;
    const UBOOL bBlocking =
        Actor ? Pawn->IsBlockedBy(Actor, Primitive.Component) : (Primitive.Flags & CEF_BlockActors) != 0;
    // Touches need both sides to collide with actors.
    if (!bBlocking && (!Actor || !Actor->bCollideActors || !Pawn->bCollideActors)) return;
    Scratch.Reset();
    AppendPrimitiveCollisionElements(Primitive, Scratch, ElementFlags, Cache.Channel);
    // A primitive whose elements do not all fit is left out whole: a part of it would hit as all.
    if (Scratch.Num() == 0 || Cache.NumElements + Scratch.Num() > MaxCacheElements) return;
    const INT First = Cache.NumElements;
    // Room for the whole primitive is made up front. Together with the limit check above, this
    // means NewElement cannot return null in the loop.
    ReserveElements(First + Scratch.Num());
    // The same flags go on each element of the primitive, so any one of them can answer for the
    // step and floor rules.
    const DWORD Flags = (bBlocking ? PHYSOBJ_Blocking : 0) | ActorMoveFlags(Actor);
    for (const FCollisionShape& Shape : Scratch) {
      FPawnCollisionShape* Element = NewElement();
      Element->Shape = Shape;
      Element->Component = Primitive.Component;
      Element->Actor = Actor;
      Element->Flags = Flags;
    }
    AddEntry(&Primitive, First, bBlocking);
  }
};

// The world's moving blockers (movers, simulated bodies), asked where they stand now.
struct FMovingBlockerFilter : FCollisionElementFilter {
  APawn* Pawn;
  explicit FMovingBlockerFilter(APawn* InPawn) : Pawn(InPawn) {}
  UBOOL Accept(const FCollisionHashElement& Element, DWORD) const override {
    AActor* Actor = Element.Actor;
    return Actor && !IsOwnPrimitive(Pawn, Actor) && !Actor->IsPendingKillActor() && Actor->IsEncroacher() &&
           Pawn->IsBlockedBy(Actor, Element.Component);
  }
};

// The world answers for its moving blockers while it simulates bodies; the cache keeps their
// shapes only for the touch list and worlds without a scene.
UBOOL HasWorldStage(const FPawnCollisionCache& Cache, UBOOL bUseBlockList) {
  return bUseBlockList && Cache.World && Cache.Pawn && GetWorldPhysXScene(Cache.World) != nullptr;
}

// Uses the same IsEncroacher test as FMovingBlockerFilter. The two must stay in step, or a
// primitive would be reported twice or missed by both. The level's entry has no primitive and is
// always answered from the cache.
UBOOL IsAnsweredByWorld(const FPrimitiveCacheEntry& Entry) {
  const AActor* Actor = Entry.Primitive ? Entry.Primitive->Actor : nullptr;
  return Actor && Actor->IsEncroacher();
}

// A world hit of a primitive the cache holds reports its element, so walking reads its step and
// floor rules as from the cache.
void FinishWorldHit(const FPawnCollisionCache& Cache, FCheckResult& Hit) {
  // The copy still points into the world's own result list, so it is cut loose before it joins
  // another.
  Hit.Next = nullptr;
  for (DWORD i = 0; i < Cache.BlockCount; ++i) {
    const FPrimitiveCacheEntry& Entry = Cache.BlockList[i];
    if (Entry.Primitive && Entry.Primitive->Component == Hit.Component) {
      // The first element is enough, because the elements of a primitive share their move flags. A
      // blocker not found among the entries keeps the shape value it came with.
      Hit.CollisionShape = &Cache.Elements[Entry.FirstElement];
      break;
    }
  }
  if (Hit.Component) Hit.PhysMaterial = Hit.Component->GetHitPhysMaterial(Hit);
  if (!Hit.PhysMaterial) Hit.PhysMaterial = GetDefaultPhysMaterial();
  FCollisionQuery::RepairHit(Hit);
}

// The world's answers for the moving blockers join the cached primitives' hits, finished alike.
void AddWorldHits(const FPawnCollisionCache& Cache, FCheckResult* _First, FCheckResultList& Hits) {
  for (FCheckResult* Hit = _First; Hit; Hit = Hit->GetNext()) {
    // A copy, so that the loop can still follow the original's next pointer.
    FCheckResult Copy = *Hit;
    FinishWorldHit(Cache, Copy);
    Hits.Add(*Cache.Mem, Copy);
  }
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Records.

UBOOL FPawnCollisionShape::LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                                DWORD TraceFlags) const {
  // Works on a local hit, so the caller's Result stays untouched when the path is clear. As in the
  // engine's own checks, TRUE means nothing was hit.
  FCheckResult Hit;
  UBOOL bClear;
  // An element is one of three kinds: a set of level triangles, a single level shape, or a
  // component's shape when there is no level.
  if (Level && Triangles) {
    FMemStack& Mem = GetThreadMemStack();
    // Frees the list of reachable triangles on leaving this block. The cache lies below the mark
    // and is not affected.
    FMemMark Mark(Mem);
    INT Num = 0;
    // The box spans the whole path, whichever way it runs. A null list means no run of triangles
    // is near enough, and the level is not asked at all.
    const INT* Reachable =
        GetReachableTriangles(Mem, *this, GrowBox(Start.ComponentMin(End), Start.ComponentMax(End), Extent), Num);
    bClear = !Reachable || Level->LineCheckTriangles(Hit, End, Start, Extent, TraceFlags, Reachable, Num);
  } else if (Level) {
    bClear = Level->LineCheckShape(ShapeIndex, Hit, End, Start, Extent, TraceFlags);
  } else {
    bClear = Shape.LineCheck(Hit, End, Start, Extent, TraceFlags);
  }
  if (bClear) return TRUE;
  Hit.LevelIndex = LevelIndex;
  FinishHit(Hit, *this);
  // Keeps the caller's chain: the assignment below would otherwise overwrite its next pointer.
  Hit.Next = Result.Next;
  Result = Hit;
  return FALSE;
}

// The counterpart of LineCheck for a box at rest, with the same three kinds of element and the
// same meaning of TRUE. The reach is a single point grown by the extent.
UBOOL FPawnCollisionShape::PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent,
                                 DWORD TraceFlags) const {
  FCheckResult Hit;
  UBOOL bClear;
  if (Level && Triangles) {
    FMemStack& Mem = GetThreadMemStack();
    FMemMark Mark(Mem);
    INT Num = 0;
    const INT* Reachable = GetReachableTriangles(Mem, *this, GrowBox(Location, Location, Extent), Num);
    bClear = !Reachable || Level->PointCheckTriangles(Hit, Location, Extent, TraceFlags, Reachable, Num);
  } else if (Level) {
    bClear = Level->PointCheckShape(ShapeIndex, Hit, Location, Extent, TraceFlags);
  } else {
    bClear = Shape.PointCheck(Hit, Location, Extent, TraceFlags);
  }
  if (bClear) return TRUE;
  Hit.LevelIndex = LevelIndex;
  FinishHit(Hit, *this);
  Hit.Next = Result.Next;
  Result = Hit;
  return FALSE;
}

// ----------------------------------------------------------------------------------------------
// The cache.

DWORD GetHitMoveFlags(const FCheckResult& Hit) {
  // Asks the most specific source first: the cached element, then the level surface that was hit,
  // then the actor. A hit that did not come from the cache is thus judged by the same rules.
  const DWORD Mask = PHYSOBJ_CanStepUpOn | PHYSOBJ_CanBeFloor;
  if (Hit.CollisionShape) return Hit.CollisionShape->Flags & Mask;
  if (!Hit.Component && Hit.Level) {
    const TArray<FCollisionSurface>& Surfaces = Hit.Level->Geometry.GetSurfaces();
    return SurfaceMoveFlags(Surfaces.IsValidIndex(Hit.SurfaceIndex) ? Surfaces[Hit.SurfaceIndex].Flags : 0);
  }
  return ActorMoveFlags(Hit.Actor);
}

// A pawn that collides with neither world nor actors, or a null one, keeps just the material flag.
DWORD GetPawnMoveTraceFlags(const APawn* Pawn) {
  DWORD Flags = TRACE_Material;
  if (!Pawn) return Flags;
  if (Pawn->bCollideWorld) Flags |= TRACE_World;
  if (Pawn->bCollideActors) Flags |= TRACE_Pawns | TRACE_Volumes | TRACE_Others;
  return Flags;
}

// Start and End are opposite corners of the region to cover and may come in any order. Checks made
// later should stay inside that region, extent included, because geometry outside it was not
// gathered. A null pawn, or one without a world, leaves an empty cache that reports no hits.
void BuildPrimitiveCache(FPawnCollisionCache& Cache, APawn* Pawn, DWORD ElementFlags, const FVector& Start,
                         const FVector& End) {
  FMemStack& Mem = GetThreadMemStack();
  Cache = FPawnCollisionCache();
  Cache.Mem = &Mem;
  Cache.Pawn = Pawn;
  Cache.World = Pawn ? Pawn->GetWorld() : nullptr;
  if (const AGloamPawn* GamePawn = Cast<AGloamPawn>(Pawn)) Cache.Channel = GamePawn->mMoveChannel;
  Cache.Box = FBox(Start.ComponentMin(End), Start.ComponentMax(End));
  if (!Cache.World) return;
  Cache.TraceFlags = GetPawnMoveTraceFlags(Pawn) | GetGameChannelFlags(Pawn);
  UWorld* World = Cache.World;

  // The gather's candidates are on the stack until the caller's mark goes; the elements copy what
  // they need from them.
  TCollisionElementFilter Filter([Pawn](const FCollisionHashElement& Element, DWORD TraceFlags) {
    AActor* Actor = Element.Actor;
    if (!Actor) return true;
    if (Actor->IsPendingKillActor()) return false;
    return IsOwnPrimitive(Pawn, Actor) || Actor->ShouldTrace(Element.Component, Pawn, TraceFlags) != 0;
  });
  const FCollisionGather Gather = World->GetCollisionHash().GatherBox(Mem, Cache.Box.GetCenter(), Cache.Box.GetExtent(),
                                                                      Cache.TraceFlags, &Filter);
  INT Num = Gather.Num;
  Cache.Primitives = Mem.New<const FCollisionHashElement*>(Max(Num, 1));
  std::copy(Gather.Elements, Gather.Elements + Num, Cache.Primitives);
  // Removes the pawn's own primitives by moving the last kept one into the gap. From A, own, B: B
  // is kept, then own is replaced by B, leaving A, B. Going backwards means the one moved in has
  // already been tested; the order is not preserved.
  for (INT i = Num - 1; i >= 0; --i) {
    if (IsOwnPrimitive(Pawn, Cache.Primitives[i]->Actor)) Cache.Primitives[i] = Cache.Primitives[--Num];
  }
  Cache.NumPrimitives = Num;

  const TArray<const FLevelGeometry*>& Levels = World->GetLevelGeometry();
  const UBOOL bLevels = (Cache.TraceFlags & TRACE_Level) != 0;
  // Each level and each primitive adds at most one entry, to one list or the other, so this size
  // suffices for both even if everything lands in the same one.
  const INT NumEntries = Num + (bLevels ? Levels.Num() : 0);
  Cache.BlockList = PushArray<FPrimitiveCacheEntry>(Mem, Max(NumEntries, 1));
  Cache.TouchList = PushArray<FPrimitiveCacheEntry>(Mem, Max(NumEntries, 1));
  FCacheBuilder Builder{Cache, Mem};
  // A first estimate of one element per entry; the array grows when primitives have more.
  Builder.ReserveElements(Max(NumEntries, 1));
  if (bLevels) {
    for (INT i = 0; i < Levels.Num(); ++i) {
      if (Levels[i]) Builder.AddLevel(*Levels[i], i, World->GetWorldInfo());
    }
  }
  // Kept between builds so that a steady move allocates nothing.
  thread_local TArray<FCollisionShape> Scratch;
  for (INT i = 0; i < Num; ++i) Builder.AddPrimitive(*Cache.Primitives[i], ElementFlags, Scratch);
}

// Reports at most one hit for each entry. The return value is TRUE when something was hit, the
// opposite of the element checks it calls.
UBOOL OverlapCachedPrimitives(const FPawnCollisionCache& Cache, const FVector& Location, const FVector& Extent,
                              UBOOL bUseBlockList, FCheckResultList& Hits) {
  // Earlier results are dropped, not added to. A cache that was never built has no memory stack
  // and reports no hits.
  Hits = FCheckResultList();
  if (!Cache.Mem) return FALSE;
  FMemStack& Mem = *Cache.Mem;
  // The stop flag is masked out because the caller wants a hit from each primitive met, not just
  // the first.
  const DWORD TraceFlags = Cache.TraceFlags & ~TRACE_StopAtAnyHit;
  const UBOOL bWorld = HasWorldStage(Cache, bUseBlockList);
  if (bWorld) {
    const FMovingBlockerFilter Filter(Cache.Pawn);
    AddWorldHits(Cache,
                 Cache.World->GetCollisionHash().MultiPointCheck(Mem, Location, Extent, TraceFlags, Cache.Channel, &Filter),
                 Hits);
  }
  const FPrimitiveCacheEntry* Entries = Cache.GetList(bUseBlockList);
  const DWORD Count = Cache.GetCount(bUseBlockList);
  for (DWORD i = 0; i < Count; ++i) {
    const FPrimitiveCacheEntry& Entry = Entries[i];
    if (bWorld && IsAnsweredByWorld(Entry)) continue;
    for (INT e = 0; e < Entry.NumElements; ++e) {
      FCheckResult Hit;
      if (!Cache.Elements[Entry.FirstElement + e].PointCheck(Hit, Location, Extent, TraceFlags)) {
        Hits.Add(Mem, Hit);
        // One overlapping element is enough to report the primitive.
        break;
      }
    }
  }
  return Hits.Num() > 0;
}

// Reports the earliest hit of each entry along the path, sorted by time. TRUE means something was
// hit, as in OverlapCachedPrimitives.
UBOOL LineCheckCachedPrimitives(const FPawnCollisionCache& Cache, const FVector& Start, const FVector& End,
                                const FVector& Extent, UBOOL bUseBlockList, FCheckResultList& Hits) {
  Hits = FCheckResultList();
  if (!Cache.Mem) return FALSE;
  FMemStack& Mem = *Cache.Mem;
  const DWORD TraceFlags = (Cache.TraceFlags & ~TRACE_StopAtAnyHit) | TRACE_Accurate;
  const UBOOL bWorld = HasWorldStage(Cache, bUseBlockList);
  if (bWorld) {
    const FMovingBlockerFilter Filter(Cache.Pawn);
    AddWorldHits(Cache,
                 Cache.World->GetCollisionHash().MultiLineCheck(Mem, End, Start, Extent, TraceFlags, Cache.Channel, &Filter),
                 Hits);
  }
  const FPrimitiveCacheEntry* Entries = Cache.GetList(bUseBlockList);
  const DWORD Count = Cache.GetCount(bUseBlockList);
  for (DWORD i = 0; i < Count; ++i) {
    const FPrimitiveCacheEntry& Entry = Entries[i];
    if (bWorld && IsAnsweredByWorld(Entry)) continue;
    // Past the end of the path, so that a hit at its very end still counts.
    FCheckResult Best(1.0001f);
    UBOOL bFound = FALSE;
    // All elements are tried, since they are not ordered along the path. If two of them are hit at
    // 0.6 and 0.3, the second replaces the first and one hit at 0.3 is reported; at equal times
    // the earlier element stays.
    for (INT e = 0; e < Entry.NumElements; ++e) {
      FCheckResult Hit;
      if (!Cache.Elements[Entry.FirstElement + e].LineCheck(Hit, End, Start, Extent, TraceFlags) &&
          Hit.Time < Best.Time) {
        Best = Hit;
        bFound = TRUE;
      }
    }
    if (bFound) Hits.Add(Mem, Best);
  }
  // World hits were added first and cached ones after, so the sort is what puts the nearest of
  // both at the head.
  Hits.SortByTime();
  return Hits.Num() > 0;
}
