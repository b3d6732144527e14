// Where HUD widgets that mark things in the world go on screen: a world position projected through
// the local player's camera, kept on a circle round the screen centre when it is behind the camera
// or far off screen (so a marker never disappears), and the conversions between normalised screen
// coordinates (-1..1, y down), viewport pixels and the HUD movie's frame.
#pragma once

#include "UnVector.h"

class UGFxMoviePlayer;

// The clip-space position of the point under the local camera's view-projection (its y scaled
// from the HUD's display region to the main one); TRUE when it lies inside the view volume. The
// output may be null. FALSE, (0, 0, 0, 0), without a local player's camera.
UBOOL ProjectToClip(const FVector& _WorldPos, FVector4* _OutClip);
// The point's normalised screen position, on the screen edge circle of radius _Limit × 1.4142 when
// it is behind the camera or beyond it, clamped to ±_Limit; the result of ProjectToClip.
UBOOL PlaceOnScreenEdge(const FVector& _WorldPos, FVector2D& _OutScreen, FLOAT _Limit);
// Between normalised coordinates and pixels of the viewport size in force at the first call of
// each (they keep it).
FVector2D NormalisedToPixels(const FVector2D& _Normalised);
FVector2D PixelsToNormalised(const FVector2D& _Pixels);
// A viewport pixel in the movie's visible frame.
FVector2D PixelsToMovieFrame(const FVector2D& _Pixels, const UGFxMoviePlayer* _Movie);
FVector2D ClampToViewport(const FVector2D& _Pixels);
// The point of the plane the UI smoke lens effect is drawn on.
FVector PixelsToSmokePlane(const FVector2D& _Pixels);
// The mouse in viewport pixels, as the game viewport reports it.
FVector2D GetMousePosition();
// The HUD-rectangle switch of the engine's movie players (the port's multi-display HUD).
void SetHUDRectangleMode(INT _Value);
// The viewport size the placement reads: the engine's resolution setting.
void GetPlacementViewportSize(FLOAT& _OutWidth, FLOAT& _OutHeight);
