// The pieces of level geometry the hero targets besides smart-object hotspots: a traversal edge
// with the chosen point on it, as the corner, rope and rope-exit queries of the targeting build and
// score it.
#pragma once

#include "GloamTraversalEdge.h"

struct FTargetingCone;

struct FGloamTraversalTargetRecord {
  FGloamTraversalEdge mEdge;
  // Unit direction of the edge.
  FVector mDirection;
  FVector mPoint;
  // Squared distance from the cone origin to the point.
  FLOAT mDistance = 0.f;
  // The point's squared cone cosine.
  FLOAT mConeValue = 0.f;
  // Where a rope exit puts the hero down (rope exits only).
  FVector mLandingPoint;
  UBOOL bValid = FALSE;
  // -1 when built; the traversal score once scored.
  FLOAT mScore = -1.f;
};

void MakeTraversalTarget(FGloamTraversalTargetRecord& _Out, const FGloamTraversalEdge& _Edge, const FVector& _Point,
                         FLOAT _Distance, FLOAT _ConeValue);
// |z| at least the cosine of the corner lock's vertical tolerance.
UBOOL IsNearlyVertical(const FVector& _Vector);

// Lets the corner lock take the hero's corner target as the corner to lock onto. Once, at start-up.
void RegisterCornerTargetProvider();
