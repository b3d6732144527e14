// The movement layer's blended move: the controller's request 4 carries a target location (where
// the hero's feet end), a target rotation and a duration; its state carries the hero there along a
// straight line, turning him on the way, and is finished when the time is up. The moves that place
// the hero precisely (the corner lock's approach and switches) run it as a child.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"

// Its entry among the controller's move requests.
inline constexpr INT GLOAM_BlendedMoveEntry = 4;

class FGloamBlendedMoveRequest : public FGloam3CMove {
public:
  using FGloam3CMove::FGloam3CMove;
  const void* GetTypeTag() const override;
  void Reset() override;

  // The state bits: a blend is asked for (the passive hold starts it), a blend is set up.
  enum : DWORD { BLEND_Active = 1u << 0, BLEND_Requested = 1u << 3, BLEND_StateMask = 0x1Fu };
  DWORD StateBits = 0;
  FLOAT Duration = 0.f;
  FVector TargetLocation;
  FRotator TargetRotation;
  FLOAT Elapsed = 0.f;
  FVector StartLocation;
  FRotator StartRotation;

  FLOAT GetRemainingTime() const { return Duration > Elapsed ? Duration - Elapsed : 0.f; }
};

// The controller's blended-move request (null without one).
FGloamBlendedMoveRequest* GetBlendedMoveRequest(const FGloam3CController* _Controller);

// On the controller.
class FGloam3CBlendedMoveState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CBlendedMoveState)

public:
  using FGloam3CState::FGloam3CState;
  UBOOL IsDone() const override { return bFinished; }
  void OnEnter() override;
  void Update(FLOAT _DeltaTime) override;
  UBOOL bFinished = FALSE;
};

// Whether the blended-move state is active above the state (its child, or further up).
UBOOL IsBlendedMoveStateAbove(const FGameState* _State);
