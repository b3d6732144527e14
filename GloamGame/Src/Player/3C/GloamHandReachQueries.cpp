/*
 * Finds edges and walls near the hero that a hand could hold. Both queries take candidates from
 * the environment probe around the cone's apex, throw out those that fail the geometric tests, and
 * pass the rest through the caller's filter into an emptied output array. The wall query does
 * more: it cuts triangles into level segments, joins touching ones into walls and trims walls
 * where they cross, and only then filters.
 */
#include "3C/GloamHandReach.h"

#include "3C/Gloam3CHelpers.h"
#include "FMemStack.h"
#include "GloamPawn_Hero.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingGeometry.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnClass.h"
#include "UnClassBuilder.h"

#include <cfloat>
#include <cmath>

IMPLEMENT_CLASS(UGloamHandEdgeTargetingSettings) {
  CONFIG(Game);
  PROPERTY(mRange, CPF_Config | CPF_Edit);
  PROPERTY(mNearRadius, CPF_Config | CPF_Edit);
}

IMPLEMENT_CLASS(UGloamHandWallTargetingSettings) {
  CONFIG(Game);
  PROPERTY(mMinFrontDistance, CPF_Config | CPF_Edit);
  PROPERTY(mJoinTolerance, CPF_Config | CPF_Edit);
  // In degrees; FindHandWallTargets compares its cosine with the dot product of two normals.
  PROPERTY(mJoinAngle, CPF_Config | CPF_Edit);
  PROPERTY(mDepthTolerance, CPF_Config | CPF_Edit);
}

namespace {


// The cut of the triangle with the horizontal plane at _Z; FALSE unless it is a segment.
UBOOL CutTriangleAtHeight(const FVector _Points[3], FLOAT _Z, FVector& _OutA, FVector& _OutB) {
  FVector Cuts[3];
  INT Count = 0;
  for (INT Index = 0; Index < 3 && Count < 2; ++Index) {
    const FVector& P = _Points[Index];
    const FVector& Q = _Points[(Index + 1) % 3];
    const FLOAT DP = P.Z - _Z, DQ = Q.Z - _Z;
    // Sides wholly above or below the plane are skipped, as are level ones, which would divide by
    // zero. A level side lying in the plane loses nothing, since the other two sides supply its
    // ends.
    if ((DP < 0.f && DQ < 0.f) || (DP > 0.f && DQ > 0.f) || DP == DQ) continue;
    // With corner heights 0 and 4 and the plane at 1, the factor is -1 / -4, a quarter of the way
    // up.
    const FVector Cut = P + (Q - P) * (DP / (DP - DQ));
    // A corner lying on the plane is found by both sides that share it and has to count once. A
    // triangle that only touches the plane there ends with one cut and fails.
    if (Count == 1 && FDistSquared(Cut, Cuts[0]) < 1e-8f) continue;
    Cuts[Count++] = Cut;
  }
  if (Count < 2) return FALSE;
  _OutA = Cuts[0];
  _OutB = Cuts[1];
  return TRUE;
}

// Compares each axis on its own, so the tolerance is a box and not a sphere.
UBOOL Touches(const FVector& _A, const FVector& _B, FLOAT _Tolerance) {
  return Abs(_A.X - _B.X) <= _Tolerance && Abs(_A.Y - _B.Y) <= _Tolerance && Abs(_A.Z - _B.Z) <= _Tolerance;
}

// A one-piece wall of the query before it is joined.
struct FWallPiece {
  // Points at the probe's edge and does not own it; the wall record gets a copy of the edge when
  // the pieces are joined.
  const FGloamTraversalEdge* Edge = nullptr;
  FVector Normal;
  FVector First;
  FVector Second;
  FVector Average;
};

// Where the two walls' lines cross in plan (parameters along each), FALSE when parallel.
UBOOL CrossInPlan(const FVector& _A0, const FVector& _A1, const FVector& _B0, const FVector& _B1, FLOAT& _OutS,
                  FLOAT& _OutT) {
  const FVector2D R(_A1.X - _A0.X, _A1.Y - _A0.Y), S(_B1.X - _B0.X, _B1.Y - _B0.Y);
  const FLOAT Denominator = R.X * S.Y - R.Y * S.X;
  if (Abs(Denominator) < 1e-8f) return FALSE;
  const FVector2D D(_B0.X - _A0.X, _B0.Y - _A0.Y);
  // Values from 0 to 1 lie within the segments, and the caller checks that. For A from (0,0) to
  // (10,0) and B from (5,-5) to (5,5) both come out as 0.5.
  _OutS = (D.X * S.Y - D.Y * S.X) / Denominator;
  _OutT = (D.X * R.Y - D.Y * R.X) / Denominator;
  return TRUE;
}

}  // namespace

UBOOL BuildTargetingConeAt(const UGloamTargetingComponent& _Targeting, const UGloamAimConeSettings* _Settings,
                           const FVector& _Apex, FTargetingCone& _OutCone) {
  if (!_Targeting.BuildTargetingCone(_Settings, FALSE, _OutCone)) return FALSE;
  // Only the apex moves; axis and opening stay as the targeting component built them. On failure
  // the apex is not written.
  _OutCone.Apex = _Apex;
  return TRUE;
}

void FindHandEdgeTargets(const AGloamPawn_Hero& _Hero, TArray<FGloamTraversalTargetRecord>& _Out,
                         const FTargetingCone& _Cone, const UGloamHandEdgeTargetingSettings& _Settings,
                         const TGloamHandQueryFilter<FGloamTraversalTargetRecord>& _Filter, UBOOL /*_bDebug*/) {
  // Empties the array but asks it to keep its capacity, so repeated queries need not allocate
  // again.
  _Out.Empty(_Out.Max());
  const FVector AimEnd = _Cone.Apex + _Cone.Axis * _Settings.mRange;
  const FLOAT EyeZ = _Hero.GetPawnViewLocation().Z;
  const UGloamTargetingComponent* Targeting = _Hero.mTargetingComponent;
  const UGloamCornerReachSettings* Reach = Targeting && Targeting->mCornerReachSettings
                                               ? Targeting->mCornerReachSettings
                                               : GetDefault<UGloamCornerReachSettings>();
  FGloamTargetingLimits Band;
  Band.mHeightBandLow = Reach->mLowerReach;
  Band.mHeightBandHigh = Reach->mUpperReach;
  Band.mCloseRadius = _Settings.mNearRadius;

  FMemMark Mark(GetThreadMemStack());
  TArray<const FGloamTraversalEdge*> Edges;
  if (_Hero.mEnvironmentProbe) _Hero.mEnvironmentProbe->FindEdgesInSphere(_Cone.Apex, _Settings.mRange, Edges);
  for (const FGloamTraversalEdge* EdgePtr : Edges) {
    const FGloamTraversalEdge& Edge = *EdgePtr;
    if (!IsNearlyVertical(Edge.GetDirection())) continue;
    FVector A, B;
    if (!Edge.ClipToHeightBand(Band, EyeZ, A, B)) continue;
    FVector Q, OnAim;
    // Q is the point of the usable stretch nearest to the aim line. The cone and facing tests and
    // the target record all use this point.
    SegmentDistToSegment(A, B, _Cone.Apex, AimEnd, Q, OnAim);
    if (!(Edge.Flags & TEF_Hand)) continue;
    const FLOAT ConeValue = _Cone.GetSphereCosineSquared(Q, 0.f);
    if (!IsInConeOrClose(Q, _Cone, Band, ConeValue) || !Edge.IsFacingViewer(Q, _Cone)) continue;
    FGloamTraversalTargetRecord Record;
    MakeTraversalTarget(Record, Edge, Q, (Q - _Cone.Apex).SizeSquared(), ConeValue);
    // The hands read a held edge from its bottom up.
    const UBOOL bStartIsTop = Edge.Start.Z >= Edge.End.Z;
    // The record keeps the clipped stretch and not the whole edge, so a hand is not sent to a part
    // outside the height band.
    Record.mEdge.Start = bStartIsTop ? B : A;
    Record.mEdge.End = bStartIsTop ? A : B;
    if (_Filter.Accepts(Record)) _Out.AddItem(Record);
  }
}

void FindHandWallTargets(const AGloamPawn_Hero& _Hero, TArray<FGloamHandWallRecord>& _Out, FLOAT _Radius,
                         FLOAT _HalfHeight, const FTargetingCone& _Cone,
                         const UGloamHandWallTargetingSettings& _Settings,
                         const TGloamHandQueryFilter<FGloamHandWallRecord>& _Filter, UBOOL /*_bDebug*/) {
  _Out.Empty(_Out.Max());
  if (_Radius <= 0.f) return;
  const FVector& Origin = _Cone.Apex;
  // The sphere round the cylinder.
  const FLOAT SphereRadius = _Radius / appCos(appAtan(_HalfHeight / _Radius));
  FGloamTargetingLimits Near;
  Near.mCloseRadius = _Settings.mNearRadius;
  Near.mMinFacingDistance = _Settings.mMinFrontDistance;

  FMemMark Mark(GetThreadMemStack());
  TArray<const FGloamTraversalEdge*> Edges;
  if (_Hero.mEnvironmentProbe) _Hero.mEnvironmentProbe->FindEdgesInSphere(Origin, SphereRadius, Edges);
  TArray<FWallPiece> Pieces;
  for (const FGloamTraversalEdge* EdgePtr : Edges) {
    const FGloamTraversalEdge& Piece = *EdgePtr;
    if (Piece.Kind != TEK_Triangle) continue;
    const FVector Points[3] = {Piece.Start, Piece.End, Piece.Third};
    const FVector C = ClosestPointOnTriangle(Origin, Points[0], Points[1], Points[2]);
    // The sphere also takes in pieces above, below and beside the cylinder, so the real shape is
    // tested here on the nearest point.
    if (Abs(C.Z - Origin.Z) > _HalfHeight || FDist2D(C, Origin) > _Radius) continue;
    const FLOAT LowZ = Min(Points[0].Z, Min(Points[1].Z, Points[2].Z));
    const FLOAT HighZ = Max(Points[0].Z, Max(Points[1].Z, Points[2].Z));
    // The lower bound is excluded and the upper one included, so where one piece ends and another
    // starts at exactly this height, only the lower one is taken.
    if (!(Origin.Z > LowZ && Origin.Z <= HighZ)) continue;
    if (!(Piece.Flags & TEF_Hand)) continue;
    const FVector Average = (Points[0] + Points[1] + Points[2]) / 3.f;
    if (!IsViewerInFrontOfSurface(C, _Cone.GetSphereCosineSquared(C, 0.f), Piece, _Cone, Near)) continue;

    // The query height: where the horizontal line into the wall meets its plane.
    FLOAT Height = Origin.Z;
    const FVector Into = Flat(-Piece.Normal).SafeNormal();
    const FLOAT Along = Into | Piece.Normal;
    if (Abs(Along) > 1e-6f) Height = (Origin + Into * (((Average - Origin) | Piece.Normal) / Along)).Z;
    FWallPiece Wall;
    if (!CutTriangleAtHeight(Points, Height, Wall.First, Wall.Second)) continue;
    // Seen from the hero the first end is on the left.
    if (((Wall.Second - Wall.First) | RightOf(Into)) < 0.f) Exchange(Wall.First, Wall.Second);
    // A piece shorter than the tolerance could touch a neighbour with either end, which would
    // confuse the joining below.
    if (FDist(Wall.First, Wall.Second) < _Settings.mJoinTolerance) continue;
    Wall.Edge = EdgePtr;
    Wall.Normal = Piece.Normal;
    Wall.Average = Average;
    Pieces.AddItem(Wall);
  }

  // Join pieces that touch end to end and face the same way.
  const FLOAT CosJoin = appCos(_Settings.mJoinAngle * DEG_TO_RAD);
  TArray<FGloamHandWallRecord> Walls;
  TArray<UBOOL> Used;
  Used.AddZeroed(Pieces.Num());
  for (INT Seed = 0; Seed < Pieces.Num(); ++Seed) {
    if (Used(Seed)) continue;
    TArray<INT> Group;
    Group.AddItem(Seed);
    Used(Seed) = TRUE;
    // Passes repeat until one adds nothing, because a piece turned down early may touch one that
    // joins later. With A, C, B in the list and B between the others, the first pass adds B and
    // the second adds C.
    for (UBOOL bJoined = TRUE; bJoined;) {
      bJoined = FALSE;
      for (INT Other = 0; Other < Pieces.Num(); ++Other) {
        if (Used(Other)) continue;
        // Compared with each member and not just the seed, so a gently curving wall can join
        // although its two ends differ by more than the join angle.
        for (INT Member : Group) {
          const FWallPiece& M = Pieces(Member);
          const FWallPiece& O = Pieces(Other);
          const UBOOL bTouch = Touches(O.First, M.Second, _Settings.mJoinTolerance) ||
                               Touches(O.Second, M.First, _Settings.mJoinTolerance);
          if (!bTouch || (O.Normal | M.Normal) <= CosJoin) continue;
          Group.AddItem(Other);
          Used(Other) = TRUE;
          bJoined = TRUE;
          // Adding to Group may move its storage, so the loop over it has to stop at once.
          break;
        }
      }
    }
    FGloamHandWallRecord& Record = Walls(Walls.AddItem(FGloamHandWallRecord()));
    FVector NormalSum, Average;
    for (INT Member : Group) {
      Record.Edges.AddItem(*Pieces(Member).Edge);
      NormalSum += Pieces(Member).Normal;
      Average += Pieces(Member).Average;
    }
    Average /= (FLOAT)Group.Num();
    // Normals that cancel out have no direction, so a sum near zero is left as it is.
    Record.Normal = NormalSum.SizeSquared() > 1e-8f ? NormalSum.SafeNormal() : NormalSum;
    const FVector Right = RightOf(-Record.Normal);
    FLOAT Least = FLT_MAX, Most = -FLT_MAX;
    for (INT Member : Group) {
      for (const FVector& End : {Pieces(Member).First, Pieces(Member).Second}) {
        // Only the order along the wall's right axis matters here, so the leftmost and rightmost
        // ends are found whatever order the pieces joined in.
        const FLOAT Y = (End - Average) | Right;
        if (Y < Least) Least = Y, Record.FirstEnd = End;
        if (Y > Most) Most = Y, Record.SecondEnd = End;
      }
    }
    // Both ends are open until a neighbouring wall closes one.
    Record.Flags = HANDWALL_FirstOpen | HANDWALL_SecondOpen;
    Record.AdjustedFirstEnd = Record.FirstEnd;
    Record.AdjustedSecondEnd = Record.SecondEnd;
    FVector OnWall, OnAim;
    SegmentDistToSegment(Record.FirstEnd, Record.SecondEnd, Origin, Origin + _Cone.Axis * _Radius, OnWall, OnAim);
    Record.ConeValue = _Cone.GetSphereCosineSquared(OnWall, 0.f);
  }

  // Walls that cross meet at the crossing; an inside corner closes both meeting ends.
  for (INT A = 0; A < Walls.Num(); ++A) {
    for (INT B = A + 1; B < Walls.Num(); ++B) {
      FGloamHandWallRecord& WA = Walls(A);
      FGloamHandWallRecord& WB = Walls(B);
      FLOAT S, T;
      if (!CrossInPlan(WA.AdjustedFirstEnd, WA.AdjustedSecondEnd, WB.AdjustedFirstEnd, WB.AdjustedSecondEnd, S, T)) continue;
      // The small margin lets walls that only just touch at their ends count as meeting.
      if (S < -0.0001f || S > 1.0001f || T < -0.0001f || T > 1.0001f) continue;
      // The wall whose second end meets the other's first comes first round the corner.
      const UBOOL bAFirst = S >= 0.5f;
      FGloamHandWallRecord& First = bAFirst ? WA : WB;
      FGloamHandWallRecord& Second = bAFirst ? WB : WA;
      const FLOAT SecondParam = bAFirst ? T : S;
      const FVector Cross = WA.AdjustedFirstEnd + (WA.AdjustedSecondEnd - WA.AdjustedFirstEnd) * S;
      // Both directions have to be taken before the ends are moved, because the references below
      // write into the same walls. Later pairs then work with the trimmed ends.
      const FVector DirFirst = Flat(First.AdjustedSecondEnd - First.AdjustedFirstEnd);
      const FVector DirSecond = Flat(Second.AdjustedSecondEnd - Second.AdjustedFirstEnd);
      FVector& FirstMeet = First.AdjustedSecondEnd;
      FVector& SecondMeet = SecondParam <= 0.5f ? Second.AdjustedFirstEnd : Second.AdjustedSecondEnd;
      // Only the plan position is shared; each wall keeps the height of its own end.
      FirstMeet.X = SecondMeet.X = Cross.X;
      FirstMeet.Y = SecondMeet.Y = Cross.Y;
      // The signed turn from the first wall to the second, brought into 0 to 2 PI. From (1,0) to
      // (0,1) it is PI / 2 and the corner closes; to (0,-1) it is 3 PI / 2 and the ends stay open.
      FLOAT Angle = appAtan2(DirFirst.X * DirSecond.Y - DirFirst.Y * DirSecond.X, DirFirst | DirSecond);
      if (Angle < 0.f) Angle += 2.f * PI;
      if (Angle <= PI) {
        First.Flags &= ~HANDWALL_SecondOpen;
        Second.Flags &= SecondParam <= 0.5f ? ~HANDWALL_FirstOpen : ~HANDWALL_SecondOpen;
      }
    }
  }

  for (FGloamHandWallRecord& Wall : Walls) {
    // Taken from the trimmed ends and set before the filter runs, so the filter can rely on them.
    // A wall the filter turns down has still trimmed and closed its neighbours.
    Wall.Centre = (Wall.AdjustedFirstEnd + Wall.AdjustedSecondEnd) * 0.5f;
    Wall.Length = FDist(Wall.AdjustedFirstEnd, Wall.AdjustedSecondEnd);
    if (!_Filter.Accepts(Wall)) continue;
    Wall.Flags |= HANDWALL_Accepted;
    _Out.AddItem(Wall);
  }
}
