// What the climbing searches and the VN entry checks ask of the running game: the hero, its
// controller and the world's collision. The guidance's traversal edges, the settings cache's
// hanging tests and the guidance gather are answered here only as far as the game has them: with
// no guidance edges store yet, the edge lists are empty and the searches find nothing.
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
  void CollectPointEdgesInSphere(const FVector&, FLOAT, TArray<FGloamTraversalEdge>&) const override {}
  void FindEdgesInSphere(const FVector&, FLOAT, TArray<FGloamTraversalEdge>&) const override {}
  INT GetElementGroup(const FGloamTraversalEdge&) const override { return -1; }
  UBOOL IsEdgeNormalAllowed(const FVector&) const override { return TRUE; }
  UBOOL IsEdgeDirectionAllowed(const FVector&) const override { return TRUE; }
  UBOOL CanHangAtPoint(const FVector& _Point, const FVector& _Normal) const override;
  UBOOL CanHangAtLedgePoint(const FVector& _Point, const FVector& _Normal, UBOOL _bWallCheck) const override;
  UBOOL CanGrabEdgeAt(const FVector& _Point, const FVector& _Normal, const FVector& _Direction) const override;
  UBOOL CanClimbOverRailing(const FVector& _Point, const FVector& _Normal, const FVector& _Direction) const override;
  UBOOL IsHangPathClear(const FVector& _From, const FVector& _Facing, const FVector& _To, const FVector& _ToNormal,
                        UBOOL _bDebug) const override;
  UBOOL CanClimbOntoTop(const FVector& _Point, const FVector& _Inward, FLOAT& _OutTopZ, INT& _OutCrouch) const override;
  UBOOL CanDropOverTop(const FVector& _Point, const FVector& _Inward, FLOAT _TopZ, INT _bCrouch) const override;
  UBOOL CanStandOnTop(const FVector& _Point, const FVector& _Inward, FLOAT _TopZ, INT _bCrouch) const override;
  UBOOL FindConnectedEdge(const FGloamTraversalEdge&, const FVector&, const FVector&, FLOAT, FLOAT,
                          FGloamTraversalTarget&) const override {
    return FALSE;
  }
  UBOOL SweepHits(const FVector& _Start, const FVector& _End, const FVector& _Extent, DWORD _TraceFlags,
                  FVector* _OutHit = nullptr) const override;
  UBOOL IsCylinderFree(const FVector& _Location) const override;
  UBOOL IsAnimNodeAvailable(FName _NodeName) const override;
  UBOOL IsInClawJumpOrLedgeHop() const override { return FALSE; }
  FDebugDrawRecorders* GetDebugDraw() const override;

  FVector2D GetRawMoveInput() const override;
  FVector2D GetFilteredMoveInput() const override;
  UBOOL AttachedObjectAllowsTraversal() const override { return TRUE; }
  FLOAT GetGroundEntryReach() const override;
  FLOAT GetJumpEntryReach() const override;
  UBOOL IsInCornerLockState() const override;
  // The rush state is not there yet: dashing alone counts.
  UBOOL IsInRushOrDashState() const override;
  FVector GetFeetLocation() const override;
  FVector GetCrouchedEyeLocation() const override;
  FVector GetMeshTranslation() const override;
  FLOAT GetRoofHeightAdd() const override { return 0.f; }
  FLOAT GetEntryBaseHeight() const override { return 0.f; }
  INT GetYaw() const override;
  UBOOL IsGuidanceAvailable() const override;
  UBOOL ProjectToScreen(const FVector&, FVector2D&) const override { return FALSE; }
  UBOOL EvaluateGuidance(TArray<FGloamTraversalCandidate>& _Out, INT, const FVector&, const FVector&, FLOAT, FLOAT,
                         FLOAT, INT, UBOOL) const override {
    _Out.Empty();
    return FALSE;
  }
  FLOAT ScoreEntryPoint(const FGloamTraversalEdge&, const FVector&, const FVector&, const FVector&, FLOAT, FLOAT,
                        FLOAT) const override {
    return 0.f;
  }
  UBOOL IsEdgeUsable(const FGloamTraversalEdge& _Edge) const override;
  UBOOL FindReachableEdge(const FVector&, FLOAT, UBOOL, FGloamTraversalTarget&, const FVector*) const override {
    return FALSE;
  }
  UBOOL MultiSweepHits(const FVector& _Start, const FVector& _End, const FVector& _Extent,
                       DWORD _TraceFlags) const override;
  // No guidance element lists yet: a stored edge is never found.
  UBOOL FindStoredEdge(FName, INT, INT, FGloamTraversalEdge&) const override { return FALSE; }

private:
  AGloamPlayerController* GetPlayerController() const;
  // The hero's ground speed as a share of its base move speed, 0 to 1.
  FLOAT GetSpeedRatio() const;
  // The hanging body's spot in front of a point along its normal.
  FVector HangSpot(const FVector& _Point, const FVector& _Normal) const;

  AGloamPawn_Hero* Hero;
};

// The climbing searches' tuning in force.
const FGloamVNQuerySettings& GetVNQuerySettings();

// The VN entry check of the hero's climbing move against the running game: 1 when climbing may
// start for this input (the move's EntryKind and EntryTarget then set), else 0.
INT CheckVNEntryInput(AGloamPawn_Hero* _Hero, FName _InputName);
