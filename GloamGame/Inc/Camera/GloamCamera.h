// The player's camera as game code reads it: where it sees from, its view-projection matrix and its
// axes, from the camera's last update; and its shake modifier, through which the game starts and
// stops its shakes.
#pragma once

#include "UnCamera.h"
#include "UnMatrix.h"

class UGloamCameraModifier_CameraShake : public UCameraModifier_CameraShake {
  DECLARE_CLASS(UGloamCameraModifier_CameraShake, UCameraModifier_CameraShake, 0, GloamGame)

public:
  // Starts the shake at the scale (the two further factors scale it too).
  virtual void AddShake(UCameraShake* _Shake, FLOAT _Scale, FLOAT _ScaleA = 1.f, FLOAT _ScaleB = 1.f);
  // Stops every running instance of the shake.
  virtual void RemoveShake(UCameraShake* _Shake);
};

class AGloamCamera : public ACamera {
  DECLARE_CLASS(AGloamCamera, ACamera, CLASS_Config, GloamGame)

public:
  // Nearest distance drawn: the projection's near plane.
  FLOAT mNearClipPlane = 10.f;
  // The eyes' offset from the view target's location (the hero's view location adds it).
  FVector mEyeOffset = FVector(0.f, 0.f, 64.f);

  AGloamCamera();

  FVector GetViewLocation() const { return CameraCache.POV.Location; }
  // Row-vector convention: a world point p maps to p * M in clip space (x, y, z, w); the far plane
  // is at infinity.
  FMatrix GetViewProjectionMatrix() const;
  // The view's forward and up axes in the world.
  FVector GetViewForward() const;
  FVector GetViewUp() const;
  // The game's shake modifier; null before the camera is set up.
  UGloamCameraModifier_CameraShake* GetGloamShakeModifier() const;
  // After a teleport or a checkpoint load: no shake carries over.
  virtual void ResetCamera();
};

// The controller's camera when it is the game's; null otherwise.
class AController;
AGloamCamera* GetGloamCamera(const AController* _Controller);
UGloamCameraModifier_CameraShake* GetGloamCameraShakeModifier(const AController* _Controller);
