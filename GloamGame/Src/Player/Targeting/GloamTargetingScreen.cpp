/*
 * Converts world positions and aim angles into screen measurements at the configured resolution.
 * GetAimScreenOffset places a point ahead of the camera and passes it to GetScreenRadius, which
 * projects two points and measures the pixels between them. Both read the resolution afresh on
 * each call.
 */
#include "Targeting/GloamTargetingScreen.h"

#include "GloamCamera.h"
#include "PortServices.h"
#include "UnConfig.h"
#include "UnMatrix.h"

void GetEngineResolution(INT& _OutWidth, INT& _OutHeight) {
  _OutWidth = 1280;
  _OutHeight = 720;
  if (GConfig) {
    GConfig->GetInt(TEXT("SystemSettings"), TEXT("ResX"), _OutWidth, GEngineIni);
    GConfig->GetInt(TEXT("SystemSettings"), TEXT("ResY"), _OutHeight, GEngineIni);
  }
  // One unusable dimension replaces both, so a configured width is never paired with a default
  // height.
  if (_OutWidth <= 0 || _OutHeight <= 0) {
    _OutWidth = 1280;
    _OutHeight = 720;
  }
}

namespace {

FVector2D ProjectToScreen(const FMatrix& _ViewProjection, const FVector& _Point, INT _Width, INT _Height) {
  const FVector4 Clip = _ViewProjection.TransformFVector4(FVector4(_Point, 1.f));
  // A point on the camera's plane has no projection; it stays at the centre.
  const FLOAT InvW = Clip.W != 0.f ? 1.f / Clip.W : 0.f;
  // Clip coordinates of -1 to 1 become 0 to the full size, with Y flipped because screen rows
  // count downwards.
  return FVector2D((1.f + Clip.X * InvW) * 0.5f * _Width, (1.f - Clip.Y * InvW) * 0.5f * _Height);
}

}  // namespace

void GetScreenRadius(const AGloamCamera& _Camera, const FVector& _Point, FLOAT _Radius, FVector2D& _OutScreenPosition,
                     FLOAT& _OutScreenRadius) {
  INT Width, Height;
  GetEngineResolution(Width, Height);
  const FMatrix ViewProjection = _Camera.GetViewProjectionMatrix();
  _OutScreenPosition = ProjectToScreen(ViewProjection, _Point, Width, Height);
  // The cross product is perpendicular to the line of sight, so the second point is offset
  // sideways rather than in depth.
  const FVector Side = ((_Point - _Camera.GetViewLocation()) ^ FVector(0.f, 1.f, 0.f)).SafeNormal();
  const FVector2D Edge = ProjectToScreen(ViewProjection, _Point + Side * _Radius, Width, Height);
  _OutScreenRadius = (Edge - _OutScreenPosition).Size();
}

FVector GetAimScreenOffset(FLOAT _AngleDegrees, const AGloamCamera& _Camera) {
  const FLOAT Tangent = appTan(_AngleDegrees * 0.017453292f);
  // The port's display distance: nearer on its stereo display.
  const FLOAT Distance = GetPortServices().GetPortDisplayOption() ? 4.f : 5.f;
  const FVector Point = _Camera.GetViewLocation() + _Camera.GetCameraForward() * Distance;
  FVector2D ScreenPosition;
  FLOAT ScreenRadius = 0.f;
  GetScreenRadius(_Camera, Point, Distance * Tangent, ScreenPosition, ScreenRadius);
  INT Width, Height;
  GetEngineResolution(Width, Height);
  // The measured radius is a length without sign, so the angle's sign is restored here. At a
  // height of 720, 180 pixels become 0.5, or -0.5 for a negative angle.
  const FLOAT Sign = _AngleDegrees > 0.f ? 1.f : (_AngleDegrees < 0.f ? -1.f : 0.f);
  return FVector(0.f, ScreenRadius / (Height * 0.5f) * Sign, 0.f);
}
