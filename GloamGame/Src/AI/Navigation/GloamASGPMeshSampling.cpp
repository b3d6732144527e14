/*
 * Reads navigation triangles around a client and turns them into heights for the analyzer's slots
 * and into wall segments. FGloamASGPCellSampler gathers a block of nine cells and reuses those it
 * still has when the block moves, while FGloamASGPTriangleWalker spreads from one triangle over
 * shared edges. A second flood, over a Ky::Database, averages triangle centres until the mean is a
 * point clear of borders. Both floods keep their queue and visited bits in a borrowed scratch
 * block and mark a triangle before queueing it. The analyzer's slots must be placed before either
 * sampler projects onto them.
 */
#include "Navigation/GloamASGPMeshSampling.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_Hero.h"
#include "KyCells.h"
#include "KyDatabase.h"
#include "KyScratch.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "KynapseVolumes.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

namespace {

constexpr FLOAT SamplingDegreesToRadians = 3.14159265358979f / 180.f;

FGloamASGPPoint SamplingPoint(const Ky::Vec3& V) { return {V.X, V.Y, V.Z}; }

// Twice the signed area of (A, B, P) in 2D.
FLOAT SamplingEdge2D(const FGloamASGPPoint& A, const FGloamASGPPoint& B, FLOAT X, FLOAT Y) {
  return (B.X - A.X) * (Y - A.Y) - (B.Y - A.Y) * (X - A.X);
}

// Equal signs mean inside, whichever way the corners wind. Zero passes in both tests, so a point
// on an edge counts as inside.
UBOOL IsInsideSamplingTriangle(const FGloamASGPTriangle& T, FLOAT X, FLOAT Y) {
  const FLOAT E0 = SamplingEdge2D(T.V[0], T.V[1], X, Y);
  const FLOAT E1 = SamplingEdge2D(T.V[1], T.V[2], X, Y);
  const FLOAT E2 = SamplingEdge2D(T.V[2], T.V[0], X, Y);
  return (E0 >= 0.f && E1 >= 0.f && E2 >= 0.f) || (E0 <= 0.f && E1 <= 0.f && E2 <= 0.f);
}

// The triangle of a floor as the analyzer reads it; edges without a triangle across go to Walls.
FGloamASGPTriangle ReadSamplingTriangle(const Ky::CellGrid& NavData, INT CellX, INT CellY, INT FloorIndex,
                                const Ky::CellFloor& Floor, INT Triangle, TArray<FGloamASGPWallSegment>* Walls) {
  FGloamASGPTriangle Result;
  if (!Floor.Usable[size_t(Triangle)]) return Result;
  for (INT Corner = 0; Corner < 3; ++Corner)
    Result.V[Corner] = SamplingPoint(NavData.GetCorner(CellX, CellY, Floor, Floor.Indices[size_t(Triangle * 3 + Corner)]));
  // Starts with every bit set and clears those that do not hold. Without the sloped bit,
  // TriangleHeightAt returns a corner's height and skips the interpolation.
  Result.Flags = 0xFFFFFFFFu;
  if (Result.V[0].Z == Result.V[1].Z && Result.V[1].Z == Result.V[2].Z) Result.Flags &= ~DWORD(FGloamASGPTriangle::FLAG_Sloped);
  for (INT Edge = 0; Edge < 3; ++Edge) {
    Ky::CellEdgeLink Link;
    if (NavData.GetEdgeNeighbour(CellX, CellY, FloorIndex, Triangle * 3 + Edge, Link)) continue;
    // A cleared edge bit marks a border. The wall keeps the triangle's corner order, which matters
    // because MarkWall tells a wall's face from the order of its ends.
    Result.Flags &= ~(DWORD(FGloamASGPTriangle::FLAG_Edge0) << Edge);
    if (Walls) Walls->AddItem({Result.V[Edge], Result.V[(Edge + 1) % 3]});
  }
  return Result;
}

}  // namespace

// Weighs the corner heights by the signed areas opposite them; dividing by the signed total makes
// either winding work. At corner A, WA is 1 and WB is 0, which gives A.Z. Nothing is clamped, so a
// point outside gets the height of the triangle's extended plane. A triangle with no area seen
// from above gives A.Z instead of a division by zero.
FLOAT TriangleHeightAt(const FGloamASGPTriangle& Triangle, FLOAT X, FLOAT Y) {
  if (!(Triangle.Flags & FGloamASGPTriangle::FLAG_Sloped)) return Triangle.V[0].Z;
  const FGloamASGPPoint& A = Triangle.V[0];
  const FGloamASGPPoint& B = Triangle.V[1];
  const FGloamASGPPoint& C = Triangle.V[2];
  const FLOAT Area = SamplingEdge2D(A, B, C.X, C.Y);
  if (Area == 0.f) return A.Z;
  const FLOAT WA = SamplingEdge2D(B, C, X, Y) / Area;
  const FLOAT WB = SamplingEdge2D(C, A, X, Y) / Area;
  return WA * A.Z + WB * B.Z + (1.f - WA - WB) * C.Z;
}

namespace {

FGloamASGPBounds SamplingBoundsOf(const FGloamASGPTriangle& Triangle) {
  return {std::min({Triangle.V[0].X, Triangle.V[1].X, Triangle.V[2].X}),
          std::min({Triangle.V[0].Y, Triangle.V[1].Y, Triangle.V[2].Y}),
          std::max({Triangle.V[0].X, Triangle.V[1].X, Triangle.V[2].X}),
          std::max({Triangle.V[0].Y, Triangle.V[1].Y, Triangle.V[2].Y})};
}

// The box test comes first because it is cheaper than the three edge tests. It is half-open: a
// slot exactly on the maximum side is not taken by this triangle. A triangle with no flags is
// skipped outright.
void ProjectSlotListOntoTriangle(FGloamASGPSlot* const* Slots, INT Count, const FGloamASGPTriangle& Triangle,
                                 const FGloamASGPBounds& Bounds, FLOAT HeightLimit) {
  if (Triangle.Flags == 0) return;
  for (INT Index = 0; Index < Count; ++Index) {
    FGloamASGPSlot& Slot = *Slots[Index];
    if (Slot.X < Bounds.MinX || Slot.X >= Bounds.MaxX || Slot.Y < Bounds.MinY || Slot.Y >= Bounds.MaxY) continue;
    if (!IsInsideSamplingTriangle(Triangle, Slot.X, Slot.Y)) continue;
    const FLOAT Height = TriangleHeightAt(Triangle, Slot.X, Slot.Y);
    // The highest floor under the limit: stacked floors above the centre are another storey.
    if (Height < HeightLimit && Height > Slot.Z) {
      // Slot.Z holds the best height so far, so the order of the triangles does not matter: with a
      // limit of 2 and floors at 0.3, 1.5 and 4, the slot ends at 1.5. MarkWalls checks Valid
      // before it writes a slot's world position.
      Slot.Z = Height;
      Slot.Marker = -1.f;
      Slot.Valid = 1;
    }
  }
}

}  // namespace

void ProjectSlotsOntoTriangle(FGloamASGPAnalyzer& Analyzer, const FGloamASGPTriangle& Triangle, FLOAT HeightLimit) {
  FGloamASGPSlot* Slots[2 * FGloamASGPAnalyzer::SectorCount];
  for (INT Index = 0; Index < FGloamASGPAnalyzer::SectorCount; ++Index) {
    Slots[Index] = &Analyzer.OuterSlots[Index];
    Slots[FGloamASGPAnalyzer::SectorCount + Index] = &Analyzer.MiddleSlots[Index];
  }
  ProjectSlotListOntoTriangle(Slots, 2 * FGloamASGPAnalyzer::SectorCount, Triangle, SamplingBoundsOf(Triangle), HeightLimit);
}

// -- Cell sampler ----------------------------------------------------------------------------------

void FGloamASGPCellSampler::Update(const Ky::CellGrid& NavData, const FGloamASGPCellBox& Box,
                                   const FGloamASGPPoint& NavCentre) {
  // CellBox has to be stored first, as Rebuild reads it. A centre that moves within the same block
  // only repeats the spans and the projection; no cell is read again.
  CellBox = Box;
  if (!bBuilt || Box.X0 != OriginX || Box.Y0 != OriginY) Rebuild(NavData);
  ComputeSectorSpans(NavCentre);
  ProjectSlots(NavCentre.Z);
}

// Both sets lose their gathered marks, so the next Update reads all nine cells from the grid.
// Without a reset, a cell that stays in the block keeps the triangles it was first read with.
void FGloamASGPCellSampler::Reset() {
  OriginX = OriginY = INT_MIN;
  bBuilt = FALSE;
  for (FGloamASGPCellRecord* Set : {Current, Previous}) {
    for (INT Cell = 0; Cell < CellCount; ++Cell) {
      FGloamASGPCellRecord& Record = Set[Cell];
      Record.KeyX = Record.KeyY = INT_MIN;
      Record.bGathered = FALSE;
      Record.Triangles.Reset();
      Record.TriangleBounds.Reset();
      Record.Walls.Reset();
      Record.TriangleBits.Reset();
      Record.FloorHash = 0;
    }
  }
  TriangleIds.Reset();
  MergedWalls.Reset();
  bMergedValid = FALSE;
}

void FGloamASGPCellSampler::Rebuild(const Ky::CellGrid& NavData) {
  for (INT Cell = 0; Cell < CellCount; ++Cell) std::swap(Current[Cell], Previous[Cell]);
  TriangleIds.Reset();
  CellsReadByLastRebuild = 0;
  bMergedValid = FALSE;
  INT Cell = 0;
  // Rows from the largest y down, each from x0 up: the order the sector spans are numbered in.
  for (INT Row = 0; Row < 3; ++Row) {
    for (INT Column = 0; Column < 3; ++Column, ++Cell) {
      const INT CellX = CellBox.X0 + Column;
      const INT CellY = CellBox.Y0 + 2 - Row;
      FGloamASGPCellRecord* Kept = nullptr;
      for (FGloamASGPCellRecord& Old : Previous) {
        if (Old.bGathered && Old.KeyX == CellX && Old.KeyY == CellY) Kept = &Old;
      }
      if (Kept) {
        // A block moved by one column keeps six cells and reads three. After the swap *Kept holds
        // an older record whose key could match a later cell, so its mark must be cleared.
        std::swap(Current[Cell], *Kept);
        Kept->bGathered = FALSE;
        continue;
      }
      GatherCell(NavData, Current[Cell], CellX, CellY);
      ++CellsReadByLastRebuild;
    }
  }
  OriginX = CellBox.X0;
  OriginY = CellBox.Y0;
  bBuilt = TRUE;
}

// Flattens the floors of one cell into arrays in which a triangle has the same index in Triangles
// and TriangleBounds. A cell outside the grid's range gets no triangles but is still marked as
// gathered, so it is not asked for again while it stays in the block. FloorHash is the plain sum
// of the floors' triangle counts.
void FGloamASGPCellSampler::GatherCell(const Ky::CellGrid& NavData, FGloamASGPCellRecord& Record, INT CellX, INT CellY) {
  Record.Triangles.Reset();
  Record.TriangleBounds.Reset();
  Record.Walls.Reset();
  Record.TriangleBits.Reset();
  Record.FloorHash = 0;
  INT MinX = 0, MinY = 0, MaxX = -1, MaxY = -1;
  const UBOOL bInRange = NavData.GetCellRange(MinX, MinY, MaxX, MaxY) && CellX >= MinX && CellX <= MaxX &&
                         CellY >= MinY && CellY <= MaxY;
  const INT Floors = bInRange ? NavData.GetFloorCount(CellX, CellY) : 0;
  for (INT FloorIndex = 0; FloorIndex < Floors; ++FloorIndex) {
    const Ky::CellFloor& Floor = *NavData.GetFloor(CellX, CellY, FloorIndex);
    // A floor's size counts its corners' indices, three per triangle.
    const INT Count = INT((DWORD(Floor.GetSize()) * 43691u) >> 17);
    // The multiply and shift above divide by three: 12 * 43691 is 524292, and shifted right by 17
    // it gives 4. This is exact for sizes up to 98303, the last whose product fits in 32 bits.
    for (INT Triangle = 0; Triangle < Count; ++Triangle)
      TriangleIds.AddItem({CellX, CellY, FloorIndex, Triangle, DWORD(Floor.Id >> 16)});
    const INT First = Record.Triangles.Add(Count);
    Record.TriangleBits.AddZeroed((Count + 7) / 8);
    Record.FloorHash += Count;
    Record.TriangleBounds.Add(Count);
    for (INT Triangle = 0; Triangle < Count; ++Triangle) {
      Record.Triangles[First + Triangle] = ReadSamplingTriangle(NavData, CellX, CellY, FloorIndex, Floor, Triangle, &Record.Walls);
      Record.TriangleBounds[First + Triangle] = SamplingBoundsOf(Record.Triangles[First + Triangle]);
    }
  }
  Record.KeyX = CellX;
  Record.KeyY = CellY;
  Record.bGathered = TRUE;
  const FLOAT Side = FLOAT(Ky::CellGrid::CellSize) * NavData.GetUnitSize();
  Record.BoxX0 = FLOAT(CellX) * Side;
  Record.BoxY0 = FLOAT(CellY) * Side;
  Record.BoxX1 = FLOAT(CellX + 1) * Side;
  Record.BoxY1 = FLOAT(CellY + 1) * Side;
}

void FGloamASGPCellSampler::ComputeSectorSpans(const FGloamASGPPoint& NavCentre) {
  // Which corners of each cell bound it as seen from the centre cell: 0 max x, 1 min x / min y, max y.
  struct CornerPick {
    bool bFirstMaxX, bFirstMaxY, bSecondMaxX, bSecondMaxY;
  };
  static constexpr CornerPick Picks[CellCount] = {
      {true, false, false, true}, {true, true, false, true},  {true, true, false, false},
      {true, true, true, false},  {false, false, false, false}, {false, true, false, false},
      {true, true, false, false}, {true, false, false, false}, {true, false, false, true},
  };
  auto SectorOf = [&](FLOAT X, FLOAT Y) {
    return FGloamASGPAnalyzer::SectorOfAngle(DiamondAngle(X - NavCentre.X, Y - NavCentre.Y));
  };
  for (INT Cell = 0; Cell < CellCount; ++Cell) {
    const FGloamASGPCellRecord& Record = Current[Cell];
    if (Cell == CentreCell) {
      SectorSpans[Cell][0] = 0;
      SectorSpans[Cell][1] = 31;
      continue;
    }
    if (Record.Triangles.Num() == 0) {
      SectorSpans[Cell][0] = SectorSpans[Cell][1] = -1;
      continue;
    }
    const CornerPick& P = Picks[Cell];
    const INT First = SectorOf(P.bFirstMaxX ? Record.BoxX1 : Record.BoxX0, P.bFirstMaxY ? Record.BoxY1 : Record.BoxY0);
    const INT Second = SectorOf(P.bSecondMaxX ? Record.BoxX1 : Record.BoxX0, P.bSecondMaxY ? Record.BoxY1 : Record.BoxY0);
    // The span is widened by one sector at each end, modulo 32, so its first number may exceed its
    // second: corners in sectors 0 and 3 give 31 to 4. These are absolute sectors, not turned by
    // the analyzer's rotation.
    SectorSpans[Cell][0] = (First - 1) & 31;
    SectorSpans[Cell][1] = (Second + 1) & 31;
  }
}

// The slots over each cell are collected first, so a cell with no slot above it costs only box
// tests and not a pass over its triangles. This box is closed on all sides: a slot on the line
// between two cells is tried against both.
void FGloamASGPCellSampler::ProjectSlots(FLOAT HeightLimit) {
  if (!Analyzer) return;
  // Triangles are cut along their cells: each cell's are tried only against the slots over it.
  FGloamASGPSlot* Slots[2 * FGloamASGPAnalyzer::SectorCount];
  for (const FGloamASGPCellRecord& Record : Current) {
    if (Record.Triangles.Num() == 0) continue;
    INT Count = 0;
    for (FGloamASGPSlot* Ring : {Analyzer->OuterSlots, Analyzer->MiddleSlots}) {
      for (INT Index = 0; Index < FGloamASGPAnalyzer::SectorCount; ++Index) {
        FGloamASGPSlot& Slot = Ring[Index];
        if (Slot.X >= Record.BoxX0 && Slot.X <= Record.BoxX1 && Slot.Y >= Record.BoxY0 && Slot.Y <= Record.BoxY1)
          Slots[Count++] = &Slot;
      }
    }
    if (Count == 0) continue;
    for (INT Triangle = 0; Triangle < Record.Triangles.Num(); ++Triangle)
      ProjectSlotListOntoTriangle(Slots, Count, Record.Triangles[Triangle], Record.TriangleBounds[Triangle], HeightLimit);
  }
}

// The walls of the nine cells are merged once for a pair of keys. Rebuild clears bMergedValid, so
// a moved block is merged anew even under the same keys. The returned reference is to a member
// that the next merge overwrites.
const TArray<FGloamASGPWallSegment>& FGloamASGPCellSampler::GetWalls(INT KeyA, INT KeyB) {
  if (!bMergedValid || KeyA != MergedKey[0] || KeyB != MergedKey[1]) {
    MergedWalls.Reset();
    for (const FGloamASGPCellRecord& Record : Current) {
      for (const FGloamASGPWallSegment& Wall : Record.Walls) MergedWalls.AddItem(Wall);
    }
    MergedKey[0] = KeyA;
    MergedKey[1] = KeyB;
    bMergedValid = TRUE;
  }
  return MergedWalls;
}

// -- Triangle walker -------------------------------------------------------------------------------

void FGloamASGPNeighbour::SetNone() {
  // The cell coordinates are what keep an unset neighbour out of the walk: 0xFFFE is still below
  // the limit IsNeighbourInBox puts on Values[4], so the test of the cells has to refuse it.
  Values[0] = INT_MAX;
  Values[1] = INT_MAX;
  Values[2] = -1;
  Values[3] = -2;
  Values[4] = 0xFFFE;
}

void FGloamASGPTriangleWalker::Init(const Ky::CellGrid& InNavData, FLOAT InWalkRadius, FLOAT MaxSlopeDegrees,
                                    const FGloamASGPPoint& InCentre, const FGloamASGPPoint& InNavCentre,
                                    const FGloamASGPCellBox& InBox, FGloamASGPAnalyzer* InAnalyzer) {
  // The queue and the visited bits are not set here; Walk attaches them for the length of one
  // flood. Visited and Walls start empty and then grow until the next Init.
  NavData = &InNavData;
  WalkRadius = InWalkRadius;
  Centre = InCentre;
  NavCentre = InNavCentre;
  // The client's own height bounds the slots; the slope test measures from the mesh under it.
  HeightLimit = InCentre.Z;
  Box = InBox;
  Analyzer = InAnalyzer;
  Visited.Reset();
  Walls.Reset();
  RecordCount = 0;
  SlopeTangent = std::tan(MaxSlopeDegrees * SamplingDegreesToRadians);
  for (FGloamASGPNeighbour& Neighbour : Neighbours) Neighbour.SetNone();
}

UBOOL FGloamASGPTriangleWalker::IsVisited(const FGloamASGPTriangleId& Id) const {
  if (VisitedBits.Arena) return VisitedBits.IsMarked(Id.CellX, Id.CellY, DWORD(Id.Floor), Id.Triangle);
  return Visited.ContainsItem(Id);
}

// Handles one triangle and leaves the neighbours that may be entered in Neighbours, where the next
// Visit overwrites them. They are cleared first, so an id the mesh does not have leaves none to
// follow.
void FGloamASGPTriangleWalker::Visit(const FGloamASGPTriangleId& Id) {
  for (FGloamASGPNeighbour& Neighbour : Neighbours) Neighbour.SetNone();
  if (!NavData) return;
  const Ky::CellFloor* Floor = NavData->GetFloor(Id.CellX, Id.CellY, Id.Floor);
  if (!Floor || Id.Triangle < 0 || Id.Triangle * 3 >= Floor->GetSize()) return;
  FGloamASGPTriangleId Reached = Id;
  // The stored id gets the floor's present stamp, the value AreRememberedTrianglesLoaded compares.
  Reached.Stamp = Floor->Id >> 16;
  // The flood's bits keep it from coming twice; a walk without them looks at the list.
  if (VisitedBits.Arena || !Visited.ContainsItem(Reached)) Visited.AddItem(Reached);
  FGloamASGPTriangle Triangle;
  for (INT Corner = 0; Corner < 3; ++Corner)
    Triangle.V[Corner] = SamplingPoint(NavData->GetCorner(Id.CellX, Id.CellY, *Floor, Floor->Indices[size_t(Id.Triangle * 3 + Corner)]));
  // The walk always interpolates: one triangle does not pay for the flat test.
  Triangle.Flags = Floor->Usable[size_t(Id.Triangle)] ? (0xFFFFFFFFu) : 0u;
  if (Analyzer) ProjectSlotsOntoTriangle(*Analyzer, Triangle, HeightLimit);
  for (INT Edge = 0; Edge < 3; ++Edge) {
    const FGloamASGPPoint& A = Triangle.V[Edge];
    const FGloamASGPPoint& B = Triangle.V[(Edge + 1) % 3];
    Ky::CellEdgeLink Link;
    if (!NavData->GetEdgeNeighbour(Id.CellX, Id.CellY, Id.Floor, Id.Triangle * 3 + Edge, Link)) {
      Walls.AddItem({A, B});
      continue;
    }
    // The distance is horizontal and runs to the edge's nearest point. With WalkRadius 5, a
    // neighbour whose shared edge comes within 4 is entered even if most of it lies beyond the
    // radius.
    const FGloamASGPPoint Nearest = NearestPointOnSegment(A, B, NavCentre);
    const FLOAT DX = Nearest.X - NavCentre.X, DY = Nearest.Y - NavCentre.Y;
    const FLOAT Distance = std::sqrt(DX * DX + DY * DY);
    const FLOAT Height = std::fabs(Nearest.Z - NavCentre.Z);
    // Beyond the radius or up a slope too steep, the walk stops here; the edge is no wall.
    if (Distance > WalkRadius || (Height != 0.f && Distance / Height < SlopeTangent)) continue;
    const Ky::CellFloor* Across = NavData->GetFloor(Link.CellX, Link.CellY, Link.Floor);
    FGloamASGPNeighbour& Neighbour = Neighbours[Edge];
    Neighbour.Values[0] = Link.CellX;
    Neighbour.Values[1] = Link.CellY;
    Neighbour.Values[2] = Link.Floor;
    Neighbour.Values[3] = Across ? INT(Across->Id) : -1;
    // Edges are numbered three to a triangle, so edge 7 belongs to triangle 2.
    Neighbour.Values[4] = Link.Edge / 3;
  }
}

UBOOL FGloamASGPTriangleWalker::IsNeighbourInBox(INT Edge) const {
  if (Edge < 0 || Edge > 2) return FALSE;
  const FGloamASGPNeighbour& Neighbour = Neighbours[Edge];
  return DWORD(Neighbour.Values[4]) < 0xFFFFFFFEu && IsCellInBox(Neighbour.Values[0], Neighbour.Values[1]);
}

FGloamASGPTriangleId FGloamASGPTriangleWalker::GetNeighbourId(INT Edge) const {
  const FGloamASGPNeighbour& Neighbour = Neighbours[Edge];
  return {Neighbour.Values[0], Neighbour.Values[1], Neighbour.Values[2], Neighbour.Values[4]};
}

// A refused triangle returns Ky::Ok so that the flood goes on; errors come only from Mark or the
// queue. A triangle with no entry in TerrainMasks has mask 0 and is refused. Marking before
// queueing keeps a triangle reached over two edges from being queued twice.
INT FGloamASGPTriangleWalker::Push(const FGloamASGPTriangleId& Id) {
  if (!NavData || !IsCellInBox(Id.CellX, Id.CellY)) return Ky::Ok;
  const Ky::CellFloor* Floor = NavData->GetFloor(Id.CellX, Id.CellY, Id.Floor);
  if (!Floor || Id.Triangle < 0 || Id.Triangle * 3 >= Floor->GetSize()) return Ky::Ok;
  const DWORD Terrain = size_t(Id.Triangle) < Floor->TerrainMasks.size() ? Floor->TerrainMasks[size_t(Id.Triangle)] : 0u;
  if (!(Terrain & SamplingMask)) return Ky::Ok;
  const INT Marked = VisitedBits.Mark(Id.CellX, Id.CellY, DWORD(Id.Floor), Id.Triangle, Floor->GetSize() / 3);
  if (Marked <= 0) return Marked;
  return Queue.Push(Id);
}

// Runs until the queue is empty, not for a single triangle. With a Record buffer attached, ids are
// written in the order of the walk, and one more than RecordCapacity ends it with ErrorBufferFull.
INT FGloamASGPTriangleWalker::Step() {
  FGloamASGPTriangleId Id;
  while (Queue.Pop(Id)) {
    if (Record) {
      if (RecordCount >= RecordCapacity) return Ky::ErrorBufferFull;
      Record[RecordCount++] = Id;
    }
    Visit(Id);
    for (INT Edge = 0; Edge < 3; ++Edge) {
      if (!IsNeighbourInBox(Edge)) continue;
      const INT Result = Push(GetNeighbourId(Edge));
      if (Result < 0) return Result;
    }
  }
  return Ky::Ok;
}

INT FGloamASGPTriangleWalker::Walk(const FGloamASGPTriangleId& Start) {
  Ky::ScratchProvider& Provider = Ky::GetScratchProvider();
  SIZE_T Bytes = 0;
  void* Block = Provider.Take(GLOAMNAV_ProjectionScratchUnits, Bytes);
  if (!Block) return Ky::ErrorOutOfMemory;
  Queue.Init(Block, Bytes / 2);
  VisitedBits.Init(static_cast<BYTE*>(Block) + Bytes / 2, Bytes - Bytes / 2);
  INT Result = Push(Start);
  if (Result >= 0) Result = Step();
  // The block goes back to the provider, so neither member may keep pointing into it. This also
  // runs after a failed flood, and IsVisited can then still answer from the Visited list.
  Queue.Init(nullptr, 0);
  VisitedBits.Init(nullptr, 0);
  Provider.Give(Block);
  return Result;
}

// Tells whether ids stored earlier still name the same floors: the cell must be in range, the
// floor index present and the upper part of the floor's Id equal to the stored stamp. One failure
// makes the whole list FALSE; an empty list gives TRUE.
UBOOL AreRememberedTrianglesLoaded(const TArray<FGloamASGPTriangleId>& _Ids, const Ky::CellGrid& _Cells) {
  INT MinX = 0, MinY = 0, MaxX = -1, MaxY = -1;
  const UBOOL bHaveRange = _Cells.GetCellRange(MinX, MinY, MaxX, MaxY);
  for (const FGloamASGPTriangleId& Id : _Ids) {
    if (Id.Triangle == -1 || Id.Triangle == -2) return FALSE;
    if (!bHaveRange || Id.CellX < MinX || Id.CellX > MaxX || Id.CellY < MinY || Id.CellY > MaxY) return FALSE;
    if (Id.Floor < 0 || Id.Floor >= _Cells.GetFloorCount(Id.CellX, Id.CellY)) return FALSE;
    const Ky::CellFloor* Floor = _Cells.GetFloor(Id.CellX, Id.CellY, Id.Floor);
    if (!Floor || (Floor->Id >> 16) != Id.Stamp) return FALSE;
  }
  return TRUE;
}

// -- Query buffers ---------------------------------------------------------------------------------

void FGloamASGPQueryBuffers::Reserve(INT N, INT M, INT GridCells) {
  // The buffers only grow between resets, and one that grows is freed first, so its content is
  // lost. N 10, M 4 and 100 grid cells need 200, 800 and 1000 bytes.
  const INT Needed[3] = {20 * N, 20 * N * M, 8 * GridCells + 20 * N};
  for (INT Index = 0; Index < 3; ++Index) {
    if (Sizes[Index] >= Needed[Index]) continue;
    std::free(Buffers[Index]);
    Buffers[Index] = static_cast<BYTE*>(std::malloc(size_t(std::max(Needed[Index], 1))));
    Sizes[Index] = Needed[Index];
  }
}

void FGloamASGPQueryBuffers::Reset() {
  for (INT Index = 0; Index < 3; ++Index) {
    std::free(Buffers[Index]);
    Buffers[Index] = nullptr;
    Sizes[Index] = 0;
  }
}

// Looks only in the point's own cell and keeps the highest usable triangle not above Point.Z +
// Reach; there is no limit downwards. With Point.Z 1 and Reach 0.5, floors at 0.2, 1.4 and 3 give
// 1.4. The outputs are written only when something is found.
UBOOL FindCellTriangleUnder(const Ky::CellGrid& NavData, const FGloamASGPPoint& Point, FLOAT Reach,
                            FGloamASGPTriangleId& OutId, FLOAT& OutHeight) {
  const INT CellX = NavData.CellOf(Point.X), CellY = NavData.CellOf(Point.Y);
  UBOOL bFound = FALSE;
  const INT Floors = NavData.GetFloorCount(CellX, CellY);
  for (INT FloorIndex = 0; FloorIndex < Floors; ++FloorIndex) {
    const Ky::CellFloor& Floor = *NavData.GetFloor(CellX, CellY, FloorIndex);
    for (INT Triangle = 0; Triangle * 3 < Floor.GetSize(); ++Triangle) {
      if (!Floor.Usable[size_t(Triangle)]) continue;
      FGloamASGPTriangle T;
      for (INT Corner = 0; Corner < 3; ++Corner)
        T.V[Corner] = SamplingPoint(NavData.GetCorner(CellX, CellY, Floor, Floor.Indices[size_t(Triangle * 3 + Corner)]));
      T.Flags = 0xFFFFFFFFu;
      if (!IsInsideSamplingTriangle(T, Point.X, Point.Y)) continue;
      const FLOAT Height = TriangleHeightAt(T, Point.X, Point.Y);
      if (Height > Point.Z + Reach || (bFound && Height <= OutHeight)) continue;
      OutId = {CellX, CellY, FloorIndex, Triangle, DWORD(Floor.Id >> 16)};
      OutHeight = Height;
      bFound = TRUE;
    }
  }
  return bFound;
}

// -- Flood memory ----------------------------------------------------------------------------------

namespace {
// A cell's bits follow its header, padded so the next header stays aligned.
SIZE_T VisitedCellBytes(INT _Count) {
  // The bits are rounded up to whole 32-bit words: 40 triangles take two words, 8 bytes, after the
  // header.
  return sizeof(FGloamNavVisitedSet::FCell) + ((SIZE_T(std::max(_Count, 0)) + 31) / 32) * 4;
}
}  // namespace

// The arena is a run of headers, each followed by its bits, and the next header is found from the
// Count stored in this one. A Count must therefore not change once written. The search is linear
// in the number of floors touched so far.
BYTE* FGloamNavVisitedSet::FindBits(INT _CellX, INT _CellY, DWORD _FloorWord, INT* _OutCount) const {
  for (SIZE_T Offset = 0; Offset < Used;) {
    const FCell* Cell = reinterpret_cast<const FCell*>(Arena + Offset);
    if (Cell->CellX == _CellX && Cell->CellY == _CellY && Cell->FloorWord == _FloorWord) {
      if (_OutCount) *_OutCount = Cell->Count;
      return Arena + Offset + sizeof(FCell);
    }
    Offset += VisitedCellBytes(Cell->Count);
  }
  return nullptr;
}

// Gives 1 for a new mark, 0 for one already set, and an error when the arena cannot hold another
// floor. _Count matters only at a floor's first mark; later calls go by the stored count.
INT FGloamNavVisitedSet::Mark(INT _CellX, INT _CellY, DWORD _FloorWord, INT _Index, INT _Count) {
  INT Count = 0;
  BYTE* Bits = FindBits(_CellX, _CellY, _FloorWord, &Count);
  if (!Bits) {
    const SIZE_T Bytes = VisitedCellBytes(_Count);
    if (!Arena || Used + Bytes > Size) return Ky::ErrorOutOfMemory;
    FCell* Cell = reinterpret_cast<FCell*>(Arena + Used);
    *Cell = {_CellX, _CellY, _FloorWord, _Count};
    Bits = Arena + Used + sizeof(FCell);
    // Leftover bits in the block would read as triangles already seen, and the flood would skip
    // them.
    std::fill(Bits, Arena + Used + Bytes, BYTE(0));
    Used += Bytes;
    Count = _Count;
  }
  // An index past the cell's count has no bit: it counts as seen, so it is never queued.
  if (_Index < 0 || _Index >= Count) return 0;
  BYTE& Byte = Bits[_Index >> 3];
  const BYTE Bit = BYTE(1u << (_Index & 7));
  if (Byte & Bit) return 0;
  Byte |= Bit;
  return 1;
}

UBOOL FGloamNavVisitedSet::IsMarked(INT _CellX, INT _CellY, DWORD _FloorWord, INT _Index) const {
  INT Count = 0;
  const BYTE* Bits = FindBits(_CellX, _CellY, _FloorWord, &Count);
  return Bits && _Index >= 0 && _Index < Count && (Bits[_Index >> 3] & (1u << (_Index & 7)));
}

void FGloamNavFloodState::Init(void* _Block, SIZE_T _Bytes) {
  Queue.Init(_Block, _Bytes / 2);
  Visited.Init(_Block ? static_cast<BYTE*>(_Block) + _Bytes / 2 : nullptr, _Bytes - _Bytes / 2);
  RecordCount = 0;
}

// The triangle's index within its tile picks its bit. A triangle the mesh cannot resolve is passed
// over without an error, as is one already marked.
INT FGloamNavFloodState::Push(const Ky::Database& _Mesh, const Ky::TriangleRef& _Triangle) {
  INT Index = 0, Count = 0;
  if (!_Mesh.GetTriangleTileIndex(_Triangle, Index, Count)) return Ky::Ok;
  const INT Marked = Visited.Mark(_Triangle.CellX, _Triangle.CellY, _Triangle.FloorStamp, Index, Count);
  if (Marked <= 0) return Marked;
  return Queue.Push(_Triangle);
}

// -- Points of a room on the mesh ------------------------------------------------------------------

namespace {

// Doorways and the other delimiters carry this terrain type: the walk crosses them, never averages them.
constexpr INT DelimiterTerrainType = 30;
// Where a point is looked for the triangle under it (metres).
constexpr FLOAT ProjectionReachBelow = 2.f;
constexpr FLOAT ProjectionReachAbove = 0.5f;

FLOAT DistanceToSegment2D(FLOAT _X, FLOAT _Y, const Ky::Vec3& _A, const Ky::Vec3& _B) {
  return Ky::DistancePointSegment(Ky::Vec3(_X, _Y, 0.f), Ky::Vec3(_A.X, _A.Y, 0.f), Ky::Vec3(_B.X, _B.Y, 0.f));
}

// Whether any border segment near the triangle comes within the radius of (X, Y). The outline's
// first point is its frame's corner: the segments from it are the ways to its loops, not borders.
UBOOL BordersTouchDisc(const Ky::Database& _Mesh, const Ky::TriangleRef& _Triangle, FLOAT _X, FLOAT _Y, FLOAT _Radius) {
  std::vector<const Ky::Database::BorderPolyline*> Polylines;
  if (!_Mesh.GetTriangleBorderPolylines(_Triangle, Polylines)) return FALSE;
  for (const Ky::Database::BorderPolyline* Line : Polylines) {
    const std::vector<Ky::Vec3>& Points = Line->Points;
    for (size_t Index = 1; Index < Points.size(); ++Index) {
      if (Points[Index - 1] == Points[0] || Points[Index] == Points[0]) continue;
      if (DistanceToSegment2D(_X, _Y, Points[Index - 1], Points[Index]) < _Radius) return TRUE;
    }
  }
  return FALSE;
}

// The game's rooms: the registry's owner of the triangle's polygon, when that is a room.
class FGloamRegistryRoomLookup : public FGloamNavRoomLookup {
public:
  UBOOL FindRoomOf(const Ky::Database& _Mesh, const Ky::TriangleRef& _Triangle, INT& _OutRoomID) const override {
    const Ky::PolyRef Poly = _Mesh.GetTrianglePoly(_Triangle);
    const AGloamKynapseRoom* Room = Poly ? Cast<AGloamKynapseRoom>(GetSpatializationRegistry().GetRoomOfTriangle(Poly)) : nullptr;
    if (!Room) return FALSE;
    _OutRoomID = INT(Room->mRoomId);
    return TRUE;
  }
};

const Ky::Database* FindPositioningDatabase() {
  UKynapseWorld* Navigation = GWorld ? GetCurrentKynapseWorld(GWorld) : nullptr;
  Ky::World* Kit = Navigation ? Navigation->GetKitWorld() : nullptr;
  if (!Kit) return nullptr;
  Ky::DatabaseManager& Databases = Kit->GetDatabaseManager();
  for (INT Index = 0; Index < Databases.GetDatabaseCount(); ++Index) {
    const Ky::Database* Database = Databases.GetDatabase(Index);
    if (Database && Database->HasData()) return Database;
  }
  return nullptr;
}

}  // namespace

INT SampleNavMeshForPositioning(FGloamNavPointQuery& _Query, FGloamNavFloodState& _Flood,
                                const FGloamNavRoomLookup& _Rooms) {
  // The start triangle must already be in the queue. The search ends at the first mean that is
  // clear of borders, not at the best one. A queue that runs empty without such a mean also
  // returns Ky::Ok, and bFound tells the two apart.
  if (!_Query.NavMesh) return Ky::ErrorInvalidArgument;
  const Ky::Database& Mesh = *_Query.NavMesh;
  Ky::TriangleRef Triangle;
  while (_Flood.Queue.Pop(Triangle)) {
    if (_Flood.Record) {
      if (_Flood.RecordCount >= _Flood.RecordCapacity) return Ky::ErrorBufferFull;
      _Flood.Record[_Flood.RecordCount++] = Triangle;
    }
    const DWORD Terrain = Mesh.GetTriangleTerrainMask(Triangle);
    Ky::Vec3 Corners[3];
    // A terrain mask of all ones counts as ordinary floor here and in the neighbour loop, although
    // it contains the excluded bit.
    if ((Terrain == 0xFFFFFFFFu || !(Terrain & _Query.ExcludedTerrainMask)) && Mesh.GetTriangleVertices(Triangle, Corners)) {
      _Query.SumX += (Corners[0].X + Corners[1].X + Corners[2].X) / 3.f;
      _Query.SumY += (Corners[0].Y + Corners[1].Y + Corners[2].Y) / 3.f;
      _Query.SumZ += (Corners[0].Z + Corners[1].Z + Corners[2].Z) / 3.f;
      ++_Query.AveragedCount;
      const FLOAT Scale = 1.f / FLOAT(_Query.AveragedCount);
      const FLOAT MX = _Query.SumX * Scale, MY = _Query.SumY * Scale, MZ = _Query.SumZ * Scale;
      // A mean can lie outside the triangles it was made from, so it is tested against the borders
      // near the start and near the last room triangle seen. The test waits until LastRoomTriangle
      // is valid, which the neighbour loop below brings about.
      if (_Query.LastRoomTriangle.IsValid() &&
          !BordersTouchDisc(Mesh, _Query.StartTriangle, MX, MY, _Query.ClearanceRadius) &&
          !BordersTouchDisc(Mesh, _Query.LastRoomTriangle, MX, MY, _Query.ClearanceRadius)) {
        _Query.bFound = 1;
        // From here on the sums hold the mean itself, which ProjectPointOnNavMesh reads as the
        // result.
        _Query.SumX = MX;
        _Query.SumY = MY;
        _Query.SumZ = MZ;
        return Ky::Ok;
      }
    }
    Ky::TriangleRef Neighbours[3];
    if (!Mesh.GetTriangleNeighbours(Triangle, Neighbours)) continue;
    for (const Ky::TriangleRef& Neighbour : Neighbours) {
      if (!Neighbour.IsValid()) continue;
      INT RoomID = -1;
      const UBOOL bInRoom = _Rooms.FindRoomOf(Mesh, Neighbour, RoomID);
      if (bInRoom) _Query.LastRoomTriangle = Neighbour;
      const DWORD NeighbourTerrain = Mesh.GetTriangleTerrainMask(Neighbour);
      const UBOOL bCrossing = NeighbourTerrain != 0xFFFFFFFFu && (NeighbourTerrain & _Query.ExcludedTerrainMask);
      // Delimiter triangles are entered whatever room they belong to, other triangles only in the
      // room asked for. The flood can so reach a part of the room behind a doorway without
      // averaging the doorway.
      if (!bCrossing && !(bInRoom && RoomID == _Query.RoomID)) continue;
      const INT Result = _Flood.Push(Mesh, Neighbour);
      if (Result < 0) return Result;
    }
  }
  return Ky::Ok;
}

// Each failure gives _Point back unchanged: no mesh data, no triangle near the point, no scratch
// memory, a flood error or no clear mean. A caller cannot tell these from the returned value.
FVector ProjectPointOnNavMesh(const Ky::Database& _Mesh, const FVector& _Point, INT _RoomID, FLOAT _Clearance,
                              const FGloamNavRoomLookup& _Rooms) {
  Ky::Vec3 Min, Max;
  if (!_Mesh.HasData() || !_Mesh.GetLoadedBounds(Min, Max)) return _Point;
  const FVector Nav = KyEngineToKit(_Point);
  FGloamNavPointQuery Query;
  Query.NavMesh = &_Mesh;
  Query.NavWorld = &_Mesh.GetWorld();
  Query.Point = {Nav.X, Nav.Y, Nav.Z};
  Query.ExcludedTerrainMask = TerrainTypeToMask(DelimiterTerrainType);
  Query.RoomID = _RoomID;
  Query.ClearanceRadius = _Clearance;
  if (!_Mesh.FindTriangleUnder(Ky::Vec3(Nav.X, Nav.Y, Nav.Z), ProjectionReachBelow, ProjectionReachAbove,
                               Query.StartTriangle))
    return _Point;
  Ky::ScratchProvider& Provider = Ky::GetScratchProvider();
  SIZE_T Bytes = 0;
  void* Block = Provider.Take(GLOAMNAV_ProjectionScratchUnits, Bytes);
  if (!Block) return _Point;
  FGloamNavFloodState Flood;
  Flood.Init(Block, Bytes);
  INT Result = Flood.Push(_Mesh, Query.StartTriangle);
  if (Result >= 0) Result = SampleNavMeshForPositioning(Query, Flood, _Rooms);
  // The block is given back before the result is examined, so the return below cannot leave it
  // taken. Flood still points into it and must not be used after this.
  Provider.Give(Block);
  if (Result < 0 || !Query.bFound) return _Point;
  // The height is the mean of the averaged centres, not a sample of the floor under the new point.
  return KyKitToEngine(FVector(Query.SumX, Query.SumY, Query.SumZ));
}

FVector ProjectPointOnNavMesh(const FVector& _Point, INT _RoomID) {
  const Ky::Database* Mesh = FindPositioningDatabase();
  if (!Mesh) return _Point;
  const AGloamPawn_Hero* Hero = GetHeroPawn();
  // Without a hero the radius is 0, and then no border can reject a mean, because a border has to
  // be strictly closer than the radius.
  const FLOAT Radius = Hero && Hero->CylinderComponent ? Hero->CylinderComponent->CollisionRadius : 0.f;
  const FGloamRegistryRoomLookup Rooms;
  // The clearance is one and a half collision radii, brought to navigation units by 0.01: a radius
  // of 40 gives 0.6.
  return ProjectPointOnNavMesh(*Mesh, _Point, _RoomID, 1.5f * Radius * 0.01f, Rooms);
}
