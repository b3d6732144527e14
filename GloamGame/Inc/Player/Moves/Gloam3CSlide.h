// The slide down a surface too steep to stand on: the hero's fall over such a floor requests
// "Slide"; the launch state owns the slide, its child the run state applies the speed by slope,
// the steering, the camera effect and shake, and runs the start, sliding and end states. The
// player only looks around, within limits, until the hero lands, slows down and gets up.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "UnObject.h"

class AGloamPawn_Hero;
class UCurve;
class UGloamHeroSettings;
class UGloamPostProcessEffectDesc;
class USkeletalMeshComponent;

// The slide's tuning (angles in degrees). How long the hero falls over a steep floor before the
// slide starts is the pawn's slide settings' mMaxSlideTime.
class UGloam3CSettings_Slide : public UObject {
  DECLARE_CLASS(UGloam3CSettings_Slide, UObject, CLASS_Config, GloamGame)

public:
  // Fractions of the end animation: the speed falls to 0 over the first, rises again after the second.
  FLOAT StopRatio = 0.3f;
  FLOAT RestartRatio = 0.7f;
  // The slope range mapped onto [0, 1] for SlopeSpeedCurve.
  FLOAT SlopeAngleMin = 45.f;
  FLOAT SlopeAngleMax = 90.f;
  // Degrees per second the hero's yaw turns toward his velocity.
  FLOAT TurnRate = 90.f;
  FLOAT BaseSpeed = 600.f;
  // The speed factor at the normalised slope; none: 1.
  UCurve* SlopeSpeedCurve = nullptr;
  FLOAT LookYawLimit = 60.f;
  FLOAT LookPitchMin = -60.f;
  FLOAT LookPitchMax = 45.f;
  // Blend times and layers of the slide's camera effect; none: no effect.
  UGloamPostProcessEffectDesc* CameraEffect = nullptr;
};

// The hero settings' slide tuning, else the class defaults.
const UGloam3CSettings_Slide* GetSlideSettings(const UGloamHeroSettings* _HeroSettings);

class FGloam3CSlide : public FGloam3CMove {
public:
  using FGloam3CMove::FGloam3CMove;
  static const void* StaticTypeTag();
  const void* GetTypeTag() const override { return StaticTypeTag(); }

  // The speed for the current slope (the pawn's falling-speed limit while sliding), and the length
  // of the pawn's velocity.
  FLOAT SlopeSpeed = 0.f;
  FLOAT CurrentSpeed = 0.f;
  // The pitch of the floor the slide starts on (rotator units), set just before "Slide".
  INT TargetPitch = 0;
  // Set by a kill volume just before its "Death": that death is handled at once during a slide.
  INT bImmediateDeath = 0;
};

// The controller's slide move (null without one), and the hero's.
FGloam3CSlide* GetSlideMove(const FGloam3CController* _Controller);
FGloam3CSlide* GetHeroSlideMove(const AGloamPawn_Hero* _Hero);
// Puts the launch state on the routers' slide route.
void RegisterSlideRoute();
// The pitch (rotator units) of a floor's direction of steepest descent.
INT GetFloorDescentPitch(const FVector& _FloorNormal);
// One frame's steering: the yaw that turns _HeroYaw toward the velocity's by at most
// TurnRate x dt (both truncated to rotator units). FALSE when the velocity is flat-zero or
// within 1 degree of the facing (no steering).
UBOOL GetSlideSteeringYaw(const FVector& _Velocity, const FRotator& _HeroRotation, FLOAT _TurnRate, FLOAT _DeltaTime,
                          INT& _OutYaw, UBOOL& _OutBackward);
// The end animation's speed at fraction _F of it.
FLOAT GetSlideGetUpSpeed(FLOAT _F, FLOAT _CurrentSpeed, FLOAT _StopRatio, FLOAT _RestartRatio);

// -- The states -------------------------------------------------------------------------------

// On the controller: owns the slide; gives control back once the run state is finished.
class FGloam3CSlideLaunchState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CSlideLaunchState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }

  INT bDeathPending = 0;
};

// On the controller: the slide physics, camera effect and shake, and the slide's own machine.
class FGloam3CSlideRunState : public FGameCompositeState {
  DECLARE_3C_STATE(FGloam3CSlideRunState)

public:
  using FGameCompositeState::FGameCompositeState;
  void OnEnter() override;
  void OnExit() override;
  void SetupSubMachine(FGameStateMachine& _SubMachine) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }

  // The camera effect's handle; -1: none.
  INT EffectHandle = -1;
};

// The slide's own states work on the slide move.
class FGloam3CSlideSubState : public FGloam3CState {
public:
  using FGloam3CState::FGloam3CState;
  FGloam3CSlide* GetSlide() const { return GetContext<FGloam3CSlide>(); }
  AGloamPawn_Hero* GetPawn() const;
  FGloam3CController* GetController() const;
  const UGloam3CSettings_Slide* GetSettings() const;

protected:
  // The aim keeps its world direction when the start and sliding states end.
  void SlideStateExit();
  // The hero's mesh when the event is an animation update of it, with the update's time step.
  USkeletalMeshComponent* GetUpdatedHeroMesh(const FGameStateEvent& _Event, FLOAT& _OutDeltaTime) const;
};

// "Slide_eState" 0: the start animation tilts the mesh toward the floor's pitch.
class FGloam3CSlideStartState : public FGloam3CSlideSubState {
  DECLARE_3C_STATE(FGloam3CSlideStartState)

public:
  using FGloam3CSlideSubState::FGloam3CSlideSubState;
  void OnEnter() override;
  void OnExit() override { SlideStateExit(); }
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void PostUpdate(FLOAT _DeltaTime) override;
};

// "Slide_eState" 1: the mesh follows the floor while the hero falls and moves.
class FGloam3CSlidingState : public FGloam3CSlideSubState {
  DECLARE_3C_STATE(FGloam3CSlidingState)

public:
  using FGloam3CSlideSubState::FGloam3CSlideSubState;
  void OnEnter() override;
  void OnExit() override { SlideStateExit(); }
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
};

// "Slide_eState" 2: the get-up, the mesh back to level and the speed to 0 and up again.
class FGloam3CSlideEndState : public FGloam3CSlideSubState {
  DECLARE_3C_STATE(FGloam3CSlideEndState)

public:
  using FGloam3CSlideSubState::FGloam3CSlideSubState;
  void OnEnter() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
};
