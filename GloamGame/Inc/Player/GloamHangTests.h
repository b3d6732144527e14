// The hero's hanging tests of the climbing moves, over the hero settings cache: which edge normals
// and slopes the hero climbs, whether its hanging body fits at a point, finds a wall behind a
// ledge, and can move from one hanging place to another.
#pragma once

#include "Gloam3CSettingsCornerLock.h"
#include "UnMath.h"

class AGloamPawn;

// The climbing filters of the cache: an edge normal no steeper than the largest surface angle, an
// edge direction outside the slope band between ledges and pipes.
UBOOL IsEdgeNormalAllowed(const FGloamHeroSettingsCache& _Cache, const FVector& _Normal);
UBOOL IsEdgeDirectionAllowed(const FGloamHeroSettingsCache& _Cache, const FVector& _Direction);
// The grab test: the hero's hanging body (ahead of the point along its normal by the collision
// radius, the VN grab clearance and the traversal clearance, and lowered by the half-height) fits
// there, and no ground lies within the hanging height below the point (down to the body's feet).
UBOOL CanHangAtPoint(const FGloamHeroSettingsCache& _Cache, const AGloamPawn* _Pawn, const FVector& _Point,
                     const FVector& _Normal, BYTE* _OutReason = nullptr, UBOOL _bDebug = FALSE);
// The grab test, and with the wall flag the wall line: from the point pushed out along the normal
// by the traversal clearance to the point pushed in by the wall depth, both at half the hanging
// height below it, the line must hit nothing.
UBOOL CanHangAtLedgePoint(const FGloamHeroSettingsCache& _Cache, const AGloamPawn* _Pawn, const FVector& _Point,
                          const FVector& _Normal, UBOOL _bWallCheck);
// Whether a wall stands at the probe point: a line from it into the wall (against the edge's
// normal) by the wall depth hits.
UBOOL HasWallAtFeet(const FGloamHeroSettingsCache& _Cache, const AGloamPawn* _Pawn, const FVector& _ProbePoint,
                    const FVector& _EdgeNormal);
// The hanging body's place at a point on an edge with that normal (the grab test's and the hang
// path's), and its extent.
FVector GetHangBodyLocation(const AGloamPawn* _Pawn, const FVector& _Point, const FVector& _Normal);
FVector GetHangBodyExtent(const AGloamPawn* _Pawn);
// Whether the hanging body, placed at the first point (with its facing) and at the second (with
// its normal), can sweep from one place to the other without a hit; when the two places lie
// sideways of each other by more than the grab clearance and the traversal clearance, the sweep
// goes through the corner where the first place's line meets the second's.
UBOOL IsHangPathClear(const AGloamPawn* _Pawn, const FVector& _From, const FVector& _FromFacing, const FVector& _To,
                      const FVector& _ToNormal, UBOOL _bDebug = FALSE);
// The walkable-floor probe: a disc of the pawn's collision radius swept straight down by _Depth
// from the pawn's height at one collision radius plus the VN probe margin along _Direction from
// _Location; TRUE, the first walkable contact (GetGroundAheadMinNormalZ) in _OutHit, when one is
// found.
UBOOL FindGroundAhead(const FGloamHeroSettingsCache& _Cache, const AGloamPawn* _Pawn, const FVector& _Location,
                         const FVector& _Direction, FLOAT _Depth, struct FCheckResult* _OutHit = nullptr);
