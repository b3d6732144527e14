/*
 * Keeps the navigation meshes loaded for one database in Detour and answers questions about them:
 * locating points, ray casts, paths, outlines of lit ground, polygon data and triangles for
 * drawing. A PolyRef has its mesh's slot in the upper 32 bits and Detour's own reference in the
 * lower ones; FindMesh leads from it back to the mesh. Each change to the set of meshes raises
 * Revision, which the polygon numbering depends on, and rebuilds the connected components.
 * ComputePath locates both ends, searches from polygon to polygon and lets StraightPath turn the
 * resulting corridor into points.
 */
#include "KyDatabase.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "KyDetourSpace.h"
#include "KyLoadedMesh.h"
#include "KyInternal.h"
#include "KyPathObjects.h"
#include "KyLocalPathfinding.h"
#include "KyWorld.h"

namespace Ky {

// Built once, on first use, and shared by the Detour queries below. It lets in all sixteen flag
// bits and keeps none out, so Detour refuses only polygons without a flag. Terrain is no part of
// it: masks are tested separately, after Detour has answered.
const dtQueryFilter& PassAll() {
  static const dtQueryFilter Filter = [] {
    dtQueryFilter F;
    F.setIncludeFlags(0xFFFF);
    F.setExcludeFlags(0);
    return F;
  }();
  return Filter;
}

namespace {
constexpr std::uint32_t MeshSlotShift = 32;
std::uint32_t SlotOf(PolyRef Poly) { return std::uint32_t(Poly >> MeshSlotShift); }
dtPolyRef DetourRef(PolyRef Poly) { return dtPolyRef(Poly & 0xFFFFFFFFu); }

// Smallest power of two not below Value: 5 gives 8, 8 stays 8, and 0 or 1 gives 1. Detour packs
// tile and polygon numbers into bit fields of a reference, so the mesh is given counts that fill
// whole bits.
int NextPow2(int Value) {
  int Result = 1;
  while (Result < Value) Result <<= 1;
  return Result;
}

// The portal between a polygon and the neighbour behind one of its links (Detour space).
void PortalOf(const dtMeshTile* Tile, const dtPoly* Poly, const dtLink& Link, float* Left, float* Right) {
  const int A = Poly->verts[Link.edge];
  const int B = Poly->verts[(Link.edge + 1) % Poly->vertCount];
  const float* VA = &Tile->verts[A * 3];
  const float* VB = &Tile->verts[B * 3];
  // A link across a tile border may cover only part of the edge, stored as bytes from 0 to 255
  // along it: bmin 51 and bmax 204 give the stretch from 0.2 to 0.8. A link inside the tile (side
  // 0xFF) or one that covers all of the edge uses the edge's own ends.
  if (Link.side != 0xFF && (Link.bmin != 0 || Link.bmax != 255)) {
    const float S = 1.f / 255.f;
    dtVlerp(Left, VA, VB, Link.bmin * S);
    dtVlerp(Right, VA, VB, Link.bmax * S);
  } else {
    dtVcopy(Left, VA);
    dtVcopy(Right, VB);
  }
}

// The point of the portal Left-Right nearest to Point, on the floor plane (Detour space, Y up);
// the portal's height there.
void ClosestPointOnPortal(const float* Point, const float* Left, const float* Right, float* Out) {
  const float DX = Right[0] - Left[0];
  const float DZ = Right[2] - Left[2];
  const float Length2 = DX * DX + DZ * DZ;
  // The fraction along the portal comes from the two floor axes alone; the height is then
  // interpolated with it. With Left (0,0,0), Right (10,2,0) and Point (4,9,3), T is 0.4 and Out is
  // (4,0.8,0). A portal without floor length takes its middle rather than dividing by zero.
  float T = Length2 > 0.f ? ((Point[0] - Left[0]) * DX + (Point[2] - Left[2]) * DZ) / Length2 : 0.5f;
  T = T < 0.f ? 0.f : T > 1.f ? 1.f : T;
  dtVlerp(Out, Left, Right, T);
}

// A binary heap of node indexes by their total cost.
class OpenList {
public:
  // The heap's storage is lent by the caller, so that a search allocates only while it grows.
  OpenList(const std::vector<float>& InTotal, std::vector<int>& InHeap) : Total(InTotal), Heap(InHeap) { Heap.clear(); }
  bool Empty() const { return Heap.empty(); }
  void Push(int Node) {
    Heap.push_back(Node);
    std::push_heap(Heap.begin(), Heap.end(), Compare{Total});
  }
  int Pop() {
    std::pop_heap(Heap.begin(), Heap.end(), Compare{Total});
    const int Node = Heap.back();
    Heap.pop_back();
    return Node;
  }

private:
  struct Compare {
    const std::vector<float>& Total;
    // The standard heap functions bring the greatest element to the front, so the comparison is
    // turned round to bring the lowest total there. It reads the totals by node index, hence Total
    // has to outlive the list.
    bool operator()(int A, int B) const { return Total[std::size_t(A)] > Total[std::size_t(B)]; }
  };
  const std::vector<float>& Total;
  std::vector<int>& Heap;
};

// Path objects of a database's family: links from the polygon under one vertex to the polygon
// under another, beside the mesh's own.
struct FLinkEdge {
  // FromNode and ToNode index the mesh's search arrays. From and To are the link's ends as located
  // on the mesh, not the object's raw vertices, and Link is the index into the object's
  // Connection->Links.
  int FromNode, ToNode;
  Vec3 From, To;
  PathObject* Object;
  int Link;
};

// A search's working memory, kept per thread from search to search (a search made while another
// runs on the thread, from a cost callback, works in its own).
struct FPathSearchScratch {
  std::vector<FLinkEdge> LinkEdges;
  // A node entered along a link: the node, the link's edge and the cost it was entered at.
  struct FEntered {
    int Node;
    std::size_t Edge;
    float Cost;
  };
  std::vector<FEntered> EnteredByLink;
  std::vector<int> Heap;
  // A way along links: its pieces between links (the first PieceCount in use), the links crossed.
  std::vector<std::vector<PolyRef>> Pieces;
  std::vector<const FLinkEdge*> Crossed;
  std::vector<Vec3> Points;
  bool bBusy = false;
};
thread_local FPathSearchScratch GPathSearchScratch;

// Lends the thread's scratch for the length of one search. If that is already lent, the loan hands
// out its own member instead, so an inner search leaves the outer one's link edges and heap alone.
// The flag is cleared in the destructor, so each early return of a search gives the scratch back.
class FPathSearchScratchLoan {
public:
  FPathSearchScratchLoan() : Scratch(GPathSearchScratch.bBusy ? Own : GPathSearchScratch) {
    Scratch.bBusy = true;
    // Only these three lists are emptied here. The others are emptied where they are used: the
    // heap by OpenList, each piece by StartPiece and the points by StraightPath.
    Scratch.LinkEdges.clear();
    Scratch.EnteredByLink.clear();
    Scratch.Crossed.clear();
  }
  ~FPathSearchScratchLoan() { Scratch.bBusy = false; }
  FPathSearchScratchLoan(const FPathSearchScratchLoan&) = delete;
  FPathSearchScratchLoan& operator=(const FPathSearchScratchLoan&) = delete;
  FPathSearchScratch& Get() { return Scratch; }

private:
  FPathSearchScratch Own;
  FPathSearchScratch& Scratch;
};

// An emptied path keeps its storage for the next search.
void ResetPath(Path& P) {
  P.Clear();
  P.Id = -1;
}
}  // namespace

Database::Database(DatabaseManager& InManager, const char* InName, int InIndex)
    : Manager(InManager), Name(InName ? InName : ""), Index(InIndex) {
  InstallDetourAllocator();
}

Database::~Database() { ClearLoadedData(); }

World& Database::GetWorld() const { return Manager.GetWorld(); }

// Only the manager the database was made with is accepted. Components are rebuilt at once, so
// switching connectivity on covers meshes already loaded, and switching it off empties the table.
int Database::Configure(DatabaseManager* InManager, bool bInComputeConnectivity) {
  if (InManager != &Manager) return ErrorInvalidArgument;
  bComputeConnectivity = bInComputeConnectivity;
  RebuildConnectivity();
  return Ok;
}

// Checks the descriptor, builds a Detour mesh with a copy of its tiles, sizes the search arrays
// and only then adds the mesh to Meshes. A failure on the way therefore leaves the loaded set and
// Revision as they were.
int Database::AddPathdata(const PathdataDescriptor& Descriptor) {
  if (!Descriptor.IsValid()) return ErrorInvalidArgument;
  // Descriptors come from ParsePathdata; one put together otherwise still needs Detour's headers.
  for (const PathdataDescriptor::Tile& Tile : Descriptor.Tiles) {
    if (Tile.Data.size() < sizeof(dtMeshHeader)) return ErrorInvalidArgument;
    const dtMeshHeader* Header = reinterpret_cast<const dtMeshHeader*>(Tile.Data.data());
    if (Header->magic != DT_NAVMESH_MAGIC || Header->version != DT_NAVMESH_VERSION) return ErrorInvalidArgument;
  }
  // The Id names a loaded mesh for RemovePathdata, so a second mesh with the same one is refused
  // before anything is allocated.
  for (const LoadedMesh* Each : Meshes) {
    if (Each->Id == Descriptor.Id) return ErrorAlreadyBound;
  }
  // The mesh's grid from the first tile: every tile of a descriptor has the same size.
  const dtMeshHeader* First = reinterpret_cast<const dtMeshHeader*>(Descriptor.Tiles[0].Data.data());
  int MaxPolys = 1;
  for (const PathdataDescriptor::Tile& Tile : Descriptor.Tiles)
    MaxPolys = std::max(MaxPolys, reinterpret_cast<const dtMeshHeader*>(Tile.Data.data())->polyCount);
  dtNavMeshParams Params;
  std::memset(&Params, 0, sizeof(Params));
  dtVcopy(Params.orig, First->bmin);
  // Detour wants the corner of tile (0,0), while the first tile may lie anywhere in the grid: its
  // lower corner is moved back by its grid position. A tile with x 2, width 32 and a lower bound
  // of 70 puts the origin at 6.
  Params.orig[0] -= float(First->x) * (First->bmax[0] - First->bmin[0]);
  Params.orig[2] -= float(First->y) * (First->bmax[2] - First->bmin[2]);
  Params.tileWidth = First->bmax[0] - First->bmin[0];
  Params.tileHeight = First->bmax[2] - First->bmin[2];
  Params.maxTiles = NextPow2(int(Descriptor.Tiles.size()));
  Params.maxPolys = NextPow2(MaxPolys);

  LoadedMesh* Loaded = new LoadedMesh;
  Loaded->Id = Descriptor.Id;
  Loaded->Mesh = dtAllocNavMesh();
  Loaded->Query = dtAllocNavMeshQuery();
  Loaded->MaxPolysPerTile = Params.maxPolys;
  if (!Loaded->Mesh || !Loaded->Query || dtStatusFailed(Loaded->Mesh->init(&Params))) {
    delete Loaded;
    return ErrorInvalidArgument;
  }
  Loaded->Masks.resize(std::size_t(Loaded->Mesh->getMaxTiles()));
  for (const PathdataDescriptor::Tile& Tile : Descriptor.Tiles) {
    // The mesh frees its tiles: it gets a copy of its own.
    unsigned char* Copy = static_cast<unsigned char*>(dtAlloc(Tile.Data.size(), DT_ALLOC_PERM));
    if (!Copy) {
      delete Loaded;
      return ErrorInvalidArgument;
    }
    std::memcpy(Copy, Tile.Data.data(), Tile.Data.size());
    dtTileRef TileRef = 0;
    if (dtStatusFailed(Loaded->Mesh->addTile(Copy, int(Tile.Data.size()), DT_TILE_FREE_DATA, 0, &TileRef))) {
      // A tile that was not added is still ours to free; once addTile succeeds, DT_TILE_FREE_DATA
      // makes the mesh its owner.
      dtFree(Copy);
      delete Loaded;
      return ErrorInvalidArgument;
    }
    // Masks are filed under the tile index Detour chose, taken from the returned reference, since
    // the later look-ups decode that index from a polygon. The order of the tiles in the
    // descriptor need not match it.
    Loaded->Masks[Loaded->Mesh->decodePolyIdTile(dtPolyRef(TileRef))] = Tile.TerrainMasks;
  }
  if (dtStatusFailed(Loaded->Query->init(Loaded->Mesh, 4096))) {
    delete Loaded;
    return ErrorInvalidArgument;
  }
  // One search node for each polygon number a tile can have, in each tile: 4 tiles of up to 256
  // polygons make 1024 nodes. A stamp of 0 marks a node that no search has touched.
  const std::size_t Nodes = std::size_t(Loaded->Mesh->getMaxTiles()) * std::size_t(Params.maxPolys);
  Loaded->Stamp.assign(Nodes, 0);
  Loaded->Cost.resize(Nodes);
  Loaded->Total.resize(Nodes);
  Loaded->Parent.resize(Nodes);
  Loaded->Position.resize(Nodes);
  Loaded->Closed.resize(Nodes);
  // Takes the lowest slot not in use: with 1 and 3 taken, the loop stops at 2. Slots start at 1,
  // so a reference of 0 never finds a mesh and can stand for no polygon.
  std::uint32_t Slot = 1;
  for (bool bTaken = true; bTaken; ++Slot) {
    bTaken = std::any_of(Meshes.begin(), Meshes.end(), [Slot](const LoadedMesh* Each) { return Each->Slot == Slot; });
    if (!bTaken) break;
  }
  Loaded->Slot = Slot;
  // This is the value Revision takes two lines further down, so the stamp names the revision in
  // which the mesh came in.
  Loaded->LoadStamp = std::uint32_t(Revision + 1);
  Meshes.push_back(Loaded);
  ++Revision;
  RebuildConnectivity();
  return Ok;
}

// Only the descriptor's Id is compared; its tiles play no part. Removal raises Revision, so the
// polygon numbering is made afresh when next asked for.
int Database::RemovePathdata(const PathdataDescriptor& Descriptor) {
  auto Found = std::find_if(Meshes.begin(), Meshes.end(), [&](const LoadedMesh* Each) { return Each->Id == Descriptor.Id; });
  if (Found == Meshes.end()) return ErrorMissingData;
  delete *Found;
  Meshes.erase(Found);
  ++Revision;
  RebuildConnectivity();
  return Ok;
}

void Database::ClearLoadedData() {
  if (Meshes.empty()) return;
  for (LoadedMesh* Each : Meshes) delete Each;
  Meshes.clear();
  ++Revision;
  RebuildConnectivity();
}

// Answers null when no loaded mesh has the reference's slot, and then leaves OutRef untouched.
// Finding the mesh does not prove that the polygon exists in it: callers leave that to Detour or
// to isValidPolyRef.
const Database::LoadedMesh* Database::FindMesh(PolyRef Poly, unsigned* OutRef) const {
  const std::uint32_t Slot = SlotOf(Poly);
  for (const LoadedMesh* Each : Meshes) {
    if (Each->Slot == Slot) {
      if (OutRef) *OutRef = unsigned(DetourRef(Poly));
      return Each;
    }
  }
  return nullptr;
}

const dtNavMesh* Database::GetNavMesh(int LoadedIndex) const {
  return LoadedIndex >= 0 && LoadedIndex < int(Meshes.size()) ? Meshes[std::size_t(LoadedIndex)]->Mesh : nullptr;
}

// Asks each loaded mesh for its nearest polygon and keeps one answer. Outside does not mean that
// nothing was found: Out.Poly may still name a polygon beside the point but within reach, which
// ComputePath and RayCast accept. With nothing in reach, Out keeps the asked position and a Poly
// of 0.
LocateStatus Database::Locate(const Vec3& Position, NavPoint& Out, float HorizontalReach, float VerticalReach) const {
  Out = NavPoint();
  Out.Position = Position;
  const DetourPoint Center(Position);
  // Detour takes half sizes of a box, in its own axis order with the height second. The lower
  // limit of 0.01 keeps a reach of zero from making a box without volume.
  const float Reach = std::max(HorizontalReach, 0.01f);
  const float Extents[3] = {Reach, std::max(VerticalReach, 0.01f), Reach};
  float BestDistance = FLT_MAX;
  bool bInside = false;
  for (const LoadedMesh* Each : Meshes) {
    dtPolyRef Ref = 0;
    float Nearest[3];
    bool bOver = false;
    if (dtStatusFailed(Each->Query->findNearestPoly(Center.V, Extents, &PassAll(), &Ref, Nearest, &bOver)) || !Ref) continue;
    const Vec3 Point = FromDetour(Nearest);
    const float Distance = (Point - Position).SizeSquared();
    // A point over a polygon wins over a nearer one beside the mesh.
    if ((bOver && !bInside) || (bOver == bInside && Distance < BestDistance)) {
      BestDistance = Distance;
      bInside = bOver && std::abs(Point.Z - Position.Z) <= VerticalReach;
      Out.Position = Point;
      Out.Poly = Each->Wrap(Ref);
      Out.TerrainMask = GetTerrainMask(Out.Poly);
    }
  }
  return bInside ? LocateStatus::Inside : LocateStatus::Outside;
}

// VerticalOffset moves only the box that is searched; the candidates are compared by their
// distance to Position itself. The answer is Hit or Outside, never Inside, as nothing here tests
// whether the point lies over the polygon.
LocateStatus Database::FindNearest(const Vec3& Position, float VerticalOffset, float Reach, NavPoint& Out) const {
  Out = NavPoint();
  Out.Position = Position;
  const DetourPoint Center(Position + Vec3(0.f, 0.f, VerticalOffset));
  const float Extents[3] = {std::max(Reach, 0.01f), std::max(Reach, 0.01f), std::max(Reach, 0.01f)};
  float BestDistance = FLT_MAX;
  for (const LoadedMesh* Each : Meshes) {
    dtPolyRef Ref = 0;
    float Nearest[3];
    if (dtStatusFailed(Each->Query->findNearestPoly(Center.V, Extents, &PassAll(), &Ref, Nearest)) || !Ref) continue;
    const Vec3 Point = FromDetour(Nearest);
    const float Distance = (Point - Position).SizeSquared();
    if (Distance < BestDistance) {
      BestDistance = Distance;
      Out.Position = Point;
      Out.Poly = Each->Wrap(Ref);
      Out.TerrainMask = GetTerrainMask(Out.Poly);
    }
  }
  return Out.Poly ? LocateStatus::Hit : LocateStatus::Outside;
}

LocateStatus Database::LocateRayStart(const Vec3& From, NavPoint& Out) const { return Locate(From, Out, 0.5f, 2.f); }

bool Database::RayCast(const Vec3& From, const Vec3& To, std::uint32_t AllowedTerrain, Vec3* HitPosition,
                       PolyRef* EndPoly) const {
  NavPoint Start;
  const LocateStatus Status = LocateRayStart(From, Start);
  return RayCast(Start, Status, From, To, AllowedTerrain, HitPosition, EndPoly);
}

// Takes a start that was already located, so that a caller with several rays from one point can
// locate it once. True means that the ray reached To over allowed terrain with no registered
// obstacle in between.
bool Database::RayCast(const NavPoint& Start, LocateStatus StartStatus, const Vec3& From, const Vec3& To,
                       std::uint32_t AllowedTerrain, Vec3* HitPosition, PolyRef* EndPoly) const {
  // Both results are set before the first return, so a ray that cannot start reports From and no
  // polygon.
  if (HitPosition) *HitPosition = From;
  if (EndPoly) *EndPoly = 0;
  // A start beside the mesh is good enough as long as a polygon was found near it.
  if (StartStatus == LocateStatus::Outside && !Start.Poly) return false;
  unsigned Ref = 0;
  const LoadedMesh* Mesh = FindMesh(Start.Poly, &Ref);
  if (!Mesh) return false;
  const DetourPoint A(Start.Position), B(To);
  float T = 0.f;
  float Normal[3];
  dtPolyRef Visited[256];
  int VisitedCount = 0;
  if (dtStatusFailed(Mesh->Query->raycast(Ref, A.V, B.V, &PassAll(), &T, Normal, Visited, &VisitedCount, 256))) return false;
  // A full list may have lost the last polygons.
  if (EndPoly && VisitedCount > 0 && VisitedCount < 256) *EndPoly = Mesh->Wrap(Visited[VisitedCount - 1]);
  // Detour leaves T at FLT_MAX when the ray gets to its end without meeting a wall; otherwise T is
  // the fraction of the way to the wall. Terrain is checked afterwards on the polygons crossed,
  // because the filter let all of them through.
  bool bClear = T == FLT_MAX;
  for (int Index = 0; bClear && Index < VisitedCount; ++Index) {
    if (!(GetTerrainMask(Mesh->Wrap(Visited[Index])) & AllowedTerrain)) bClear = false;
  }
  ObstacleManager& Obstacles = GetWorld().GetObstacleManager();
  if (bClear && Obstacles.IsRegistered(this) && Obstacles.IsSegmentBlocked(From, To)) bClear = false;
  // A wall gives a point along the ray: T 0.25 from x 0 to x 8 is x 2. Terrain and obstacles give
  // no fraction, so for them the position stays at From.
  if (!bClear && HitPosition) *HitPosition = T == FLT_MAX ? From : From + (To - From) * std::min(T, 1.f);
  return bClear;
}

// A best-first search over the polygons of one mesh, ordered by the cost so far plus the straight
// distance to the end. The parents are then walked back from the end polygon to make the corridor.
// Out is emptied first and again if a straight path fails, so on an error it holds no points and
// its Id is -1.
int Database::ComputePath(const PathQuery& Query, Path& Out) const {
  ResetPath(Out);
  NavPoint StartPoint, EndPoint;
  Locate(Query.Start, StartPoint, Query.HorizontalReach, Query.VerticalReach);
  Locate(Query.End, EndPoint, Query.HorizontalReach, Query.VerticalReach);
  // Both ends have to be on the same loaded mesh, since the search arrays and Detour's links
  // belong to one mesh. Path-object links are held to the same rule further down.
  if (!StartPoint.Poly || !EndPoint.Poly || SlotOf(StartPoint.Poly) != SlotOf(EndPoint.Poly)) return ErrorMissingData;
  unsigned StartRef = 0, EndRef = 0;
  const LoadedMesh* Mesh = FindMesh(StartPoint.Poly, &StartRef);
  FindMesh(EndPoint.Poly, &EndRef);
  if (!Mesh) return ErrorMissingData;
  if (!(GetTerrainMask(StartPoint.Poly) & Query.AllowedTerrain) || !(GetTerrainMask(EndPoint.Poly) & Query.AllowedTerrain))
    return ErrorMissingData;

  const dtNavMesh& Nav = *Mesh->Mesh;
  // Masks straight from the mesh's table: the search asks one per polygon it reaches.
  auto MaskOf = [&](dtPolyRef Ref) -> std::uint32_t {
    const std::vector<std::uint32_t>& Masks = Mesh->Masks[Nav.decodePolyIdTile(Ref)];
    const unsigned PolyIndex = Nav.decodePolyIdPoly(Ref);
    return PolyIndex < Masks.size() ? Masks[PolyIndex] : 0u;
  };
  const ObstacleManager& Obstacles = GetWorld().GetObstacleManager();
  const bool bObstacles = Obstacles.IsRegistered(this) && !Obstacles.GetObstacles().empty();
  // The zones of the database's local path-finding areas are gone round as well.
  const auto* Lpf = GetWorld().FindService<LocalPathFindingService>(ServiceKind::LocalPathFinding);
  const bool bLpf = Lpf && Lpf->HasZones(this);
  auto SegmentCost = [&](const Vec3& A, const Vec3& B, std::uint32_t Mask) {
    // The query's own cost takes the place of the length, and the factor multiplies whichever was
    // used: a length of 10 with a factor of 1.5 costs 15. Both are told of a new search before the
    // first segment is priced.
    float Cost = Query.Cost ? Query.Cost->GetCost(A, B, Mask) : (B - A).Size();
    if (Query.CostFactor) Cost *= Query.CostFactor->GetCostFactor(A, B, Mask);
    return Cost;
  };
  if (Query.Cost) Query.Cost->BeginSearch();
  if (Query.CostFactor) Query.CostFactor->BeginSearch();
  auto SegmentAccepted = [&](const Vec3& A, const Vec3& B, std::uint32_t Mask) {
    return (!Query.Cost || Query.Cost->AcceptsSegment(A, B, Mask)) && (!Query.CostFactor || Query.CostFactor->AcceptsSegment(A, B, Mask));
  };

  // Nodes are polygons, entered at the midpoint of the portal crossed.
  const std::uint32_t Stamp = ++Mesh->SearchStamp;
  // After the counter wraps round to 0, old stamps could match new ones again. All of them are
  // cleared and counting starts at 1, as 0 means untouched.
  if (Stamp == 0) {
    std::fill(Mesh->Stamp.begin(), Mesh->Stamp.end(), 0u);
    Mesh->SearchStamp = 1;
  }
  const std::uint32_t Current = Mesh->SearchStamp;
  const int StartNode = Mesh->NodeIndex(StartRef);
  const int EndNode = Mesh->NodeIndex(EndRef);
  auto Touch = [&](int Node) {
    if (Mesh->Stamp[std::size_t(Node)] != Current) {
      Mesh->Stamp[std::size_t(Node)] = Current;
      Mesh->Cost[std::size_t(Node)] = FLT_MAX;
      Mesh->Closed[std::size_t(Node)] = 0;
      Mesh->Parent[std::size_t(Node)] = -1;
    }
  };
  // A node entered along a path object's link keeps the link and the cost it was entered at (a
  // cheaper way in later replaces both).
  FPathSearchScratchLoan Loan;
  std::vector<FLinkEdge>& LinkEdges = Loan.Get().LinkEdges;
  std::vector<FPathSearchScratch::FEntered>& EnteredByLink = Loan.Get().EnteredByLink;
  auto FindEntered = [&EnteredByLink](int Node) -> FPathSearchScratch::FEntered* {
    for (FPathSearchScratch::FEntered& Each : EnteredByLink) {
      if (Each.Node == Node) return &Each;
    }
    return nullptr;
  };
  if (const auto* PathObjects = GetWorld().FindService<PathObjectService>(ServiceKind::PathObject)) {
    for (PathObject* Each : PathObjects->GetPathObjects()) {
      const PathObjectInfo* Info = Each->GetInfo();
      const PathObjectConnection* Connection = Each->GetConnection();
      // Only objects whose family name matches the database's name, letter case aside, lend their
      // links to this search.
      if (!Info || !NamesEqual(Info->FamilyName.c_str(), Name.c_str())) continue;
      for (std::size_t LinkIndex = 0; LinkIndex < Connection->Links.size(); ++LinkIndex) {
        const PathObjectConnection::Link& Link = Connection->Links[LinkIndex];
        if (Link.From < 0 || Link.To < 0 || std::size_t(Link.From) >= Connection->Vertices.size() ||
            std::size_t(Link.To) >= Connection->Vertices.size())
          continue;
        NavPoint A, B;
        Locate(Connection->Vertices[std::size_t(Link.From)], A, Query.HorizontalReach, Query.VerticalReach);
        Locate(Connection->Vertices[std::size_t(Link.To)], B, Query.HorizontalReach, Query.VerticalReach);
        // Both ends of the link need a polygon on the mesh being searched and on terrain the query
        // allows; otherwise the link is left out and the search goes on without it.
        if (!A.Poly || !B.Poly || SlotOf(A.Poly) != Mesh->Slot || SlotOf(B.Poly) != Mesh->Slot) continue;
        if (!(A.TerrainMask & Query.AllowedTerrain) || !(B.TerrainMask & Query.AllowedTerrain)) continue;
        // The link is entered and left on the mesh.
        LinkEdges.push_back({Mesh->NodeIndex(DetourRef(A.Poly)), Mesh->NodeIndex(DetourRef(B.Poly)), A.Position,
                             B.Position, Each, int(LinkIndex)});
      }
    }
  }
  OpenList Open(Mesh->Total, Loan.Get().Heap);
  Touch(StartNode);
  Mesh->Cost[std::size_t(StartNode)] = 0.f;
  Mesh->Position[std::size_t(StartNode)] = StartPoint.Position;
  Mesh->Total[std::size_t(StartNode)] = (EndPoint.Position - StartPoint.Position).Size();
  Open.Push(StartNode);
  float BestEndCost = FLT_MAX;
  int Visited = 0;
  auto RefFromNode = [&](int Node) {
    // Undoes the node numbering: with 256 polygons per tile, node 515 is polygon 3 of tile 2. The
    // salt has to come from the tile itself, because Detour keeps it inside the reference.
    const int TileIndex = Node / Mesh->MaxPolysPerTile;
    const int PolyIndex = Node % Mesh->MaxPolysPerTile;
    const dtMeshTile* Tile = Nav.getTile(TileIndex);
    return Nav.encodePolyId(Tile->salt, unsigned(TileIndex), unsigned(PolyIndex));
  };
  while (!Open.Empty()) {
    const int Node = Open.Pop();
    // A node is pushed again each time a cheaper way to it is found, so it can be in the heap more
    // than once. The first time it comes out counts, the others are dropped here.
    if (Mesh->Closed[std::size_t(Node)]) continue;
    Mesh->Closed[std::size_t(Node)] = 1;
    if (Node == EndNode) break;
    // A limit of 0 or less means none. With a limit of 2, the third polygon taken out that is not
    // the end stops the search, and the end, not yet closed, then makes it fail.
    if (Query.MaxVisited > 0 && ++Visited > Query.MaxVisited) break;
    const dtPolyRef Ref = RefFromNode(Node);
    const dtMeshTile* Tile = nullptr;
    const dtPoly* Poly = nullptr;
    Nav.getTileAndPolyByRefUnsafe(Ref, &Tile, &Poly);
    const std::uint32_t Mask = MaskOf(Ref);
    const Vec3 From = Mesh->Position[std::size_t(Node)];
    const float FromCost = Mesh->Cost[std::size_t(Node)];
    for (unsigned Link = Poly->firstLink; Link != DT_NULL_LINK; Link = Tile->links[Link].next) {
      const dtLink& Each = Tile->links[Link];
      if (!Each.ref) continue;
      const int Next = Mesh->NodeIndex(Each.ref);
      Touch(Next);
      if (Mesh->Closed[std::size_t(Next)]) continue;
      const dtMeshTile* NextTile = nullptr;
      const dtPoly* NextPoly = nullptr;
      Nav.getTileAndPolyByRefUnsafe(Each.ref, &NextTile, &NextPoly);
      if (NextPoly->getType() != DT_POLYTYPE_GROUND) continue;
      if (!(MaskOf(Each.ref) & Query.AllowedTerrain)) continue;
      float Left[3], Right[3];
      PortalOf(Tile, Poly, Each, Left, Right);
      // The polygon is entered where its portal comes nearest to where this one was entered: a
      // portal's midpoint misprices a long edge of a large polygon (a way round looks cheaper).
      float Entry[3];
      ClosestPointOnPortal(DetourPoint(From).V, Left, Right, Entry);
      // The end polygon is entered at the end point itself, so the cost of such a step covers the
      // last stretch too, and the obstacle tests below look at the segment that far.
      const Vec3 To = Next == EndNode ? EndPoint.Position : FromDetour(Entry);
      if (bObstacles && Obstacles.IsSegmentBlocked(From, To)) continue;
      if (bLpf && Lpf->IsSegmentBlocked(this, From, To)) continue;
      // The segment runs from where this polygon was entered to its exit, so it is priced with the
      // mask of the polygon being left, not of the next one.
      if (!SegmentAccepted(From, To, Mask)) continue;
      float Cost = FromCost + SegmentCost(From, To, Mask);
      // Only a strictly cheaper way replaces the known one; on equal cost the first parent stays.
      if (Cost >= Mesh->Cost[std::size_t(Next)]) continue;
      Mesh->Cost[std::size_t(Next)] = Cost;
      Mesh->Parent[std::size_t(Next)] = Node;
      Mesh->Position[std::size_t(Next)] = To;
      Mesh->Total[std::size_t(Next)] = Cost + (EndPoint.Position - To).Size();
      Open.Push(Next);
    }
    // Links of path objects are tried beside the mesh's own. Such a step has two parts, the walk
    // to the link's entry and the crossing itself, and both have to be accepted and are paid for.
    // The node is then entered at the link's far end.
    for (std::size_t EdgeIndex = 0; EdgeIndex < LinkEdges.size(); ++EdgeIndex) {
      const FLinkEdge& Edge = LinkEdges[EdgeIndex];
      if (Edge.FromNode != Node) continue;
      Touch(Edge.ToNode);
      if (Mesh->Closed[std::size_t(Edge.ToNode)]) continue;
      if (!SegmentAccepted(From, Edge.From, Mask) || !SegmentAccepted(Edge.From, Edge.To, Mask)) continue;
      const float Cost = FromCost + SegmentCost(From, Edge.From, Mask) + SegmentCost(Edge.From, Edge.To, Mask);
      if (Cost >= Mesh->Cost[std::size_t(Edge.ToNode)]) continue;
      Mesh->Cost[std::size_t(Edge.ToNode)] = Cost;
      Mesh->Parent[std::size_t(Edge.ToNode)] = Node;
      Mesh->Position[std::size_t(Edge.ToNode)] = Edge.To;
      Mesh->Total[std::size_t(Edge.ToNode)] = Cost + (EndPoint.Position - Edge.To).Size();
      // There is one record per node: a cheaper link overwrites it. A cheaper step over the mesh
      // leaves it in place, and the comparison of costs made when the path is put together sorts
      // that out.
      if (FPathSearchScratch::FEntered* Entered = FindEntered(Edge.ToNode)) *Entered = {Edge.ToNode, EdgeIndex, Cost};
      else EnteredByLink.push_back({Edge.ToNode, EdgeIndex, Cost});
      Open.Push(Edge.ToNode);
    }
  }
  // With both ends on one polygon the search stops at its first node, so the cost is taken from
  // the direct segment.
  if (StartNode == EndNode) {
    BestEndCost = SegmentCost(StartPoint.Position, EndPoint.Position, GetTerrainMask(StartPoint.Poly));
  } else if (Mesh->Stamp[std::size_t(EndNode)] == Current && Mesh->Closed[std::size_t(EndNode)]) {
    // Closed means that the end was taken out of the heap. An end that was only touched, for
    // instance when the visit limit struck first, counts as not reached.
    BestEndCost = Mesh->Cost[std::size_t(EndNode)];
  } else {
    return ErrorMissingData;
  }

  // A way along path-object links: the straight paths of the pieces between links, joined by
  // the links' crossings.
  if (!EnteredByLink.empty()) {
    std::vector<std::vector<PolyRef>>& Pieces = Loan.Get().Pieces;
    std::vector<const FLinkEdge*>& Crossed = Loan.Get().Crossed;
    std::size_t PieceCount = 0;
    auto StartPiece = [&] {
      if (PieceCount == Pieces.size()) Pieces.emplace_back();
      Pieces[PieceCount++].clear();
    };
    StartPiece();
    // Walks from the end back to the start, beginning a new piece behind each node that was
    // entered by a link. For A, B, a link, then C, D, the pieces come out as D C and B A; the
    // reversals below turn them into A B and C D.
    for (int Node = EndNode; Node != -1; Node = Node == StartNode ? -1 : Mesh->Parent[std::size_t(Node)]) {
      Pieces[PieceCount - 1].push_back(Mesh->Wrap(RefFromNode(Node)));
      const FPathSearchScratch::FEntered* Found = FindEntered(Node);
      // The record counts only while its cost is still the node's own. If a link entered at 12 and
      // a mesh step later at 10, the record still says 12 and the node belongs to an ordinary
      // stretch.
      if (Node != StartNode && Found && Found->Cost == Mesh->Cost[std::size_t(Node)]) {
        Crossed.push_back(&LinkEdges[Found->Edge]);
        StartPiece();
      }
    }
    if (!Crossed.empty()) {
      std::reverse(Pieces.begin(), Pieces.begin() + std::ptrdiff_t(PieceCount));
      std::reverse(Crossed.begin(), Crossed.end());
      std::vector<Vec3>& Points = Loan.Get().Points;
      for (std::size_t Index = 0; Index < PieceCount; ++Index) {
        std::reverse(Pieces[Index].begin(), Pieces[Index].end());
        // There is always one piece more than there are links crossed. A piece begins where the
        // link before it lands and ends where the next link is entered; the first and last ones
        // use the path's own ends.
        const Vec3 PieceStart = Index == 0 ? StartPoint.Position : Crossed[Index - 1]->To;
        const Vec3 PieceEnd = Index + 1 < PieceCount ? Crossed[Index]->From : EndPoint.Position;
        if (StraightPath(PieceStart, PieceEnd, Pieces[Index], Points) < 0 || Points.empty()) {
          ResetPath(Out);
          return ErrorMissingData;
        }
        Out.Nodes.insert(Out.Nodes.end(), Points.begin(), Points.end());
        Out.Polys.insert(Out.Polys.end(), Pieces[Index].begin(), Pieces[Index].end());
        if (Index + 1 < PieceCount) {
          // The entry is a node of its own, never the path's first (the bot's own position).
          if (Out.Nodes.size() < 2) Out.Nodes.push_back(PieceEnd);
          // The step points at the node where the link is entered, the last one added so far; the
          // next piece then begins with the link's far end.
          Out.PathObjectSteps.push_back({int(Out.Nodes.size()) - 1, Crossed[Index]->Object, Crossed[Index]->Link});
        }
      }
      Out.Cost = BestEndCost;
      Out.Id = GetWorld().NextPathId();
      return Ok;
    }
  }

  std::vector<PolyRef>& Corridor = Out.Polys;
  // No link was used on the way found, so the whole corridor is a single piece, gathered from the
  // end and then reversed.
  for (int Node = EndNode; Node != -1; Node = Node == StartNode ? -1 : Mesh->Parent[std::size_t(Node)])
    Corridor.push_back(Mesh->Wrap(RefFromNode(Node)));
  std::reverse(Corridor.begin(), Corridor.end());
  if (StraightPath(StartPoint.Position, EndPoint.Position, Corridor, Out.Nodes) < 0) {
    ResetPath(Out);
    return ErrorMissingData;
  }
  Out.Cost = BestEndCost;
  Out.Id = GetWorld().NextPathId();
  return Ok;
}

// Turns a corridor of adjoining polygons into the corner points of the shortest line through it,
// both ends included. Answers Ok or an error, which callers recognise by its being negative.
// OutPoints is emptied first in every case.
int Database::StraightPath(const Vec3& Start, const Vec3& End, const std::vector<PolyRef>& Corridor,
                           std::vector<Vec3>& OutPoints) const {
  OutPoints.clear();
  if (Corridor.empty()) return ErrorInvalidArgument;
  unsigned Ref = 0;
  const LoadedMesh* Mesh = FindMesh(Corridor[0], &Ref);
  if (!Mesh) return ErrorMissingData;
  // Kept per thread: the corridor's references and the points found, from call to call.
  thread_local std::vector<dtPolyRef> Refs;
  thread_local std::vector<float> Points;
  Refs.clear();
  for (PolyRef Poly : Corridor) {
    // All references have to come from one mesh: without its slot, a reference from another mesh
    // would name some unrelated polygon in this one.
    if (SlotOf(Poly) != Mesh->Slot) return ErrorInvalidArgument;
    Refs.push_back(DetourRef(Poly));
  }
  const DetourPoint A(Start), B(End);
  // Room for two points per polygon and for both ends, three floats each: a corridor of 5 polygons
  // gets 12 points, or 36 floats.
  const int MaxPoints = int(Refs.size()) * 2 + 2;
  Points.resize(std::size_t(MaxPoints) * 3);
  int Count = 0;
  if (dtStatusFailed(Mesh->Query->findStraightPath(A.V, B.V, Refs.data(), int(Refs.size()), Points.data(), nullptr,
                                                   nullptr, &Count, MaxPoints)))
    return ErrorMissingData;
  for (int Index = 0; Index < Count; ++Index) OutPoints.push_back(FromDetour(&Points[std::size_t(Index) * 3]));
  return Ok;
}

// Answers 0 for an unknown or outdated reference and for a polygon without an entry in the table.
// As 0 shares no bit with any allowed terrain, such a polygon fails every terrain test.
std::uint32_t Database::GetTerrainMask(PolyRef Poly) const {
  unsigned Ref = 0;
  const LoadedMesh* Mesh = FindMesh(Poly, &Ref);
  if (!Mesh || !Mesh->Mesh->isValidPolyRef(Ref)) return 0;
  const unsigned TileIndex = Mesh->Mesh->decodePolyIdTile(Ref);
  const unsigned PolyIndex = Mesh->Mesh->decodePolyIdPoly(Ref);
  const std::vector<std::uint32_t>& Masks = Mesh->Masks[TileIndex];
  return PolyIndex < Masks.size() ? Masks[PolyIndex] : 0;
}

// The centre is the average of the polygon's corners, not its centre of area. An unknown polygon
// gives a default Vec3.
Vec3 Database::GetPolyCenter(PolyRef Poly) const {
  unsigned Ref = 0;
  const LoadedMesh* Mesh = FindMesh(Poly, &Ref);
  const dtMeshTile* Tile = nullptr;
  const dtPoly* P = nullptr;
  if (!Mesh || dtStatusFailed(Mesh->Mesh->getTileAndPolyByRef(Ref, &Tile, &P)) || !P->vertCount) return Vec3();
  float Sum[3] = {0.f, 0.f, 0.f};
  for (int Index = 0; Index < P->vertCount; ++Index) dtVadd(Sum, Sum, &Tile->verts[P->verts[Index] * 3]);
  dtVscale(Sum, Sum, 1.f / float(P->vertCount));
  return FromDetour(Sum);
}

// Detour decides this on the floor plane alone, so a point high above the polygon still counts as
// over it.
bool Database::IsOverPoly(const Vec3& Position, PolyRef Poly) const {
  unsigned Ref = 0;
  const LoadedMesh* Mesh = FindMesh(Poly, &Ref);
  if (!Mesh) return false;
  const DetourPoint At(Position);
  float Closest[3];
  bool bOver = false;
  return dtStatusSucceed(Mesh->Query->closestPointOnPoly(Ref, At.V, Closest, &bOver)) && bOver;
}

// Adds to Out without emptying it, so callers clear the list themselves. A neighbour that shares
// several links with the polygon is listed once for each of them.
void Database::GetNeighbours(PolyRef Poly, std::vector<PolyRef>& Out) const {
  unsigned Ref = 0;
  const LoadedMesh* Mesh = FindMesh(Poly, &Ref);
  const dtMeshTile* Tile = nullptr;
  const dtPoly* P = nullptr;
  if (!Mesh || dtStatusFailed(Mesh->Mesh->getTileAndPolyByRef(Ref, &Tile, &P))) return;
  for (unsigned Link = P->firstLink; Link != DT_NULL_LINK; Link = Tile->links[Link].next) {
    if (Tile->links[Link].ref) Out.push_back(Mesh->Wrap(Tile->links[Link].ref));
  }
}

void Database::GetPolyVertices(PolyRef Poly, std::vector<Vec3>& Out) const {
  Out.clear();
  unsigned Ref = 0;
  const LoadedMesh* Mesh = FindMesh(Poly, &Ref);
  const dtMeshTile* Tile = nullptr;
  const dtPoly* P = nullptr;
  if (!Mesh || dtStatusFailed(Mesh->Mesh->getTileAndPolyByRef(Ref, &Tile, &P))) return;
  for (int Index = 0; Index < P->vertCount; ++Index) Out.push_back(FromDetour(&Tile->verts[P->verts[Index] * 3]));
}

namespace {
// The outline search's working memory, kept per thread from call to call so that a steady
// caller (a guard fleeing the light each frame) allocates nothing once it has grown.
struct FLitOutlineScratch {
  // Open addressing on the polygon reference (0 is never a polygon): its best cost so far.
  std::vector<std::pair<PolyRef, float>> Costs;
  size_t CostsUsed = 0;
  std::vector<std::pair<float, PolyRef>> Open;
  std::vector<PolyRef> Neighbours;
  std::vector<Vec3> Corners, OtherCorners;

  void Reset() {
    if (Costs.empty()) Costs.resize(1024);
    std::fill(Costs.begin(), Costs.end(), std::pair<PolyRef, float>{0, 0.f});
    CostsUsed = 0;
    Open.clear();
  }
  // The multiplication spreads the reference over 64 bits, and the slot is cut from the upper
  // half. The mask works because the table's size is a power of two: it starts at 1024 and only
  // ever doubles.
  static size_t Slot(PolyRef Poly, size_t Mask) { return (size_t)((Poly * 0x9E3779B97F4A7C15ull) >> 32) & Mask; }
  // The cost slot of Poly, FLT_MAX when new.
  float& Cost(PolyRef Poly) {
    // The table stays at most half full, so a probe always comes to an empty place and ends. With
    // 1024 places, 512 polygons fit and the next call doubles it. Growing moves the entries, so a
    // reference from an earlier call must not be used after another one.
    if ((CostsUsed + 1) * 2 > Costs.size()) Grow();
    const size_t Mask = Costs.size() - 1;
    size_t Index = Slot(Poly, Mask);
    while (Costs[Index].first && Costs[Index].first != Poly) Index = (Index + 1) & Mask;
    if (!Costs[Index].first) {
      Costs[Index] = {Poly, FLT_MAX};
      ++CostsUsed;
    }
    return Costs[Index].second;
  }
  void Grow() {
    std::vector<std::pair<PolyRef, float>> Old(Costs.size() * 2, std::pair<PolyRef, float>{0, 0.f});
    Old.swap(Costs);
    const size_t Mask = Costs.size() - 1;
    for (const auto& Entry : Old) {
      if (!Entry.first) continue;
      // Old entries are all different, so the first empty place will do, with no comparison of
      // references.
      size_t Index = Slot(Entry.first, Mask);
      while (Costs[Index].first) Index = (Index + 1) & Mask;
      Costs[Index] = Entry;
    }
  }
};
}  // namespace

// Collects the sides where lit ground meets unlit ground, each with the lit polygon and the cost
// of getting to its centre. A side without a neighbour, at the rim of the mesh, gives no edge. At
// most MaxPolys lit polygons are looked at, and a start that is not lit gives an empty list.
void Database::QueryLitRegionOutline(const NavPoint& Start, std::vector<OutlineEdge>& Out, int MaxPolys) const {
  Out.clear();
  if (!Start.Poly || !IsLit(Start.Poly)) return;
  // Cheapest first over the lit polygons, centre to centre.
  static thread_local FLitOutlineScratch Scratch;
  Scratch.Reset();
  auto& Open = Scratch.Open;
  auto& Neighbours = Scratch.Neighbours;
  auto& Corners = Scratch.Corners;
  auto& OtherCorners = Scratch.OtherCorners;
  auto Greater = [](const std::pair<float, PolyRef>& A, const std::pair<float, PolyRef>& B) { return A.first > B.first; };
  Open.push_back({(GetPolyCenter(Start.Poly) - Start.Position).Size(), Start.Poly});
  Scratch.Cost(Start.Poly) = Open.back().first;
  int Visited = 0;
  while (!Open.empty() && Visited < MaxPolys) {
    std::pop_heap(Open.begin(), Open.end(), Greater);
    const auto [Cost, Poly] = Open.back();
    Open.pop_back();
    // A polygon may wait in the heap at several costs. Once a cheaper one is known, the dearer
    // entries are stale and are skipped without counting as visited.
    if (Cost > Scratch.Cost(Poly)) continue;
    ++Visited;
    const Vec3 Center = GetPolyCenter(Poly);
    GetPolyVertices(Poly, Corners);
    Neighbours.clear();
    GetNeighbours(Poly, Neighbours);
    for (PolyRef Next : Neighbours) {
      if (IsLit(Next)) {
        const float NextCost = Cost + (GetPolyCenter(Next) - Center).Size();
        float& Known = Scratch.Cost(Next);
        // A new polygon has a known cost of FLT_MAX, so its first way in is always taken.
        if (NextCost < Known) {
          Known = NextCost;
          Open.push_back({NextCost, Next});
          std::push_heap(Open.begin(), Open.end(), Greater);
        }
        continue;
      }
      // The side they share: the corners of this polygon that the other one has too.
      GetPolyVertices(Next, OtherCorners);
      Vec3 Shared[2];
      int Count = 0;
      for (const Vec3& Corner : Corners) {
        for (const Vec3& Other : OtherCorners) {
          // Corners match within a thousandth of a unit, as the test is on the squared distance.
          // Only two matches are kept, and an edge is written only when both were found.
          if ((Corner - Other).SizeSquared() < 1e-6f && Count < 2) {
            Shared[Count++] = Corner;
            break;
          }
        }
      }
      if (Count == 2) Out.push_back({Shared[0], Shared[1], Poly, Cost});
    }
  }
}

// Adds to Out the polygons whose bounding box touches the given box. Results of different meshes
// follow one another, and Out is not emptied first.
void Database::QueryPolys(const Vec3& Center, const Vec3& HalfExtents, std::vector<PolyRef>& Out) const {
  const DetourPoint At(Center);
  // Detour's axes: its second is the kit's height.
  const float Extents[3] = {std::abs(HalfExtents.X), std::abs(HalfExtents.Z), std::abs(HalfExtents.Y)};
  constexpr int MaxPolys = 256;
  dtPolyRef Found[MaxPolys];
  for (const LoadedMesh* Each : Meshes) {
    int Count = 0;
    if (dtStatusFailed(Each->Query->queryPolygons(At.V, Extents, &PassAll(), Found, &Count, MaxPolys))) continue;
    for (int Index = 0; Index < Count; ++Index) {
      // Detour clamps the box into each tile's bounds: a box wholly above or below a tile still
      // meets its polygons there, so each is checked against the box itself.
      const dtMeshTile* Tile = nullptr;
      const dtPoly* P = nullptr;
      if (dtStatusFailed(Each->Mesh->getTileAndPolyByRef(Found[Index], &Tile, &P)) || !P->vertCount) continue;
      float Min[3], Max[3];
      dtVcopy(Min, &Tile->verts[P->verts[0] * 3]);
      dtVcopy(Max, Min);
      for (int Vertex = 1; Vertex < P->vertCount; ++Vertex) {
        dtVmin(Min, &Tile->verts[P->verts[Vertex] * 3]);
        dtVmax(Max, &Tile->verts[P->verts[Vertex] * 3]);
      }
      bool bOverlaps = true;
      for (int Axis = 0; Axis < 3; ++Axis) {
        // Compares the extents axis by axis, and boxes that merely touch count as overlapping. A
        // box from height 0 to 2 drops a polygon that lies between 3 and 4.
        if (Max[Axis] < At.V[Axis] - Extents[Axis] || Min[Axis] > At.V[Axis] + Extents[Axis]) bOverlaps = false;
      }
      if (bOverlaps) Out.push_back(Each->Wrap(Found[Index]));
    }
  }
}

// Detour stores the inverse of the cell size in each tile for its bounding tree: a factor of 4
// gives 0.25. The first tile that has one speaks for the whole database; 0 means that none has.
float Database::GetCellSize() const {
  for (const LoadedMesh* Each : Meshes) {
    const dtNavMesh& Nav = *Each->Mesh;
    for (int TileIndex = 0; TileIndex < Nav.getMaxTiles(); ++TileIndex) {
      const dtMeshTile* Tile = Nav.getTile(TileIndex);
      if (Tile && Tile->header && Tile->header->bvQuantFactor > 0.f) return 1.f / Tile->header->bvQuantFactor;
    }
  }
  return 0.f;
}

// Lists ground polygons by mesh in loading order, then by tile, then by number. That order becomes
// the numbering of GetPolyIndex and GetPolyAt. Off-mesh connections are left out, and Out is not
// emptied first.
void Database::GetAllPolys(std::vector<PolyRef>& Out) const {
  for (const LoadedMesh* Each : Meshes) {
    const dtNavMesh& Nav = *Each->Mesh;
    for (int TileIndex = 0; TileIndex < Nav.getMaxTiles(); ++TileIndex) {
      const dtMeshTile* Tile = Nav.getTile(TileIndex);
      if (!Tile || !Tile->header) continue;
      const dtPolyRef Base = Nav.getPolyRefBase(Tile);
      for (int PolyIndex = 0; PolyIndex < Tile->header->polyCount; ++PolyIndex) {
        // The polygon's number takes the lowest bits of a Detour reference, so it can simply be
        // added to the tile's base.
        if (Tile->polys[PolyIndex].getType() == DT_POLYTYPE_GROUND) Out.push_back(Each->Wrap(Base | dtPolyRef(PolyIndex)));
      }
    }
  }
}

// Numbers the polygons again only when the loaded data has changed since the last time. An index
// is therefore good for one revision: after a mesh is added or removed, the same number may name
// another polygon.
void Database::RefreshPolyIndices() const {
  if (IndexedRevision == Revision) return;
  IndexedPolys.clear();
  PolyIndices.clear();
  GetAllPolys(IndexedPolys);
  for (std::size_t Index = 0; Index < IndexedPolys.size(); ++Index) PolyIndices[IndexedPolys[Index]] = int(Index);
  IndexedRevision = Revision;
}

int Database::GetPolyIndex(PolyRef Poly) const {
  RefreshPolyIndices();
  const auto Found = PolyIndices.find(Poly);
  return Found == PolyIndices.end() ? -1 : Found->second;
}

int Database::GetPolyCount() const {
  RefreshPolyIndices();
  return int(IndexedPolys.size());
}

PolyRef Database::GetPolyAt(int Index) const {
  RefreshPolyIndices();
  return Index >= 0 && Index < int(IndexedPolys.size()) ? IndexedPolys[std::size_t(Index)] : 0;
}

// Answers -1 for a polygon without a component, which is every polygon while connectivity is
// switched off.
int Database::GetComponent(PolyRef Poly) const {
  auto Found = Components.find(Poly);
  return Found == Components.end() ? -1 : Found->second;
}

// Floods from each polygon not yet numbered and gives all it reaches the same component. Works on
// the loaded meshes as they are now, so it has to run after Meshes has changed.
void Database::RebuildConnectivity() {
  Components.clear();
  ComponentCount = 0;
  if (!bComputeConnectivity) return;
  std::vector<PolyRef> All;
  GetAllPolys(All);
  std::vector<PolyRef> Stack, Neighbours;
  for (PolyRef Seed : All) {
    if (Components.count(Seed)) continue;
    const int Component = ComponentCount++;
    Components[Seed] = Component;
    Stack.push_back(Seed);
    while (!Stack.empty()) {
      const PolyRef Poly = Stack.back();
      Stack.pop_back();
      Neighbours.clear();
      GetNeighbours(Poly, Neighbours);
      for (PolyRef Next : Neighbours) {
        // The insertion succeeds only the first time a polygon is met, so each one goes on the
        // stack once and the flood ends even where links run in circles.
        if (Components.emplace(Next, Component).second) Stack.push_back(Next);
      }
    }
  }
}

// Sends each ground polygon as its detail triangles, which follow the terrain's height more
// closely than the flat polygon. The receiver gets Clear first and End last, also when nothing is
// loaded.
void Database::FillRenderData(RenderDataReceiver& Receiver) const {
  Receiver.Clear();
  for (const LoadedMesh* Each : Meshes) {
    const dtNavMesh& Nav = *Each->Mesh;
    for (int TileIndex = 0; TileIndex < Nav.getMaxTiles(); ++TileIndex) {
      const dtMeshTile* Tile = Nav.getTile(TileIndex);
      if (!Tile || !Tile->header) continue;
      const std::vector<std::uint32_t>& Masks = Each->Masks[std::size_t(TileIndex)];
      for (int PolyIndex = 0; PolyIndex < Tile->header->polyCount; ++PolyIndex) {
        const dtPoly& Poly = Tile->polys[PolyIndex];
        if (Poly.getType() != DT_POLYTYPE_GROUND) continue;
        const std::uint32_t Mask = std::size_t(PolyIndex) < Masks.size() ? Masks[std::size_t(PolyIndex)] : 0;
        // A colour per terrain mask; plain ground is blue.
        const std::uint32_t Hash = Mask == 1 ? 0u : Mask * 2654435761u;
        // Each channel stays between 64 and 255, so no mask comes out black. Mask 2 hashes to
        // 0x3C6EF362 after wrapping at 32 bits, which gives 124, 174 and 243.
        const Color Shade{(unsigned char)(Mask == 1 ? 0 : 64 + (Hash >> 24) % 192), (unsigned char)(Mask == 1 ? 96 : 64 + (Hash >> 16) % 192),
                          (unsigned char)(Mask == 1 ? 255 : 64 + (Hash >> 8) % 192), 255};
        const Color Colors[3] = {Shade, Shade, Shade};
        const dtPolyDetail& Detail = Tile->detailMeshes[PolyIndex];
        for (int Tri = 0; Tri < Detail.triCount; ++Tri) {
          const unsigned char* Indices = &Tile->detailTris[(Detail.triBase + unsigned(Tri)) * 4];
          Vec3 Corners[3];
          for (int Corner = 0; Corner < 3; ++Corner) {
            const unsigned char Vertex = Indices[Corner];
            // Detail triangles number the polygon's own corners first and the extra detail
            // vertices after them. With 4 corners, index 3 is the last corner and index 6 is the
            // third detail vertex from vertBase.
            const float* V = Vertex < Poly.vertCount ? &Tile->verts[Poly.verts[Vertex] * 3]
                                                     : &Tile->detailVerts[(Detail.vertBase + Vertex - Poly.vertCount) * 3];
            Corners[Corner] = FromDetour(V);
          }
          Receiver.AddTriangle(Corners, Colors);
        }
      }
    }
  }
  Receiver.End();
}

}  // namespace Ky
