#include "GloamCamera.h"

#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"

IMPLEMENT_CLASS(UGloamCameraModifier_CameraShake) {}

void UGloamCameraModifier_CameraShake::AddShake(UCameraShake* _Shake, FLOAT _Scale, FLOAT _ScaleA, FLOAT _ScaleB) {
  AddCameraShake(_Shake, _Scale * _ScaleA * _ScaleB);
}

void UGloamCameraModifier_CameraShake::RemoveShake(UCameraShake* _Shake) { RemoveCameraShake(_Shake); }

IMPLEMENT_CLASS(AGloamCamera) {
  CONFIG(Game);
  PROPERTY(mNearClipPlane, CPF_Config);
  PROPERTY(mEyeOffset, CPF_Config);
}

AGloamCamera::AGloamCamera() { CameraShakeCamModClass = UGloamCameraModifier_CameraShake::StaticClass(); }

FMatrix AGloamCamera::GetViewProjectionMatrix() const {
  const FTPOV& POV = CameraCache.POV;
  // The view space looks along +Z with X right and Y up.
  const FMatrix Axes(FPlane(0.f, 0.f, 1.f, 0.f), FPlane(1.f, 0.f, 0.f, 0.f), FPlane(0.f, 1.f, 0.f, 0.f),
                     FPlane(0.f, 0.f, 0.f, 1.f));
  const FMatrix View = FTranslationMatrix(-POV.Location) * FInverseRotationMatrix(POV.Rotation) * Axes;
  const FLOAT Aspect = ViewTarget.AspectRatio > 0.f ? ViewTarget.AspectRatio : DefaultAspectRatio;
  const FLOAT HalfFOV = POV.FOV * (FLOAT)PI / 360.f;
  return View * FPerspectiveMatrix(HalfFOV, Aspect, 1.f, mNearClipPlane);
}

FVector AGloamCamera::GetViewForward() const { return FRotationMatrix(CameraCache.POV.Rotation).GetAxis(0); }

FVector AGloamCamera::GetViewUp() const { return FRotationMatrix(CameraCache.POV.Rotation).GetAxis(2); }

UGloamCameraModifier_CameraShake* AGloamCamera::GetGloamShakeModifier() const {
  return Cast<UGloamCameraModifier_CameraShake>(CameraShakeCamMod);
}

void AGloamCamera::ResetCamera() {
  if (UGloamCameraModifier_CameraShake* Shakes = GetGloamShakeModifier()) Shakes->RemoveAllCameraShakes();
}

AGloamCamera* GetGloamCamera(const AController* _Controller) {
  const APlayerController* Player = Cast<APlayerController>(const_cast<AController*>(_Controller));
  return Player ? Cast<AGloamCamera>(Player->PlayerCamera) : nullptr;
}

UGloamCameraModifier_CameraShake* GetGloamCameraShakeModifier(const AController* _Controller) {
  if (AGloamCamera* Camera = GetGloamCamera(_Controller)) return Camera->GetGloamShakeModifier();
  const APlayerController* Player = Cast<APlayerController>(const_cast<AController*>(_Controller));
  return Player && Player->PlayerCamera ? Cast<UGloamCameraModifier_CameraShake>(Player->PlayerCamera->CameraShakeCamMod)
                                        : nullptr;
}
