#include "GloamPawnCollisionCache.h"

#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnEngine.h"
#include "UnLevel.h"
#include "UnLevelGeometry.h"
#include "UnPawn.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <algorithm>
#include <type_traits>

static_assert(std::is_trivially_destructible_v<FPawnCollisionShape>, "records are released with their memory mark");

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
  if (Object.Component) {
    Hit.Component = Object.Component;
    Hit.PhysMaterial = Object.Component->GetHitPhysMaterial(Hit);
  }
  if (!Hit.PhysMaterial) Hit.PhysMaterial = GetDefaultPhysMaterial();
  FCollisionQuery::RepairHit(Hit);
}

DWORD SurfaceMoveFlags(DWORD SurfaceFlags) {
  DWORD Flags = 0;
  if (!(SurfaceFlags & SURFACE_NoStepUp)) Flags |= PHYSOBJ_CanStepUpOn;
  if (!(SurfaceFlags & SURFACE_NoFloor)) Flags |= PHYSOBJ_CanBeFloor;
  return Flags;
}

DWORD ActorMoveFlags(const AActor* Actor) {
  DWORD Flags = 0;
  if (!Actor || Actor->bCanStepUpOn) Flags |= PHYSOBJ_CanStepUpOn;
  if (!Actor || Actor->bCanBeBaseForPawns) Flags |= PHYSOBJ_CanBeFloor;
  return Flags;
}

struct FCacheBuilder {
  FPawnCollisionCache& Cache;
  FMemStack& Mem;
  TArray<FPawnCollisionShape*> Blocking;
  TArray<FPawnCollisionShape*> Touching;

  FPawnCollisionShape* NewObject(UBOOL bBlocking) {
    FPawnCollisionShape* Object = new (Mem) FPawnCollisionShape;
    if (bBlocking) {
      Object->Flags |= PHYSOBJ_Blocking;
      Blocking.AddItem(Object);
    } else {
      Touching.AddItem(Object);
    }
    return Object;
  }

  // The level's triangles in the box, one record per surface; then its shapes in the box.
  void AddLevel(const FLevelGeometry& Level, INT LevelIndex, AActor* WorldInfo) {
    const FCollisionTriangleMesh& Mesh = Level.GetMesh();
    const TArray<FCollisionSurface>& Surfaces = Level.GetSurfaces();
    if (Mesh.GetNumTriangles() > 0) {
      const FCollisionTriangleMesh::FTriangleGather Gather = Mesh.GatherTriangles(Mem, Cache.Box);
      if (Gather.Num > 0) {
        INT* Sorted = Mem.New<INT>(Gather.Num);
        std::copy(Gather.Triangles, Gather.Triangles + Gather.Num, Sorted);
        const TArray<FCollisionTriangle>& Triangles = Mesh.GetTriangles();
        // Stable: each surface's triangles stay in index order, as the mesh's own checks visit them.
        std::stable_sort(Sorted, Sorted + Gather.Num,
                         [&](INT A, INT B) { return Triangles[A].SurfaceIndex < Triangles[B].SurfaceIndex; });
        for (INT First = 0; First < Gather.Num;) {
          const WORD Surface = Triangles[Sorted[First]].SurfaceIndex;
          INT Last = First + 1;
          while (Last < Gather.Num && Triangles[Sorted[Last]].SurfaceIndex == Surface) ++Last;
          FPawnCollisionShape* Object = NewObject(TRUE);
          Object->Level = &Level;
          Object->LevelIndex = LevelIndex;
          Object->Triangles = Sorted + First;
          Object->NumTriangles = Last - First;
          Object->Actor = WorldInfo;
          Object->Flags |= SurfaceMoveFlags(Surfaces.IsValidIndex(Surface) ? Surfaces[Surface].Flags : 0);
          First = Last;
        }
      }
    }
    for (INT i = 0; i < Level.GetNumShapes(); ++i) {
      if (!Level.GetShape(i).GetBounds().Intersect(Cache.Box)) continue;
      FPawnCollisionShape* Object = NewObject(TRUE);
      Object->Level = &Level;
      Object->LevelIndex = LevelIndex;
      Object->ShapeIndex = i;
      Object->Actor = WorldInfo;
      const INT Surface = Level.GetShapeSurface(i);
      Object->Flags |= SurfaceMoveFlags(Surfaces.IsValidIndex(Surface) ? Surfaces[Surface].Flags : 0);
    }
  }

  void AddPrimitive(const FCollisionHashElement& Element) {
    APawn* Pawn = Cache.Pawn;
    AActor* Actor = Element.Actor;
    if (Element.ChannelResponse.IgnoresChannel(Cache.Channel)) return;
    const UBOOL bBlocking = Actor ? Pawn->IsBlockedBy(Actor, Element.Component) : (Element.Flags & CEF_BlockActors);
    // Touches need both sides to collide with actors.
    if (!bBlocking && (!Actor || !Actor->bCollideActors || !Pawn->bCollideActors)) return;
    FPawnCollisionShape* Object = NewObject(bBlocking);
    Object->Shape = Element.Shape;
    Object->Component = Element.Component;
    Object->Actor = Actor;
    Object->Flags |= ActorMoveFlags(Actor);
  }

  void Finish() {
    Cache.NumBlocking = Blocking.Num();
    Cache.Blocking = Mem.New<FPawnCollisionShape*>(Max(Blocking.Num(), 1));
    std::copy(Blocking.GetData(), Blocking.GetData() + Blocking.Num(), Cache.Blocking);
    Cache.NumTouching = Touching.Num();
    Cache.Touching = Mem.New<FPawnCollisionShape*>(Max(Touching.Num(), 1));
    std::copy(Touching.GetData(), Touching.GetData() + Touching.Num(), Cache.Touching);
  }
};

}  // namespace

// ----------------------------------------------------------------------------------------------
// Records.

UBOOL FPawnCollisionShape::LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                                DWORD TraceFlags) const {
  FCheckResult Hit;
  UBOOL bClear;
  if (Level && Triangles) {
    bClear = Level->LineCheckTriangles(Hit, End, Start, Extent, TraceFlags, Triangles, NumTriangles);
  } else if (Level) {
    bClear = Level->LineCheckShape(ShapeIndex, Hit, End, Start, Extent, TraceFlags);
  } else {
    bClear = Shape.LineCheck(Hit, End, Start, Extent, TraceFlags);
  }
  if (bClear) return TRUE;
  Hit.LevelIndex = LevelIndex;
  FinishHit(Hit, *this);
  Hit.Next = Result.Next;
  Result = Hit;
  return FALSE;
}

UBOOL FPawnCollisionShape::PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent,
                                 DWORD TraceFlags) const {
  FCheckResult Hit;
  UBOOL bClear;
  if (Level && Triangles) {
    bClear = Level->PointCheckTriangles(Hit, Location, Extent, TraceFlags, Triangles, NumTriangles);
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
  const DWORD Mask = PHYSOBJ_CanStepUpOn | PHYSOBJ_CanBeFloor;
  if (Hit.CollisionShape) return Hit.CollisionShape->Flags & Mask;
  if (!Hit.Component && Hit.Level) {
    const TArray<FCollisionSurface>& Surfaces = Hit.Level->Geometry.GetSurfaces();
    return SurfaceMoveFlags(Surfaces.IsValidIndex(Hit.SurfaceIndex) ? Surfaces[Hit.SurfaceIndex].Flags : 0);
  }
  return ActorMoveFlags(Hit.Actor);
}

DWORD GetPawnMoveTraceFlags(const APawn* Pawn) {
  DWORD Flags = TRACE_Material;
  if (!Pawn) return Flags;
  if (Pawn->bCollideWorld) Flags |= TRACE_World;
  if (Pawn->bCollideActors) Flags |= TRACE_Pawns | TRACE_Volumes | TRACE_Others;
  return Flags;
}

void BuildPawnCollisionCache(FPawnCollisionCache& Cache, APawn* Pawn, BYTE Channel, const FVector& Center,
                             const FVector& Extent) {
  FMemStack& Mem = GetThreadMemStack();
  Cache = FPawnCollisionCache();
  Cache.Mem = &Mem;
  Cache.Pawn = Pawn;
  Cache.World = Pawn ? Pawn->GetWorld() : nullptr;
  Cache.Channel = Channel;
  Cache.Box = FBox(Center - Extent.GetAbs(), Center + Extent.GetAbs());
  if (!Cache.World) return;
  Cache.TraceFlags = GetPawnMoveTraceFlags(Pawn) | GetGameChannelFlags(Pawn);

  FCacheBuilder Builder{Cache, Mem, {}, {}};
  UWorld* World = Cache.World;
  if (Cache.TraceFlags & TRACE_Level) {
    const TArray<const FLevelGeometry*>& Levels = World->GetLevelGeometry();
    for (INT i = 0; i < Levels.Num(); ++i) {
      if (Levels[i]) Builder.AddLevel(*Levels[i], i, World->GetWorldInfo());
    }
  }
  // The gather's candidates are on the stack until the caller's mark goes; the records copy what
  // they need from them.
  TCollisionElementFilter Filter([Pawn](const FCollisionHashElement& Element, DWORD TraceFlags) {
    AActor* Actor = Element.Actor;
    if (!Actor) return true;
    if (Actor == Pawn || Actor->IsPendingKillActor() || Actor->IsBasedOn(Pawn)) return false;
    return Actor->ShouldTrace(Element.Component, Pawn, TraceFlags) != 0;
  });
  const FCollisionGather Gather =
      World->GetCollisionHash().GatherBox(Mem, Center, Extent.GetAbs(), Cache.TraceFlags, &Filter);
  for (INT i = 0; i < Gather.Num; ++i) Builder.AddPrimitive(*Gather.Elements[i]);
  Builder.Finish();
}

UBOOL PawnCollisionCacheOverlap(const FPawnCollisionCache& Cache, const FVector& Location, const FVector& Extent,
                                UBOOL bBlocking, FCheckResultList& OutHits, UBOOL bWithDynamic) {
  if (!Cache.Mem) return FALSE;
  FMemStack& Mem = *Cache.Mem;
  FPawnCollisionShape* const* Objects = bBlocking ? Cache.Blocking : Cache.Touching;
  const INT Num = bBlocking ? Cache.NumBlocking : Cache.NumTouching;
  const DWORD TraceFlags = Cache.TraceFlags & ~TRACE_StopAtAnyHit;
  UBOOL bFound = FALSE;
  for (INT i = 0; i < Num; ++i) {
    FCheckResult Hit;
    if (!Objects[i]->PointCheck(Hit, Location, Extent, TraceFlags)) {
      OutHits.Add(Mem, Hit);
      bFound = TRUE;
    }
  }
  if (bBlocking && bWithDynamic && Cache.World) {
    // Movers and simulated bodies move during the frame: they are asked where they stand now.
    APawn* Pawn = Cache.Pawn;
    TCollisionElementFilter Filter([Pawn](const FCollisionHashElement& Element, DWORD) {
      AActor* Actor = Element.Actor;
      return Actor && Actor != Pawn && !Actor->IsPendingKillActor() && Actor->IsEncroacher() &&
             Pawn->IsBlockedBy(Actor, Element.Component);
    });
    for (FCheckResult* Hit = Cache.World->GetCollisionHash().MultiPointCheck(Mem, Location, Extent, TraceFlags,
                                                                             Cache.Channel, &Filter);
         Hit; Hit = Hit->GetNext()) {
      FCheckResult Copy = *Hit;
      Copy.Next = nullptr;
      if (Copy.Component) Copy.PhysMaterial = Copy.Component->GetHitPhysMaterial(Copy);
      if (!Copy.PhysMaterial) Copy.PhysMaterial = GetDefaultPhysMaterial();
      OutHits.Add(Mem, Copy);
      bFound = TRUE;
    }
  }
  return bFound;
}

UBOOL PawnCollisionCacheSweep(const FPawnCollisionCache& Cache, const FVector& Start, const FVector& End,
                              const FVector& Extent, UBOOL bBlocking, FCheckResultList& OutHits, UBOOL bAllHits) {
  if (!Cache.Mem) return FALSE;
  FMemStack& Mem = *Cache.Mem;
  FPawnCollisionShape* const* Objects = bBlocking ? Cache.Blocking : Cache.Touching;
  const INT Num = bBlocking ? Cache.NumBlocking : Cache.NumTouching;
  const DWORD TraceFlags = (Cache.TraceFlags & ~TRACE_StopAtAnyHit) | TRACE_Accurate;
  if (bAllHits) {
    FCheckResultList Hits;
    for (INT i = 0; i < Num; ++i) {
      FCheckResult Hit;
      if (!Objects[i]->LineCheck(Hit, End, Start, Extent, TraceFlags)) Hits.Add(Mem, Hit);
    }
    if (Hits.Num() == 0) return FALSE;
    Hits.SortByTime();
    for (FCheckResult* Hit = Hits.GetHead(); Hit; Hit = Hit->GetNext()) OutHits.Add(Mem, *Hit);
    return TRUE;
  }
  FCheckResult Best;
  UBOOL bFound = FALSE;
  for (INT i = 0; i < Num; ++i) {
    FCheckResult Hit;
    if (Objects[i]->LineCheck(Hit, End, Start, Extent, TraceFlags)) continue;
    if (!bFound || Hit.Time < Best.Time) {
      Best = Hit;
      bFound = TRUE;
    }
  }
  if (bFound) OutHits.Add(Mem, Best);
  return bFound;
}
