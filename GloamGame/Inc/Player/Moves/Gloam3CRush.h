// The rush, the hero's sprint: while the rush input is held the hero runs along the stick,
// accelerating and decelerating along tuned curves, draining stamina and shoving what he runs
// into, until the player lets go, runs out of breath or asks to exit. The wrapper state takes the
// actions that leave the rush, the rush state runs the rush's own machine (root, wait, run and
// the speed states) on the rush move.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "GloamPawn_Hero.h"
#include "UnObject.h"

class AActor;
class UCurve;
class UGloamHeroSettings;

class UGloam3CSettings_Rush : public UObject {
  DECLARE_CLASS(UGloam3CSettings_Rush, UObject, CLASS_Config, GloamGame)

public:
  // The least horizontal speed at which the hero shoves what he runs into.
  FLOAT BumpSpeed = 400.f;
  // The controller's five movement tunables while rushing.
  FLOAT MoveTuning[5] = {0.f, 0.f, 360.f, 0.f, 0.f};
  // The constant rush's speed, before the difficulty factor.
  FLOAT RushSpeed = 550.f;
  // Speed over time; none: speed 0.
  UCurve* AccelerationCurve = nullptr;
  UCurve* DecelerationCurve = nullptr;
  // Seconds of running after which the move is tired.
  FLOAT TiredTime = 3.f;
  // A hit cuts the acceleration back to this speed.
  FLOAT HurtSpeed = 200.f;
  // How long a "GapJump" pressed while rushing waits for a jump target.
  FLOAT GapJumpWaitTime = 0.5f;
};

const UGloam3CSettings_Rush* GetRushSettings(const UGloamHeroSettings* _HeroSettings);
// RushSpeed, times the difficulty's speed factor when that option is on (as the default speed).
FLOAT GetRushSpeed(const UGloam3CSettings_Rush* _Settings);

// The curve's last key time (a huge value without keys), and the first time at which the curve
// passes the value along its segments (else the time of the nearest key's value; 0 without keys).
FLOAT GetCurveEndTime(const UCurve* _Curve);
FLOAT FindCurveTimeForValue(const UCurve* _Curve, FLOAT _Value);

class FGloam3CRushMove : public FGloam3CMove {
public:
  using FGloam3CMove::FGloam3CMove;
  static const void* StaticTypeTag();
  const void* GetTypeTag() const override { return StaticTypeTag(); }
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;
  // The target back to kind 1 and nothing else.
  void Reset() override { RushTarget.Reset(); RushTarget.mFlags = 0; }

  INT bExitRequested = 0;
  INT bTired = 0;
  INT bGapJumpRequested = 0;
  FLOAT GapJumpWaitTime = 0.f;
  // The traversal target the hero was near while rushing (the pawn's own record kind).
  FGloamPendingActionRequest RushTarget;
  // Forced rush (the level scripts' force-rush action): the constant speed, no "Rush_Exit".
  INT bConstantRush = 0;
  FLOAT ConstantRushTime = 0.f;
};

FGloam3CRushMove* GetRushMove(const FGloam3CController* _Controller);
FGloam3CRushMove* GetHeroRushMove(const AGloamPawn_Hero* _Hero);
void RegisterRushRoute();

// The world direction of the stick (x right, y forward) on the camera aim's yaw; the pawn's
// facing when the stick is at rest.
FVector GetRushDirection(const AGloamPawn_Hero* _Pawn, const FVector2D& _Stick);
// Shoves the actor when the hero's horizontal speed is at least BumpSpeed and it takes hits.
// TRUE when a hit was sent.
UBOOL ShoveOnBump(AGloamPawn_Hero* _Pawn, AActor* _Actor, const FVector& _HitVector);

// The game-state flag (word 7, bit 1) held while a traversal target is near during a rush.
inline constexpr INT RUSH_EngineFlagWord = 7;
inline constexpr DWORD RUSH_EngineFlagBit = 1;

// -- The states -------------------------------------------------------------------------------

// On the controller: takes the actions that leave the rush, runs the rush state.
class FGloam3CState_RushWrapper : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CState_RushWrapper)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

// On the controller: the rush's own machine, speed and tunables.
class FGloam3CState_Rush : public FGameCompositeState {
  DECLARE_3C_STATE(FGloam3CState_Rush)

public:
  using FGameCompositeState::FGameCompositeState;
  void OnEnter() override;
  void OnExit() override;
  void SetupSubMachine(FGameStateMachine& _SubMachine) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

// The rush's own states work on the rush move.
class FGloam3CRushSubState : public FGloam3CState {
public:
  using FGloam3CState::FGloam3CState;
  FGloam3CRushMove* GetRush() const { return GetContext<FGloam3CRushMove>(); }
  AGloamPawn_Hero* GetPawn() const { return GetRush() ? GetRush()->Pawn : nullptr; }
  FGloam3CController* GetController() const { return GetRush() ? GetRush()->Controller : nullptr; }
  const UGloam3CSettings_Rush* GetSettings() const;
  // The player's stick (x right, y forward).
  FVector2D GetStick() const;
};

class FGloam3CState_RushRoot : public FGloam3CRushSubState {
  DECLARE_3C_STATE(FGloam3CState_RushRoot)

public:
  using FGloam3CRushSubState::FGloam3CRushSubState;
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CState_RushWait : public FGloam3CRushSubState {
  DECLARE_3C_STATE(FGloam3CState_RushWait)

public:
  using FGloam3CRushSubState::FGloam3CRushSubState;
  void OnEnter() override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
};

class FGloam3CState_RushRun : public FGloam3CRushSubState {
  DECLARE_3C_STATE(FGloam3CState_RushRun)

public:
  using FGloam3CRushSubState::FGloam3CRushSubState;
  UBOOL IsDone() const override { return FALSE; }
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void Update(FLOAT _DeltaTime) override;
  void PostUpdate(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;

  INT bHasInput = 0;
  FLOAT RunTime = 0.f;
  INT ActiveChildTypeId = 0;
};

// The three speed states: a speed along a curve (or the constant rush speed) in the stick's direction.
class FGloam3CState_RushSpeed : public FGloam3CRushSubState {
public:
  using FGloam3CRushSubState::FGloam3CRushSubState;
  void PostUpdate(FLOAT _DeltaTime) override;
  virtual FLOAT GetSpeed() const;

  UCurve* Curve = nullptr;
  FLOAT CurveTime = 0.f;

protected:
  void EnterWithCurve(UCurve* _Curve);
};

class FGloam3CState_RushAccelerate : public FGloam3CState_RushSpeed {
  DECLARE_3C_STATE(FGloam3CState_RushAccelerate)

public:
  using FGloam3CState_RushSpeed::FGloam3CState_RushSpeed;
  void OnEnter() override;
  // A hit never raises the speed: the curve time only goes back.
  INT HandleEvent(const FGameStateEvent& _Event) override;
};

class FGloam3CState_RushDecelerate : public FGloam3CState_RushSpeed {
  DECLARE_3C_STATE(FGloam3CState_RushDecelerate)

public:
  using FGloam3CState_RushSpeed::FGloam3CState_RushSpeed;
  void OnEnter() override;
  UBOOL IsDone() const override;
};

class FGloam3CState_RushConstant : public FGloam3CState_RushSpeed {
  DECLARE_3C_STATE(FGloam3CState_RushConstant)

public:
  using FGloam3CState_RushSpeed::FGloam3CState_RushSpeed;
  void OnEnter() override { EnterWithCurve(nullptr); }
  FLOAT GetSpeed() const override;
};
