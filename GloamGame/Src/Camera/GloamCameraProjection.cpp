// The player camera's view and projection: the matrices it rebuilds every frame, the conversions
// between world and screen, and the axes of the view and of the hero's camera bone.
#include "GloamCamera.h"

#include "Camera/GloamCameraBehavior.h"
#include "CoreSwitches.h"
#include "GloamDebugDraw.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Targeting/GloamTargetingScreen.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

namespace {

// Rows (0, 1, 0, 0), (0, 0, 1, 0), (1, 0, 0, 0): the camera's axes (right, up, forward) from the
// engine's (forward, right, up).
const FMatrix CameraAxes(FPlane(0.f, 1.f, 0.f, 0.f), FPlane(0.f, 0.f, 1.f, 0.f), FPlane(1.f, 0.f, 0.f, 0.f),
                         FPlane(0.f, 0.f, 0.f, 1.f));
// Its inverse: a view point gets (right, up, forward) components.
const FMatrix ViewAxes(FPlane(0.f, 0.f, 1.f, 0.f), FPlane(1.f, 0.f, 0.f, 0.f), FPlane(0.f, 1.f, 0.f, 0.f),
                       FPlane(0.f, 0.f, 0.f, 1.f));

// Rows are the matrix's axes and origin here, since the engine multiplies row vectors from the
// left: row 0 is where the x axis ends up, row 3 is the translation.
FVector Row(const FMatrix& _Matrix, INT _Row) { return FVector(_Matrix.M[_Row][0], _Matrix.M[_Row][1], _Matrix.M[_Row][2]); }

// The bone's axes in the camera's convention: rows (-Z, X, -Y, origin).
FMatrix BoneToCamera(const FMatrix& _Bone) {
  // The swap keeps the handedness: -Z cross X is -Y, just as the engine's forward cross right is
  // up. Mirrored axes could not be turned into a rotator. The rows come out in the engine's order
  // (forward, right, up), not in the order of CameraAxes.
  const FVector X = Row(_Bone, 0), Y = Row(_Bone, 1), Z = Row(_Bone, 2);
  return FMatrix(-Z, X, -Y, Row(_Bone, 3));
}

}  // namespace

// Returns FALSE only for a viewport whose width or height is not positive, and the outputs hold
// that size even then. Both other outcomes, a viewport with a size and the engine's resolution,
// return TRUE.
UBOOL AGloamCamera::GetProjectionViewportSize(FLOAT& _OutWidth, FLOAT& _OutHeight) const {
  const APlayerController* Owner = PCOwner;
  const ULocalPlayer* Player = Owner ? Cast<ULocalPlayer>(Owner->Player) : nullptr;
  // A viewport of no size (a minimised window) has no aspect.
  if (Player && Player->ViewportClient && Player->ViewportClient->Viewport) {
    FVector2D Size;
    Player->ViewportClient->GetViewportSize(Size);
    _OutWidth = Size.X;
    _OutHeight = Size.Y;
    return _OutWidth > 0.f && _OutHeight > 0.f;
  }
  // A camera no viewport shows (a tool's, a headless player's) projects at the engine's
  // resolution.
  INT Width, Height;
  GetEngineResolution(Width, Height);
  _OutWidth = (FLOAT)Width;
  _OutHeight = (FLOAT)Height;
  return TRUE;
}

void AGloamCamera::UpdateProjection() {
  FLOAT Width = 0.f, Height = 0.f;
  // A viewport of no size has no aspect: the last projection stays.
  if (!GetProjectionViewportSize(Width, Height)) return;
  // The factor is pi / 360, so this is the tangent of half the horizontal field of view: 90
  // degrees gives tan(45) = 1.
  const FLOAT t = appTan(CameraCache.POV.FOV * 3.1415927f * 0.0027777778f);
  if (t == 0.f) return;
  const FLOAT N = GetNearClipDistance();
  // The horizontal scale comes from the field of view and the vertical one follows the aspect: at
  // 90 degrees and 1920 by 1080 they are 1 and 1.78. Clip z is 0.999 * (forward - N) and clip w is
  // forward, so z is 0 at the near plane and negative in front of it. There is no far plane, as z
  // / w only tends to 0.999.
  ProjectionMatrix = FMatrix(FPlane(1.f / t, 0.f, 0.f, 0.f), FPlane(0.f, 1.f / t * Width / Height, 0.f, 0.f),
                             FPlane(0.f, 0.f, 0.999f, 1.f), FPlane(0.f, 0.f, -0.999f * N, 0.f));
}

// The rows end up as the world's right, up, forward and location of the camera, and
// NormalisedToWorld reads them in that order.
void AGloamCamera::UpdateCameraToWorld() {
  CameraToWorld = CameraAxes * FRotationMatrix(CameraCache.POV.Rotation) * FTranslationMatrix(CameraCache.POV.Location);
}

// The view undoes the camera's placing in reverse: first the translation, then the rotation, whose
// transpose is its inverse. It multiplies in the stored ProjectionMatrix, so UpdateProjection has
// to run first for a change of field of view to show in the same frame.
void AGloamCamera::UpdateViewProjection() {
  const FMatrix View = FTranslationMatrix(-CameraCache.POV.Location) * FRotationMatrix(CameraCache.POV.Rotation).Transpose() * ViewAxes;
  ViewProjection = View * ProjectionMatrix;
}

// The result runs from -1 to 1 across the screen, with x to the right and y up, and lies beyond
// that range for points off the screen. Behind the camera clip w is negative and would mirror the
// point: with x 5 and w -10 the division gives 0.5 here, not -0.5.
FVector AGloamCamera::WorldToNormalised(const FVector& _Point) const {
  const FVector4 Clip = ViewProjection.TransformFVector4(FVector4(_Point, 1.f));
  // Nearer than the near plane (behind the camera too) the point keeps its side of the screen.
  const FLOAT Divisor = Clip.Z >= 0.f ? Clip.W : std::fabs(Clip.W);
  // A point in the camera's own plane has no projection and is reported at the screen's centre.
  if (Divisor == 0.f) return FVector(0.f, 0.f, 0.f);
  return FVector(Clip.X / Divisor, Clip.Y / Divisor, 0.f);
}

FVector AGloamCamera::WorldToPixels(const FVector& _Point) const {
  const FVector Normalised = WorldToNormalised(_Point);
  FLOAT Width = 0.f, Height = 0.f;
  GetProjectionViewportSize(Width, Height);
  // Pixel rows count downwards, hence the flipped y: at 1920 by 1080 the normalised point (0.5,
  // 0.5) lands on (1440, 270).
  return FVector((Normalised.X + 1.f) * Width * 0.5f, (1.f - Normalised.Y) * Height * 0.5f, 0.f);
}

// The z of the input is a distance beyond the near plane in world units, not a depth buffer value.
// Dividing by the projection's scales undoes the perspective: at 90 degrees the horizontal scale
// is 1, so x = 1 at a distance of 100 lies 100 units to the right of the view's axis.
FVector AGloamCamera::NormalisedToWorld(const FVector& _Normalised) const {
  const FLOAT D = GetNearClipDistance() + _Normalised.Z;
  const FLOAT A = ProjectionMatrix.M[0][0] != 0.f ? D / ProjectionMatrix.M[0][0] * _Normalised.X : 0.f;
  const FLOAT B = ProjectionMatrix.M[1][1] != 0.f ? D / ProjectionMatrix.M[1][1] * _Normalised.Y : 0.f;
  return Row(CameraToWorld, 0) * A + Row(CameraToWorld, 1) * B + Row(CameraToWorld, 2) * D + Row(CameraToWorld, 3);
}

// Pixels are measured at the engine's resolution: x 0 becomes -1 and x equal to the width becomes
// 1, with y flipped. The z passes through as the distance beyond the near plane.
FVector AGloamCamera::PixelsToWorld(const FVector& _Pixels) const {
  INT Width, Height;
  GetEngineResolution(Width, Height);
  return NormalisedToWorld(FVector(_Pixels.X * 2.f / Width - 1.f, 1.f - _Pixels.Y * 2.f / Height, _Pixels.Z));
}

FLOAT AGloamCamera::GetNearPlaneHalfWidth() const {
  return GetNearClipDistance() * appTan(CameraCache.POV.FOV * 0.5f * 0.017453292f);
}

FVector AGloamCamera::GetCameraUp() const { return FRotationMatrix(CameraCache.POV.Rotation).GetAxis(2); }
FVector AGloamCamera::GetCameraRight() const { return FRotationMatrix(CameraCache.POV.Rotation).GetAxis(1); }
FVector AGloamCamera::GetCameraForward() const { return FRotationMatrix(CameraCache.POV.Rotation).GetAxis(0); }

// On FALSE the output is left untouched, so the callers below must test the result before they
// read the matrix. They then fall back to the camera's own axes, location or rotation.
UBOOL AGloamCamera::GetCameraBoneMatrix(FMatrix& _OutMatrix) const {
  const AGloamPlayerController* Owner = Cast<AGloamPlayerController>(PCOwner);
  const AGloamPawn_Hero* Hero = Owner ? Owner->GetHero() : nullptr;
  if (!Hero || !Hero->Mesh || CameraBoneIndex == INDEX_NONE) return FALSE;
  _OutMatrix = Hero->Mesh->GetBoneMatrix(CameraBoneIndex);
  return TRUE;
}

FVector AGloamCamera::GetCameraBoneForward() const {
  FMatrix Bone;
  return GetCameraBoneMatrix(Bone) ? Row(BoneToCamera(Bone), 0) : GetCameraForward();
}

FVector AGloamCamera::GetCameraBoneRight() const {
  FMatrix Bone;
  return GetCameraBoneMatrix(Bone) ? Row(BoneToCamera(Bone), 1) : GetCameraRight();
}

FVector AGloamCamera::GetCameraBoneUp() const {
  FMatrix Bone;
  return GetCameraBoneMatrix(Bone) ? Row(BoneToCamera(Bone), 2) : GetCameraUp();
}

FVector AGloamCamera::GetCameraBoneLocation() const {
  FMatrix Bone;
  return GetCameraBoneMatrix(Bone) ? Bone.GetOrigin() : CameraCache.POV.Location;
}

FRotator AGloamCamera::GetCameraBoneRotation() const {
  FMatrix Bone;
  if (!GetCameraBoneMatrix(Bone)) return CameraCache.POV.Rotation;
  // Going through a rotator drops the bone's origin and scale, so that only pure axes are swapped.
  const FMatrix Turned = FRotationMatrix(Bone.Rotator());
  return BoneToCamera(Turned).Rotator();
}

FLOAT AGloamCamera::GetFOVRatio() const { return NormalFOV != 0.f ? mPOV.FOV / NormalFOV : 0.f; }

// Gives 0 at NormalFOV and 1 at ZoomedFOV: with 90 and 50, a current value of 60 gives 1 - 10 / 40
// = 0.75. A zoomed angle that is not narrower than the normal one counts as no zoom, which also
// avoids a division by zero.
FLOAT AGloamCamera::GetZoomBlend() const {
  if (NormalFOV <= ZoomedFOV) return 0.f;
  const FLOAT t = 1.f - (mPOV.FOV - ZoomedFOV) / (NormalFOV - ZoomedFOV);
  if (t > 1.f) return 1.f;
  return t >= 0.f ? t : 0.f;
}

BYTE AGloamCamera::GetCurrentBehaviourKind() const {
  const UGloamCameraBehavior* Current = GetCurrentBehavior();
  return Current ? Current->mBehaviorKind : 0;
}

// Index 0 is the side at +1 and index 1 the side at -1. Depth 1 lies on the near plane and depth 0
// lies 100 units beyond it. The corners come from the stored matrices, so the drawing shows the
// view as it was last rebuilt.
void AGloamCamera::DrawViewFrustum() const {
  FVector Corners[2][2][2];
  for (INT X = 0; X < 2; ++X)
    for (INT Y = 0; Y < 2; ++Y)
      for (INT Depth = 0; Depth < 2; ++Depth)
        Corners[X][Y][Depth] = NormalisedToWorld(FVector(X ? -1.f : 1.f, Y ? -1.f : 1.f, Depth ? 0.f : 100.f));
  const FColor Blue(0, 0, 255, 255);
  auto Line = [&](const FVector& _A, const FVector& _B) { DrawDebugLine(_A, _B, Blue, FALSE, 0.f, 1.f, 0, nullptr); };
  // Between the two depths, then of constant x, then of constant y.
  for (INT X = 0; X < 2; ++X)
    for (INT Y = 0; Y < 2; ++Y) Line(Corners[X][Y][0], Corners[X][Y][1]);
  for (INT X = 0; X < 2; ++X)
    for (INT Depth = 0; Depth < 2; ++Depth) Line(Corners[X][0][Depth], Corners[X][1][Depth]);
  for (INT Y = 0; Y < 2; ++Y)
    for (INT Depth = 0; Depth < 2; ++Depth) Line(Corners[0][Y][Depth], Corners[1][Y][Depth]);
}
