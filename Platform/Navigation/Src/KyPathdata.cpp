// Pathdata blobs: cooking triangles into Detour tiles with Recast, and parsing a blob back into a
// descriptor. A blob is outside data: the parser checks every size, count and index Detour would
// trust before anything reaches Detour.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/Recast.h>

#include "KyDatabase.h"
#include "KyDetourSpace.h"
#include "KyInternal.h"

namespace Ky {

namespace {

// Four 32-bit fields: magic, version, id and tile count.
constexpr std::size_t BlobHeaderSize = 16;
// Data size and polygon count; the tile's Detour data and one terrain mask per polygon follow.
constexpr std::size_t TileHeaderSize = 8;

// Low byte first on any machine: 0x01020304 goes out as 04 03 02 01. GetU32 is the inverse and
// reads byte by byte, so its pointer needs no alignment.
void PutU32(std::vector<unsigned char>& Out, std::uint32_t Value) {
  for (int Byte = 0; Byte < 4; ++Byte) Out.push_back((unsigned char)((Value >> (8 * Byte)) & 0xFF));
}

std::uint32_t GetU32(const unsigned char* At) {
  return std::uint32_t(At[0]) | (std::uint32_t(At[1]) << 8) | (std::uint32_t(At[2]) << 16) | (std::uint32_t(At[3]) << 24);
}

std::size_t Align4(std::size_t Size) { return (Size + 3) & ~std::size_t(3); }

// The size Detour expects of a tile with the header's counts (as its addTile lays the data out).
std::size_t ExpectedTileSize(const dtMeshHeader& Header) {
  // The counts must not be negative here, as the casts would turn them into huge sizes;
  // ParsePathdata sees to that first.
  return Align4(sizeof(dtMeshHeader)) + Align4(sizeof(float) * 3 * std::size_t(Header.vertCount)) +
         Align4(sizeof(dtPoly) * std::size_t(Header.polyCount)) + Align4(sizeof(dtLink) * std::size_t(Header.maxLinkCount)) +
         Align4(sizeof(dtPolyDetail) * std::size_t(Header.detailMeshCount)) +
         Align4(sizeof(float) * 3 * std::size_t(Header.detailVertCount)) +
         Align4(sizeof(unsigned char) * 4 * std::size_t(Header.detailTriCount)) +
         Align4(sizeof(dtBVNode) * std::size_t(Header.bvNodeCount)) +
         Align4(sizeof(dtOffMeshConnection) * std::size_t(Header.offMeshConCount));
}

// Every index inside the tile within its counts.
bool TileIndexesValid(const unsigned char* Data, const dtMeshHeader& Header) {
  // Steps through the arrays in the order ExpectedTileSize adds them up. The walk stays inside
  // Data because the caller has already compared that size with the real one.
  const unsigned char* At = Data + Align4(sizeof(dtMeshHeader));
  At += Align4(sizeof(float) * 3 * std::size_t(Header.vertCount));
  const dtPoly* Polys = reinterpret_cast<const dtPoly*>(At);
  At += Align4(sizeof(dtPoly) * std::size_t(Header.polyCount));
  At += Align4(sizeof(dtLink) * std::size_t(Header.maxLinkCount));
  const dtPolyDetail* Details = reinterpret_cast<const dtPolyDetail*>(At);
  At += Align4(sizeof(dtPolyDetail) * std::size_t(Header.detailMeshCount));
  At += Align4(sizeof(float) * 3 * std::size_t(Header.detailVertCount));
  const unsigned char* DetailTris = At;
  At += Align4(sizeof(unsigned char) * 4 * std::size_t(Header.detailTriCount));
  const dtBVNode* Nodes = reinterpret_cast<const dtBVNode*>(At);
  At += Align4(sizeof(dtBVNode) * std::size_t(Header.bvNodeCount));
  const dtOffMeshConnection* Connections = reinterpret_cast<const dtOffMeshConnection*>(At);

  // Detour links one polygon per off-mesh connection after the ground polygons, and keeps a detail
  // mesh for ground polygons only.
  if (Header.offMeshBase < 0 || Header.offMeshBase > Header.polyCount || Header.detailMeshCount > Header.polyCount)
    return false;
  // Polygons below offMeshBase are ground, the rest are connections: 10 polygons with a base of 8
  // are 8 ground ones and 2 connections.
  const int GroundPolys = Header.offMeshBase;
  if (Header.detailMeshCount < GroundPolys) return false;
  // Detour allots each polygon's links from the link pool by its vertices (and connections).
  if (Header.maxLinkCount < 0) return false;
  for (int Index = 0; Index < Header.polyCount; ++Index) {
    const dtPoly& Poly = Polys[Index];
    // The upper bound also protects the fixed arrays verts and neis read below. A ground polygon
    // needs 3 corners, a connection its 2 ends.
    if (Poly.vertCount > DT_VERTS_PER_POLYGON || Poly.vertCount < (Index < GroundPolys ? 3 : 2)) return false;
    // Detour takes a polygon's kind from its type: a ground polygon's detail mesh is read by its
    // index, a connection's never.
    if (Poly.getType() != (Index < GroundPolys ? DT_POLYTYPE_GROUND : DT_POLYTYPE_OFFMESH_CONNECTION)) return false;
    for (int Vertex = 0; Vertex < Poly.vertCount; ++Vertex) {
      if (Poly.verts[Vertex] >= Header.vertCount) return false;
      // Neighbours are stored as index plus one, with 0 for none: among 10 polygons, 10 names the
      // last and 11 is refused. DT_EXT_LINK marks an edge on the tile's border, which names no
      // polygon of this tile.
      const unsigned short Neighbour = Poly.neis[Vertex];
      if (Neighbour && !(Neighbour & DT_EXT_LINK) && Neighbour - 1 >= Header.polyCount) return false;
    }
  }
  for (int Index = 0; Index < GroundPolys; ++Index) {
    const dtPolyDetail& Detail = Details[Index];
    // Widened before adding, so on a 64-bit build a base near the 32-bit limit can't wrap to a
    // small sum.
    if (std::size_t(Detail.vertBase) + Detail.vertCount > std::size_t(Header.detailVertCount)) return false;
    if (std::size_t(Detail.triBase) + Detail.triCount > std::size_t(Header.detailTriCount)) return false;
    // A detail triangle numbers the polygon's own corners first and its extra detail vertices
    // after them: 4 corners and 3 extras allow 0 to 6.
    const int Corners = Polys[Index].vertCount + Detail.vertCount;
    // The nearest point of a polygon lies on an edge of its detail mesh that is on the polygon's
    // border: Detour reads one without looking, so a mesh without such an edge is no tile Recast
    // cooks.
    bool bBorder = false;
    for (int Tri = 0; Tri < Detail.triCount; ++Tri) {
      const unsigned char* Indices = &DetailTris[(std::size_t(Detail.triBase) + std::size_t(Tri)) * 4];
      if (Indices[0] >= Corners || Indices[1] >= Corners || Indices[2] >= Corners) return false;
      for (int Edge = 0; Edge < 3; ++Edge) bBorder = bBorder || (dtGetDetailTriEdgeFlags(Indices[3], Edge) & DT_DETAIL_EDGE_BOUNDARY);
    }
    if (!bBorder) return false;
  }
  for (int Index = 0; Index < Header.bvNodeCount; ++Index) {
    // Negative values are escape distances. In a tree of 8 nodes, -5 at node 3 leads to 8, just
    // past the end, which finishes the walk; -6 would lead to 9 and is refused.
    const int Value = Nodes[Index].i;
    // A leaf names a polygon; an escape jumps forward within the tree.
    if (Value >= 0 ? Value >= Header.polyCount : Index - Value > Header.bvNodeCount) return false;
  }
  for (int Index = 0; Index < Header.offMeshConCount; ++Index) {
    // A connection must point at one of the connection polygons, not at ground.
    if (Connections[Index].poly >= Header.polyCount || Connections[Index].poly < GroundPolys) return false;
  }
  return true;
}

}  // namespace

void CustomDataRegistry::Register(const char* Name, Reader InReader) {
  if (!Name || !InReader || Find(Name)) return;
  Readers.emplace_back(Name, InReader);
}

CustomDataRegistry::Reader CustomDataRegistry::Find(const std::string& Name) const {
  for (const auto& Entry : Readers) {
    if (Entry.first == Name) return Entry.second;
  }
  // Having no reader is no error: ParseCustomData then keeps the payload as raw bytes.
  return nullptr;
}

namespace {

int GMemoryMode = 0;

std::uint32_t SwapU32(std::uint32_t Value) {
  return (Value >> 24) | ((Value >> 8) & 0xFF00u) | ((Value << 8) & 0xFF0000u) | (Value << 24);
}

// The custom records from At to the end of the blob; false on any size that does not fit.
bool ParseCustomData(const unsigned char* Bytes, std::size_t Size, std::size_t At, const CustomDataRegistry* Registry,
                     std::vector<CustomDataRecord>& Out) {
  // Needs At to be no more than Size, since the unsigned difference would wrap otherwise. The
  // checks below compare a length with the bytes left before At moves, which keeps that true.
  if (Size - At < 4) return false;
  const std::uint32_t Count = GetU32(Bytes + At);
  At += 4;
  // Every record takes at least its mark, name length and payload size.
  if (Count > (Size - At) / 12) return false;
  for (std::uint32_t Index = 0; Index < Count; ++Index) {
    if (Size - At < 8) return false;
    const std::uint32_t Mark = GetU32(Bytes + At);
    // A record carries its own byte order: a mark that reads reversed means its lengths and
    // payload are reversed too.
    const bool bSwapped = Mark == SwapU32(CustomDataByteOrderMark);
    if (!bSwapped && Mark != CustomDataByteOrderMark) return false;
    auto Read = [&](std::size_t Offset) { return bSwapped ? SwapU32(GetU32(Bytes + Offset)) : GetU32(Bytes + Offset); };
    const std::uint64_t NameLength = Read(At + 4);
    At += 8;
    // The padded length is checked as well: a name of 5 bytes with 6 left fits, but its padding to
    // 8 doesn't.
    if (NameLength == 0 || NameLength > Size - At || Align4(std::size_t(NameLength)) > Size - At) return false;
    CustomDataRecord Record;
    Record.Kind.assign(reinterpret_cast<const char*>(Bytes + At), std::size_t(NameLength));
    At += Align4(std::size_t(NameLength));
    if (Size - At < 4) return false;
    const std::uint64_t PayloadSize = Read(At);
    At += 4;
    // The payload is made of whole 32-bit words, so 12 bytes pass and 10 don't.
    if (PayloadSize > Size - At || PayloadSize % 4 != 0) return false;
    Record.bSwapped = bSwapped;
    Record.Payload.assign(Bytes + At, Bytes + At + PayloadSize);
    At += std::size_t(PayloadSize);
    // A reader gets the record's own copy of the payload along with the byte order, and once it
    // accepts, the record counts as unswapped. Without a reader the flag stays for whoever reads
    // the payload later.
    if (const CustomDataRegistry::Reader Reader = Registry ? Registry->Find(Record.Kind) : nullptr) {
      if (!Reader(Record.Payload.data(), Record.Payload.size(), bSwapped)) return false;
      Record.bSwapped = false;
    }
    Out.push_back(std::move(Record));
  }
  return At == Size;
}

}  // namespace

int GetMemoryMode() { return GMemoryMode; }

void SetMemoryMode(int Mode) { GMemoryMode = Mode; }

int ParsePathdata(const void* Data, std::size_t Size, PathdataDescriptor& Out, const CustomDataRegistry* Registry) {
  // Out is emptied first and filled from Parsed at the very end, so a failure leaves an empty
  // descriptor, not half of one.
  Out = PathdataDescriptor();
  const unsigned char* Bytes = static_cast<const unsigned char*>(Data);
  if (!Bytes || Size < BlobHeaderSize) return ErrorInvalidArgument;
  if (GetU32(Bytes) != PathdataMagic || GetU32(Bytes + 4) != PathdataVersion) return ErrorInvalidArgument;
  PathdataDescriptor Parsed;
  Parsed.Id = GetU32(Bytes + 8);
  const std::uint32_t TileCount = GetU32(Bytes + 12);
  // Dividing avoids an overflowing product: a blob of 40 bytes has room for at most (40 - 16) / 8
  // = 3 tiles.
  if (TileCount == 0 || TileCount > (Size - BlobHeaderSize) / TileHeaderSize) return ErrorInvalidArgument;
  std::size_t At = BlobHeaderSize;
  float TileWidth = 0.f, TileHeight = 0.f;
  for (std::uint32_t Tile = 0; Tile < TileCount; ++Tile) {
    if (Size - At < TileHeaderSize) return ErrorInvalidArgument;
    // Held in 64 bits so that PolyCount * 4 below can't wrap; DataSize is compared with the bytes
    // left before it is subtracted from them.
    const std::uint64_t DataSize = GetU32(Bytes + At);
    const std::uint64_t PolyCount = GetU32(Bytes + At + 4);
    At += TileHeaderSize;
    if (DataSize < sizeof(dtMeshHeader) || DataSize > Size - At || PolyCount * 4 > Size - At - DataSize)
      return ErrorInvalidArgument;
    PathdataDescriptor::Tile Copy;
    // The blob may sit at any address, while the header struct needs alignment, which the copy's
    // own buffer gives.
    Copy.Data.assign(Bytes + At, Bytes + At + DataSize);
    const dtMeshHeader& Header = *reinterpret_cast<const dtMeshHeader*>(Copy.Data.data());
    if (Header.magic != DT_NAVMESH_MAGIC || Header.version != DT_NAVMESH_VERSION) return ErrorInvalidArgument;
    // Negative counts must be refused before ExpectedTileSize casts them, and the polygon count
    // must match the blob's, which sizes the terrain masks.
    if (Header.polyCount < 0 || std::uint64_t(Header.polyCount) != PolyCount || Header.vertCount < 0 ||
        Header.maxLinkCount < 0 || Header.detailMeshCount < 0 || Header.detailVertCount < 0 || Header.detailTriCount < 0 ||
        Header.bvNodeCount < 0 || Header.offMeshConCount < 0 || Header.x < 0 || Header.y < 0 || Header.layer != 0)
      return ErrorInvalidArgument;
    if (ExpectedTileSize(Header) != DataSize || !TileIndexesValid(Copy.Data.data(), Header)) return ErrorInvalidArgument;
    const float Width = Header.bmax[0] - Header.bmin[0], Height = Header.bmax[2] - Header.bmin[2];
    // Written as a negated comparison so that NaN bounds are refused too.
    if (!(Width > 0.f) || !(Height > 0.f)) return ErrorInvalidArgument;
    // The first tile sets the size for the rest, with a tolerance of a thousandth: for a width of
    // 32, 0.032 either way.
    if (Tile == 0) {
      TileWidth = Width;
      TileHeight = Height;
    } else if (std::abs(Width - TileWidth) > 1e-3f * TileWidth || std::abs(Height - TileHeight) > 1e-3f * TileHeight) {
      return ErrorInvalidArgument;
    }
    // Two tiles can't share one grid position, as Detour keeps one tile for a position and layer.
    for (const PathdataDescriptor::Tile& Other : Parsed.Tiles) {
      const dtMeshHeader& OtherHeader = *reinterpret_cast<const dtMeshHeader*>(Other.Data.data());
      if (OtherHeader.x == Header.x && OtherHeader.y == Header.y) return ErrorInvalidArgument;
    }
    At += std::size_t(DataSize);
    Copy.TerrainMasks.resize(std::size_t(PolyCount));
    for (std::size_t Poly = 0; Poly < PolyCount; ++Poly) Copy.TerrainMasks[Poly] = GetU32(Bytes + At + Poly * 4);
    At += std::size_t(PolyCount) * 4;
    Parsed.Tiles.push_back(std::move(Copy));
  }
  if (At != Size && !ParseCustomData(Bytes, Size, At, Registry, Parsed.CustomData)) return ErrorInvalidArgument;
  Out = std::move(Parsed);
  return Ok;
}

namespace {

// One overload per Recast type lets a single deleter serve RecastPtr, so the early returns of
// CookTile free what they hold.
struct RecastDeleter {
  void operator()(rcHeightfield* P) const { rcFreeHeightField(P); }
  void operator()(rcCompactHeightfield* P) const { rcFreeCompactHeightfield(P); }
  void operator()(rcContourSet* P) const { rcFreeContourSet(P); }
  void operator()(rcPolyMesh* P) const { rcFreePolyMesh(P); }
  void operator()(rcPolyMeshDetail* P) const { rcFreePolyMeshDetail(P); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

// Data comes from Detour and has no destructor behind it: CookPathdata has to hand it to dtFree.
// Null after a successful CookTile marks a tile with nothing walkable.
struct CookedTile {
  unsigned char* Data = nullptr;
  int Size = 0;
  std::vector<std::uint32_t> Masks;
};

// One tile of the input: cells [X0, X1) x [Y0, Y1) of the grid (Detour's X and Z), with a border.
bool CookTile(rcContext& Context, const CookInput& Input, const std::vector<float>& Verts, const std::vector<unsigned char>& Areas,
              const std::vector<std::uint32_t>& AreaMasks, const float* MeshMin, const float* MeshMax, int TileX, int TileY,
              int TileCells, CookedTile& Out) {
  rcConfig Config;
  std::memset(&Config, 0, sizeof(Config));
  Config.cs = Input.CellSize;
  Config.ch = Input.CellHeight;
  Config.walkableSlopeAngle = Input.MaxSlopeDegrees;
  // Rounds against the agent: with cells of 0.3 both ways, a height of 2 becomes 7 cells, a radius
  // of 0.4 becomes 2, and a climb of 0.5 becomes 1.
  Config.walkableHeight = int(std::ceil(Input.AgentHeight / Config.ch));
  Config.walkableClimb = int(std::floor(Input.AgentClimb / Config.ch));
  Config.walkableRadius = int(std::ceil(Input.AgentRadius / Config.cs));
  Config.maxEdgeLen = int(12.f / Config.cs);
  Config.maxSimplificationError = 1.3f;
  // Counted in cells: isolated regions under 64 cells may be dropped, and those under 400 are
  // merged into neighbours where possible.
  Config.minRegionArea = 8 * 8;
  Config.mergeRegionArea = 20 * 20;
  Config.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
  Config.detailSampleDist = Config.cs * 6.f;
  Config.detailSampleMaxError = Config.ch * 1.f;
  rcVcopy(Config.bmin, MeshMin);
  rcVcopy(Config.bmax, MeshMax);
  if (TileCells > 0) {
    Config.tileSize = TileCells;
    // The border lets erosion and region building see past the tile's edge, so neighbouring tiles
    // meet. With 64 cells and a radius of 2 it is 5 cells, and the grid is 74 wide. At a cell size
    // of 0.5, tile 1 covers 32 to 64 from the mesh's minimum and is built from 29.5 to 66.5.
    Config.borderSize = Config.walkableRadius + 3;
    Config.width = Config.tileSize + Config.borderSize * 2;
    Config.height = Config.tileSize + Config.borderSize * 2;
    const float TileWorld = float(TileCells) * Config.cs;
    Config.bmin[0] = MeshMin[0] + float(TileX) * TileWorld;
    Config.bmin[2] = MeshMin[2] + float(TileY) * TileWorld;
    Config.bmax[0] = Config.bmin[0] + TileWorld;
    Config.bmax[2] = Config.bmin[2] + TileWorld;
    Config.bmin[0] -= float(Config.borderSize) * Config.cs;
    Config.bmin[2] -= float(Config.borderSize) * Config.cs;
    Config.bmax[0] += float(Config.borderSize) * Config.cs;
    Config.bmax[2] += float(Config.borderSize) * Config.cs;
  } else {
    rcCalcGridSize(Config.bmin, Config.bmax, Config.cs, &Config.width, &Config.height);
  }
  // Input without extent in the ground plane (a wall seen edge-on) rasterises nowhere.
  if (Config.width <= 0 || Config.height <= 0) return true;

  RecastPtr<rcHeightfield> Solid(rcAllocHeightfield());
  if (!Solid || !rcCreateHeightfield(&Context, *Solid, Config.width, Config.height, Config.bmin, Config.bmax, Config.cs, Config.ch))
    return false;
  const int TriangleCount = int(Input.Triangles.size() / 3);
  // A copy, because the steep triangles are blanked out below and Areas is shared by the tiles.
  std::vector<unsigned char> TriangleAreas(Areas);
  // Steep triangles are not walkable whatever their mask.
  std::vector<unsigned char> Walkable(std::size_t(TriangleCount), 0);
  // The result serves as a yes or no; the area numbers standing for terrain masks stay in
  // TriangleAreas.
  rcMarkWalkableTriangles(&Context, Config.walkableSlopeAngle, Verts.data(), int(Verts.size() / 3), Input.Triangles.data(),
                          TriangleCount, Walkable.data());
  for (int Tri = 0; Tri < TriangleCount; ++Tri) {
    if (!Walkable[std::size_t(Tri)]) TriangleAreas[std::size_t(Tri)] = RC_NULL_AREA;
  }
  if (!rcRasterizeTriangles(&Context, Verts.data(), int(Verts.size() / 3), Input.Triangles.data(), TriangleAreas.data(),
                            TriangleCount, *Solid, Config.walkableClimb))
    return false;
  // The order counts: this filter can make spans walkable, and the ledge filter after it must
  // still be able to reject them.
  rcFilterLowHangingWalkableObstacles(&Context, Config.walkableClimb, *Solid);
  rcFilterLedgeSpans(&Context, Config.walkableHeight, Config.walkableClimb, *Solid);
  rcFilterWalkableLowHeightSpans(&Context, Config.walkableHeight, *Solid);

  RecastPtr<rcCompactHeightfield> Compact(rcAllocCompactHeightfield());
  if (!Compact || !rcBuildCompactHeightfield(&Context, Config.walkableHeight, Config.walkableClimb, *Solid, *Compact)) return false;
  Solid.reset();
  // Shrinks the floor by the agent's radius, so a path for its centre keeps clear of walls.
  if (!rcErodeWalkableArea(&Context, Config.walkableRadius, *Compact)) return false;
  if (!rcBuildDistanceField(&Context, *Compact)) return false;
  if (!rcBuildRegions(&Context, *Compact, Config.borderSize, Config.minRegionArea, Config.mergeRegionArea)) return false;
  RecastPtr<rcContourSet> Contours(rcAllocContourSet());
  if (!Contours || !rcBuildContours(&Context, *Compact, Config.maxSimplificationError, Config.maxEdgeLen, *Contours)) return false;
  if (Contours->nconts == 0) return true;  // nothing walkable in this tile
  RecastPtr<rcPolyMesh> Polys(rcAllocPolyMesh());
  if (!Polys || !rcBuildPolyMesh(&Context, *Contours, Config.maxVertsPerPoly, *Polys)) return false;
  RecastPtr<rcPolyMeshDetail> Detail(rcAllocPolyMeshDetail());
  if (!Detail || !rcBuildPolyMeshDetail(&Context, *Polys, *Compact, Config.detailSampleDist, Config.detailSampleMaxError, *Detail))
    return false;
  if (Polys->npolys == 0) return true;

  // Detour's query filter passes over polygons with no flag set; one common flag makes them
  // usable.
  for (int Poly = 0; Poly < Polys->npolys; ++Poly) Polys->flags[Poly] = 1;
  dtNavMeshCreateParams Params;
  // Zeroed so that the fields not set below, such as the off-mesh connections, count as none.
  std::memset(&Params, 0, sizeof(Params));
  Params.verts = Polys->verts;
  Params.vertCount = Polys->nverts;
  Params.polys = Polys->polys;
  Params.polyAreas = Polys->areas;
  Params.polyFlags = Polys->flags;
  Params.polyCount = Polys->npolys;
  Params.nvp = Polys->nvp;
  Params.detailMeshes = Detail->meshes;
  Params.detailVerts = Detail->verts;
  Params.detailVertsCount = Detail->nverts;
  Params.detailTris = Detail->tris;
  Params.detailTriCount = Detail->ntris;
  Params.walkableHeight = Input.AgentHeight;
  Params.walkableRadius = Input.AgentRadius;
  Params.walkableClimb = Input.AgentClimb;
  Params.tileX = TileX;
  Params.tileY = TileY;
  Params.tileLayer = 0;
  rcVcopy(Params.bmin, Polys->bmin);
  rcVcopy(Params.bmax, Polys->bmax);
  if (TileCells > 0) {
    // The tile's own square, without the border: tiles of one mesh are all the same size.
    const float TileWorld = float(TileCells) * Config.cs;
    // Replaces X and Z; the heights keep the polygon mesh's range. ParsePathdata refuses a blob
    // whose tiles differ in size.
    Params.bmin[0] = MeshMin[0] + float(TileX) * TileWorld;
    Params.bmin[2] = MeshMin[2] + float(TileY) * TileWorld;
    Params.bmax[0] = Params.bmin[0] + TileWorld;
    Params.bmax[2] = Params.bmin[2] + TileWorld;
  }
  Params.cs = Config.cs;
  Params.ch = Config.ch;
  Params.buildBvTree = true;
  // Hands over memory that the caller must free with dtFree; no failing return comes after it.
  if (!dtCreateNavMeshData(&Params, &Out.Data, &Out.Size)) return false;
  Out.Masks.resize(std::size_t(Polys->npolys));
  for (int Poly = 0; Poly < Polys->npolys; ++Poly) {
    const unsigned char Area = Polys->areas[Poly];
    // Undoes the numbering of CookPathdata: area 2 is AreaMasks[1]. An area outside it gets mask
    // 1, the default for triangles without one.
    Out.Masks[std::size_t(Poly)] = Area >= 1 && std::size_t(Area) <= AreaMasks.size() ? AreaMasks[Area - 1u] : 1u;
  }
  return true;
}

std::uint32_t HashBlob(const std::vector<unsigned char>& Blob) {
  std::uint32_t Hash = 2166136261u;
  for (unsigned char Byte : Blob) Hash = (Hash ^ Byte) * 16777619u;
  // Zero is kept free, as a PathdataId of 0 means that none was given.
  return Hash ? Hash : 1u;
}

}  // namespace

bool CookPathdata(const CookInput& Input, std::vector<unsigned char>& OutBlob) {
  OutBlob.clear();
  InstallDetourAllocator();
  const int TriangleCount = int(Input.Triangles.size() / 3);
  if (TriangleCount == 0 || Input.Vertices.empty() || Input.CellSize <= 0.f || Input.CellHeight <= 0.f) return false;
  // Recast indexes the vertices unchecked, so a bad index must stop here. Indexes left over after
  // the last whole triangle are checked too.
  for (int Index : Input.Triangles) {
    if (Index < 0 || std::size_t(Index) >= Input.Vertices.size()) return false;
  }
  std::vector<float> Verts;
  Verts.reserve(Input.Vertices.size() * 3);
  for (const Vec3& Vertex : Input.Vertices) {
    const DetourPoint Point(Vertex);
    Verts.insert(Verts.end(), Point.V, Point.V + 3);
  }
  // Recast's areas stand for the distinct terrain masks (63 at most).
  std::vector<std::uint32_t> AreaMasks;
  std::vector<unsigned char> Areas(static_cast<std::size_t>(TriangleCount), 0);
  for (int Tri = 0; Tri < TriangleCount; ++Tri) {
    const std::uint32_t Mask = std::size_t(Tri) < Input.TriangleMasks.size() ? Input.TriangleMasks[std::size_t(Tri)] : 1u;
    auto Found = std::find(AreaMasks.begin(), AreaMasks.end(), Mask);
    if (Found == AreaMasks.end()) {
      if (AreaMasks.size() >= RC_WALKABLE_AREA) return false;
      AreaMasks.push_back(Mask);
      Found = AreaMasks.end() - 1;
    }
    // Area 0 is Recast's unwalkable one, so numbering starts at 1: masks 1, 4, 1 give areas 1, 2,
    // 1.
    Areas[std::size_t(Tri)] = (unsigned char)(1 + (Found - AreaMasks.begin()));
  }
  float MeshMin[3], MeshMax[3];
  rcCalcBounds(Verts.data(), int(Verts.size() / 3), MeshMin, MeshMax);
  // Room above the highest floor for the agents.
  MeshMax[1] += Input.AgentHeight;

  int TilesX = 1, TilesY = 1;
  if (Input.TileSize > 0) {
    int Width = 0, Height = 0;
    rcCalcGridSize(MeshMin, MeshMax, Input.CellSize, &Width, &Height);
    // Rounds up so that a partly filled last tile counts: 130 cells in tiles of 64 make 3.
    TilesX = (Width + Input.TileSize - 1) / Input.TileSize;
    TilesY = (Height + Input.TileSize - 1) / Input.TileSize;
  }
  rcContext Context(false);
  std::vector<CookedTile> Tiles;
  bool bFailed = false;
  for (int TileY = 0; TileY < TilesY && !bFailed; ++TileY) {
    for (int TileX = 0; TileX < TilesX && !bFailed; ++TileX) {
      CookedTile Tile;
      if (!CookTile(Context, Input, Verts, Areas, AreaMasks, MeshMin, MeshMax, TileX, TileY, Input.TileSize, Tile)) bFailed = true;
      else if (Tile.Data) Tiles.push_back(std::move(Tile));
    }
  }
  // The tiles cooked before a failure still hold Detour memory. Having none at all counts as
  // failure too, since ParsePathdata refuses a blob without tiles.
  if (bFailed || Tiles.empty()) {
    for (CookedTile& Tile : Tiles) dtFree(Tile.Data);
    return false;
  }
  PutU32(OutBlob, PathdataMagic);
  PutU32(OutBlob, PathdataVersion);
  // Stays 0 while the blob is hashed, so the same content leads to the same id.
  PutU32(OutBlob, 0);  // the id, below
  PutU32(OutBlob, std::uint32_t(Tiles.size()));
  for (CookedTile& Tile : Tiles) {
    PutU32(OutBlob, std::uint32_t(Tile.Size));
    PutU32(OutBlob, std::uint32_t(Tile.Masks.size()));
    OutBlob.insert(OutBlob.end(), Tile.Data, Tile.Data + Tile.Size);
    for (std::uint32_t Mask : Tile.Masks) PutU32(OutBlob, Mask);
    dtFree(Tile.Data);
  }
  // An id of 0 asks for one from the content: blobs of different data never share an id.
  const std::uint32_t Id = Input.PathdataId ? Input.PathdataId : HashBlob(OutBlob);
  for (int Byte = 0; Byte < 4; ++Byte) OutBlob[8 + std::size_t(Byte)] = (unsigned char)((Id >> (8 * Byte)) & 0xFF);
  return true;
}

}  // namespace Ky
