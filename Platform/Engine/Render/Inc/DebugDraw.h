// The debug-draw recorder: the lines, points, triangles, sprites and world-space texts that debug
// code draws, kept until they expire. The world holds three (FDebugDrawRecorders): the frame's,
// the persistent one and the foreground one; the renderer draws what they hold.
//
// A record drawn with a life time above 0 lasts that many seconds of Tick. One drawn without lasts
// until the next Tick in a one-frame recorder, and until Flush in a persistent one. Shapes are
// recorded as the lines that draw them.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnBox.h"
#include "UnColor.h"
#include "UnMatrix.h"
#include "UnName.h"
#include "UnString.h"
#include "UnVector.h"

class AActor;
class FTexture;

// The scene's depth-priority groups, in the renderer's order.
enum ESceneDepthPriorityGroup {
  SDPG_UnrealEdBackground = 0,
  SDPG_World = 1,
  SDPG_Foreground = 2,
  SDPG_UnrealEdForeground = 3,
  SDPG_PostProcess = 4,
};

struct FBatchedLine {
  FVector Start;
  FVector End;
  FLinearColor Color;
  FLOAT Thickness = 0.f;
  FLOAT RemainingLifeTime = 0.f;
  BYTE DepthPriority = SDPG_World;
};

struct FBatchedPoint {
  FVector Position;
  FLinearColor Color;
  FLOAT PointSize = 1.f;
  FLOAT RemainingLifeTime = 0.f;
  BYTE DepthPriority = SDPG_World;
};

struct FBatchedTriangle {
  FVector Vertices[3];
  FLinearColor Color;
  FLOAT RemainingLifeTime = 0.f;
  BYTE DepthPriority = SDPG_World;
};

struct FBatchedSprite {
  FVector Position;
  FLOAT SizeX = 0.f;
  FLOAT SizeY = 0.f;
  const FTexture* Texture = nullptr;
  FLinearColor Color;
  BYTE Option = 0;
  FLOAT RemainingLifeTime = 0.f;
  BYTE DepthPriority = SDPG_World;
};

// A text at a world position, or at an offset from an actor when BaseActor is set.
struct FDebugString {
  FVector Location;
  FString Text;
  FLinearColor Color;
  const AActor* BaseActor = nullptr;
  FLOAT RemainingLifeTime = 0.f;
};

class FDebugDrawRecorder {
public:
  explicit FDebugDrawRecorder(UBOOL bInPersistent = FALSE) : bPersistent(bInPersistent) {}

  UBOOL IsPersistent() const { return bPersistent; }

  void DrawLine(const FVector& Start, const FVector& End, const FLinearColor& Color, BYTE DepthPriority = SDPG_World,
                FLOAT Thickness = 0.f, FLOAT LifeTime = 0.f);
  void DrawLines(const TArray<FBatchedLine>& InLines);
  void DrawPoint(const FVector& Position, const FLinearColor& Color, FLOAT PointSize, BYTE DepthPriority = SDPG_World,
                 FLOAT LifeTime = 0.f);
  void DrawTriangle(const FVector& V0, const FVector& V1, const FVector& V2, const FLinearColor& Color,
                    BYTE DepthPriority = SDPG_World, FLOAT LifeTime = 0.f);
  void DrawSprite(const FVector& Position, FLOAT SizeX, FLOAT SizeY, const FTexture* Texture, const FLinearColor& Color,
                  BYTE Option = 0, BYTE DepthPriority = SDPG_World, FLOAT LifeTime = 0.f);
  void DrawString(const FVector& Location, const FString& Text, const FLinearColor& Color, FLOAT LifeTime = 0.f,
                  const AActor* BaseActor = nullptr);

  // Shapes, as lines. Segment counts below 1 draw nothing.
  // The 12 edges of Box through Transform; an empty box draws nothing.
  void DrawBox(const FBox& Box, const FMatrix& Transform, const FLinearColor& Color, BYTE DepthPriority = SDPG_World,
               FLOAT Thickness = 0.f, FLOAT LifeTime = 0.f);
  // Segments lines joining Center + Radius * (cos a * XAxis + sin a * YAxis) for a = 2 pi i / Segments,
  // i = 0 .. Segments, from Center + Radius * XAxis round to it again.
  void DrawCircle(const FVector& Center, const FVector& XAxis, const FVector& YAxis, const FLinearColor& Color,
                  FLOAT Radius, INT Segments, BYTE DepthPriority = SDPG_World, FLOAT Thickness = 0.f,
                  FLOAT LifeTime = 0.f);
  // Three circles of Segments lines, in the XY, XZ and YZ planes.
  void DrawSphere(const FVector& Center, FLOAT Radius, const FLinearColor& Color, INT Segments,
                  BYTE DepthPriority = SDPG_World, FLOAT Thickness = 0.f, FLOAT LifeTime = 0.f);
  // Rings of Segments lines at local heights -HalfHeight, 0 and HalfHeight, and a line from each point
  // of the bottom ring to the one above it on the top ring; points go through Transform, then are
  // offset by Position.
  void DrawCylinder(const FVector& Position, FLOAT Radius, FLOAT HalfHeight, const FMatrix& Transform,
                    const FLinearColor& Color, INT Segments, BYTE DepthPriority = SDPG_World, FLOAT Thickness = 0.f,
                    FLOAT LifeTime = 0.f);
  // A cone from Apex along Direction: Segments lines from the apex to the rim at Length, and the rim's
  // Segments lines. HalfAngle in radians.
  void DrawCone(const FVector& Apex, const FVector& Direction, FLOAT Length, FLOAT HalfAngle, const FLinearColor& Color,
                INT Segments, BYTE DepthPriority = SDPG_World, FLOAT Thickness = 0.f, FLOAT LifeTime = 0.f);
  // The three axes of Transform from its origin, each Length long, in their colours.
  void DrawCoordinateSystem(const FMatrix& Transform, FLOAT Length, const FLinearColor& XColor,
                            const FLinearColor& YColor, const FLinearColor& ZColor, BYTE DepthPriority = SDPG_World,
                            FLOAT Thickness = 0.f, FLOAT LifeTime = 0.f);

  // Ages what has a life time and drops what expired; a one-frame recorder also drops what has none.
  void Tick(FLOAT DeltaSeconds);
  // Drops everything.
  void Flush();
  void FlushStrings() { Strings.Empty(); }

  const TArray<FBatchedLine>& GetLines() const { return Lines; }
  const TArray<FBatchedPoint>& GetPoints() const { return Points; }
  const TArray<FBatchedTriangle>& GetTriangles() const { return Triangles; }
  const TArray<FBatchedSprite>& GetSprites() const { return Sprites; }
  const TArray<FDebugString>& GetStrings() const { return Strings; }
  UBOOL IsEmpty() const {
    return Lines.Num() == 0 && Points.Num() == 0 && Triangles.Num() == 0 && Sprites.Num() == 0 && Strings.Num() == 0;
  }

private:
  const UBOOL bPersistent;
  TArray<FBatchedLine> Lines;
  TArray<FBatchedPoint> Points;
  TArray<FBatchedTriangle> Triangles;
  TArray<FBatchedSprite> Sprites;
  TArray<FDebugString> Strings;
};

// The world's three recorders.
struct FDebugDrawRecorders {
  FDebugDrawRecorder LineBatcher{FALSE};
  FDebugDrawRecorder PersistentLineBatcher{TRUE};
  FDebugDrawRecorder ForegroundLineBatcher{FALSE};

  // Where a debug line goes: persistent lines and lines with a life time to the persistent recorder,
  // the rest to the frame's.
  FDebugDrawRecorder& GetBatcher(UBOOL bPersistentLines, FLOAT LifeTime) {
    return bPersistentLines || LifeTime > 0.f ? PersistentLineBatcher : LineBatcher;
  }
  void Tick(FLOAT DeltaSeconds) {
    LineBatcher.Tick(DeltaSeconds);
    PersistentLineBatcher.Tick(DeltaSeconds);
    ForegroundLineBatcher.Tick(DeltaSeconds);
  }
};
