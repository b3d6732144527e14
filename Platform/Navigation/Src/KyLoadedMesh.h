// A database's loaded descriptor, shared by the database's sources.
#pragma once

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include "KyDatabase.h"

namespace Ky {

// Detour's query filter: every polygon with a flag passes; the terrain masks are ours.
const dtQueryFilter& PassAll();

// One loaded descriptor: its Detour mesh (which owns copies of the tiles), a query over it, the
// terrain masks by tile and polygon, and the search's scratch, sized to the mesh.
struct Database::LoadedMesh {
  std::uint32_t Id = 0;
  std::uint32_t Slot = 0;
  // The database's revision when it came: part of its tiles' stamps, so that references into data
  // loaded again do not name its triangles.
  std::uint32_t LoadStamp = 0;
  dtNavMesh* Mesh = nullptr;
  dtNavMeshQuery* Query = nullptr;
  std::vector<std::vector<std::uint32_t>> Masks;
  int MaxPolysPerTile = 0;
  // A* scratch, indexed by tile * MaxPolysPerTile + polygon; Stamp marks the search that wrote it.
  mutable std::vector<std::uint32_t> Stamp;
  mutable std::vector<float> Cost;
  mutable std::vector<float> Total;
  mutable std::vector<std::int32_t> Parent;
  mutable std::vector<Vec3> Position;
  mutable std::vector<std::uint8_t> Closed;
  mutable std::uint32_t SearchStamp = 0;
  // Its border outline (KyBorders.cpp), built on first use.
  mutable std::vector<Database::BorderPolyline> Borders;
  mutable bool bBordersBuilt = false;

  ~LoadedMesh() {
    dtFreeNavMeshQuery(Query);
    dtFreeNavMesh(Mesh);
  }
  PolyRef Wrap(dtPolyRef Ref) const { return (PolyRef(Slot) << 32) | PolyRef(Ref); }
  int NodeIndex(dtPolyRef Ref) const {
    return int(Mesh->decodePolyIdTile(Ref)) * MaxPolysPerTile + int(Mesh->decodePolyIdPoly(Ref));
  }
};

}  // namespace Ky
