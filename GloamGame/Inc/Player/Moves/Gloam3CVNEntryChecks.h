// Whether a VN input may start climbing now and how: the stick test, the ground, roof and jump
// entry searches for an edge the hero can grab, and the teleport entry of a checkpoint's stored
// edge. The result goes to the VN move's EntryKind and EntryTarget (RoofTarget for roof entries).
#pragma once

#include "Moves/Gloam3CVNTraversalQueries.h"
#include "UnName.h"

struct FGameStateTransition;

// How the last accepted entry starts.
enum EGloamVNEntryKind : INT {
  VNE_Teleport = 0,
  VNE_Ground = 1,
  VNE_Roof = 2,
  VNE_Jump = 3,
  VNE_RoofToTarget = 4,
};

// The search shapes of the guidance gather.
enum EGloamVNEntryShape : INT { VNES_Entry = 0, VNES_Roof = 1 };

// What the entry checks ask of the hero and the world besides the traversal searches' services.
class FGloamVNEntryWorld : public FGloamVNTraversalWorld {
public:
  // -- The hero and its controller.
  // The stick as the controller holds it (x strafe, y forward): raw, and filtered.
  virtual FVector2D GetRawMoveInput() const = 0;
  virtual FVector2D GetFilteredMoveInput() const = 0;
  // An attached object, and whether it lets the hero traverse (bit 0 of its flag byte).
  virtual UBOOL AttachedObjectAllowsTraversal() const = 0;
  virtual FLOAT GetGroundEntryReach() const = 0;
  virtual FLOAT GetJumpEntryReach() const = 0;
  virtual UBOOL IsInCornerLockState() const = 0;
  virtual UBOOL IsInRushOrDashState() const = 0;
  virtual FVector GetFeetLocation() const = 0;
  virtual FVector GetCrouchedEyeLocation() const = 0;
  // The hero mesh's translation (zero without a mesh).
  virtual FVector GetMeshTranslation() const = 0;
  // The cross-over settings' roof height, and the pawn's base of the roof entry's height window.
  virtual FLOAT GetRoofHeightAdd() const = 0;
  virtual FLOAT GetEntryBaseHeight() const = 0;
  // The yaw of the pawn's rotation, in rotator units, for turning the stick into the world.
  virtual INT GetYaw() const = 0;
  // Guidance available, and a point's normalised screen coordinates through the game camera.
  virtual UBOOL IsGuidanceAvailable() const = 0;
  virtual UBOOL ProjectToScreen(const FVector& _Point, FVector2D& _OutScreen) const = 0;

  // -- The guidance and the VN move's own searches.
  // Candidates in the query volume of the shape in front of _Origin, scored by the move request
  // made from the same values; TRUE when any.
  virtual UBOOL EvaluateGuidance(TArray<FGloamTraversalCandidate>& _Out, INT _Shape, const FVector& _Origin,
                                 const FVector& _Direction, FLOAT _Reach, FLOAT _MinHeight, FLOAT _MaxHeight,
                                 INT _PointMode, UBOOL _bDebug) const = 0;
  // The move request's score of a point from reference _Reference facing _Facing.
  virtual FLOAT ScoreEntryPoint(const FGloamTraversalEdge& _Edge, const FVector& _Point, const FVector& _Reference,
                                const FVector& _Facing, FLOAT _Reach, FLOAT _MinHeight, FLOAT _MaxHeight) const = 0;
  virtual UBOOL IsEdgeUsable(const FGloamTraversalTarget& _Target) const = 0;
  // The roof-entry search of the VN move.
  virtual UBOOL FindReachableEdge(const FVector& _Direction, FLOAT _Reach, UBOOL _bHasTarget,
                                  FGloamTraversalTarget& _Out, const FVector* _TargetNormal) const = 0;
  // The environment probe's vertical-navigation target along the facing, where the hero would
  // take it; FALSE without one (a world without a probe has none).
  virtual UBOOL FindProbeVNTarget(FGloamTraversalTarget& /*_Out*/) const { return FALSE; }
  // The edge of a checkpoint's stored owner: its guidance element of that kind (0, 1 or 2) and
  // index; FALSE when the owner is gone, the kind is unknown or the index out of range.
  virtual UBOOL FindStoredEdge(FName _Owner, INT _Kind, INT _Index, FGloamTraversalEdge& _Out) const = 0;
  // A multi-hit sweep; TRUE when anything is hit.
  virtual UBOOL MultiSweepHits(const FVector& _Start, const FVector& _End, const FVector& _Extent,
                               DWORD _TraceFlags) const = 0;
};

// The entry checks on one VN move.
class FGloamVNEntryChecks {
public:
  FGloamVNEntryChecks(FGloam3CVerticalNavigation& _VN, const FGloamVNEntryWorld& _World,
                      const FGloamVNQuerySettings& _Settings)
      : VN(_VN), World(_World), Settings(_Settings) {}

  // 1 when vertical navigation may start for this input ("VN_GroundEntry", "VN_RoofEntry",
  // "VN_JumpEntry", or a teleport), with EntryKind and EntryTarget set; else 0.
  INT CheckEntryInput(FName _InputName) const;
  INT FindGroundEntryEdge(FLOAT _Reach, FGloamTraversalTarget* _Out, UBOOL _bDebug) const;
  INT FindJumpEntryEdge(FLOAT _Reach, FGloamTraversalTarget* _Out, UBOOL _bDebug) const;
  // The transition that resumes the move after a checkpoint load: the default state when the
  // checkpoint kept only a point (move kind 15), the launch state when the stored edge is found
  // and accepted as a teleport, else none (null factory, type id 0).
  void GetResumeState(FGameStateTransition& _Out, INT& _OutTypeId) const;

  FGloam3CVerticalNavigation& VN;
  const FGloamVNEntryWorld& World;
  const FGloamVNQuerySettings& Settings;

private:
  // The stick test of ground and jump entry: released, or within 45 degrees of straight ahead.
  UBOOL IsStickForward() const;
  // The gather and the placement pass shared by ground and jump entry.
  UBOOL GatherPlaced(TArray<FGloamTraversalCandidate>& _List, FLOAT _Reach, FLOAT _MinHeight, FLOAT _MaxHeight,
                     UBOOL _bSlideAnySlope, UBOOL _bDebug, FVector& _OutReference, FVector& _OutFacing) const;
};
