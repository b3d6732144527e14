// Placement: a move that must end with the hero at an exact place and facing sets a target on the
// placement-target move and pushes the placement state below itself. While the animation plays,
// the state bends each frame's root motion so that the hero converges on the target inside the
// animation's warp window (mirroring the animation when the target lies on its other side), and
// when the move leaves, the state puts the hero exactly on the target.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "Pawn/GloamHero3CEvents.h"
#include "UnBasedPosition.h"
#include "UnBoneAtom.h"

class AActor;
class UAnimSequence;
class USkeletalMeshComponent;
struct FGloamTraversalTarget;

// The hero raises it once a frame when its mesh has extracted root motion.
typedef FGloam3CEvent_RootMotion FGloam3CRootMotionEvent;

// How the remaining yaw of a placement is taken.
enum EGloamPlacementTurn : INT {
  PLACEMENTTURN_Shortest = 0,
  PLACEMENTTURN_Positive = 1,
  PLACEMENTTURN_Negative = 2,
};

class FGloam3CPlacementTarget : public FGloam3CMove {
public:
  FGloam3CPlacementTarget(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller);

  const void* GetTypeTag() const override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  void Reset() override { RotationBase = nullptr; }
  static const void* StaticTypeTag();

  void SetTargetLocation(FName _NodeName, const FVector& _Location, AActor* _Base, INT _TeleportMode);
  // Only the yaw counts, kept in the base's frame.
  void SetTargetRotation(FName _NodeName, const FRotator& _Rotation, AActor* _Base);
  void SetTarget(FName _NodeName, const FVector& _Location, const FRotator& _Rotation, AActor* _Base,
                 INT _TeleportMode);
  // The target's point, facing the reversed edge normal, on the actor that owns the edge.
  void SetTargetFromEdge(FName _NodeName, const FGloamTraversalTarget& _Target, INT _TeleportMode);
  // The pawn's own location or rotation without a target.
  FVector GetTargetLocation();
  FRotator GetTargetRotation() const;
  void ClearTargets() { bLocationTarget = bRotationTarget = 0; }
  // The placement state is active anywhere in the hero's "3C" machine.
  UBOOL IsInPlacementState() const;

  // Identity: not captured yet.
  FMatrix MeshToWorldAtStart = FMatrix::Identity;
  FMatrix WorldToMeshAtStart = FMatrix::Identity;
  FName AnimNodeName;
  INT bLocationTarget = 0;
  FBasedPosition TargetLocation;
  INT bRotationTarget = 0;
  AActor* RotationBase = nullptr;
  FRotator TargetRotation;
  FVector StartLocation;
  FRotator StartRotation;
  INT TurnDirection = PLACEMENTTURN_Shortest;
  // 1: the final placement moves the pawn with its collision overridden.
  INT TeleportMode = 0;
  // 1 as authored, -1 mirrored left-right, 0 chosen at the first warped frame.
  FLOAT Side = 0.f;
};

// The placement-target move of the hero's controller (null without one).
FGloam3CPlacementTarget* GetPlacementTarget(const FGloam3CController* _Controller);
FGloam3CPlacementTarget* GetHeroPlacementTarget(const AGloamPawn_Hero* _Hero);

// What the warp reads of the playing animation: its position and play rate, its root motion from
// the position to its end, and the window in which the warp converges.
struct FGloamWarpAnimation {
  FLOAT Position = 0.f;
  FLOAT PlayRate = 1.f;
  FBoneAtom Remaining;
  FLOAT WindowStart = 0.f;
  FLOAT WindowEnd = 0.f;
  FLOAT Length = 0.f;
};

// The root motion of the node's animation from its position to its end.
FBoneAtom GetRemainingRootMotion(USkeletalMeshComponent* _Mesh, INT _Node);
// The root motion of the node's whole sequence (identity without a root track).
FBoneAtom GetWholeRootMotion(USkeletalMeshComponent* _Mesh, INT _Node);
// The playing state of a sequence node of the mesh's tree; FALSE for a node that plays none.
UBOOL GetWarpAnimation(USkeletalMeshComponent* _Mesh, INT _Node, FGloamWarpAnimation& _Out);

// Bends one frame's root-motion delta (mesh space, rewritten in place) towards the target.
void WarpRootMotion(FGloam3CPlacementTarget& _Target, const FGloamWarpAnimation& _Animation, FBoneAtom& _Delta,
                    FLOAT _DeltaTime);

class FGloam3CPlacementState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CPlacementState)

public:
  using FGloam3CState::FGloam3CState;

  void OnEnter() override;
  // The final placement.
  void OnExit() override;
  // The root-motion event is warped and consumed.
  INT HandleEvent(const FGameStateEvent& _Event) override;
  // Looks up the animation node until it is found.
  void PostUpdate(FLOAT _DeltaTime) override;

  FGloam3CPlacementTarget* GetTarget() const { return GetContext<FGloam3CPlacementTarget>(); }
  // Captures the mesh's start frame, then warps while the node is known.
  INT WarpRootMotion(const FGloam3CRootMotionEvent& _Event);

  // The node of the hero mesh's tree that plays the placement animation; INDEX_NONE until found.
  INT AnimNode = INDEX_NONE;
};
