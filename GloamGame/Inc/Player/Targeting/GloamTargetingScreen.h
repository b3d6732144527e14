// Screen measures of the targeting and the aim: how large a sphere looks from the player's camera.
#pragma once

#include "CoreTypes.h"
#include "UnVector.h"

class AGloamCamera;

// The engine's screen resolution, as its viewport takes it (1280 x 720 when unset or invalid).
void GetEngineResolution(INT& _OutWidth, INT& _OutHeight);

// The point projected to the screen (pixels of the engine's resolution, y down) and the screen
// distance to the projection of the point moved by the radius sideways to the view.
void GetScreenRadius(const AGloamCamera& _Camera, const FVector& _Point, FLOAT _Radius, FVector2D& _OutScreenPosition,
                     FLOAT& _OutScreenRadius);
// The vertical screen offset (a fraction of half the screen height, signed as the angle) of a
// point seen the angle (degrees) off the view axis at the port's display distance.
FVector GetAimScreenOffset(FLOAT _AngleDegrees, const AGloamCamera& _Camera);
