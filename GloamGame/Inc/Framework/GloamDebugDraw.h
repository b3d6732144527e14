// The game's debug drawing through the world's line batchers: into the current render group of
// the world's debug game component when it exists, else shapes drawn with a life time (or
// persistent ones) stay that long in the persistent batcher and the others one frame. Nothing
// without a world.
#pragma once

#include "UnColor.h"
#include "UnMath.h"
#include "UnName.h"

// Three circles, in the XY, XZ and YZ planes.
void DrawDebugSphere(const FVector& _Center, FLOAT _Radius, INT _Segments, const FColor& _Color, UBOOL _bPersistent,
                     FLOAT _LifeTime);
// A full circle around the vertical axis.
void DrawDebugHorizontalCircle(const FVector& _Center, FLOAT _Radius, INT _Segments, const FColor& _Color,
                               UBOOL _bPersistent, FLOAT _LifeTime);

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
