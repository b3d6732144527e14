// A level's static collision: a triangle mesh and a few simple shapes, each triangle and shape with
// a surface (material, physical material, flags), and the per-level checks the world runs over
// every loaded level.
#pragma once

#include "UnCollisionShapes.h"

// Surface flags.
inline constexpr DWORD SURFACE_TwoSided = 0x1;          // both faces of its triangles block
inline constexpr DWORD SURFACE_NoVisibilityBlock = 0x2;  // sight lines (TRACE_Visible) pass through
// What walking pawns may do with it; the engine's checks ignore both.
inline constexpr DWORD SURFACE_NoStepUp = 0x4;  // not climbed as a step
inline constexpr DWORD SURFACE_NoFloor = 0x8;   // not stood on

struct FCollisionSurface {
  UMaterialInterface* Material = nullptr;
  UPhysicalMaterial* PhysMaterial = nullptr;
  DWORD Flags = 0;
};

// Checks report the hit's surface as SurfaceIndex with its physical material (its material too
// with TRACE_Material), the level as Level, and for triangles the triangle's index as Item. Actor
// and Component stay empty: the world knows which actor stands for its levels.
class FLevelGeometry {
public:
  // Written into every result.
  ULevel* Level = nullptr;

  // The index of the new surface; INDEX_NONE once 65536 exist.
  INT AddSurface(const FCollisionSurface& Surface);
  INT AddVertex(const FVector& Vertex) { return Mesh.AddVertex(Vertex); }
  // INDEX_NONE, adding nothing, for a vertex or surface index out of range.
  INT AddTriangle(INT V0, INT V1, INT V2, INT SurfaceIndex);
  // The twelve triangles of a box's faces, fronts out. FALSE for an unknown surface.
  UBOOL AddBox(const FBox& Box, INT SurfaceIndex);
  // A simple shape (blocking volumes, pillars); INDEX_NONE for an unknown surface or an empty shape.
  INT AddShape(const FCollisionShape& Shape, INT SurfaceIndex);
  // Builds the triangle tree; checks before it are right, only slower.
  void Build() { Mesh.Build(); }
  void Empty();

  UBOOL LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                  DWORD TraceFlags) const;
  UBOOL PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags = 0) const;

  // The same checks over part of the level: some of its triangles (a gather of its mesh) or one of
  // its shapes. Results are those of the whole-level checks.
  UBOOL LineCheckTriangles(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                           DWORD TraceFlags, const INT* Triangles, INT NumTriangles) const;
  UBOOL PointCheckTriangles(FCheckResult& Result, const FVector& Location, const FVector& Extent, DWORD TraceFlags,
                            const INT* Triangles, INT NumTriangles) const;
  UBOOL LineCheckShape(INT ShapeIndex, FCheckResult& Result, const FVector& End, const FVector& Start,
                       const FVector& Extent, DWORD TraceFlags) const;
  UBOOL PointCheckShape(INT ShapeIndex, FCheckResult& Result, const FVector& Location, const FVector& Extent,
                        DWORD TraceFlags) const;

  FBox GetBounds() const;
  // The solid boxes among its geometry (AddBox, box shapes) with their surfaces' flags: the level's
  // model builds its BSP from them. The revision grows with every change to them.
  const TArray<FBox>& GetSolidBoxes() const { return SolidBoxes; }
  const TArray<DWORD>& GetSolidBoxSurfaceFlags() const { return SolidBoxFlags; }
  INT GetRevision() const { return Revision; }
  const FCollisionTriangleMesh& GetMesh() const { return Mesh; }
  const TArray<FCollisionSurface>& GetSurfaces() const { return Surfaces; }
  INT GetNumShapes() const { return Shapes.Num(); }
  const FCollisionShape& GetShape(INT Index) const { return Shapes[Index].Shape; }
  INT GetShapeSurface(INT Index) const { return Shapes[Index].SurfaceIndex; }

private:
  struct FLevelShape {
    FCollisionShape Shape;
    INT SurfaceIndex = 0;
  };
  void FillSurface(FCheckResult& Result, DWORD TraceFlags) const;
  // A finished hit into Result, keeping its link and level index.
  void TakeHit(FCheckResult& Result, FCheckResult& Hit, DWORD TraceFlags) const;
  // The shape's own check, unfilled; TRUE when clear or skipped.
  UBOOL LineCheckShapeRaw(INT ShapeIndex, FCheckResult& Hit, const FVector& End, const FVector& Start,
                          const FVector& Extent, DWORD TraceFlags) const;
  UBOOL PointCheckShapeRaw(INT ShapeIndex, FCheckResult& Hit, const FVector& Location, const FVector& Extent,
                           DWORD TraceFlags) const;

  void AddSolidBox(const FBox& Box, INT SurfaceIndex);

  FCollisionTriangleMesh Mesh;
  TArray<FCollisionSurface> Surfaces;
  TArray<FLevelShape> Shapes;
  TArray<FBox> SolidBoxes;
  TArray<DWORD> SolidBoxFlags;
  INT Revision = 0;
};

// The checks over several levels: the earliest hit wins, an equal time goes to the earlier level;
// the result's LevelIndex is the winner's place in the list. Null entries are skipped.
UBOOL LineCheckLevels(FCheckResult& Result, const FLevelGeometry* const* Levels, INT NumLevels, const FVector& End,
                      const FVector& Start, const FVector& Extent, DWORD TraceFlags);
// The first level, in list order, that the box overlaps.
UBOOL PointCheckLevels(FCheckResult& Result, const FLevelGeometry* const* Levels, INT NumLevels,
                       const FVector& Location, const FVector& Extent, DWORD TraceFlags = 0);
