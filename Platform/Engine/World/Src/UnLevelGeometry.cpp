// A level's static collision and the checks over the loaded levels.
#include "UnLevelGeometry.h"

// The largest index handed out is 65535: with 65,535 surfaces stored one more is accepted, with
// 65,536 the call returns INDEX_NONE.
INT FLevelGeometry::AddSurface(const FCollisionSurface& Surface) {
  if (Surfaces.Num() > 0xFFFF) return INDEX_NONE;  // triangles keep a 16-bit surface index
  return Surfaces.AddItem(Surface);
}

INT FLevelGeometry::AddTriangle(INT V0, INT V1, INT V2, INT SurfaceIndex) {
  if (!Surfaces.IsValidIndex(SurfaceIndex)) return INDEX_NONE;
  // The surface's flags are translated and copied into the triangle now, so a surface must have
  // its flags before triangles use it. Shapes differ: they look their surface's flags up at each
  // check.
  const DWORD SurfaceFlags = Surfaces[SurfaceIndex].Flags;
  WORD Flags = 0;
  if (SurfaceFlags & SURFACE_TwoSided) Flags |= CTF_TwoSided;
  if (SurfaceFlags & SURFACE_NoVisibilityBlock) Flags |= CTF_NoVisibilityBlock;
  return Mesh.AddTriangle(V0, V1, V2, (WORD)SurfaceIndex, Flags);
}

UBOOL FLevelGeometry::AddBox(const FBox& Box, INT SurfaceIndex) {
  if (!Surfaces.IsValidIndex(SurfaceIndex) || !Box.IsValid) return FALSE;
  const INT First = Mesh.GetNumTriangles();
  const DWORD SurfaceFlags = Surfaces[SurfaceIndex].Flags;
  WORD Flags = 0;
  if (SurfaceFlags & SURFACE_TwoSided) Flags |= CTF_TwoSided;
  if (SurfaceFlags & SURFACE_NoVisibilityBlock) Flags |= CTF_NoVisibilityBlock;
  Mesh.AddBox(Box, (WORD)SurfaceIndex, Flags);
  // A box is six faces of two triangles each. Unless the mesh grew by exactly 12, the box is not
  // recorded as solid and the caller gets FALSE.
  if (Mesh.GetNumTriangles() != First + 12) return FALSE;
  AddSolidBox(Box, SurfaceIndex);
  return TRUE;
}

// SolidBoxes and SolidBoxFlags are parallel arrays, so an entry must be added to both. The index
// is not checked here; AddBox and AddShape have already done that. Revision moves on so that a
// holder of an earlier value can tell that the boxes changed.
void FLevelGeometry::AddSolidBox(const FBox& Box, INT SurfaceIndex) {
  SolidBoxes.AddItem(Box);
  SolidBoxFlags.AddItem(Surfaces[SurfaceIndex].Flags);
  ++Revision;
}

INT FLevelGeometry::AddShape(const FCollisionShape& Shape, INT SurfaceIndex) {
  if (!Surfaces.IsValidIndex(SurfaceIndex) || Shape.GetType() == FCollisionShape::Type_None) return INDEX_NONE;
  FLevelShape Entry;
  Entry.Shape = Shape;
  Entry.SurfaceIndex = SurfaceIndex;
  // A box shape is listed twice: as a shape for the checks below and, by its bounds, among the
  // solid boxes.
  if (Shape.GetType() == FCollisionShape::Type_Box) AddSolidBox(Shape.GetBox().GetBounds(), SurfaceIndex);
  return Shapes.AddItem(Entry);
}

// Surface and shape indices handed out earlier mean nothing after this. Revision is raised, not
// reset, so an emptied level still differs from its earlier state.
void FLevelGeometry::Empty() {
  Mesh.Empty();
  Surfaces.Empty();
  Shapes.Empty();
  SolidBoxes.Empty();
  SolidBoxFlags.Empty();
  ++Revision;
}

// Solid boxes need no pass of their own, since each came from a box in the mesh or from a shape.
FBox FLevelGeometry::GetBounds() const {
  FBox Bounds = Mesh.GetBounds();
  for (const FLevelShape& Entry : Shapes) Bounds += Entry.Shape.GetBounds();
  return Bounds;
}

// Level geometry belongs to no actor or component, so both are cleared. Result.SurfaceIndex must
// be set beforehand; if it is out of range, the materials stay as they were. Material is filled
// only when TRACE_Material asks for it.
void FLevelGeometry::FillSurface(FCheckResult& Result, DWORD TraceFlags) const {
  Result.Level = Level;
  Result.Actor = nullptr;
  Result.Component = nullptr;
  if (!Surfaces.IsValidIndex(Result.SurfaceIndex)) return;
  const FCollisionSurface& Surface = Surfaces[Result.SurfaceIndex];
  Result.PhysMaterial = Surface.PhysMaterial;
  Result.Material = (TraceFlags & TRACE_Material) ? Surface.Material : nullptr;
}

// Assigning Hit replaces the whole result, so the caller's Next link and LevelIndex are first
// carried over into Hit. Without that, a chain of results would be cut here.
void FLevelGeometry::TakeHit(FCheckResult& Result, FCheckResult& Hit, DWORD TraceFlags) const {
  FillSurface(Hit, TraceFlags);
  Hit.Next = Result.Next;
  Hit.LevelIndex = Result.LevelIndex;
  Result = Hit;
}

// As in all the checks here, TRUE means nothing was hit and FALSE means a hit. ShapeIndex must be
// valid. The surface index is written into Hit because FillSurface later finds the materials
// through it.
UBOOL FLevelGeometry::LineCheckShapeRaw(INT ShapeIndex, FCheckResult& Hit, const FVector& End, const FVector& Start,
                                        const FVector& Extent, DWORD TraceFlags) const {
  const FLevelShape& Entry = Shapes[ShapeIndex];
  if ((TraceFlags & TRACE_Visible) && (Surfaces[Entry.SurfaceIndex].Flags & SURFACE_NoVisibilityBlock)) return TRUE;
  if (Entry.Shape.LineCheck(Hit, End, Start, Extent, TraceFlags)) return TRUE;
  Hit.Item = INDEX_NONE;
  Hit.SurfaceIndex = Entry.SurfaceIndex;
  return FALSE;
}

UBOOL FLevelGeometry::PointCheckShapeRaw(INT ShapeIndex, FCheckResult& Hit, const FVector& Location,
                                         const FVector& Extent, DWORD TraceFlags) const {
  const FLevelShape& Entry = Shapes[ShapeIndex];
  if ((TraceFlags & TRACE_Visible) && (Surfaces[Entry.SurfaceIndex].Flags & SURFACE_NoVisibilityBlock)) return TRUE;
  if (Entry.Shape.PointCheck(Hit, Location, Extent, TraceFlags)) return TRUE;
  Hit.Item = INDEX_NONE;
  Hit.SurfaceIndex = Entry.SurfaceIndex;
  return FALSE;
}

UBOOL FLevelGeometry::LineCheck(FCheckResult& Result, const FVector& End, const FVector& Start, const FVector& Extent,
                                DWORD TraceFlags) const {
  const UBOOL bStopAtAny = (TraceFlags & TRACE_StopAtAnyHit) != 0;
  FCheckResult Best;
  UBOOL bFound = FALSE;
  if (Mesh.GetNumTriangles() > 0 && !Mesh.LineCheck(Best, End, Start, Extent, TraceFlags)) {
    bFound = TRUE;
  }
  // With TRACE_StopAtAnyHit the first hit ends the search, even if a later shape is nearer.
  // Otherwise all shapes are tried: after a mesh hit at time 0.4, a shape at 0.3 replaces it and
  // another at 0.4 does not.
  for (INT i = 0; i < Shapes.Num() && !(bFound && bStopAtAny); ++i) {
    FCheckResult Hit;
    // Earlier pieces win equal times.
    if (!LineCheckShapeRaw(i, Hit, End, Start, Extent, TraceFlags) && (!bFound || Hit.Time < Best.Time)) {
      Best = Hit;
      bFound = TRUE;
    }
  }
  if (!bFound) return TRUE;
  TakeHit(Result, Best, TraceFlags);
  return FALSE;
}

UBOOL FLevelGeometry::PointCheck(FCheckResult& Result, const FVector& Location, const FVector& Extent,
                                 DWORD TraceFlags) const {
  FCheckResult Hit;
  UBOOL bFound = Mesh.GetNumTriangles() > 0 && !Mesh.PointCheck(Hit, Location, Extent, TraceFlags);
  // An overlap has no time to compare, so the mesh is asked first and then the shapes in order, up
  // to the first overlap.
  for (INT i = 0; i < Shapes.Num() && !bFound; ++i) bFound = !PointCheckShapeRaw(i, Hit, Location, Extent, TraceFlags);
  if (!bFound) return TRUE;
  TakeHit(Result, Hit, TraceFlags);
  return FALSE;
}

// Tests just the listed triangles and no shapes. Result is left untouched on a miss.
UBOOL FLevelGeometry::LineCheckTriangles(FCheckResult& Result, const FVector& End, const FVector& Start,
                                         const FVector& Extent, DWORD TraceFlags, const INT* Triangles,
                                         INT NumTriangles) const {
  FCheckResult Hit;
  if (Mesh.LineCheckTriangles(Hit, End, Start, Extent, TraceFlags, Triangles, NumTriangles)) return TRUE;
  TakeHit(Result, Hit, TraceFlags);
  return FALSE;
}

UBOOL FLevelGeometry::PointCheckTriangles(FCheckResult& Result, const FVector& Location, const FVector& Extent,
                                          DWORD TraceFlags, const INT* Triangles, INT NumTriangles) const {
  FCheckResult Hit;
  if (Mesh.PointCheckTriangles(Hit, Location, Extent, TraceFlags, Triangles, NumTriangles)) return TRUE;
  TakeHit(Result, Hit, TraceFlags);
  return FALSE;
}

UBOOL FLevelGeometry::LineCheckShape(INT ShapeIndex, FCheckResult& Result, const FVector& End, const FVector& Start,
                                     const FVector& Extent, DWORD TraceFlags) const {
  FCheckResult Hit;
  // An index out of range counts as a miss. It has to be tested first, because the raw check
  // indexes Shapes directly.
  if (!Shapes.IsValidIndex(ShapeIndex) || LineCheckShapeRaw(ShapeIndex, Hit, End, Start, Extent, TraceFlags)) {
    return TRUE;
  }
  TakeHit(Result, Hit, TraceFlags);
  return FALSE;
}

UBOOL FLevelGeometry::PointCheckShape(INT ShapeIndex, FCheckResult& Result, const FVector& Location,
                                      const FVector& Extent, DWORD TraceFlags) const {
  FCheckResult Hit;
  if (!Shapes.IsValidIndex(ShapeIndex) || PointCheckShapeRaw(ShapeIndex, Hit, Location, Extent, TraceFlags)) {
    return TRUE;
  }
  TakeHit(Result, Hit, TraceFlags);
  return FALSE;
}

// Keeps the nearest hit over the levels; on equal times the earlier level wins. Result is written
// only when something was hit.
UBOOL LineCheckLevels(FCheckResult& Result, const FLevelGeometry* const* Levels, INT NumLevels, const FVector& End,
                      const FVector& Start, const FVector& Extent, DWORD TraceFlags) {
  FCheckResult Best;
  INT BestLevel = INDEX_NONE;
  for (INT i = 0; i < NumLevels; ++i) {
    if (!Levels[i]) continue;
    FCheckResult Hit;
    if (Levels[i]->LineCheck(Hit, End, Start, Extent, TraceFlags)) continue;
    if (BestLevel == INDEX_NONE || Hit.Time < Best.Time) {
      Best = Hit;
      BestLevel = i;
      if (TraceFlags & TRACE_StopAtAnyHit) break;
    }
  }
  if (BestLevel == INDEX_NONE) return TRUE;
  // LevelIndex is the position in the Levels array, with null entries counted: for {null, A} a hit
  // in A reports 1. It is set here because a level's own check only passes on the value it was
  // given.
  Best.LevelIndex = BestLevel;
  Best.Next = Result.Next;
  Result = Best;
  return FALSE;
}

// The first level in array order that overlaps gives the answer, so the order of Levels matters
// when several overlap.
UBOOL PointCheckLevels(FCheckResult& Result, const FLevelGeometry* const* Levels, INT NumLevels,
                       const FVector& Location, const FVector& Extent, DWORD TraceFlags) {
  for (INT i = 0; i < NumLevels; ++i) {
    if (!Levels[i]) continue;
    FCheckResult Hit;
    if (Levels[i]->PointCheck(Hit, Location, Extent, TraceFlags)) continue;
    Hit.LevelIndex = i;
    Hit.Next = Result.Next;
    Result = Hit;
    return FALSE;
  }
  return TRUE;
}
