// The HUD movie's screen positioning: clips pinned to world places (smoothed, pushed apart,
// scaled by distance, kept on the screen edge with an arrow angle when off screen), idle clips
// that wander round their rest place, whole sub-movies that sway with the hero and the camera,
// and the screen points where the UI smoke lens effect spawns.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnParticleSystemComponent.h"
#include "UnVector.h"

class AActor;
class AGloamEmitCameraLensGeneric;
class UCurve;
class UGFxObject;
class UGloamUITweenableMoviePlayer;
class UParticleSystem;

// A place in the world for UI elements.
enum EUIWorldAnchorMode : BYTE {
  UIANCHOR_Bone = 0,
  UIANCHOR_Socket = 1,
  UIANCHOR_None = 2,
};

struct FUIWorldAnchor {
  AActor* Actor = nullptr;
  FName AttachName;
  BYTE AttachMode = UIANCHOR_Bone;
  FVector2D ScreenOffset = FVector2D(0.f, 0.f);
};
DECLARE_STRUCT(FUIWorldAnchor)

// The actor is there (and, for a socket, its mesh is attached and ready). A socket is the actor's
// skeletal mesh's; an actor of static meshes only (a smart object's parts) has those of its meshes.
UBOOL IsAnchorValid(const FUIWorldAnchor& _Anchor);
// Its bone's or socket's place, else the actor's; zero for an invalid anchor.
FVector GetAnchorWorldLocation(const FUIWorldAnchor& _Anchor);

class UGloamUIIdleAnimationSettings : public UObject {
  DECLARE_CLASS(UGloamUIIdleAnimationSettings, UObject, CLASS_Config, GloamGame)

public:
  // Each is scaled by the element's strength where it is used.
  FLOAT Mass = 1.f;
  FLOAT MaxForce = 10.f;
  FLOAT MaxSpeed = 10.f;
  FLOAT LeashRadius = 10.f;
  FLOAT WanderDistance = 5.f;
  FLOAT WanderRadius = 2.f;
  FLOAT WanderJitter = 1.f;
};

enum EUIWorldPositioningFlags : DWORD {
  UIPOSITION_NoPushMotion = 0x1,
  UIPOSITION_PushApart = 0x2,
  UIPOSITION_ScaleByDistance = 0x4,
};

class UGloamUIWorldPositioningSettings : public UObject {
  DECLARE_CLASS(UGloamUIWorldPositioningSettings, UObject, CLASS_Config, GloamGame)

public:
  // 1: the edge margin is 0.8; else 1.2.
  BYTE MarginMode = 0;
  DWORD PositioningFlags = 0;
  FLOAT RepulsionStrength = 1.f;
  FLOAT VelocityDamping = 0.8f;
  FLOAT RepulsionRadiusScale = 1.f;
  // The smoothing's time constant, seconds.
  FLOAT SmoothTime = 0.1f;
  FLOAT FarScale = 1.f;
  FLOAT NearScale = 1.f;
  FLOAT NearDistance = 0.f;
  FLOAT FarDistance = 0.f;
};

inline constexpr INT UIPOSITION_NumWorldSettings = 5;

class UGloamUIPositioningSettings : public UObject {
  DECLARE_CLASS(UGloamUIPositioningSettings, UObject, CLASS_Config, GloamGame)

public:
  TArray<UGloamUIIdleAnimationSettings*> IdleAnimationSettings;
  UGloamUIWorldPositioningSettings* WorldPositioningSettings[UIPOSITION_NumWorldSettings] = {};
  // The camera sway.
  FLOAT RotationSwayX = 0.f;
  FLOAT RotationSwayY = 0.f;
  FLOAT VelocitySwayX = 0.f;
  FLOAT VelocitySwayY = 0.f;
  FLOAT SwayAmplitude = 1.f;
  FLOAT SwaySmoothTime = 0.5f;
  // The share of the camera's turning against the hero's velocity (0..1).
  FLOAT RotationShare = 0.5f;
  FLOAT VelocityTilt = 0.f;
  FLOAT CornerTilt = 0.f;
  FLOAT CameraTilt = 0.f;
  UCurve* TiltCurve = nullptr;
  FLOAT NegativeTiltScale = 1.f;
  FLOAT PositiveTiltScale = 1.f;
  FLOAT SwayBaseX = 0.f;
  FLOAT SwayBaseY = 0.f;
  FLOAT MaxSwayOffset = 0.f;
  UParticleSystem* SmokeTemplate = nullptr;
};

class UGloamUIIdleElement : public UObject {
  DECLARE_CLASS(UGloamUIIdleElement, UObject, 0, GloamGame)

public:
  FName ElementName;
  UGFxObject* Clip = nullptr;
  UGloamUIIdleAnimationSettings* IdleSettings = nullptr;
  FLOAT Strength = 1.f;
  FVector2D Origin = FVector2D(0.f, 0.f);
  FVector2D Position = FVector2D(0.f, 0.f);
  FVector2D Velocity = FVector2D(0.f, 0.f);
  FVector2D Steering = FVector2D(0.f, 0.f);
  FVector2D ExternalForce = FVector2D(0.f, 0.f);
  // Radians.
  FLOAT WanderAngle = 0.f;
};

class UGloamUICameraBasedGFxObject : public UObject {
  DECLARE_CLASS(UGloamUICameraBasedGFxObject, UObject, 0, GloamGame)

public:
  FName ElementName;
  UGFxObject* Clip = nullptr;
  FVector2D BasePosition = FVector2D(0.f, 0.f);
};

class UGloamUISmokeEffect : public UObject {
  DECLARE_CLASS(UGloamUISmokeEffect, UObject, 0, GloamGame)

public:
  // Screen points in viewport pixels.
  TArray<FVector2D> Points;
  BITFIELD bSpawned : 1 = 0;
};

// One world-positioned element (all positions in viewport pixels).
struct FGloamUIPositionedElement {
  UGFxObject* Clip = nullptr;
  INT Id = 0;
  INT ElementFlags = 0;
  FVector WorldLocation = FVector(0.f, 0.f, 0.f);
  FVector2D ScreenOffset = FVector2D(0.f, 0.f);
  FVector2D Target = FVector2D(0.f, 0.f);
  FVector2D Displayed = FVector2D(0.f, 0.f);
  FVector2D Velocity = FVector2D(0.f, 0.f);
  FVector2D HalfSize = FVector2D(0.f, 0.f);
  FLOAT DistanceOffset = 0.f;
  BYTE SettingsIndex = 0;
};

class UGloamUIScreenPositioningManager : public UObject {
  DECLARE_CLASS(UGloamUIScreenPositioningManager, UObject, 0, GloamGame)

public:
  UGloamUIPositioningSettings* Settings = nullptr;
  // The movie whose clips it moves (its frame maps the pixels).
  UGloamUITweenableMoviePlayer* Movie = nullptr;
  NOT_REFLECTED TArray<FGloamUIPositionedElement> Elements;
  INT NextElementId = 0;
  TArray<UGloamUIIdleElement*> IdleElements;
  TArray<UGloamUICameraBasedGFxObject*> CameraObjects;
  TArray<UGloamUISmokeEffect*> SmokeEffects;
  FVector2D SwayOffset = FVector2D(0.f, 0.f);
  FLOAT Tilt = 0.f;
  AGloamEmitCameraLensGeneric* SmokeEmitter = nullptr;

  // The element's id, or -1 without a usable clip.
  INT AddElement(UGFxObject* _Clip, const FVector& _WorldLocation, BYTE _SettingsIndex, FLOAT _DistanceOffset,
                 const FVector2D& _ScreenOffset);
  void SetElementLocation(INT _Id, const FVector& _WorldLocation);
  void RemoveElement(INT _Id);
  const FGloamUIPositionedElement* FindElement(INT _Id) const;
  UBOOL AddIdleElement(FName _ElementName, UGFxObject* _Clip, INT _SettingsIndex, FLOAT _Strength);
  UBOOL RemoveIdleElement(FName _ElementName, UGFxObject* _Clip);
  UBOOL AddCameraObject(FName _ElementName, UGFxObject* _Clip);
  UBOOL RemoveCameraObject(FName _ElementName);
  // The frame: elements, idle elements, camera objects, smoke.
  void TickManager(FLOAT _DeltaTime);
  void Clear();
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

private:
  void UpdateElements(FLOAT _DeltaTime);
  void UpdateIdleElements(FLOAT _DeltaTime);
  void UpdateCameraObjects(FLOAT _DeltaTime);
  void UpdateSmoke();
  // The wide HUD's shift of the camera objects, for the display region it was worked out for.
  NOT_REFLECTED FLOAT mWideHudShift = 0.f;
  NOT_REFLECTED INT mWideHudRegion[4] = {-1, -1, -1, -1};
};
