// Ghost mode: a free flight for testing and debugging. "GhostMode_Toggle" enters it from almost
// every move and leaves it again; the outer state tells the player controller's script and stops
// the hero's smart-object interactions, its flight child turns the player's input into a free 3D
// velocity along the camera's axes each tick.
#pragma once

#include "3C/GloamMoveState.h"

class AGloamPawn_Hero;
class FGloam3CController;

// The controller speed value while flying.
inline constexpr FLOAT GLOAM_GhostFlightSpeedValue = 2000.f;

// Puts the ghost state on the routers' ghost route.
void RegisterGhostRoute();

// The flight velocity for the inputs: forward along F, strafe along R (F is straight up while the
// vertical button is held), keyboard and analogue added unclamped, scaled by the ground speed and,
// unless fast, by the slow-move factor.
FVector GetGhostFlightVelocity(const FRotator& _CameraRotation, const FVector2D& _Keyboard, FLOAT _Forward,
                               FLOAT _Strafe, UBOOL _bVertical, UBOOL _bFast, FLOAT _GroundSpeed, FLOAT _SlowFactor);

// On the controller.
class FGloam3CGhostState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CGhostState)

public:
  // Counted on its controller for as long as it is on the stack, whether or not it is entered.
  FGloam3CGhostState(FGameStateMachine& _Machine, QWORD _Context);
  ~FGloam3CGhostState() override;
  void OnEnter() override;
  void OnExit() override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

// On the controller.
class FGloam3CGhostFlightState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CGhostFlightState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};
