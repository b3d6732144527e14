// What the collision sources share: raw hits before they become check results, and the sweep of a
// point through an intersection of slabs and half-spaces that the polyhedral shapes use.
//
// Every precise test works on the Minkowski sum of the shape and the moving box: the box hits the
// shape exactly when its centre, moving from S by t * D, enters that sum. Insides are open, so a
// centre on the boundary is touching, not inside.
#pragma once

#include "UnCollisionShapes.h"

#include <utility>

namespace CollisionPrivate {

// A hit before back-off: Time is the exact first contact (0 when the path starts inside), Normal
// need not be unit length, Depth is how far the start lies inside (start-inside hits only).
struct FRawHit {
  FLOAT Time = 1.f;
  FVector Normal;
  FLOAT Depth = 0.f;
  UBOOL bStartPenetrating = FALSE;
  INT Item = INDEX_NONE;
  INT SurfaceIndex = INDEX_NONE;
};

// Writes a sweep's raw hit into Result: unit normal, back-off unless TRACE_Accurate, location.
void FinishSweepHit(FCheckResult& Result, const FRawHit& Hit, const FVector& Start, const FVector& Delta,
                    DWORD TraceFlags);
// Writes an overlap's raw hit into Result.
void FinishPointHit(FCheckResult& Result, const FRawHit& Hit, const FVector& Location, DWORD TraceFlags);

// Absolute extent along an axis: the support of the box of half-size E along L.
inline FLOAT BoxSupport(const FVector& E, const FVector& L) { return E.X * Abs(L.X) + E.Y * Abs(L.Y) + E.Z * Abs(L.Z); }

// Checks with a point or an extent that is not finite find nothing: there is no sound answer.
inline UBOOL AreFinite(const FVector& A, const FVector& B, const FVector& C) {
  return appIsFinite(A) && appIsFinite(B) && appIsFinite(C);
}

inline UBOOL IsZeroExtent(const FVector& Extent) { return Extent.X == 0.f && Extent.Y == 0.f && Extent.Z == 0.f; }

// The sweep of S + t * D through an intersection of slabs (Lo < P | L < Hi) and half-spaces
// (P | L < Limit). A slab of no thickness is a plane the path may cross, never run along.
class FSweep {
public:
  FSweep(const FVector& InStart, const FVector& InDelta) : S(InStart), D(InDelta) {}

  void AddSlab(const FVector& L, FLOAT Lo, FLOAT Hi) {
    if (bMiss) return;
    const FLOAT LenSq = L | L;
    if (LenSq <= 0.f) return;
    const FLOAT P = S | L;
    const FLOAT V = D | L;
    const FLOAT Below = Lo - P;  // need Below < t * V < Above
    const FLOAT Above = Hi - P;
    if (Below < 0.f && Above > 0.f) {
      NoteDepth(L, LenSq, Above, FALSE);
      NoteDepth(L, LenSq, -Below, TRUE);
    } else {
      bStartsOutside = TRUE;
    }
    if (Hi <= Lo) {
      // A plane: crossed at one time, or never.
      if (V == 0.f) {
        bMiss = TRUE;
        return;
      }
      const FLOAT T = Below / V;
      bClosed = TRUE;
      Enter(T, V > 0.f ? -L : L);
      Leave(T);
      return;
    }
    if (V == 0.f) {
      if (!(Below < 0.f && Above > 0.f)) bMiss = TRUE;
      return;
    }
    FLOAT T0 = Below / V;
    FLOAT T1 = Above / V;
    if (V < 0.f) std::swap(T0, T1);
    Enter(T0, V > 0.f ? -L : L);
    Leave(T1);
  }

  void AddHalfSpace(const FVector& L, FLOAT Limit) {
    if (bMiss) return;
    const FLOAT LenSq = L | L;
    if (LenSq <= 0.f) return;
    const FLOAT P = S | L;
    const FLOAT V = D | L;
    const FLOAT Above = Limit - P;
    if (Above > 0.f) NoteDepth(L, LenSq, Above, FALSE);
    else bStartsOutside = TRUE;
    if (V == 0.f) {
      if (!(Above > 0.f)) bMiss = TRUE;
      return;
    }
    const FLOAT T = Above / V;
    if (V < 0.f) Enter(T, L);
    else Leave(T);
  }

  UBOOL IsMiss() const { return bMiss; }

  // TRUE, filling Hit, when the path enters within 0..1 or starts inside.
  UBOOL Finish(FRawHit& Hit) const {
    if (bMiss) return FALSE;
    if (!(TEnter < TExit || (bClosed && TEnter <= TExit))) return FALSE;
    if (TEnter > 1.f) return FALSE;
    if (!bStartsOutside) {
      // Inside every slab at the start.
      if (!(TExit > 0.f) && !bClosed) return FALSE;
      Hit.Time = 0.f;
      Hit.Normal = DepthNormal;
      Hit.Depth = appSqrt(MinDepthSq);
      Hit.bStartPenetrating = TRUE;
      return TRUE;
    }
    if (TEnter < 0.f) return FALSE;  // touching at the start and moving away
    if (!(TExit >= 0.f)) return FALSE;
    Hit.Time = TEnter;
    Hit.Normal = EnterNormal;
    Hit.Depth = 0.f;
    Hit.bStartPenetrating = FALSE;
    return TRUE;
  }

private:
  void Enter(FLOAT T, const FVector& Normal) {
    if (T > TEnter) {
      TEnter = T;
      EnterNormal = Normal;
    }
    if (!(TEnter < TExit || (bClosed && TEnter <= TExit))) bMiss = TRUE;
  }
  void Leave(FLOAT T) {
    if (T < TExit) TExit = T;
    if (!(TEnter < TExit || (bClosed && TEnter <= TExit))) bMiss = TRUE;
  }
  // A way out: Distance along L (so Distance / |L| in world units), toward -L when bNegative.
  void NoteDepth(const FVector& L, FLOAT LenSq, FLOAT Distance, UBOOL bNegative) {
    const FLOAT DepthSq = Distance * Distance / LenSq;
    if (DepthSq < MinDepthSq) {
      MinDepthSq = DepthSq;
      DepthNormal = bNegative ? -L : L;
    }
  }

  FVector S;
  FVector D;
  FLOAT TEnter = -BIG_NUMBER;
  FLOAT TExit = BIG_NUMBER;
  FVector EnterNormal;
  FLOAT MinDepthSq = BIG_NUMBER;
  FVector DepthNormal = FVector(0.f, 0.f, 1.f);
  UBOOL bMiss = FALSE;
  UBOOL bClosed = FALSE;
  UBOOL bStartsOutside = FALSE;
};

// The swept box against one triangle (world space). N is the front normal (any length, zero for a
// degenerate triangle, which is never hit). A box that starts overlapping the triangle is led out
// along the face's normal, to its front (either side, whichever is nearer, when two-sided): a
// triangle has no inside, and its sideways ways out lead into its neighbours.
UBOOL SweepTriangle(const FVector& A, const FVector& B, const FVector& C, const FVector& N, UBOOL bTwoSided,
                    const FVector& Start, const FVector& Delta, const FVector& Extent, FRawHit& Hit);
// A point moving along a line against one triangle: crossings from the front (either side when
// two-sided); edges count, so that a line through a shared edge cannot slip between triangles.
UBOOL RayTriangle(const FVector& A, const FVector& B, const FVector& C, UBOOL bTwoSided, const FVector& Start,
                  const FVector& Delta, FLOAT MaxTime, FRawHit& Hit);

// Where the segment S + t * D (t in 0..1) meets a box (closed), as the entry time; FALSE when it
// misses.
inline UBOOL SegmentBoxEntry(const FVector& Min, const FVector& Max, const FVector& S, const FVector& D,
                             FLOAT& OutTime) {
  FLOAT TMin = 0.f;
  FLOAT TMax = 1.f;
  for (INT Axis = 0; Axis < 3; ++Axis) {
    const FLOAT Si = S[Axis];
    const FLOAT Di = D[Axis];
    if (Di == 0.f) {
      if (Si < Min[Axis] || Si > Max[Axis]) return FALSE;
      continue;
    }
    const FLOAT Inv = 1.f / Di;
    FLOAT T0 = (Min[Axis] - Si) * Inv;
    FLOAT T1 = (Max[Axis] - Si) * Inv;
    if (T0 > T1) std::swap(T0, T1);
    if (T0 > TMin) TMin = T0;
    if (T1 < TMax) TMax = T1;
    if (TMin > TMax) return FALSE;
  }
  OutTime = TMin;
  return TRUE;
}

// A segment S + t * D (t in 0..1) made ready for many box tests. The test has no branches that
// depend on the box (a tree walk mispredicts them all the time): an axis the segment does not
// move along gets a huge inverse instead, which sends its entry and exit to plus or minus
// infinity exactly as the start lies inside or outside the box there.
class FSegmentProbe {
public:
  FSegmentProbe(const FVector& InStart, const FVector& InDelta) : Start(InStart) {
    for (INT Axis = 0; Axis < 3; ++Axis) {
      Inverse[Axis] = InDelta[Axis] != 0.f ? 1.f / InDelta[Axis] : BIG_NUMBER;
    }
  }

  // The entry time into the closed box Min..Max grown by E; FALSE when the segment misses it.
  // Axis by axis by name: the trees' walks run it for every node they reach, and indexing a
  // vector picks its component with a branch.
  UBOOL Entry(const FVector& Min, const FVector& Max, const FVector& E, FLOAT& OutTime) const {
    FLOAT TMin = 0.f;
    FLOAT TMax = 1.f;
    auto Axis = [&](FLOAT Lo, FLOAT Hi, FLOAT Grow, FLOAT From, FLOAT Inv) {
      const FLOAT T0 = (Lo - Grow - From) * Inv;
      const FLOAT T1 = (Hi + Grow - From) * Inv;
      TMin = ::Max(TMin, ::Min(T0, T1));
      TMax = ::Min(TMax, ::Max(T0, T1));
    };
    Axis(Min.X, Max.X, E.X, Start.X, Inverse.X);
    Axis(Min.Y, Max.Y, E.Y, Start.Y, Inverse.Y);
    Axis(Min.Z, Max.Z, E.Z, Start.Z, Inverse.Z);
    OutTime = TMin;
    return TMin <= TMax;
  }

private:
  FVector Start;
  FVector Inverse;
};

inline UBOOL BoxesOverlap(const FVector& MinA, const FVector& MaxA, const FVector& MinB, const FVector& MaxB) {
  return MinA.X <= MaxB.X && MinB.X <= MaxA.X && MinA.Y <= MaxB.Y && MinB.Y <= MaxA.Y && MinA.Z <= MaxB.Z &&
         MinB.Z <= MaxA.Z;
}

}  // namespace CollisionPrivate
