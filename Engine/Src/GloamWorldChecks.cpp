// The game's shaped checks: convex shapes placed or swept through the world by the collision
// query layer, and the engine's extent line check turned to the game's cylinder for the actors
// the game names.
#include "CollisionQuery.h"

#include "FMemStack.h"
#include "UnActor.h"
#include "UnWorld.h"

TMulticastHook<bool(const AActor*)> UWorld::OnUsesGameCollisionShape;

namespace {

// The query's hits over the primitives its channel filter passes: never the source, only what its
// trace test lets by, and with TRACE_Blocking only what blocks it.
void GatherShapeHits(const FCollisionQuery& Query, AActor* SourceActor, DWORD TraceFlags,
                     TArray<FCollisionQueryHit>& Hits) {
  const FCollisionActorFilter Test(FCollisionActorFilter::Variant_Plain, SourceActor, nullptr,
                                   (TraceFlags & TRACE_Blocking) ? TRUE : FALSE);
  const FChannelFilter Filter(Test);
  FCollisionQuery::GatherHits(Query, &Filter, Hits);
}

INT FirstHit(const TArray<FCollisionQueryHit>& Hits, FCheckResult& Hit) {
  if (Hits.Num() == 0) return 1;
  Hits(0).ToCheckResult(Hit);
  return 0;
}

}  // namespace

INT UWorld::GloamSingleLineCheck(FCheckResult& Hit, const FGloamConvexShape& Shape, DWORD TraceFlags, INT Mode,
                                 AActor* SourceActor) {
  FMemMark Mark(GetThreadMemStack());
  TArray<FCollisionQueryHit> Hits;
  GatherShapeHits(FCollisionQuery::ShapeOverlap(Shape, MapTraceFlagsToCollisionChannels(TraceFlags), (DWORD)Mode),
                  SourceActor, TraceFlags, Hits);
  return FirstHit(Hits, Hit);
}

INT UWorld::GloamMultiLineCheck(FCheckResult& Hit, AActor* SourceActor, const FVector& End, const FVector& Start,
                                const FGloamConvexShape& Shape, DWORD TraceFlags, INT Mode) {
  FMemMark Mark(GetThreadMemStack());
  TArray<FCollisionQueryHit> Hits;
  GatherShapeHits(
      FCollisionQuery::ShapeSweep(Start, End, Shape, MapTraceFlagsToCollisionChannels(TraceFlags), (DWORD)Mode),
      SourceActor, TraceFlags, Hits);
  return FirstHit(Hits, Hit);
}

FCheckResult* UWorld::GloamMultiLineCheckHits(FMemStack& Mem, AActor* SourceActor, const FVector& End,
                                              const FVector& Start, const FGloamConvexShape& Shape, DWORD TraceFlags,
                                              INT Mode) {
  TArray<FCollisionQueryHit> Hits;
  {
    FMemMark Mark(GetThreadMemStack());
    GatherShapeHits(
        FCollisionQuery::ShapeSweep(Start, End, Shape, MapTraceFlagsToCollisionChannels(TraceFlags), (DWORD)Mode),
        SourceActor, TraceFlags, Hits);
  }
  FCheckResultList List;
  for (const FCollisionQueryHit& QueryHit : Hits) {
    FCheckResult Result(1.f);
    QueryHit.ToCheckResult(Result);
    List.Add(Mem, Result);
  }
  return List.GetHead();
}

UBOOL UWorld::UsesGameShapeForExtentCheck(const AActor* SourceActor, DWORD TraceFlags, const FVector& Extent) {
  if (!(TraceFlags & TRACE_GameShape)) return FALSE;
  if (Extent.X == 0.f && Extent.Y == 0.f && Extent.Z == 0.f) return FALSE;
  return OnUsesGameCollisionShape.BroadcastUntilHandled(SourceActor) ? TRUE : FALSE;
}

UBOOL UWorld::GameShapeSingleLineCheck(FCheckResult& Hit, AActor* SourceActor, const FVector& End,
                                       const FVector& Start, DWORD TraceFlags, const FVector& Extent) {
  const FCollisionQueryCylinder Cylinder(FVector(), Extent.X, Extent.Z);
  FCheckResult Result(1.f);
  if (GloamMultiLineCheck(Result, SourceActor, End, Start, Cylinder, TraceFlags, 0)) return TRUE;
  Result.Next = Hit.Next;
  Hit = Result;
  return FALSE;
}

FCheckResult* UWorld::GameShapeMultiLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start,
                                              const FVector& Extent, DWORD TraceFlags, AActor* SourceActor) {
  const FCollisionQueryCylinder Cylinder(FVector(), Extent.X, Extent.Z);
  FCheckResult* Head = GloamMultiLineCheckHits(Mem, SourceActor, End, Start, Cylinder, TraceFlags, 0);
  if (Head && (TraceFlags & TRACE_SingleResult)) Head->Next = nullptr;
  return Head;
}
