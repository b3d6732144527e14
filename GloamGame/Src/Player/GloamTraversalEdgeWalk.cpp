/*
 * Moves a point along a chain of traversal edges by a signed distance, hopping to a neighbouring
 * edge when the current one runs out. WalkTraversalEdges projects the moved point back onto its
 * edge, keeps what is left as the remaining distance and looks for edges with an end near the
 * stopping point. Among those that pass the flag and angle tests, the one whose Up agrees best
 * becomes the new edge.
 */
#include "GloamTraversalEdge.h"

#include <cmath>

namespace {

UBOOL IsWithin(const FVector& _A, const FVector& _B, FLOAT _Tolerance) {
  // Per-axis box test: with a tolerance of 3, an offset of (3, 3, 3) still passes.
  return Abs(_A.X - _B.X) <= _Tolerance && Abs(_A.Y - _B.Y) <= _Tolerance && Abs(_A.Z - _B.Z) <= _Tolerance;
}

FVector ClosestPointOnEdge(const FGloamTraversalEdge& _Edge, const FVector& _Point) {
  const FVector Segment = _Edge.End - _Edge.Start;
  const FLOAT LengthSquared = Segment.SizeSquared();
  // A zero-length edge would divide by zero below.
  if (LengthSquared <= 0.f) return _Edge.Start;
  const FLOAT T = Clamp(((_Point - _Edge.Start) | Segment) / LengthSquared, 0.f, 1.f);
  return _Edge.Start + Segment * T;
}

}  // namespace

namespace {

void QueryEdgesAt(const TArray<FGloamTraversalEdge>& _Edges, const FVector& _Point, FLOAT _Tolerance,
                  TArray<const FGloamTraversalEdge*>& _Out) {
  for (const FGloamTraversalEdge& Edge : _Edges) {
    if (IsWithin(Edge.Start, _Point, _Tolerance) || IsWithin(Edge.End, _Point, _Tolerance)) _Out.AddItem(&Edge);
  }
}

}  // namespace

void FGloamTraversalEdgeList::Query(const FVector& _Point, FLOAT _Tolerance,
                                    TArray<const FGloamTraversalEdge*>& _Out) const {
  QueryEdgesAt(Edges, _Point, _Tolerance, _Out);
}

void WalkTraversalEdges(const FGloamTraversalEdge& _Edge, const FVector& _Point, FLOAT _Distance, FLOAT _Tolerance,
                        FLOAT _AngleDegrees, DWORD _FlagFilter, const TArray<FGloamTraversalEdge>& _Edges,
                        FGloamTraversalEdge& _OutEdge, FVector& _OutPoint, UBOOL _bSkipDirectionTest) {
  const FLOAT C = std::cos(_AngleDegrees * (FLOAT)PI / 180.f);
  FGloamTraversalEdge E = _Edge;
  FVector P = _Point;
  FVector V = E.GetDirection();
  FLOAT R = _Distance;
  // Degenerate edges could hand the walk back and forth without using up the distance.
  for (INT Crossings = 0; Crossings <= _Edges.Num() * 4 + 8; ++Crossings) {
    if (Abs(R) < 0.01f) break;
    const FVector Target = P + V * R;
    P = ClosestPointOnEdge(E, Target);
    // The leftover keeps its sign: from 80 on an edge 100 long, R = 50 aims at 130, stops at 100
    // and leaves 20.
    R = (R < 0.f ? -1.f : 1.f) * (Target - P).Size();
    if (Abs(R) < 0.01f) break;

    TArray<const FGloamTraversalEdge*> Candidates;
    QueryEdgesAt(_Edges, P, _Tolerance, Candidates);
    const FGloamTraversalEdge* Best = nullptr;
    FLOAT Score = C - 1e-4f;
    for (const FGloamTraversalEdge* Candidate : Candidates) {
      if (FGloamGuidancePoint::IsNear(*Candidate, E, 1e-4f)) continue;
      if (_FlagFilter != 0 && !(Candidate->Flags & _FlagFilter)) continue;
      if (!_bSkipDirectionTest) {
        const FLOAT Along = Candidate->GetDirection() | V;
        if (Along > 1.f || Along < C) continue;
      }
      const FLOAT Agreement = Candidate->Up | E.Up;
      // An equal score replaces Best, so the later edge in the list wins a tie.
      if (Agreement > 1.f || Agreement < C || Agreement < Score) continue;
      Best = Candidate;
      Score = Agreement;
    }
    if (!Best) break;

    E = *Best;
    V = E.GetDirection();
    const FVector OnNew = ClosestPointOnEdge(E, P);
    const FLOAT D = (OnNew - P).Size();
    if (Abs(R) <= D) {
      P = OnNew;
      break;
    }
    R = Abs(R) - D;
    // R is signed along the new edge: entering away from its Start means walking back towards
    // Start, so 18 becomes -18. P must still be the old point here.
    if (!IsWithin(P, E.Start, _Tolerance)) R = -R;
    P = OnNew;
  }
  _OutEdge = E;
  _OutPoint = P;
}
