/*
 * Geometry and collision tests for a spot the pawn might hang from, reach or stand on. The first
 * two tests compare points and edges with a target plane and its limits and need no pawn. The
 * others take offsets and probe height from the hero's settings, with zeros for a pawn that has
 * none, and the blocking checks share one set of channels and one filter built on the pawn. No
 * state is kept between calls, so they can be asked in whatever order the search needs.
 */
#include "Targeting/GloamTargetSearchTests.h"

#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GloamHeroSettings.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "UnCollision.h"
#include "UnCollisionHash.h"

namespace {

// A vector that points straight up or down has no flat direction and gives zero. One that already
// has length 1 is passed through unscaled, so it picks up no rounding.
FVector FlatUnit(const FVector& _V) {
  const FVector Flat(_V.X, _V.Y, 0.f);
  const FLOAT SizeSquared = Flat.SizeSquared();
  if (SizeSquared < 1e-8f) return FVector(0.f, 0.f, 0.f);
  return SizeSquared == 1.f ? Flat : Flat * (1.f / appSqrt(SizeSquared));
}

// The pawn's values the tests take: its hang offset and height (hero settings) and its probe
// height (its move probes'); zero for a pawn without them.
struct FPawnSearchValues {
  FVector HangOffset;
  FLOAT HangHeight = 0.f;
  FLOAT ProbeHeight = 0.f;
};

FPawnSearchValues GetSearchValues(const AGloamPawn* _Pawn) {
  FPawnSearchValues Values;
  const auto* Hero = Cast<AGloamPawn_Hero>(const_cast<AGloamPawn*>(_Pawn));
  if (const UGloamHeroSettings* Settings = Hero ? Hero->mHeroSettings : nullptr) {
    Values.HangOffset = Settings->mHangPointOffset;
    Values.HangHeight = Settings->mHangPointHeight;
    if (Settings->mMoveSettings) Values.ProbeHeight = Settings->mMoveSettings->mProbeHeight;
  }
  return Values;
}

// Keeps what the pawn is blocked by, but the pawn itself and what the ignored object owns.
class FTargetSearchFilter : public FCollisionQueryFilter {
public:
  FTargetSearchFilter(const AGloamPawn* _Pawn, const UObject* _Ignored) : Pawn(_Pawn), Ignored(_Ignored) {}
  UBOOL Accept(const FCollisionHashElement& _Element, DWORD /*_TraceFlags*/) const override {
    const AActor* Owner = _Element.Actor;
    if (!Owner || Owner == Pawn) return FALSE;
    if (Ignored && Owner == Ignored) return FALSE;
    // Pawn is used without a check, so the filter must be built with a real pawn; both callers
    // return early on null.
    return Pawn->IsBlockedBy(Owner, _Element.Component);
  }

private:
  const AGloamPawn* Pawn;
  const UObject* Ignored;
};

// The levels' geometry and every blocking actor.
DWORD SearchChannels() { return MapTraceFlagsToCollisionChannels(TRACE_AllBlocking); }

UBOOL AnyHit(const FCollisionQuery& _Query, const FCollisionQueryFilter& _Filter) {
  // This is the main thread's own memory stack, so these queries have to run on the main thread.
  FMemMark Mark(GMainThreadMemStack);
  TArray<FCollisionQueryHit> Hits;
  return FCollisionQuery::GatherHits(_Query, &_Filter, Hits);
}

}  // namespace

UBOOL IsNearPlaneOrigin(const FVector& _Point, const FGloamTargetPlane& _Plane, const FGloamTargetSearchLimits& _Limits,
                        FLOAT _Value) {
  // Either test is enough. The second ignores height: a point straight above or below the origin
  // passes it however far away it is.
  if (_Plane.IsInFrontWithin(_Point, _Value)) return TRUE;
  const FLOAT DX = _Point.X - _Plane.Origin.X, DY = _Point.Y - _Plane.Origin.Y;
  return DX * DX + DY * DY <= _Limits.Radius * _Limits.Radius;
}

UBOOL DoesReachCrossSegment(const FVector& _Point, const FVector& _A, const FVector& _B, const FGloamTargetPlane& _Plane,
                            const FGloamTargetSearchLimits& _Limits, FLOAT _Value) {
  if (!_Plane.IsInFrontWithin(_Point, _Value)) return FALSE;
  const FVector Direction = FlatUnit(_Plane.Normal);
  const FVector ReachStart(_Plane.Origin.X, _Plane.Origin.Y, 0.f);
  const FVector ReachEnd = ReachStart + Direction * _Limits.ReachDistance;
  FVector OnSegment, OnReach;
  // Both segments are flattened to Z = 0, so this asks whether they meet as seen from above, with
  // less than 1 unit of gap on each axis. Height is judged separately below.
  SegmentDistToSegment(FVector(_A.X, _A.Y, 0.f), FVector(_B.X, _B.Y, 0.f), ReachStart, ReachEnd, OnSegment, OnReach);
  const FVector Gap = OnSegment - OnReach;
  if (Abs(Gap.X) >= 1.f || Abs(Gap.Y) >= 1.f || Abs(Gap.Z) >= 1.f) return FALSE;
  // With the plane's origin at 200 and MaxHeight 60, a point at 150 is 50 below and passes; one at
  // 210 gives -10 and fails.
  const FLOAT Above = _Plane.Origin.Z - _Point.Z;
  return Above >= 0.f && Above <= _Limits.MaxHeight;
}

FVector ComputeHangPoint(const FGloamTargetCandidate& _Candidate, const AGloamPawn* _Pawn) {
  const FPawnSearchValues Values = GetSearchValues(_Pawn);
  // The contact normal points away from the wall, so its negative makes a frame that faces the
  // wall, and the hang offset is given in that frame.
  const FRotationMatrix Facing((-_Candidate.ContactNormal).Rotation());
  FVector Point = _Candidate.ContactPoint + Facing.TransformNormal(Values.HangOffset);
  if (_Pawn) Point.Z += _Pawn->GetStandingCollisionExtent().Z;
  Point.Z += Values.HangHeight;
  return Point;
}

UBOOL IsPathToPointBlocked(const FVector& _Target, const UObject* _Ignored, AGloamPawn* _Pawn) {
  if (!_Pawn) return FALSE;
  const FVector Extent = _Pawn->GetCylinderExtent();
  // Lifts the cylinder's bottom by the probe height and leaves its top where it was, so low steps
  // do not block. With a half-height of 80 and a probe height of 30, the centre rises 15 and the
  // half-height drops to 65: it spans -50 to 80 instead of -80 to 80.
  const FLOAT Half = GetSearchValues(_Pawn).ProbeHeight * 0.5f;
  const FVector Raise(0.f, 0.f, Half);
  const FCollisionQueryCylinder Shape(FVector(), Extent.X, Extent.Z - Half);
  const FCollisionQuery Query =
      FCollisionQuery::ShapeSweep(_Pawn->Location + Raise, _Target + Raise, Shape, SearchChannels());
  return AnyHit(Query, FTargetSearchFilter(_Pawn, _Ignored));
}

// Needs both room and ground: the raised cylinder must overlap nothing, and a line downwards must
// meet something. A null pawn is rejected here, whereas IsPathToPointBlocked reports no obstacle
// for one.
UBOOL IsStandSpotRejected(const FGloamTargetCandidate& _Candidate, FLOAT _Radius, AGloamPawn* _Pawn) {
  if (!_Pawn) return TRUE;
  const FVector Extent = _Pawn->GetCylinderExtent();
  const FLOAT ProbeHeight = GetSearchValues(_Pawn).ProbeHeight;
  const FLOAT Half = ProbeHeight * 0.5f;
  const FVector Spot = _Candidate.ContactPoint + FVector(0.f, 0.f, Half);
  const FTargetSearchFilter Filter(_Pawn, nullptr);
  const FCollisionQueryCylinder Shape(Spot, _Radius, Extent.Z - Half);
  if (AnyHit(FCollisionQuery::ShapeOverlap(Shape, SearchChannels()), Filter)) return TRUE;
  // With a half-height of 80 and a probe height of 30 the line starts 15 above the contact point
  // and runs 110 down, so ground is accepted to 95 below the contact.
  const FVector Below = Spot - FVector(0.f, 0.f, Extent.Z + ProbeHeight);
  return !AnyHit(FCollisionQuery::Line(Spot, Below, SearchChannels()), Filter);
}
