// The game's debug drawing through the world's line batchers: shapes drawn with a life time stay
// that long (the persistent batcher), those without it one frame. Nothing without a world.
#pragma once

#include "UnColor.h"
#include "UnMath.h"

// Three circles, in the XY, XZ and YZ planes.
void DrawDebugSphere(const FVector& _Center, FLOAT _Radius, INT _Segments, const FColor& _Color, UBOOL _bPersistent,
                     FLOAT _LifeTime);
// A full circle around the vertical axis.
void DrawDebugHorizontalCircle(const FVector& _Center, FLOAT _Radius, INT _Segments, const FColor& _Color,
                               UBOOL _bPersistent, FLOAT _LifeTime);
