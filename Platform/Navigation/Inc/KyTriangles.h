// Triangles of a database's mesh: the five-word reference the kit's users keep, the position query
// run in a scratch buffer of its user's, and the straight-line query's filter. A triangle is one
// of the detail triangles of a Detour polygon; its reference names the tile, the loaded pathdata
// (its floor) with the tile's stamp, the polygon and the triangle within it. The queries
// themselves are the database's (KyDatabase.h) and the world's (KyWorld.h).
#pragma once

#include "KyCore.h"

namespace Ky {

struct TriangleRef {
  static constexpr std::int32_t NoCell = 0x7FFFFFFF;
  static constexpr std::uint32_t NoFloorStamp = 0xFFFFFFFFu;
  static constexpr std::int32_t NoTriangle = -2;
  // 0xFFFF counts as none too.
  static constexpr std::uint32_t NoId = 0xFFFE;
  static constexpr int FloorShift = 28;
  static constexpr std::uint32_t StampMask = (1u << FloorShift) - 1u;

  // The Detour tile.
  std::int32_t CellX = NoCell;
  std::int32_t CellY = NoCell;
  // The floor in the top 4 bits, the stamp of the tile's data in the low 28: a reference still
  // names its triangle while both match the loaded data.
  std::uint32_t FloorStamp = NoFloorStamp;
  // The polygon in the tile.
  std::int32_t Triangle = NoTriangle;
  // The detail triangle within the polygon (16 bits).
  std::uint32_t Id = NoId;

  bool IsValid() const { return Id < NoId; }
  int GetFloor() const { return int(FloorStamp >> FloorShift); }
  std::uint32_t GetStamp() const { return FloorStamp & StampMask; }
  static std::uint32_t PackFloorStamp(int Floor, std::uint32_t Stamp) {
    return (std::uint32_t(Floor) << FloorShift) | (Stamp & StampMask);
  }
  bool operator==(const TriangleRef& O) const {
    return CellX == O.CellX && CellY == O.CellY && FloorStamp == O.FloorStamp && Triangle == O.Triangle && Id == O.Id;
  }
  bool operator!=(const TriangleRef& O) const { return !(*this == O); }
};
static_assert(sizeof(TriangleRef) == 20, "five 32-bit words");

// Where a position lies: the triangle under it (Database::RunPositionQuery).
struct PositionQuery {
  enum : int { StatusIdle = 0, StatusRunning = 1, StatusFound = 2, StatusNotFound = 3 };
  Vec3 Position;
  // Terrain kinds (bits of the triangles' masks) and floors searched; everything by default.
  std::uint64_t TerrainFilter = ~std::uint64_t(0);
  std::uint64_t FloorFilter = ~std::uint64_t(0);
  // How far above and below the position the triangle may lie (metres).
  float ReachAbove = 0.f;
  float ReachBelow = 1.f;
  std::uint32_t Flags = 0;
  TriangleRef Result;
  // The vertical distance to the best triangle so far.
  float ResultDistance = LargestFloat;
  int Status = StatusIdle;
};
// The scratch a position query runs in: three areas, for the candidate polygons, their heights and
// their triangles.
inline constexpr std::size_t PositionQueryAreaSize = 20480;
inline constexpr std::size_t PositionQueryScratchSize = 3 * PositionQueryAreaSize;

// What the straight-line query lets a line cross: the terrain kinds, and how far above or below
// the line's ends the mesh is looked for (metres).
struct LineFilter {
  std::uint32_t TerrainMask = 0xFFFFFFFFu;
  float VerticalReach = 2.f;
};

}  // namespace Ky
