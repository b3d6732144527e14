// The hero's walk along the traversal edges of its guidance.
#include "GloamPawn_Hero.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"

#include "GloamHeroSettings.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "UnClass.h"
#include "UnCollision.h"
#include "UnWorld.h"

#include <cmath>

namespace {

// Body sweeps.
constexpr DWORD TraceBodyFlags = 0xC022DF;

// Projects the point onto the edge's line: 0 at Start, 1 at End, unclamped beyond them. On an edge
// from X 0 to X 200, a point at X 50 gives 0.25. A zero-length edge gives 0.
FLOAT EdgeParameter(const FGloamTraversalEdge& _Edge, const FVector& _Point) {
  const FVector Line = _Edge.End - _Edge.Start;
  const FLOAT Length2 = Line.SizeSquared();
  return Length2 > 0.f ? ((_Point - _Edge.Start) | Line) / Length2 : 0.f;
}

// Compares axis by axis, a box and not a sphere: with a tolerance of 10, an offset of (10, 10, 10)
// still passes.
UBOOL IsWithin(const FVector& _A, const FVector& _B, FLOAT _Tolerance) {
  return Abs(_A.X - _B.X) <= _Tolerance && Abs(_A.Y - _B.Y) <= _Tolerance && Abs(_A.Z - _B.Z) <= _Tolerance;
}

}  // namespace

FLOAT AGloamPawn_Hero::GetTraversalClearance() const {
  return (mHeroSettings ? mHeroSettings : GetDefault<UGloamHeroSettings>())->TraversalClearance;
}

// _OutTarget is written only when the result is TRUE, and then just its Edge and Point.
UBOOL AGloamPawn_Hero::FindConnectedEdge(const FGloamTraversalEdge& _Current, const FVector& _Origin,
                                         const FVector& _Direction, FLOAT _Distance, FLOAT _Radius,
                                         FGloamTraversalTarget& _OutTarget) const {
  if (_Current.Kind != TEK_Segment || !std::isfinite(_Distance) || _Distance < 0.f) return FALSE;
  const FVector Line = _Current.End - _Current.Start;
  const FLOAT Length = Line.Size();
  if (Length <= 0.f) return FALSE;
  // Only the sign is used, to choose which end to head for; a slanted direction does not shorten
  // the walk.
  const FLOAT Along = _Direction | (Line / Length);
  if (Along == 0.f) return FALSE;
  // Clamped first, so an origin beyond an end starts from that end. With length 200, origin at 150
  // and 80 to go forward, T is 0.75 + 0.4 = 1.15, leaving a Rest of 30.
  const FLOAT T = Clamp(EdgeParameter(_Current, _Origin), 0.f, 1.f) + (Along > 0.f ? 1.f : -1.f) * _Distance / Length;
  // Short of the end the way stays on the held edge.
  if (T > 0.f && T < 1.f) {
    _OutTarget.Edge = _Current;
    _OutTarget.Point = _Current.Start + Line * T;
    return TRUE;
  }
  const FVector End = T <= 0.f ? _Current.Start : _Current.End;
  const FLOAT Rest = (T <= 0.f ? -T : T - 1.f) * Length;
  const UGloam3CSettings_VN* Settings = UGloam3CSettings_VN::StaticClass()->GetDefaultObject<UGloam3CSettings_VN>();
  const FLOAT MinAgreement = std::cos(Settings->EdgeAngleTolerance * (FLOAT)PI / 180.f);
  const FGloamTraversalEdge* Best = nullptr;
  FLOAT BestAgreement = -2.f;
  if (!mEnvironmentProbe) return FALSE;
  mEnvironmentProbe->RebuildPointLists();
  for (const FGloamTraversalEdge& Edge : mEnvironmentProbe->mEdges) {
    // Without the same-edge test the held edge would match its own end.
    if (Edge.Kind != TEK_Segment || Edge.IsSameEdge(_Current) || !(Edge.Flags & _Current.Flags)) continue;
    if (!IsWithin(Edge.Start, End, _Radius) && !IsWithin(Edge.End, End, _Radius)) continue;
    const FLOAT Agreement = Edge.Normal | _Current.Normal;
    // The small slack absorbs rounding at the tolerance limit; of equal candidates the first is
    // kept.
    if (Agreement < MinAgreement - 1e-4f || Agreement <= BestAgreement) continue;
    // Points into mEdges, so that array must not change before the copy below.
    Best = &Edge;
    BestAgreement = Agreement;
  }
  if (!Best) {
    // Exactly at the end with nowhere further: the way ends here.
    return FALSE;
  }
  // On across the connection, the rest of the distance from the end it meets.
  const UBOOL bFromStart = (Best->Start - End).SizeSquared() <= (Best->End - End).SizeSquared();
  const FVector Near = bFromStart ? Best->Start : Best->End;
  const FVector Far = bFromStart ? Best->End : Best->Start;
  const FLOAT NextLength = (Far - Near).Size();
  _OutTarget.Edge = *Best;
  // The walk crosses one connection at most: a Rest of 30 on an edge of 20 stops at its far end.
  _OutTarget.Point = NextLength > 0.f ? Near + (Far - Near) * Min(Rest / NextLength, 1.f) : Near;
  return TRUE;
}

// Sweeps the standing body downwards ahead of _Point. _OutHit stays untouched when nothing is hit.
UBOOL AGloamPawn_Hero::TestWalkableSurface(const FVector& _Point, const FVector& _Direction, FCheckResult& _OutHit) const {
  UWorld* World = GetWorld();
  if (!World) return FALSE;
  const UGloamHeroSettings* Settings = mHeroSettings ? mHeroSettings : GetDefault<UGloamHeroSettings>();
  const UGloam3CSettings_VN* VNSettings = GetDefault<UGloam3CSettings_VN>();
  if (const FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(this)) VNSettings = VN->GetSettings();
  const FLOAT Probe = VNSettings ? VNSettings->SurfaceProbeDistance : 0.f;
  const FLOAT Margin = VNSettings ? VNSettings->SurfacePlacementMargin : 0.f;
  const FVector Extent = GetStandingCollisionExtent();
  // A zero _Direction adds no offset, so the sweep starts at _Point itself.
  const FVector Start = _Point + _Direction.SafeNormal() * (Settings->mCollisionRadius + Probe + Margin);
  const FVector End = Start - FVector(0.f, 0.f, Probe);
  FCheckResult Hit;
  // A nonzero result means the sweep met nothing, hence no floor.
  if (World->ShapeExtentLineCheck(Hit, const_cast<AGloamPawn_Hero*>(this), End, Start, TraceBodyFlags, Extent)) {
    return FALSE;
  }
  // A contact too steep to stand on is handed back too: the callers slide along a wall by it.
  _OutHit = Hit;
  // The normal's Z is 1 on level ground and 0 at a vertical wall.
  return Hit.Normal.Z >= WalkableFloorZ;
}
