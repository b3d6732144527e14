#include "GloamLedgeTests.h"

#include "Gloam3CSettingsCornerLock.h"
#include "GloamDebugDraw.h"
#include "GloamHangTests.h"
#include "GloamHeroSettings.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamTraversalEdge.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "FMemStack.h"
#include "UnClass.h"
#include "UnCollision.h"
#include "UnWorld.h"

#include <cmath>

namespace {

// tan 35°: how steeply a ledge's top may rise over the reach.
constexpr FLOAT MaxTopRise = 0.70020753f;
// The ledge top's overlaps, and the clear-or-not sweeps after them, stop at the first hit; the
// sweeps that measure a height want the nearest.
constexpr DWORD LedgeOverlapFlags = TRACE_World | TRACE_StopAtAnyHit | TRACE_GameShape;
constexpr DWORD LedgeMeasureFlags = TRACE_World | TRACE_GameShape;
static_assert(LedgeOverlapFlags == 0x402286, "the ledge top's overlaps");

// The callers' two sets, world only or all that blocks, as the overlaps and clear-or-not sweeps
// take them: 0x402286 or 0xC022DF.

DWORD GetSweepFlags(UBOOL _bWorldOnly) {
  return (_bWorldOnly ? TRACE_World : TRACE_AllBlocking) | TRACE_StopAtAnyHit | TRACE_GameShape;
}

const FColor ClearColour(0, 255, 0);
const FColor BlockedColour(255, 0, 0);

// The hero's values the tests combine (see the settings for their roles).
struct FLedgeValues {
  FLOAT r = 0.f;
  FLOAT h = 0.f;
  FLOAT R = 0.f;
  FLOAT M = 0.f;
  FLOAT Hp = 0.f;
  FLOAT Reach = 0.f;
  FLOAT Fz = 0.f;
  FLOAT Ts = 0.f;
  FLOAT StandOffset = 0.f;
  FLOAT StepOffset = 0.f;
  FLOAT WallDistance = 0.f;
};

const UGloam3CSettings_VN* GetVNSettingsOf(const AGloamPawn* _Hero) {
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(const_cast<AGloamPawn*>(_Hero));
  if (const FGloam3CVerticalNavigation* VN = Hero ? GetHeroVerticalNavigation(Hero) : nullptr) {
    if (const UGloam3CSettings_VN* Settings = VN->GetSettings()) return Settings;
  }
  return GetDefault<UGloam3CSettings_VN>();
}

FLedgeValues GetLedgeValues(const AGloamPawn* _Hero, UBOOL _bCrouched) {
  FLedgeValues V;
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(const_cast<AGloamPawn*>(_Hero));
  const UGloamHeroSettings* HeroSettings =
      Hero && Hero->mHeroSettings ? Hero->mHeroSettings : GetDefault<UGloamHeroSettings>();
  const UGloam3CSettings_VN* VN = GetVNSettingsOf(_Hero);
  const FVector Extent = _bCrouched ? _Hero->GetCrouchedCollisionExtent() : _Hero->GetStandingCollisionExtent();
  // A crouched pawn's own cylinder touches what the crouched test's would: a little more keeps
  // the test off it.
  const FLOAT Grow = _Hero->bIsCrouched ? 0.1f : 0.f;
  V.r = Extent.X + Grow;
  V.h = Extent.Z + Grow;
  V.R = Max(V.r, HeroSettings->ClimbMinRadius);
  V.M = Hero ? Hero->GetTraversalClearance() : HeroSettings->TraversalClearance;
  V.Hp = VN->LedgeProbeHeight;
  V.Reach = VN->LedgeReach;
  V.StandOffset = VN->LedgeStandOffset;
  V.StepOffset = VN->LedgeStepOffset;
  V.WallDistance = VN->GrabClearance;
  V.Fz = _Hero->WalkableFloorZ;
  V.Ts = _Hero->MaxStepHeight;
  return V;
}

UWorld* GetPawnWorld(const AGloamPawn* _Pawn) { return _Pawn ? _Pawn->GetWorld() : nullptr; }
AActor* AsSource(const AGloamPawn* _Pawn) { return const_cast<AGloamPawn*>(_Pawn); }

// Both checks answer TRUE when nothing blocks.
UBOOL Sweep(UWorld* _World, const AGloamPawn* _Pawn, const FVector& _Start, const FVector& _End, const FVector& _Extent,
            DWORD _Flags, FCheckResult& _Hit, UBOOL _bDebug) {
  _Hit = FCheckResult(1.f);
  const UBOOL bClear = _World->ShapeExtentLineCheck(_Hit, AsSource(_Pawn), _End, _Start, _Flags, _Extent);
  if (_bDebug) {
    const FColor& Colour = bClear ? ClearColour : BlockedColour;
    DrawDebugLine(_Start, _End, Colour, FALSE, 0.f);
    DrawDebugCylinder(_Start, _Extent.X, _Extent.Z, FMatrix::Identity, Colour, 8, FALSE, 0.f);
    DrawDebugCylinder(_End, _Extent.X, _Extent.Z, FMatrix::Identity, Colour, 8, FALSE, 0.f);
  }
  return bClear;
}

UBOOL Overlap(UWorld* _World, const AGloamPawn* _Pawn, const FVector& _Location, const FVector& _Extent, DWORD _Flags,
              UBOOL _bDebug) {
  FCheckResult Hit(1.f);
  const UBOOL bClear = _World->ShapeExtentPointCheck(Hit, _Location, _Extent, _Flags, AsSource(_Pawn));
  if (_bDebug) {
    DrawDebugCylinder(_Location, _Extent.X, _Extent.Z, FMatrix::Identity, bClear ? ClearColour : BlockedColour, 8,
                      FALSE, 0.f);
  }
  return bClear;
}

FVector ClosestOnSegment(const FVector& _A, const FVector& _B, const FVector& _P) {
  FVector Out;
  ProjectPointOnSegment(_A, _B, _P, Out);
  return Out;
}

FVector Flat(const FVector& _V) { return FVector(_V.X, _V.Y, 0.f); }

}  // namespace

FLOAT GetGroundAheadMinNormalZ() {
  // The sine of the walkable slope's cosine, as the ground probes have always taken it.
  return std::sin(FGloamHeroSettingsCache::Get().WalkableCos);
}

UBOOL FindLedgeTop(const FVector& _P, const FVector& _N, const AGloamPawn* _Hero, UBOOL _bCrouched, UBOOL _bDebug,
                   FLOAT& _OutTopZ, INT& _OutCeiling) {
  _OutTopZ = _P.Z;
  _OutCeiling = 0;
  UWorld* World = GetPawnWorld(_Hero);
  if (!World) return FALSE;
  const FLedgeValues V = GetLedgeValues(_Hero, _bCrouched);
  const FLOAT m = V.Reach - V.R - V.M;
  const FLOAT BaseZ = _P.Z + m * _N.Z;
  const FVector Q(_P.X + m * _N.X, _P.Y + m * _N.Y, BaseZ + 2.f * V.Hp);
  const FVector Disc(V.R, V.R, 0.f);
  if (!Overlap(World, _Hero, Q, Disc, LedgeOverlapFlags, _bDebug)) return FALSE;

  // The top under the reach: clear, or walkable ground that rises no more than 35° over it.
  FCheckResult Hit;
  if (!Sweep(World, _Hero, Q, FVector(Q.X, Q.Y, BaseZ), Disc, LedgeMeasureFlags, Hit, _bDebug)) {
    if (Hit.Normal.Z < V.Fz || Hit.Location.Z > _P.Z + 2.f * V.M + MaxTopRise * V.Reach) return FALSE;
    if (Hit.Time < 1.f) _OutTopZ = Hit.Location.Z;
  }

  // What is above the top: no room for a crouched body fails, room for no more than that is told.
  // A flat probe of the body's radius, so that the top it stands on does not count.
  const FVector Up(_P.X, _P.Y, _OutTopZ + V.M);
  if (!Sweep(World, _Hero, Up, Up + FVector(0.f, 0.f, 2.f * V.h + V.M), Disc, LedgeMeasureFlags, Hit, _bDebug)) {
    if (!(Hit.Location.Z > _OutTopZ + 2.f * V.Hp)) return FALSE;
    _OutCeiling = 1;
  }

  // The body's way in over the rim, at the probes' height above the top.
  const FLOAT WayZ = V.Hp + _OutTopZ + V.M;
  const FVector From = _P - _N * (V.R + V.M);
  return Sweep(World, _Hero, FVector(From.X, From.Y, WayZ), FVector(Q.X, Q.Y, WayZ), FVector(V.R, V.R, V.Hp),
               LedgeOverlapFlags, Hit, _bDebug);
}

UBOOL CanStandOnLedge(const FVector& _P, const FVector& _N, const AGloamPawn* _Hero, UBOOL _bWorldOnly, FLOAT _TopZ,
                      FLOAT _Length, UBOOL _bDebug, UBOOL _bCrouched) {
  UWorld* World = GetPawnWorld(_Hero);
  if (!World) return FALSE;
  const FLedgeValues V = GetLedgeValues(_Hero, _bCrouched);
  const FVector Body(V.R, V.R, V.h);
  const FLOAT Full = _Length + V.M + V.R;
  const FVector S(_P.X, _P.Y, _TopZ + V.h + V.M);
  FCheckResult Hit;
  const UBOOL bClear = Sweep(World, _Hero, S, S + _N * Full, Body, GetSweepFlags(_bWorldOnly) & ~TRACE_StopAtAnyHit,
                             Hit, _bDebug);
  if (!bClear && Flat(Hit.Location - _P).Size() < Full) return FALSE;

  FVector T = _P + _N * (V.R + _Length - V.M * 0.5f) + FVector(0.f, 0.f, V.h - V.StandOffset + V.StepOffset);
  if (!bClear) T = Hit.Location - _N * (V.M * 0.5f);
  if (!Overlap(World, _Hero, T, FVector(V.R, V.R, 0.f), GetSweepFlags(_bWorldOnly), _bDebug)) {
    return FALSE;
  }
  // Behind the rim the body goes down: nothing under it within its height, or walkable ground
  // lower than the top by more than a step.
  if (Sweep(World, _Hero, T, T - FVector(0.f, 0.f, 2.f * V.h), Body, GetSweepFlags(_bWorldOnly) & ~TRACE_StopAtAnyHit,
            Hit, _bDebug)) {
    return TRUE;
  }
  return Hit.Location.Z + V.Ts < _TopZ && Hit.Normal.Z >= V.Fz;
}

UBOOL CanHangAtLedge(const FVector& _P, const FVector& _N, const AGloamPawn* _Hero, UBOOL _bWorldOnly, FLOAT _Z,
                     UBOOL _bDebug, UBOOL _bCrouched) {
  UWorld* World = GetPawnWorld(_Hero);
  if (!World) return FALSE;
  const FLedgeValues V = GetLedgeValues(_Hero, _bCrouched);
  const FVector S(_P.X, _P.Y, V.h + _Z + V.M);
  const FVector E = S + Flat(_N) * (V.Reach - V.R - 2.f * V.M);
  FCheckResult Hit;
  return Sweep(World, _Hero, S, E, FVector(V.R, V.R, V.h), GetSweepFlags(_bWorldOnly), Hit, _bDebug);
}

INT GetEdgeWalkClass(const FGloamTraversalEdge& _Edge) {
  if (_Edge.Kind == TEK_Segment && (_Edge.Flags & TEF_LedgeOrPipe)) {
    return std::fabs(_Edge.GetDirection().Z) > 0.8660254f ? 2 : 1;
  }
  return (_Edge.Flags & TEF_Claw) ? 3 : 1;
}

UBOOL WalkAlongEdges(const AGloamPawn* _Hero, const FGloamTraversalEdge& _Edge, const FVector& _From, const FVector& _D,
                     FLOAT _Distance, FLOAT _Step, FGloamTraversalEdge& _OutEdge, FVector& _OutPoint,
                     UBOOL _bSameKind, UBOOL _bDebug) {
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(const_cast<AGloamPawn*>(_Hero));
  if (!Hero || _Edge.Kind != TEK_Segment) return FALSE;
  const FVector D = _D.SizeSquared() < 1e-8f ? FVector() : _D.SafeNormal();
  if (D.IsZero()) return FALSE;
  const UGloam3CSettings_VN* Settings = GetVNSettingsOf(_Hero);
  const DWORD Mask = Settings->EdgeWalkQuery.KindMask;
  const FLOAT SearchRadius = Settings->EdgeWalkQuery.MaxDistance;
  const FLOAT MaxTurn = Settings->EdgeAngleTolerance;
  const FGloamHeroSettingsCache& Cache = GetHeroSettingsCache();
  const INT Class = GetEdgeWalkClass(_Edge);

  // The current edge, turned so that it runs the way the walk goes.
  FGloamTraversalEdge Current = _Edge;
  // As the guidance holds it, for the visited list.
  FGloamTraversalEdge CurrentAsHeld = _Edge;
  FVector E = Current.GetDirection();
  const FLOAT Along = D | E;
  if (std::fabs(Along) < 0.5f) return FALSE;
  if (Along < -0.5f) {
    Exchange(Current.Start, Current.End);
    E = -E;
  }
  FVector Point = ClosestOnSegment(Current.Start, Current.End, _From);
  FLOAT Remaining = _Distance;
  TArray<FGloamTraversalEdge> Visited;
  const auto TryStep = [&]() {
    if (!IsHangPathClear(_Hero, Point, Current.Normal, Point + E * _Step, Current.Normal, _bDebug)) return FALSE;
    _OutEdge = CurrentAsHeld;
    _OutPoint = Point;
    return TRUE;
  };
  // Every edge is left at most once, so the walk ends; the bound keeps a broken list from holding it.
  for (INT Crossing = 0; Crossing < 256; ++Crossing) {
    if (!(Remaining > 0.01f)) return TryStep();
    const FVector Target = Point + E * Remaining;
    const FVector Reached = ClosestOnSegment(Current.Start, Current.End, Target);
    const FLOAT Moved = (Reached - Point).Size();
    if (_bDebug) DrawDebugLine(Point, Reached, ClearColour, FALSE, 0.f);
    Point = Reached;
    if (Remaining - Moved <= 0.01f) return TryStep();

    // At the end: the edges that continue the walk from here.
    Visited.AddItem(CurrentAsHeld);
    TArray<const FGloamTraversalEdge*> Around;
    if (Hero->mEnvironmentProbe) Hero->mEnvironmentProbe->FindEdgesInSphere(Point, SearchRadius, Around);
    const FVector MidCurrent = (Current.Start + Current.End) * 0.5f;
    const UBOOL bCurrentFlat = std::fabs(E.Z) < 0.70710677f;
    FGloamTraversalEdge Next;
    FGloamTraversalEdge NextAsHeld;
    UBOOL bFound = FALSE;
    for (const FGloamTraversalEdge* Found : Around) {
      if (!Found || Found->Kind != TEK_Segment) continue;
      UBOOL bSeen = FALSE;
      for (const FGloamTraversalEdge& Seen : Visited) {
        // Edges of no element are told apart by where they lie.
        if ((Seen.Element && Seen.IsSameEdge(*Found)) || FGloamGuidancePoint::IsNear(Seen, *Found, 1e-4f)) bSeen = TRUE;
      }
      if (bSeen || !(Found->Flags & Mask)) continue;
      if (!IsEdgeNormalAllowed(Cache, Found->Normal) || !IsEdgeDirectionAllowed(Cache, Found->GetDirection())) continue;
      if (_bSameKind && GetEdgeWalkClass(*Found) != Class) continue;
      FGloamTraversalEdge Candidate = *Found;
      FVector C = Candidate.GetDirection();
      const FLOAT Dot = C | E;
      // Near square to the walk, it runs away from the end it is met at.
      const UBOOL bAway = std::fabs(Dot) <= 0.01f &&
                          (Candidate.End - Point).SizeSquared() < (Candidate.Start - Point).SizeSquared();
      if (Dot < -0.01f || bAway) {
        Exchange(Candidate.Start, Candidate.End);
        C = -C;
      }
      if (bCurrentFlat && std::fabs(C.Z) < 0.70710677f) {
        const FVector MidCandidate = (Candidate.Start + Candidate.End) * 0.5f;
        if (((MidCandidate - MidCurrent) | E) <= 0.f) continue;
        const FLOAT Turn = std::acos(Clamp(Flat(C).SafeNormal() | Flat(E).SafeNormal(), -1.f, 1.f)) * 57.295776f;
        if (Turn > MaxTurn || Turn >= 180.f) continue;
      }
      const FVector Onto = ClosestOnSegment(Candidate.Start, Candidate.End, Point);
      if (!IsHangPathClear(_Hero, Point, Current.Normal, Onto, Candidate.Normal, _bDebug)) continue;
      if (!CanHangAtPoint(Cache, _Hero, Onto, Candidate.Normal)) continue;
      Next = Candidate;
      NextAsHeld = *Found;
      bFound = TRUE;
    }
    if (!bFound) return FALSE;
    if (_bDebug) DrawDebugPoint(Point, ClearColour, 8.f, FALSE, 0.f);
    Remaining -= Moved;
    Current = Next;
    CurrentAsHeld = NextAsHeld;
    E = Current.GetDirection();
    Point = ClosestOnSegment(Current.Start, Current.End, Point);
  }
  return FALSE;
}

UBOOL FindGroundOverlapAhead(const FVector& _From, const FVector& _Direction, const AGloamPawn* _Hero,
                             FCheckResult& _OutHit) {
  UWorld* World = GetPawnWorld(_Hero);
  if (!World) return FALSE;
  const FLedgeValues V = GetLedgeValues(_Hero, FALSE);
  const FVector At = _From + _Direction * (V.r + V.M + V.WallDistance) - FVector(0.f, 0.f, V.M);
  const FLOAT MinZ = GetGroundAheadMinNormalZ();
  FMemMark Mark(GMainThreadMemStack);
  // The engine's overlap: a shape overlap's contact normal runs along the line between the centres,
  // which across a wide floor leaf is level, so the floor under the body would never pass as ground.
  for (const FCheckResult* Hit = World->MultiPointCheck(GMainThreadMemStack, At, FVector(V.r, V.r, V.h),
                                                        TRACE_AllBlocking | TRACE_GameShape, AsSource(_Hero));
       Hit; Hit = Hit->Next) {
    if (!(Hit->Normal.Z > MinZ)) continue;
    _OutHit = *Hit;
    _OutHit.Next = nullptr;
    return TRUE;
  }
  return FALSE;
}
