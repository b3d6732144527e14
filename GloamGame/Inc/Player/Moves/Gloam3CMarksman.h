// The bow mode: a composite of the hero's 3C machine that walks with the bow out and runs the
// bow's phases in its nested machine (idle, raise, aim, release, nock, lowered, lower). Inputs of
// the other moves first lower the bow; the move starts once the bow mode has ended. The bow's own
// logic lives in UGloamMarksmanComponent; these states drive it.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "BlendedValues.h"

class AGloamPawn_Hero;
class UGloamMarksmanComponent;
class UGloamMarksmanSettings;

class FGloam3CMarksmanState : public FGameCompositeState {
  DECLARE_3C_STATE(FGloam3CMarksmanState)

public:
  using FGameCompositeState::FGameCompositeState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void Update(FLOAT _DeltaTime) override;
  void SetupSubMachine(FGameStateMachine& _SubMachine) override;

  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
  FGloamMarksmanMoveRequest* GetRequest() const;
};

// The nested states work on the bow's move request.
class FGloam3CBowState : public FGloam3CState {
public:
  using FGloam3CState::FGloam3CState;
  FGloamMarksmanMoveRequest* GetRequest() const { return GetContext<FGloamMarksmanMoveRequest>(); }
  AGloamPawn_Hero* GetHero() const;
  UGloamMarksmanComponent* GetMarksman() const;
  const UGloamMarksmanSettings* GetSettings() const;
};

// A phase that plays one animation and ends at its "OnAnimEnd".
class FGloam3CBowAnimState : public FGloam3CBowState {
public:
  using FGloam3CBowState::FGloam3CBowState;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  // The pending transition; once the animation ended, the aim state.
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT AnimEnded = 0;
};

class FGloam3CBowIdleState : public FGloam3CBowState {
  DECLARE_3C_STATE(FGloam3CBowIdleState)

public:
  using FGloam3CBowState::FGloam3CBowState;
  void OnEnter() override;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CBowRaiseState : public FGloam3CBowAnimState {
  DECLARE_3C_STATE(FGloam3CBowRaiseState)

public:
  using FGloam3CBowAnimState::FGloam3CBowAnimState;
  void OnEnter() override;
  void OnExit() override;
};

class FGloam3CBowAimState : public FGloam3CBowState {
  DECLARE_3C_STATE(FGloam3CBowAimState)

public:
  using FGloam3CBowState::FGloam3CBowState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  // The draw input smoothed, the string's draw and the shake; runs before the update.
  void PreUpdate(FLOAT _DeltaTime);
  // Whether the selected arrow may be released now.
  UBOOL PassesReleaseTest();

  FBlendedFloat Draw;
  FLOAT DrawScale = 1.f;
  FLOAT IdleTimer = 0.f;
  FLOAT SmoothedInput = 0.f;
  FLOAT Flick = 0.f;
  FLOAT HoldTimer = 0.f;
  FLOAT ShakeTimer = 0.f;
  FLOAT ShakeRatio = 0.f;
};

class FGloam3CBowReleaseState : public FGloam3CBowAnimState {
  DECLARE_3C_STATE(FGloam3CBowReleaseState)

public:
  using FGloam3CBowAnimState::FGloam3CBowAnimState;
  void OnEnter() override;
  void OnExit() override;
};

class FGloam3CBowNockState : public FGloam3CBowAnimState {
  DECLARE_3C_STATE(FGloam3CBowNockState)

public:
  using FGloam3CBowAnimState::FGloam3CBowAnimState;
  void OnEnter() override;
  void OnExit() override;
};

class FGloam3CBowLoweredState : public FGloam3CBowState {
  DECLARE_3C_STATE(FGloam3CBowLoweredState)

public:
  using FGloam3CBowState::FGloam3CBowState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  INT ReRaise = 0;
};

class FGloam3CBowLowerState : public FGloam3CBowAnimState {
  DECLARE_3C_STATE(FGloam3CBowLowerState)

public:
  using FGloam3CBowAnimState::FGloam3CBowAnimState;
  void OnEnter() override;
  // Ends at its animation's end.
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

void RegisterMarksmanRoute();
// The lowered state is active (the marksman component is not active then).
UBOOL IsHeroInBowLoweredState(const AGloamPawn_Hero* _Hero);
