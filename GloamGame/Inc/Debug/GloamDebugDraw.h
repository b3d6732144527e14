// The game's debug drawing through the world's line batchers. A batcher passed by the caller gets
// the records; otherwise they go into the current group of the world's debug game component when
// it exists, else into the batcher GetDebugLineBatcher picks for their life time. Nothing without
// a world. Shapes are drawn as lines; a segment count below 1 draws no ring.
#pragma once

#include "UnArray.h"
#include "UnColor.h"
#include "UnMath.h"
#include "UnName.h"
#include "UnRotator.h"
#include "UnString.h"

class FBox;
class FDebugDrawRecorder;
class FTexture;

// The world's batcher for records of that life time: the persistent one when it is not 0
// (negative: kept until flushed), else the frame's. Null without a world.
FDebugDrawRecorder* GetDebugLineBatcher(FLOAT _LifeTime);

void DrawDebugLine(const FVector& _Start, const FVector& _End, const FColor& _Color, UBOOL _bPersistent, FLOAT _LifeTime,
                   FLOAT _Thickness = 0.f, BYTE _DepthPriority = 0, FDebugDrawRecorder* _Batcher = nullptr);
void DrawDebugPoint(const FVector& _Position, const FColor& _Color, FLOAT _Size, UBOOL _bPersistent, FLOAT _LifeTime,
                    BYTE _DepthPriority = 0, FDebugDrawRecorder* _Batcher = nullptr);
// A camera-facing icon (waypoints use 30 × 30).
void DrawDebugSprite(const FVector& _Position, FLOAT _Width, FLOAT _Height, const FTexture* _Texture,
                     const FColor& _Color, BYTE _Option, FLOAT _LifeTime, FDebugDrawRecorder* _Batcher = nullptr);
// Rings and vertical lines of a cylinder round the centre (through the transform's rotation).
void DrawDebugCylinder(const FVector& _Center, FLOAT _Radius, FLOAT _HalfHeight, const FMatrix& _Transform,
                       const FColor& _Color, INT _Segments, UBOOL _bPersistent, FLOAT _LifeTime,
                       FDebugDrawRecorder* _Batcher = nullptr);
// A circle in the plane of the two axes (depth priority 1: the world's group).
void DrawDebugCircle(const FVector& _Center, const FVector& _XAxis, const FVector& _YAxis, const FColor& _Color,
                     FLOAT _Radius, INT _Segments, FLOAT _Thickness, FLOAT _LifeTime, BYTE _DepthPriority = 1,
                     FDebugDrawRecorder* _Batcher = nullptr);
// Three circles, in the XY, XZ and YZ planes.
void DrawDebugSphere(const FVector& _Center, FLOAT _Radius, INT _Segments, const FColor& _Color, UBOOL _bPersistent,
                     FLOAT _LifeTime, FDebugDrawRecorder* _Batcher = nullptr);
// A full circle around the vertical axis.
void DrawDebugHorizontalCircle(const FVector& _Center, FLOAT _Radius, INT _Segments, const FColor& _Color,
                               UBOOL _bPersistent, FLOAT _LifeTime);
// The 12 edges of the box through the transform.
void DrawDebugBox(const FBox& _Box, const FMatrix& _Transform, const FColor& _Color, BYTE _DepthPriority = 0,
                  FLOAT _LifeTime = 0.f, FLOAT _Thickness = 0.f, FDebugDrawRecorder* _Batcher = nullptr);
// The transform's three axes from its origin, each _Length long, in their colours.
void DrawDebugCoordinateSystem(const FMatrix& _Transform, FLOAT _Length, const FColor& _XColor, const FColor& _YColor,
                               const FColor& _ZColor, BYTE _DepthPriority = 0, FLOAT _LifeTime = 0.f,
                               FLOAT _Thickness = 0.f, FDebugDrawRecorder* _Batcher = nullptr);
// The three axes of a rotation from a point: X red, Y green, Z blue, each _Size long.
void DrawDebugAxes(const FVector& _Location, const FRotator& _Rotation, FLOAT _Size, UBOOL _bPersistent = FALSE,
                   FLOAT _LifeTime = 0.f);

// A line from start to end with a four-line head: each head line runs from the end 5 units back
// along the direction turned 45 degrees either way about the two axes square to it.
void DrawDebugArrow(const FVector& _Start, const FVector& _End, const FColor& _Color, BYTE _DepthPriority = 0,
                    FLOAT _LifeTime = 0.f, FLOAT _Thickness = 0.f, FDebugDrawRecorder* _Batcher = nullptr);
// Each triangle's three edges through the transform (zero-length edges skipped); without
// triangles, a line between every pair of vertices.
void DrawDebugMeshEdges(const TArray<FVector>& _Vertices, const TArray<INT>* _Triangles, const FMatrix& _Transform,
                        const FColor& _Color, BYTE _DepthPriority = 0, FLOAT _LifeTime = 0.f, FLOAT _Thickness = 0.f,
                        FDebugDrawRecorder* _Batcher = nullptr);
// A fan of _Segments solid triangles of _AngleDegrees around the axis; snapped to the ground, each
// vertex sits on what a vertical trace from 150 above to 100 below finds, 0.1 off it. Nothing for
// 4 segments or fewer, or a radius not above 0.
void DrawDebugSector(const FVector& _Center, const FVector& _Axis, FLOAT _Radius, const FColor& _Color,
                     FLOAT _AngleDegrees, INT _Segments, BYTE _DepthPriority = 0, FLOAT _LifeTime = 0.f,
                     UBOOL _bSnapToGround = FALSE, FDebugDrawRecorder* _Batcher = nullptr);
// A flat disc around the world's Z axis.
void DrawDebugSolidDisc(const FVector& _Center, FLOAT _Radius, const FColor& _Color, INT _Segments,
                        BYTE _DepthPriority = 0, FLOAT _LifeTime = 0.f, UBOOL _bSnapToGround = FALSE,
                        FDebugDrawRecorder* _Batcher = nullptr);

// Screen debugging: this build shows none of it, so these draw nothing.
void DrawDebugText2D(const FString& _Text, const FColor& _Color, const FVector2D& _ScreenOffset = FVector2D(0.f, 0.f),
                     const FVector& _Location = FVector(0.f, 0.f, 0.f));
void DrawDebugRect2D(FLOAT _X, FLOAT _Y, FLOAT _Width, FLOAT _Height, const FColor& _Color);
// A text at a place of the viewport, given as fractions of its width and height.
void PrintDebugMessage(const FString& _Text, const FVector2D& _Position, const FColor& _Color);

// Makes the named group of the world's debug game component current (opening it, kept _Scale
// seconds after its last record went, when new) / returns to the group current before it.
void PushDebugGroup(FName _Name, FLOAT _Scale);
void PopDebugGroup(FName _Name);

// What is drawn while it lives goes to the group of that name (PushDebugGroup / PopDebugGroup).
class FScopedDebugRenderGroup {
public:
  FScopedDebugRenderGroup(FName _Name, FLOAT _Duration);
  ~FScopedDebugRenderGroup();
  FScopedDebugRenderGroup(const FScopedDebugRenderGroup&) = delete;
  FScopedDebugRenderGroup& operator=(const FScopedDebugRenderGroup&) = delete;

private:
  FName mName;
};
