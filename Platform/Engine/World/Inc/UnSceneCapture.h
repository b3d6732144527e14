// Scene captures: a component that renders the world from its own view into a texture, and the
// actor that carries one. Headless: the component keeps the view it would render, nothing more.
#pragma once

#include "UnActor.h"
#include "UnComponent.h"

class USceneCapture2DComponent : public UActorComponent {
  DECLARE_CLASS(USceneCapture2DComponent, UActorComponent, 0, Engine)

public:
  // Bit 4 of CaptureFlags: the capture feeds a picture-in-picture view.
  static constexpr DWORD CaptureFlag_PictureInPicture = 1u << 4;

  UObject* TextureTarget = nullptr;
  FLOAT FieldOfView = 80.f;
  FLOAT NearPlane = 20.f;
  // 0: no far plane.
  FLOAT FarPlane = 0.f;
  INT ViewMode = 0;
  DWORD CaptureFlags = 0;
  FVector ViewLocation;
  FRotator ViewRotation;
};

class ASceneCapture2DActor : public AActor {
  DECLARE_CLASS(ASceneCapture2DActor, AActor, 0, Engine)

public:
  USceneCapture2DComponent* SceneCapture = nullptr;

  ASceneCapture2DActor();
};
