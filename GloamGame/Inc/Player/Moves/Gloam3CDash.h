// The dash: a short, fast burst of movement the player steers with the stick. One leaf state
// moves the hero for both the dash composite ("Dash") and the dodge composites ("Dodge"); the
// request it is given carries the geometry and the tuning, so the same state serves both.
#pragma once

#include "3C/Gloam3CController.h"
#include "3C/GloamMoveState.h"
#include "Camera/BlendedValues.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "UnObject.h"

class UGloam3CSettings_Stamina;

// The camera effect a dash plays: it blends in over the start time, out over the end time.
class UGloamDashPostProcessEffect : public UObject {
  DECLARE_CLASS(UGloamDashPostProcessEffect, UObject, 0, GloamGame)

public:
  FLOAT mStartTime = 0.f;
  FLOAT mEndTime = 0.f;
  FPostProcessSettings mEffectSettings;
};

// The dash tuning of the hero settings (the dodge's extends it).
class UGloam3CSettings_Dash : public UObject {
  DECLARE_CLASS(UGloam3CSettings_Dash, UObject, CLASS_Config, GloamGame)

public:
  // The controller's speed and int value while the dash runs.
  FLOAT mDashSpeed = 800.f;
  INT mDashControllerValue = 0;
  // The scaled stick must be at least this long for a dash.
  FLOAT mMinimumStick = 0.3f;
  // World units, normally and while the hero is exhausted.
  FLOAT mDashLength = 250.f;
  FLOAT mExhaustedDashLength = 150.f;
  // Seconds after a dash ends before the next may start.
  FLOAT mCooldown = 0.5f;
  // Seconds the blended location takes to reach the target.
  FLOAT mDashDuration = 0.3f;
  // The length of the free-path test before a dash.
  FLOAT mClearanceLength = 100.f;
  UGloamDashPostProcessEffect* mPostProcessEffect = nullptr;
  // The dash component's own: a hit whose normal meets the way within this angle (degrees) of
  // head-on blocks it.
  FLOAT mObstructionAngle = 45.f;
};

// The bits of FGloamDashRequest::DashFlags.
inline constexpr DWORD DASHREQ_Finished = 1u << 0;
inline constexpr DWORD DASHREQ_StopOnStickRelease = 1u << 1;

// Entry 7: the dash's geometry, kept between the dash state's ticks.
class FGloamDashRequest : public FGloam3CMove {
public:
  FGloamDashRequest(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller) : FGloam3CMove(_Pawn, _Controller) {}
  const void* GetTypeTag() const override { return StaticDashTag(); }
  UBOOL IsType(const void* _Tag) const override { return _Tag == StaticDashTag() || FGloam3CMove::IsType(_Tag); }
  static const void* StaticDashTag() {
    static const BYTE Tag = 0;
    return &Tag;
  }
  // The start location; a load puts the hero back there.
  void SaveCheckpoint(FArchive& Ar) override;
  // FALSE (the hero stays) for a record cut short or a place no hero can be.
  UBOOL LoadCheckpoint(FArchive& Ar) override;

  virtual const UGloam3CSettings_Dash* GetDashSettings() const;
  virtual FLOAT GetStaminaCost() const;

  // Whether a dash may start now: off cooldown, no scripted action, the stick pushed far enough,
  // and the way ahead clear.
  UBOOL CanDash() const;

  // The player's stick (x right, y forward); the hero has no component correcting it, so the
  // scaled and the plain input are one.
  FVector2D GetMoveInput() const;
  // The stick turned by the hero's yaw into a horizontal unit direction; a stick at rest takes
  // the last dash velocity's direction (none on the very first dash).
  FVector GetDashDirection(const FVector2D& _Stick) const;

  FBlendedVector DashBlend;
  FLOAT LastDashEndTime = -1.0e9f;
  FLOAT DashSpeed = 0.f;
  FVector DashDirection;
  FVector DashStart;
  FVector DashTarget;
  FVector DashVelocity;
  DWORD DashFlags = DASHREQ_StopOnStickRelease;
};

// The request's settings: the dash request's, else the class defaults.
const UGloam3CSettings_Dash& GetDashSettingsOrDefault(const FGloamDashRequest& _Request);

// A vector made horizontal and of unit length; zero when it has no horizontal length.
FVector MakeHorizontalDirection(const FVector& _Vector);

// The hero's world time in seconds (0 without a world).
FLOAT GetDashWorldTime();

// The dash itself, nested in the dash and dodge composites with their request as context.
class FGloam3CDashState : public FGloam3CState {
  DECLARE_3C_STATE(FGloam3CDashState)

public:
  using FGloam3CState::FGloam3CState;

  void OnEnter() override;
  void OnExit() override;
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  void Update(FLOAT _DeltaTime) override;

  FGloamDashRequest* GetRequest() const { return GetContext<FGloamDashRequest>(); }

  // The post-process effect entry; -1: none.
  INT EffectHandle = -1;
};

// The priority of the dash effect's layers among the other effects'.
inline constexpr INT GLOAM_DashEffectPriority = 640;
