#include "GloamDebugDraw.h"

#include "GloamDebugGameComponent.h"
#include "UnQuat.h"
#include "UnWorld.h"

namespace {

// Draws through the world's debug game component (into its current render group) when it exists,
// else through the persistent batcher for a life time or a persistent shape, else the frame's.
template <class FDraw> void DrawThroughBatcher(UBOOL _bPersistent, FLOAT _LifeTime, FDraw&& _Draw) {
  if (!GWorld) return;
  if (UGloamDebugGameComponent* Component = GetDebugGameComponent(GWorld)) {
    // The component's records count down from their life time; a negative one stays.
    FDebugDrawRecorder Scratch(TRUE);
    _Draw(Scratch, _bPersistent && _LifeTime <= 0.f ? -1.f : _LifeTime);
    Component->AddRecords(Scratch);
    return;
  }
  _Draw(GWorld->DebugDraw.GetBatcher(_bPersistent, _LifeTime), _LifeTime);
}

}  // namespace

void DrawDebugLine(const FVector& _Start, const FVector& _End, const FColor& _Color, UBOOL _bPersistent, FLOAT _LifeTime,
                   FLOAT _Thickness, BYTE _DepthPriority) {
  DrawThroughBatcher(_bPersistent, _LifeTime, [&](FDebugDrawRecorder& _Batcher, FLOAT _RecordLifeTime) {
    _Batcher.DrawLine(_Start, _End, FLinearColor(_Color), _DepthPriority, _Thickness, _RecordLifeTime);
  });
}

void DrawDebugPoint(const FVector& _Position, const FColor& _Color, FLOAT _Size, UBOOL _bPersistent, FLOAT _LifeTime,
                    BYTE _DepthPriority) {
  DrawThroughBatcher(_bPersistent, _LifeTime, [&](FDebugDrawRecorder& _Batcher, FLOAT _RecordLifeTime) {
    _Batcher.DrawPoint(_Position, FLinearColor(_Color), _Size, _DepthPriority, _RecordLifeTime);
  });
}

void DrawDebugCylinder(const FVector& _Center, FLOAT _Radius, FLOAT _HalfHeight, const FMatrix& _Transform,
                       const FColor& _Color, INT _Segments, UBOOL _bPersistent, FLOAT _LifeTime) {
  DrawThroughBatcher(_bPersistent, _LifeTime, [&](FDebugDrawRecorder& _Batcher, FLOAT _RecordLifeTime) {
    _Batcher.DrawCylinder(_Center, _Radius, _HalfHeight, _Transform, FLinearColor(_Color), _Segments, SDPG_World, 0.f,
                          _RecordLifeTime);
  });
}

void DrawDebugCircle(const FVector& _Center, const FVector& _XAxis, const FVector& _YAxis, const FColor& _Color,
                     FLOAT _Radius, INT _Segments, FLOAT _Thickness, FLOAT _LifeTime) {
  DrawThroughBatcher(FALSE, _LifeTime, [&](FDebugDrawRecorder& _Batcher, FLOAT _RecordLifeTime) {
    _Batcher.DrawCircle(_Center, _XAxis, _YAxis, FLinearColor(_Color), _Radius, _Segments, SDPG_World, _Thickness,
                        _RecordLifeTime);
  });
}

void DrawDebugSphere(const FVector& _Center, FLOAT _Radius, INT _Segments, const FColor& _Color, UBOOL _bPersistent,
                     FLOAT _LifeTime) {
  DrawThroughBatcher(_bPersistent, _LifeTime, [&](FDebugDrawRecorder& _Batcher, FLOAT _RecordLifeTime) {
    _Batcher.DrawSphere(_Center, _Radius, FLinearColor(_Color), _Segments, SDPG_World, 0.f, _RecordLifeTime);
  });
}

void DrawDebugHorizontalCircle(const FVector& _Center, FLOAT _Radius, INT _Segments, const FColor& _Color,
                               UBOOL _bPersistent, FLOAT _LifeTime) {
  DrawThroughBatcher(_bPersistent, _LifeTime, [&](FDebugDrawRecorder& _Batcher, FLOAT _RecordLifeTime) {
    _Batcher.DrawCircle(_Center, FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FLinearColor(_Color), _Radius,
                        _Segments, SDPG_World, 0.f, _RecordLifeTime);
  });
}

void DrawDebugAxes(const FVector& _Location, const FRotator& _Rotation, FLOAT _Size, UBOOL _bPersistent, FLOAT _LifeTime) {
  const FRotationMatrix Axes(_Rotation);
  DrawDebugLine(_Location, _Location + Axes.GetAxis(0) * _Size, FColor::Red, _bPersistent, _LifeTime);
  DrawDebugLine(_Location, _Location + Axes.GetAxis(1) * _Size, FColor::Green, _bPersistent, _LifeTime);
  DrawDebugLine(_Location, _Location + Axes.GetAxis(2) * _Size, FColor::Blue, _bPersistent, _LifeTime);
}

void DrawDebugArrow(const FVector& _Start, const FVector& _End, const FColor& _Color, BYTE _DepthPriority,
                    FLOAT _LifeTime, FLOAT _Thickness) {
  static constexpr FLOAT HeadLength = 5.f;
  const FVector Direction = (_End - _Start).SafeNormal();
  // Straight up or down the Z axis gives no side axis: take Y there.
  const FVector Up = Abs(Direction | FVector(0.f, 0.f, 1.f)) >= 0.99f ? FVector(0.f, 1.f, 0.f) : FVector(0.f, 0.f, 1.f);
  const FVector SideA = (Direction ^ Up).SafeNormal();
  const FVector SideB = SideA ^ Direction;
  for (const FVector& Side : {SideA, SideB}) {
    for (const FLOAT Angle : {PI / 4.f, -PI / 4.f}) {
      const FVector Back = FQuat(Side, Angle).RotateVector(Direction);
      DrawDebugLine(_End, _End - Back * HeadLength, _Color, FALSE, _LifeTime, _Thickness, _DepthPriority);
    }
  }
  DrawDebugLine(_Start, _End, _Color, FALSE, _LifeTime, _Thickness, _DepthPriority);
}

void DrawDebugText2D(const FString& /*_Text*/, const FColor& /*_Color*/, const FVector2D& /*_ScreenOffset*/,
                     const FVector& /*_Location*/) {}

FScopedDebugRenderGroup::FScopedDebugRenderGroup(FName _Name, FLOAT _Duration) : mName(_Name) {
  if (UGloamDebugGameComponent* Component = GetDebugGameComponent(GWorld)) Component->BeginRenderGroup(mName, _Duration);
}

FScopedDebugRenderGroup::~FScopedDebugRenderGroup() {
  if (UGloamDebugGameComponent* Component = GetDebugGameComponent(GWorld)) Component->EndRenderGroup(mName);
}
