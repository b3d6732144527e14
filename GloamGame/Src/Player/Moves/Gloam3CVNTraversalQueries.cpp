// The climbing move's wedge search and the searches and availability tests built on it.
#include "Moves/Gloam3CVNTraversalQueries.h"

#include "DebugDraw.h"
#include "3C/Gloam3CHelpers.h"
#include "Moves/Gloam3CVerticalNavigation.h"

#include <cmath>

namespace {

// Rotator units split a full turn into 65536 steps and the cast drops the fraction, so 60 degrees
// gives 10922.67 and comes out as 10922.
INT DegreesToRotatorUnits(FLOAT _Degrees) { return static_cast<INT>(_Degrees * 65536.f / 360.f); }

// Rounding can push the dot product of two unit vectors a hair past 1, where asin and acos return
// NaN. A NaN compares false against a limit, so without the clamp the angle tests in
// ScoreConeCandidate would let the point through.
FLOAT ClampUnit(FLOAT _V) { return _V < -1.f ? -1.f : (_V > 1.f ? 1.f : _V); }
FLOAT RadToDeg(FLOAT _R) { return _R * (180.f / PI); }

UBOOL Differs(const FVector& _A, const FVector& _B) {
  return std::fabs(_A.X - _B.X) >= 1e-4f || std::fabs(_A.Y - _B.Y) >= 1e-4f || std::fabs(_A.Z - _B.Z) >= 1e-4f;
}

// Strictly inside every plane.
UBOOL IsInsidePlanes(const TArray<FPlane>& _Planes, const FVector& _P) {
  // FindNodesInCone builds these planes with normals that point out of the cone, so a negative dot
  // is inside and a point exactly on a plane is refused. An empty list accepts the point.
  for (const FPlane& Plane : _Planes) {
    if (Plane.PlaneDot(_P) >= 0.f) return FALSE;
  }
  return TRUE;
}

// The stretch of _S.._E inside every plane; an end more than 0.1 outside a plane is cut back to it.
UBOOL ClipToPlanes(const TArray<FPlane>& _Planes, FVector& _S, FVector& _E) {
  constexpr FLOAT Slack = 0.1f;
  for (const FPlane& Plane : _Planes) {
    const FLOAT DS = Plane.PlaneDot(_S);
    const FLOAT DE = Plane.PlaneDot(_E);
    if (DS > Slack && DE > Slack) return FALSE;
    if (DS > Slack || DE > Slack) {
      // Just one end is over the slack here, so DS and DE differ and the division is defined. The
      // ratio is measured from _S whichever end is out: DS 3 and DE -1 give 0.75, DS -1 and DE 3
      // give 0.25. The ends change in place, so later planes test the shortened stretch.
      const FVector Cut = _S + (_E - _S) * (DS / (DS - DE));
      (DS > Slack ? _S : _E) = Cut;
    }
  }
  return TRUE;
}

// A list of points that keeps no two equal in all three coordinates.
void AddUnique(TArray<FVector>& _Points, const FVector& _P) {
  for (const FVector& Point : _Points) {
    if (Point == _P) return;
  }
  _Points.AddItem(_P);
}

// Where _S.._E crosses the sphere (both points when it passes through).
void AddSphereCrossings(TArray<FVector>& _Points, const FVector& _S, const FVector& _E, const FVector& _Centre,
                        FLOAT _Radius) {
  // Solves for the T at which _S + V * T lies _Radius from the centre. A segment from X -10 to 10
  // through a sphere of radius 5 around zero gives A 400, B -400, C 75 and a discriminant of
  // 40000, so T is 0.25 and 0.75: the points at X -5 and 5.
  const FVector V = _E - _S;
  const FVector W = _S - _Centre;
  const FLOAT A = V | V;
  // A segment without length would divide by zero further down.
  if (A <= 0.f) return;
  const FLOAT B = 2.f * (V | W);
  const FLOAT C = (W | W) - _Radius * _Radius;
  const FLOAT Disc = B * B - 4.f * A * C;
  if (Disc < 0.f) return;
  const FLOAT Root = std::sqrt(Disc);
  for (const FLOAT T : {(-B - Root) / (2.f * A), (-B + Root) / (2.f * A)}) {
    // A T outside 0..1 is on the line but past an end of the segment. A segment that just touches
    // the sphere yields the same T twice, and AddUnique keeps one point.
    if (T >= 0.f && T <= 1.f) AddUnique(_Points, _S + V * T);
  }
}

// Where _S.._E crosses the plane; FALSE when it does not.
UBOOL SegmentPlaneIntersection(const FVector& _S, const FVector& _E, const FPlane& _Plane, FVector& _Out) {
  const FLOAT DS = _Plane.PlaneDot(_S);
  const FLOAT DE = _Plane.PlaneDot(_E);
  // An end lying exactly on the plane counts as a crossing. Equal distances mean the segment runs
  // parallel to the plane or within it; refusing them also keeps the division below from being by
  // zero.
  if ((DS > 0.f && DE > 0.f) || (DS < 0.f && DE < 0.f) || DS == DE) return FALSE;
  _Out = _S + (_E - _S) * (DS / (DS - DE));
  return TRUE;
}

const FLinearColor CandidateColour(0.f, 1.f, 0.f);
const FLinearColor BestCandidateColour(1.f, 1.f, 0.f);
const FLinearColor SegmentColour(0.f, 0.5f, 1.f);
const FLinearColor ProbeColour(1.f, 0.f, 1.f);

FGloamTraversalTarget WithPoint(const FGloamTraversalEdge& _Edge, const FVector& _Point) {
  return FGloam3CVerticalNavigation::MakeTarget(_Edge, _Point);
}

}  // namespace

FLOAT GetVNGrabClearance(const FGloam3CVerticalNavigation& _VN) {
  const UGloam3CSettings_VN* Settings = _VN.GetSettings();
  return Settings ? Settings->GrabClearance : 0.f;
}

FLOAT GetVNGroundEntryMinHeight(const FGloam3CVerticalNavigation& _VN) {
  const UGloam3CSettings_VN* Settings = _VN.GetSettings();
  return Settings ? Settings->GroundEntryMinHeight : 0.f;
}

const FGloamVNNodeQuery& GetVNTransferQuery(const FGloam3CVerticalNavigation& _VN) {
  // Static because a reference to it is returned. Its KindMask of 0 shares no bit with an edge's
  // flags, so without settings a search in FindNodesInCone comes back empty.
  static const FGloamVNNodeQuery None{0};
  const UGloam3CSettings_VN* Settings = _VN.GetSettings();
  return Settings ? Settings->TransferQuery : None;
}

UBOOL IsNearlyZeroVN(const FVector& _V) {
  return std::fabs(_V.X) < 1e-4f && std::fabs(_V.Y) < 1e-4f && std::fabs(_V.Z) < 1e-4f;
}

// Adds up four parts, each between 0 and 1, times their weights in the query. A point outside the
// distance or angle limits returns -1; FindNodesInCone keeps scores above 0, so a point whose
// parts all come to 0 is dropped as well. _D has to be a unit vector, or the angles come out
// wrong.
FLOAT FGloamVNTraversalQueries::ScoreConeCandidate(const FVector& _Point, const FVector& _Normal, const FVector& _Origin,
                                                   const FVector& _X, const FVector& _D,
                                                   const FGloamVNNodeQuery& _Query) const {
  const FLOAT H = World.GetTraversalClearance();
  FLOAT T = FDist(_Origin, _Point);
  const FLOAT RMax = _Query.MaxDistance + 5.f;
  // The clearance widens the accepted range at both ends, and the clamp then pulls T back into the
  // scored range. With distances 50 to 200 and a clearance of 10, RMax is 205 and 40 to 215 is
  // accepted: 212 scores as 205 and 45 as 50.
  if (T > RMax + H || T < _Query.MinDistance - H) return -1.f;
  T = T < _Query.MinDistance ? _Query.MinDistance : (T > RMax ? RMax : T);

  // The part is 1 at the preferred distance and falls in a straight line to 0 at either limit.
  // With limits 50 and 205 and a preferred 100, both T 75 and T 152.5 give 0.5. The equality tests
  // avoid dividing by a range of zero.
  const FLOAT Preferred = _Query.PreferredDistance;
  FLOAT Distance;
  if (std::fabs(T - Preferred) < 1e-8f) {
    Distance = 1.f;
  } else if (T > Preferred) {
    Distance = RMax == Preferred ? 1.f : (RMax - T) / (RMax - Preferred);
  } else {
    Distance = Preferred == _Query.MinDistance ? 1.f : (T - _Query.MinDistance) / (Preferred - _Query.MinDistance);
  }
  Distance = Clamp01(Distance);
  const FLOAT Facing = Clamp01(_X | _Normal);

  FLOAT Vertical = 0.f;
  FLOAT Side = 0.f;
  // T is the clamped distance, so this block also runs for a very near point when the minimum is
  // above 1. If it is skipped, the side and vertical parts stay 0 and no angle limit applies.
  if (T > 1.f) {
    const FVector V = (_Point - World.GetHeroLocation()).SafeNormal();
    const FLOAT XV = _X | V;
    // A is the angle between the search direction and V within the plane of _D and _X. The asin
    // alone cannot tell front from back, so a V pointing against _D is mirrored: a lean of 30
    // degrees becomes 150.
    FLOAT A = std::fabs(RadToDeg(std::asin(ClampUnit(XV))));
    if ((_D | V) < 0.f) A = 180.f - A;
    // Leaning toward _X is held to UpAngle and leaning away from it to DownAngle. The chosen limit
    // also bounds the angle between the two edge normals. With a limit of 60, a lean of 15 degrees
    // scores 0.75.
    const FLOAT K = XV >= 0.f ? _Query.UpAngle : _Query.DownAngle;
    if (A > K || RadToDeg(std::acos(ClampUnit(_X | _Normal))) > K) return -1.f;
    // A zero limit leaves only the point straight on the axis, which scores in full.
    Vertical = Clamp01(K > 0.f ? (K - A) / K : 1.f);
    // The cross product is the normal of the plane through _X and _D, so S is how far V swings out
    // of that plane to either side. With a SideAngle of 45, a swing of 9 degrees scores 0.8.
    const FLOAT S = std::fabs(RadToDeg(std::asin(ClampUnit((_X ^ _D).SafeNormal() | V))));
    if (S > _Query.SideAngle) return -1.f;
    Side = Clamp01(_Query.SideAngle > 0.f ? (_Query.SideAngle - S) / _Query.SideAngle : 1.f);
  }
  return Distance * _Query.DistanceWeight + Facing * _Query.FacingWeight + Side * _Query.SideWeight +
         Vertical * _Query.VerticalWeight;
}

// Collects scored grab points from point edges and then from segments, and sorts them. The callers
// take the first one that passes their own tests, so the sort order decides which target wins.
// _Out is emptied first, so a failed search leaves no old candidates in it.
UBOOL FGloamVNTraversalQueries::FindNodesInCone(TArray<FGloamTraversalCandidate>& _Out, const FGloamVNNodeQuery& _Query,
                                                const FVector& _Origin, const FVector& _X, const FVector& _D,
                                                UBOOL _bDebug) const {
  _Out.Empty();
  FDebugDrawRecorders* Draw = _bDebug ? World.GetDebugDraw() : nullptr;
  if (IsNearlyZeroVN(_D)) return FALSE;
  const FVector D = _D.SafeNormal();
  const FLOAT H = World.GetTraversalClearance();
  // Both radii allow for the same clearance as the score, and SearchRadius matches the score's
  // outer limit of RMax + H. Changing one without the other would lose points before they are
  // scored.
  const FLOAT RMin = std::max(_Query.MinDistance - H, 0.f);
  const FLOAT SearchRadius = std::max(H + _Query.MaxDistance, 0.f) + 5.f;
  const FLOAT RPreferred = std::max(_Query.PreferredDistance, 0.f);
  const FVector Preferred = _Origin + D * RPreferred;

  // N0 is perpendicular to both the search direction and the wall normal, so P0 holds the points
  // with no sideways angle. N0 is also the axis the up and down limits turn about.
  const FVector N0 = (D ^ _X).SafeNormal();
  const FPlane P0(_Origin, N0);
  TArray<FPlane> Planes;
  auto AddPlane = [&](const FVector& _N) { Planes.AddItem(FPlane(_Origin, _N)); };
  // Turning _X by the limit gives a plane through the origin that faces out of the cone: at 0
  // degrees the normal is _X itself, at 90 it is -D and keeps what lies ahead. Past 90 degrees one
  // plane would cut off allowed points, so none is added and the angle test in the score does the
  // work.
  if (_Query.UpAngle <= 90.f) AddPlane(_X.RotateAngleAxis(DegreesToRotatorUnits(_Query.UpAngle), N0));
  if (_Query.DownAngle <= 90.f) AddPlane(-_X.RotateAngleAxis(-DegreesToRotatorUnits(_Query.DownAngle), N0));
  if (_Query.SideAngle <= 90.f) {
    const INT Side = DegreesToRotatorUnits(_Query.SideAngle);
    AddPlane(N0.RotateAngleAxis(-Side, _X));
    AddPlane(-N0.RotateAngleAxis(Side, _X));
  }

  auto AddCandidate = [&](const FGloamTraversalEdge& _Edge, const FVector& _Point) {
    const FLOAT Score = ScoreConeCandidate(_Point, _Edge.Normal, _Origin, _X, D, _Query);
    if (Score > 0.f) {
      FGloamTraversalCandidate Candidate;
      Candidate.Target = WithPoint(_Edge, _Point);
      Candidate.Score = Score;
      _Out.AddItem(Candidate);
    }
  };

  TArray<FGloamTraversalEdge> Edges;
  World.CollectPointEdgesInSphere(_Origin, SearchRadius, Edges);
  for (const FGloamTraversalEdge& Edge : Edges) {
    if (!(_Query.KindMask & Edge.Flags)) continue;
    if (FDist(Edge.Start, _Origin) < RMin) continue;
    // A point edge has one place to grab, its Start, so it is inside the cone or out; there is
    // nothing to clip.
    if (!World.IsEdgeNormalAllowed(Edge.Normal) || !IsInsidePlanes(Planes, Edge.Start)) continue;
    AddCandidate(Edge, Edge.Start);
  }

  Edges.Empty();
  World.FindEdgesInSphere(_Origin, SearchRadius, Edges);
  TArray<FVector> Points;
  for (const FGloamTraversalEdge& Edge : Edges) {
    if (!(_Query.KindMask & Edge.Flags)) continue;
    if (!World.IsEdgeNormalAllowed(Edge.Normal) || !World.IsEdgeDirectionAllowed(Edge.GetDirection())) continue;
    FVector S = Edge.Start;
    FVector E = Edge.End;
    if (!ClipToPlanes(Planes, S, E)) continue;
    if (Draw) Draw->LineBatcher.DrawLine(S, E, SegmentColour, SDPG_World, 4.f);
    Points.Empty();
    if (Differs(S, E)) {
      // One segment can offer up to four points: the one nearest the preferred spot, the two at
      // the preferred distance from the origin, and the one with no sideways angle. Which is best
      // depends on the query's weights, so each gets its own score. If the nearest point is within
      // 0.1 of the preferred spot, the others are not tried.
      const FVector Closest = ClosestPointOnSegment(Preferred, S, E);
      AddUnique(Points, Closest);
      if (FDist(Closest, Preferred) > 0.1f) {
        AddSphereCrossings(Points, S, E, _Origin, RPreferred);
        FVector OnPlane;
        if (SegmentPlaneIntersection(S, E, P0, OnPlane)) AddUnique(Points, OnPlane);
      }
    } else {
      AddUnique(Points, S);
    }
    for (const FVector& Point : Points) AddCandidate(Edge, Point);
  }

  if (_Out.Num() == 0) return FALSE;
  FGloam3CVerticalNavigation::SortCandidates(_Out.GetData(), _Out.Num());
  if (Draw) {
    for (INT Index = 0; Index < _Out.Num(); ++Index) {
      const FVector& Point = _Out(Index).Target.Point;
      const FLinearColor& Colour = Index == 0 ? BestCandidateColour : CandidateColour;
      Draw->LineBatcher.DrawPoint(Point, Colour, 8.f);
      Draw->LineBatcher.DrawString(Point, FString::Printf(TEXT("%.3f"), _Out(Index).Score), Colour);
    }
  }
  return TRUE;
}

UBOOL FGloamVNTraversalQueries::FindReachableNodeInCone(const FGloamVNNodeQuery& _Query, const FVector& _Origin,
                                                        const FVector& _X, const FVector& _D,
                                                        FGloamTraversalTarget* _Out, UBOOL _bDebug) const {
  TArray<FGloamTraversalCandidate> Candidates;
  if (!FindNodesInCone(Candidates, _Query, _Origin, _X, _D, _bDebug)) return FALSE;
  // The candidates come sorted, so the first that can be reached and held is the answer. *_Out is
  // written on success alone.
  for (const FGloamTraversalCandidate& Candidate : Candidates) {
    const FGloamTraversalTarget& C = Candidate.Target;
    if (!World.IsHangPathClear(_Origin, _X, C.Point, C.Edge.Normal, _bDebug)) continue;
    UBOOL bAccepted = FALSE;
    // An edge that carries both flags is tested as a claw point, because this branch comes first.
    // An edge with neither flag stays refused.
    if (C.Edge.Flags & TEF_Claw) {
      bAccepted = World.CanHangAtPoint(C.Point, C.Edge.Normal);
    } else if (C.Edge.Flags & TEF_LedgeOrPipe) {
      const UBOOL bSteepSegment = C.Edge.Kind == TEK_Segment && std::fabs(C.Edge.GetDirection().Z) >= Cos45;
      bAccepted = World.CanHangAtLedgePoint(C.Point, C.Edge.Normal, !bSteepSegment);
    }
    if (bAccepted) {
      if (_Out) *_Out = C;
      return TRUE;
    }
  }
  return FALSE;
}

UBOOL FGloamVNTraversalQueries::FindSideTransfer(const FGloamVNNodeQuery& _Query, const FVector& _Origin,
                                                 const FGloamTraversalTarget& _Current, const FVector& _D,
                                                 INT& _OutKind, FGloamTraversalTarget* _Out) const {
  const FVector& X = _Current.Edge.Normal;
  FGloamTraversalTarget Found;
  if (!FindReachableNodeInCone(_Query, _Origin, X, _D, &Found, FALSE)) return FALSE;
  // The current edge is paired with _Origin, since that is where the move starts from. _OutKind is
  // filled before the acceptance test, so it means something to the caller only when the result is
  // TRUE.
  const INT Kind = VN.ClassifyTransition(WithPoint(_Current.Edge, _Origin), Found);
  _OutKind = Kind;
  // The Z of X cross _D: its sign tells which side of the normal the search runs to. With X
  // (1,0,0), a _D of (0,1,0) gives 1 and needs kind 1 or 3, while (0,-1,0) gives -1 and needs kind
  // 2 or 4.
  const FLOAT S = X.X * _D.Y - X.Y * _D.X;
  const UBOOL bAccepted = ((Kind == 1 || Kind == 3) && S >= 0.f) || ((Kind == 2 || Kind == 4) && S < 0.f);
  if (!bAccepted) return FALSE;
  if (_Out) *_Out = Found;
  return TRUE;
}

UBOOL FGloamVNTraversalQueries::FindTransferTarget(const FVector& _Origin, const FVector& _X, const FVector& _D,
                                                   FGloamTraversalTarget* _Out, UBOOL _bDebug) const {
  TArray<FGloamTraversalCandidate> Candidates;
  if (!FindNodesInCone(Candidates, GetVNTransferQuery(VN), _Origin, _X, _D, _bDebug)) return FALSE;
  const UGloam3CSettings_VN* VNSettings = VN.GetSettings();
  const FLOAT StepBack = VNSettings ? VNSettings->EntryStepBack : 0.f;
  const FLOAT H = World.GetTraversalClearance();
  for (FGloamTraversalCandidate& Candidate : Candidates) {
    FGloamTraversalTarget& C = Candidate.Target;
    if (C.Edge.SubKind == 3) continue;
    if (!World.IsHangPathClear(_Origin, _X, C.Point, C.Edge.Normal, _bDebug)) continue;
    // Applies when the two normals are within 45 degrees of parallel or opposite. Such a target
    // may lie no further out along the current normal than the step back plus the clearance.
    if (std::fabs(_X | C.Edge.Normal) > Cos45 && (_X | (C.Point - _Origin)) > StepBack + H) continue;
    UBOOL bAccepted;
    if (C.Edge.Kind == TEK_Segment) {
      if (GetEdgeContext(C.Edge) == VNC_Pipe) {
        FGloamTraversalTarget Below;
        // If no connected edge is found PipeBottomHeight below the point, the grab is too near the
        // pipe's lower end. The point is then set that height above the end: a pipe from Z 100 to
        // 400 and a height of 80 give 180. The move can take it out of the searched range, so its
        // distance is checked again.
        if (!World.FindConnectedEdge(C.Edge, C.Point, FVector(0.f, 0.f, -1.f), Settings.PipeBottomHeight,
                                     Settings.PipeConnectDistance, Below)) {
          C.Point.Z = std::min(C.Edge.Start.Z, C.Edge.End.Z) + Settings.PipeBottomHeight;
          if (FDist(C.Point, _Origin) > Settings.PipeReach + Settings.PipeReachMargin) continue;
        }
      }
      bAccepted = World.CanHangAtLedgePoint(C.Point, C.Edge.Normal, std::fabs(C.Edge.GetDirection().Z) < Cos45);
    } else {
      bAccepted = World.CanHangAtPoint(C.Point, C.Edge.Normal);
    }
    if (bAccepted) {
      if (_Out) *_Out = C;
      return TRUE;
    }
  }
  return FALSE;
}

// Looks for a sideways move first when on a ledge, then for a general transfer. A given target
// replaces both searches but still has to pass the checks, and one that fails as a side move is
// tried as a transfer. The result is also left in VN.TransitionKind, which can change even when
// FALSE is returned.
UBOOL FGloamVNTraversalQueries::FindLedgeTransfer(const FGloamTraversalTarget* _Given,
                                                  FGloamTraversalTarget* _Out) const {
  if (IsNearlyZeroVN(VN.FacingDirection) || World.HasAttachedObject()) return FALSE;
  const FVector Hero = World.GetHeroLocation();
  const FGloamTraversalTarget Current = WithPoint(VN.CurrentEdge, Hero);
  if (VN.Context == VNC_Ledge) {
    FGloamTraversalTarget Side;
    UBOOL bHave = FALSE;
    if (_Given) {
      Side = *_Given;
      VN.TransitionKind = VN.ClassifyTransition(Current, Side);
      bHave = TRUE;
    } else {
      INT Kind = 0;
      bHave = FindSideTransfer(Settings.LedgeSideQuery, Hero, Current, VN.FacingDirection, Kind, &Side);
      VN.TransitionKind = bHave ? Kind : 0;
    }
    if (bHave && (Side.Edge.Flags & TEF_LedgeOrPipe) && Side.Edge.Element != VN.CurrentEdge.Element &&
        VN.TransitionKind >= 1 && VN.TransitionKind <= 4 &&
        World.IsHangPathClear(Hero, VN.CurrentEdge.Normal, Side.Point, Side.Edge.Normal, FALSE)) {
      if (_Out) *_Out = Side;
      return TRUE;
    }
  }
  FGloamTraversalTarget Candidate;
  if (_Given) {
    Candidate = *_Given;
  } else if (!FindTransferTarget(Hero, VN.CurrentEdge.Normal, VN.FacingDirection, &Candidate, FALSE)) {
    return FALSE;
  }
  if (Candidate.Edge.IsSameEdge(VN.CurrentEdge)) return FALSE;
  const UGloam3CSettings_VN* VNSettings = VN.GetSettings();
  // With this flag set and a group on the current edge, another edge of the same element is no
  // transfer.
  if (VNSettings && (VNSettings->VNFlags & 4) && World.GetElementGroup(VN.CurrentEdge) != -1 &&
      Candidate.Edge.Element == VN.CurrentEdge.Element) {
    return FALSE;
  }
  if (_Out) *_Out = Candidate;
  return TRUE;
}

// Among the holdable candidates, an edge whose index equals the current edge's group wins even
// over better scores. Otherwise the best-scored one with free room above it is used.
UBOOL FGloamVNTraversalQueries::FindPipeTopTransfer(FGloamTraversalTarget* _Out) const {
  const UGloam3CSettings_VN* VNSettings = VN.GetSettings();
  if (!VNSettings || !(VNSettings->VNFlags & 4) || VN.Context != VNC_Pipe || World.HasAttachedObject()) return FALSE;
  const INT Group = VN.CurrentEdge.Element ? World.GetElementGroup(VN.CurrentEdge) : -1;
  if (VN.FacingDirection.Z <= 0.5f || Group == VN.CurrentEdge.ElementIndex || Group == -1) return FALSE;
  TArray<FGloamTraversalCandidate> Candidates;
  if (!FindNodesInCone(Candidates, Settings.PipeTopQuery, World.GetHeroLocation(), VN.CurrentEdge.Normal,
                       FVector(0.f, 0.f, 1.f), FALSE)) {
    return FALSE;
  }
  const FVector Extent = World.GetHeroExtent();
  // The distance from the grab point to the middle of the body, so that the sweep starts clear of
  // the wall.
  const FLOAT Offset = Extent.X + World.GetTraversalClearance() + GetVNGrabClearance(VN);
  const FGloamTraversalTarget* Taken = nullptr;
  const FGloamTraversalTarget* Fallback = nullptr;
  for (const FGloamTraversalCandidate& Candidate : Candidates) {
    const FGloamTraversalTarget& C = Candidate.Target;
    if (C.Edge.IsSameEdge(VN.CurrentEdge)) continue;
    if (!World.CanHangAtPoint(C.Point, C.Edge.Normal)) continue;
    const FVector Probe = C.Point + C.Edge.Normal * Offset;
    const FVector Lifted = Probe + FVector(0.f, 0.f, Settings.PipeTopLift);
    // The sweep is run until a fallback has been found and not after that. The pointers stay valid
    // because Candidates is not changed while they are in use.
    if (!Fallback && !World.SweepHits(Probe, Lifted, Extent, TraceSweepFlags)) Fallback = &C;
    if (C.Edge.ElementIndex == Group) {
      Taken = &C;
      break;
    }
  }
  const FGloamTraversalTarget* Result = Taken ? Taken : Fallback;
  if (!Result) return FALSE;
  if (_Out) *_Out = *Result;
  return TRUE;
}

UBOOL FGloamVNTraversalQueries::FindLedgeHopTarget(FGloamTraversalTarget& _Out) const {
  if (std::fabs(VN.FacingDirection.Z) >= Cos45) return FALSE;
  // Dropping the height and normalising again keeps the search level; the steep directions were
  // refused above, so a usable length remains.
  const FVector D = FVector(VN.FacingDirection.X, VN.FacingDirection.Y, 0.f).SafeNormal();
  const FVector Hero = World.GetHeroLocation();
  TArray<FGloamTraversalCandidate> Candidates;
  if (!FindNodesInCone(Candidates, Settings.LedgeHopQuery, Hero, VN.CurrentEdge.Normal, D, FALSE)) return FALSE;
  const FLOAT Inset = Settings.LedgeHopEndInset;
  auto Within = [Inset](const FVector& _A, const FVector& _B) {
    return std::fabs(_A.X - _B.X) <= Inset && std::fabs(_A.Y - _B.Y) <= Inset && std::fabs(_A.Z - _B.Z) <= Inset;
  };
  for (FGloamTraversalCandidate& Candidate : Candidates) {
    FGloamTraversalTarget& C = Candidate.Target;
    const FVector Direction = C.Edge.GetDirection();
    // Pulls a point near an end inward before the path and hang tests, so they judge the place the
    // hero will really take. On an edge from X 0 to 200 with an inset of 30, a point at 10 moves
    // to 30 and one at 195 to 170.
    if (Within(C.Point, C.Edge.Start)) {
      C.Point = C.Edge.Start + Direction * Inset;
    } else if (Within(C.Point, C.Edge.End)) {
      C.Point = C.Edge.End - Direction * Inset;
    }
    if (World.IsHangPathClear(Hero, VN.CurrentEdge.Normal, C.Point, C.Edge.Normal, FALSE) &&
        C.Edge.Kind == TEK_Segment && std::fabs(Direction.Z) < Cos45 &&
        World.CanHangAtLedgePoint(C.Point, C.Edge.Normal, TRUE)) {
      _Out = C;
      return TRUE;
    }
  }
  return FALSE;
}

UBOOL FGloamVNTraversalQueries::FindClawAhead(const FVector& _Origin, const FVector& _X, const FVector& _D,
                                              FGloamTraversalTarget* _Out, UBOOL _bDebug) const {
  TArray<FGloamTraversalCandidate> Candidates;
  // The cone is centred ahead of the hero, while the path and step-back tests below still start
  // from _Origin, where he hangs.
  const FVector Probe = _Origin + _D * Settings.ClawProbeDistance;
  if (!FindNodesInCone(Candidates, Settings.ClawAheadQuery, Probe, _X, _D, _bDebug)) return FALSE;
  const UGloam3CSettings_VN* VNSettings = VN.GetSettings();
  const FLOAT StepBack = VNSettings ? VNSettings->EntryStepBack : 0.f;
  for (const FGloamTraversalCandidate& Candidate : Candidates) {
    const FGloamTraversalTarget& C = Candidate.Target;
    if (!(C.Edge.Flags & TEF_Claw)) continue;
    if (!World.IsHangPathClear(_Origin, _X, C.Point, C.Edge.Normal, _bDebug)) continue;
    if (std::fabs(_X | C.Edge.Normal) > Cos45 && (_X | (C.Point - _Origin)) > StepBack) continue;
    if (!World.CanHangAtPoint(C.Point, C.Edge.Normal)) continue;
    if (_Out) *_Out = C;
    return TRUE;
  }
  return FALSE;
}

UBOOL FGloamVNTraversalQueries::FindExitTarget(const FVector& _Direction, FGloamTraversalTarget& _Out,
                                               INT& _OutExitKind, INT& _OutCrouch, UBOOL _bDebug) const {
  FDebugDrawRecorders* Draw = _bDebug ? World.GetDebugDraw() : nullptr;
  const FVector Hero = World.GetHeroLocation();
  const FLOAT H = World.GetTraversalClearance();
  const FVector& Facing = VN.CurrentEdge.Normal;
  // One hundred units along the direction, then down by 100 less the clearance. With a direction
  // straight up and a clearance of 10, the probe ends 10 above the hero; with a level one it ends
  // 90 below him.
  const FVector Probe = Hero + _Direction * 100.f - World.GetUpAxis() * (100.f - H);
  if (Draw) {
    Draw->PersistentLineBatcher.DrawLine(Hero, Probe, ProbeColour);
    Draw->PersistentLineBatcher.DrawSphere(Probe, 50.f, ProbeColour, 16);
  }
  TArray<FGloamTraversalEdge> Edges;
  World.FindEdgesInSphere(Probe, 50.f, Edges);
  for (const FGloamTraversalEdge& Edge : Edges) {
    const FVector Direction = Edge.GetDirection();
    if (!(Edge.Flags & TEF_LedgeOrPipe) || (Edge.Normal | Facing) < Cos45 || std::fabs(Direction.Z) > Cos45) continue;
    const FVector Q = ClosestPointOnSegment(Hero, Edge.Start, Edge.End);
    if (!World.CanGrabEdgeAt(Q, Edge.Normal, Direction)) continue;
    // Starts at the edge's own height and goes through the top tests with bCrouch; what it holds
    // afterwards becomes the target's Z.
    FLOAT TopZ = Q.Z;
    INT bCrouch = 0;
    if (!World.CanClimbOntoTop(Q, -Edge.Normal, TopZ, bCrouch)) continue;
    INT ExitKind;
    // Dropping over is tried before standing, so a top that allows both is left by a drop. Edges
    // are not scored here: the first that passes is taken.
    if (World.CanDropOverTop(Q, -Edge.Normal, TopZ, bCrouch)) {
      ExitKind = VNX_Drop;
    } else if (World.CanStandOnTop(Q, -Edge.Normal, TopZ, bCrouch)) {
      ExitKind = VNX_Top;
    } else {
      continue;
    }
    if (Draw) Draw->LineBatcher.DrawLine(Edge.Start, Edge.End, BestCandidateColour, SDPG_World, 4.f);
    _OutExitKind = ExitKind;
    _OutCrouch = bCrouch;
    _Out = WithPoint(Edge, FVector(Q.X, Q.Y, TopZ));
    return TRUE;
  }

  Edges.Empty();
  // Railings are tried after the ledges have all failed. One that is also flagged as ledge or pipe
  // belongs to the first pass and is skipped.
  World.FindEdgesInSphere(Hero + _Direction * 125.f, 50.f, Edges);
  for (const FGloamTraversalEdge& Edge : Edges) {
    if (!(Edge.Flags & TEF_Railing) || (Edge.Flags & TEF_LedgeOrPipe) || (Edge.Normal | Facing) < Cos45) continue;
    const FVector Q = ClosestPointOnSegment(Hero, Edge.Start, Edge.End);
    if (!World.CanClimbOverRailing(Q, Edge.Normal, Edge.GetDirection())) continue;
    _OutExitKind = VNX_Railing;
    _Out = WithPoint(Edge, Q);
    return TRUE;
  }
  return FALSE;
}

// Besides answering, this fills in the handler's Target and related fields for the move to use.
// They can be changed even when the answer is FALSE.
UBOOL FGloamVNTraversalQueries::CanStart(FGloam3CVNNodeHandler& _Handler) const {
  const UGloam3CSettings_VN* VNSettings = VN.GetSettings();
  const INT VNFlags = VNSettings ? VNSettings->VNFlags : 0;
  const UBOOL bAttached = World.HasAttachedObject();
  switch (_Handler.Kind) {
    case FGloam3CVNNodeHandler::Exit: {
      if (bAttached) return FALSE;
      // Without a direction the hero is taken to be climbing straight up.
      const FVector D = IsNearlyZeroVN(VN.FacingDirection) ? FVector(0.f, 0.f, 1.f) : VN.FacingDirection;
      if (!FindExitTarget(D, _Handler.Target, _Handler.ExitKind, _Handler.bForceCrouch, VNFlags & 1)) return FALSE;
      if (std::fabs(VN.InputAxes[0]) >= 1e-4f || std::fabs(VN.InputAxes[1]) >= 1e-4f) return FALSE;
      const FName NodeName = VN.GetContextNodeName();
      return NodeName != NAME_None && World.IsAnimNodeAvailable(NodeName);
    }
    case FGloam3CVNNodeHandler::LedgeHop:
      return !IsNearlyZeroVN(VN.FacingDirection) && !bAttached && FindLedgeHopTarget(_Handler.Target);
    case FGloam3CVNNodeHandler::Claw: {
      if (IsNearlyZeroVN(VN.FacingDirection) || VN.Context != VNC_Claw || bAttached) return FALSE;
      const FVector Hero = World.GetHeroLocation();
      const FGloamTraversalTarget Current = WithPoint(VN.CurrentEdge, Hero);
      // Value holds the claw handler's transition kind and Vector its search direction.
      if (FindSideTransfer(Settings.ClawSideQuery, Hero, Current, VN.FacingDirection, _Handler.Value,
                           &_Handler.Target)) {
        const FGloamTraversalTarget& T = _Handler.Target;
        if ((T.Edge.Flags & TEF_Claw) && T.Edge.Element != VN.CurrentEdge.Element &&
            (_Handler.Value == 3 || _Handler.Value == 4) &&
            World.IsHangPathClear(Hero, VN.CurrentEdge.Normal, T.Point, T.Edge.Normal, FALSE)) {
          return TRUE;
        }
      } else {
        _Handler.Value = 0;
      }
      // Reached when there is no side transfer or the one found was refused. The search runs along
      // Vector first and then once more, turned.
      if (FindClawAhead(Hero, VN.CurrentEdge.Normal, _Handler.Vector, &_Handler.Target, FALSE)) return TRUE;
      FVector Axis = (_Handler.Vector ^ VN.FacingDirection).SafeNormal();
      if (IsNearlyZeroVN(Axis)) Axis = VN.CurrentEdge.Normal;
      // 10922 units are 60 degrees. The cross product as axis makes the turn go from Vector toward
      // the facing direction; when the two are parallel it is zero, and the edge normal then keeps
      // the turn in the plane of the wall.
      const FVector Turned = _Handler.Vector.RotateAngleAxis(10922, Axis);
      return FindClawAhead(Hero, VN.CurrentEdge.Normal, Turned, &_Handler.Target, FALSE);
    }
    case FGloam3CVNNodeHandler::Rappel:
      return !bAttached && (VN.CurrentEdge.Flags & TEF_Claw) &&
             (VN.CurrentEdge.Kind != TEK_Segment || VN.CurrentEdge.SubKind == 5) && VN.Context != VNC_Rappel;
    case FGloam3CVNNodeHandler::Detach: {
      if (bAttached || World.IsInClawJumpOrLedgeHop()) return FALSE;
      const FVector Extent = World.GetHeroExtent();
      // The place the body would take after letting go: back from the wall by its own radius and
      // both clearances, and down by its Extent.Z.
      const FVector P = World.GetHeroLocation() -
                        World.GetFacingVector() * (GetVNGrabClearance(VN) + Extent.X + World.GetTraversalClearance()) -
                        FVector(0.f, 0.f, Extent.Z);
      if (FDebugDrawRecorders* Draw = (VNFlags & 1) ? World.GetDebugDraw() : nullptr) {
        Draw->LineBatcher.DrawCylinder(P, Extent.X, Extent.Z, FMatrix::Identity, ProbeColour, 16);
      }
      return World.IsCylinderFree(P);
    }
    default:
      return FALSE;
  }
}
