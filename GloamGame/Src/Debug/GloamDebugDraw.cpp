/*
 * Draws debug shapes by turning each call into records in a line batcher. Most shapes hand a small
 * drawing function to DrawThroughBatcher, which picks the destination and the life time; axes,
 * arrows and discs are built from the other shapes. The destination is the caller's own batcher if
 * given, else the world's debug game component, else one of the world's two batchers. Groups
 * opened by PushDebugGroup or a scoped object exist only in the component, so drawing into a
 * caller's batcher bypasses them.
 */
#include "GloamDebugDraw.h"

#include "DebugDraw.h"
#include "GloamDebugGameComponent.h"
#include "UnBox.h"
#include "UnCollision.h"
#include "UnQuat.h"
#include "UnWorld.h"

#include <cmath>

FDebugDrawRecorder* GetDebugLineBatcher(FLOAT _LifeTime) {
  if (!GWorld) return nullptr;
  // Any life time other than zero picks the persistent batcher, negative ones included.
  return _LifeTime != 0.f ? &GWorld->DebugDraw.PersistentLineBatcher : &GWorld->DebugDraw.LineBatcher;
}

namespace {

// Draws into the caller's batcher, else through the world's debug game component (into its
// current group) when it exists, else into the world's batcher for the life time.
template <class FDraw> void DrawThroughBatcher(FDebugDrawRecorder* _Batcher, UBOOL _bPersistent, FLOAT _LifeTime,
                                               FDraw&& _Draw) {
  // With a caller's batcher the persistent flag plays no part, and the life time is passed on
  // unchanged. No world is needed either.
  if (_Batcher) {
    _Draw(*_Batcher, _LifeTime);
    return;
  }
  if (!GWorld) return;
  if (UGloamDebugGameComponent* Component = GetDebugGameComponent(GWorld)) {
    // The component's records count down from their life time; a negative one stays.
    FDebugDrawRecorder Scratch(TRUE);
    // Only a persistent shape without a positive life time becomes -1: persistent with 0 gives -1,
    // persistent with 5 stays 5, and non-persistent with 0 stays 0.
    _Draw(Scratch, _bPersistent && _LifeTime <= 0.f ? -1.f : _LifeTime);
    Component->AddRecords(Scratch);
    return;
  }
  // The flag wins over the life time, so a persistent shape with a life time of 0 still goes to
  // the persistent batcher. GetDebugLineBatcher can't return null here, as the world was checked
  // above.
  FDebugDrawRecorder* Batcher = _bPersistent ? &GWorld->DebugDraw.PersistentLineBatcher : GetDebugLineBatcher(_LifeTime);
  _Draw(*Batcher, _LifeTime);
}

}  // namespace

void DrawDebugLine(const FVector& _Start, const FVector& _End, const FColor& _Color, UBOOL _bPersistent, FLOAT _LifeTime,
                   FLOAT _Thickness, BYTE _DepthPriority, FDebugDrawRecorder* _Batcher) {
  // The lambda captures by reference, which holds because DrawThroughBatcher runs it before
  // returning and does not keep it. The other shapes rely on the same thing.
  DrawThroughBatcher(_Batcher, _bPersistent, _LifeTime, [&](FDebugDrawRecorder& _Into, FLOAT _RecordLifeTime) {
    _Into.DrawLine(_Start, _End, FLinearColor(_Color), _DepthPriority, _Thickness, _RecordLifeTime);
  });
}

void DrawDebugPoint(const FVector& _Position, const FColor& _Color, FLOAT _Size, UBOOL _bPersistent, FLOAT _LifeTime,
                    BYTE _DepthPriority, FDebugDrawRecorder* _Batcher) {
  DrawThroughBatcher(_Batcher, _bPersistent, _LifeTime, [&](FDebugDrawRecorder& _Into, FLOAT _RecordLifeTime) {
    _Into.DrawPoint(_Position, FLinearColor(_Color), _Size, _DepthPriority, _RecordLifeTime);
  });
}

void DrawDebugSprite(const FVector& _Position, FLOAT _Width, FLOAT _Height, const FTexture* _Texture,
                     const FColor& _Color, BYTE _Option, FLOAT _LifeTime, FDebugDrawRecorder* _Batcher) {
  // There is no persistent flag for sprites, so the life time alone decides between the world's
  // batchers.
  DrawThroughBatcher(_Batcher, FALSE, _LifeTime, [&](FDebugDrawRecorder& _Into, FLOAT _RecordLifeTime) {
    _Into.DrawSprite(_Position, _Width, _Height, _Texture, FLinearColor(_Color), _Option, SDPG_World, _RecordLifeTime);
  });
}

void DrawDebugCylinder(const FVector& _Center, FLOAT _Radius, FLOAT _HalfHeight, const FMatrix& _Transform,
                       const FColor& _Color, INT _Segments, UBOOL _bPersistent, FLOAT _LifeTime,
                       FDebugDrawRecorder* _Batcher) {
  DrawThroughBatcher(_Batcher, _bPersistent, _LifeTime, [&](FDebugDrawRecorder& _Into, FLOAT _RecordLifeTime) {
    // Cylinders and spheres are drawn at world depth priority with a thickness of 0; callers have
    // no say in either.
    _Into.DrawCylinder(_Center, _Radius, _HalfHeight, _Transform, FLinearColor(_Color), _Segments, SDPG_World, 0.f,
                       _RecordLifeTime);
  });
}

void DrawDebugCircle(const FVector& _Center, const FVector& _XAxis, const FVector& _YAxis, const FColor& _Color,
                     FLOAT _Radius, INT _Segments, FLOAT _Thickness, FLOAT _LifeTime, BYTE _DepthPriority,
                     FDebugDrawRecorder* _Batcher) {
  DrawThroughBatcher(_Batcher, FALSE, _LifeTime, [&](FDebugDrawRecorder& _Into, FLOAT _RecordLifeTime) {
    // The two axes set the plane of the circle. They are passed on as given, without being
    // normalised here.
    _Into.DrawCircle(_Center, _XAxis, _YAxis, FLinearColor(_Color), _Radius, _Segments,
                     _DepthPriority, _Thickness, _RecordLifeTime);
  });
}

void DrawDebugSphere(const FVector& _Center, FLOAT _Radius, INT _Segments, const FColor& _Color, UBOOL _bPersistent,
                     FLOAT _LifeTime, FDebugDrawRecorder* _Batcher) {
  DrawThroughBatcher(_Batcher, _bPersistent, _LifeTime, [&](FDebugDrawRecorder& _Into, FLOAT _RecordLifeTime) {
    _Into.DrawSphere(_Center, _Radius, FLinearColor(_Color), _Segments, SDPG_World, 0.f, _RecordLifeTime);
  });
}

void DrawDebugHorizontalCircle(const FVector& _Center, FLOAT _Radius, INT _Segments, const FColor& _Color,
                               UBOOL _bPersistent, FLOAT _LifeTime) {
  // The circle lies in the world's XY plane. No batcher can be passed in, so it goes to the
  // component or the world.
  DrawThroughBatcher(nullptr, _bPersistent, _LifeTime, [&](FDebugDrawRecorder& _Into, FLOAT _RecordLifeTime) {
    _Into.DrawCircle(_Center, FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FLinearColor(_Color), _Radius,
                     _Segments, SDPG_World, 0.f, _RecordLifeTime);
  });
}

void DrawDebugBox(const FBox& _Box, const FMatrix& _Transform, const FColor& _Color, BYTE _DepthPriority,
                  FLOAT _LifeTime, FLOAT _Thickness, FDebugDrawRecorder* _Batcher) {
  DrawThroughBatcher(_Batcher, FALSE, _LifeTime, [&](FDebugDrawRecorder& _Into, FLOAT _RecordLifeTime) {
    _Into.DrawBox(_Box, _Transform, FLinearColor(_Color), _DepthPriority, _Thickness, _RecordLifeTime);
  });
}

void DrawDebugCoordinateSystem(const FMatrix& _Transform, FLOAT _Length, const FColor& _XColor, const FColor& _YColor,
                               const FColor& _ZColor, BYTE _DepthPriority, FLOAT _LifeTime, FLOAT _Thickness,
                               FDebugDrawRecorder* _Batcher) {
  DrawThroughBatcher(_Batcher, FALSE, _LifeTime, [&](FDebugDrawRecorder& _Into, FLOAT _RecordLifeTime) {
    _Into.DrawCoordinateSystem(_Transform, _Length, FLinearColor(_XColor), FLinearColor(_YColor),
                               FLinearColor(_ZColor), _DepthPriority, _Thickness, _RecordLifeTime);
  });
}

void DrawDebugAxes(const FVector& _Location, const FRotator& _Rotation, FLOAT _Size, UBOOL _bPersistent, FLOAT _LifeTime) {
  // The local X, Y and Z axes are drawn in red, green and blue, each _Size long, which shows the
  // rotation at a glance.
  const FRotationMatrix Axes(_Rotation);
  DrawDebugLine(_Location, _Location + Axes.GetAxis(0) * _Size, FColor::Red, _bPersistent, _LifeTime);
  DrawDebugLine(_Location, _Location + Axes.GetAxis(1) * _Size, FColor::Green, _bPersistent, _LifeTime);
  DrawDebugLine(_Location, _Location + Axes.GetAxis(2) * _Size, FColor::Blue, _bPersistent, _LifeTime);
}

void DrawDebugArrow(const FVector& _Start, const FVector& _End, const FColor& _Color, BYTE _DepthPriority,
                    FLOAT _LifeTime, FLOAT _Thickness, FDebugDrawRecorder* _Batcher) {
  // The head has a fixed size whatever the arrow's length, so on an arrow shorter than this its
  // strokes reach back past the start.
  static constexpr FLOAT HeadLength = 5.f;
  // If start and end coincide, the direction is zero, the sides are zero too, and all five lines
  // shrink to the end point.
  const FVector Direction = (_End - _Start).SafeNormal();
  // Straight up or down the Z axis gives no side axis: take Y there.
  const FVector Up = Abs(Direction | FVector(0.f, 0.f, 1.f)) >= 0.99f ? FVector(0.f, 1.f, 0.f) : FVector(0.f, 0.f, 1.f);
  const FVector SideA = (Direction ^ Up).SafeNormal();
  // Needs no normalising: SideA and Direction are unit vectors at right angles to each other.
  const FVector SideB = SideA ^ Direction;
  for (const FVector& Side : {SideA, SideB}) {
    for (const FLOAT Angle : {PI / 4.f, -PI / 4.f}) {
      // Despite its name this vector points forward, and subtracting it from the end gives the
      // stroke. Turned by 45 degrees, each stroke runs about 3.5 units back and 3.5 to the side;
      // two side axes with two angles make four strokes, so the head can be seen from different
      // directions.
      const FVector Back = FQuat(Side, Angle).RotateVector(Direction);
      DrawDebugLine(_End, _End - Back * HeadLength, _Color, FALSE, _LifeTime, _Thickness, _DepthPriority, _Batcher);
    }
  }
  DrawDebugLine(_Start, _End, _Color, FALSE, _LifeTime, _Thickness, _DepthPriority, _Batcher);
}

void DrawDebugMeshEdges(const TArray<FVector>& _Vertices, const TArray<INT>* _Triangles, const FMatrix& _Transform,
                        const FColor& _Color, BYTE _DepthPriority, FLOAT _LifeTime, FLOAT _Thickness,
                        FDebugDrawRecorder* _Batcher) {
  DrawThroughBatcher(_Batcher, FALSE, _LifeTime, [&](FDebugDrawRecorder& _Into, FLOAT _RecordLifeTime) {
    const FLinearColor Color(_Color);
    auto Edge = [&](INT _A, INT _B) {
      // An index outside the vertex array drops its edge only, and the rest of the mesh is still
      // drawn.
      if (_A < 0 || _B < 0 || _A >= _Vertices.Num() || _B >= _Vertices.Num()) return;
      const FVector A = _Transform.TransformFVector(_Vertices(_A));
      const FVector B = _Transform.TransformFVector(_Vertices(_B));
      // Compared after the transform, so edges that a flattening matrix reduces to a point are
      // left out as well.
      if (A == B) return;
      _Into.DrawLine(A, B, Color, _DepthPriority, _Thickness, _RecordLifeTime);
    };
    if (_Triangles) {
      // Indices are taken in threes and an incomplete last group is ignored: 8 indices make two
      // triangles. An edge shared by two triangles is drawn twice.
      for (INT Index = 0; Index + 2 < _Triangles->Num(); Index += 3) {
        const INT A = (*_Triangles)(Index), B = (*_Triangles)(Index + 1), C = (*_Triangles)(Index + 2);
        Edge(A, B);
        Edge(B, C);
        Edge(C, A);
      }
      return;
    }
    // Only a null triangle list leads here; an empty one draws nothing. Each pair of vertices is
    // joined once, so 8 vertices give 28 lines, and the number grows with the square of the vertex
    // count.
    for (INT A = 0; A < _Vertices.Num(); ++A)
      for (INT B = A + 1; B < _Vertices.Num(); ++B) Edge(A, B);
  });
}

namespace {

// The ground under a fan vertex, lifted off it; the vertex itself when nothing is there.
FVector SnapToGround(const FVector& _Point) {
  FCheckResult Hit;
  // SingleLineCheck takes the end before the start and returns zero on a hit. The trace therefore
  // runs downwards, from 150 above the point to 100 below it: for a point at Z 200, from 350 to
  // 100.
  if (GWorld && !GWorld->SingleLineCheck(Hit, nullptr, _Point - FVector(0.f, 0.f, 100.f),
                                         _Point + FVector(0.f, 0.f, 150.f), TRACE_World)) {
    // The small step along the surface normal keeps the drawn triangles from flickering against
    // the ground they lie on.
    return Hit.Location + Hit.Normal * 0.1f;
  }
  return _Point;
}

}  // namespace

void DrawDebugSector(const FVector& _Center, const FVector& _Axis, FLOAT _Radius, const FColor& _Color,
                     FLOAT _AngleDegrees, INT _Segments, BYTE _DepthPriority, FLOAT _LifeTime, UBOOL _bSnapToGround,
                     FDebugDrawRecorder* _Batcher) {
  // At least five segments are needed, and fewer draw nothing. This also keeps the division for
  // the step away from zero.
  if (_Segments <= 4 || _Radius <= 0.f) return;
  const FVector Axis = _Axis.SafeNormal();
  // An axis too short to normalise gives no plane to draw in.
  if (Axis.IsZero()) return;
  FVector Side, Unused;
  // The side vector is the sector's starting edge. It is derived from the axis alone, so a caller
  // chooses the plane and the angle but not where in that plane the sector begins.
  Axis.FindBestAxisVectors(Side, Unused);
  // The step is in radians: 90 degrees over 6 segments is 15 degrees a step, about 0.26.
  const FLOAT Step = _AngleDegrees * (PI / 180.f) / (FLOAT)_Segments;
  DrawThroughBatcher(_Batcher, FALSE, _LifeTime, [&](FDebugDrawRecorder& _Into, FLOAT _RecordLifeTime) {
    const FLinearColor Color(_Color);
    // Each vertex is snapped on its own, so the fan follows uneven ground. That costs one trace
    // per vertex: 12 segments need 14, counting the centre and the first rim point.
    auto Place = [&](const FVector& _Point) { return _bSnapToGround ? SnapToGround(_Point) : _Point; };
    const FVector Centre = Place(_Center);
    FVector Previous = Place(_Center + Side * _Radius);
    for (INT Index = 1; Index <= _Segments; ++Index) {
      // Each rim point is turned from the starting side by its full angle, not from the point
      // before it, so rounding errors don't build up round the fan.
      const FVector Next = Place(_Center + FQuat(Axis, Step * (FLOAT)Index).RotateVector(Side) * _Radius);
      _Into.DrawTriangle(Centre, Previous, Next, Color, _DepthPriority, _RecordLifeTime);
      // The unsnapped position isn't needed again; neighbouring triangles share this very vertex,
      // so no gap opens between them.
      Previous = Next;
    }
  });
}

void DrawDebugSolidDisc(const FVector& _Center, FLOAT _Radius, const FColor& _Color, INT _Segments,
                        BYTE _DepthPriority, FLOAT _LifeTime, UBOOL _bSnapToGround, FDebugDrawRecorder* _Batcher) {
  // A full turn about Z brings the last rim point back to the first, apart from rounding. The
  // sector's limits on segments and radius apply here as well.
  DrawDebugSector(_Center, FVector(0.f, 0.f, 1.f), _Radius, _Color, 360.f, _Segments, _DepthPriority, _LifeTime,
                  _bSnapToGround, _Batcher);
}

void DrawDebugText2D(const FString& /*_Text*/, const FColor& /*_Color*/, const FVector2D& /*_ScreenOffset*/,
                     const FVector& /*_Location*/) {}

void DrawDebugRect2D(FLOAT /*_X*/, FLOAT /*_Y*/, FLOAT /*_Width*/, FLOAT /*_Height*/, const FColor& /*_Color*/) {}

void PrintDebugMessage(const FString& /*_Text*/, const FVector2D& /*_Position*/, const FColor& /*_Color*/) {}

void PushDebugGroup(FName _Name, FLOAT _Scale) {
  // Without a debug game component there are no groups and the call has no effect; shapes drawn
  // afterwards go to the world's batchers.
  if (UGloamDebugGameComponent* Component = GetDebugGameComponent(GWorld)) Component->BeginRenderGroup(_Name, _Scale);
}

void PopDebugGroup(FName _Name) {
  // Takes the name again, so a caller pairing the calls by hand must repeat the one it pushed.
  if (UGloamDebugGameComponent* Component = GetDebugGameComponent(GWorld)) Component->EndRenderGroup(_Name);
}

// The name is kept in the object because the destructor needs it to close the same group.
FScopedDebugRenderGroup::FScopedDebugRenderGroup(FName _Name, FLOAT _Duration) : mName(_Name) {
  PushDebugGroup(mName, _Duration);
}

// Closing in the destructor covers early returns from the scope too, and nested scopes end
// innermost first, as C++ destroys locals in reverse order.
FScopedDebugRenderGroup::~FScopedDebugRenderGroup() { PopDebugGroup(mName); }
