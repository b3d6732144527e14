// What the climbing searches and the VN entry checks ask of the running game: the hero, its
// controller, its guidance's traversal edges, the hanging tests of the hero settings cache, the
// climbing move's own searches and the world's collision.
#pragma once

#include "Moves/Gloam3CVNEntryChecks.h"

class AGloamPawn_Hero;
class AGloamPlayerController;

class FGloamVNGameWorld : public FGloamVNEntryWorld {
public:
  explicit FGloamVNGameWorld(AGloamPawn_Hero* _Hero);

  FVector GetHeroLocation() const override;
  FVector GetHeroExtent() const override;
  FLOAT GetTraversalClearance() const override;
  UBOOL HasAttachedObject() const override { return FALSE; }
  FVector GetFacingVector() const override;
  FVector GetUpAxis() const override;
  void CollectPointEdgesInSphere(const FVector& _Centre, FLOAT _Radius,
                                 TArray<FGloamTraversalEdge>& _Out) const override;
  void FindEdgesInSphere(const FVector& _Centre, FLOAT _Radius, TArray<FGloamTraversalEdge>& _Out) const override;
  // Elements have no groups yet.
  INT GetElementGroup(const FGloamTraversalEdge&) const override { return -1; }
  UBOOL IsEdgeNormalAllowed(const FVector& _Normal) const override;
  UBOOL IsEdgeDirectionAllowed(const FVector& _Direction) const override;
  UBOOL CanHangAtPoint(const FVector& _Point, const FVector& _Normal) const override;
  UBOOL CanHangAtLedgePoint(const FVector& _Point, const FVector& _Normal, UBOOL _bWallCheck) const override;
  UBOOL CanGrabEdgeAt(const FVector& _Point, const FVector& _Normal, const FVector& _Direction) const override;
  UBOOL CanClimbOverRailing(const FVector& _Point, const FVector& _Normal, const FVector& _Direction) const override;
  UBOOL IsHangPathClear(const FVector& _From, const FVector& _Facing, const FVector& _To, const FVector& _ToNormal,
                        UBOOL _bDebug) const override;
  UBOOL CanClimbOntoTop(const FVector& _Point, const FVector& _Inward, FLOAT& _OutTopZ, INT& _OutCrouch) const override;
  UBOOL CanDropOverTop(const FVector& _Point, const FVector& _Inward, FLOAT _TopZ, INT _bCrouch) const override;
  UBOOL CanStandOnTop(const FVector& _Point, const FVector& _Inward, FLOAT _TopZ, INT _bCrouch) const override;
  UBOOL FindConnectedEdge(const FGloamTraversalEdge& _Edge, const FVector& _Origin, const FVector& _Direction,
                          FLOAT _Distance, FLOAT _ConnectDistance, FGloamTraversalTarget& _Out) const override;
  UBOOL SweepHits(const FVector& _Start, const FVector& _End, const FVector& _Extent, DWORD _TraceFlags,
                  FVector* _OutHit = nullptr) const override;
  UBOOL IsCylinderFree(const FVector& _Location) const override;
  UBOOL IsAnimNodeAvailable(FName _NodeName) const override;
  UBOOL IsInClawJumpOrLedgeHop() const override;
  FDebugDrawRecorders* GetDebugDraw() const override;

  FVector2D GetRawMoveInput() const override;
  FVector2D GetFilteredMoveInput() const override;
  UBOOL AttachedObjectAllowsTraversal() const override { return TRUE; }
  FLOAT GetGroundEntryReach() const override;
  FLOAT GetJumpEntryReach() const override;
  UBOOL IsInCornerLockState() const override;
  // Rushing or dashing.
  UBOOL IsInRushOrDashState() const override;
  FVector GetFeetLocation() const override;
  FVector GetCrouchedEyeLocation() const override;
  FVector GetMeshTranslation() const override;
  // The cross-over settings' roof-entry height window.
  FLOAT GetRoofHeightAdd() const override;
  FLOAT GetEntryBaseHeight() const override;
  INT GetYaw() const override;
  UBOOL IsGuidanceAvailable() const override;
  UBOOL ProjectToScreen(const FVector&, FVector2D&) const override { return FALSE; }
  // Both entry shapes are the VN settings' reachable-edge shape.
  UBOOL EvaluateGuidance(TArray<FGloamTraversalCandidate>& _Out, INT _Shape, const FVector& _Origin,
                         const FVector& _Direction, FLOAT _Reach, FLOAT _MinHeight, FLOAT _MaxHeight, INT _PointMode,
                         UBOOL _bDebug) const override;
  FLOAT ScoreEntryPoint(const FGloamTraversalEdge& _Edge, const FVector& _Point, const FVector& _Reference,
                        const FVector& _Facing, FLOAT _Reach, FLOAT _MinHeight, FLOAT _MaxHeight) const override;
  UBOOL IsEdgeUsable(const FGloamTraversalTarget& _Target) const override;
  UBOOL FindProbeVNTarget(FGloamTraversalTarget& _Out) const override;
  UBOOL FindReachableEdge(const FVector& _Direction, FLOAT _Reach, UBOOL _bHasTarget, FGloamTraversalTarget& _Out,
                          const FVector* _TargetNormal) const override;
  UBOOL MultiSweepHits(const FVector& _Start, const FVector& _End, const FVector& _Extent,
                       DWORD _TraceFlags) const override;
  // No guidance element lists yet: a stored edge is never found.
  UBOOL FindStoredEdge(FName, INT, INT, FGloamTraversalEdge&) const override { return FALSE; }

private:
  AGloamPlayerController* GetPlayerController() const;
  // The climbing searches' debug switch (the VN settings' bit 0).
  UBOOL IsDebugDrawing() const;
  // The hero's ground speed as a share of its base move speed, 0 to 1.
  FLOAT GetSpeedRatio() const;

  AGloamPawn_Hero* Hero;
};

// The climbing searches' tuning in force.
const FGloamVNQuerySettings& GetVNQuerySettings();

// The VN entry check of the hero's climbing move against the running game: 1 when climbing may
// start for this input (the move's EntryKind and EntryTarget then set), else 0.
INT CheckVNEntryInput(AGloamPawn_Hero* _Hero, FName _InputName);
// Whether the climbing move's handler of this kind (FGloam3CVNNodeHandler::EKind) accepts its
// action now; its target is then set for the state it leads to.
UBOOL CanStartVNHandler(AGloamPawn_Hero* _Hero, INT _Kind);
