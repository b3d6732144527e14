// The game's convex overlap test: whether two convex shapes overlap and how deep, from their
// support points alone.
#pragma once

#include "UnMath.h"

class FGloamConvexShape;

// The tolerance and the iteration limit the game's callers use.
inline constexpr FLOAT GLOAM_ConvexOverlapTolerance = 1e-6f;
inline constexpr INT GLOAM_ConvexOverlapLimit = 40;

struct FGloamConvexOverlap {
  // How far the shapes reach into each other (positive when they overlap).
  FLOAT Penetration = 0.f;
  // Unit direction that takes the first shape out of the second, by Penetration.
  FVector Normal;
  // The deepest points of each shape inside the other.
  FVector PointOnA;
  FVector PointOnB;
};

// TRUE when A and B overlap (OutOverlap, when given, then says how). Tolerance is the relative
// squared progress below which the search counts as converged; Limit bounds its iterations.
UBOOL GloamConvexOverlapTest(const FGloamConvexShape& A, const FGloamConvexShape& B, FLOAT Tolerance, INT Limit,
                             FGloamConvexOverlap* OutOverlap = nullptr);
