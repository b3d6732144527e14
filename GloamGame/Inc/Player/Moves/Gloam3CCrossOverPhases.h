// The cross-over's phases, chosen by its in and out states: the motion phases that carry the hero
// to a target in step with an animation, the runs that leave the obstacle, the exit with its
// landings, and the turn that puts the hero's yaw right after landing. All work on the cross-over
// request.
#pragma once

#include "Moves/Gloam3CCrossOver.h"

class USkeletalMeshComponent;

// What a notify the phases hear carries: its name, whether it comes from the hero's own mesh, and
// its duration (0 when it has none).
struct FGloamCrossOverNotify {
  FName Name;
  UBOOL bOwnMesh = FALSE;
  FLOAT Duration = 0.f;
};
UBOOL GetCrossOverNotify(const FGameStateEvent& _Event, const AGloamPawn_Hero* _Hero, FGloamCrossOverNotify& _Out);

// A motion phase: a target, a rate matched to the animation, a velocity set on the first notify,
// a turn towards the crossing direction, and "CrossOverAnimEnd" as its end.
class FGloamCrossOverMotionState : public FGloamCrossOverStateBase {
public:
  using FGloamCrossOverStateBase::FGloamCrossOverStateBase;
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void Update(FLOAT _DeltaTime) override;

  // Where the phase ends.
  virtual FVector ComputeTarget() const = 0;
  // The motion notify: sets the desired velocity towards the target.
  virtual void OnMotionNotify(const FGloamCrossOverNotify& _Notify);
  virtual void OnAnimEnd() { Finish(); }
  // Matches the animation's rate to the distance: ratio = length x speed / distance.
  void ApplyRate(FLOAT _Length, FLOAT _Distance);
  // Step-up and claw phases turn the hero to the crossing direction and hold the view of a high
  // crossing.
  virtual UBOOL TurnsToDirection() const { return FALSE; }

  void SetDesiredVelocity(const FVector& _Velocity) const;
  // The crouched collision: radius, half height.
  void GetCrouchedSize(FLOAT& _OutRadius, FLOAT& _OutHeight) const;

  FVector Target;
  UBOOL bMotionStarted = FALSE;
  UBOOL bAnimTiming = FALSE;
  FLOAT MotionFactor = 1.f;
  INT GoalYaw = 0;
  FLOAT TurnTimeLeft = 0.f;
};

class FGloamCrossOverStepUpInState : public FGloamCrossOverMotionState {
  DECLARE_3C_STATE(FGloamCrossOverStepUpInState)

public:
  using FGloamCrossOverMotionState::FGloamCrossOverMotionState;
  FVector ComputeTarget() const override;
  UBOOL TurnsToDirection() const override { return TRUE; }
  // The hero ends exactly on the target.
  void OnExit() override;
};

// Two stages: a pull-up to a point above the near edge, then the step-up in.
class FGloamCrossOverHighStepUpInState : public FGloamCrossOverStepUpInState {
  DECLARE_3C_STATE(FGloamCrossOverHighStepUpInState)

public:
  using FGloamCrossOverStepUpInState::FGloamCrossOverStepUpInState;
  void OnEnter() override;
  void OnExit() override {}
  void OnMotionNotify(const FGloamCrossOverNotify& _Notify) override;
  // The pull-up point: above the near edge, a body's radius back from the obstacle.
  FVector ComputePullUpPoint() const;

  FVector PullUpPoint;
  UBOOL bPulledUp = FALSE;
};

class FGloamCrossOverClawInState : public FGloamCrossOverMotionState {
  DECLARE_3C_STATE(FGloamCrossOverClawInState)

public:
  using FGloamCrossOverMotionState::FGloamCrossOverMotionState;
  FVector ComputeTarget() const override;
  UBOOL TurnsToDirection() const override { return TRUE; }
  void OnExit() override;
};

// The claw's finish onto the top; what the AI hears of it.
class FGloamCrossOverClawOutState : public FGloamCrossOverMotionState {
  DECLARE_3C_STATE(FGloamCrossOverClawOutState)

public:
  using FGloamCrossOverMotionState::FGloamCrossOverMotionState;
  void OnEnter() override;
  void OnExit() override;
  FVector ComputeTarget() const override;
  UBOOL TurnsToDirection() const override { return TRUE; }
};

// The animation carries the hero off the obstacle.
class FGloamCrossOverStepUpOutState : public FGloamCrossOverStateBase {
  DECLARE_3C_STATE(FGloamCrossOverStepUpOutState)

public:
  using FGloamCrossOverStateBase::FGloamCrossOverStateBase;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
};

class FGloamCrossOverVaultRunState : public FGloamCrossOverStateBase {
  DECLARE_3C_STATE(FGloamCrossOverVaultRunState)

public:
  using FGloamCrossOverStateBase::FGloamCrossOverStateBase;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloamCrossOverSlideRunState : public FGloamCrossOverStateBase {
  DECLARE_3C_STATE(FGloamCrossOverSlideRunState)

public:
  using FGloamCrossOverStateBase::FGloamCrossOverStateBase;
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloamCrossOverExitState : public FGloamCrossOverStateBase {
  DECLARE_3C_STATE(FGloamCrossOverExitState)

public:
  using FGloamCrossOverStateBase::FGloamCrossOverStateBase;
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

// The landing of claw type 4: the step-up out's behaviour.
class FGloamCrossOverLandState : public FGloamCrossOverStepUpOutState {
  DECLARE_3C_STATE(FGloamCrossOverLandState)

public:
  using FGloamCrossOverStepUpOutState::FGloamCrossOverStepUpOutState;
};

// Claw type 5: a motion phase to the claw landing.
class FGloamCrossOverClawLandState : public FGloamCrossOverMotionState {
  DECLARE_3C_STATE(FGloamCrossOverClawLandState)

public:
  using FGloamCrossOverMotionState::FGloamCrossOverMotionState;
  void OnExit() override;
  FVector ComputeTarget() const override;
};

// A landing point was found: a motion phase to it, walking on from there.
class FGloamCrossOverLandFoundState : public FGloamCrossOverMotionState {
  DECLARE_3C_STATE(FGloamCrossOverLandFoundState)

public:
  using FGloamCrossOverMotionState::FGloamCrossOverMotionState;
  void OnExit() override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FVector ComputeTarget() const override;
};

// No landing point: the hero falls.
class FGloamCrossOverLandNoneState : public FGloamCrossOverStateBase {
  DECLARE_3C_STATE(FGloamCrossOverLandNoneState)

public:
  using FGloamCrossOverStateBase::FGloamCrossOverStateBase;
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

// Turns the controller's desired yaw by what is pending, at the turn rate.
class FGloamCrossOverTurnState : public FGloamCrossOverStateBase {
  DECLARE_3C_STATE(FGloamCrossOverTurnState)

public:
  using FGloamCrossOverStateBase::FGloamCrossOverStateBase;
  void Update(FLOAT _DeltaTime) override;
  void OnExit() override;
};

// Puts the hero on a phase's target: a crouched body's centre, so a taller one is raised to keep
// its feet there.
void PlaceOnCrossOverTarget(AGloamPawn_Hero* _Pawn, const FVector& _Target);

// The yaw step of a timed turn: towards the goal over the time left, or onto it when the rest is
// within the turn rate's reach this frame. The time left drops by dt.
INT StepCrossOverTurn(INT _PawnYaw, INT _GoalYaw, FLOAT _TurnRateDegrees, FLOAT _DeltaTime, FLOAT& _InOutTimeLeft);
