// The cell view of a database: its Detour polygons cut along a square grid, each cell's triangles
// grouped into floors (connected layers), their corners packed as 8-bit steps from the cell's
// corner with a table of altitudes, and each triangle edge linked to the one across it (in the
// same cell or the next). Cells are worked out from the loaded tiles on first use and kept until
// the database's data changes; nothing of the mesh is stored twice beyond the cells asked for.
// A change of the data works the cells out again in the storage they had (the local path finding
// changes it as obstacles move), so a steady run allocates nothing for them.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "KyCore.h"

namespace Ky {

class Database;

// The edge across a triangle edge: Edge is triangle * 3 + edge (edge 0 runs from corner 0 to 1).
struct CellEdgeLink {
  int CellX = 0, CellY = 0;
  int Floor = -1;
  int Edge = -1;
  bool IsValid() const { return Floor >= 0; }
};

struct CellFloor {
  // Two bytes per corner: x, y in steps of CoordinateStep units from the cell's lower corner.
  std::vector<std::uint8_t> Coordinates;
  // Per corner, metres.
  std::vector<float> Altitudes;
  // Three corners per triangle.
  std::vector<std::uint16_t> Indices;
  std::vector<std::uint8_t> Usable;
  // Per triangle, its polygon's terrain mask.
  std::vector<std::uint32_t> TerrainMasks;
  // Per triangle edge; invalid on a border of the mesh (filled for the next cell when asked).
  mutable std::vector<CellEdgeLink> Links;
  // Stays with the floor while the data does.
  std::uint32_t Id = 0;
  int GetSize() const { return int(Indices.size()); }
};

class CellGrid {
public:
  static constexpr int CoordinateStep = 128;
  // 255 steps a side, so both edges of a cell have a packed coordinate.
  static constexpr int CellSize = 255 * CoordinateStep;

  explicit CellGrid(const Database& InDatabase, float InUnitsPerMetre = 4096.f);
  ~CellGrid();
  CellGrid(const CellGrid&) = delete;
  CellGrid& operator=(const CellGrid&) = delete;

  const Database& GetDatabase() const { return Db; }
  float GetUnitsPerMetre() const { return UnitsPerMetre; }
  // Metres per unit: what a packed coordinate times CoordinateStep plus a cell's origin is scaled by.
  float GetUnitSize() const { return 1.f / UnitsPerMetre; }
  float GetCellSizeMetres() const { return float(CellSize) / UnitsPerMetre; }
  int CellOf(float Metres) const;
  // The cells the loaded data touches; false without data.
  bool GetCellRange(int& MinX, int& MinY, int& MaxX, int& MaxY) const;

  int GetFloorCount(int CellX, int CellY) const;
  const CellFloor* GetFloor(int CellX, int CellY, int Floor) const;
  // A corner in metres.
  Vec3 GetCorner(int CellX, int CellY, const CellFloor& Floor, int Corner) const;
  // The edge across Edge (triangle * 3 + edge) of a floor; false on a border of the mesh.
  bool GetEdgeNeighbour(int CellX, int CellY, int Floor, int Edge, CellEdgeLink& Out) const;

  // How many cells were worked out from the tiles since the data last changed.
  int GetCellsBuilt() const { return CellsBuilt; }

  struct Cell;
  struct BuildScratch;

private:
  const Cell& GetCell(int CellX, int CellY) const;
  void BuildCell(Cell& Result, int CellX, int CellY) const;
  void Refresh() const;

  const Database& Db;
  float UnitsPerMetre;
  mutable int Revision = -1;
  // Kept across changes of the data: each cell is worked out again when next asked for.
  mutable std::unordered_map<std::int64_t, std::unique_ptr<Cell>> Cells;
  mutable std::unique_ptr<BuildScratch> Scratch;
  mutable int CellsBuilt = 0;
  mutable bool bHaveRange = false;
  mutable int Range[4] = {0, 0, -1, -1};
};

}  // namespace Ky
