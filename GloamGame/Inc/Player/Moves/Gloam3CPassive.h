// The hero held by a cut-scene or a scripted sequence: the passive state ("Passive" in, "Default"
// out) with its hold child, which keeps him still or blends him to a scripted target; and the
// focus-hold leaf the bow keeps as its child, where the marksman component drives the hero.
#pragma once

#include "3C/GloamMoveState.h"

class FGloam3CController;
class AGloamPawn_Hero;

// On the controller.
class FGloam3CPassiveState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CPassiveState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }

  // The hero mesh's root-motion modes on entry, put back on exit.
  BYTE SavedRootMotionMode = 0;
  BYTE SavedRootMotionRotationMode = 0;
};

// On the controller.
class FGloam3CPassiveHoldState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CPassiveHoldState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

// On the controller.
class FGloam3CFocusHoldState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CFocusHoldState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }

  UBOOL bFocusOnPOIPressed = FALSE;
};

// The hero's machine has the passive state active.
UBOOL IsHeroInCinematicState(const AGloamPawn_Hero* _Hero);
// Whether the engine's done state is active above the state (in its own machine).
UBOOL IsDoneStateAbove(const FGameState& _State);
// Whether the blended-move state is active above the state.
UBOOL IsBlendedMoveStateAbove(const FGameState& _State);
// The marksman state keeps the focus hold as its child (its route).
void RegisterFocusHoldRoute();
