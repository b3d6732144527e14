/*
 * Geometry for traversal edges: building and comparing them, projecting points onto lines, and the
 * ground, height and clearance tests for corner moves. Edges themselves come from outside, through
 * two shared hooks that other code binds to; GetTraversalEdge checks its arguments and then asks
 * the second one.
 */
#include "GloamTraversalEdge.h"

#include "CollisionQuery.h"
#include "FMemStack.h"
#include "Gloam3CSettingsCornerLock.h"
#include "UnClass.h"
#include "UnPawn.h"

FGloamTraversalEdge FGloamTraversalEdge::Make(const FVector& _Start, const FVector& _End, const FVector& _Up,
                                              DWORD _Flags) {
  FGloamTraversalEdge Edge;
  Edge.Start = _Start;
  Edge.End = _End;
  Edge.Up = _Up;
  // An edge along +X with up +Z gives (0, -1, 0), so swapping start and end flips the side. An
  // edge without length or parallel to up gives a zero vector. Normal and Outward are not assigned
  // here, though the member IsNear and IsEdgeOnLeftSide read them.
  Edge.SideAxis = ((_End - _Start) ^ _Up).SafeNormal();
  Edge.Flags = _Flags;
  return Edge;
}

namespace {
// Tested per axis and strictly: a difference equal to the tolerance is not near, and a tolerance
// of 0 never matches.
UBOOL IsNearVector(const FVector& _A, const FVector& _B, FLOAT _Tolerance) {
  return Abs(_A.X - _B.X) < _Tolerance && Abs(_A.Y - _B.Y) < _Tolerance && Abs(_A.Z - _B.Z) < _Tolerance;
}
}  // namespace

// Start is compared with start, so the same edge with its ends swapped is not near.
UBOOL FGloamTraversalEdge::IsNear(const FGloamTraversalEdge& _A, const FGloamTraversalEdge& _B, FLOAT _Tolerance) {
  return IsNearVector(_A.Start, _B.Start, _Tolerance) && IsNearVector(_A.End, _B.End, _Tolerance) &&
         IsNearVector(_A.Up, _B.Up, _Tolerance);
}

// Unlike the static version, this one compares Normal instead of Up.
UBOOL FGloamTraversalEdge::IsNear(const FGloamTraversalEdge& _Other, FLOAT _Tolerance) const {
  return IsNearVector(Start, _Other.Start, _Tolerance) && IsNearVector(End, _Other.End, _Tolerance) &&
         IsNearVector(Normal, _Other.Normal, _Tolerance);
}

FLOAT ProjectPointOnLine(const FVector& _A, const FVector& _B, const FVector& _P, FVector& _Out) {
  const FVector Line = _B - _A;
  const FLOAT LengthSquared = Line.SizeSquared();
  // A line of no length has one point: the division would give no number.
  if (LengthSquared == 0.f) {
    _Out = _A;
    return 0.f;
  }
  // T is not limited: from (0,0,0) to (10,0,0), the point (15,3,0) gives 150 / 100 = 1.5 and lands
  // on (15,0,0).
  const FLOAT T = ((_P - _A) | Line) / LengthSquared;
  _Out = _A + Line * T;
  return T;
}

FLOAT ProjectPointOnSegment(const FVector& _A, const FVector& _B, const FVector& _P, FVector& _Out) {
  const FLOAT T = ProjectPointOnLine(_A, _B, _P, _Out);
  // Written as a negation so that a T that is not a number also falls back to the start.
  if (!(T >= 0.f)) {
    _Out = _A;
    return 0.f;
  }
  if (T > 1.f) {
    _Out = _B;
    return 1.f;
  }
  return T;
}

// ----------------------------------------------------------------------------------------------
// The corner moves' edge tests.

UBOOL IsEdgeOnLeftSide(const FGloamTraversalEdge& _Edge, const FRotator& _Rotation) {
  // Axis 1 of the rotation points right, so a negative product means the edge faces left. Exactly
  // zero counts as not left.
  return (FRotationMatrix(_Rotation).GetAxis(1) | _Edge.Outward) < 0.f;
}

UBOOL ProbeEdgeGround(const FGloamTraversalEdge& /*_Edge*/, const FVector& _Point, AActor* _Pawn, FLOAT _Range,
                      FVector& _OutPoint) {
  const FGloamHeroSettingsCache& Cache = FGloamHeroSettingsCache::Get();
  const UGloam3CSettings_CornerLock* Probe =
      Cache.CornerLock ? Cache.CornerLock : GetDefault<UGloam3CSettings_CornerLock>();
  if (!Probe) return FALSE;
  // The probe spans the range both ways: a point at Z 100 with range 50 is searched from 150 down
  // to 50.
  const FVector Top = _Point + FVector(0.f, 0.f, _Range);
  const FVector Bottom = _Point - FVector(0.f, 0.f, _Range);
  return Probe->ProbeFloor(Top, Bottom, Top, _Pawn, _OutPoint, nullptr, FALSE);
}

UBOOL GetEdgeFreeHeight(FLOAT /*_Height*/, const FGloamTraversalEdge& _Edge, const FVector& _Target, FLOAT& _OutLow,
                        FLOAT& _OutHigh) {
  // Heights are relative to the target: ends at Z 120 and 180 with a target at 100 give 20 and 80.
  // A level edge has no span and returns FALSE with the outputs unwritten.
  const FLOAT Low = Min(_Edge.Start.Z, _Edge.End.Z) - _Target.Z;
  const FLOAT High = Max(_Edge.Start.Z, _Edge.End.Z) - _Target.Z;
  if (!(High > Low)) return FALSE;
  _OutLow = Low;
  _OutHigh = High;
  return TRUE;
}

UBOOL IsEdgeClearanceBlocked(const FVector& _Point, const FGloamTraversalEdge& /*_Edge*/, APawn* _Pawn, FLOAT _Height) {
  if (_Height <= 0.f) return FALSE;
  const FLOAT Radius = FGloamHeroSettingsCache::Get().CapsuleRadius;
  // Lifted off the floor a little, so the floor it stands on does not count.
  constexpr FLOAT FloorGap = 2.f;
  const FVector HalfExtent(Radius, Radius, _Height * 0.5f);
  // For a height of 180 the centre sits 92 above the point, so the box reaches from 2 to 182.
  const FVector Centre = _Point + FVector(0.f, 0.f, FloorGap + _Height * 0.5f);
  // Releases what the query takes from the thread's memory stack when the function returns.
  FMemMark Mark(GetThreadMemStack());
  TArray<FCollisionQueryHit> Hits;
  return FCollisionQuery::GatherHitsFor(FCollisionQuery::Box(Centre, HalfExtent, GCC_BlockingAndWorld), _Pawn, Hits);
}

TMulticastHook<void(const FGloamTraversalEdgeQuery& _Query, TArray<FGloamTraversalEdge>& _OutEdges)>&
FGloamTraversalEdgeQuery::Hook() {
  // A local static is built on first use, so code binding during start-up never meets an unbuilt
  // hook.
  static TMulticastHook<void(const FGloamTraversalEdgeQuery&, TArray<FGloamTraversalEdge>&)> Instance;
  return Instance;
}

TMulticastHook<bool(const UObject* _Owner, INT _List, INT _Index, FGloamTraversalEdge& _OutEdge)>&
FGloamTraversalEdgeQuery::FindHook() {
  static TMulticastHook<bool(const UObject*, INT, INT, FGloamTraversalEdge&)> Instance;
  return Instance;
}

UBOOL GetTraversalEdge(const UObject* _Owner, INT _List, INT _Index, FGloamTraversalEdge& _OutEdge) {
  // Handlers can rely on an owner, a list from 0 to 2 and an index that is not negative; the upper
  // end of the index is theirs to check.
  if (!_Owner || _List < 0 || _List > 2 || _Index < 0) return FALSE;
  return FGloamTraversalEdgeQuery::FindHook().BroadcastUntilHandled(_Owner, _List, _Index, _OutEdge);
}
