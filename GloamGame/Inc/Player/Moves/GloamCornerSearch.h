// What the corner lock asks of the level while the hero is locked: the next corner to switch to
// (round the corner ahead, or along the wall to either side) and the eye height the free height
// at the corner allows, crouching when it is low. Both work on the guidance's traversal edges.
#pragma once

#include "GloamTraversalEdge.h"

class FGloamCornerLockRequest;
struct FGloamCornerCandidate;
struct FGloamEdgeQueryFilter;

// The guidance's score of an edge for a query (alignment, height, nearness and facing, weighted).
FLOAT ScoreCornerQueryEdge(const FGloamEdgeQueryFilter& _Filter, const FGloamTraversalEdgeQuery& _Query,
                           const FGloamTraversalEdge& _Edge);
// The query's edges, best score first (equal scores keep the guidance's order).
void QueryCornerEdges(const FGloamTraversalEdgeQuery& _Query, const FGloamEdgeQueryFilter& _Filter,
                      TArray<FGloamTraversalEdge>& _OutEdges);

// The first acceptable corner from the locked one along the search direction within the radius,
// forward (round the corner) or to the side; the output stays empty when there is none.
void FindCornerSwitchCandidate(FGloamCornerLockRequest& _Request, FGloamCornerCandidate& _Out,
                               const FVector& _SearchDirection, FLOAT _Radius, UBOOL _bForward);
// Fits the eye height to the free height at the locked corner (another edge within reach may
// replace the corner when it has a better range) over _Time (below 0: the default), crouching
// when the height is low. Nothing while the exit runs.
void SetCornerLockHeight(FGloamCornerLockRequest& _Request, UBOOL _bCrouch, FLOAT _Time);
// Another of the guidance's edges within the radius of the given one, of the same direction.
UBOOL FindNearbyEdge(const FGloamTraversalEdge& _Edge, FLOAT _Radius, FGloamTraversalEdge& _OutEdge);
