/*
 * Answers whether a line, a swept cylinder or box, or a resting cylinder touches something that
 * passes the caller's filter. The public probes only build the query; FirstProbeHit runs it and
 * picks the hit to report. The caller's record is written on a hit alone, so a miss leaves its old
 * contents.
 */
#include "GloamHeroProbeQueries.h"

#include "FMemStack.h"
#include "GJKGeom.h"
#include "UnActor.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

namespace {

UBOOL FirstProbeHit(const FCollisionQuery& _Query, const FCollisionQueryFilter* _Filter, FGloamProbeHit* _OutHit) {
  // Releases the query's stack memory on return, which is why the chosen hit is copied into Best
  // and no iterator leaves the function.
  FMemMark Mark(GetThreadMemStack());
  FCollisionQueryIterator* It = FCollisionQuery::CreateIterator(_Query);
  if (!It) return FALSE;
  It->Filter = _Filter;
  FCollisionQueryHit Hit;
  UBOOL bHit = FALSE;
  FGloamProbeHit Best;
  while (It->Next(Hit)) {
    // Keeps the nearest hit whatever order they come in: times of 0.6, 0.3 and 0.5 give 0.3, and a
    // tie keeps the earlier one.
    if (bHit && Hit.Time >= Best.Time) continue;
    bHit = TRUE;
    Best.Location = Hit.Location;
    Best.Normal = Hit.Normal;
    Best.Time = Hit.Time;
    Best.Actor = Hit.Component ? Hit.Component->GetOwner() : nullptr;
    // An overlap answers with its first.
    if (!_Query.HasPath()) break;
  }
  if (bHit && _OutHit) *_OutHit = Best;
  return bHit;
}

}  // namespace

UBOOL ProbeLineHit(const FVector& _Start, const FVector& _End, const FCollisionQueryFilter* _Filter,
                   FGloamProbeHit* _OutHit, DWORD _Channels) {
  return FirstProbeHit(FCollisionQuery::Line(_Start, _End, _Channels), _Filter, _OutHit);
}

UBOOL ProbeCylinderHit(const FVector& _Start, const FVector& _End, FLOAT _Radius, FLOAT _HalfHeight,
                       const FCollisionQueryFilter* _Filter, FGloamProbeHit* _OutHit, DWORD _Channels) {
  // Centred on the origin because the sweep supplies the positions; the overlap's shape carries
  // its own centre instead. A negative half height becomes 0.
  const FGJKGeomExtentCylinder Shape(FVector(), _Radius, Max(_HalfHeight, 0.f));
  return FirstProbeHit(FCollisionQuery::ShapeSweep(_Start, _End, Shape, _Channels), _Filter, _OutHit);
}

UBOOL ProbeBoxHit(const FVector& _Start, const FVector& _End, const FVector& _Extent, const FCollisionQueryFilter* _Filter,
                  FGloamProbeHit* _OutHit, DWORD _Channels) {
  return FirstProbeHit(FCollisionQuery::SweptBox(_Start, _End, _Extent, _Channels), _Filter, _OutHit);
}

UBOOL ProbeCylinderOverlap(const FVector& _Centre, FLOAT _Radius, FLOAT _HalfHeight, const FCollisionQueryFilter* _Filter,
                           FGloamProbeHit* _OutHit, DWORD _Channels) {
  const FGJKGeomExtentCylinder Shape(_Centre, _Radius, Max(_HalfHeight, 0.f));
  return FirstProbeHit(FCollisionQuery::ShapeOverlap(Shape, _Channels), _Filter, _OutHit);
}

void DrawProbeLine(const FVector& _Start, const FVector& _End, UBOOL _bBlocked) {
  if (!GWorld) return;
  const FLinearColor Color = _bBlocked ? FLinearColor(1.f, 0.f, 0.f) : FLinearColor(0.f, 1.f, 0.f);
  GWorld->DebugDraw.GetBatcher(FALSE, 0.f).DrawLine(_Start, _End, Color);
}
