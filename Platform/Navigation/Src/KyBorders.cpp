// The border polylines of the loaded data: the polygons' edges that lead nowhere, chained into
// loops, and the outline of the unwalkable ground they make with a frame round the mesh.
#include <algorithm>
#include <map>
#include <tuple>

#include "KyDatabase.h"
#include "KyDetourSpace.h"
#include "KyLoadedMesh.h"
#include "KyTriangles.h"

namespace Ky {

namespace {

// Corners closer than this (metres) are one: neighbouring tiles repeat their shared corners.
constexpr float CornerQuantum = 1e-3f;
// The frame stands one metre outside the bounding box of the mesh, so no border loop touches or
// crosses it.
constexpr float FrameMargin = 1.f;

using FCornerKey = std::tuple<long, long, long>;

// Rounds each coordinate to the nearest millimetre so that float noise does not split a corner: X
// values 0.9996 and 1.0004 both give 1000.
FCornerKey KeyOf(const Vec3& V) {
  return {std::lround(V.X / CornerQuantum), std::lround(V.Y / CornerQuantum), std::lround(V.Z / CornerQuantum)};
}

// Walks the polygon's chain of links through the tile's link array until DT_NULL_LINK ends it.
bool EdgeHasLink(const dtMeshTile& Tile, const dtPoly& Poly, int Edge) {
  for (unsigned Link = Poly.firstLink; Link != DT_NULL_LINK; Link = Tile.links[Link].next) {
    if (Tile.links[Link].edge == Edge) return true;
  }
  return false;
}

struct FBorderEdge {
  Vec3 Start, End;
  bool bUsed = false;
};

void BuildBorders(const Database::LoadedMesh& Mesh) {
  // Set before the work, so a mesh without border edges, which returns early below, is not scanned
  // again at each query.
  Mesh.bBordersBuilt = true;
  Mesh.Borders.clear();
  std::vector<FBorderEdge> Edges;
  // The box starts inside out, so the first corner read sets both ends. Z plays no part in it and
  // stays 0.
  Vec3 Min(LargestFloat, LargestFloat, 0.f), Max(-LargestFloat, -LargestFloat, 0.f);
  const dtNavMesh& Nav = *Mesh.Mesh;
  for (int TileIndex = 0; TileIndex < Nav.getMaxTiles(); ++TileIndex) {
    const dtMeshTile* Tile = Nav.getTile(TileIndex);
    // The tile array has fixed slots; one that holds no tile has no header.
    if (!Tile || !Tile->header) continue;
    for (int PolyIndex = 0; PolyIndex < Tile->header->polyCount; ++PolyIndex) {
      const dtPoly& Poly = Tile->polys[PolyIndex];
      if (Poly.getType() != DT_POLYTYPE_GROUND) continue;
      for (int Edge = 0; Edge < Poly.vertCount; ++Edge) {
        const Vec3 A = FromDetour(&Tile->verts[Poly.verts[Edge] * 3]);
        Min.X = std::min(Min.X, A.X);
        Min.Y = std::min(Min.Y, A.Y);
        Max.X = std::max(Max.X, A.X);
        Max.Y = std::max(Max.Y, A.Y);
        const unsigned short Neighbour = Poly.neis[Edge];
        // A portal to another tile leads somewhere only once that tile is linked.
        const bool bBorder = Neighbour == 0 || ((Neighbour & DT_EXT_LINK) && !EdgeHasLink(*Tile, Poly, Edge));
        if (!bBorder) continue;
        // The modulo closes the polygon: with 4 corners, edge 3 runs from corner 3 to corner 0.
        const Vec3 B = FromDetour(&Tile->verts[Poly.verts[(Edge + 1) % Poly.vertCount] * 3]);
        Edges.push_back({A, B});
      }
    }
  }
  if (Edges.empty()) return;

  // Several edges can start at one corner, where two loops touch, so a key may hold more than one
  // index.
  std::multimap<FCornerKey, int> ByStart;
  for (int Index = 0; Index < int(Edges.size()); ++Index) ByStart.emplace(KeyOf(Edges[std::size_t(Index)].Start), Index);
  std::vector<std::vector<Vec3>> Loops;
  for (FBorderEdge& First : Edges) {
    if (First.bUsed) continue;
    First.bUsed = true;
    std::vector<Vec3> Loop{First.Start, First.End};
    const FCornerKey Home = KeyOf(First.Start);
    bool bClosed = KeyOf(First.End) == Home;
    while (!bClosed) {
      auto [From, To] = ByStart.equal_range(KeyOf(Loop.back()));
      FBorderEdge* Next = nullptr;
      for (auto It = From; It != To && !Next; ++It) {
        if (!Edges[std::size_t(It->second)].bUsed) Next = &Edges[std::size_t(It->second)];
      }
      if (!Next) break;
      Next->bUsed = true;
      Loop.push_back(Next->End);
      bClosed = KeyOf(Next->End) == Home;
    }
    // An open chain has no inside: it would spoil every count.
    if (bClosed) Loops.push_back(std::move(Loop));
  }

  Database::BorderPolyline Outline;
  const float Z = 0.f;
  const Vec3 Corner(Min.X - FrameMargin, Min.Y - FrameMargin, Z);
  Outline.Points = {Corner, Vec3(Max.X + FrameMargin, Min.Y - FrameMargin, Z), Vec3(Max.X + FrameMargin, Max.Y + FrameMargin, Z),
                    Vec3(Min.X - FrameMargin, Max.Y + FrameMargin, Z), Corner};
  // One polyline holds the frame and the loops. Each loop is reached from the frame's corner and
  // left back to it, so the two joining segments coincide, to within the corner quantum, and
  // cancel in an even-odd count.
  for (const std::vector<Vec3>& Loop : Loops) {
    Outline.Points.insert(Outline.Points.end(), Loop.begin(), Loop.end());
    Outline.Points.push_back(Corner);
  }
  Mesh.Borders.push_back(std::move(Outline));
}

}  // namespace

// The outline is built at the first query on a mesh and kept there. Out receives pointers into
// that mesh's own list, so they last no longer than it does. A mesh without borders gives true and
// an empty Out; an unknown triangle gives false.
bool Database::GetTriangleBorderPolylines(const TriangleRef& Triangle, std::vector<const BorderPolyline*>& Out) const {
  Out.clear();
  const PolyRef Poly = GetTrianglePoly(Triangle);
  const LoadedMesh* Mesh = Poly ? FindMesh(Poly) : nullptr;
  if (!Mesh) return false;
  if (!Mesh->bBordersBuilt) BuildBorders(*Mesh);
  for (const BorderPolyline& Each : Mesh->Borders) Out.push_back(&Each);
  return true;
}

}  // namespace Ky
