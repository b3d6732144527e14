// The climbing move's searches for the next traversal point: candidates of the guidance edges in a
// wedge in front of a point, scored, and the transfer, pipe-top, ledge-hop, claw and exit searches
// and the node handlers' availability tests built on them. What the searches ask of the world (the
// guidance's edges, the hanging-body probes, the sweeps, the hero's shape) goes through
// FGloamVNTraversalWorld, so the searches run the same against the game world and a test's.
#pragma once

#include "GloamTraversalEdge.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "UnArray.h"
#include "UnPlane.h"

class FGloam3CVerticalNavigation;
class FGloam3CVNNodeHandler;
struct FDebugDrawRecorders;

// The climbing searches' tuning (lengths in world units): the wedge searches and the entry
// searches. VNFlags, EntryStepBack, TransferQuery, GrabClearance and GroundEntryMinHeight are
// read from the VN settings.
struct FGloamVNQuerySettings {
  FGloamVNNodeQuery ClawAheadQuery;
  FGloamVNNodeQuery ClawSideQuery;
  FGloamVNNodeQuery LedgeSideQuery;
  FGloamVNNodeQuery PipeTopQuery;
  FGloamVNNodeQuery LedgeHopQuery;
  FLOAT ClawProbeDistance = 30.f;
  FLOAT LedgeHopEndInset = 20.f;
  FLOAT PipeTopLift = 40.f;
  FLOAT PipeConnectDistance = 10.f;
  FLOAT PipeBottomHeight = 60.f;
  FLOAT PipeReach = 120.f;
  FLOAT PipeReachMargin = 10.f;
  // Entry: the height windows, the wall probe above the reference point, the drop test of jump
  // entry (distance ahead and depth) and the highest screen coordinate of a jump target.
  FLOAT GroundEntryMaxHeight = 250.f;
  FLOAT JumpEntryMinHeight = 150.f;
  FLOAT JumpEntryMaxHeight = 350.f;
  FLOAT WallProbeHeight = 20.f;
  FLOAT JumpGroundProbeDistance = 100.f;
  FLOAT JumpEntryMaxScreenY = 0.8f;
};

// The exit kinds of the exit handler (3: none).
enum EGloamVNExitKind : INT { VNX_Top = 0, VNX_Drop = 1, VNX_Railing = 2, VNX_None = 3 };

// What the searches ask of the world. The game's implementation is FGloamVNGameTraversalWorld; a
// test gives its own.
class FGloamVNTraversalWorld {
public:
  virtual ~FGloamVNTraversalWorld() = default;

  // -- The hero.
  virtual FVector GetHeroLocation() const = 0;
  // (r, r, h): the collision radius and half-height.
  virtual FVector GetHeroExtent() const = 0;
  // H, the length every traversal query adds to radii and heights.
  virtual FLOAT GetTraversalClearance() const = 0;
  virtual UBOOL HasAttachedObject() const = 0;
  // The unit vector of the pawn's rotation, and the third axis of its rotation matrix.
  virtual FVector GetFacingVector() const = 0;
  virtual FVector GetUpAxis() const = 0;

  // -- The guidance's edges.
  virtual void CollectPointEdgesInSphere(const FVector& _Centre, FLOAT _Radius,
                                         TArray<FGloamTraversalEdge>& _Out) const = 0;
  // Segments and triangles that touch the sphere.
  virtual void FindEdgesInSphere(const FVector& _Centre, FLOAT _Radius, TArray<FGloamTraversalEdge>& _Out) const = 0;
  // The group number of an edge's element; -1 when it has none.
  virtual INT GetElementGroup(const FGloamTraversalEdge& _Edge) const = 0;

  // -- The settings cache's filters and hanging tests.
  virtual UBOOL IsEdgeNormalAllowed(const FVector& _Normal) const = 0;
  virtual UBOOL IsEdgeDirectionAllowed(const FVector& _Direction) const = 0;
  virtual UBOOL CanHangAtPoint(const FVector& _Point, const FVector& _Normal) const = 0;
  virtual UBOOL CanHangAtLedgePoint(const FVector& _Point, const FVector& _Normal, UBOOL _bWallCheck) const = 0;
  virtual UBOOL CanGrabEdgeAt(const FVector& _Point, const FVector& _Normal, const FVector& _Direction) const = 0;
  virtual UBOOL CanClimbOverRailing(const FVector& _Point, const FVector& _Normal, const FVector& _Direction) const = 0;

  // -- The climbing body's probes.
  virtual UBOOL IsHangPathClear(const FVector& _From, const FVector& _Facing, const FVector& _To,
                                const FVector& _ToNormal, UBOOL _bDebug) const = 0;
  // The climb-out tests: the top test gives the height of the surface behind the edge and whether
  // only a crouched body fits there.
  virtual UBOOL CanClimbOntoTop(const FVector& _Point, const FVector& _Inward, FLOAT& _OutTopZ,
                                INT& _OutCrouch) const = 0;
  virtual UBOOL CanDropOverTop(const FVector& _Point, const FVector& _Inward, FLOAT _TopZ, INT _bCrouch) const = 0;
  virtual UBOOL CanStandOnTop(const FVector& _Point, const FVector& _Inward, FLOAT _TopZ, INT _bCrouch) const = 0;
  // The edge connected to _Edge from _Origin along _Direction within the two distances.
  virtual UBOOL FindConnectedEdge(const FGloamTraversalEdge& _Edge, const FVector& _Origin, const FVector& _Direction,
                                  FLOAT _Distance, FLOAT _ConnectDistance, FGloamTraversalTarget& _Out) const = 0;
  // The hero's box (half extents _Extent) swept from _Start to _End; TRUE when something is hit,
  // its location in _OutHit.
  virtual UBOOL SweepHits(const FVector& _Start, const FVector& _End, const FVector& _Extent, DWORD _TraceFlags,
                          FVector* _OutHit = nullptr) const = 0;
  // TRUE when the pawn's collision cylinder placed at _Location overlaps nothing (the pawn ignored).
  virtual UBOOL IsCylinderFree(const FVector& _Location) const = 0;

  // -- Animation and the machine.
  // Whether the hero's animation tree has a node of that name whose state byte is not 1.
  virtual UBOOL IsAnimNodeAvailable(FName _NodeName) const = 0;
  // A claw jump or a ledge hop is running in the hero's 3C machine.
  virtual UBOOL IsInClawJumpOrLedgeHop() const = 0;

  // Where the searches' debug drawing goes; null draws nothing.
  virtual FDebugDrawRecorders* GetDebugDraw() const { return nullptr; }
};

// The searches on one VN move. A short-lived view: the VN states make one where they ask.
class FGloamVNTraversalQueries {
public:
  FGloamVNTraversalQueries(FGloam3CVerticalNavigation& _VN, const FGloamVNTraversalWorld& _World,
                           const FGloamVNQuerySettings& _Settings)
      : VN(_VN), World(_World), Settings(_Settings) {}

  // The candidates of the query's edges in the wedge at _Origin (axis _X, direction _D), by
  // descending score; FALSE when there are none or _D is zero.
  UBOOL FindNodesInCone(TArray<FGloamTraversalCandidate>& _Out, const FGloamVNNodeQuery& _Query, const FVector& _Origin,
                        const FVector& _X, const FVector& _D, UBOOL _bDebug) const;
  // The score of a point (-1: rejected).
  FLOAT ScoreConeCandidate(const FVector& _Point, const FVector& _Normal, const FVector& _Origin, const FVector& _X,
                           const FVector& _D, const FGloamVNNodeQuery& _Query) const;
  UBOOL FindReachableNodeInCone(const FGloamVNNodeQuery& _Query, const FVector& _Origin, const FVector& _X,
                                const FVector& _D, FGloamTraversalTarget* _Out, UBOOL _bDebug) const;
  UBOOL FindSideTransfer(const FGloamVNNodeQuery& _Query, const FVector& _Origin, const FGloamTraversalTarget& _Current,
                         const FVector& _D, INT& _OutKind, FGloamTraversalTarget* _Out) const;
  UBOOL FindTransferTarget(const FVector& _Origin, const FVector& _X, const FVector& _D, FGloamTraversalTarget* _Out,
                           UBOOL _bDebug) const;
  // While hanging on a ledge; writes the VN move's TransitionKind.
  UBOOL FindLedgeTransfer(const FGloamTraversalTarget* _Given, FGloamTraversalTarget* _Out) const;
  // While on a pipe.
  UBOOL FindPipeTopTransfer(FGloamTraversalTarget* _Out) const;
  // The ledge-hop handler's target.
  UBOOL FindLedgeHopTarget(FGloamTraversalTarget& _Out) const;
  // The claw handler's search ahead of _Origin along _D.
  UBOOL FindClawAhead(const FVector& _Origin, const FVector& _X, const FVector& _D, FGloamTraversalTarget* _Out,
                      UBOOL _bDebug) const;
  // The edge over which the hero climbs out; a drop beats a stand, a railing comes last.
  UBOOL FindExitTarget(const FVector& _Direction, FGloamTraversalTarget& _Out, INT& _OutExitKind, INT& _OutCrouch,
                       UBOOL _bDebug) const;
  // The node handlers' availability tests (by the handler's kind).
  UBOOL CanStart(FGloam3CVNNodeHandler& _Handler) const;

  FGloam3CVerticalNavigation& VN;
  const FGloamVNTraversalWorld& World;
  const FGloamVNQuerySettings& Settings;
};

// What the searches read of the move's VN settings (0, or an empty query, without settings).
FLOAT GetVNGrabClearance(const FGloam3CVerticalNavigation& _VN);
FLOAT GetVNGroundEntryMinHeight(const FGloam3CVerticalNavigation& _VN);
const FGloamVNNodeQuery& GetVNTransferQuery(const FGloam3CVerticalNavigation& _VN);

// Each component of _V below 1e-4 in absolute value.
UBOOL IsNearlyZeroVN(const FVector& _V);
