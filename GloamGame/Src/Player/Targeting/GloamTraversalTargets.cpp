/*
 * Picks what the hero can traverse to or aim at: corners, ropes, rope exits and hotspot points.
 * The three edge searches gather edges from the hero's environment probe in a sphere along the
 * aim, drop candidates by geometric tests, leave sweeps and floor probes to the end, and score the
 * rest through ScoreTargetCandidate. Corners keep one best record, whose edge also feeds the next
 * update; ropes and rope exits return lists sorted best first. The hotspot search works on
 * collision hits instead and takes the nearest visible object. A registered hook hands the current
 * corner to the corner lock.
 */
#include "Targeting/GloamTraversalTargets.h"

#include "3C/Gloam3CHelpers.h"
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "Gloam3CSettingsCornerLock.h"
#include "GloamHeroStates.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObject.h"
#include "Moves/GloamCornerLock.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnClass.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

#include <cmath>

namespace {

// The hero's body sweeps.
constexpr DWORD BodySweepFlags = 0xC022DF;
// cos 105°: a rope exit must face the hero's horizontal facing within 75°.
constexpr FLOAT RopeExitFacingLimit = -0.25881904f;
// How near, on every axis, the plan-view aim segment must come to a rope exit to cross it.
constexpr FLOAT CrossingTolerance = 1.f;
// A stand point is probed with the hero lifted this much off the floor found.
constexpr FLOAT StandFloorGap = 2.f;

// The squared cone cosine of a point (a sphere of no radius).
FLOAT ConeValueOf(const FTargetingCone& _Cone, const FVector& _Point) { return _Cone.GetSphereCosineSquared(_Point, 0.f); }

// For a bare test of a point. Searches that need the cone value again for the score work it out
// themselves and pass it on.
UBOOL IsInCone(const FTargetingCone& _Cone, const FVector& _Point) {
  return _Cone.Contains(_Point, ConeValueOf(_Cone, _Point));
}

// The guidance's edges near the first _Length of the aim from _Origin.
void FindEdgesAlongAim(const AGloamPawn_Hero& _Hero, const FVector& _Origin, const FVector& _Axis, FLOAT _Length,
                       TArray<const FGloamTraversalEdge*>& _Out) {
  // The sphere has the aim segment as its diameter: for a length of 1000 its centre lies 500 along
  // the axis and its radius is 500. This only narrows the choice, so callers still test each edge.
  // Without a probe component _Out stays as it was.
  const FLOAT Radius = _Length * 0.5f;
  if (_Hero.mEnvironmentProbe) _Hero.mEnvironmentProbe->FindEdgesInSphere(_Origin + _Axis * Radius, Radius, _Out);
}

FVector HeroExtent(const AGloamPawn_Hero& _Hero) { return _Hero.GetCylinderExtent(); }

// TRUE when the hero's body swept from _Start to _End hits something.
UBOOL IsHeroSweepBlocked(AGloamPawn_Hero& _Hero, const FVector& _Start, const FVector& _End) {
  UWorld* World = _Hero.GetWorld();
  // Without a world there is nothing to hit, so the sweep counts as free.
  if (!World) return FALSE;
  FCheckResult Hit;
  // The line check returns TRUE when nothing was hit, hence the negation. It takes the end before
  // the start.
  return !World->ShapeExtentLineCheck(Hit, &_Hero, _End, _Start, BodySweepFlags, HeroExtent(_Hero));
}

// Where the hero would stand beside the corner: on the floor under the point a collision radius out
// from the corner along its normal, searched from _StandDistance above the point down to below his
// feet.
UBOOL FindCornerStandPoint(const FGloamTraversalEdge& _Edge, const FVector& _CornerPoint, AGloamPawn_Hero& _Hero,
                           FLOAT _StandDistance, FVector& _OutStandPoint) {
  const FGloamHeroSettingsCache& Cache = GetHeroSettingsCache();
  // The settings object in the cache is preferred; the class defaults serve while the cache has
  // none.
  const UGloam3CSettings_CornerLock* Probe =
      Cache.CornerLock ? Cache.CornerLock : GetDefault<UGloam3CSettings_CornerLock>();
  if (!Probe) return FALSE;
  // Only the horizontal part of the normal counts, so a tilted normal does not move the point up
  // or down.
  const FVector Out = Flat(_Edge.Normal).SafeNormal() * Cache.CapsuleRadius;
  const FVector Top = _CornerPoint + Out + FVector(0.f, 0.f, Max(_StandDistance, 0.f));
  // The search goes one step height and one collision half-height below the feet. With the feet at
  // 0, a step of 35 and a half-height of 90 it ends at -125, or at the corner point if that is
  // lower still.
  const FLOAT FeetZ = _Hero.GetFeetLocation().Z - _Hero.MaxStepHeight - HeroExtent(_Hero).Z;
  const FVector Bottom(Top.X, Top.Y, Min(FeetZ, _CornerPoint.Z));
  return Probe->ProbeFloor(Top, Bottom, Top, &_Hero, _OutStandPoint, nullptr, FALSE);
}

// The hero fits at the stand point, standing or else crouched.
UBOOL CanHeroStandAtCorner(AGloamPawn_Hero& _Hero, const FVector& _StandPoint) {
  UWorld* World = _Hero.GetWorld();
  if (!World) return FALSE;
  // One fitting pose is enough. The body's centre goes its half-height plus the gap above the
  // floor, 92 for a half-height of 90, so that the floor itself does not count as a hit.
  for (const FVector& Extent : {_Hero.GetStandingCollisionExtent(), _Hero.GetCrouchedCollisionExtent()}) {
    FCheckResult Hit;
    const FVector Centre = _StandPoint + FVector(0.f, 0.f, Extent.Z + StandFloorGap);
    // The point check returns TRUE when the place is free.
    if (World->ShapeExtentPointCheck(Hit, Centre, Extent, BodySweepFlags, &_Hero)) return TRUE;
  }
  return FALSE;
}

// Highest score first, so the front record is the best one.
void SortByScore(TArray<FGloamTraversalTargetRecord>& _Records) {
  _Records.Sort([](const FGloamTraversalTargetRecord& A, const FGloamTraversalTargetRecord& B) {
    return A.mScore > B.mScore;
  });
}

// The shape of the hotspot-point query: the box round the hull of the cone origin and the disc
// across the cone at the search distance, which the collision checks take as it is.
FGJKGeomBox MakeConeHullShape(const FVector& _Apex, const FVector& _Axis, FLOAT _Distance, FLOAT _Radius) {
  const FVector Centre = _Apex + _Axis * _Distance;
  // A disc's extent along each world axis is its radius times the sine of that axis' angle to
  // its normal.
  const FVector Disc(_Radius * appSqrt(Max(0.f, 1.f - _Axis.X * _Axis.X)),
                     _Radius * appSqrt(Max(0.f, 1.f - _Axis.Y * _Axis.Y)),
                     _Radius * appSqrt(Max(0.f, 1.f - _Axis.Z * _Axis.Z)));
  // The box must hold both the apex and the far disc. With the apex at the origin, axis (1,0,0),
  // distance 100 and radius 50, the disc is (0,50,50), the box runs from (0,-50,-50) to
  // (100,50,50), and its half sizes of 50 lie round the centre (50,0,0).
  const FVector Min3(Min(_Apex.X, Centre.X - Disc.X), Min(_Apex.Y, Centre.Y - Disc.Y), Min(_Apex.Z, Centre.Z - Disc.Z));
  const FVector Max3(Max(_Apex.X, Centre.X + Disc.X), Max(_Apex.Y, Centre.Y + Disc.Y), Max(_Apex.Z, Centre.Z + Disc.Z));
  const FVector Half = (Max3 - Min3) * 0.5f;
  return FGJKGeomBox(Half.X, Half.Y, Half.Z, FTranslationMatrix((Min3 + Max3) * 0.5f));
}

// The first point-flagged, enabled targeting hotspot of the smart object.
UBOOL FindPointHotspot(AGloamSmartObject& _Object, FGloamTargetingHotspot& _Out) {
  const INT Count = _Object.GetTargetingHotspotCount();
  for (INT Index = 0; Index < Count; ++Index) {
    // _Out is reused for each hotspot looked at, so it holds a result only when TRUE is returned.
    if (!_Object.GetTargetingHotspot(Index, _Out)) continue;
    if ((_Out.mFlags & HOTSPOTFLAG_Point) && _Object.IsTargetingHotspotEnabled(_Out.mEnableKey)) return TRUE;
  }
  return FALSE;
}

// The first thing the line from _From to the hotspot hits is the object itself (or what is attached
// to it, or what it is attached to); the hero's own body does not count.
UBOOL IsHotspotVisible(const FVector& _From, const FVector& _To, const AActor& _Object, const AActor* _Hero) {
  // Gives back on return whatever the query takes from this thread's memory stack.
  FMemMark Mark(GetThreadMemStack());
  TArray<FCollisionQueryHit> Hits;
  FCollisionQuery::GatherHits(FCollisionQuery::Line(_From, _To, GCC_BlockingAndWorld), nullptr, Hits);
  // The loop relies on nearest-first order, as the first hit not on the hero decides.
  Hits.Sort(CompareHitTime);
  for (const FCollisionQueryHit& Hit : Hits) {
    const AActor* Owner = Hit.Component ? Hit.Component->GetOwner() : nullptr;
    if (Owner && Owner == _Hero) continue;
    // A hit without an owner blocks the view as well.
    return Owner && (Owner == &_Object || Owner->IsBasedOn(&_Object) || _Object.IsBasedOn(Owner));
  }
  // The line has to strike the object: no hit at all, or hits on the hero alone, count as not
  // visible.
  return FALSE;
}

}  // namespace

// == Records =========================================================================================

void MakeTraversalTarget(FGloamTraversalTargetRecord& _Out, const FGloamTraversalEdge& _Edge, const FVector& _Point,
                         FLOAT _Distance, FLOAT _ConeValue) {
  _Out.mEdge = _Edge;
  // The record stands alone, so its copy must not lead into the list the source edge hangs in.
  _Out.mEdge.NextInList = nullptr;
  _Out.mDirection = _Edge.GetDirection();
  _Out.mPoint = _Point;
  // The searches here pass the squared distance.
  _Out.mDistance = _Distance;
  _Out.mConeValue = _ConeValue;
  // Landing on the target point is the default; the rope exit search replaces it with a place on
  // the ledge.
  _Out.mLandingPoint = _Point;
  _Out.bValid = TRUE;
  // Holds until the caller has scored the record.
  _Out.mScore = -1.f;
}

// Expects a unit vector; the absolute value makes an edge running down count like one running up.
// With a limit of 0.9, (0,0,-1) passes and (0.6,0,0.8) does not.
UBOOL IsNearlyVertical(const FVector& _Vector) { return Abs(_Vector.Z) >= GetHeroSettingsCache().CornerLockCos; }

// == Corners =========================================================================================

void UGloamTargetingComponent::UpdateCornerTarget(TArray<FGloamTraversalTargetRecord>& _Scratch,
                                                  FGloamTraversalTargetRecord& _Best, const FTargetingCone& _Cone,
                                                  const UGloamCornerTargetingSettings* _Settings, UBOOL /*_bDebug*/) {
  // Emptied without giving up its capacity, so repeated updates need not allocate again. It ends
  // up with every accepted corner, _Best with the highest-scoring one.
  _Scratch.Empty(_Scratch.Max());
  // Copied out because _Best is overwritten inside the loop while later candidates must still be
  // compared with the previous update's edge.
  const FGloamTraversalEdge Sticky = _Best.mEdge;
  // Cleared before the early returns, so a hero already in the corner lock or missing settings
  // leave no stale target.
  _Best.bValid = FALSE;
  if (!mHero || !_Settings || IsHeroInCornerLockState(mHero)) return;
  const UGloamCornerReachSettings* Reach =
      mCornerReachSettings ? mCornerReachSettings : GetDefault<UGloamCornerReachSettings>();
  if (!Reach) return;

  const FVector AimEnd = _Cone.Apex + _Cone.Axis * _Settings->mRange;
  const FLOAT EyeZ = mHero->GetPawnViewLocation().Z;
  const FVector Forward = mHero->Rotation.Vector();
  FGloamTargetingLimits Band;
  Band.mHeightBandLow = Reach->mLowerReach;
  Band.mHeightBandHigh = Reach->mUpperReach;

  FMemMark Mark(GetThreadMemStack());
  TArray<const FGloamTraversalEdge*> Edges;
  FindEdgesAlongAim(*mHero, _Cone.Apex, _Cone.Axis, _Settings->mRange, Edges);
  for (const FGloamTraversalEdge* EdgePtr : Edges) {
    const FGloamTraversalEdge& Edge = *EdgePtr;
    if (!IsNearlyVertical(Edge.GetDirection())) continue;
    FVector A, B;
    // The band is taken relative to the eyes here, while the rope search takes it relative to the
    // feet.
    if (!Edge.ClipToHeightBand(Band, EyeZ, A, B)) continue;
    FVector Q, OnAim;
    // Q is the point of the clipped edge nearest to the aim segment; the tests below are built on
    // it.
    SegmentDistToSegment(A, B, _Cone.Apex, AimEnd, Q, OnAim);
    if (!(Edge.Flags & TEF_Corner)) continue;
    // The corner has to face the hero: his forward vector and the normal must point against each
    // other.
    if ((Edge.Normal | Forward) >= 0.f) continue;

    // Where the aim meets the plane of the corner; aimed above or below the edge, the edge's end
    // there must still be in view.
    const FLOAT Along = _Cone.Axis | Edge.Normal;
    // An aim parallel to the plane never meets it, and the division below would blow up.
    if (Abs(Along) < SMALL_NUMBER) continue;
    // Meets the aim with the plane through Q. With the apex at the origin, Q at (100,0,0), normal
    // (-1,0,0) and axis (0.8,0.6,0), Along is -0.8, T is -100 / -0.8 = 125 and X is (100,75,0). A
    // negative T lies behind the apex.
    const FLOAT T = ((Q - _Cone.Apex) | Edge.Normal) / Along;
    if (T < 0.f) continue;
    const FVector X = _Cone.Apex + _Cone.Axis * T;
    const FLOAT LowZ = Min(Edge.Start.Z, Edge.End.Z);
    const FLOAT HighZ = Max(Edge.Start.Z, Edge.End.Z);
    if (X.Z < LowZ && !IsInCone(_Cone, FVector(X.X, X.Y, LowZ))) continue;
    if (X.Z > HighZ && !IsInCone(_Cone, FVector(X.X, X.Y, HighZ))) continue;

    // The open side of a corner may have its own limit.
    const FLOAT Off = FDist2D(X, Q);
    const UBOOL bOpenSide = ((X - Q) | Edge.Outward) >= 0.f;
    const FLOAT Limit = bOpenSide ? (Edge.MaxDistance >= GLOAMTARGETING_MinValue ? Edge.MaxDistance : Reach->mOpenSideDistance)
                                  : Reach->mClosedSideDistance;
    if (Off > Limit) continue;
    if (!Edge.IsFacingViewer(Q, _Cone)) continue;

    FVector Stand;
    // The world queries come after the arithmetic because they cost more. The fit and clearance
    // checks both need the stand point found here.
    if (!FindCornerStandPoint(Edge, Q, *mHero, Reach->mUpperReach, Stand)) continue;
    if (!CanHeroStandAtCorner(*mHero, Stand)) continue;
    if (IsEdgeClearanceBlocked(Stand, Edge, mHero, Reach->mClearance)) continue;

    // The reference into the array is good only until the next item is added.
    FGloamTraversalTargetRecord& Record = _Scratch(_Scratch.AddItem(FGloamTraversalTargetRecord()));
    MakeTraversalTarget(Record, Edge, Q, (Q - _Cone.Apex).SizeSquared(), ConeValueOf(_Cone, Q));
    const FLOAT Facing = Flat(_Cone.Apex - Q).SafeNormal() | Edge.Normal;
    Record.mScore = ScoreTargetCandidate(Record.mConeValue, Record.mDistance, Facing, Edge, &Sticky,
                                         _Settings->mDistanceWeight, _Settings->mAngleWeight, _Settings->mFacingWeight,
                                         _Settings->mStickyBonus, _Settings->mRange, _Cone);
    // Only a strictly higher score replaces the best, so on a tie the edge found first stays.
    if (!_Best.bValid || Record.mScore > _Best.mScore) _Best = Record;
  }
}

// == Ropes and rope exits ============================================================================

void UGloamTargetingComponent::FindRopeTargets(TArray<FGloamTraversalTargetRecord>& _Out,
                                               const FGloamTraversalTargetQuery& _Query, const FTargetingCone& _Cone,
                                               const UGloamRopeTargetingSettings* _Settings, UBOOL /*_bDebug*/) const {
  _Out.Empty();
  if (!mHero || !_Settings) return;
  const FVector AimEnd = _Query.mOrigin + _Cone.Axis * _Query.mLength;
  const FLOAT FeetZ = mHero->GetMeshOriginLocation().Z;
  FGloamTargetingLimits Limits;
  Limits.mHeightBandLow = _Settings->mMinHeight;
  Limits.mHeightBandHigh = _Settings->mMaxHeight;
  Limits.mCloseRadius = _Settings->mNearRadius;
  // Both ends of the sweep go up by the half-height, so at Q the body's lower end, not its centre,
  // is level with the point.
  const FVector Raise(0.f, 0.f, HeroExtent(*mHero).Z);

  FMemMark Mark(GetThreadMemStack());
  TArray<const FGloamTraversalEdge*> Edges;
  FindEdgesAlongAim(*mHero, _Query.mOrigin, _Cone.Axis, _Query.mLength, Edges);
  for (const FGloamTraversalEdge* EdgePtr : Edges) {
    const FGloamTraversalEdge& Edge = *EdgePtr;
    if (!(Edge.Flags & TEF_Rope)) continue;
    FVector A, B;
    if (!Edge.ClipToHeightBand(Limits, FeetZ, A, B)) continue;
    FVector Q, OnAim;
    SegmentDistToSegment(A, B, _Query.mOrigin, AimEnd, Q, OnAim);
    if (!IsNearlyVertical(Edge.GetDirection())) continue;
    const FLOAT ConeValue = ConeValueOf(_Cone, Q);
    if (!IsInConeOrClose(Q, _Cone, Limits, ConeValue)) continue;
    const AActor* RopeActor = Cast<AActor>(Edge.Owner);
    // A rope is offered only if its owner is an actor based on a smart object.
    if (!RopeActor || !Cast<AGloamSmartObject>(RopeActor->Base)) continue;
    if (IsHeroSweepBlocked(*mHero, mHero->Location + Raise, Q + Raise)) continue;

    FGloamTraversalTargetRecord& Record = _Out(_Out.AddItem(FGloamTraversalTargetRecord()));
    MakeTraversalTarget(Record, Edge, Q, (Q - _Cone.Apex).SizeSquared(), ConeValue);
    // Facing and stickiness play no part for ropes: there is no previous edge, and the facing, its
    // weight and the bonus are all 0.
    Record.mScore = ScoreTargetCandidate(ConeValue, Record.mDistance, 0.f, Edge, nullptr, _Settings->mDistanceWeight,
                                         _Settings->mAngleWeight, 0.f, 0.f, _Settings->mRange, _Cone);
  }
  SortByScore(_Out);
}

// The aim is judged twice: in 3D it picks the nearest point Q of the shortened edge, and in plan
// view it must then cross that edge.
void UGloamTargetingComponent::FindRopeExitTargets(TArray<FGloamTraversalTargetRecord>& _Out,
                                                   const FGloamTraversalTargetQuery& _Query,
                                                   const FTargetingCone& _Cone,
                                                   const UGloamRopeExitTargetingSettings* _Settings,
                                                   UBOOL /*_bDebug*/) const {
  _Out.Empty();
  if (!mHero || !_Settings) return;
  const FVector AimEnd = _Query.mOrigin + _Cone.Axis * _Query.mLength;
  const FVector Extent = HeroExtent(*mHero);
  // Room kept free at either end of the ledge. With a clearance of 10 and a body radius of 40 the
  // margin is 50: an edge of 100 or less is dropped, one of 250 leaves its middle 150.
  const FLOAT Margin = mHero->GetTraversalClearance() + Extent.X;
  const FVector Facing = Flat(mHero->Rotation.Vector()).SafeNormal();
  // The plan view of the aim, of the settings' length.
  const FVector PlanStart = Flat(_Cone.Apex);
  // An aim straight up or down has no plan direction, so the segment shrinks to its start and only
  // an edge passing within the tolerance of that point is crossed.
  const FVector PlanEnd = PlanStart + Flat(_Cone.Axis).SafeNormal() * _Settings->mAimDistance;

  FMemMark Mark(GetThreadMemStack());
  TArray<const FGloamTraversalEdge*> Edges;
  FindEdgesAlongAim(*mHero, _Query.mOrigin, _Cone.Axis, _Query.mLength, Edges);
  for (const FGloamTraversalEdge* EdgePtr : Edges) {
    const FGloamTraversalEdge& Edge = *EdgePtr;
    if (!(Edge.Flags & TEF_RopeExit)) continue;
    const FVector Direction = Edge.GetDirection();
    // Too short to stand on once the hero's width is kept off both ends.
    if ((Edge.End - Edge.Start).Size() <= 2.f * Margin) continue;
    const FVector Start = Edge.Start + Direction * Margin;
    const FVector End = Edge.End - Direction * Margin;
    FVector Q, OnAim;
    SegmentDistToSegment(Start, End, _Query.mOrigin, AimEnd, Q, OnAim);
    if (IsNearlyVertical(Direction)) continue;
    // Squarely facing the ledge gives -1 and passes; looking along it gives 0 and fails.
    if ((Facing | Edge.Normal) > RopeExitFacingLimit) continue;
    // The hero must be on the side the normal points to, not behind the edge.
    if ((Flat(Q - mHero->Location).SafeNormal() | Edge.Normal) > 0.f) continue;

    const FLOAT ConeValue = ConeValueOf(_Cone, Q);
    if (!_Cone.Contains(Q, ConeValue)) continue;
    FVector OnPlanAim, OnPlanEdge;
    SegmentDistToSegment(PlanStart, PlanEnd, Flat(Start), Flat(End), OnPlanAim, OnPlanEdge);
    const FVector Gap = OnPlanAim - OnPlanEdge;
    // Closest points at (100,50,0) and (100,52,0) leave a gap of 2 on Y, which fails.
    if (Abs(Gap.X) > CrossingTolerance || Abs(Gap.Y) > CrossingTolerance || Abs(Gap.Z) > CrossingTolerance) continue;
    // The exit must lie at or below the apex. mRange limits the drop here and also serves as the
    // range in the score.
    const FLOAT Drop = _Cone.Apex.Z - Q.Z;
    if (Drop < 0.f || Drop > _Settings->mRange) continue;

    FGloamTraversalTargetRecord Record;
    MakeTraversalTarget(Record, Edge, Q, (Q - _Cone.Apex).SizeSquared(), ConeValue);
    Record.mScore = ScoreTargetCandidate(ConeValue, Record.mDistance, 0.f, Edge, nullptr, _Settings->mDistanceWeight,
                                         _Settings->mAngleWeight, 0.f, 0.f, _Settings->mRange, _Cone);
    // On top of the ledge, a body's radius in from its edge.
    Record.mLandingPoint = Q - Flat(Edge.Normal).SafeNormal() * Extent.X + FVector(0.f, 0.f, Extent.Z + StandFloorGap);
    // One straight sweep from the hero's centre to the landing point. The record joins the list
    // only after it, so blocked exits are left out.
    if (IsHeroSweepBlocked(*mHero, mHero->Location, Record.mLandingPoint)) continue;
    _Out.AddItem(Record);
  }
  SortByScore(_Out);
}

// == Hotspot points ==================================================================================

UBOOL UGloamTargetingComponent::FindHotspotPointTarget(FCollisionQueryHit& _OutHit, FLOAT _Distance,
                                                      const UGloamAimConeSettings* _Settings) const {
  FTargetingCone Cone;
  if (!BuildTargetingCone(_Settings, FALSE, Cone) || _Distance <= 0.f) return FALSE;
  // The tangent of the cone's angle times the distance is the cone's radius at that depth: 45° at
  // 1000 gives a radius of 1000.
  const FGJKGeomBox Shape = MakeConeHullShape(Cone.Apex, Cone.Axis, _Distance, appTan(Cone.Angle) * _Distance);

  FMemMark Mark(GetThreadMemStack());
  TArray<FCollisionQueryHit> Hits;
  FCollisionQuery::GatherHits(FCollisionQuery::ShapeOverlap(Shape, GCC_BlockingAndWorld), nullptr, Hits);
  TArray<const AActor*> Seen;
  FLOAT BestDistance = 0.f;
  UBOOL bFound = FALSE;
  for (const FCollisionQueryHit& Hit : Hits) {
    AActor* Owner = Hit.Component ? Hit.Component->GetOwner() : nullptr;
    if (!Owner || !InterfaceCast<IGloamHitReactionSystemInterface>(Owner) || Seen.ContainsItem(Owner)) continue;
    // Hits come per component, so an actor with several of them is examined only once.
    Seen.AddItem(Owner);
    AGloamSmartObject* Object = Cast<AGloamSmartObject>(Owner);
    FGloamTargetingHotspot Hotspot;
    if (!Object || !FindPointHotspot(*Object, Hotspot)) continue;
    const FLOAT Distance = (Hotspot.mCentre - Cone.Apex).SizeSquared();
    // The cheap distance test comes before the line check, so only an object nearer than the best
    // so far costs a trace.
    if (bFound && Distance >= BestDistance) continue;
    if (!IsHotspotVisible(Cone.Apex, Hotspot.mCentre, *Object, mHero)) continue;
    // This is the object's first hit in the overlap, not a hit at the hotspot itself. On FALSE the
    // caller's hit is left alone.
    _OutHit = Hit;
    BestDistance = Distance;
    bFound = TRUE;
  }
  return bFound;
}

// == The corner lock's provider ======================================================================

void RegisterCornerTargetProvider() {
  // The handler is added for good, so a second call must not add it again.
  static bool bRegistered = false;
  if (bRegistered) return;
  bRegistered = true;
  FGloamCornerLockProvider::Hook().AddPermanent([](const AGloamPawn_Hero* _Hero, FGloamCornerCandidate& _Out) {
    const UGloamTargetingComponent* Targeting = _Hero ? _Hero->GetTargetingComponent() : nullptr;
    FGloamTraversalTargetRecord Corner;
    // On false _Out is left untouched.
    if (!Targeting || !Targeting->GetCornerTarget(Corner)) return false;
    // Cleared first so that no field of an earlier candidate survives beside the new ones.
    _Out.Empty();
    _Out.Edge = Corner.mEdge;
    _Out.EdgeDirection = Corner.mDirection;
    _Out.CornerPoint = Corner.mPoint;
    _Out.bFound = 1;
    return true;
  });
}
