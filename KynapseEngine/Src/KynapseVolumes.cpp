/*
 * Turns the convex brushes of navigation volumes into world-space polygons and derives from them
 * the top and bottom caps, a single floor outline or a loose set of floor points. The stages build
 * on each other: hull planes and vertices become ordered faces, faces are sorted onto the caps by
 * height, and bottom faces are merged by cancelling shared edges. The consistent winding from the
 * first stage is what lets the merge work. Terrain volumes also get a type-to-mask mapping and an
 * editor marker that shows while they are dragged too high above the ground.
 */
#include "KynapseVolumes.h"

#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnWorld.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS(AKynapseVolume) {}
IMPLEMENT_CLASS(AKynapseExclusionVolume) {}
IMPLEMENT_CLASS(AKynapseExplorationVolume) {}
IMPLEMENT_CLASS(AKynapseTerrainTypeVolume) { PROPERTY(TerrainType, CPF_Edit); }
IMPLEMENT_CLASS(UKynapseTerrainTypeFlags) {}
IMPLEMENT_CLASS(AKynapseInputVertex) { PROPERTY(Vertices, CPF_Edit); }
IMPLEMENT_CLASS(AKynapseSeedPoint) { PROPERTY(Seeds, CPF_Edit); }

namespace {
// How far a point may lie from a plane, or a face from a cap height, and still be on it.
constexpr FLOAT OnPlaneTolerance = 0.01f;
constexpr FLOAT CapTolerance = 0.001f;
// The game's world-only trace set with stop at the first hit.
constexpr DWORD GroundTraceFlags = TRACE_World | TRACE_StopAtAnyHit;
// The build stops here if the engine's trace flags change value, so the trace cannot change its
// meaning unnoticed.
static_assert(GroundTraceFlags == 0x2286, "the navigation's ground trace");

UBOOL HasPolygons(const AKynapseVolume& _Volume) {
  return _Volume.BrushComponent && !_Volume.BrushComponent->GetHull().IsEmpty();
}

// Leaves both outputs untouched when there are no vertices, so callers set them beforehand or
// check for polygons.
void HeightRange(const TArray<FKynapseVolumePolygon>& _Polygons, FLOAT& _OutMinZ, FLOAT& _OutMaxZ) {
  UBOOL bAny = FALSE;
  for (const FKynapseVolumePolygon& Polygon : _Polygons) {
    for (const FVector& Vertex : Polygon.Vertices) {
      _OutMinZ = bAny ? Min(_OutMinZ, Vertex.Z) : Vertex.Z;
      _OutMaxZ = bAny ? Max(_OutMaxZ, Vertex.Z) : Vertex.Z;
      bAny = TRUE;
    }
  }
}

UBOOL SamePoint(const FVector& _A, const FVector& _B) { return (_A - _B).SizeSquared() < 1e-4f; }
}  // namespace

// Type 0 sets all bits and type 1 none; from 2 on each type has one bit. Type 2 gives bit 0, type
// 33 bit 31, and type 34 wraps round to bit 0 again, since a shift by 32 or more is undefined.
DWORD TerrainTypeToMask(INT _TerrainType) {
  if (_TerrainType == 0) return 0xFFFFFFFFu;
  if (_TerrainType == 1) return 0u;
  return 1u << ((DWORD)(_TerrainType - 2) & 31u);
}

// Rebuilds each face from the hull's planes by collecting the vertices that lie on it. The work is
// done in the brush's own space and only the finished corners are moved to world space.
void GetBrushPolygons(const UBrushComponent* _Brush, TArray<FKynapseVolumePolygon>& _OutPolygons) {
  if (!_Brush) return;
  const FCollisionConvexHull& Hull = _Brush->GetHull();
  for (const FPlane& Plane : Hull.GetPlanes()) {
    const FLOAT Length = Plane.Size();
    if (Length <= 0.f) continue;
    const FVector Normal = FVector(Plane.X, Plane.Y, Plane.Z) / Length;
    TArray<FVector> OnFace;
    for (const FVector& Vertex : Hull.GetVertices()) {
      // Planes need not have unit normals, so the result is divided by the length to get a true
      // distance. For normal (0,0,2) and W 20, a vertex at height 11 gives 2, which is a distance
      // of 1.
      if (Abs(Plane.PlaneDot(Vertex) / Length) > OnPlaneTolerance) continue;
      UBOOL bSeen = FALSE;
      for (const FVector& Kept : OnFace) bSeen |= SamePoint(Kept, Vertex);
      if (!bSeen) OnFace.AddItem(Vertex);
    }
    // A plane that touches the hull only at a corner or an edge has no face.
    if (OnFace.Num() < 3) continue;
    // Round the face's centre, counter-clockwise seen from outside.
    FVector Center;
    for (const FVector& Vertex : OnFace) Center += Vertex;
    Center /= (FLOAT)OnFace.Num();
    const FVector AxisU = (OnFace[0] - Center).SafeNormal();
    const FVector AxisV = Normal ^ AxisU;
    // Sorting by angle puts the corners in ring order. Faces with the same normal then run a
    // shared edge in opposite directions, which MergeCoplanarPolygons depends on.
    std::sort(OnFace.begin(), OnFace.end(), [&](const FVector& _A, const FVector& _B) {
      return std::atan2((_A - Center) | AxisV, (_A - Center) | AxisU) <
             std::atan2((_B - Center) | AxisV, (_B - Center) | AxisU);
    });
    FKynapseVolumePolygon& Polygon = _OutPolygons[_OutPolygons.AddItem(FKynapseVolumePolygon())];
    for (const FVector& Vertex : OnFace) Polygon.Vertices.AddItem(_Brush->LocalToWorld.TransformFVector(Vertex));
  }
}

// Joins faces of one plane into outlines. Two unit squares side by side have 8 edges; the shared
// pair cancels and leaves 6, which chain into one outline, and dropping the 2 points on straight
// runs leaves 4 corners. Separate areas, or a hole, come out as outlines of their own.
void MergeCoplanarPolygons(const TArray<FKynapseVolumePolygon>& _Polygons, TArray<FKynapseVolumePolygon>& _OutMerged) {
  struct FEdge {
    FVector From, To;
    UBOOL bUsed = FALSE;
  };
  // Every edge, less those two polygons share (one runs each way).
  TArray<FEdge> Edges;
  for (const FKynapseVolumePolygon& Polygon : _Polygons) {
    const INT Count = Polygon.Vertices.Num();
    for (INT Index = 0; Index < Count && Count >= 3; ++Index) {
      FEdge Edge;
      Edge.From = Polygon.Vertices[Index];
      Edge.To = Polygon.Vertices[(Index + 1) % Count];
      INT Twin = INDEX_NONE;
      for (INT Other = 0; Other < Edges.Num() && Twin == INDEX_NONE; ++Other) {
        if (SamePoint(Edges[Other].From, Edge.To) && SamePoint(Edges[Other].To, Edge.From)) Twin = Other;
      }
      // The stored twin is removed and the new edge is not added, so both halves of an inner edge
      // vanish.
      if (Twin != INDEX_NONE) Edges.Remove(Twin);
      else Edges.AddItem(Edge);
    }
  }
  // The rest chains into closed outlines.
  for (INT Start = 0; Start < Edges.Num(); ++Start) {
    if (Edges[Start].bUsed) continue;
    FKynapseVolumePolygon Outline;
    INT Current = Start;
    while (Current != INDEX_NONE && !Edges[Current].bUsed) {
      Edges[Current].bUsed = TRUE;
      Outline.Vertices.AddItem(Edges[Current].From);
      INT Next = INDEX_NONE;
      for (INT Other = 0; Other < Edges.Num() && Next == INDEX_NONE; ++Other) {
        if (!Edges[Other].bUsed && SamePoint(Edges[Other].From, Edges[Current].To)) Next = Other;
      }
      Current = Next;
    }
    // Points in the middle of a straight run are not corners of the outline.
    for (INT Index = 0; Outline.Vertices.Num() > 3 && Index < Outline.Vertices.Num();) {
      const INT Count = Outline.Vertices.Num();
      const FVector& Previous = Outline.Vertices[(Index + Count - 1) % Count];
      const FVector& Next = Outline.Vertices[(Index + 1) % Count];
      const FVector In = (Outline.Vertices[Index] - Previous).SafeNormal();
      const FVector Out = (Next - Outline.Vertices[Index]).SafeNormal();
      // A tiny cross product means the directions are parallel, and the positive dot product rules
      // out a path that turns back on itself. After a removal Index stays put, because the next
      // point has moved into its place.
      if ((In ^ Out).SizeSquared() < 1e-6f && (In | Out) > 0.f) Outline.Vertices.Remove(Index);
      else ++Index;
    }
    if (Outline.Vertices.Num() >= 3) _OutMerged.AddItem(Outline);
  }
}

// Sorts the faces into top and bottom caps. For a box from 0 to 100 the bottom face averages 0 and
// the top 100, while the sides average 50 and are left out. Without polygons the heights are not
// written.
void AKynapseVolume::GetCapPolygons(TArray<FKynapseVolumePolygon>& _TopPolys, TArray<FKynapseVolumePolygon>& _BottomPolys,
                                    FLOAT& _OutMinZ, FLOAT& _OutMaxZ) {
  if (!HasPolygons(*this)) return;
  TArray<FKynapseVolumePolygon> Polygons;
  GetBrushPolygons(BrushComponent, Polygons);
  HeightRange(Polygons, _OutMinZ, _OutMaxZ);
  for (const FKynapseVolumePolygon& Polygon : Polygons) {
    // A face lies on a cap when its centre does: a side face reaches both caps with its corners.
    FLOAT Reference = 0.f;
    for (const FVector& Vertex : Polygon.Vertices) Reference += Vertex.Z;
    Reference /= (FLOAT)Polygon.Vertices.Num();
    TArray<FKynapseVolumePolygon>* Target = nullptr;
    FLOAT Height = 0.f;
    if (Abs(Reference - _OutMinZ) <= CapTolerance) {
      Target = &_BottomPolys;
      Height = _OutMinZ;
    } else if (Abs(Reference - _OutMaxZ) <= CapTolerance) {
      Target = &_TopPolys;
      Height = _OutMaxZ;
    }
    if (!Target) continue;
    FKynapseVolumePolygon& Flat = (*Target)[Target->AddItem(Polygon)];
    // Corners within the tolerance are set to the exact cap height, so each cap is perfectly
    // level.
    for (FVector& Vertex : Flat.Vertices) Vertex.Z = Height;
  }
}

void AKynapseVolume::GetFootprint(TArray<FVector>& _OutPoints, FLOAT& _OutMinZ, FLOAT& _OutMaxZ) {
  TArray<FKynapseVolumePolygon> Top, Bottom;
  GetCapPolygons(Top, Bottom, _OutMinZ, _OutMaxZ);
  if (!Bottom.Num()) return;
  TArray<FKynapseVolumePolygon> Merged;
  MergeCoplanarPolygons(Bottom, Merged);
  // Points are added only for a single outline. A bottom that is split or has a hole yields none,
  // although the heights have been set.
  if (Merged.Num() == 1) _OutPoints += Merged[0].Vertices;
}

// Drops every corner of every face to the lowest height. A box gives 24 points, 6 faces of 4
// corners, so positions repeat and the order is no outline.
UBOOL AKynapseVolume::GetFloorPoints(TArray<FVector>& _OutPoints) const {
  _OutPoints.Empty();
  if (!HasPolygons(*this)) return FALSE;
  TArray<FKynapseVolumePolygon> Polygons;
  GetBrushPolygons(BrushComponent, Polygons);
  FLOAT MinZ = 0.f, MaxZ = 0.f;
  HeightRange(Polygons, MinZ, MaxZ);
  for (const FKynapseVolumePolygon& Polygon : Polygons) {
    for (const FVector& Vertex : Polygon.Vertices) _OutPoints.AddItem(FVector(Vertex.X, Vertex.Y, MinZ));
  }
  return _OutPoints.Num() > 0;
}

UBOOL AKynapseTerrainTypeVolume::IsGroundedUnderPivot() {
  UWorld* World = GWorld;
  if (!World) return TRUE;
  TArray<FKynapseVolumePolygon> Polygons;
  GetBrushPolygons(BrushComponent, Polygons);
  FLOAT Lowest = 0.f, Highest = 0.f;
  HeightRange(Polygons, Lowest, Highest);
  if (!Polygons.Num()) return FALSE;
  // A pivot below the volume leaves no downward stretch to trace and counts as grounded.
  if (Location.Z < Lowest) return TRUE;
  FCheckResult Hit;
  const FVector Down(Location.X, Location.Y, Lowest);
  // The line check returns true when nothing is in the way, hence the negation. With the pivot at
  // 100 and the volume's bottom at 0, ground at 20 is hit and ground at -30 is not.
  return !World->SingleLineCheck(Hit, nullptr, Down, Location, GroundTraceFlags, FVector(), COLLISIONCHANNEL_None);
}

void AKynapseTerrainTypeVolume::PostEditMove(UBOOL _bFinished) {
  Super::PostEditMove(_bFinished);
  static const FName MarkerName(TEXT("TooHighFromGround"));
  for (UActorComponent* Component : Components) {
    USpriteComponent* Sprite = Cast<USpriteComponent>(Component);
    if (!Sprite || Sprite->GetFName() != MarkerName) continue;
    // The marker can show only during a drag; once the move is finished it is hidden without a
    // trace being run.
    Sprite->HiddenEditor = (_bFinished || IsGroundedUnderPivot()) ? 1 : 0;
    return;
  }
}
