/*
 * Records debug shapes as plain data for later drawing; nothing is rendered here. Circles, boxes,
 * spheres, cylinders, cones and axes are all broken down into DrawLine calls, so they end up as
 * separate line records sharing one colour rule, thickness and lifetime per call, while points,
 * triangles, sprites and strings go to arrays of their own. Tick ages the five arrays and drops
 * what has expired, and Flush empties them whatever the lifetimes. A record without a positive
 * lifetime lasts until the next Tick, or until Flush when the recorder is persistent.
 */
#include "DebugDraw.h"

#include "UnMathBase.h"

namespace {

// TRUE when the record is to stay after a tick of DeltaSeconds.
UBOOL Survives(FLOAT& RemainingLifeTime, FLOAT DeltaSeconds, UBOOL bPersistent) {
  // A positive lifetime counts down even in a persistent recorder: 0.05 with ticks of 0.02 leaves
  // 0.03, then 0.01, and the third tick drops the record. The tick that reaches zero or less must
  // drop it at once, because a kept record would next time be taken for one without a lifetime
  // and, if persistent, stay until a flush.
  if (RemainingLifeTime > 0.f) {
    RemainingLifeTime -= DeltaSeconds;
    return RemainingLifeTime > 0.f;
  }
  return bPersistent;
}

// Compacts the array in place in one pass: survivors slide down to Write in their original order,
// and the leftover tail is cut off at the end.
template <class RecordType> void TickRecords(TArray<RecordType>& Records, FLOAT DeltaSeconds, UBOOL bPersistent) {
  INT Write = 0;
  for (INT Read = 0; Read < Records.Num(); ++Read) {
    if (Survives(Records[Read].RemainingLifeTime, DeltaSeconds, bPersistent)) {
      // Skipped until the first record is dropped, so that no record is move-assigned to itself.
      if (Write != Read) Records[Write] = std::move(Records[Read]);
      ++Write;
    }
  }
  if (Write < Records.Num()) Records.Remove(Write, Records.Num() - Write);
}

// Returns point Index of Segments evenly spaced points, starting on XAxis and turning towards
// YAxis. With Radius 10 and 4 segments, index 1 is a quarter turn, Center + YAxis * 10. Segments
// must be at least 1, as it divides the angle, and the axes must be perpendicular unit vectors for
// a true circle.
FVector CirclePoint(const FVector& Center, const FVector& XAxis, const FVector& YAxis, FLOAT Radius, INT Index,
                    INT Segments) {
  // The last point is the first again, exactly, so the circle closes.
  if (Index == Segments) Index = 0;
  const FLOAT Angle = 2.f * PI * (FLOAT)Index / (FLOAT)Segments;
  return Center + (XAxis * appCos(Angle) + YAxis * appSin(Angle)) * Radius;
}

}  // namespace

void FDebugDrawRecorder::DrawLine(const FVector& Start, const FVector& End, const FLinearColor& Color,
                                  BYTE DepthPriority, FLOAT Thickness, FLOAT LifeTime) {
  FBatchedLine Line;
  Line.Start = Start;
  Line.End = End;
  Line.Color = Color;
  Line.Thickness = Thickness;
  Line.RemainingLifeTime = LifeTime;
  Line.DepthPriority = DepthPriority;
  Lines.AddItem(Line);
}

// The records are taken as they are, each with its own lifetime, thickness and depth priority.
void FDebugDrawRecorder::DrawLines(const TArray<FBatchedLine>& InLines) { Lines.Append(InLines); }

void FDebugDrawRecorder::DrawPoint(const FVector& Position, const FLinearColor& Color, FLOAT PointSize,
                                   BYTE DepthPriority, FLOAT LifeTime) {
  FBatchedPoint Point;
  Point.Position = Position;
  Point.Color = Color;
  Point.PointSize = PointSize;
  Point.RemainingLifeTime = LifeTime;
  Point.DepthPriority = DepthPriority;
  Points.AddItem(Point);
}

void FDebugDrawRecorder::DrawTriangle(const FVector& V0, const FVector& V1, const FVector& V2,
                                      const FLinearColor& Color, BYTE DepthPriority, FLOAT LifeTime) {
  FBatchedTriangle Triangle;
  Triangle.Vertices[0] = V0;
  Triangle.Vertices[1] = V1;
  Triangle.Vertices[2] = V2;
  Triangle.Color = Color;
  Triangle.RemainingLifeTime = LifeTime;
  Triangle.DepthPriority = DepthPriority;
  Triangles.AddItem(Triangle);
}

void FDebugDrawRecorder::DrawSprite(const FVector& Position, FLOAT SizeX, FLOAT SizeY, const FTexture* Texture,
                                    const FLinearColor& Color, BYTE Option, BYTE DepthPriority, FLOAT LifeTime) {
  FBatchedSprite Sprite;
  Sprite.Position = Position;
  Sprite.SizeX = SizeX;
  Sprite.SizeY = SizeY;
  Sprite.Texture = Texture;
  Sprite.Color = Color;
  Sprite.Option = Option;
  Sprite.RemainingLifeTime = LifeTime;
  Sprite.DepthPriority = DepthPriority;
  Sprites.AddItem(Sprite);
}

void FDebugDrawRecorder::DrawString(const FVector& Location, const FString& Text, const FLinearColor& Color,
                                    FLOAT LifeTime, const AActor* BaseActor) {
  FDebugString String;
  String.Location = Location;
  String.Text = Text;
  String.Color = Color;
  String.BaseActor = BaseActor;
  String.RemainingLifeTime = LifeTime;
  Strings.AddItem(String);
}

void FDebugDrawRecorder::DrawBox(const FBox& Box, const FMatrix& Transform, const FLinearColor& Color,
                                 BYTE DepthPriority, FLOAT Thickness, FLOAT LifeTime) {
  // An invalid box has no meaningful Min and Max, so it adds no lines.
  if (!Box.IsValid) return;
  // Corner i takes Max on the axes whose bit is set: bit 0 X, bit 1 Y, bit 2 Z.
  FVector Corners[8];
  for (INT i = 0; i < 8; ++i) {
    const FVector Local((i & 1) ? Box.Max.X : Box.Min.X, (i & 2) ? Box.Max.Y : Box.Min.Y,
                        (i & 4) ? Box.Max.Z : Box.Min.Z);
    Corners[i] = Transform.TransformFVector(Local);
  }
  // Every pair of corners that differ in one axis is an edge.
  for (INT i = 0; i < 8; ++i) {
    for (INT Bit = 1; Bit < 8; Bit <<= 1) {
      // Only the corner with the bit clear draws the edge, so each of the 12 edges is recorded
      // once. Corner 5 (Max X, Min Y, Max Z) has just bit 1 clear and draws to corner 7, which
      // draws none itself.
      if (!(i & Bit)) DrawLine(Corners[i], Corners[i | Bit], Color, DepthPriority, Thickness, LifeTime);
    }
  }
}

void FDebugDrawRecorder::DrawCircle(const FVector& Center, const FVector& XAxis, const FVector& YAxis,
                                    const FLinearColor& Color, FLOAT Radius, INT Segments, BYTE DepthPriority,
                                    FLOAT Thickness, FLOAT LifeTime) {
  // Keeps CirclePoint from dividing by zero.
  if (Segments < 1) return;
  FVector Last = CirclePoint(Center, XAxis, YAxis, Radius, 0, Segments);
  for (INT i = 1; i <= Segments; ++i) {
    const FVector Next = CirclePoint(Center, XAxis, YAxis, Radius, i, Segments);
    DrawLine(Last, Next, Color, DepthPriority, Thickness, LifeTime);
    Last = Next;
  }
}

// Three circles in the world's XY, XZ and YZ planes, so a sphere costs three times Segments lines.
void FDebugDrawRecorder::DrawSphere(const FVector& Center, FLOAT Radius, const FLinearColor& Color, INT Segments,
                                    BYTE DepthPriority, FLOAT Thickness, FLOAT LifeTime) {
  const FVector X(1.f, 0.f, 0.f);
  const FVector Y(0.f, 1.f, 0.f);
  const FVector Z(0.f, 0.f, 1.f);
  DrawCircle(Center, X, Y, Color, Radius, Segments, DepthPriority, Thickness, LifeTime);
  DrawCircle(Center, X, Z, Color, Radius, Segments, DepthPriority, Thickness, LifeTime);
  DrawCircle(Center, Y, Z, Color, Radius, Segments, DepthPriority, Thickness, LifeTime);
}

// The cylinder stands along Z in its local space. Three rings (bottom, middle, top) and one
// upright per segment make four lines per segment: 32 for 8 segments.
void FDebugDrawRecorder::DrawCylinder(const FVector& Position, FLOAT Radius, FLOAT HalfHeight, const FMatrix& Transform,
                                      const FLinearColor& Color, INT Segments, BYTE DepthPriority, FLOAT Thickness,
                                      FLOAT LifeTime) {
  if (Segments < 1) return;
  const FLOAT Heights[3] = {-HalfHeight, 0.f, HalfHeight};
  auto RingPoint = [&](INT Ring, INT Index) {
    const FVector Local = CirclePoint(FVector(0.f, 0.f, Heights[Ring]), FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f),
                                      Radius, Index, Segments);
    // Position is added after the transform, so it is neither rotated nor scaled by it.
    return Transform.TransformFVector(Local) + Position;
  };
  for (INT Ring = 0; Ring < 3; ++Ring) {
    for (INT i = 0; i < Segments; ++i) {
      DrawLine(RingPoint(Ring, i), RingPoint(Ring, i + 1), Color, DepthPriority, Thickness, LifeTime);
    }
  }
  for (INT i = 0; i < Segments; ++i) {
    DrawLine(RingPoint(0, i), RingPoint(2, i), Color, DepthPriority, Thickness, LifeTime);
  }
}

void FDebugDrawRecorder::DrawCone(const FVector& Apex, const FVector& Direction, FLOAT Length, FLOAT HalfAngle,
                                  const FLinearColor& Color, INT Segments, BYTE DepthPriority, FLOAT Thickness,
                                  FLOAT LifeTime) {
  const FVector Axis = Direction.SafeNormal();
  // A direction too short to normalise comes back as zero and gives the cone no axis to open
  // around.
  if (Segments < 1 || Axis.IsZero()) return;
  FVector U;
  FVector V;
  Axis.FindBestAxisVectors(U, V);
  const FVector RimCenter = Apex + Axis * Length;
  // Length is measured along the axis, not down the slanted side. A half angle of PI / 4 (radians)
  // with a length of 100 gives a rim radius of 100; the radius grows without bound towards PI / 2.
  const FLOAT RimRadius = Length * appTan(HalfAngle);
  for (INT i = 0; i < Segments; ++i) {
    const FVector Point = CirclePoint(RimCenter, U, V, RimRadius, i, Segments);
    DrawLine(Apex, Point, Color, DepthPriority, Thickness, LifeTime);
    DrawLine(Point, CirclePoint(RimCenter, U, V, RimRadius, i + 1, Segments), Color, DepthPriority, Thickness,
             LifeTime);
  }
}

void FDebugDrawRecorder::DrawCoordinateSystem(const FMatrix& Transform, FLOAT Length, const FLinearColor& XColor,
                                              const FLinearColor& YColor, const FLinearColor& ZColor,
                                              BYTE DepthPriority, FLOAT Thickness, FLOAT LifeTime) {
  const FVector Origin = Transform.GetOrigin();
  const FLinearColor Colors[3] = {XColor, YColor, ZColor};
  for (INT Axis = 0; Axis < 3; ++Axis) {
    // Normalising removes the transform's scale, so each axis is drawn Length long however the
    // matrix is scaled.
    DrawLine(Origin, Origin + Transform.GetAxis(Axis).SafeNormal() * Length, Colors[Axis], DepthPriority, Thickness,
             LifeTime);
  }
}

// Call once per frame step: each call takes DeltaSeconds off the lifetimes and, unless the
// recorder is persistent, clears the records that have none. Shapes must therefore be read between
// being recorded and the next call.
void FDebugDrawRecorder::Tick(FLOAT DeltaSeconds) {
  TickRecords(Lines, DeltaSeconds, bPersistent);
  TickRecords(Points, DeltaSeconds, bPersistent);
  TickRecords(Triangles, DeltaSeconds, bPersistent);
  TickRecords(Sprites, DeltaSeconds, bPersistent);
  TickRecords(Strings, DeltaSeconds, bPersistent);
}

void FDebugDrawRecorder::Flush() {
  Lines.Empty();
  Points.Empty();
  Triangles.Empty();
  Sprites.Empty();
  Strings.Empty();
}
