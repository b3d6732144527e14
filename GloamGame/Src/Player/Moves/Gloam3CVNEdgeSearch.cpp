// The climbing move's geometric searches: the reachable and node edges, the walk along the held
// edge that finds its limits and transfers, the tests on those lists, how a move between two
// targets goes, and the order of scored candidates.
#include "Moves/Gloam3CVerticalNavigation.h"

#include "FMemStack.h"
#include "GloamDebugDraw.h"
#include "GloamHangTests.h"
#include "GloamPawn_Hero.h"
#include "3C/Gloam3CHelpers.h"
#include "UnCollision.h"
#include "UnColor.h"
#include "UnWorld.h"

#include <cmath>

namespace {

// The cosine of 45 degrees. It serves both as a slope limit on a unit direction's Z and as a
// factor that splits a distance evenly over two perpendicular axes.
constexpr FLOAT Diagonal = 0.70710677f;
// Within 5 degrees of perpendicular, and past an end by as much.
constexpr FLOAT NearlyOne = 0.9961947f;
// The reachable edge's body sweep: everything that blocks, the game's cylinder, the first hit.
constexpr DWORD ReachSweepTraceFlags = TRACE_AllBlocking | TRACE_GameShape | TRACE_StopAtAnyHit;
// The node edge's top test and its sweep up from below.
constexpr DWORD NodeTopTraceFlags = TRACE_World | TRACE_StopAtAnyHit;
constexpr DWORD NodeSweepTraceFlags = TRACE_World;
// The flags are built from engine names but pinned to numbers, so a change to one of the engine's
// trace flags stops the build here instead of quietly changing what the sweeps hit.
static_assert(ReachSweepTraceFlags == 0x00C022DF && NodeTopTraceFlags == 0x2286 && NodeSweepTraceFlags == 0x2086,
              "the edge searches' flags");
// A walk along the held edge never takes more samples than this, whatever the geometry.
constexpr INT MaxWalkSamples = 1024;

// Normalised, a unit vector kept as it is, and zero under 1e-8 squared length.
FVector Unit(const FVector& _V) {
  const FLOAT Size2 = _V.SizeSquared();
  if (Size2 == 1.f) return _V;
  if (Size2 < 1e-8f) return FVector();
  return _V / std::sqrt(Size2);
}

// Projects the point on the segment and clamps the fraction to the ends. On a segment from X 0 to
// X 10, a point at X 25 gives 250 / 100 = 2.5, clamped to 1, so the end is returned. The edge walk
// depends on this clamp to notice that an edge has run out. A segment of no length returns its
// start, which also avoids the division by zero.
FVector ClosestOnSegment(const FVector& _Start, const FVector& _End, const FVector& _Point) {
  const FVector Line = _End - _Start;
  const FLOAT Length2 = Line.SizeSquared();
  if (Length2 <= 0.f) return _Start;
  return _Start + Line * Clamp(((_Point - _Start) | Line) / Length2, 0.f, 1.f);
}

UBOOL SameTarget(const FGloamTraversalTarget& _A, const FGloamTraversalTarget& _B) {
  return _A.Edge.IsSameEdge(_B.Edge) && _A.Point == _B.Point;
}

// The points of two lines nearest each other (the second's through the plane that holds the first
// line and their common perpendicular). FALSE for parallel lines.
UBOOL ClosestPointsOfLines(const FVector& _P, const FVector& _U, const FVector& _Q, const FVector& _V, FVector& _OnFirst,
                           FVector& _OnSecond) {
  // For unit directions the denominator is the squared sine of the angle between the lines, hence
  // the parallel test. With P (0,0,0), U (1,0,0), Q (5,-3,2) and V (0,1,0), W is (-5,3,-2), D is
  // -5 and E is 3, which gives (5,0,0) and (5,0,2). The lines have no ends here, so a result may
  // lie outside either segment, and the outputs are left untouched on FALSE.
  const FVector W = _P - _Q;
  const FLOAT A = _U | _U, B = _U | _V, C = _V | _V, D = _U | W, E = _V | W;
  const FLOAT Denominator = A * C - B * B;
  if (std::fabs(Denominator) < 1e-8f) return FALSE;
  _OnFirst = _P + _U * ((B * E - C * D) / Denominator);
  _OnSecond = _Q + _V * ((A * E - B * D) / Denominator);
  return TRUE;
}

// The colours of accepted candidates, by their flags.
FColor CandidateColour(const FGloamTraversalEdge& _Edge, UBOOL _bFirst) {
  // The claw flag wins over the sub-kind. Only the first accepted candidate has full brightness;
  // later ones are drawn at half.
  FColor Colour = (_Edge.Flags & TEF_Claw) ? FColor(255, 0, 255) : (_Edge.SubKind == 2 ? FColor(0, 255, 255) : FColor(255, 255, 0));
  if (!_bFirst) Colour = FColor(Colour.R / 2, Colour.G / 2, Colour.B / 2);
  return Colour;
}

const FColor White(255, 255, 255);
const FColor Red(255, 0, 0);
const FColor Green(0, 255, 0);

void DrawCandidate(const FGloamTraversalCandidate& _Candidate) {
  const FGloamTraversalEdge& Edge = _Candidate.Target.Edge;
  if (Edge.Kind == TEK_Segment) DrawDebugLine(Edge.Start, Edge.End, White, FALSE, 0.f, 2.f);
  DrawDebugPoint(_Candidate.Target.Point, White, 8.f, FALSE, 0.f);
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Usability and the two searches.

UBOOL FGloam3CVerticalNavigation::IsEdgeUsable(const FGloamTraversalTarget& _Target) const {
  // The cheap tests on the edge's data come first, and the hang tests that need the pawn come
  // last. Both searches pass each candidate through here before they do their own sweeps.
  const FGloamTraversalEdge& Edge = _Target.Edge;
  if (Edge.SubKind == 3) return FALSE;
  const FGloamHeroSettingsCache& Cache = GetHeroSettingsCache();
  if (!IsEdgeNormalAllowed(Cache, Edge.Normal)) return FALSE;
  UBOOL bNotSteep = TRUE;
  if (Edge.Kind == TEK_Segment) {
    const FVector Direction = Edge.GetDirection();
    if (!IsEdgeDirectionAllowed(Cache, Direction)) return FALSE;
    // A direction of (0.6, 0, 0.8) counts as steep, since 0.8 is over 0.707. Kinds other than
    // segments have no direction to test and stay not steep.
    bNotSteep = std::fabs(Direction.Z) < Diagonal;
  }
  // The claw flag overrides the ledge or pipe flag: an edge with both takes the plain hang test,
  // and steepness then plays no part.
  if (!(Edge.Flags & TEF_LedgeOrPipe) || (Edge.Flags & TEF_Claw)) {
    return CanHangAtPoint(Cache, Pawn, _Target.Point, Edge.Normal);
  }
  return CanHangAtLedgePoint(Cache, Pawn, _Target.Point, Edge.Normal, bNotSteep);
}

// Takes the first candidate that passes, in the order the probe returned them, so that order
// decides the result. In debug mode the loop runs on to draw the others, but the target is not
// replaced. The target is written only when TRUE is returned.
UBOOL FGloam3CVerticalNavigation::FindReachableEdge(const FVector& _Direction, FLOAT _Radius, UBOOL _bFacingMode,
                                                    FGloamTraversalTarget& _OutTarget, const FVector& _FacingDirection,
                                                    UBOOL _bDebug) const {
  const UGloam3CSettings_VN* Settings = GetSettings();
  if (!Pawn || !Settings) return FALSE;
  UWorld* World = Pawn->GetWorld();
  const FVector Extent = Pawn->GetCylinderExtent();
  const FLOAT R = Extent.X;
  // Takes about 35 percent of the radius off the half height: a radius of 40 and a half height of
  // 90 leave 90 - 14.14 = 75.86.
  const FLOAT HalfHeight = Extent.Z - R * 0.5f * Diagonal;
  const FLOAT H = Pawn->GetTraversalClearance();
  // The height band is widened by the clearance at both ends, and the scorer is given the same
  // band as the probe so that the two agree.
  const FLOAT Low = Settings->ReachableEdgeMinHeight - H;
  const FLOAT High = Settings->ReachableEdgeMaxHeight + H;
  FGloamMoveRequest Scorer;
  FGloamMoveRequest::Init(Scorer, Settings->ReachableEdgeShape, _Radius, Low, High, FALSE);
  TArray<FGloamTraversalCandidate> Candidates;
  if (!Pawn->mEnvironmentProbe ||
      !Pawn->mEnvironmentProbe->EvaluateMove(Candidates, Settings->ReachableEdgeShape, Pawn->GetFeetLocation(), _Direction,
                                             _Radius, Low, High, Scorer, 0, _bDebug)) {
    return FALSE;
  }
  const FVector Look = Pawn->GetViewRotation().Vector();
  UBOOL bFound = FALSE;
  for (const FGloamTraversalCandidate& Candidate : Candidates) {
    if (bFound && !_bDebug) break;
    const FGloamTraversalEdge& Edge = Candidate.Target.Edge;
    if (_bDebug) DrawCandidate(Candidate);
    if (Edge.Kind == TEK_Segment && std::fabs(Edge.GetDirection().Z) >= Diagonal) continue;
    if (!IsEdgeUsable(Candidate.Target)) continue;
    const FRotationMatrix Frame(Edge.Normal.Rotation());
    // The frame's X axis runs along the edge's normal. For a level normal this puts the cylinder's
    // near side and its bottom each one clearance away from the edge's point.
    const FVector Hang = Candidate.Target.Point + Frame.TransformNormal(FVector(H + R, 0.f, H + HalfHeight));
    UBOOL bAccepted;
    if (_bFacingMode) {
      // 0.9848 is the cosine of 10 degrees: the normal must oppose the facing direction within
      // that angle. This mode does no sweep, so blocking geometry is not considered here.
      bAccepted = (Edge.Normal | -_FacingDirection) > 0.9848077f && (Edge.Normal | _Direction) > 0.f &&
                  (Look | Edge.Normal) > 0.f;
    } else {
      // Both ends of the sweep take the higher of the two heights, so the path is level. With the
      // pawn at Z 100 and the hang position at Z 180, the whole sweep runs at 180.
      const FLOAT Top = Max(Pawn->Location.Z, Hang.Z);
      const FVector From(Pawn->Location.X, Pawn->Location.Y, Top);
      const FVector To(Hang.X, Hang.Y, Top);
      FCheckResult Hit(1.f);
      // The line check returns TRUE when nothing was hit, so its result can be used directly as
      // acceptance. Without a world, this mode accepts nothing.
      bAccepted =
          World && World->ShapeExtentLineCheck(Hit, Pawn, To, From, ReachSweepTraceFlags, FVector(R, R, HalfHeight));
      if (_bDebug && !bAccepted) {
        DrawDebugLine(From, To, Red, FALSE, 0.f);
        DrawDebugCylinder(From, R, HalfHeight, FMatrix::Identity, Red, 8, FALSE, 0.f);
        DrawDebugCylinder(To, R, HalfHeight, FMatrix::Identity, Red, 8, FALSE, 0.f);
      }
    }
    // The view test applies to the sweep mode as well: an edge whose normal is square to the view,
    // or points against it, is passed over.
    if (!bAccepted || (Look | Edge.Normal) <= 0.f) continue;
    if (_bDebug) {
      // The colour is chosen before bFound is set below, so the candidate about to be taken still
      // counts as the first.
      const FColor Colour = CandidateColour(Edge, !bFound);
      if (Edge.Kind == TEK_Segment) DrawDebugLine(Edge.Start, Edge.End, Colour, FALSE, 0.f, 2.f);
      DrawDebugPoint(Candidate.Target.Point, Colour, 8.f, FALSE, 0.f);
    }
    if (!bFound) {
      _OutTarget = MakeTarget(Edge, Candidate.Target.Point);
      bFound = TRUE;
      if (_bDebug) {
        // A circle round the taken point, in the plane of its normal, in sixteen steps.
        const FVector Side = Frame.TransformNormal(FVector(0.f, 1.f, 0.f));
        const FVector Up = Frame.TransformNormal(FVector(0.f, 0.f, 1.f));
        DrawDebugCircle(Candidate.Target.Point, Side, Up, Green, 10.f, 16, 0.f, 0.f);
      }
    }
  }
  return bFound;
}

UBOOL FGloam3CVNNodeHandler::FindNodeEdge(const FVector& _Origin, const FVector& _Direction,
                                          const FGloamGuidanceQuery& _Shape, FLOAT _Radius, FLOAT _MinHeight,
                                          FLOAT _MaxHeight, FGloamTraversalTarget& _OutTarget, UBOOL _bDebug,
                                          UBOOL _bAllowCurrent) const {
  // Unlike the reachable search, the origin, shape and height band come from the caller, and the
  // place is tested by a vertical sweep beside the edge instead of a level one from the pawn. The
  // first passing candidate wins here too.
  const UGloam3CSettings_VN* Settings = VN ? VN->GetSettings() : nullptr;
  if (!Pawn || !Settings) return FALSE;
  UWorld* World = Pawn->GetWorld();
  if (!World) return FALSE;
  const FVector Extent = Pawn->GetCylinderExtent();
  const FLOAT R = Extent.X;
  const FLOAT HalfHeight = Extent.Z - R * 0.5f * Diagonal;
  const FLOAT H = Pawn->GetTraversalClearance();
  const FLOAT Low = _MinHeight - H;
  const FLOAT High = _MaxHeight + H;
  FGloamMoveRequest Scorer;
  FGloamMoveRequest::Init(Scorer, _Shape, _Radius, Low, High, FALSE);
  TArray<FGloamTraversalCandidate> Candidates;
  if (!Pawn->mEnvironmentProbe || !Pawn->mEnvironmentProbe->EvaluateMove(Candidates, _Shape, _Origin, _Direction, _Radius,
                                                                         Low, High, Scorer, 0, _bDebug)) {
    return FALSE;
  }
  // The tolerance is measured from the vertical. At 30 degrees the cosine is 0.866, so segments
  // within 30 degrees of upright are skipped.
  const FLOAT SteepCos = std::cos(Settings->EdgeAngleTolerance * (FLOAT)PI / 180.f);
  const FLOAT G = Settings->GrabClearance + H + R;
  // Points into Candidates, which does not change during the loop. Consecutive candidates on the
  // same triangle then draw its outline once.
  const FGloamTraversalEdge* LastTriangle = nullptr;
  UBOOL bFound = FALSE;
  for (const FGloamTraversalCandidate& Candidate : Candidates) {
    if (bFound && !_bDebug) break;
    const FGloamTraversalEdge& Edge = Candidate.Target.Edge;
    if (_bDebug) {
      DrawCandidate(Candidate);
      if (Edge.Kind == TEK_Triangle && (!LastTriangle || !LastTriangle->IsSameEdge(Edge))) {
        DrawDebugLine(Edge.Start, Edge.End, White, FALSE, 0.f);
        DrawDebugLine(Edge.End, Edge.Third, White, FALSE, 0.f);
        DrawDebugLine(Edge.Third, Edge.Start, White, FALSE, 0.f);
        LastTriangle = &Edge;
      }
    }
    // Unless the caller allows it, the held edge is left out, since it could otherwise be found as
    // its own destination.
    if (!_bAllowCurrent && Edge.IsSameEdge(VN->CurrentEdge)) continue;
    if (Edge.Kind == TEK_Segment && std::fabs(Edge.GetDirection().Z) >= SteepCos) continue;
    if (!VN->IsEdgeUsable(Candidate.Target)) continue;
    const FRotationMatrix Frame(Edge.Normal.Rotation());
    // Both ends stand off the edge by G. For a level normal, with a half height of 76, a clearance
    // of 5 and a ground entry height of 30, they lie 81 and 46 above the point, a column of 35.
    const FVector Top = Candidate.Target.Point + Frame.TransformNormal(FVector(G, 0.f, HalfHeight + H));
    const FVector Bottom =
        Candidate.Target.Point + Frame.TransformNormal(FVector(G, 0.f, HalfHeight - Settings->GroundEntryMinHeight));
    // The shape has no height of its own; the distance between the two ends supplies it.
    const FVector Shape(R, R, 0.f);
    FCheckResult Hit(1.f);
    UBOOL bAccepted = World->ShapeExtentPointCheck(Hit, Top, Shape, NodeTopTraceFlags, Pawn);
    if (bAccepted) {
      // The hits are allocated on the main thread's memory stack and given back when the mark
      // leaves this scope. Only the null test may use the result, so no hit pointer must be kept
      // beyond it.
      FMemMark Mark(GMainThreadMemStack);
      // The end is passed before the start, so this runs from Bottom to Top. Any hit at all
      // rejects the candidate.
      bAccepted = World->ShapeExtentMultiLineCheck(GMainThreadMemStack, Top, Bottom, Shape, NodeSweepTraceFlags,
                                                   Pawn) == nullptr;
    }
    if (_bDebug) {
      const FColor Colour = bAccepted ? Green : Red;
      DrawDebugLine(Top, Bottom, Colour, FALSE, 0.f);
      DrawDebugSphere(Top, R, 8, Colour, FALSE, 0.f);
      DrawDebugSphere(Bottom, R, 8, Colour, FALSE, 0.f);
    }
    if (!bAccepted) continue;
    if (!bFound) {
      _OutTarget = FGloam3CVerticalNavigation::MakeTarget(Edge, Candidate.Target.Point);
      bFound = TRUE;
    }
  }
  return bFound;
}

// ----------------------------------------------------------------------------------------------
// The limits and transfers of the held edge.

void FGloam3CVerticalNavigation::AddTransfer(const FGloamTraversalTarget& _Target, const FVector& _From,
                                             const FVector& _SideA, const FVector& _SideB) {
  // Both walks start from the same sample and can find the same crossing there, so exact repeats
  // are dropped. The comparison has no tolerance: transfers that differ slightly are kept as
  // separate entries.
  for (const FGloamVNTransfer& Transfer : Transfers) {
    if (Transfer.From == _From && Transfer.SideA == _SideA && Transfer.SideB == _SideB &&
        SameTarget(Transfer.Target, _Target)) {
      return;
    }
  }
  FGloamVNTransfer Transfer;
  Transfer.From = _From;
  Transfer.Target = _Target;
  Transfer.SideA = _SideA;
  Transfer.SideB = _SideB;
  Transfers.AddItem(Transfer);
}

void FGloam3CVerticalNavigation::RefreshEdgeLimits() {
  // The animation state and the lists are reset before any early return, so a missing pawn or an
  // unsupported edge leaves empty lists, not those of the previous edge. The matching methods
  // below read these lists until the next refresh.
  AnimRate = 1.f;
  bHalfAnimRequested = 0;
  TransferPoints.Empty();
  Transfers.Empty();
  Limits.Empty();
  const UGloam3CSettings_VN* Settings = GetSettings();
  if (!Pawn || !Settings) return;
  const UBOOL bDebug = (Settings->VNFlags & 1) != 0;
  auto AddLimit = [&](const FVector& _Point, const FVector& _Direction) {
    for (const FGloamVNLimit& Limit : Limits) {
      if (Limit.Point == _Point && Limit.Direction == _Direction) return;
    }
    Limits.AddItem(FGloamVNLimit{_Point, _Direction});
    if (bDebug) DrawDebugLine(_Point, _Point + _Direction * 20.f, Red, FALSE, 0.f, 2.f);
  };
  if (CurrentEdge.Kind == TEK_Point) {
    // A point has nothing to walk along, so it gets a single limit below the pawn, directed
    // upwards, and no transfers.
    AddLimit(Pawn->Location - FVector(0.f, 0.f, 1.f) * Settings->PointLimitDepth, FVector(0.f, 0.f, 1.f));
    return;
  }
  if (CurrentEdge.Kind != TEK_Segment) return;
  const FVector D = CurrentEdge.GetDirection();
  const FLOAT StepLength = Settings->EdgeWalkQuery.MaxDistance;
  // A walk without a step would sample one place for ever.
  if (D.IsZero() || !(StepLength > 0.f) || !std::isfinite(StepLength)) return;
  const FVector S0 = ClosestOnSegment(CurrentEdge.Start, CurrentEdge.End, Pawn->Location);
  // Measured from the pawn, so its distance to the edge is added to the margin. With the pawn 30
  // off the edge, a margin of 100 and steps of 50, the stop is 130: the samples at 0, 50 and 100
  // are taken, while the next, at 150, is 153 away and ends the walk.
  const FLOAT StopDistance = (S0 - Pawn->Location).Size() + Settings->EdgeWalkMargin;
  const FLOAT Reach = Settings->TransferQuery.PreferredDistance;
  const FGloamHeroSettingsCache& Cache = GetHeroSettingsCache();
  UGloamEnvironmentProbeComponent* Probe = Pawn->mEnvironmentProbe;
  if (!Probe) return;

  for (const FLOAT Sign : {1.f, -1.f}) {
    const FVector Step = D * StepLength * Sign;
    FVector S = S0;
    // One step behind the start, so that a dead end at the very first sample still has a direction
    // of travel for its limit.
    FVector Previous = S0 - Step;
    for (INT Sample = 0; Sample < MaxWalkSamples; ++Sample) {
      // a. The continuation: the first edge round S that carries S on; a sample that snaps back
      // to where it stands (the end of the held edge) does not.
      UBOOL bContinued = FALSE;
      FVector Next = S;
      {
        TArray<const FGloamTraversalEdge*> Around;
        Probe->FindEdgesInSphere(S, StepLength, Around);
        for (const FGloamTraversalEdge* Edge : Around) {
          // The edge may be another one that adjoins the held edge, so the walk can pass over a
          // joint. The step keeps the held edge's direction throughout.
          const FVector Onward = ClosestOnSegment(Edge->Start, Edge->End, S + Step);
          // The point must advance by more than a thousandth of a step. With a step of 50 the
          // threshold is 2.5, which is an advance of 0.05 along the step.
          if (((Onward - S) | Step) > StepLength * StepLength * 1e-3f) {
            Next = Onward;
            bContinued = TRUE;
            break;
          }
        }
      }
      if (!bContinued) {
        // The limit points the way the walk was going, with the vertical part dropped: a last move
        // of (30, 0, 40) gives (1, 0, 0).
        const FVector Last = S - Previous;
        AddLimit(S, Unit(FVector(Last.X, Last.Y, 0.f)));
      }
      // b. The edges within the transfer reach.
      TArray<const FGloamTraversalEdge*> Nearby;
      Probe->FindEdgesInSphere(S, Reach, Nearby);
      for (const FGloamTraversalEdge* W : Nearby) {
        // The sphere also returns the held edge itself, which must not become a transfer to where
        // the pawn already is.
        if (FGloamGuidancePoint::IsNear(*W, CurrentEdge, 1e-4f)) continue;
        if (!(W->Flags & (DWORD)Settings->EdgeWalkQuery.KindMask) || W->SubKind == 3) continue;
        const FVector WDirection = W->GetDirection();
        if (!IsEdgeNormalAllowed(Cache, W->Normal) || !IsEdgeDirectionAllowed(Cache, WDirection)) continue;
        if (bContinued) {
          // c. A crossing edge, near perpendicular to the held one.
          if ((WDirection ^ D).Size() <= NearlyOne) continue;
          // The crossing is computed on endless lines, so their nearest points must also come
          // within 20 units of each other. Whether the landing point lies on the crossing edge is
          // tested separately for each side.
          FVector I, J;
          if (!ClosestPointsOfLines(CurrentEdge.Start, D, W->Start, WDirection, I, J) || !IsWithin(I, J, 20.f)) continue;
          // Base lies before the crossing on the sample's side, and V lies equally far along the
          // other edge. With a reach of 100 both are 70.7 from the crossing, so at a right angle
          // the move between them is 100 long.
          const FVector Base = I + Unit(S - I) * Diagonal * Reach;
          INT bAllowed[2] = {0, 0};
          for (INT Side = 0; Side < 2; ++Side) {
            const FVector V = J + WDirection * ((Side == 0 ? 1.f : -1.f) * Diagonal * Reach);
            // The product is negative only while V lies between the ends. On an edge from 0 to
            // 200, V at 170.7 gives -170.7 * 29.3, about -5001, and is kept; V at 210 gives 2100
            // and is skipped.
            if (((W->Start - V) | (W->End - V)) >= -NearlyOne) continue;
            if (bDebug) DrawDebugPoint(V, White, 8.f, FALSE, 0.f);
            const FGloamTraversalTarget Target = MakeTarget(*W, V);
            if (IsHangPathClear(Pawn, Base, CurrentEdge.Normal, V, W->Normal)) {
              // The stretch from Base to the crossing becomes the two sides between which
              // MatchTransfer accepts a position.
              AddTransfer(Target, Base, Base, I);
              bAllowed[Side] = 1;
            }
          }
          if (Context == VNC_Pipe) {
            UBOOL bKnown = FALSE;
            // Neighbouring samples find the same crossing again, so one within 5 units of a
            // recorded point is ignored. The flags of the first record stand, and a crossing is
            // recorded even when neither side is allowed.
            for (const FGloamVNTransferPoint& Point : TransferPoints) bKnown = bKnown || IsWithin(Point.Point, I, 5.f);
            if (!bKnown) TransferPoints.AddItem(FGloamVNTransferPoint{I, bAllowed[0], bAllowed[1]});
          }
        } else {
          // d. From a dead end, over the gap to an edge within the transfer distances.
          const FVector G = ClosestOnSegment(W->Start, W->End, S);
          const FLOAT Gap = (G - S).Size();
          if (Gap < Settings->TransferQuery.MinDistance || Gap > Settings->TransferQuery.MaxDistance) continue;
          if (!IsHangPathClear(Pawn, S, CurrentEdge.Normal, G, W->Normal)) continue;
          // The sides reach one step before and one step past the dead end, so a position slightly
          // short of the end matches as well.
          AddTransfer(MakeTarget(*W, G), S, S - Step, S + Step);
          if (bDebug) DrawDebugLine(S, G, Green, FALSE, 0.f);
        }
      }
      // e. A dead end ends this direction; so does a sample past the margin.
      if (!bContinued) break;
      // This checks the next sample, not the current one, whose transfers have already been
      // collected.
      if ((Next - Pawn->Location).Size() > StopDistance) break;
      Previous = S;
      S = Next;
    }
  }
}

UBOOL FGloam3CVerticalNavigation::MatchTransfer(const FVector& _Point, const FVector& _Direction,
                                                FGloamTraversalTarget* _OutTarget) const {
  const UGloam3CSettings_VN* Settings = GetSettings();
  // Without settings the angle is 0 and the bound is 1, which practically no direction exceeds.
  // The caller's direction must have unit length for the comparison below to be one of angles.
  const FLOAT MinCos = std::cos((Settings ? Settings->TransferAngle : 0.f) * (FLOAT)PI / 180.f);
  const FVector& Normal = CurrentEdge.Normal;
  // The first match in the order of the walk is taken, not the closest or the best aligned.
  for (const FGloamVNTransfer& Transfer : Transfers) {
    const FVector A = Unit(Transfer.SideB - _Point);
    const FVector B = Unit(Transfer.SideA - _Point);
    // -0.9239 is the cosine of 157.5 degrees, so the sides must lie almost opposite each other as
    // seen from the point. With sides at -50 and 50, a point 5 off the line between them gives
    // -0.98 and matches; one 15 off gives -0.83 and does not. The 5 unit test covers points at the
    // start itself, where a side may coincide with the point.
    const UBOOL bNear = (A | B) < -0.9238795f || IsWithin(_Point, Transfer.From, 5.f);
    if (!bNear) continue;
    FVector C = Transfer.Target.Point - _Point;
    // The part along the held edge's normal is removed, so only the direction across the wall
    // counts. With a normal of (1,0,0), an offset of (30,40,0) becomes (0,1,0).
    C = Unit(C - Normal * (C | Normal));
    if ((C | _Direction) <= MinCos) continue;
    if (_OutTarget) *_OutTarget = Transfer.Target;
    return TRUE;
  }
  return FALSE;
}

UBOOL FGloam3CVerticalNavigation::IsTransferOrLimit(const FVector& _Point, const FVector& _Direction) const {
  if (MatchTransfer(_Point, _Direction, nullptr)) return TRUE;
  // Transfers depend on the direction, limits on the position alone: a point on a limit returns
  // TRUE even for a direction leading away from it.
  for (const FGloamVNLimit& Limit : Limits) {
    if (IsWithin(Limit.Point, _Point, 1e-4f)) return TRUE;
  }
  return FALSE;
}

UBOOL FGloam3CVerticalNavigation::FindTransferPoint(const FVector& _Point, FLOAT _Tolerance, FLOAT& _OutDistance,
                                                    INT& _bOutLeft, INT& _bOutRight) const {
  // Returns the first point within the tolerance, which need not be the nearest. The outputs are
  // set only on TRUE, and the list is filled only in the pipe context.
  for (const FGloamVNTransferPoint& Point : TransferPoints) {
    if (!IsWithin(Point.Point, _Point, _Tolerance)) continue;
    _OutDistance = (Point.Point - _Point).Size();
    _bOutLeft = Point.bLeftAllowed;
    _bOutRight = Point.bRightAllowed;
    return TRUE;
  }
  return FALSE;
}

// ----------------------------------------------------------------------------------------------
// Classification and the candidate order.

INT FGloam3CVerticalNavigation::ClassifyTransition(const FGloamTraversalTarget& _From,
                                                   const FGloamTraversalTarget& _To) const {
  const FVector V = _To.Point - _From.Point;
  const FVector& A = _From.Edge.Normal;
  const FVector& B = _To.Edge.Normal;
  // Normals within 60 degrees of each other count as the same facing. The result then depends on
  // the movement along the starting normal: with a step back of 40, G is 20, so 25 gives 5, -25
  // gives 6 and exactly 20 gives 0.
  if ((A | B) >= 0.5f) {
    const UGloam3CSettings_VN* Settings = GetSettings();
    const FLOAT G = (Settings ? Settings->EntryStepBack : 0.f) * 0.5f;
    const FLOAT U = V | A;
    return U > G ? 5 : (U < -G ? 6 : 0);
  }
  // The sign of the Z component of the normals' cross product. For A (1,0,0) and B (0,1,0) it is
  // positive, so a move of (10,10,0) gives 3 and (10,-10,0) gives 2. Exactly opposite level
  // normals give zero and fall to 4 or 1.
  const UBOOL bLeft = A.X * B.Y - B.X * A.Y > 0.f;
  if ((V | B) > 0.f) return bLeft ? 3 : 4;
  return bLeft ? 2 : 1;
}

// The edge is copied into the target, so the result does not depend on the candidate list or the
// probe's pointers it was built from.
FGloamTraversalTarget FGloam3CVerticalNavigation::MakeTarget(const FGloamTraversalEdge& _Edge, const FVector& _Point) {
  FGloamTraversalTarget Target;
  Target.Edge = _Edge;
  Target.Point = _Point;
  return Target;
}

namespace {

// Descending, with scores that are not numbers after every number, so the order is total.
UBOOL Before(const FGloamTraversalCandidate& _A, const FGloamTraversalCandidate& _B) {
  // Scores of 5, NaN and 9 end up as 9, 5, NaN. Two NaN scores count as equal, and no candidate
  // comes before itself, which the partition's scans need in order to stop.
  if (std::isnan(_A.Score)) return FALSE;
  if (std::isnan(_B.Score)) return TRUE;
  return _A.Score > _B.Score;
}

void Swap(FGloamTraversalCandidate& _A, FGloamTraversalCandidate& _B) {
  FGloamTraversalCandidate Temp = _A;
  _A = _B;
  _B = Temp;
}

// Small ranges: the lowest is moved to the range's end, repeatedly.
void SelectionSort(FGloamTraversalCandidate* _Items, INT _Low, INT _High) {
  for (INT End = _High; End > _Low; --End) {
    INT Lowest = _Low;
    for (INT Index = _Low + 1; Index <= End; ++Index) {
      // Of equal lowest scores the first is picked and moved to the back, so the order of ties is
      // not kept.
      if (Before(_Items[Lowest], _Items[Index])) Lowest = Index;
    }
    if (Lowest != End) Swap(_Items[Lowest], _Items[End]);
  }
}

}  // namespace

void FGloam3CVerticalNavigation::SortCandidates(FGloamTraversalCandidate* _Candidates, INT _Count) {
  if (!_Candidates || _Count < 2) return;
  // The smaller side is sorted first and the larger stacked, so the stack stays below log2(n).
  struct FRange {
    INT Low, High;
  } Stack[64];
  INT Depth = 0;
  Stack[Depth++] = {0, _Count - 1};
  while (Depth > 0) {
    FRange Range = Stack[--Depth];
    while (Range.High - Range.Low + 1 >= 8) {
      // The pivot must be a copy, because the swaps below can move the element it came from.
      const FGloamTraversalCandidate Pivot = _Candidates[Range.Low + (Range.High - Range.Low) / 2];
      INT I = Range.Low;
      INT J = Range.High;
      // The scans need no bounds checks: the pivot's own value stops both at first, and after a
      // swap the exchanged elements do. Equal elements are swapped too, so both indices advance
      // and the loop ends.
      while (I <= J) {
        while (Before(_Candidates[I], Pivot)) ++I;
        while (Before(Pivot, _Candidates[J])) --J;
        if (I <= J) {
          Swap(_Candidates[I], _Candidates[J]);
          ++I;
          --J;
        }
      }
      // J is now below I, and an element left between the two equals the pivot and is already in
      // place.
      const FRange Left{Range.Low, J};
      const FRange Right{I, Range.High};
      // The range carried on with is at most about half of its parent, so an INT count needs no
      // more than about 30 stacked ranges, well within the 64.
      if (Left.High - Left.Low > Right.High - Right.Low) {
        Stack[Depth++] = Left;
        Range = Right;
      } else {
        Stack[Depth++] = Right;
        Range = Left;
      }
    }
    // A partition can leave an empty or single-element side, which needs no sorting.
    if (Range.High > Range.Low) SelectionSort(_Candidates, Range.Low, Range.High);
  }
}
