// What fire needs of static meshes: the per-triangle records and vertex rings built in the editor,
// the named points, and the per-instance vertex colours that a burning mesh is painted with.
#include "RenderingThread.h"
#include "UnClassBuilder.h"
#include "UnStaticMeshComponent.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_STRUCT(FStaticMeshFireTriangle, Engine) {
  PROPERTY(Centroid);
  PROPERTY(Normal);
  PROPERTY(Edge01);
  PROPERTY(Edge12);
  PROPERTY(Edge20);
  PROPERTY(Area);
}

IMPLEMENT_STRUCT(FStaticMeshNamedPoint, Engine) {
  PROPERTY(Name);
  PROPERTY(Position);
}

namespace {
// Vertices this close on every axis are one point of the surface (split for normals or UVs).
UBOOL IsSameFirePoint(const FVector& A, const FVector& B) {
  return Abs(A.X - B.X) < 1.f && Abs(A.Y - B.Y) < 1.f && Abs(A.Z - B.Z) < 1.f;
}
}  // namespace

// Rebuilds everything from LOD 0. Record i describes triangle i and link i belongs to vertex i, so
// both arrays must be emptied before they are sized again.
void UStaticMesh::BuildFireData() {
  FireTriangles.Empty();
  FireRingLinks.Empty();
  if (LODModels.Num() > 0) {
    const FStaticMeshLODModel& LOD = LODModels(0);
    const INT NumTriangles = LOD.GetNumTriangles();
    FireTriangles.AddZeroed(NumTriangles);
    for (INT Triangle = 0; Triangle < NumTriangles; ++Triangle) {
      const FVector& A = LOD.Positions(LOD.Indices(Triangle * 3 + 0));
      const FVector& B = LOD.Positions(LOD.Indices(Triangle * 3 + 1));
      const FVector& C = LOD.Positions(LOD.Indices(Triangle * 3 + 2));
      FStaticMeshFireTriangle& Record = FireTriangles(Triangle);
      Record.Centroid = (A + B + C) / 3.f;
      // The cross product is twice the triangle's area long, so it serves both normal and area.
      // For corners (0,0,0), (3,0,0) and (0,4,0) it is (0,0,12): the normal is (0,0,1), the edges
      // are 3, 5 and 4, and the area is 6.
      const FVector Cross = (B - A) ^ (C - A);
      const FLOAT SizeSquared = Cross.SizeSquared();
      // A triangle with almost no area keeps its tiny cross product, which avoids a division by
      // zero.
      Record.Normal = SizeSquared > 0.00000001f ? Cross / std::sqrt(SizeSquared) : Cross;
      Record.Edge01 = (B - A).Size();
      Record.Edge12 = (C - B).Size();
      Record.Edge20 = (A - C).Size();
      Record.Area = 0.5f * std::sqrt(SizeSquared);
    }
    const INT NumVertices = LOD.GetNumVertices();
    FireRingLinks.AddZeroed(NumVertices);
    TArray<BYTE> Linked;
    Linked.AddZeroed(NumVertices);
    // Joins vertices at the same point into closed rings, each vertex in exactly one. If 2, 5 and
    // 9 coincide, the links run 2 to 5, 5 to 9 and 9 back to 2.
    for (INT First = 0; First < NumVertices; ++First) {
      if (Linked(First)) continue;
      Linked(First) = 1;
      INT Last = First;
      for (INT Other = First + 1; Other < NumVertices; ++Other) {
        // Compared with the ring's first vertex, not its last, so a ring cannot creep along a
        // surface: for X at 0, 0.9 and 1.8 the third vertex starts its own ring.
        if (Linked(Other) || !IsSameFirePoint(LOD.Positions(First), LOD.Positions(Other))) continue;
        Linked(Other) = 1;
        FireRingLinks(Last) = Other;
        Last = Other;
      }
      // Closes the ring; a vertex with no partner links to itself.
      FireRingLinks(Last) = First;
    }
  }
  bFireDataBuilt = 1;
  MarkPackageDirty();
}

UBOOL UStaticMesh::IsFireVertexBufferValid() const {
  if (LODModels.Num() == 0) return FALSE;
  const FStaticMeshLODModel& LOD = LODModels(0);
  if (LOD.Indices.Num() % 3 != 0) return FALSE;
  for (INT Index : LOD.Indices) {
    if (Index < 0 || Index >= LOD.GetNumVertices()) return FALSE;
  }
  for (const FVector& Position : LOD.Positions) {
    if (!std::isfinite(Position.X) || !std::isfinite(Position.Y) || !std::isfinite(Position.Z)) return FALSE;
  }
  return TRUE;
}

UBOOL UStaticMesh::IsFireDataStale() const {
  if (!bFireDataBuilt || LODModels.Num() == 0) return TRUE;
  const FStaticMeshLODModel& LOD = LODModels(0);
  // Three indices make a triangle, so 12 records expect 36 indices. Only counts are compared, so
  // positions edited in place do not show up here.
  return FireTriangles.Num() * 3 != LOD.Indices.Num() || FireRingLinks.Num() != LOD.GetNumVertices() ||
         !IsFireVertexBufferValid();
}

void UStaticMesh::GetNamedPointPositions(const TCHAR* Substring, TArray<FVector>& OutPositions) const {
  OutPositions.Empty();
  for (const FStaticMeshNamedPoint& Point : NamedPoints) {
    if (Point.Name.InStr(Substring) != INDEX_NONE) OutPositions.AddItem(Point.Position);
  }
}

void UStaticMeshComponent::UpdateInstanceVertexColors(const FColor* Colors, INT Count) {
  // A negative count is treated as zero and clears the colours.
  Count = Max(Count, 0);
  if (!GIsThreadedRendering) {
    // In place: a burning mesh sends its colours every frame.
    if (InstanceVertexColors.Num() != Count) {
      InstanceVertexColors.Empty(Count);
      InstanceVertexColors.AddZeroed(Count);
    }
    // The caller must supply at least Count colours.
    std::copy(Colors, Colors + Count, InstanceVertexColors.GetData());
    ++RenderColorUpdates;
    return;
  }
  // The command runs later on the rendering thread, so it takes a copy and does not rely on the
  // caller's buffer still being there.
  TArray<FColor> NewColors;
  NewColors.AddZeroed(Count);
  for (INT Index = 0; Index < Count; ++Index) NewColors(Index) = Colors[Index];
  // Records that a command holding this component may be pending; GetInstanceVertexColors and
  // BeginDestroy flush because of it.
  bColorUpdateEnqueued = TRUE;
  // Inside the command, Colors is the command's own array, not the pointer passed to this
  // function.
  ENQUEUE_UNIQUE_RENDER_COMMAND_TWOPARAMETER(UpdatePrimitiveColorsCmd, UStaticMeshComponent*, Component, this,
                                             TArray<FColor>, Colors, NewColors, {
                                               Component->InstanceVertexColors = Colors;
                                               ++Component->RenderColorUpdates;
                                             });
}

const TArray<FColor>& UStaticMeshComponent::GetInstanceVertexColors() {
  if (bColorUpdateEnqueued) {
    // The rendering thread writes the array, so queued commands must finish before the game thread
    // reads it.
    FlushRenderingCommands();
    bColorUpdateEnqueued = FALSE;
  }
  return InstanceVertexColors;
}

void UStaticMeshComponent::BeginDestroy() {
  // A queued command holds a bare pointer to this component and must run before destruction goes
  // on.
  if (bColorUpdateEnqueued) FlushRenderingCommands();
  Super::BeginDestroy();
}
