// Falls and landings of the hero: the jump-down (a guided drop from a ledge), the fall that runs
// whenever the hero is airborne with no other move in charge, its in-air child that measures the
// drop on landing, hurts and picks one of three landings, and the three landing states. The fall
// request (entry 18) carries the landing flags; the jump-down request (entry 20) the drop target.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "UnHook.h"
#include "UnObject.h"

class AGloamPawn_Hero;
class UGloamHeroSettings;

// The fall's tuning (world units; the retention is a per-second factor).
class UGloam3CSettings_Fall : public UObject {
  DECLARE_CLASS(UGloam3CSettings_Fall, UObject, CLASS_Config, GloamGame)

public:
  FLOAT mMediumLandingHeight = 150.f;
  FLOAT mHardLandingHeight = 300.f;
  FLOAT mLethalHeight = 900.f;
  // Read by the pawn's fall-clearance test.
  FLOAT mFloorProbeDepth = 500.f;
  FLOAT mAirVelocityRetention = 0.9f;
};

// The hero settings' fall tuning, else the class defaults.
const UGloam3CSettings_Fall* GetFallSettings(const UGloamHeroSettings* _HeroSettings);

enum EGloamLandingType : INT { LANDING_Light = 0, LANDING_Medium = 1, LANDING_Heavy = 2 };

// What a drop of a given depth does on landing.
struct FGloamLandingResult {
  INT Type = LANDING_Light;
  FLOAT Damage = 0.f;
  UBOOL bNoise = FALSE;
};
// Every threshold is "at least": a drop exactly at one belongs to the higher class.
FGloamLandingResult ClassifyLanding(FLOAT _Drop, const UGloam3CSettings_Fall& _Settings, FLOAT _DamageScale,
                                    UBOOL _bFallUpgradeOwned);
// The damage of a lethal drop: always kills.
inline constexpr FLOAT GLOAM_LethalFallDamage = 3.4e38f;
// The flags of the hit a damaging landing delivers.
inline constexpr DWORD GLOAM_FallHitFlags = 0x200008;

// Who answers whether the hero owns the fall-damage upgrade (the upgrade side registers).
struct FGloamFallUpgradeQuery {
  static TMulticastHook<bool(const AGloamPawn_Hero* _Hero)>& Hook();
};
// The guidance's jump-down target for the hero now: the first listener that has one fills it.
struct FGloamJumpDownTargetProvider {
  static TMulticastHook<bool(const AGloamPawn_Hero* _Hero, FVector& _OutTarget)>& Hook();
};
UBOOL GetJumpDownTarget(const AGloamPawn_Hero* _Hero, FVector& _OutTarget);

class FGloamFallRequest : public FGloam3CMove {
public:
  using FGloam3CMove::FGloam3CMove;
  const void* GetTypeTag() const override;

  INT bLandingInterruptible = 0;
  INT bFallDamaged = 0;
  // Where a fall from a rope exit comes down, and how far below the exit query it lies.
  FVector ExitPoint;
  INT bExitPointSet = 0;
  FLOAT ExitDropHeight = 0.f;
  INT ExitWords[2] = {0, 0};
};

class FGloamJumpDownRequest : public FGloam3CMove {
public:
  using FGloam3CMove::FGloam3CMove;
  const void* GetTypeTag() const override;
  // Whether "JumpDown" is available now (no scripted action running, a target known); the target
  // is kept for the move.
  UBOOL CanJumpDown(FName _Action);

  FVector JumpDownTarget;
};

inline constexpr INT MOVEREQ_JumpDown = 20;

// The controller's fall and jump-down requests (null without them).
FGloamFallRequest* GetFallRequest(const FGloam3CController* _Controller);
FGloamJumpDownRequest* GetJumpDownRequest(const FGloam3CController* _Controller);
// Puts the fall and jump-down states on the routers' routes and fills the landing table.
void RegisterFallRoutes();

// -- The states -------------------------------------------------------------------------------

// On the controller.
class FGloam3CJumpDownState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CJumpDownState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

// On the controller.
class FGloam3CFallState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CFallState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  INT OnInputAction(const FGloam3CInputActionEvent& _Event) override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloam3CController* GetController() const { return GetContext<FGloam3CController>(); }
};

// On the fall request.
class FGloam3CFallAirState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CFallAirState)

public:
  using FGloam3CState::FGloam3CState;
  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void Update(FLOAT _DeltaTime) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloamFallRequest* GetRequest() const { return GetContext<FGloamFallRequest>(); }

  FLOAT Elapsed = 0.f;

private:
  void OnLanded(const class FGloam3CEvent_Landed& _Landed);
};

// On the fall request; the three classes differ only in the landing type they write.
class FGloam3CLandingState : public FGloam3CState {
public:
  using FGloam3CState::FGloam3CState;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  FGloamFallRequest* GetRequest() const { return GetContext<FGloamFallRequest>(); }

protected:
  void EnterLanding(INT _Type);
};

class FGloam3CLandingLightState : public FGloam3CLandingState {
  DECLARE_3C_STATE(FGloam3CLandingLightState)
public:
  using FGloam3CLandingState::FGloam3CLandingState;
  void OnEnter() override { EnterLanding(LANDING_Light); }
};
class FGloam3CLandingMediumState : public FGloam3CLandingState {
  DECLARE_3C_STATE(FGloam3CLandingMediumState)
public:
  using FGloam3CLandingState::FGloam3CLandingState;
  void OnEnter() override { EnterLanding(LANDING_Medium); }
};
class FGloam3CLandingHeavyState : public FGloam3CLandingState {
  DECLARE_3C_STATE(FGloam3CLandingHeavyState)
public:
  using FGloam3CLandingState::FGloam3CLandingState;
  void OnEnter() override { EnterLanding(LANDING_Heavy); }
};
