// The climbing moves' tests of a ledge and the space around it, with the hero's collision
// cylinder: how high the top behind the rim is and whether only a crouched body fits under what is
// above it, whether the body can go over the rim and down behind it, whether it fits moving in
// over the top, how far it shuffles along connected edges, and the walkable ground just ahead.
// The hang path sweep (IsHangPathClear) and the floor probe ahead (FindGroundAhead) are in
// GloamHangTests.h.
#pragma once

#include "CoreTypes.h"
#include "UnMath.h"

class AGloamPawn;
struct FCheckResult;
struct FGloamTraversalEdge;

// From the rim point _P into the ledge along _N: TRUE when the hands reach a top that rises no
// more than 35 degrees over the reach and the body fits moving in over it. _OutTopZ is that top's
// height (_P's without one), _OutCeiling 1 when something above it leaves room only for a
// crouched body.
UBOOL FindLedgeTop(const FVector& _P, const FVector& _N, const AGloamPawn* _Hero, UBOOL _bCrouched, UBOOL _bDebug,
                   FLOAT& _OutTopZ, INT& _OutCeiling);
// Whether the body gets _Length past the rim at the top's height and then finds no floor near the
// top under it: none within its height, or walkable ground lower than the top by more than the
// pawn's step.
UBOOL CanStandOnLedge(const FVector& _P, const FVector& _N, const AGloamPawn* _Hero, UBOOL _bWorldOnly, FLOAT _TopZ,
                      FLOAT _Length, UBOOL _bDebug, UBOOL _bCrouched);
// Whether the body at height _Z (its feet there) moves in from the rim as far as the hands reach.
UBOOL CanHangAtLedge(const FVector& _P, const FVector& _N, const AGloamPawn* _Hero, UBOOL _bWorldOnly, FLOAT _Z,
                     UBOOL _bDebug, UBOOL _bCrouched);
// Moves along linear edges from the point's projection on _Edge by _Distance in the direction
// _D, taking the connected edges the hero may move to at each end, and checks the hanging body can
// move a further _Step. TRUE, with the edge and point reached, when it can.
UBOOL WalkAlongEdges(const AGloamPawn* _Hero, const FGloamTraversalEdge& _Edge, const FVector& _From, const FVector& _D,
                     FLOAT _Distance, FLOAT _Step, FGloamTraversalEdge& _OutEdge, FVector& _OutPoint,
                     UBOOL _bSameKind, UBOOL _bDebug);
// The first of the hero's cylinder's overlaps just ahead and below _From along _Direction that is
// walkable, in _OutHit.
UBOOL FindGroundOverlapAhead(const FVector& _From, const FVector& _Direction, const AGloamPawn* _Hero,
                             FCheckResult& _OutHit);
// The edge class the walk keeps to when asked: 2 for a grab edge steeper than 60 degrees (a pipe),
// 3 for a claw surface, 1 otherwise.
INT GetEdgeWalkClass(const FGloamTraversalEdge& _Edge);
// The normal Z above which the ground probes ahead take a surface as walkable.
FLOAT GetGroundAheadMinNormalZ();
