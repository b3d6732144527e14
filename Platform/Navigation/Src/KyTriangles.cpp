/*
 * Names single triangles of the loaded navigation meshes by compact references and answers spatial
 * queries with them. A reference holds tile cell, floor, stamp, polygon and detail triangle;
 * methods that take one resolve it through GetTrianglePoly, which rejects it when the stamp no
 * longer fits the tile. The searches let Detour pick polygons near a place, then test the detail
 * triangles themselves and turn what fits into references with MakeRef. The straight-line check at
 * the end works on whole databases: it locates the start, then casts a ray along the mesh.
 */
#include "KyTriangles.h"

#include <algorithm>
#include <cmath>

#include <recastnavigation/DetourCommon.h>

#include "KyDetourSpace.h"
#include "KyLoadedMesh.h"
#include "KyWorld.h"

namespace Ky {

namespace {

// Floors are 4 bits: the loaded descriptors beyond the sixteenth have no references.
constexpr std::uint32_t MaxFloors = 16;
// Points on an edge count as inside either triangle.
constexpr float EdgeTolerance = 1e-5f;

// Ties a reference to the tile it was made from. Detour changes a tile's salt when the tile is
// removed, so a reference kept from before compares unequal in GetTrianglePoly. Making and
// checking must use this same mix.
std::uint32_t TileStamp(const Database::LoadedMesh& Mesh, const dtMeshTile& Tile) {
  return ((Mesh.LoadStamp << 16) ^ Tile.salt) & TriangleRef::StampMask;
}

// The corners of a polygon's detail triangle, kit space.
void DetailCorners(const dtMeshTile& Tile, int PolyIndex, int Triangle, Vec3 Out[3]) {
  const dtPoly& Poly = Tile.polys[PolyIndex];
  const dtPolyDetail& Detail = Tile.detailMeshes[PolyIndex];
  // Detour stores four bytes per detail triangle: three corner indices, then the edge flags.
  const unsigned char* Indices = &Tile.detailTris[(Detail.triBase + unsigned(Triangle)) * 4];
  for (int Corner = 0; Corner < 3; ++Corner) {
    const unsigned char Vertex = Indices[Corner];
    // Indices below vertCount are the polygon's own corners, the rest count on into its detail
    // vertices. With 4 corners, index 5 reads detail vertex vertBase + 1.
    const float* V = Vertex < Poly.vertCount ? &Tile.verts[Poly.verts[Vertex] * 3]
                                             : &Tile.detailVerts[(Detail.vertBase + Vertex - Poly.vertCount) * 3];
    Out[Corner] = FromDetour(V);
  }
}

// Barycentric weights of (X, Y) in the triangle seen from above; false when outside it or the
// triangle has no area there.
bool Weights2D(const Vec3 C[3], float X, float Y, float& W0, float& W1, float& W2) {
  // D is twice the signed area, so dividing by it gives the same weights for either winding. For
  // corners (0,0), (4,0), (0,4), D is 16, and the point (1,1) gets the weights 0.5, 0.25 and 0.25.
  const float D = (C[1].Y - C[2].Y) * (C[0].X - C[2].X) + (C[2].X - C[1].X) * (C[0].Y - C[2].Y);
  if (std::abs(D) < 1e-12f) return false;
  W0 = ((C[1].Y - C[2].Y) * (X - C[2].X) + (C[2].X - C[1].X) * (Y - C[2].Y)) / D;
  W1 = ((C[2].Y - C[0].Y) * (X - C[2].X) + (C[0].X - C[2].X) * (Y - C[2].Y)) / D;
  W2 = 1.f - W0 - W1;
  return W0 >= -EdgeTolerance && W1 >= -EdgeTolerance && W2 >= -EdgeTolerance;
}

// The detail triangle of a polygon under (X, Y) nearest in height to Z within the reaches.
bool BestTriangleInPoly(const dtMeshTile& Tile, int PolyIndex, const Vec3& Position, float Below, float Above,
                        int& OutTriangle, float& OutHeight) {
  const dtPoly& Poly = Tile.polys[PolyIndex];
  // This has to come before the detail lookup: off-mesh connections have no entry in detailMeshes.
  if (Poly.getType() != DT_POLYTYPE_GROUND) return false;
  const dtPolyDetail& Detail = Tile.detailMeshes[PolyIndex];
  bool bFound = false;
  float Best = LargestFloat;
  for (int Triangle = 0; Triangle < int(Detail.triCount); ++Triangle) {
    Vec3 C[3];
    DetailCorners(Tile, PolyIndex, Triangle, C);
    float W0, W1, W2;
    if (!Weights2D(C, Position.X, Position.Y, W0, W1, W2)) continue;
    // The weights blend the corner heights: 0.5, 0.25 and 0.25 on heights 0, 4 and 8 give 3.
    const float Height = W0 * C[0].Z + W1 * C[1].Z + W2 * C[2].Z;
    // Both ends of the window count as inside. At Z 10 with 3 below and 1 above, heights from 7 to
    // 11 stay.
    if (Height < Position.Z - Below || Height > Position.Z + Above) continue;
    const float Distance = std::abs(Height - Position.Z);
    // Of equally near triangles the first one stays. The outputs are written only here, so they
    // keep their old values when nothing fits.
    if (Distance < Best) {
      Best = Distance;
      OutTriangle = Triangle;
      OutHeight = Height;
      bFound = true;
    }
  }
  return bFound;
}

}  // namespace

// -- References ----------------------------------------------------------------------------------
namespace {
struct FResolved {
  const Database::LoadedMesh* Mesh = nullptr;
  const dtMeshTile* Tile = nullptr;
  int PolyIndex = 0;
  int Triangle = 0;
};

TriangleRef MakeRef(const Database::LoadedMesh& Mesh, const dtMeshTile& Tile, int PolyIndex, int Triangle) {
  TriangleRef Ref;
  // Slots count from one and floors from zero: slots 1 to 16 become floors 0 to 15. Any other slot
  // gives a default reference, which the searches drop through IsValid.
  if (Mesh.Slot == 0 || Mesh.Slot > MaxFloors) return Ref;
  Ref.CellX = Tile.header->x;
  Ref.CellY = Tile.header->y;
  Ref.FloorStamp = TriangleRef::PackFloorStamp(int(Mesh.Slot - 1), TileStamp(Mesh, Tile));
  // Mind the fields: Triangle holds the polygon's index in the tile, and Id the detail triangle
  // within that polygon.
  Ref.Triangle = PolyIndex;
  Ref.Id = std::uint32_t(Triangle);
  return Ref;
}

TriangleRef MakeRef(const Database::LoadedMesh& Mesh, dtPolyRef Poly, int Triangle) {
  const dtMeshTile* Tile = nullptr;
  const dtPoly* P = nullptr;
  if (dtStatusFailed(Mesh.Mesh->getTileAndPolyByRef(Poly, &Tile, &P))) return TriangleRef();
  return MakeRef(Mesh, *Tile, int(Mesh.Mesh->decodePolyIdPoly(Poly)), Triangle);
}
}  // namespace

bool Database::IsTriangleValid(const TriangleRef& Triangle) const { return GetTrianglePoly(Triangle) != 0; }

// Turns a reference back into a polygon, or 0 when it no longer resolves. The methods below rely
// on these checks before they index tile arrays with the reference's numbers.
PolyRef Database::GetTrianglePoly(const TriangleRef& Triangle) const {
  if (!Triangle.IsValid() || Triangle.FloorStamp == TriangleRef::NoFloorStamp || Triangle.Triangle < 0) return 0;
  const std::uint32_t Slot = std::uint32_t(Triangle.GetFloor()) + 1;
  for (const LoadedMesh* Each : Meshes) {
    if (Each->Slot != Slot) continue;
    const dtMeshTile* Tile = Each->Mesh->getTileAt(Triangle.CellX, Triangle.CellY, 0);
    // The stamp is compared before the indices are used, because in another tile the same numbers
    // could name a different polygon.
    if (!Tile || !Tile->header || TileStamp(*Each, *Tile) != Triangle.GetStamp()) return 0;
    if (Triangle.Triangle >= Tile->header->polyCount) return 0;
    const dtPoly& Poly = Tile->polys[Triangle.Triangle];
    if (Poly.getType() != DT_POLYTYPE_GROUND || Triangle.Id >= Tile->detailMeshes[Triangle.Triangle].triCount) return 0;
    // Detour keeps the polygon index in the low bits of its references, so it can be or-ed onto
    // the tile's base. Wrap makes the result a database reference, and FindMesh later yields the
    // mesh and the plain Detour reference again.
    return Each->Wrap(Each->Mesh->getPolyRefBase(Tile) | dtPolyRef(Triangle.Triangle));
  }
  return 0;
}

// On false the corners are left untouched.
bool Database::GetTriangleVertices(const TriangleRef& Triangle, Vec3 OutCorners[3]) const {
  unsigned Ref = 0;
  const PolyRef Poly = GetTrianglePoly(Triangle);
  const LoadedMesh* Mesh = Poly ? FindMesh(Poly, &Ref) : nullptr;
  const dtMeshTile* Tile = nullptr;
  const dtPoly* P = nullptr;
  if (!Mesh || dtStatusFailed(Mesh->Mesh->getTileAndPolyByRef(Ref, &Tile, &P))) return false;
  DetailCorners(*Tile, Triangle.Triangle, int(Triangle.Id), OutCorners);
  return true;
}

std::uint32_t Database::GetTriangleTerrainMask(const TriangleRef& Triangle) const {
  const PolyRef Poly = GetTrianglePoly(Triangle);
  // A stale reference gives 0, the same answer as a polygon with no terrain bits.
  return Poly ? GetTerrainMask(Poly) : 0u;
}

namespace {
// Seen from above, how far P lies from the segment [A, B].
float Distance2D(const Vec3& P, const Vec3& A, const Vec3& B) {
  // Heights are dropped because the detail triangles on the two sides of a shared edge may not
  // agree in height.
  return DistancePointSegment(Vec3(P.X, P.Y, 0.f), Vec3(A.X, A.Y, 0.f), Vec3(B.X, B.Y, 0.f));
}
// Edges of two polygons' triangles meet when their midpoints are this close to each other's edge.
constexpr float SharedEdgeTolerance = 0.01f;
}  // namespace

// Out[Edge] is the neighbour across the edge from corner Edge to the next one, with corner 2
// leading back to 0. An edge without a neighbour keeps a default reference and the result is still
// true; false means the triangle itself did not resolve.
bool Database::GetTriangleNeighbours(const TriangleRef& Triangle, TriangleRef Out[3]) const {
  for (int Edge = 0; Edge < 3; ++Edge) Out[Edge] = TriangleRef();
  unsigned Ref = 0;
  const PolyRef Poly = GetTrianglePoly(Triangle);
  const LoadedMesh* Mesh = Poly ? FindMesh(Poly, &Ref) : nullptr;
  const dtMeshTile* Tile = nullptr;
  const dtPoly* P = nullptr;
  if (!Mesh || dtStatusFailed(Mesh->Mesh->getTileAndPolyByRef(Ref, &Tile, &P))) return false;
  const int PolyIndex = Triangle.Triangle;
  const dtPolyDetail& Detail = Tile->detailMeshes[PolyIndex];
  const unsigned char* Own = &Tile->detailTris[(Detail.triBase + Triangle.Id) * 4];
  Vec3 C[3];
  DetailCorners(*Tile, PolyIndex, int(Triangle.Id), C);
  for (int Edge = 0; Edge < 3; ++Edge) {
    const unsigned char A = Own[Edge], B = Own[(Edge + 1) % 3];
    // The fourth byte tells which edges lie on the polygon's outline. The others are shared inside
    // the polygon, where comparing corner indices is enough and no positions are needed.
    if (!(dtGetDetailTriEdgeFlags(Own[3], Edge) & DT_DETAIL_EDGE_BOUNDARY)) {
      // Inside the polygon: its triangle that shares both corners.
      for (int Other = 0; Other < int(Detail.triCount); ++Other) {
        // The triangle holds both of its own corners, so without this it could be found as its own
        // neighbour.
        if (Other == int(Triangle.Id)) continue;
        const unsigned char* T = &Tile->detailTris[(Detail.triBase + unsigned(Other)) * 4];
        const bool bHasA = T[0] == A || T[1] == A || T[2] == A;
        const bool bHasB = T[0] == B || T[1] == B || T[2] == B;
        if (bHasA && bHasB) {
          Out[Edge] = MakeRef(*Mesh, *Tile, PolyIndex, Other);
          break;
        }
      }
      continue;
    }
    // On the polygon's side: the polygon linked across that side, and its triangle on the edge.
    const Vec3 Mid = (C[Edge] + C[(Edge + 1) % 3]) * 0.5f;
    // Starting at the tolerance makes it the upper limit. Best is kept across all links of this
    // edge, so the closest triangle wins over all the polygons linked there.
    float Best = SharedEdgeTolerance;
    // One side can carry several links, since at a tile border it may touch more than one polygon.
    for (unsigned L = P->firstLink; L != DT_NULL_LINK; L = Tile->links[L].next) {
      const dtLink& Link = Tile->links[L];
      const Vec3 SideA = FromDetour(&Tile->verts[P->verts[Link.edge] * 3]);
      // The wrap closes the outline: side 3 of a polygon with 4 corners runs from corner 3 back to
      // corner 0.
      const Vec3 SideB = FromDetour(&Tile->verts[P->verts[(Link.edge + 1) % P->vertCount] * 3]);
      // A detail edge may cover just a part of the polygon's side, so its midpoint is measured
      // against the whole side instead of comparing end points.
      if (Distance2D(Mid, SideA, SideB) > SharedEdgeTolerance) continue;
      const dtMeshTile* NextTile = nullptr;
      const dtPoly* NextPoly = nullptr;
      if (dtStatusFailed(Mesh->Mesh->getTileAndPolyByRef(Link.ref, &NextTile, &NextPoly)) ||
          NextPoly->getType() != DT_POLYTYPE_GROUND)
        continue;
      const int NextIndex = int(Mesh->Mesh->decodePolyIdPoly(Link.ref));
      const dtPolyDetail& NextDetail = NextTile->detailMeshes[NextIndex];
      for (int Other = 0; Other < int(NextDetail.triCount); ++Other) {
        Vec3 N[3];
        DetailCorners(*NextTile, NextIndex, Other, N);
        for (int NextEdge = 0; NextEdge < 3; ++NextEdge) {
          const float Distance = Distance2D(Mid, N[NextEdge], N[(NextEdge + 1) % 3]);
          // Once an edge at distance 0 is found, one at 0.005 is passed over though it is within
          // the tolerance. At equal distance the later one replaces the earlier.
          if (Distance > Best) continue;
          Best = Distance;
          Out[Edge] = MakeRef(*Mesh, *NextTile, NextIndex, Other);
        }
      }
    }
  }
  return true;
}

bool Database::GetTriangleTileIndex(const TriangleRef& Triangle, int& OutIndex, int& OutCount) const {
  unsigned Ref = 0;
  const PolyRef Poly = GetTrianglePoly(Triangle);
  const LoadedMesh* Mesh = Poly ? FindMesh(Poly, &Ref) : nullptr;
  const dtMeshTile* Tile = nullptr;
  const dtPoly* P = nullptr;
  if (!Mesh || dtStatusFailed(Mesh->Mesh->getTileAndPolyByRef(Ref, &Tile, &P))) return false;
  // The position among all detail triangles of the tile, not of the polygon: with triBase 12 and
  // Id 3 it is 15. OutCount is the tile's total, so the index stays below it.
  OutIndex = int(Tile->detailMeshes[Triangle.Triangle].triBase + Triangle.Id);
  OutCount = Tile->header->detailTriCount;
  return true;
}

// Without a loaded tile it returns false and leaves both corners untouched.
bool Database::GetLoadedBounds(Vec3& OutMin, Vec3& OutMax) const {
  bool bAny = false;
  for (const LoadedMesh* Each : Meshes) {
    for (int TileIndex = 0; TileIndex < Each->Mesh->getMaxTiles(); ++TileIndex) {
      // The cast picks the const overload of getTile, the one Detour makes public. Slots without a
      // tile have no header and are skipped.
      const dtMeshTile* Tile = static_cast<const dtNavMesh*>(Each->Mesh)->getTile(TileIndex);
      if (!Tile || !Tile->header) continue;
      // Detour's y is up and its z our -y: the corners swap.
      const Vec3 Low(Tile->header->bmin[0], -Tile->header->bmax[2], Tile->header->bmin[1]);
      // Negating turns the smallest z into the largest y: a tile from z 5 to 9 spans y -9 to -5.
      const Vec3 High(Tile->header->bmax[0], -Tile->header->bmin[2], Tile->header->bmax[1]);
      if (!bAny) {
        OutMin = Low;
        OutMax = High;
        bAny = true;
        continue;
      }
      OutMin = Vec3(std::min(OutMin.X, Low.X), std::min(OutMin.Y, Low.Y), std::min(OutMin.Z, Low.Z));
      OutMax = Vec3(std::max(OutMax.X, High.X), std::max(OutMax.Y, High.Y), std::max(OutMax.Z, High.Z));
    }
  }
  return bAny;
}

// -- Queries -------------------------------------------------------------------------------------
float Database::GetVerticalTolerance() const {
  // The largest climb height among the loaded tiles, or 0 when there are none.
  float Tolerance = 0.f;
  for (const LoadedMesh* Each : Meshes) {
    for (int TileIndex = 0; TileIndex < Each->Mesh->getMaxTiles(); ++TileIndex) {
      const dtMeshTile* Tile = static_cast<const dtNavMesh*>(Each->Mesh)->getTile(TileIndex);
      if (Tile && Tile->header) Tolerance = std::max(Tolerance, Tile->header->walkableClimb);
    }
  }
  return Tolerance;
}

bool Database::FindTriangleUnder(const Vec3& Position, float ReachBelow, float ReachAbove, TriangleRef& Out,
                                 float* OutHeight) const {
  // Negative reaches count as zero, which keeps the box below from turning inside out.
  ReachBelow = std::max(ReachBelow, 0.f);
  ReachAbove = std::max(ReachAbove, 0.f);
  // The box is centred on the window, not on the position. With 3 below and 1 above, the centre
  // moves down by 1 and the half height is 2, plus a small margin. Extents are in Detour's axis
  // order, height second.
  const DetourPoint Center(Position + Vec3(0.f, 0.f, (ReachAbove - ReachBelow) * 0.5f));
  const float Extents[3] = {0.01f, (ReachAbove + ReachBelow) * 0.5f + 0.01f, 0.01f};
  constexpr int MaxPolys = 64;
  dtPolyRef Found[MaxPolys];
  bool bFound = false;
  float Best = LargestFloat;
  for (const LoadedMesh* Each : Meshes) {
    int Count = 0;
    if (dtStatusFailed(Each->Query->queryPolygons(Center.V, Extents, &PassAll(), Found, &Count, MaxPolys))) continue;
    for (int Index = 0; Index < Count; ++Index) {
      const dtMeshTile* Tile = nullptr;
      const dtPoly* P = nullptr;
      if (dtStatusFailed(Each->Mesh->getTileAndPolyByRef(Found[Index], &Tile, &P))) continue;
      const int PolyIndex = int(Each->Mesh->decodePolyIdPoly(Found[Index]));
      int Triangle = 0;
      float Height = 0.f;
      // Detour's box only preselects by bounds; this decides whether a triangle really lies under
      // or over the position within the exact reaches.
      if (!BestTriangleInPoly(*Tile, PolyIndex, Position, ReachBelow, ReachAbove, Triangle, Height)) continue;
      const float Distance = std::abs(Height - Position.Z);
      if (Distance >= Best) continue;
      const TriangleRef Ref = MakeRef(*Each, *Tile, PolyIndex, Triangle);
      // Checked before Best changes, so a mesh that cannot be referenced does not shut out a valid
      // triangle further away.
      if (!Ref.IsValid()) continue;
      Best = Distance;
      Out = Ref;
      if (OutHeight) *OutHeight = Height;
      bFound = true;
    }
  }
  return bFound;
}

bool Database::FindNearestTriangle(const Vec3& Position, float HorizontalReach, float VerticalReach, TriangleRef& Out,
                                   Vec3& OutPoint) const {
  const DetourPoint Center(Position);
  const float Extents[3] = {std::max(HorizontalReach, 0.01f), std::max(VerticalReach, 0.01f), std::max(HorizontalReach, 0.01f)};
  bool bFound = false;
  float Best = LargestFloat;
  for (const LoadedMesh* Each : Meshes) {
    dtPolyRef Poly = 0;
    float Nearest[3];
    // Detour also reports success when nothing is in range and then leaves the polygon 0, so both
    // are tested.
    if (dtStatusFailed(Each->Query->findNearestPoly(Center.V, Extents, &PassAll(), &Poly, Nearest)) || !Poly) continue;
    const dtMeshTile* Tile = nullptr;
    const dtPoly* P = nullptr;
    if (dtStatusFailed(Each->Mesh->getTileAndPolyByRef(Poly, &Tile, &P))) continue;
    const int PolyIndex = int(Each->Mesh->decodePolyIdPoly(Poly));
    // The polygon's triangle that holds its nearest point.
    const dtPolyDetail& Detail = Tile->detailMeshes[PolyIndex];
    // Stays -1 for a polygon without detail triangles, which the check after the loop drops.
    int BestTriangle = -1;
    float BestTriangleDistance = LargestFloat;
    Vec3 BestPoint;
    for (int Triangle = 0; Triangle < int(Detail.triCount); ++Triangle) {
      Vec3 C[3];
      DetailCorners(*Tile, PolyIndex, Triangle, C);
      const DetourPoint A(C[0]), B(C[1]), D(C[2]);
      float Closest[3];
      dtClosestPtPointTriangle(Closest, Center.V, A.V, B.V, D.V);
      const Vec3 Point = FromDetour(Closest);
      // Squared and in all three axes. Best holds squared distances too, so the meshes can be
      // compared without a root.
      const float Distance = (Point - Position).SizeSquared();
      if (Distance < BestTriangleDistance) {
        BestTriangleDistance = Distance;
        BestTriangle = Triangle;
        BestPoint = Point;
      }
    }
    if (BestTriangle < 0 || BestTriangleDistance >= Best) continue;
    const TriangleRef Ref = MakeRef(*Each, Poly, BestTriangle);
    if (!Ref.IsValid()) continue;
    Best = BestTriangleDistance;
    Out = Ref;
    OutPoint = BestPoint;
    bFound = true;
  }
  return bFound;
}

bool Database::QueryTriangles(const Vec3& Min, const Vec3& Max, TriangleRef* Out, int Capacity, int& OutCount) const {
  OutCount = 0;
  // This is the only false result. True may come with no triangles at all, and also when Capacity
  // cut the list short.
  if (!HasData()) return false;
  const Vec3 Mid = (Min + Max) * 0.5f;
  const DetourPoint Center(Mid);
  const float Extents[3] = {std::abs(Max.X - Min.X) * 0.5f, std::abs(Max.Z - Min.Z) * 0.5f, std::abs(Max.Y - Min.Y) * 0.5f};
  // Min and Max may come swapped on any axis: 5 and 1 give half an extent of 2 and a range from 1
  // to 5.
  const Vec3 Low(std::min(Min.X, Max.X), std::min(Min.Y, Max.Y), std::min(Min.Z, Max.Z));
  const Vec3 High(std::max(Min.X, Max.X), std::max(Min.Y, Max.Y), std::max(Min.Z, Max.Z));
  constexpr int MaxPolys = 256;
  dtPolyRef Found[MaxPolys];
  for (const LoadedMesh* Each : Meshes) {
    int Count = 0;
    if (dtStatusFailed(Each->Query->queryPolygons(Center.V, Extents, &PassAll(), Found, &Count, MaxPolys))) continue;
    for (int Index = 0; Index < Count && OutCount < Capacity; ++Index) {
      const dtMeshTile* Tile = nullptr;
      const dtPoly* P = nullptr;
      if (dtStatusFailed(Each->Mesh->getTileAndPolyByRef(Found[Index], &Tile, &P)) || P->getType() != DT_POLYTYPE_GROUND) continue;
      const int PolyIndex = int(Each->Mesh->decodePolyIdPoly(Found[Index]));
      const dtPolyDetail& Detail = Tile->detailMeshes[PolyIndex];
      for (int Triangle = 0; Triangle < int(Detail.triCount) && OutCount < Capacity; ++Triangle) {
        Vec3 C[3];
        DetailCorners(*Tile, PolyIndex, Triangle, C);
        // Detour clamps boxes into its tiles: each triangle is checked against the box itself.
        bool bOverlaps = true;
        for (int Axis = 0; Axis < 3 && bOverlaps; ++Axis) {
          auto Coord = [Axis](const Vec3& V) { return Axis == 0 ? V.X : Axis == 1 ? V.Y : V.Z; };
          const float TMin = std::min({Coord(C[0]), Coord(C[1]), Coord(C[2])});
          const float TMax = std::max({Coord(C[0]), Coord(C[1]), Coord(C[2])});
          // Compares bounds only, touching included, so a slanted triangle can be reported
          // although its surface misses the box.
          bOverlaps = TMax >= Coord(Low) && TMin <= Coord(High);
        }
        if (!bOverlaps) continue;
        const TriangleRef Ref = MakeRef(*Each, *Tile, PolyIndex, Triangle);
        if (Ref.IsValid()) Out[OutCount++] = Ref;
      }
    }
  }
  return true;
}

bool Database::RunPositionQuery(PositionQuery& Query, void* Scratch, std::size_t ScratchSize) const {
  // Set before the scratch check, so a refused call also leaves a final status.
  Query.Status = PositionQuery::StatusNotFound;
  if (!Scratch || ScratchSize < PositionQueryScratchSize) return false;
  Query.Status = PositionQuery::StatusRunning;
  // The candidates' polygons, heights and triangles, one area each.
  auto* Polys = static_cast<dtPolyRef*>(Scratch);
  // The scratch memory is cut into three areas of equal size, and the same index in each belongs
  // to one candidate. Capacity follows the type with the fewest entries per area, so none of them
  // runs into the next.
  auto* Heights = reinterpret_cast<float*>(static_cast<unsigned char*>(Scratch) + PositionQueryAreaSize);
  auto* Triangles = reinterpret_cast<std::int32_t*>(static_cast<unsigned char*>(Scratch) + 2 * PositionQueryAreaSize);
  constexpr int Capacity = int(std::min({PositionQueryAreaSize / sizeof(dtPolyRef), PositionQueryAreaSize / sizeof(float),
                                         PositionQueryAreaSize / sizeof(std::int32_t)}));
  // The small extra above still finds ground that lies slightly over the position when ReachAbove
  // is 0.
  const float Below = std::max(Query.ReachBelow, 0.f), Above = std::max(Query.ReachAbove, 0.f) + 0.01f;
  const DetourPoint Center(Query.Position + Vec3(0.f, 0.f, (Above - Below) * 0.5f));
  const float Extents[3] = {0.01f, (Above + Below) * 0.5f + 0.01f, 0.01f};
  for (const LoadedMesh* Each : Meshes) {
    // Bit Slot - 1 stands for the floor: slot 3 needs bit 2, the value 4. The slot is checked
    // first to keep the shift in range.
    if (Each->Slot == 0 || Each->Slot > MaxFloors || !(Query.FloorFilter & (std::uint64_t(1) << (Each->Slot - 1)))) continue;
    int Count = 0;
    if (dtStatusFailed(Each->Query->queryPolygons(Center.V, Extents, &PassAll(), Polys, &Count, Capacity))) continue;
    for (int Index = 0; Index < Count; ++Index) {
      // Marks the candidate as dropped before any early exit, as the scratch memory may hold old
      // values. Its height is read later only if a triangle was stored.
      Triangles[Index] = -1;
      const dtMeshTile* Tile = nullptr;
      const dtPoly* P = nullptr;
      if (dtStatusFailed(Each->Mesh->getTileAndPolyByRef(Polys[Index], &Tile, &P))) continue;
      // One shared bit is enough to pass; a polygon whose mask is 0 never does.
      if (!(std::uint64_t(GetTerrainMask(Each->Wrap(Polys[Index]))) & Query.TerrainFilter)) continue;
      int Triangle = 0;
      if (BestTriangleInPoly(*Tile, int(Each->Mesh->decodePolyIdPoly(Polys[Index])), Query.Position, Below, Above,
                             Triangle, Heights[Index]))
        Triangles[Index] = Triangle;
    }
    for (int Index = 0; Index < Count; ++Index) {
      if (Triangles[Index] < 0) continue;
      const float Distance = std::abs(Heights[Index] - Query.Position.Z);
      // ResultDistance is not reset here: the value the query comes in with is the limit to beat.
      // If nothing is nearer, Result keeps what it held.
      if (Distance >= Query.ResultDistance) continue;
      const TriangleRef Ref = MakeRef(*Each, Polys[Index], Triangles[Index]);
      if (!Ref.IsValid()) continue;
      Query.ResultDistance = Distance;
      Query.Result = Ref;
      Query.Status = PositionQuery::StatusFound;
    }
  }
  // Running must not outlast the call, so it ends as not found.
  if (Query.Status != PositionQuery::StatusFound) Query.Status = PositionQuery::StatusNotFound;
  return Query.Status == PositionQuery::StatusFound;
}

// -- The world's straight-line query -------------------------------------------------------------
bool World::CanGoStraightLine(const Vec3& From, const Vec3& To, float Reach, float VerticalOffset,
                              const TriangleRef* StartHint, const TriangleRef* EndHint, Vec3* OutHit,
                              int DatabaseIndex, const LineFilter& Filter, float ClearShare) const {
  // The answer for every failure before the ray is cast. Later it becomes To on a clear way, or
  // the point where the ray stopped.
  if (OutHit) *OutHit = From;
  const Vec3 Lift(0.f, 0.f, VerticalOffset);
  const Vec3 A = From + Lift, B = To + Lift;
  DatabaseManager& Databases = const_cast<World*>(this)->GetDatabaseManager();
  const Database* Data = nullptr;
  NavPoint Start;
  // A negative index tries the databases in order and takes the first that can place the start;
  // any other index tries just that one.
  for (int Index = DatabaseIndex >= 0 ? DatabaseIndex : 0; Index < Databases.GetDatabaseCount() && !Data; ++Index) {
    const Database* Each = Databases.GetDatabase(Index);
    // A start that is not inside still counts if Locate gave it a polygon.
    if (Each && Each->HasData() && (Each->Locate(A, Start, Reach, Filter.VerticalReach) == LocateStatus::Inside || Start.Poly))
      Data = Each;
    if (DatabaseIndex >= 0) break;
  }
  if (!Data) return false;
  // The hints are resolved in the database chosen above and checked against the points without the
  // vertical offset.
  if (StartHint && !Data->IsOverPoly(From, Data->GetTrianglePoly(*StartHint))) return false;
  if (EndHint && !Data->IsOverPoly(To, Data->GetTrianglePoly(*EndHint))) return false;
  Vec3 Hit;
  // The ray leaves from the located start, which need not be equal to A.
  if (Data->RayCast(Start.Position, B, Filter.TerrainMask, &Hit)) {
    if (OutHit) *OutHit = To;
    return true;
  }
  // The ray ran at the raised height, so the offset comes off again for the caller.
  if (OutHit) *OutHit = Hit - Lift;
  // An end on the mesh's border stops the ray there: stopping within the reach of the end is
  // getting there. Short of that, blocked only past the share of the way that has to be clear.
  if ((Hit - B).Size2D() <= Reach) return true;
  const float Length = (B - A).Size2D();
  // With a length of 10 and a share of 0.8, a stop 8 along the way passes and one at 7 does not. A
  // share of 1 or more turns this off, and the length check keeps a way without horizontal extent
  // from passing here.
  return Length > 0.f && ClearShare < 1.f && (Hit - A).Size2D() >= ClearShare * Length;
}

}  // namespace Ky
