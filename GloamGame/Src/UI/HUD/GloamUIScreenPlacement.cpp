/*
 * Converts between world positions, normalised screen coordinates, viewport pixels and a movie's
 * own frame. A world point goes through ProjectToClip into PlaceOnScreenEdge, which yields
 * normalised coordinates with y pointing down; NormalisedToPixels and PixelsToMovieFrame then
 * carry it on to a clip. The half sizes behind the normalised conversions are read once and kept,
 * while GetPlacementViewportSize asks the engine on each call.
 */
#include "HUD/GloamUIScreenPlacement.h"

#include "GloamCamera.h"
#include "UnPawn.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "GloamUIComponentManager.h"
#include "PortServices.h"
#include "Targeting/GloamTargetingScreen.h"
#include "UnGFxObjects.h"
#include "UnMatrix.h"

#include <cmath>

namespace {

AGloamCamera* LocalCamera() {
  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  return Player ? GetGloamCamera(Player) : nullptr;
}

// The y factor of a HUD on another display than the main one.
FLOAT DisplayRegionFactor() {
  IPortServices& Port = GetPortServices();
  FPortDisplayRegion Main, Hud;
  Port.FindDisplayRegion(0, Main);
  Port.FindDisplayRegion(Port.GetHudRegionId(), Hud);
  // An empty region gives 1, which leaves y alone and avoids a division by zero. A 1920x1080 main
  // region with a 1280x960 HUD region gives 1.125 / 1.5 = 0.75.
  if (Main.Width <= 0 || Main.Height <= 0 || Hud.Width <= 0 || Hud.Height <= 0) return 1.f;
  return ((FLOAT)Main.Height / (FLOAT)Hud.Height) / ((FLOAT)Main.Width / (FLOAT)Hud.Width);
}

FVector2D FlatNormal(const FVector& _Vector) {
  const FVector2D Flat(_Vector.X, _Vector.Y);
  const FLOAT SizeSquared = Flat.X * Flat.X + Flat.Y * Flat.Y;
  if (SizeSquared <= 1e-8f) return Flat;
  const FLOAT Scale = 1.f / std::sqrt(SizeSquared);
  return FVector2D(Flat.X * Scale, Flat.Y * Scale);
}

FLOAT Heading(const FVector2D& _Direction) {
  // Rounding can push the x of a unit vector just past 1, where acos has no result. The angle is
  // in radians, from -PI to PI: (0, -1) gives -PI / 2.
  const FLOAT Angle = std::acos(Clamp(_Direction.X, -1.f, 1.f));
  return _Direction.Y < 0.f ? -Angle : Angle;
}

UBOOL GHalfSizeForPixels = FALSE;
FLOAT GHalfWidthForPixels = 0.f, GHalfHeightForPixels = 0.f;
UBOOL GHalfSizeForNormalised = FALSE;
FLOAT GHalfWidthForNormalised = 0.f, GHalfHeightForNormalised = 0.f;

void CacheHalfSize(UBOOL& _bCached, FLOAT& _OutHalfWidth, FLOAT& _OutHalfHeight) {
  if (_bCached) return;
  INT Width, Height;
  GetEngineResolution(Width, Height);
  // Halved as integers: a width of 1365 gives 682.
  _OutHalfWidth = (FLOAT)(Width / 2);
  _OutHalfHeight = (FLOAT)(Height / 2);
  _bCached = TRUE;
}

}  // namespace

void GetPlacementViewportSize(FLOAT& _OutWidth, FLOAT& _OutHeight) {
  INT Width, Height;
  GetEngineResolution(Width, Height);
  _OutWidth = (FLOAT)Width;
  _OutHeight = (FLOAT)Height;
}

UBOOL ProjectToClip(const FVector& _WorldPos, FVector4* _OutClip) {
  const AGloamCamera* Camera = LocalCamera();
  if (!Camera) {
    if (_OutClip) *_OutClip = FVector4(0.f, 0.f, 0.f, 0.f);
    return FALSE;
  }
  FVector4 Clip = Camera->GetViewProjectionMatrix().TransformFVector4(FVector4(_WorldPos, 1.f));
  Clip.Y *= DisplayRegionFactor();
  if (_OutClip) *_OutClip = Clip;
  // These strict tests can only pass with W above 0, so a point behind the camera is never inside.
  return -Clip.W < Clip.X && Clip.X < Clip.W && -Clip.W < Clip.Y && Clip.Y < Clip.W && -Clip.W < Clip.Z && Clip.Z < Clip.W;
}

UBOOL PlaceOnScreenEdge(const FVector& _WorldPos, FVector2D& _OutScreen, FLOAT _Limit) {
  _OutScreen = FVector2D(0.f, 0.f);
  FVector4 Clip(0.f, 0.f, 0.f, 0.f);
  const UBOOL bInside = ProjectToClip(_WorldPos, &Clip);

  const AGloamPlayerController* Player = GetLocalGloamPlayerController();
  const APawn* Pawn = Player ? Player->Pawn : nullptr;
  const AGloamCamera* Camera = LocalCamera();
  const FVector2D D = FlatNormal(_WorldPos - (Pawn ? Pawn->Location : FVector(0.f, 0.f, 0.f)));
  const FVector2D F = FlatNormal(Camera ? Camera->GetCameraBoneForward() : FVector(1.f, 0.f, 0.f));
  FLOAT A = Heading(F) - Heading(D);
  // Keeps the turn the short way round: headings of 170 and -170 degrees differ by 340, which
  // becomes -20.
  if (A > PI) A -= 2.f * PI;
  if (A < -PI) A += 2.f * PI;
  // The radius of the circle through the corners of the square of half size _Limit.
  const FLOAT R = _Limit * 1.4142f;
  // A compass direction with y up: a target straight ahead lies at the top, one behind at the
  // bottom.
  const FVector2D Q(-std::sin(A) * R, std::cos(A) * R);

  // With W near zero there is nothing to divide by, and the point stays at the centre.
  if (std::fabs(Clip.W) > 1e-4f) {
    FVector2D P(Clip.X / Clip.W, Clip.Y / Clip.W);
    const FLOAT G = std::sqrt(P.X * P.X + P.Y * P.Y);
    if (Clip.W > 0.f && G < R) {
      _OutScreen = P;
    } else {
      // The weight of the projected point against the compass: 1 straight ahead, 1/3 at 90
      // degrees, 0 from 120 degrees on.
      const FLOAT J = Max(std::cos(A) + 0.5f, 0.f) / 1.5f;
      FLOAT t;
      if (Clip.W >= 0.f) {
        // At G = R this is 0 and t is 1, so a point crossing the circle doesn't jump. Farther out
        // t falls towards J.
        const FLOAT g = (G - R) / G;
        t = (1.f - g) + g * J;
      } else {
        // Dividing by a negative W mirrored the point through the centre; this turns it back.
        P = FVector2D(-P.X, -P.Y);
        t = J;
      }
      const FVector2D V(Q.X * (1.f - t) + P.X * t, Q.Y * (1.f - t) + P.Y * t);
      const FLOAT Size = std::sqrt(V.X * V.X + V.Y * V.Y);
      if (Size > 1e-8f) _OutScreen = FVector2D(V.X / Size * R, V.Y / Size * R);
    }
  }
  _OutScreen.X = Clamp(_OutScreen.X, -_Limit, _Limit);
  // Clip space has y up and the screen has y down, hence the sign.
  _OutScreen.Y = Clamp(-_OutScreen.Y, -_Limit, _Limit);
  return bInside;
}

FVector2D NormalisedToPixels(const FVector2D& _Normalised) {
  CacheHalfSize(GHalfSizeForPixels, GHalfWidthForPixels, GHalfHeightForPixels);
  // On a 1920x1080 viewport (0.5, -0.5) becomes (1440, 270).
  return FVector2D(GHalfWidthForPixels * _Normalised.X + GHalfWidthForPixels,
                   GHalfHeightForPixels * _Normalised.Y + GHalfHeightForPixels);
}

FVector2D PixelsToNormalised(const FVector2D& _Pixels) {
  CacheHalfSize(GHalfSizeForNormalised, GHalfWidthForNormalised, GHalfHeightForNormalised);
  if (GHalfWidthForNormalised <= 0.f || GHalfHeightForNormalised <= 0.f) return FVector2D(0.f, 0.f);
  return FVector2D((_Pixels.X - GHalfWidthForNormalised) / GHalfWidthForNormalised,
                   (_Pixels.Y - GHalfHeightForNormalised) / GHalfHeightForNormalised);
}

FVector2D PixelsToMovieFrame(const FVector2D& _Pixels, const UGFxMoviePlayer* _Movie) {
  FLOAT Width, Height;
  GetPlacementViewportSize(Width, Height);
  FLOAT Left = 0.f, Top = 0.f, Right = Width, Bottom = Height;
  if (_Movie) _Movie->GetVisibleFrameRect(Left, Top, Right, Bottom);
  // With a visible frame from 0 to 1280 across a 1920 pixel viewport, pixel 960 lands at 640.
  // Without a movie the pixels come back unchanged.
  return FVector2D((Right - Left) / Width * _Pixels.X + Left, (Bottom - Top) / Height * _Pixels.Y + Top);
}

FVector2D ClampToViewport(const FVector2D& _Pixels) {
  FLOAT Width, Height;
  GetPlacementViewportSize(Width, Height);
  return FVector2D(Max(Min(_Pixels.X, Width), 0.f), Max(Min(_Pixels.Y, Height), 0.f));
}

FVector PixelsToSmokePlane(const FVector2D& _Pixels) {
  FLOAT Width, Height;
  GetPlacementViewportSize(Width, Height);
  // The centre of the viewport maps to (0, 0, 0). Y runs from 75.7 at the left edge to -75.7 at
  // the right, Z from 42.8 at the top to -42.8 at the bottom.
  return FVector(0.f, 75.7f - 151.4f * _Pixels.X / Width, 42.8f - 85.6f * _Pixels.Y / Height);
}

FVector2D GetMousePosition() { return GetGameViewportMousePosition(); }

void SetHUDRectangleMode(INT _Value) { UGFxMoviePlayer::SetHUDRectangleMode(_Value); }
