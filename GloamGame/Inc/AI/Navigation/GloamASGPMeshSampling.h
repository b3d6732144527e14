// Puts a positioning analyzer's candidate points onto the navigation mesh and gathers the mesh's
// borders near its centre as walls, through the cell view of the navigation data. Two gatherers:
// the cell sampler keeps the 3 x 3 cells round the centre cell between updates; the triangle walker
// spreads from the centre's triangle over connected triangles within a radius.
#pragma once

#include "Navigation/GloamASGPAnalyzer.h"
#include "UnArray.h"

namespace Ky {
class CellGrid;
}

// A floor triangle in navigation units.
struct FGloamASGPTriangle {
  enum : DWORD {
    // Bits 0 to 2: edge 0, 1, 2 leads on to another triangle.
    FLAG_Edge0 = 1u << 0,
    FLAG_Sloped = 1u << 3,
  };
  FGloamASGPPoint V[3];
  // 0 for a triangle the mesh marks unusable.
  DWORD Flags = 0;
};
static_assert(sizeof(FGloamASGPTriangle) == 40);

// Raises every slot of the analyzer that lies over the triangle to its height there, when that is
// below HeightLimit and above what the slot has.
void ProjectSlotsOntoTriangle(FGloamASGPAnalyzer& Analyzer, const FGloamASGPTriangle& Triangle, FLOAT HeightLimit);
// The triangle's height at (X, Y): its corners' common height when flat.
FLOAT TriangleHeightAt(const FGloamASGPTriangle& Triangle, FLOAT X, FLOAT Y);

struct FGloamASGPTriangleId {
  INT CellX = 0, CellY = 0, Floor = 0, Triangle = 0;
  bool operator==(const FGloamASGPTriangleId& O) const {
    return CellX == O.CellX && CellY == O.CellY && Floor == O.Floor && Triangle == O.Triangle;
  }
};

// Cells (x0, y0) to (x1, y1), bounds included.
struct FGloamASGPCellBox {
  INT X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  UBOOL Contains(INT X, INT Y) const { return X >= X0 && X <= X1 && Y >= Y0 && Y <= Y1; }
};

// A triangle's 2D bounds, kept beside it so that every update's slot projection skips it cheaply.
struct FGloamASGPBounds {
  FLOAT MinX = 0.f, MinY = 0.f, MaxX = 0.f, MaxY = 0.f;
};

struct FGloamASGPCellRecord {
  INT KeyX = 0, KeyY = 0;
  UBOOL bGathered = FALSE;
  TArray<FGloamASGPTriangle> Triangles;
  TArray<FGloamASGPBounds> TriangleBounds;
  TArray<FGloamASGPWallSegment> Walls;
  TArray<BYTE> TriangleBits;
  // The sum of its floors' triangle counts.
  INT FloorHash = 0;
  // Navigation units.
  FLOAT BoxX0 = 0.f, BoxY0 = 0.f, BoxX1 = 0.f, BoxY1 = 0.f;
};

struct FGloamASGPCellSampler {
  enum { CellCount = 9, CentreCell = 4 };

  INT OriginX = 0, OriginY = 0;
  UBOOL bBuilt = FALSE;
  FGloamASGPCellBox CellBox;
  FGloamASGPCellRecord Current[CellCount];
  FGloamASGPCellRecord Previous[CellCount];
  TArray<FGloamASGPTriangleId> TriangleIds;
  // Per cell: first and last sector it covers, seen from the centre.
  INT SectorSpans[CellCount][2] = {};
  FGloamASGPAnalyzer* Analyzer = nullptr;
  TArray<FGloamASGPWallSegment> MergedWalls;
  INT MergedKey[2] = {0, 0};
  UBOOL bMergedValid = FALSE;
  // Cells read from the mesh by the last rebuild (the others were kept from the update before).
  INT CellsReadByLastRebuild = 0;

  explicit FGloamASGPCellSampler(FGloamASGPAnalyzer* InAnalyzer = nullptr) : Analyzer(InAnalyzer) {}

  // Centre in navigation units; its height bounds the slots' heights.
  void Update(const Ky::CellGrid& NavData, const FGloamASGPCellBox& Box, const FGloamASGPPoint& NavCentre);
  const TArray<FGloamASGPWallSegment>& GetWalls(INT KeyA, INT KeyB);

private:
  void Rebuild(const Ky::CellGrid& NavData);
  void GatherCell(const Ky::CellGrid& NavData, FGloamASGPCellRecord& Record, INT CellX, INT CellY);
  void ComputeSectorSpans(const FGloamASGPPoint& NavCentre);
  void ProjectSlots(FLOAT HeightLimit);
};

// Where an edge leads: cell x, cell y, the floor's index and id, the triangle.
struct FGloamASGPNeighbour {
  INT Values[5] = {0, 0, 0, 0, 0};
  void SetNone();
};

struct FGloamASGPTriangleWalker {
  const Ky::CellGrid* NavData = nullptr;
  FGloamASGPPoint Centre;
  FLOAT HeightLimit = 0.f;
  FGloamASGPPoint NavCentre;
  FGloamASGPCellBox Box;
  FGloamASGPNeighbour Neighbours[3];
  TArray<FGloamASGPWallSegment> Walls;
  TArray<FGloamASGPTriangleId> Visited;
  FGloamASGPAnalyzer* Analyzer = nullptr;
  FLOAT SlopeTangent = 0.f;
  FLOAT WalkRadius = 0.f;

  // InCentre: the client's centre (its height bounds the slots); InNavCentre: that centre on the
  // mesh. Both in navigation units.
  void Init(const Ky::CellGrid& InNavData, FLOAT InWalkRadius, FLOAT MaxSlopeDegrees, const FGloamASGPPoint& InCentre,
            const FGloamASGPPoint& InNavCentre, const FGloamASGPCellBox& InBox, FGloamASGPAnalyzer* InAnalyzer);
  void Visit(const FGloamASGPTriangleId& Id);
  UBOOL IsNeighbourInBox(INT Edge) const;
  UBOOL IsCellInBox(INT CellX, INT CellY) const { return Box.Contains(CellX, CellY); }
  UBOOL IsVisited(const FGloamASGPTriangleId& Id) const;
  // The triangle the neighbour record of Edge names.
  FGloamASGPTriangleId GetNeighbourId(INT Edge) const;
  // Visits Start, then every neighbour the box accepts that was not visited yet.
  void Walk(const FGloamASGPTriangleId& Start);
};

// Scratch for the mesh queries of one client, grown on demand and kept while large enough.
struct FGloamASGPQueryBuffers {
  BYTE* Buffers[3] = {nullptr, nullptr, nullptr};
  INT Sizes[3] = {0, 0, 0};

  FGloamASGPQueryBuffers() = default;
  FGloamASGPQueryBuffers(const FGloamASGPQueryBuffers&) = delete;
  FGloamASGPQueryBuffers& operator=(const FGloamASGPQueryBuffers&) = delete;
  ~FGloamASGPQueryBuffers() { Reset(); }

  // For a query of N results with M results each over a grid of GridCells cells.
  void Reserve(INT N, INT M, INT GridCells);
  void Reset();
};

// Finds the triangle of the cell view under Point (navigation units): the highest whose height
// there is at most Point's height plus Reach; FALSE when none.
UBOOL FindCellTriangleUnder(const Ky::CellGrid& NavData, const FGloamASGPPoint& Point, FLOAT Reach,
                            FGloamASGPTriangleId& OutId, FLOAT& OutHeight);
