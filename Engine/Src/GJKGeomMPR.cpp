// Minkowski portal refinement over the shapes' support functions, and the sweeps and element
// tests built on it.
#include "GJKGeomMPR.h"

#include "GJKGeom.h"
#include "UnAggregateGeom.h"
#include "UnCollision.h"

#include <cfloat>
#include <utility>

namespace {

// Decides whether two convex shapes touch by asking whether the origin lies inside their Minkowski
// difference, B minus A, which is explored through support points alone. MPRIntersect and
// MPRContact build a first portal, Discover turns it until the ray from V0 through the origin
// passes through it, and Refine pushes it outward; ComputeContact then reads normal, points and
// depth from it. GJKGeomSweep reduces a moving shape to the same test on its swept volume. These
// core tests return TRUE on contact, whereas the element checks at the end return TRUE on a miss.
UBOOL IsZero(const FVector& V) { return V.X == 0.f && V.Y == 0.f && V.Z == 0.f; }

// A vector no longer than about 1e-4 comes back as it is, so callers cannot rely on unit length.
FORCEINLINE FVector NormalOrSelf(const FVector& V) {
  const FLOAT LengthSquared = V.SizeSquared();
  return LengthSquared > 1e-8f ? V / appSqrt(LengthSquared) : V;
}

// The point of segment A B closest to the line through the origin along Direction, as a fraction
// of the segment (0 when they are parallel).
FLOAT ClosestFractionToLine(const FVector& A, const FVector& B, const FVector& Direction) {
  const FVector Edge = B - A;
  const FLOAT EE = Edge | Edge, ED = Edge | Direction, DD = Direction | Direction;
  const FLOAT Denominator = EE * DD - ED * ED;
  // The threshold scales with both lengths, so the parallel test does not depend on the size of
  // the shapes.
  if (Abs(Denominator) <= 1e-4f * Max(EE * DD, 1e-30f)) return 0.f;
  // Line 1: A + s Edge; line 2: t Direction.
  const FLOAT AE = A | Edge, AD = A | Direction;
  // For A (1, -1, 0), B (1, 3, 0) and Direction (1, 0, 0): EE = 16, ED = 0, DD = 1, AE = -4, so S
  // = 4 / 16 = 0.25, the point (1, 0, 0) on the line.
  const FLOAT S = (ED * AD - DD * AE) / Denominator;
  return Clamp(S, 0.f, 1.f);
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The portal.

FORCEINLINE void FMPRPortal::MakeVertex(INT Index, const FVector& InDirection) {
  // Unit length: the shapes' support functions treat very short directions as none.
  const FLOAT LengthSquared = InDirection.SizeSquared();
  Direction = LengthSquared > 0.f ? InDirection / appSqrt(LengthSquared) : InDirection;
  // The farthest point of B minus A along Direction comes from B's support along it and A's
  // support against it. Both points are stored so that a contact can later be traced back to the
  // shapes.
  OnA[Index] = A->SupportWorld(-Direction);
  OnB[Index] = B->SupportWorld(Direction);
  V[Index] = OnB[Index] - OnA[Index];
}

// The three arrays move together: ComputeContact applies weights computed from V to OnA and OnB,
// so V[i] must stay OnB[i] - OnA[i]. Swapping two vertices also reverses the portal's winding.
void FMPRPortal::Swap(INT I, INT J) {
  std::swap(V[I], V[J]);
  std::swap(OnA[I], OnA[J]);
  std::swap(OnB[I], OnB[J]);
}

void FMPRPortal::Copy(INT To, INT From) {
  V[To] = V[From];
  OnA[To] = OnA[From];
  OnB[To] = OnB[From];
}

// Expects V0, V1 and V2 wound so that N points to the origin's side. On success the ray from V0
// through the origin passes through the triangle V1 V2 V3, as Refine requires.
UBOOL FMPRPortal::Discover() {
  FVector N = (V[1] - V[0]) ^ (V[2] - V[0]);
  for (;;) {
    // Budget is shared with Refine. Running out here counts as no contact, because nothing has
    // been proved yet.
    if (Budget-- <= 0) return FALSE;
    MakeVertex(3, N);
    // Even the farthest point along N does not get past the origin, so a plane separates the
    // shapes.
    if ((V[3] | N) <= 0.f) return FALSE;
    // The origin outside the plane through V0, V1, V3: V3 replaces V2.
    if (((V[1] ^ V[3]) | V[0]) < 0.f) {
      Copy(2, 3);
      N = (V[1] - V[0]) ^ (V[3] - V[0]);
      continue;
    }
    // Outside the plane through V0, V3, V2: V3 replaces V1.
    if (((V[3] ^ V[2]) | V[0]) < 0.f) {
      Copy(1, 3);
      N = (V[3] - V[0]) ^ (V[2] - V[0]);
      continue;
    }
    return TRUE;
  }
}

// With bStopAtHit the first proof of contact ends the search. Otherwise the portal goes on moving
// out to the surface of the difference, since normal and depth are read from its final position.
UBOOL FMPRPortal::Refine(FLOAT Tolerance, UBOOL bStopAtHit) {
  UBOOL bHit = FALSE;
  for (;;) {
    FVector N = (V[2] - V[1]) ^ (V[3] - V[1]);
    if (IsZero(N)) return bHit;
    N = NormalOrSelf(N);
    // The origin is on V0's side of the portal, hence inside the tetrahedron V0 V1 V2 V3 and
    // inside the difference.
    if (!bHit && (N | V[1]) >= 0.f) {
      bHit = TRUE;
      if (bStopAtHit) return TRUE;
    }
    // Unlike in Discover, running out of budget keeps a contact that was already proved.
    if (Budget-- <= 0) return bHit;
    MakeVertex(4, N);
    // Stops when the surface lies within Tolerance of the portal, or when the new support plane
    // leaves the origin outside.
    if (((V[4] - V[3]) | N) <= Tolerance || (V[4] | N) <= 0.f) return bHit;
    // The new portal is the face of the split portal that the origin's ray passes through.
    if (((V[4] ^ V[1]) | V[0]) < 0.f) {
      if (((V[4] ^ V[2]) | V[0]) < 0.f) {
        Copy(1, 4);
      } else {
        Copy(3, 4);
      }
    } else {
      if (((V[4] ^ V[3]) | V[0]) < 0.f) {
        Copy(2, 4);
      } else {
        Copy(1, 4);
      }
    }
  }
}

void FMPRPortal::ComputeContact(FVector* NormalOut, FVector* PointAOut, FVector* PointBOut, FLOAT* DepthOut,
                                UBOOL bSeparatePoints) const {
  const FVector N = NormalOrSelf((V[2] - V[1]) ^ (V[3] - V[1]));
  // N points away from V0 through the origin, roughly from B to A; negated, it points from A
  // toward B.
  if (NormalOut) *NormalOut = -N;
  if (PointAOut || PointBOut) {
    FVector PointA, PointB;
    if (bSeparatePoints) {
      // Where the origin's ray crosses the portal, by the volumes with V0.
      FLOAT W1 = (V[2] ^ V[3]) | V[0];
      FLOAT W2 = (V[3] ^ V[1]) | V[0];
      FLOAT W3 = (V[1] ^ V[2]) | V[0];
      const FLOAT Sum = W1 + W2 + W3;
      if (Abs(Sum) > 1e-8f) {
        W1 /= Sum;
        W2 /= Sum;
        W3 /= Sum;
        PointA = OnA[1] * W1 + OnA[2] * W2 + OnA[3] * W3;
        PointB = OnB[1] * W1 + OnB[2] * W2 + OnB[3] * W3;
      } else {
        // A flat portal: along its longest edge, where it passes closest to the origin's ray.
        const FLOAT L12 = (V[2] - V[1]).SizeSquared(), L13 = (V[3] - V[1]).SizeSquared(),
                    L23 = (V[3] - V[2]).SizeSquared();
        // Edge 2-3 is the default and also serves when all three lengths are equal.
        INT I = 2, J = 3;
        if (L12 > L13 && L12 > L23) {
          I = 1;
          J = 2;
        } else if (L13 > L23) {
          I = 1;
          J = 3;
        }
        const FLOAT T = ClosestFractionToLine(V[I], V[J], V[0]);
        PointA = OnA[I] + (OnA[J] - OnA[I]) * T;
        PointB = OnB[I] + (OnB[J] - OnB[I]) * T;
      }
    } else {
      // The origin's weights in the tetrahedron V0 V1 V2 V3.
      FLOAT B0 = (V[1] ^ V[2]) | V[3];
      FLOAT B1 = (V[3] ^ V[2]) | V[0];
      FLOAT B2 = (V[0] ^ V[1]) | V[3];
      FLOAT B3 = (V[2] ^ V[1]) | V[0];
      FLOAT Sum = B0 + B1 + B2 + B3;
      // With no usable volume V0 is dropped, and the weights become the portal's triangle areas as
      // seen along N.
      if (Sum <= 0.f) {
        B0 = 0.f;
        B1 = (V[2] ^ V[3]) | N;
        B2 = (V[3] ^ V[1]) | N;
        B3 = (V[1] ^ V[2]) | N;
        Sum = B1 + B2 + B3;
      }
      // A zero sum gives zero weights, and so a point at the origin, instead of a division by
      // zero.
      const FLOAT Inverse = Abs(Sum) > 0.f ? 1.f / Sum : 0.f;
      const FVector Mid0 = (OnA[0] + OnB[0]) * 0.5f, Mid1 = (OnA[1] + OnB[1]) * 0.5f,
                    Mid2 = (OnA[2] + OnB[2]) * 0.5f, Mid3 = (OnA[3] + OnB[3]) * 0.5f;
      PointA = (Mid0 * B0 + Mid1 * B1 + Mid2 * B2 + Mid3 * B3) * Inverse;
      PointB = PointA;
    }
    if (PointAOut) *PointAOut = PointA;
    if (PointBOut) *PointBOut = PointB;
  }
  if (DepthOut) {
    const FVector Axis = NormalOrSelf(V[0]);
    const FLOAT Divisor = N | Axis;
    // Distance from the origin to the portal along the line of V0, not along the normal. V0 = (4,
    // 0, 0), N = (-1, 0, 0) and V1.X = -2 give 2 / -1 = -2; depths are zero or negative, and more
    // negative means deeper.
    const FLOAT Depth = Abs(Divisor) < 1e-8f ? 0.f : (N | V[1]) / Divisor;
    *DepthOut = Depth > 0.f ? 0.f : Depth;
  }
}

// ----------------------------------------------------------------------------------------------
// The tests.

UBOOL MPRIntersect(const FGJKGeom& A, const FGJKGeom& B, FLOAT Tolerance, INT MaxIterations) {
  FMPRPortal Portal(A, B, MaxIterations);
  Portal.V[0] = B.GetCenter() - A.GetCenter();
  Portal.OnA[0] = A.GetCenter();
  Portal.OnB[0] = B.GetCenter();
  // Coinciding centres are a point common to both shapes, so there is nothing left to test.
  if (IsZero(Portal.V[0])) return TRUE;
  Portal.MakeVertex(1, -Portal.V[0]);
  if ((Portal.V[1] | -Portal.V[0]) <= 0.f) return FALSE;
  FVector N = Portal.V[1] ^ Portal.V[0];
  // V0, the origin and V1 are in line, and the check above showed that V1 lies beyond the origin,
  // so the origin is inside.
  if (IsZero(N)) return TRUE;
  Portal.MakeVertex(2, N);
  if ((Portal.V[2] | N) <= 0.f) return FALSE;
  N = (Portal.V[1] - Portal.V[0]) ^ (Portal.V[2] - Portal.V[0]);
  // Winds the portal so that its normal faces the origin, which Discover depends on.
  if ((N | Portal.V[0]) > 0.f) Portal.Swap(1, 2);
  if (Portal.Budget <= 0 || !Portal.Discover()) return FALSE;
  return Portal.Refine(Tolerance, TRUE);
}

UBOOL MPRContact(FVector* NormalOut, FVector* PointAOut, FVector* PointBOut, FLOAT* DepthOut, const FGJKGeom& A,
                 const FGJKGeom& B, const FVector* InitialDirection, UBOOL bSeparatePoints, FLOAT Tolerance,
                 INT MaxIterations) {
  FMPRPortal Portal(A, B, MaxIterations);
  // InitialDirection sets the line along which the contact is sought; without it that is the line
  // between the centres.
  Portal.V[0] = InitialDirection ? *InitialDirection : B.GetCenter() - A.GetCenter();
  // Coinciding centres give no line to search along, yet normal and depth are still wanted, so a
  // tiny X offset stands in.
  if (IsZero(Portal.V[0])) Portal.V[0] = FVector(1e-5f, 0.f, 0.f);
  Portal.OnA[0] = A.GetCenter();
  // Not a real point of B when a direction was given; it keeps V[0] equal to OnB[0] - OnA[0].
  Portal.OnB[0] = Portal.OnA[0] + Portal.V[0];
  Portal.MakeVertex(1, -Portal.V[0]);
  if ((Portal.V[1] | -Portal.V[0]) <= 0.f) return FALSE;
  FVector N = Portal.V[1] ^ Portal.V[0];
  if (IsZero(N)) {
    // The origin lies on the segment from V0 through V1.
    if (NormalOut) *NormalOut = (Portal.V[0] - Portal.V[1]).SafeNormal(1e-12f);
    const FVector Mid = (Portal.OnA[1] + Portal.OnB[1]) * 0.5f;
    if (PointAOut) *PointAOut = bSeparatePoints ? Portal.OnA[1] : Mid;
    if (PointBOut) *PointBOut = bSeparatePoints ? Portal.OnB[1] : Mid;
    if (DepthOut) *DepthOut = -Portal.V[1].Size();
    return TRUE;
  }
  Portal.MakeVertex(2, N);
  if ((Portal.V[2] | N) <= 0.f) return FALSE;
  N = (Portal.V[1] - Portal.V[0]) ^ (Portal.V[2] - Portal.V[0]);
  if ((N | Portal.V[0]) > 0.f) Portal.Swap(1, 2);
  if (Portal.Budget <= 0 || !Portal.Discover()) return FALSE;
  // With no output requested the portal need not reach the surface, so Refine may stop at the
  // first proof.
  const UBOOL bAnyOutput = NormalOut || PointAOut || PointBOut || DepthOut;
  if (!Portal.Refine(Tolerance, !bAnyOutput)) return FALSE;
  if (bAnyOutput) Portal.ComputeContact(NormalOut, PointAOut, PointBOut, DepthOut, bSeparatePoints);
  return TRUE;
}

UBOOL GJKGeomOverlapContact(FCheckResult& Result, const FGJKGeom& A, const FGJKGeom& B) {
  FVector Normal, PointA, PointB;
  FLOAT Depth = 0.f;
  if (!MPRContact(&Normal, &PointA, &PointB, &Depth, A, B, nullptr, TRUE, MPR_Tolerance, MPR_OverlapIterations))
    return FALSE;
  Result.Location = (PointA + PointB) * 0.5f;
  Result.Normal = Normal;
  // For an overlap Time carries the penetration depth, made positive here: a Depth of -2 is stored
  // as 2.
  Result.Time = -Depth;
  return TRUE;
}

UBOOL GJKGeomSweep(const FGJKGeom& A, const FGJKGeom& B, const FVector& Start, const FVector& End,
                   FVector* NormalOut, FVector* LocationOut, FLOAT* TimeInOut, FLOAT Tolerance, INT MaxIterations) {
  const FVector D = End - Start;
  const FLOAT LengthSquared = D | D;
  // A path shorter than about 0.001 units is treated as no movement and gives no hit.
  if (LengthSquared < 1.0000001e-6f) return FALSE;
  // The times at which B's span along the path enters and leaves A's.
  const FVector U = D / LengthSquared;
  // U is the path divided by its squared length, so the dot products are fractions of the sweep.
  // For a path of 100 along X from 0, A spanning 40 to 60 and B reaching 5 either way, TMin = 35 /
  // 100 = 0.35 and TMax = 65 / 100 = 0.65.
  FLOAT TMax = U | (A.SupportWorld(U) - B.SupportWorld(-U) - Start);
  FLOAT TMin = U | (A.SupportWorld(-U) - B.SupportWorld(U) - Start);
  const FLOAT Limit = TimeInOut ? *TimeInOut : 1.f;
  if (TMax < 0.f || TMin > Limit) return FALSE;
  // Only the part of the path where the spans overlap is swept, which keeps the swept volume
  // short. An empty remainder is a miss.
  TMin = Max(TMin, 0.f);
  TMax = Min(TMax, Limit);
  const FVector P = Start + D * TMin, Q = Start + D * TMax;
  const FVector Span = Q - P;
  if (Span.Size() <= FLT_MIN) return FALSE;
  const FGJKGeomSwept Swept(B, P, Q);
  if (!MPRIntersect(A, Swept, Tolerance, MaxIterations)) return FALSE;
  // Aims the portal search along the direction of travel, so the contact measures how far the
  // overlap reaches along the path rather than between centres.
  const FVector Initial = -Span.SafeNormal();
  FVector Normal, OnA, OnSwept;
  if (!MPRContact(&Normal, &OnA, &OnSwept, nullptr, A, Swept, &Initial, TRUE, Tolerance, MaxIterations)) return FALSE;
  // The separation of the two points along Span is the stretch from first touch to the end of the
  // span. If it equals the whole span, the fraction is 0 and the hit is at TMin; half of it gives
  // 0.5, which between 0.35 and 0.65 is time 0.5.
  const FLOAT Fraction = Clamp(1.f - ((OnSwept - OnA) | Span) / Span.SizeSquared(), 0.f, 1.f);
  if (NormalOut) *NormalOut = Normal;
  if (LocationOut) *LocationOut = OnA;
  if (TimeInOut) *TimeInOut = TMin + (TMax - TMin) * Fraction;
  return TRUE;
}

FLOAT GJKGeomPullBackTime(FLOAT Time, FLOAT SweepLength) {
  // A sweep without length has no distance to back off and would divide by zero below.
  if (SweepLength <= 0.f) return Clamp(Time, 0.f, 1.f);
  // Backs off a tenth of the sweep, but at least 0.1 and at most 1 unit. A length of 100 takes off
  // 0.01, or 1 unit; a length of 5 takes off 0.1, or half a unit; a length of 0.5 takes off 0.2,
  // or 0.1 units.
  return Clamp(Time - Clamp(0.1f, 0.1f / SweepLength, 1.f / SweepLength), 0.f, 1.f);
}

// ----------------------------------------------------------------------------------------------
// Element tests.

namespace {

// Turns the result round to the element checks' convention, TRUE for no contact. A miss leaves
// Result untouched, and a hit writes time, location and normal but no other field.
UBOOL OverlapWith(FCheckResult& Result, const FGJKGeom& Element, const FGJKGeom& Shape) {
  FCheckResult Hit(3.4e38f);
  if (!GJKGeomOverlapContact(Hit, Element, Shape)) return TRUE;
  Result.Time = Hit.Time;
  Result.Location = Hit.Location;
  Result.Normal = Hit.Normal;
  return FALSE;
}

UBOOL SweepWith(FCheckResult& Result, const FGJKGeom& Element, const FGJKGeom& Shape, const FVector& End,
                const FVector& Start) {
  // The incoming Result.Time is the limit of the search, so set it before the call, for instance
  // to 1. Testing several elements with the same Result then never moves the hit later.
  FLOAT Time = Result.Time;
  FVector Normal, Location;
  if (!GJKGeomSweep(Element, Shape, Start, End, &Normal, &Location, &Time)) return TRUE;
  Result.Time = Time;
  Result.Normal = Normal;
  Result.Location = Location;
  return FALSE;
}

// Scales the three axes and leaves the origin alone, so the element grows about the matrix's own
// position.
FMatrix UniformScaled(const FMatrix& Matrix, FLOAT Scale) {
  FMatrix Result = Matrix;
  for (INT Axis = 0; Axis < 3; ++Axis) Result.SetAxis(Axis, Matrix.GetAxis(Axis) * Scale);
  return Result;
}

// The capsule element as a sphere plus a segment along its Z axis.
struct FCapsuleElemShape {
  // Built from the segment's centre and the vector from there to one end, hence half of
  // Elem.Length.
  FGJKGeomCapsule Capsule;
  FCapsuleElemShape(const FKSphylElem& Elem, const FMatrix& Scaled)
      : Capsule(Scaled.TransformFVector(Elem.TM.GetOrigin()),
                Scaled.TransformNormal(Elem.TM.GetAxis(2)) * (Elem.Length * 0.5f), Elem.Radius) {}
};

}  // namespace

UBOOL GJKGeomOverlapSphereElem(FCheckResult& Result, const FKSphereElem& Elem, const FMatrix& Matrix, FLOAT Scale,
                               const FGJKGeom& Shape) {
  const FGJKGeomSphere Sphere(Elem, UniformScaled(Matrix, Scale));
  return OverlapWith(Result, Sphere, Shape);
}

UBOOL GJKGeomOverlapBoxElem(FCheckResult& Result, const FKBoxElem& Elem, const FMatrix& Matrix, const FVector& Scale,
                            const FGJKGeom& Shape) {
  // The scale is applied in the element's space before Matrix places it, so it can differ per axis
  // without skewing a rotated box.
  const FGJKGeomBox Box(Elem, FScaleMatrix(Scale) * Matrix);
  return OverlapWith(Result, Box, Shape);
}

UBOOL GJKGeomOverlapCapsuleElem(FCheckResult& Result, const FKSphylElem& Elem, const FMatrix& Matrix, FLOAT Scale,
                                const FGJKGeom& Shape) {
  const FCapsuleElemShape Capsule(Elem, UniformScaled(Matrix, Scale));
  return OverlapWith(Result, Capsule.Capsule, Shape);
}

// Takes no separate scale; any scaling has to be in Matrix already.
UBOOL GJKGeomOverlapConvexElem(FCheckResult& Result, const FKConvexElem& Elem, const FMatrix& Matrix,
                               const FGJKGeom& Shape) {
  const FGJKGeomConvexMesh Convex(Elem, Matrix);
  return OverlapWith(Result, Convex, Shape);
}

// The checks take End before Start, while GJKGeomSweep takes Start before End. Both are plain
// vectors, so the compiler will not notice a mix-up.
UBOOL GJKGeomSweepCheck(FCheckResult& Result, const FGJKGeom& A, const FGJKGeom& B, const FVector& End,
                        const FVector& Start) {
  return SweepWith(Result, A, B, End, Start);
}

UBOOL GJKGeomSweepSphereElem(FCheckResult& Result, const FKSphereElem& Elem, const FMatrix& Matrix, FLOAT Scale,
                             const FVector& End, const FVector& Start, const FGJKGeom& Shape) {
  const FGJKGeomSphere Sphere(Elem, UniformScaled(Matrix, Scale));
  // The location written is the contact point on the element, not the position of the moving
  // shape.
  return SweepWith(Result, Sphere, Shape, End, Start);
}

UBOOL GJKGeomSweepBoxElem(FCheckResult& Result, const FKBoxElem& Elem, const FMatrix& Matrix, const FVector& Scale,
                          const FVector& End, const FVector& Start, const FGJKGeom& Shape) {
  const FGJKGeomBox Box(Elem, FScaleMatrix(Scale) * Matrix);
  return SweepWith(Result, Box, Shape, End, Start);
}

UBOOL GJKGeomSweepCapsuleElem(FCheckResult& Result, const FKSphylElem& Elem, const FMatrix& Matrix, FLOAT Scale,
                              const FVector& End, const FVector& Start, const FGJKGeom& Shape) {
  const FCapsuleElemShape Capsule(Elem, UniformScaled(Matrix, Scale));
  return SweepWith(Result, Capsule.Capsule, Shape, End, Start);
}

UBOOL GJKGeomSweepConvexElem(FCheckResult& Result, const FKConvexElem& Elem, const FMatrix& Matrix,
                             const FVector& End, const FVector& Start, const FGJKGeom& Shape) {
  const FGJKGeomConvexMesh Convex(Elem, Matrix);
  return SweepWith(Result, Convex, Shape, End, Start);
}
