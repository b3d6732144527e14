// The game's shape checks: convex shapes placed or swept through the world by the collision query
// layer, and the engine's extent line check turned to the game's cylinder for the actors the game
// names.
#include "CollisionQuery.h"

#include "FMemStack.h"
#include "UnActor.h"
#include "UnMaterial.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"

// Handlers say whether an actor is to be probed with the game's cylinder. The hook is consulted by
// UsesGameShapeForExtentCheck, and without a yes the extent checks use a box.
TMulticastHook<bool(const AActor*)> UWorld::OnUsesGameCollisionShape;

namespace {

// Every result of the query, converted on Mem, in the order given.
FCheckResult* LinkResults(FMemStack& Mem, const TArray<FCollisionQueryHit>& Hits, INT MaxResults) {
  FCheckResult* Head = nullptr;
  // Tail points at the link to fill next: Head at first, then the Next of the last result. The
  // first element so needs no case of its own, the order of Hits is kept, and an empty array
  // returns null.
  FCheckResult** Tail = &Head;
  const INT Count = Min(Hits.Num(), MaxResults);
  for (INT i = 0; i < Count; ++i) {
    // Results are allocated on Mem and are never deleted one by one; they last until the caller's
    // mark is popped.
    FCheckResult* Result = NewCheckResult(Mem);
    Hits[i].ToCheckResult(*Result);
    Result->Next = nullptr;
    *Tail = Result;
    Tail = &Result->Next;
  }
  return Head;
}

// Both kinds of check end here. The result is null when nothing was hit, otherwise a list on Mem
// whose last Next is null.
FCheckResult* RunQuery(FMemStack& Mem, const FCollisionQuery& Query, DWORD TraceFlags, AActor* SourceActor,
                       AActor* IgnoreActor, UBOOL bSweep) {
  // The filter may outlive this frame inside the iterator: it lives on Mem.
  const FTraceCandidateFilter* Filter = new (Mem)
      FTraceCandidateFilter(SourceActor, IgnoreActor, (TraceFlags & TRACE_Blocking) ? TRUE : FALSE, bSweep);
  // This flag is tested before TRACE_SingleResult and so wins when both are set. It takes
  // whichever hit the iterator yields first and looks no further.
  if (TraceFlags & TRACE_StopAtAnyHit) {
    FCollisionQueryIterator* Iterator = FCollisionQuery::CreateIterator(Query);
    if (!Iterator) return nullptr;
    // The filter has to be in place before the first call of Next, or that call would run without
    // it.
    Iterator->Filter = Filter;
    FCollisionQueryHit Hit;
    if (!Iterator->Next(Hit)) return nullptr;
    FCheckResult* Result = NewCheckResult(Mem);
    Hit.ToCheckResult(*Result);
    Result->Next = nullptr;
    return Result;
  }
  TArray<FCollisionQueryHit> Hits;
  FCollisionQuery::GatherHits(Query, Filter, Hits);
  // TRACE_SingleResult does not shorten the search: all hits are gathered, and the list is then
  // cut to the first of them.
  return LinkResults(Mem, Hits, (TraceFlags & TRACE_SingleResult) ? 1 : Hits.Num());
}

// The first result into Hit (its material as the base material), or time 1 and no actor.
UBOOL TakeFirst(FCheckResult& Hit, const FCheckResult* First) {
  // The return value follows the engine's own line checks: TRUE means that nothing was hit, FALSE
  // that Hit holds a result.
  if (!First) {
    Hit.Time = 1.f;
    Hit.Actor = nullptr;
    return TRUE;
  }
  // A copy by value, because First lies on the memory stack and goes when the caller's mark is
  // popped.
  Hit = *First;
  // The rest of the list goes with the caller's mark.
  Hit.Next = nullptr;
  if (Hit.Material) Hit.Material = Hit.Material->GetMaterial();
  return FALSE;
}

// The extent as the probe of a shape check, round Center (the origin for a sweep, whose shape
// moves with the path).
class FExtentProbe {
public:
  // Both shapes are built, and the flag picks the one that Get hands out. The cylinder takes X and
  // Z alone: an extent of (20, 40, 50) gives a box of 20, 40 and 50, but a cylinder of 20 and 50.
  FExtentProbe(const FVector& Center, const FVector& Extent, UBOOL bInCylinder)
      : Cylinder(Center, Extent.X, Extent.Z),
        Box(Extent.X, Extent.Y, Extent.Z, FTranslationMatrix(Center)),
        bCylinder(bInCylinder) {}
  // The cast gives both branches a common type. The reference points into this object, so the
  // probe has to outlive the query that uses it.
  const FGJKGeom& Get() const { return bCylinder ? static_cast<const FGJKGeom&>(Cylinder) : Box; }

private:
  FGJKGeomExtentCylinder Cylinder;
  FGJKGeomBox Box;
  UBOOL bCylinder;
};

// An exact comparison: an extent with a single non-zero component still counts as a shape.
UBOOL IsZeroExtent(const FVector& Extent) { return Extent.X == 0.f && Extent.Y == 0.f && Extent.Z == 0.f; }

// TakeFirst for the engine-style checks, whose callers keep their own Next.
UBOOL TakeFirstKeepingNext(FCheckResult& Hit, const FCheckResult* First) {
  // Unlike TakeFirst, a miss leaves Hit wholly untouched, its time and actor included, so callers
  // must go by the return value.
  if (!First) return TRUE;
  // Saved first because TakeFirst clears the link.
  FCheckResult* const Next = Hit.Next;
  TakeFirst(Hit, First);
  Hit.Next = Next;
  return FALSE;
}

}  // namespace

FCheckResult* UWorld::MultiLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start,
                                     const FGJKGeom& _GJKGeom, DWORD TraceFlags, AActor* SourceActor, BYTE Channel,
                                     void* /*Reserved*/, AActor* IgnoreActor) {
  // Draws the path alone, as a line from Start to End, without the outline of the shape.
  if (bShowLineChecks || bShowExtentLineChecks) {
    DebugDraw.LineBatcher.DrawLine(Start, End, FLinearColor(FColor(0, 255, 255, 255)), 1, 0.f);
    debugf(TEXT("MultiLineCheck: Drawing of the _GJKGeom not implemented"));
  }
  const FCollisionQuery Query =
      FCollisionQuery::ShapeSweep(Start, End, _GJKGeom, MapTraceFlagsToCollisionChannels(TraceFlags), 0, Channel);
  return RunQuery(Mem, Query, TraceFlags, SourceActor, IgnoreActor, TRUE);
}

// The shape is tested where it already stands. There is no source actor, so the filter has just
// IgnoreActor and the blocking flag to go by.
FCheckResult* UWorld::MultiShapeOverlapCheck(FMemStack& Mem, const FGJKGeom& Shape, DWORD TraceFlags, BYTE Channel,
                                             void* /*Reserved*/, AActor* IgnoreActor) {
  const FCollisionQuery Query =
      FCollisionQuery::ShapeOverlap(Shape, MapTraceFlagsToCollisionChannels(TraceFlags), 0, Channel);
  return RunQuery(Mem, Query, TraceFlags, nullptr, IgnoreActor, FALSE);
}

UBOOL UWorld::GloamMultiLineCheck(FCheckResult& Hit, AActor* SourceActor, const FVector& End, const FVector& Start,
                                  const FGJKGeom& Shape, DWORD TraceFlags, BYTE Channel, void* Reserved,
                                  AActor* IgnoreActor) {
  // The mark releases the query's memory on return, by which time TakeFirst has copied the result
  // out. The mark therefore has to be set before the check allocates anything.
  FMemMark Mark(GMainThreadMemStack);
  return TakeFirst(Hit, MultiLineCheck(GMainThreadMemStack, End, Start, Shape, TraceFlags | TRACE_SingleResult,
                                       SourceActor, Channel, Reserved, IgnoreActor));
}

// Nothing moves here: the shape is tested in place by MultiShapeOverlapCheck, and TRUE means that
// nothing overlapped it.
UBOOL UWorld::GloamSingleLineCheck(FCheckResult& Hit, const FGJKGeom& Shape, DWORD TraceFlags, BYTE Channel,
                                   void* Reserved, AActor* IgnoreActor) {
  FMemMark Mark(GMainThreadMemStack);
  return TakeFirst(Hit, MultiShapeOverlapCheck(GMainThreadMemStack, Shape, TraceFlags | TRACE_SingleResult, Channel,
                                               Reserved, IgnoreActor));
}

// The cheap tests come first, so the handlers are asked just for a flagged check that has a real
// extent.
UBOOL UWorld::UsesGameShapeForExtentCheck(const AActor* SourceActor, DWORD TraceFlags, const FVector& Extent) {
  if (!(TraceFlags & TRACE_GameShape)) return FALSE;
  if (Extent.X == 0.f && Extent.Y == 0.f && Extent.Z == 0.f) return FALSE;
  return OnUsesGameCollisionShape.BroadcastUntilHandled(SourceActor) ? TRUE : FALSE;
}

UBOOL UWorld::GameShapeSingleLineCheck(FCheckResult& Hit, AActor* SourceActor, const FVector& End,
                                       const FVector& Start, DWORD TraceFlags, const FVector& Extent) {
  FMemMark Mark(GMainThreadMemStack);
  return TakeFirstKeepingNext(Hit, GameShapeMultiLineCheck(GMainThreadMemStack, End, Start, Extent,
                                                           TraceFlags | TRACE_SingleResult, SourceActor));
}

// Takes the cylinder without asking the hook, so the choice is the caller's. Extent.Y plays no
// part.
FCheckResult* UWorld::GameShapeMultiLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start,
                                              const FVector& Extent, DWORD TraceFlags, AActor* SourceActor) {
  const FGJKGeomExtentCylinder Cylinder(FVector(), Extent.X, Extent.Z);
  return MultiLineCheck(Mem, End, Start, Cylinder, TraceFlags, SourceActor, COLLISIONCHANNEL_None);
}

FCheckResult* UWorld::ShapeExtentMultiLineCheck(FMemStack& Mem, const FVector& End, const FVector& Start,
                                                const FVector& Extent, DWORD TraceFlags, AActor* SourceActor) {
  // A point has no volume to sweep, so a zero extent goes to the overload that takes the extent
  // itself.
  if (IsZeroExtent(Extent)) return MultiLineCheck(Mem, End, Start, Extent, TraceFlags, SourceActor);
  // Built round the origin because the sweep supplies the position. The probe is a local that
  // lives until the sweep below has returned.
  const FExtentProbe Probe(FVector(), Extent, UsesGameShapeForExtentCheck(SourceActor, TraceFlags, Extent));
  return MultiLineCheck(Mem, End, Start, Probe.Get(), TraceFlags, SourceActor, COLLISIONCHANNEL_None);
}

UBOOL UWorld::ShapeExtentLineCheck(FCheckResult& Hit, AActor* SourceActor, const FVector& End, const FVector& Start,
                                   DWORD TraceFlags, const FVector& Extent) {
  // Leaves before the mark is set, since the engine's check needs none from here.
  if (IsZeroExtent(Extent)) return SingleLineCheck(Hit, SourceActor, End, Start, TraceFlags, Extent);
  FMemMark Mark(GMainThreadMemStack);
  return TakeFirstKeepingNext(Hit, ShapeExtentMultiLineCheck(GMainThreadMemStack, End, Start, Extent,
                                                             TraceFlags | TRACE_SingleResult, SourceActor));
}

FCheckResult* UWorld::ShapeExtentMultiPointCheck(FMemStack& Mem, const FVector& Location, const FVector& Extent,
                                                 DWORD TraceFlags, AActor* SourceActor) {
  if (IsZeroExtent(Extent)) return MultiPointCheck(Mem, Location, Extent, TraceFlags, SourceActor);
  // An overlap has no path to move the shape, so the probe is built at Location, not at the origin
  // as for a sweep.
  const FExtentProbe Probe(Location, Extent, UsesGameShapeForExtentCheck(SourceActor, TraceFlags, Extent));
  const FCollisionQuery Query = FCollisionQuery::ShapeOverlap(Probe.Get(), MapTraceFlagsToCollisionChannels(TraceFlags),
                                                              0, COLLISIONCHANNEL_None);
  // The overlap keeps its source as the tracer, so that what does not block it stays out.
  return RunQuery(Mem, Query, TraceFlags, SourceActor, SourceActor, FALSE);
}

UBOOL UWorld::ShapeExtentPointCheck(FCheckResult& Hit, const FVector& Location, const FVector& Extent,
                                    DWORD TraceFlags, AActor* SourceActor) {
  // A zero extent takes the engine's point check, as its counterpart above does for lists.
  if (IsZeroExtent(Extent)) return PointCheck(Hit, Location, Extent, TraceFlags, SourceActor);
  FMemMark Mark(GMainThreadMemStack);
  return TakeFirstKeepingNext(Hit, ShapeExtentMultiPointCheck(GMainThreadMemStack, Location, Extent,
                                                              TraceFlags | TRACE_SingleResult, SourceActor));
}
