// The scripted move: whoever must take the hero to an exact spot and facing (a lock, a pocket, an
// interaction, a level script, the rope states) fills the record and pushes its state, which
// blends the hero's feet along a curve to the target (or lets the dash carry him to a point held
// relative to an object), turns him, and is finished once both blends have ended.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "Camera/BlendedValues.h"

class UObject;

class FGloam3CScriptedMove : public FGloam3CMove {
public:
  enum : DWORD {
    // Blend the rotation too.
    bRotate = 1u << 0,
    // Finish early when the hero is pushed off the path.
    bAbortOnDrift = 1u << 1,
    // A straight line for the location (else the cubic Hermite curve).
    bLinear = 1u << 2,
    // A mark other moves test while the move runs; cleared on exit.
    bUserMark = 1u << 3,
    // On exit, put the hero on the target when he ended more than 5 units from it.
    bSnapOnExit = 1u << 4,
    AllMoveFlags = 0x1F,
  };

  using FGloam3CMove::FGloam3CMove;
  const void* GetTypeTag() const override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  void Reset() override { ResetBlendedLocationRotation(); }

  // Both blends stopped and every target field cleared: every user calls it before filling the
  // record.
  void ResetBlendedLocationRotation();

  FVector TargetLocation;
  // Relative to MoveObject, used when it is set.
  FVector TargetOffset;
  FRotator TargetRotation;
  // When set, the hero's dash moves him relative to this object.
  UObject* MoveObject = nullptr;
  FLOAT Duration = 0.f;
  // How the hero turns on the way: 30 for an approach that turns him while he walks, 0 for none.
  FLOAT TurnSetting = 0.f;
  DWORD MoveFlags = 0;
  // A smart object filled the record for its approach: the interaction state runs the move next.
  UBOOL bApproachRequested = FALSE;
  FBlendedVector Location;
  FBlendedRotator Rotation;
};

// The controller's scripted move (null before its moves are built).
FGloam3CScriptedMove* GetScriptedMove(const FGloam3CController* _Controller);

// Pushed as a child by its user, which waits for it to finish. On the controller.
class FGloam3CScriptedMoveState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CScriptedMoveState)

public:
  using FGloam3CState::FGloam3CState;
  UBOOL IsDone() const override { return (bFinished & 1) != 0; }
  void OnEnter() override;
  void OnExit() override;
  void PostUpdate(FLOAT _DeltaTime) override;

  FGloam3CScriptedMove* GetMove() const { return GetScriptedMove(GetContext<FGloam3CController>()); }

  INT bFinished = 0;
  // The pawn's smallest-move scale, which the move lowers while it runs.
  FLOAT SavedPawnValue = 0.f;
};

// The smallest-move scale the hero takes while a scripted move runs.
inline constexpr FLOAT GLOAM_ScriptedMoveMinMoveScale = 0.05f;
