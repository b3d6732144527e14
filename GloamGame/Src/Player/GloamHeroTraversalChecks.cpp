// The traversal checks: the yes-or-no probes of one candidate edge and the space round it that
// the kind tests ask for. Each runs at most once per candidate; its answer stays in the probe
// context's result bits with the context of the first request.
#include "GloamPawn_Hero.h"

#include "Gloam3CSettingsCornerLock.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "GloamGuidance.h"
#include "GloamHeroProbeQueries.h"
#include "GloamHeroSettings.h"
#include "GloamTraversalSettings.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "UnPrimitiveComponent.h"

namespace {

// The horizontal distance from the point to the segment.
FLOAT FlatDistanceToSegment(const FGloamTraversalEdge& _Edge, const FVector& _Point) {
  FVector Nearest;
  ProjectPointOnSegment(TraversalFlat(_Edge.Start), TraversalFlat(_Edge.End), TraversalFlat(_Point), Nearest);
  return (Nearest - TraversalFlat(_Point)).Size();
}

// What every check reads.
struct FTraversalCheckFrame {
  const AGloamPawn_Hero* Hero;
  const UGloamHeroSettings* Settings;
  const UGloamTraversalSettings* Traversal;
  const UGloamTraversalOpeningSettings* Opening;
  FLOAT R, StandHH, CrouchHH, G, H, r, h;
  FTwoActorIgnoreHitFilter Filter;

  explicit FTraversalCheckFrame(AGloamPawn_Hero* _Hero)
      : Hero(_Hero),
        Settings(_Hero->mHeroSettings ? _Hero->mHeroSettings : GetDefault<UGloamHeroSettings>()),
        Traversal(Settings->mTraversalSettings ? Settings->mTraversalSettings : GetDefault<UGloamTraversalSettings>()),
        Opening(Settings->mTraversalOpeningSettings ? Settings->mTraversalOpeningSettings
                                                     : GetDefault<UGloamTraversalOpeningSettings>()),
        R(Settings->mCollisionRadius),
        StandHH(Settings->mStandingHalfHeight),
        CrouchHH(Settings->mCrouchedHalfHeight),
        G(_Hero->mEnvironmentProbe ? _Hero->mEnvironmentProbe->GetMargin() : 0.f),
        H(_Hero->GetTraversalClearance()),
        r(_Hero->CylinderComponent ? _Hero->CylinderComponent->CollisionRadius : 0.f),
        h(_Hero->CylinderComponent ? _Hero->CylinderComponent->CollisionHeight : 0.f),
        Filter(_Hero, nullptr) {}

  FLOAT FeetZ() const { return Hero->Location.Z - h; }
  // A sweep of a standing body from the pawn's middle along the way; set when it meets the edge's
  // own wall (at or in front of the edge, or beside its segment).
  UBOOL WallAhead(const FGloamTraversalCandidate& _Edge, const FVector& _Way, FLOAT _Reach) const {
    const FVector Start = Hero->Location + TraversalUp(H * 0.5f);
    const FLOAT Length = _Reach - R + G;
    FGloamProbeHit Hit;
    if (Length <= 0.f || !ProbeCylinderHit(Start, Start + _Way * Length, R, StandHH - H * 0.5f, &Filter, &Hit)) {
      return FALSE;
    }
    const FGloamTraversalEdge& Edge = _Edge.Target.Edge;
    return ((Hit.Location - _Edge.Target.Point) | Edge.Normal) >= 0.f ||
           FlatDistanceToSegment(Edge, Hit.Location) <= Traversal->BackOffDistance + 25.f - R;
  }
};

}  // namespace

UBOOL AGloamPawn_Hero::ForwardFitTest(const FVector& _Point, const FVector& _Way, FLOAT _Height, FLOAT _Distance,
                                      UBOOL _bLow) const {
  const FTraversalCheckFrame F(const_cast<AGloamPawn_Hero*>(this));
  const FLOAT HH = _bLow ? F.CrouchHH : F.StandHH;
  const FVector Start(_Point.X, _Point.Y, _Height + HH + F.G);
  const FVector End = Start + _Way * (_Distance + F.R + F.G);
  if (ProbeCylinderHit(Start, End, F.R, HH, &F.Filter)) return FALSE;
  // Beyond, a floor he can land on: down to the ground probe's depth under his feet.
  const FLOAT Drop = End.Z - HH - (F.FeetZ() - F.Traversal->EdgeDropDepth);
  FGloamProbeHit Hit;
  if (Drop <= 0.f || !ProbeCylinderHit(End, End - TraversalUp(Drop), F.R, HH, &F.Filter, &Hit)) return FALSE;
  const FLOAT Floor = End.Z - HH - Hit.Time * Drop;
  return Hit.Normal.Z >= GetHeroSettingsCache().WalkableCos && Floor < _Height - MaxStepHeight;
}

UBOOL FGloam3CController::NavigationQuery(const FVector& _Point, const UGloamTraversalOpeningSettings& _Settings,
                                         FVector& _OutPoint) const {
  UGloamEnvironmentProbeComponent* Probe = Hero ? Hero->mEnvironmentProbe : nullptr;
  const FVector Facing = Hero ? TraversalFlatUnit(Hero->Rotation.Vector()) : FVector();
  if (!Probe || Facing.IsZero() || !(_Settings.NavigationQueryReach > 0.f)) return FALSE;
  const FLOAT Reach = _Settings.NavigationQueryReach;
  FGloamMoveRequest Request;
  FGloamMoveRequest::Init(Request, _Settings.NavigationQuery, Reach, 0.f, Reach, FALSE);
  // Game thread only; kept so that a warm query allocates nothing.
  static TArray<FGloamGuidanceResult> Results;
  if (!Probe->Evaluate(Results, _Settings.NavigationQuery, _Point, Facing, Reach, 0.f, Reach, Request, 0, 0) ||
      Results.Num() == 0) {
    return FALSE;
  }
  _OutPoint = Results(0).mContact;
  return TRUE;
}

FLOAT AGloamPawn_Hero::GetTraversalStepDistance(FLOAT _Height) const {
  const UGloamHeroSettings* Settings = mHeroSettings ? mHeroSettings : GetDefault<UGloamHeroSettings>();
  const UGloamTraversalSettings* T =
      Settings->mTraversalSettings ? Settings->mTraversalSettings : GetDefault<UGloamTraversalSettings>();
  FLOAT Distance;
  if (_Height > T->MaxEdgeHeight) Distance = T->StepDistanceHigh;
  else if (_Height > T->LowEdgeHeight) Distance = T->StepDistanceMid;
  else Distance = TraversalFlat(Velocity).Size() >= T->RunSpeed ? T->StepDistanceRun : T->StepDistanceWalk;
  return Distance + (mEnvironmentProbe ? mEnvironmentProbe->GetMargin() : 0.f);
}

UBOOL AGloamPawn_Hero::RunTraversalCheck(DWORD _Bit) {
  FTraversalProbeContext& C = mTraversalProbe;
  if (C.Done & _Bit) return (C.Results & _Bit) != 0;
  C.Done |= _Bit;
  if (!C.Edge) return FALSE;
  ++mTraversalChecksRun;
  const FTraversalCheckFrame F(this);
  const FGloamTraversalEdge& Edge = C.Edge->Target.Edge;
  FVector& Point = C.Edge->Target.Point;
  const FVector& N = Edge.Normal;
  const FVector& D = C.Direction;
  const FLOAT EdgeHeight = Point.Z - F.FeetZ();
  FGloamProbeHit Hit;
  UBOOL bSet = FALSE;
  switch (_Bit) {
    case 0x1: {
      // The head's way to the top: a body from his middle to the point's front at the low height,
      // bent through the opening's lower edge (or the middle).
      const FVector S = Location + FVector(0.f, 0.f, F.H * 0.5f);
      const FVector T = Point + N * (F.R + F.G) + FVector(0.f, 0.f, F.CrouchHH + F.G + F.H * 0.5f);
      FVector M = C.Previous ? C.Previous->Target.Point + N * (F.r + F.G) : (S + T) * 0.5f;
      const FLOAT RadiusA = F.r, HalfA = F.h - F.H * 0.5f;
      if ((N | (Location - M)) < 0.f) {
        M = Point + N * (F.Opening->OpeningApproachDistance + F.G);
        M.Z = Max(M.Z, Location.Z);
        if (ProbeCylinderHit(S, T, RadiusA, HalfA, &F.Filter, &Hit)) M.Z = Hit.Location.Z;
      }
      bSet = ProbeCylinderHit(S, M, RadiusA, HalfA, &F.Filter);
      const FVector Gap = M - T;
      if (!bSet && (Abs(Gap.X) >= 1e-4f || Abs(Gap.Y) >= 1e-4f || Abs(Gap.Z) >= 1e-4f)) {
        bSet = ProbeCylinderHit(M, T, F.R, F.CrouchHH - F.H * 0.5f, &F.Filter);
      }
      break;
    }
    case 0x2: bSet = F.WallAhead(*C.Edge, -N, mTraversalReach); break;
    case 0x4000: bSet = F.WallAhead(*C.Edge, D, mTraversalReach); break;
    case 0x4: {
      // The gap past the edge, a body's width at a time; the steps are bounded by the scan length.
      const FVector P1 = Point + FVector(0.f, 0.f, F.G + F.StandHH);
      const FVector S = P1 + D * GetTraversalStepDistance(EdgeHeight);
      if (!(F.R > 0.f)) break;
      const FLOAT Steps = (F.Traversal->GapScanLength - F.Traversal->StepDistanceWalk - F.R) / (2.f * F.R);
      const INT Bound = (INT)Max(F.Traversal->GapScanLength / (2.f * F.R), 0.f);
      const INT Count = Steps > 0.f ? Min((INT)Steps, Bound) : 0;
      for (INT k = 1; k <= Count && !bSet; ++k) {
        const FVector At = S + D * (2.f * k * F.R);
        const FVector Top(At.X, At.Y, S.Z + F.StandHH);
        const FVector Bottom(At.X, At.Y, S.Z - (F.H * 0.5f + F.G * 0.5f + F.StandHH));
        if (ProbeCylinderHit(Top, Bottom, F.R, 0.f, &F.Filter)) continue;
        bSet = !ProbeCylinderHit(P1, FVector(At.X, At.Y, P1.Z), F.R, F.StandHH, &F.Filter);
      }
      break;
    }
    case 0x8: {
      // A climbing edge the 3C navigation finds from his feet along his facing takes over.
      const FGloam3CController* Controller = m3CComponentManager ? m3CComponentManager->Controller : nullptr;
      FVector Found;
      if (Controller && Controller->NavigationQuery(FVector(Location.X, Location.Y, F.FeetZ()), *F.Opening, Found)) {
        Point = Found;
        bSet = TRUE;
      }
      break;
    }
    case 0x10:
      bSet = ForwardFitTest(Point, D, C.TopHeight, GetTraversalStepDistance(C.TopHeight - F.FeetZ()), TRUE);
      break;
    case 0x20: bSet = ForwardFitTest(Point, -N, C.TopHeight, F.Settings->EdgeSideDistance, TRUE); break;
    case 0x80: {
      const FVector From = Point + D * F.Traversal->StepDistanceRun;
      bSet = ProbeLineHit(From, From - FVector(0.f, 0.f, F.G + F.H), &F.Filter);
      break;
    }
    case 0x100: {
      if (mHeroFlags & HEROFLAG_NoDropCheck) break;
      const FLOAT Z = F.CrouchHH + C.TopHeight + F.G;
      const FVector Start(Point.X, Point.Y, Z);
      FVector End = Point - N * (GetTraversalStepDistance(EdgeHeight) + F.R);
      End.Z = Z;
      if (ProbeBoxHit(Start, End, FVector(F.R, F.R, F.CrouchHH), &F.Filter)) break;
      bSet = TestDropDeep(FVector(End.X, End.Y, C.TopHeight), FALSE) != 0;
      break;
    }
    case 0x200: {
      // Standing on top, a body's width in from the edge: the floor there, and whether he fits
      // standing or only low.
      const FVector Q = Point - N * (F.R + F.G);
      const FVector From(Q.X, Q.Y, Point.Z + F.G + F.H);
      if (!ProbeCylinderHit(From, From - FVector(0.f, 0.f, F.Traversal->EdgeDropDepth + F.G + F.H), F.R, 0.f, &F.Filter,
                            &Hit)) {
        break;
      }
      const FLOAT Floor = Hit.Location.Z;
      const UBOOL bStand = !ProbeCylinderOverlap(FVector(Q.X, Q.Y, Floor + F.StandHH + F.G), F.R, F.StandHH, &F.Filter);
      const UBOOL bLow =
          !bStand && !ProbeCylinderOverlap(FVector(Q.X, Q.Y, Floor + F.CrouchHH + F.G), F.R, F.CrouchHH, &F.Filter);
      if (!bStand && !bLow) break;
      bSet = TRUE;
      C.TopHeight = Floor;
      if (bLow) mHeroFlags |= HEROFLAG_LowStanceTop;
      else mHeroFlags &= ~HEROFLAG_LowStanceTop;
      break;
    }
    case 0x400: bSet = Point.Z - GetEyeLocation().Z > F.Traversal->LowEdgeHeight; break;
    case 0x800: {
      const FVector From = Point + N * F.r;
      const FOwnerFlagHitFilter Owners;
      bSet = ProbeLineHit(From, From - FVector(0.f, 0.f, F.G + F.Traversal->EdgeDropDepth), &Owners);
      break;
    }
    case 0x1000: bSet = C.Neighbour && IsTraversalEdgeAttached(Edge) && IsTraversalEdgeAttached(C.Neighbour->Target.Edge); break;
    case 0x2000: {
      if (!C.Neighbour) break;
      const FVector To = C.Neighbour->Target.Point - D * (F.R + F.G) + FVector(0.f, 0.f, F.CrouchHH + F.G);
      bSet = ProbeCylinderHit(Location, To, F.R, F.CrouchHH, &F.Filter);
      break;
    }
    default: break;
  }
  if (bSet) C.Results |= _Bit;
  if (mHeroFlags & HEROFLAG_DebugTraversal) DrawProbeLine(Location, Point, bSet);
  return bSet;
}
