/*
 * Draws debug shapes through the world's batcher that matches the requested persistence and
 * lifetime. Both functions share one lookup and draw nothing when there is no world.
 */
#include "GloamDebugDraw.h"

#include "UnWorld.h"

namespace {
FDebugDrawRecorder* FindBatcher(UBOOL _bPersistent, FLOAT _LifeTime) {
  return GWorld ? &GWorld->DebugDraw.GetBatcher(_bPersistent, _LifeTime) : nullptr;
}
}  // namespace

void DrawDebugSphere(const FVector& _Center, FLOAT _Radius, INT _Segments, const FColor& _Color, UBOOL _bPersistent,
                     FLOAT _LifeTime) {
  if (FDebugDrawRecorder* Batcher = FindBatcher(_bPersistent, _LifeTime))
    Batcher->DrawSphere(_Center, _Radius, FLinearColor(_Color), _Segments, SDPG_World, 0.f, _LifeTime);
}

void DrawDebugHorizontalCircle(const FVector& _Center, FLOAT _Radius, INT _Segments, const FColor& _Color,
                               UBOOL _bPersistent, FLOAT _LifeTime) {
  // The circle is spanned by the world's X and Y axes, so it lies flat at the centre's height.
  if (FDebugDrawRecorder* Batcher = FindBatcher(_bPersistent, _LifeTime))
    Batcher->DrawCircle(_Center, FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FLinearColor(_Color), _Radius, _Segments,
                        SDPG_World, 0.f, _LifeTime);
}
