#include "Navigation/GloamASGPMeshSampling.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "KyCells.h"

namespace {

constexpr FLOAT SamplingDegreesToRadians = 3.14159265358979f / 180.f;

FGloamASGPPoint SamplingPoint(const Ky::Vec3& V) { return {V.X, V.Y, V.Z}; }

// Twice the signed area of (A, B, P) in 2D.
FLOAT SamplingEdge2D(const FGloamASGPPoint& A, const FGloamASGPPoint& B, FLOAT X, FLOAT Y) {
  return (B.X - A.X) * (Y - A.Y) - (B.Y - A.Y) * (X - A.X);
}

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
  Result.Flags = 0xFFFFFFFFu;
  if (Result.V[0].Z == Result.V[1].Z && Result.V[1].Z == Result.V[2].Z) Result.Flags &= ~DWORD(FGloamASGPTriangle::FLAG_Sloped);
  for (INT Edge = 0; Edge < 3; ++Edge) {
    Ky::CellEdgeLink Link;
    if (NavData.GetEdgeNeighbour(CellX, CellY, FloorIndex, Triangle * 3 + Edge, Link)) continue;
    Result.Flags &= ~(DWORD(FGloamASGPTriangle::FLAG_Edge0) << Edge);
    if (Walls) Walls->AddItem({Result.V[Edge], Result.V[(Edge + 1) % 3]});
  }
  return Result;
}

}  // namespace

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
  CellBox = Box;
  if (!bBuilt || Box.X0 != OriginX || Box.Y0 != OriginY) Rebuild(NavData);
  ComputeSectorSpans(NavCentre);
  ProjectSlots(NavCentre.Z);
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
    for (INT Triangle = 0; Triangle < Count; ++Triangle) TriangleIds.AddItem({CellX, CellY, FloorIndex, Triangle});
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
    SectorSpans[Cell][0] = (First - 1) & 31;
    SectorSpans[Cell][1] = (Second + 1) & 31;
  }
}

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
  Values[0] = INT_MAX;
  Values[1] = INT_MAX;
  Values[2] = -1;
  Values[3] = -2;
  Values[4] = 0xFFFE;
}

void FGloamASGPTriangleWalker::Init(const Ky::CellGrid& InNavData, FLOAT InWalkRadius, FLOAT MaxSlopeDegrees,
                                    const FGloamASGPPoint& InCentre, const FGloamASGPPoint& InNavCentre,
                                    const FGloamASGPCellBox& InBox, FGloamASGPAnalyzer* InAnalyzer) {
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
  SlopeTangent = std::tan(MaxSlopeDegrees * SamplingDegreesToRadians);
  for (FGloamASGPNeighbour& Neighbour : Neighbours) Neighbour.SetNone();
}

UBOOL FGloamASGPTriangleWalker::IsVisited(const FGloamASGPTriangleId& Id) const { return Visited.ContainsItem(Id); }

void FGloamASGPTriangleWalker::Visit(const FGloamASGPTriangleId& Id) {
  for (FGloamASGPNeighbour& Neighbour : Neighbours) Neighbour.SetNone();
  if (!NavData) return;
  if (!IsVisited(Id)) Visited.AddItem(Id);
  const Ky::CellFloor* Floor = NavData->GetFloor(Id.CellX, Id.CellY, Id.Floor);
  if (!Floor || Id.Triangle < 0 || Id.Triangle * 3 >= Floor->GetSize()) return;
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

void FGloamASGPTriangleWalker::Walk(const FGloamASGPTriangleId& Start) {
  TArray<FGloamASGPTriangleId> Queue;
  Queue.AddItem(Start);
  for (INT Next = 0; Next < Queue.Num(); ++Next) {
    const FGloamASGPTriangleId Id = Queue[Next];
    if (IsVisited(Id)) continue;
    Visit(Id);
    for (INT Edge = 0; Edge < 3; ++Edge) {
      if (!IsNeighbourInBox(Edge)) continue;
      const FGloamASGPTriangleId Across = GetNeighbourId(Edge);
      if (!IsVisited(Across)) Queue.AddItem(Across);
    }
  }
}

// -- Query buffers ---------------------------------------------------------------------------------

void FGloamASGPQueryBuffers::Reserve(INT N, INT M, INT GridCells) {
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
      OutId = {CellX, CellY, FloorIndex, Triangle};
      OutHeight = Height;
      bFound = TRUE;
    }
  }
  return bFound;
}
