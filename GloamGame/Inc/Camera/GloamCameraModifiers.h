// The game's camera modifiers: one follows animated camera bones of the hero's mesh, one plays a
// curve-driven camera event, one blends the field of view to a target. The shake modifier (with
// the camera, GloamCamera.h) bounds what engine shakes do and lets game shakes loop.
#pragma once

#include "BlendedValues.h"
#include "GloamCameraInterpolators.h"
#include "UnCamera.h"

class AGloamPawn_Hero;
class UCurve;

class UGloamCameraModifier_CameraBone : public UCameraModifier {
  DECLARE_CLASS(UGloamCameraModifier_CameraBone, UCameraModifier, CLASS_Config, GloamGame)

public:
  enum EMode : BYTE { MODE_Offset = 1, MODE_OffsetAndTurn = 2, MODE_MoveTowardsTarget = 3 };
  FName mSourceBone;
  FName mTargetBone;
  AGloamPawn_Hero* mHero = nullptr;
  // Per second; 0 takes the alpha at once.
  FLOAT mAlphaInterpSpeed = 0.f;
  BYTE mMode = MODE_Offset;

  // TRUE when the hero with a mesh is found and the camera's behaviour is not cinematic.
  virtual UBOOL Initialize();
  UBOOL ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& OutPOV) override;
  void UpdateAlpha(ACamera* Camera, FLOAT DeltaTime) override;
};

// The curves of a camera event over its duration (each optional): degrees for the angles, units
// for the location and the FOV.
class UGloamCameraModifier_EventSettings : public UObject {
  DECLARE_CLASS(UGloamCameraModifier_EventSettings, UObject, 0, GloamGame)

public:
  FLOAT Duration = 0.f;
  UCurve* PitchCurve = nullptr;
  UCurve* YawCurve = nullptr;
  UCurve* RollCurve = nullptr;
  UCurve* XCurve = nullptr;
  UCurve* YCurve = nullptr;
  UCurve* ZCurve = nullptr;
  UCurve* FOVCurve = nullptr;
};

class UGloamCameraModifier_Event : public UCameraModifier {
  DECLARE_CLASS(UGloamCameraModifier_Event, UCameraModifier, 0, GloamGame)

public:
  FLOAT mElapsed = 0.f;
  UGloamCameraModifier_EventSettings* mSettings = nullptr;

  // Plays the event from its start (the modifier is enabled).
  virtual void StartEvent(UGloamCameraModifier_EventSettings* _Settings);
  UBOOL ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& OutPOV) override;
};

class UGloamCameraModifier_FOV : public UCameraModifier {
  DECLARE_CLASS(UGloamCameraModifier_FOV, UCameraModifier, 0, GloamGame)

public:
  FLOAT mBlendInTime = 0.f;
  FLOAT mBlendOutTime = 0.f;
  FLOAT mAlpha = 0.f;
  FLOAT mTargetAlpha = 0.f;
  FLOAT mTargetFOV = 90.f;
  FBlendedFloat mAlphaBlend;

  virtual void SetTargetFOV(FLOAT _FOV, FLOAT _BlendTime);
  UBOOL ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& OutPOV) override;
  void UpdateAlpha(ACamera* Camera, FLOAT DeltaTime) override;
};

// Moves the view smoothly by an offset in camera space and turns it by a rotation offset; script
// sets the targets and the interpolators carry the view there.
class UGloamCameraModifier_Move : public UCameraModifier {
  DECLARE_CLASS(UGloamCameraModifier_Move, UCameraModifier, 0, GloamGame)

public:
  FGloamCameraVectorInterpolator LocationOffset;
  FGloamCameraRotatorInterpolator RotationOffset;

  UBOOL ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& OutPOV) override;
  // Both offsets back to zero, at rest.
  virtual void ResetMove();
};

// A game shake: an engine shake that may loop (its oscillation is extended before it ends).
class UGloamCameraShake : public UCameraShake {
  DECLARE_CLASS(UGloamCameraShake, UCameraShake, 0, GloamGame)

public:
  enum : DWORD { SHAKE_Loop = 0x1 };
  DWORD mShakeFlags = 0;
};
