// A world for the climbing searches' tests: edges in lists, every hanging test passing unless a
// test says otherwise, sweeps that hit where the test's rule says, and a record of the probes.
#pragma once

#include "DebugDraw.h"
#include "Moves/Gloam3CVNEntryChecks.h"

#include <functional>
#include <vector>

// The getters and tests read these fields at the moment of the call, so a test can change one
// between two queries and the next query sees it. The probe records only grow: a test that counts
// them must allow for every query it has already run.
struct FVNTestWorld : FGloamVNEntryWorld {
  struct FSweep {
    FVector Start, End, Extent;
    DWORD Flags;
  };

  FVector HeroLocation;
  // Half sizes, not full ones: GetFeetLocation takes Extent.Z off the hero's location, so a hero
  // at Z 200 has feet at 120.
  FVector Extent = FVector(30.f, 30.f, 80.f);
  FLOAT Clearance = 10.f;
  UBOOL bAttached = FALSE;
  UBOOL bAttachedAllowsTraversal = FALSE;
  FVector Facing = FVector(1.f, 0.f, 0.f);
  FVector Up = FVector(0.f, 0.f, 1.f);
  TArray<FGloamTraversalEdge> PointEdges;
  TArray<FGloamTraversalEdge> Edges;
  // One group answers for whatever edge is asked about. The tests use -1 for elements without
  // groups.
  INT Group = -1;
  // One rule stands behind CanHangAtPoint, CanHangAtLedgePoint and CanGrabEdgeAt, so a test that
  // replaces it changes all three answers together.
  std::function<UBOOL(const FVector&, const FVector&)> HangAt = [](const FVector&, const FVector&) { return TRUE; };
  UBOOL bPathClear = TRUE;
  // The climb-out tests: the top height, the crouch flag, and which of drop and stand succeed.
  UBOOL bTop = TRUE;
  // This and TopCrouch reach the caller only while bTop is set.
  FLOAT TopZ = 0.f;
  INT TopCrouch = 0;
  UBOOL bDrop = TRUE;
  UBOOL bStand = TRUE;
  UBOOL bRailing = TRUE;
  // A sweep hits when this says so; the hit location goes to the caller.
  std::function<UBOOL(const FSweep&, FVector&)> Hits = [](const FSweep&, FVector&) { return FALSE; };
  UBOOL bCylinderFree = TRUE;
  UBOOL bAnimNode = TRUE;
  UBOOL bClawJumpOrHop = FALSE;

  FVector2D RawStick, FilteredStick;
  FLOAT GroundReach = 200.f, JumpReach = 300.f;
  UBOOL bCornerLock = FALSE, bRushOrDash = TRUE, bGuidanceAvailable = FALSE;
  FVector MeshTranslation;
  TArray<FGloamTraversalCandidate> Gathered;
  std::function<FLOAT(const FVector&)> EntryScore = [](const FVector&) { return 1.f; };
  UBOOL bUsable = TRUE;
  UBOOL bReachableEdge = FALSE;

  // Mutable because the const getter hands out a pointer through which the searches draw.
  mutable FDebugDrawRecorders DebugDraw;
  FDebugDrawRecorders* GetDebugDraw() const override { return &DebugDraw; }

  // The three records are mutable so that the const queries can append to them. Entries stand in
  // call order, so front() is the first probe made.
  mutable std::vector<FVector> SphereCentres;
  mutable std::vector<FVector> SearchDirections;
  mutable std::vector<FVector> CylinderChecks;

  FVector GetHeroLocation() const override { return HeroLocation; }
  FVector GetHeroExtent() const override { return Extent; }
  FLOAT GetTraversalClearance() const override { return Clearance; }
  UBOOL HasAttachedObject() const override { return bAttached; }
  FVector GetFacingVector() const override { return Facing; }
  FVector GetUpAxis() const override { return Up; }
  // Only the start is measured, so an edge in this list should have its start and end at the same
  // place. A distance equal to the radius is in, and results are added to whatever _Out already
  // holds.
  void CollectPointEdgesInSphere(const FVector& _Centre, FLOAT _Radius,
                                 TArray<FGloamTraversalEdge>& _Out) const override {
    for (const FGloamTraversalEdge& Edge : PointEdges) {
      if (FDist(Edge.Start, _Centre) <= _Radius) _Out.AddItem(Edge);
    }
  }
  // Takes the nearest place on the segment, so an edge can qualify with both ends outside: one
  // from (-50, -100, 0) to (-50, 100, 0) is 50 from the origin while its ends are about 112 away.
  // The centre is recorded before the filtering, so a search that finds nothing still leaves its
  // probe.
  void FindEdgesInSphere(const FVector& _Centre, FLOAT _Radius, TArray<FGloamTraversalEdge>& _Out) const override {
    SphereCentres.push_back(_Centre);
    for (const FGloamTraversalEdge& Edge : Edges) {
      if (PointDistToSegment(_Centre, Edge.Start, Edge.End) <= _Radius) _Out.AddItem(Edge);
    }
  }
  INT GetElementGroup(const FGloamTraversalEdge&) const override { return Group; }
  UBOOL IsEdgeNormalAllowed(const FVector&) const override { return TRUE; }
  UBOOL IsEdgeDirectionAllowed(const FVector&) const override { return TRUE; }
  UBOOL CanHangAtPoint(const FVector& _P, const FVector& _N) const override { return HangAt(_P, _N); }
  UBOOL CanHangAtLedgePoint(const FVector& _P, const FVector& _N, UBOOL) const override { return HangAt(_P, _N); }
  UBOOL CanGrabEdgeAt(const FVector& _P, const FVector& _N, const FVector&) const override { return HangAt(_P, _N); }
  UBOOL CanClimbOverRailing(const FVector&, const FVector&, const FVector&) const override { return bRailing; }
  UBOOL IsHangPathClear(const FVector&, const FVector&, const FVector&, const FVector&, UBOOL) const override {
    return bPathClear;
  }
  // A refusal leaves both outputs as the caller set them, which lets a test see whether a height
  // or crouch flag was really delivered.
  UBOOL CanClimbOntoTop(const FVector&, const FVector&, FLOAT& _OutTopZ, INT& _OutCrouch) const override {
    if (!bTop) return FALSE;
    _OutTopZ = TopZ;
    _OutCrouch = TopCrouch;
    return TRUE;
  }
  UBOOL CanDropOverTop(const FVector&, const FVector&, FLOAT, INT) const override { return bDrop; }
  UBOOL CanStandOnTop(const FVector&, const FVector&, FLOAT, INT) const override { return bStand; }
  // No edge is ever connected to another here, so a search cannot get a result by this way and the
  // target stays unwritten.
  UBOOL FindConnectedEdge(const FGloamTraversalEdge&, const FVector&, const FVector&, FLOAT, FLOAT,
                          FGloamTraversalTarget&) const override {
    return FALSE;
  }
  // The hit starts out as the sweep's end, so a rule that returns TRUE without setting a location
  // reports _End. The caller's pointer may be null, and it is written only on a hit.
  UBOOL SweepHits(const FVector& _Start, const FVector& _End, const FVector& _Extent, DWORD _Flags,
                  FVector* _OutHit) const override {
    FVector Hit = _End;
    const UBOOL bHit = Hits(FSweep{_Start, _End, _Extent, _Flags}, Hit);
    if (bHit && _OutHit) *_OutHit = Hit;
    return bHit;
  }
  // The location is recorded whatever the answer, so refused checks count in CylinderChecks too.
  UBOOL IsCylinderFree(const FVector& _Location) const override {
    CylinderChecks.push_back(_Location);
    return bCylinderFree;
  }
  UBOOL IsAnimNodeAvailable(FName) const override { return bAnimNode; }
  UBOOL IsInClawJumpOrLedgeHop() const override { return bClawJumpOrHop; }

  FVector2D GetRawMoveInput() const override { return RawStick; }
  FVector2D GetFilteredMoveInput() const override { return FilteredStick; }
  UBOOL AttachedObjectAllowsTraversal() const override { return bAttachedAllowsTraversal; }
  FLOAT GetGroundEntryReach() const override { return GroundReach; }
  FLOAT GetJumpEntryReach() const override { return JumpReach; }
  UBOOL IsInCornerLockState() const override { return bCornerLock; }
  UBOOL IsInRushOrDashState() const override { return bRushOrDash; }
  FVector GetFeetLocation() const override { return HeroLocation - FVector(0.f, 0.f, Extent.Z); }
  FVector GetCrouchedEyeLocation() const override { return HeroLocation + FVector(0.f, 0.f, 20.f); }
  FVector GetMeshTranslation() const override { return MeshTranslation; }
  FLOAT GetRoofHeightAdd() const override { return 50.f; }
  FLOAT GetEntryBaseHeight() const override { return 0.f; }
  INT Yaw = 0;
  INT GetYaw() const override { return Yaw; }
  UBOOL IsGuidanceAvailable() const override { return bGuidanceAvailable; }
  // Every point counts as on the screen, in a column at X 0 with the height scaled down: Z 500
  // gives (0, 0.5).
  UBOOL ProjectToScreen(const FVector& _Point, FVector2D& _Out) const override {
    _Out = FVector2D(0.f, _Point.Z / 1000.f);
    return TRUE;
  }
  // Replaces the contents of _Out with the prepared candidates, unlike the sphere searches, which
  // append. An empty list is the failure case.
  UBOOL EvaluateGuidance(TArray<FGloamTraversalCandidate>& _Out, INT, const FVector&, const FVector&, FLOAT, FLOAT,
                         FLOAT, INT, UBOOL) const override {
    _Out = Gathered;
    return Gathered.Num() > 0;
  }
  FLOAT ScoreEntryPoint(const FGloamTraversalEdge&, const FVector& _Point, const FVector&, const FVector&, FLOAT,
                        FLOAT, FLOAT) const override {
    return EntryScore(_Point);
  }
  UBOOL IsEdgeUsable(const FGloamTraversalTarget&) const override { return bUsable; }
  // The target is not filled even when bReachableEdge makes this succeed, so a test can rely on
  // the answer and the recorded direction but not on an edge.
  UBOOL FindReachableEdge(const FVector& _Direction, FLOAT, UBOOL, FGloamTraversalTarget&,
                          const FVector*) const override {
    SearchDirections.push_back(_Direction);
    return bReachableEdge;
  }
  // Owner name, kind, index and the edge found there.
  struct FStored {
    FName Owner;
    INT Kind, Index;
    FGloamTraversalEdge Edge;
  };
  std::vector<FStored> Stored;
  // The first entry matching in owner, kind and index wins, so a later duplicate is never reached.
  // Without a match _Out is left alone.
  UBOOL FindStoredEdge(FName _Owner, INT _Kind, INT _Index, FGloamTraversalEdge& _Out) const override {
    for (const FStored& Entry : Stored) {
      if (Entry.Owner == _Owner && Entry.Kind == _Kind && Entry.Index == _Index) {
        _Out = Entry.Edge;
        return TRUE;
      }
    }
    return FALSE;
  }
  // Shares the Hits rule with SweepHits, so one lambda steers both. The location the rule writes
  // is dropped.
  UBOOL MultiSweepHits(const FVector& _Start, const FVector& _End, const FVector& _Extent,
                       DWORD _Flags) const override {
    FVector Hit;
    return Hits(FSweep{_Start, _End, _Extent, _Flags}, Hit);
  }
};

// Kind, Normal, Element and ElementIndex are assigned after Make, so the values given here stand
// over whatever it put there.
inline FGloamTraversalEdge MakeVNTestEdge(BYTE _Kind, const FVector& _Start, const FVector& _End,
                                          const FVector& _Normal, DWORD _Flags, INT _ElementIndex = 0) {
  // Static so that the pointer stored in the edge outlives the call. All edges made here therefore
  // share one element, and only ElementIndex tells them apart; a test that needs another element
  // must point the edge at its own byte.
  static const BYTE Element = 0;
  FGloamTraversalEdge Edge = FGloamTraversalEdge::Make(_Start, _End, FVector(0.f, 0.f, 1.f), _Flags);
  Edge.Kind = _Kind;
  Edge.Normal = _Normal;
  Edge.Element = &Element;
  Edge.ElementIndex = _ElementIndex;
  return Edge;
}
