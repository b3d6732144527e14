// The game's debug drawing through the world's line batchers: into the current render group of
// the world's debug game component when it exists, else shapes drawn with a life time (or
// persistent ones) stay that long in the persistent batcher and the others one frame. Nothing
// without a world.
#pragma once

#include "UnColor.h"
#include "UnMath.h"
#include "UnName.h"
#include "UnRotator.h"
#include "UnString.h"

void DrawDebugLine(const FVector& _Start, const FVector& _End, const FColor& _Color, UBOOL _bPersistent, FLOAT _LifeTime,
                   FLOAT _Thickness = 0.f, BYTE _DepthPriority = 0);
void DrawDebugPoint(const FVector& _Position, const FColor& _Color, FLOAT _Size, UBOOL _bPersistent, FLOAT _LifeTime,
                    BYTE _DepthPriority = 0);
// Rings and vertical lines of a cylinder round the centre (through the transform's rotation).
void DrawDebugCylinder(const FVector& _Center, FLOAT _Radius, FLOAT _HalfHeight, const FMatrix& _Transform,
                       const FColor& _Color, INT _Segments, UBOOL _bPersistent, FLOAT _LifeTime);
// A circle in the plane of the two axes.
void DrawDebugCircle(const FVector& _Center, const FVector& _XAxis, const FVector& _YAxis, const FColor& _Color,
                     FLOAT _Radius, INT _Segments, FLOAT _Thickness, FLOAT _LifeTime);
// Three circles, in the XY, XZ and YZ planes.
void DrawDebugSphere(const FVector& _Center, FLOAT _Radius, INT _Segments, const FColor& _Color, UBOOL _bPersistent,
                     FLOAT _LifeTime);
// A full circle around the vertical axis.
void DrawDebugHorizontalCircle(const FVector& _Center, FLOAT _Radius, INT _Segments, const FColor& _Color,
                               UBOOL _bPersistent, FLOAT _LifeTime);

// The three axes of a rotation from a point: X red, Y green, Z blue, each _Size long.
void DrawDebugAxes(const FVector& _Location, const FRotator& _Rotation, FLOAT _Size, UBOOL _bPersistent = FALSE,
                   FLOAT _LifeTime = 0.f);

// A line from start to end with a four-line head: each head line runs from the end 5 units back
// along the direction turned 45 degrees either way about the two axes square to it.
void DrawDebugArrow(const FVector& _Start, const FVector& _End, const FColor& _Color, BYTE _DepthPriority = 0,
                    FLOAT _LifeTime = 0.f, FLOAT _Thickness = 0.f);
// Screen text for debugging: this build shows none, so it draws nothing.
void DrawDebugText2D(const FString& _Text, const FColor& _Color, const FVector2D& _ScreenOffset = FVector2D(0.f, 0.f),
                     const FVector& _Location = FVector(0.f, 0.f, 0.f));

// What is drawn while it lives goes to the render group of that name, kept _Duration seconds after
// its last record went (negative: kept).
class FScopedDebugRenderGroup {
public:
  FScopedDebugRenderGroup(FName _Name, FLOAT _Duration);
  ~FScopedDebugRenderGroup();
  FScopedDebugRenderGroup(const FScopedDebugRenderGroup&) = delete;
  FScopedDebugRenderGroup& operator=(const FScopedDebugRenderGroup&) = delete;

private:
  FName mName;
};
