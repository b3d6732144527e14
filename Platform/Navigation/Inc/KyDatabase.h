// A kit database: the navigation data of one pathdata family, poured in as pathdata descriptors
// (parsed blobs, each a set of Detour tiles cooked by Recast with a 32-bit terrain mask per polygon
// beside Detour's 16-bit flags), and the queries on it: nearest point, ray cast, straight path
// (Detour's), and the costed search (the kit's own A* over Detour's polygons, so that constraints
// can weigh every segment).
#pragma once

#include <unordered_map>

#include "KyCore.h"
#include "KyPath.h"

class dtNavMesh;
class dtNavMeshQuery;

namespace Ky {

class DatabaseManager;
class World;
struct PositionQuery;
struct TriangleRef;

// -- Pathdata blobs ------------------------------------------------------------------------------
// Blob layout (little endian): magic "KYPD", version, pathdata id, tile count, then per tile: its
// Detour data size, its polygon count, the Detour data, one 32-bit terrain mask per polygon.
inline constexpr std::uint32_t PathdataMagic = 0x4450594Bu;  // "KYPD"
inline constexpr std::uint32_t PathdataVersion = 1;

// A blob may carry custom per-vertex data after its tiles: a 32-bit record count, then the records.
// A record is its header (a byte-order mark, the kind's name as a 32-bit length and the name padded
// to 4 bytes, the size of the payload) and its payload: a 32-bit value and the kind's arrays, each a
// 32-bit count and a 32-bit offset to its first element counted from the offset field itself. A
// mark that reads swapped says the record was written for the other byte order.
inline constexpr std::uint32_t CustomDataByteOrderMark = 0x01020304u;

struct CustomDataRecord {
  std::string Kind;
  bool bSwapped = false;
  // The payload, in this machine's byte order once its kind has read it.
  std::vector<unsigned char> Payload;
};

// The custom kinds a load understands. A reader checks every count and offset of a payload against
// its size before it reads or swaps, and swaps it in place when the record was written for the other
// byte order; false refuses the blob. Kinds without a reader are kept as they are.
class CustomDataRegistry {
public:
  using Reader = bool (*)(unsigned char* Payload, std::size_t Size, bool bSwapped);
  void Register(const char* Name, Reader InReader);
  Reader Find(const std::string& Name) const;

private:
  std::vector<std::pair<std::string, Reader>> Readers;
};

// A parsed blob: owns copies of its tiles, so the blob may go once parsed.
struct PathdataDescriptor {
  struct Tile {
    std::vector<unsigned char> Data;
    std::vector<std::uint32_t> TerrainMasks;
  };
  std::uint32_t Id = 0;
  std::vector<Tile> Tiles;
  std::vector<CustomDataRecord> CustomData;
  bool IsValid() const { return !Tiles.empty(); }
};

// Checks magic, version, every size and count against the blob before copying anything, and each
// tile's Detour header (magic, version, polygon count); Ok, or ErrorInvalidArgument with Out empty.
// Custom records after the tiles are read by the registry's kinds (none without a registry).
int ParsePathdata(const void* Data, std::size_t Size, PathdataDescriptor& Out, const CustomDataRegistry* Registry = nullptr);

// The kit's memory mode while it loads (0 by default); loaders that want another set it and put
// the old one back.
int GetMemoryMode();
void SetMemoryMode(int Mode);

// What Recast cooks: triangles in kit space (Z up), a terrain mask per triangle (1 when none given).
struct CookInput {
  std::vector<Vec3> Vertices;
  std::vector<int> Triangles;  // three vertex indices each
  std::vector<std::uint32_t> TriangleMasks;
  float CellSize = 0.1f;
  float CellHeight = 0.05f;
  float AgentRadius = 0.3f;
  float AgentHeight = 1.8f;
  float AgentClimb = 0.4f;
  float MaxSlopeDegrees = 45.f;
  // Tiles of this many cells a side (0: one tile for the whole input).
  int TileSize = 0;
  // 0: an id derived from the cooked content.
  std::uint32_t PathdataId = 0;
};
// Cooks a blob; false when the input gives no walkable polygon.
bool CookPathdata(const CookInput& Input, std::vector<unsigned char>& OutBlob);

// -- Render data and graph views -----------------------------------------------------------------
struct Color {
  unsigned char R = 0, G = 0, B = 0, A = 255;
};
// Receives a database's triangles (kit space) for drawing.
class RenderDataReceiver {
public:
  virtual ~RenderDataReceiver() = default;
  virtual void Clear() = 0;
  virtual void AddTriangle(const Vec3 Positions[3], const Color Colors[3]) = 0;
  virtual void End() = 0;
};

// An edge of a graph drawn by the views: kind 4 and above are special links.
struct GraphEdge {
  std::uint32_t Id = 0;
  Vec3 Start, End;
  int Kind = 0;
  bool bHasPathObject = false;
};
struct AdditionalGraph {
  std::uint32_t Id = 0;
  std::vector<GraphEdge> Edges;
};
struct LockedEdge {
  std::uint32_t EdgeId = 0;
  // In an additional graph (else the static graph), and that graph's id.
  bool bAdditional = false;
  std::uint32_t GraphId = 0;
  Vec3 Start, End;
  struct Link {
    Vec3 Start, End;
  };
  std::vector<Link> Links;
};

// Where a point lies on the mesh.
enum class LocateStatus { Inside = 0, Outside = 1, Hit = 2 };
struct NavPoint {
  Vec3 Position;
  PolyRef Poly = 0;
  std::uint32_t TerrainMask = 0;
};

// -- Database ------------------------------------------------------------------------------------
class Database : public Object {
public:
  Database(DatabaseManager& InManager, const char* InName, int InIndex);
  ~Database() override;

  const std::string& GetName() const { return Name; }
  int GetIndex() const { return Index; }
  World& GetWorld() const;

  // Ok; ErrorInvalidArgument for a manager other than its own.
  int Configure(DatabaseManager* Manager, bool bInComputeConnectivity);
  bool KeepsConnectivity() const { return bComputeConnectivity; }

  // Adds a descriptor's tiles (copied); ErrorAlreadyBound when its id is loaded already,
  // ErrorInvalidArgument when it is empty or Detour refuses a tile.
  int AddPathdata(const PathdataDescriptor& Descriptor);
  // ErrorMissingData when no descriptor of its id is loaded.
  int RemovePathdata(const PathdataDescriptor& Descriptor);
  void ClearLoadedData();
  bool HasData() const { return !Meshes.empty(); }
  int GetLoadedCount() const { return int(Meshes.size()); }
  // Bumped whenever data comes or goes.
  int GetDataRevision() const { return Revision; }

  // The point of the mesh under or nearest to Position within the reaches: Inside when Position
  // lies over a polygon within VerticalReach, else Outside (Out then holds the nearest point found,
  // Poly 0 when none).
  LocateStatus Locate(const Vec3& Position, NavPoint& Out, float HorizontalReach = 0.f, float VerticalReach = 2.f) const;
  // A wider search from Position + (0, 0, VerticalOffset) reaching Reach metres each way: Hit with
  // the nearest point, else Outside.
  LocateStatus FindNearest(const Vec3& Position, float VerticalOffset, float Reach, NavPoint& Out) const;
  // Whether the way from From to To along the mesh is clear within the terrain; when blocked,
  // HitPosition is where it stops. EndPoly: the polygon the ray ends in (0 when not known).
  bool RayCast(const Vec3& From, const Vec3& To, std::uint32_t AllowedTerrain = 0xFFFFFFFFu,
               Vec3* HitPosition = nullptr, PolyRef* EndPoly = nullptr) const;
  // Where RayCast starts from From (Locate with its reaches): callers casting many rays from one
  // point locate it once and pass it to the overload below.
  LocateStatus LocateRayStart(const Vec3& From, NavPoint& Out) const;
  // RayCast from a start LocateRayStart gave for From, with the same data revision.
  bool RayCast(const NavPoint& Start, LocateStatus StartStatus, const Vec3& From, const Vec3& To,
               std::uint32_t AllowedTerrain = 0xFFFFFFFFu, Vec3* HitPosition = nullptr, PolyRef* EndPoly = nullptr) const;
  // The costed search; Ok with the path (ids from the world), or a negative result when an end is
  // off the mesh or no way joins them.
  int ComputePath(const PathQuery& Query, Path& Out) const;
  // The way points along a polygon corridor (Detour's string pulling).
  int StraightPath(const Vec3& Start, const Vec3& End, const std::vector<PolyRef>& Corridor,
                   std::vector<Vec3>& OutPoints) const;
  // The terrain mask of a polygon (0 for an unknown one).
  std::uint32_t GetTerrainMask(PolyRef Poly) const;
  // Whether Position lies over the polygon (seen from above); false for an unknown one.
  bool IsOverPoly(const Vec3& Position, PolyRef Poly) const;
  // The centre of a polygon.
  Vec3 GetPolyCenter(PolyRef Poly) const;
  // Polygons sharing an edge with one.
  void GetNeighbours(PolyRef Poly, std::vector<PolyRef>& Out) const;
  // The corners of a polygon in order round it (empty for an unknown one).
  void GetPolyVertices(PolyRef Poly, std::vector<Vec3>& Out) const;
  // -- Lit ground (for the light-shy NPCs) --
  // A polygon is lit when its terrain level is above its lit threshold; the cooked data carries that
  // verdict as this terrain bit, which a traversal layer may also exclude.
  static constexpr std::uint32_t TerrainLit = 4;
  bool IsLit(PolyRef Poly) const { return (GetTerrainMask(Poly) & TerrainLit) != 0; }
  // An edge of a region's outline, and the walking cost from the query's start to the polygon inside.
  struct OutlineEdge {
    Vec3 Start, End;
    PolyRef Inside = 0;
    float Cost = 0.f;
  };
  // The lit region around a lit start (at most MaxPolys polygons reached over lit neighbours, the
  // cheapest first) and its outline toward unlit ground; the mesh's own borders are not part of it.
  // Nothing for a start on unlit ground.
  void QueryLitRegionOutline(const NavPoint& Start, std::vector<OutlineEdge>& Out, int MaxPolys = 512) const;
  // The polygons whose bounds overlap the box of those half extents (metres) round Center.
  void QueryPolys(const Vec3& Center, const Vec3& HalfExtents, std::vector<PolyRef>& Out) const;
  // The side of the mesh's horizontal coordinate cell (metres): its finest step between distinct
  // points; 0 without data.
  float GetCellSize() const;
  // Every polygon of the loaded data.
  template <class F>
  void ForEachPoly(F&& Visit) const {
    std::vector<PolyRef> All;
    GetAllPolys(All);
    for (PolyRef Poly : All) Visit(Poly);
  }
  void GetAllPolys(std::vector<PolyRef>& Out) const;
  // A polygon's place in GetAllPolys' order (-1 for one it does not hold), their count, and the
  // polygon at a place (0 outside): the node numbers of a search's cost table. Rebuilt when the
  // data changes.
  int GetPolyIndex(PolyRef Poly) const;
  int GetPolyCount() const;
  PolyRef GetPolyAt(int Index) const;

  // -- Triangles (KyTriangles.h, KyTriangles.cpp) --
  // The triangle whose vertical projection holds Position, nearest in height within ReachBelow
  // under it and ReachAbove over it; its plane's height there in OutHeight.
  bool FindTriangleUnder(const Vec3& Position, float ReachBelow, float ReachAbove, TriangleRef& Out,
                         float* OutHeight = nullptr) const;
  // The triangle nearest to Position within the box of those reaches (metres) round it, and its
  // point nearest to Position.
  bool FindNearestTriangle(const Vec3& Position, float HorizontalReach, float VerticalReach, TriangleRef& Out,
                           Vec3& OutPoint) const;
  // The triangles whose bounds meet the box [Min, Max], at most Capacity of them into Out (the
  // rest are not seen); false without data.
  bool QueryTriangles(const Vec3& Min, const Vec3& Max, TriangleRef* Out, int Capacity, int& OutCount) const;
  // The corners of a triangle the reference still names; false for one it does not.
  bool GetTriangleVertices(const TriangleRef& Triangle, Vec3 OutCorners[3]) const;
  bool IsTriangleValid(const TriangleRef& Triangle) const;
  // The terrain mask of the triangle's polygon (0 for a reference that names none).
  std::uint32_t GetTriangleTerrainMask(const TriangleRef& Triangle) const;
  // The triangles across its three edges (edge i runs from corner i to corner i + 1), within its
  // polygon or in the polygon across; none (an invalid reference) on a border of the mesh. False
  // for a reference that names no triangle.
  bool GetTriangleNeighbours(const TriangleRef& Triangle, TriangleRef Out[3]) const;
  // The triangle's place among the triangles of its tile, and their count: what a per-tile bit
  // set indexes it by. False for a reference that names none.
  bool GetTriangleTileIndex(const TriangleRef& Triangle, int& OutIndex, int& OutCount) const;
  // The box round every loaded tile; false without data.
  bool GetLoadedBounds(Vec3& OutMin, Vec3& OutMax) const;
  // The polygon a triangle lies in (0 for none), and a polygon's triangle under a point.
  PolyRef GetTrianglePoly(const TriangleRef& Triangle) const;
  // How far the cooked data lets a walker step up or down (metres): the largest of its tiles; 0
  // without data.
  float GetVerticalTolerance() const;
  // The position query in the caller's scratch (PositionQueryScratchSize bytes): Status becomes
  // StatusFound with the triangle under the position, else StatusNotFound; false too when the
  // scratch is missing or short.
  bool RunPositionQuery(PositionQuery& Query, void* Scratch, std::size_t ScratchSize) const;

  // -- Border polylines (KyBorders.cpp) --
  // A polyline in kit space; a closed one repeats its first point at its end.
  struct BorderPolyline {
    std::vector<Vec3> Points;
  };
  // The border polylines attached to a triangle. Each loaded descriptor attaches one to all its
  // triangles: the outline of the ground that cannot be walked around its mesh, a frame a metre
  // outside the mesh's bounds and the loops of the mesh's border edges, each loop reached from the
  // frame's first corner and left back to it along the same line (so that, by the crossing-number
  // rule, a point over the mesh lies outside it and a point off the mesh or in a hole inside).
  // Built when first asked for; false, with Out empty, for a reference that names no triangle.
  bool GetTriangleBorderPolylines(const TriangleRef& Triangle, std::vector<const BorderPolyline*>& Out) const;

  // The Detour mesh of a loaded descriptor (for comparisons and tools).
  const dtNavMesh* GetNavMesh(int LoadedIndex) const;

  // Connectivity (kept when configured so): the component number of a polygon, -1 when unknown.
  int GetComponent(PolyRef Poly) const;
  int GetComponentCount() const { return ComponentCount; }

  // Drawing: whether there is mesh to draw, and its triangles (coloured by terrain mask).
  bool HasNavMeshRenderData() const { return HasData(); }
  void FillRenderData(RenderDataReceiver& Receiver) const;
  // The graph views' data.
  std::vector<AdditionalGraph>& GetAdditionalGraphs() { return AdditionalGraphs; }
  const std::vector<AdditionalGraph>& GetAdditionalGraphs() const { return AdditionalGraphs; }
  std::vector<LockedEdge>& GetLockedEdges() { return LockedEdges; }
  const std::vector<LockedEdge>& GetLockedEdges() const { return LockedEdges; }

  struct LoadedMesh;

private:
  void RebuildConnectivity();
  const LoadedMesh* FindMesh(PolyRef Poly, unsigned* OutRef = nullptr) const;

  DatabaseManager& Manager;
  std::string Name;
  int Index;
  bool bComputeConnectivity = false;
  std::vector<LoadedMesh*> Meshes;
  std::vector<AdditionalGraph> AdditionalGraphs;
  std::vector<LockedEdge> LockedEdges;
  std::unordered_map<PolyRef, int> Components;
  int ComponentCount = 0;
  void RefreshPolyIndices() const;
  mutable std::vector<PolyRef> IndexedPolys;
  mutable std::unordered_map<PolyRef, int> PolyIndices;
  mutable int IndexedRevision = -1;
  int Revision = 0;
};

}  // namespace Ky
