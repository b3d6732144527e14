// Overlap, contact and time of impact between two convex shapes by Minkowski portal refinement:
// only the shapes' support functions and a point inside each are needed. The routines answer "no
// contact" rather than fail: degenerate sweeps, exhausted budgets and unreachable portals all
// return false (nothing hit for the tests that follow the engine's checks). Nothing is allocated.
#pragma once

#include "UnMatrix.h"

class FGJKGeom;
struct FCheckResult;
struct FKBoxElem;
struct FKSphereElem;
struct FKSphylElem;
struct FKConvexElem;

// The tolerance and budgets of the game's tests.
inline constexpr FLOAT MPR_Tolerance = 1e-4f;
inline constexpr INT MPR_OverlapIterations = 40;
inline constexpr INT MPR_SweepIterations = 20;

// The working state of one query: vertices of the difference B - A and the support points on A
// and on B each was made from (0 is the interior point, 1 to 3 the portal, 4 the candidate).
struct FMPRPortal {
  const FGJKGeom* A;
  const FGJKGeom* B;
  INT Budget;
  FVector Direction;
  FVector V[5];
  FVector OnA[5];
  FVector OnB[5];

  FMPRPortal(const FGJKGeom& InA, const FGJKGeom& InB, INT InBudget) : A(&InA), B(&InB), Budget(InBudget) {}
  // V[Index] from the shapes' support points along Direction.
  void MakeVertex(INT Index, const FVector& InDirection);
  // Finds V3 so that the ray from V0 towards the origin passes through V1 V2 V3. FALSE when the
  // origin is outside or the budget runs out.
  UBOOL Discover();
  // Moves the portal towards the surface; TRUE when the origin lies behind it at some point.
  // bStopAtHit ends the search at the first such portal.
  UBOOL Refine(FLOAT Tolerance, UBOOL bStopAtHit);
  // The contact from the final portal.
  void ComputeContact(FVector* NormalOut, FVector* PointAOut, FVector* PointBOut, FLOAT* DepthOut,
                      UBOOL bSeparatePoints) const;
  void Swap(INT I, INT J);
  void Copy(INT To, INT From);
};

UBOOL MPRIntersect(const FGJKGeom& A, const FGJKGeom& B, FLOAT Tolerance, INT MaxIterations);
// Every output may be null. InitialDirection, when given, replaces the interior point.
UBOOL MPRContact(FVector* NormalOut, FVector* PointAOut, FVector* PointBOut, FLOAT* DepthOut, const FGJKGeom& A,
                 const FGJKGeom& B, const FVector* InitialDirection, UBOOL bSeparatePoints, FLOAT Tolerance,
                 INT MaxIterations);
// MPRContact with separate points; on overlap Result gets the midpoint of the contact points, the
// contact normal and the penetration (positive) as its time. TRUE on overlap.
UBOOL GJKGeomOverlapContact(FCheckResult& Result, const FGJKGeom& A, const FGJKGeom& B);
// B, whose points are taken relative to the moving point, moved from Start to End against the
// static A: TRUE when it touches A at a time within [0, *TimeInOut] (1 when null), written back.
UBOOL GJKGeomSweep(const FGJKGeom& A, const FGJKGeom& B, const FVector& Start, const FVector& End,
                   FVector* NormalOut, FVector* LocationOut, FLOAT* TimeInOut, FLOAT Tolerance = MPR_Tolerance,
                   INT MaxIterations = MPR_SweepIterations);

// The tests the collision query runs on physics elements, TRUE when nothing was hit (as the
// engine's checks). The overlaps take the query shape where it stands, the sweeps move it from
// Start to End with Result.Time as the limit and no pull-back.
UBOOL GJKGeomOverlapSphereElem(FCheckResult& Result, const FKSphereElem& Elem, const FMatrix& Matrix, FLOAT Scale,
                               const FGJKGeom& Shape);
UBOOL GJKGeomOverlapBoxElem(FCheckResult& Result, const FKBoxElem& Elem, const FMatrix& Matrix, const FVector& Scale,
                            const FGJKGeom& Shape);
UBOOL GJKGeomOverlapCapsuleElem(FCheckResult& Result, const FKSphylElem& Elem, const FMatrix& Matrix, FLOAT Scale,
                                const FGJKGeom& Shape);
UBOOL GJKGeomOverlapConvexElem(FCheckResult& Result, const FKConvexElem& Elem, const FMatrix& Matrix,
                               const FGJKGeom& Shape);
UBOOL GJKGeomSweepCheck(FCheckResult& Result, const FGJKGeom& A, const FGJKGeom& B, const FVector& End,
                        const FVector& Start);
UBOOL GJKGeomSweepSphereElem(FCheckResult& Result, const FKSphereElem& Elem, const FMatrix& Matrix, FLOAT Scale,
                             const FVector& End, const FVector& Start, const FGJKGeom& Shape);
UBOOL GJKGeomSweepBoxElem(FCheckResult& Result, const FKBoxElem& Elem, const FMatrix& Matrix, const FVector& Scale,
                          const FVector& End, const FVector& Start, const FGJKGeom& Shape);
UBOOL GJKGeomSweepCapsuleElem(FCheckResult& Result, const FKSphylElem& Elem, const FMatrix& Matrix, FLOAT Scale,
                              const FVector& End, const FVector& Start, const FGJKGeom& Shape);
UBOOL GJKGeomSweepConvexElem(FCheckResult& Result, const FKConvexElem& Elem, const FMatrix& Matrix,
                             const FVector& End, const FVector& Start, const FGJKGeom& Shape);

// The pull-back of a sweep's hit time: a tenth of the sweep, at least 0.1 and at most 1 unit.
FLOAT GJKGeomPullBackTime(FLOAT Time, FLOAT SweepLength);
