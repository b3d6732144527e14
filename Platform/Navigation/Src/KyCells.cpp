#include "KyCells.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory_resource>
#include <set>
#include <tuple>

#include "KyDatabase.h"

namespace Ky {

namespace {

// A link still to be looked up in the next cell.
constexpr int PendingFloor = -2;
// Heights of shared corners match to the centimetre.
constexpr float AltitudeStep = 0.01f;
// Edges on either side of a cell's side join when their heights are this close (metres).
constexpr float SideHeightTolerance = 0.25f;

std::int64_t CellKey(int CellX, int CellY) {
  return (std::int64_t(CellX) << 32) ^ std::int64_t(std::uint32_t(CellY));
}

// A corner as the grid sees it: absolute units and a rounded height.
struct CornerKey {
  std::int64_t X = 0, Y = 0;
  std::int32_t Z = 0;
  bool operator<(const CornerKey& O) const { return std::tie(X, Y, Z) < std::tie(O.X, O.Y, O.Z); }
  bool operator==(const CornerKey& O) const { return X == O.X && Y == O.Y && Z == O.Z; }
};
struct EdgeKey {
  CornerKey A, B;  // A before B
  bool operator<(const EdgeKey& O) const { return std::tie(A, B) < std::tie(O.A, O.B); }
};
EdgeKey MakeEdgeKey(const CornerKey& P, const CornerKey& Q) { return Q < P ? EdgeKey{Q, P} : EdgeKey{P, Q}; }

// Sutherland-Hodgman against one side of the cell's box (Axis 0 x, 1 y; keeps Value on the Keep
// side). Out is working memory; the two lists exchange their storage.
void ClipAgainst(std::vector<Vec3>& Polygon, std::vector<Vec3>& Out, int Axis, float Value, bool bKeepAbove) {
  Out.clear();
  const std::size_t Count = Polygon.size();
  auto Coord = [Axis](const Vec3& P) { return Axis == 0 ? P.X : P.Y; };
  auto Inside = [&](const Vec3& P) { return bKeepAbove ? Coord(P) >= Value : Coord(P) <= Value; };
  for (std::size_t Index = 0; Index < Count; ++Index) {
    const Vec3& Current = Polygon[Index];
    const Vec3& Next = Polygon[(Index + 1) % Count];
    const bool bIn = Inside(Current), bNextIn = Inside(Next);
    if (bIn) Out.push_back(Current);
    if (bIn != bNextIn) {
      const float T = (Value - Coord(Current)) / (Coord(Next) - Coord(Current));
      Vec3 Cut(Current.X + T * (Next.X - Current.X), Current.Y + T * (Next.Y - Current.Y),
               Current.Z + T * (Next.Z - Current.Z));
      (Axis == 0 ? Cut.X : Cut.Y) = Value;
      Out.push_back(Cut);
    }
  }
  Polygon.swap(Out);
}

int Find(std::vector<int>& Parent, int I) {
  while (Parent[I] != I) I = Parent[I] = Parent[Parent[I]];
  return I;
}

}  // namespace

// An edge along a side of a cell: the line it lies on (x when Axis is 0, else y, in units), the
// span it covers along that line and its height half way.
struct SideEdge {
  int Axis = 0;
  std::int64_t Line = 0, Low = 0, High = 0;
  float Height = 0.f;
  int Floor = -1, Edge = -1;
};

struct CellGrid::Cell {
  std::vector<CellFloor> Floors;
  // Edges on the cell's sides, for the next cell's links.
  std::vector<SideEdge> SideEdges;
  // Per floor and edge, the side edge a pending link stands for (index into SideEdges).
  std::vector<std::vector<int>> PendingSides;
  // The data revision the cell was worked out for.
  int BuiltRevision = -1;
};

namespace {
// A cell's triangle corner, packed, before its triangles are split into floors.
struct FlatCorner {
  std::uint8_t PX, PY;
  float Z;
  CornerKey Key;
};
}  // namespace

// What working a cell out needs, kept from cell to cell: the lists keep their storage, and the
// ordered sets and maps take their nodes from a pool that keeps those they let go of.
struct CellGrid::BuildScratch {
  std::pmr::unsynchronized_pool_resource Nodes;
  std::vector<PolyRef> Polys;
  std::vector<Vec3> Polygon, Clipped;
  std::vector<FlatCorner> Flat, Packed;
  std::vector<std::uint8_t> FlatUsable;
  std::vector<std::uint32_t> FlatMasks;
  std::pmr::set<std::tuple<CornerKey, CornerKey, CornerKey>> Seen{&Nodes};
  std::pmr::map<EdgeKey, int> Open{&Nodes};
  std::vector<int> Across, Parent, FloorOf, IndexInFloor, FloorOfRoot;
  std::vector<std::pmr::map<CornerKey, int>> CornerIndex;
  // Floors of cells worked out again, their lists emptied, for the next floors made.
  std::vector<CellFloor> SpareFloors;
};

CellGrid::CellGrid(const Database& InDatabase, float InUnitsPerMetre)
    : Db(InDatabase), UnitsPerMetre(InUnitsPerMetre), Scratch(std::make_unique<BuildScratch>()) {}
CellGrid::~CellGrid() = default;

int CellGrid::CellOf(float Metres) const { return int(std::floor(Metres * UnitsPerMetre / float(CellSize))); }

void CellGrid::Refresh() const {
  if (Revision == Db.GetDataRevision()) return;
  Revision = Db.GetDataRevision();
  // The cells stay, with their storage: each is worked out again when next asked for.
  CellsBuilt = 0;
  bHaveRange = false;
  std::vector<PolyRef>& Polys = Scratch->Polys;
  Polys.clear();
  Db.GetAllPolys(Polys);
  std::vector<Vec3>& Corners = Scratch->Polygon;
  float MinX = 0.f, MinY = 0.f, MaxX = 0.f, MaxY = 0.f;
  for (PolyRef Poly : Polys) {
    Db.GetPolyVertices(Poly, Corners);
    for (const Vec3& C : Corners) {
      if (!bHaveRange) {
        MinX = MaxX = C.X;
        MinY = MaxY = C.Y;
        bHaveRange = true;
      }
      MinX = std::min(MinX, C.X);
      MaxX = std::max(MaxX, C.X);
      MinY = std::min(MinY, C.Y);
      MaxY = std::max(MaxY, C.Y);
    }
  }
  if (bHaveRange) {
    Range[0] = CellOf(MinX);
    Range[1] = CellOf(MinY);
    Range[2] = CellOf(MaxX);
    Range[3] = CellOf(MaxY);
  }
}

bool CellGrid::GetCellRange(int& MinX, int& MinY, int& MaxX, int& MaxY) const {
  Refresh();
  if (!bHaveRange) return false;
  MinX = Range[0];
  MinY = Range[1];
  MaxX = Range[2];
  MaxY = Range[3];
  return true;
}

const CellGrid::Cell& CellGrid::GetCell(int CellX, int CellY) const {
  Refresh();
  std::unique_ptr<Cell>& Slot = Cells[CellKey(CellX, CellY)];
  if (!Slot) Slot = std::make_unique<Cell>();
  Cell& Result = *Slot;
  if (Result.BuiltRevision != Revision) {
    Result.BuiltRevision = Revision;
    BuildCell(Result, CellX, CellY);
  }
  return Result;
}

void CellGrid::BuildCell(Cell& Result, int CellX, int CellY) const {
  BuildScratch& S = *Scratch;
  // What the cell held for earlier data goes, its storage kept.
  for (CellFloor& Floor : Result.Floors) {
    Floor.Coordinates.clear();
    Floor.Altitudes.clear();
    Floor.Indices.clear();
    Floor.Usable.clear();
    Floor.TerrainMasks.clear();
    Floor.Links.clear();
    Floor.Id = 0;
    S.SpareFloors.push_back(std::move(Floor));
  }
  Result.Floors.clear();
  Result.SideEdges.clear();
  for (std::vector<int>& Pending : Result.PendingSides) Pending.clear();
  ++CellsBuilt;
  if (!bHaveRange || CellX < Range[0] || CellX > Range[2] || CellY < Range[1] || CellY > Range[3]) {
    Result.PendingSides.clear();
    return;
  }

  const float Side = GetCellSizeMetres();
  const float X0 = float(CellX) * Side, Y0 = float(CellY) * Side;
  const float Step = float(CoordinateStep) / UnitsPerMetre;

  // The cell's triangles, as packed corners, before they are split into floors.
  using Corner = FlatCorner;
  std::vector<Corner>& Flat = S.Flat;
  std::vector<std::uint8_t>& FlatUsable = S.FlatUsable;
  std::vector<std::uint32_t>& FlatMasks = S.FlatMasks;
  std::vector<PolyRef>& Polys = S.Polys;
  Flat.clear();
  FlatUsable.clear();
  FlatMasks.clear();
  Polys.clear();
  Db.QueryPolys(Vec3(X0 + 0.5f * Side, Y0 + 0.5f * Side, 0.f), Vec3(0.5f * Side, 0.5f * Side, 1.0e5f), Polys);
  std::sort(Polys.begin(), Polys.end());
  Polys.erase(std::unique(Polys.begin(), Polys.end()), Polys.end());
  // A triangle met twice (overlapping polygons cut the same way) is kept once: a copy would pair
  // with its twin's edges and hide the borders.
  auto& Seen = S.Seen;
  Seen.clear();
  std::vector<Vec3>& Polygon = S.Polygon;
  for (PolyRef Poly : Polys) {
    Db.GetPolyVertices(Poly, Polygon);
    ClipAgainst(Polygon, S.Clipped, 0, X0, true);
    if (Polygon.size() >= 3) ClipAgainst(Polygon, S.Clipped, 0, X0 + Side, false);
    if (Polygon.size() >= 3) ClipAgainst(Polygon, S.Clipped, 1, Y0, true);
    if (Polygon.size() >= 3) ClipAgainst(Polygon, S.Clipped, 1, Y0 + Side, false);
    if (Polygon.size() < 3) continue;
    std::vector<Corner>& Packed = S.Packed;
    Packed.clear();
    for (const Vec3& P : Polygon) {
      Corner C;
      C.PX = std::uint8_t(std::clamp(int(std::lround((P.X - X0) / Step)), 0, 255));
      C.PY = std::uint8_t(std::clamp(int(std::lround((P.Y - Y0) / Step)), 0, 255));
      C.Z = P.Z;
      C.Key = {std::int64_t(CellX) * CellSize + C.PX * CoordinateStep,
               std::int64_t(CellY) * CellSize + C.PY * CoordinateStep, std::int32_t(std::lround(P.Z / AltitudeStep))};
      Packed.push_back(C);
    }
    const std::uint32_t Mask = Db.GetTerrainMask(Poly);
    const std::uint8_t Usable = Mask != 0 ? 1 : 0;
    for (std::size_t Index = 1; Index + 1 < Packed.size(); ++Index) {
      const Corner& A = Packed[0];
      const Corner& B = Packed[Index];
      const Corner& C = Packed[Index + 1];
      // Packing can fold a sliver flat: it covers nothing.
      const long Area = long(B.PX - A.PX) * long(C.PY - A.PY) - long(B.PY - A.PY) * long(C.PX - A.PX);
      if (Area == 0) continue;
      CornerKey Sorted[3] = {A.Key, B.Key, C.Key};
      std::sort(Sorted, Sorted + 3);
      if (!Seen.emplace(Sorted[0], Sorted[1], Sorted[2]).second) continue;
      Flat.push_back(A);
      Flat.push_back(B);
      Flat.push_back(C);
      FlatUsable.push_back(Usable);
      FlatMasks.push_back(Mask);
    }
  }
  const int TriangleCount = int(FlatUsable.size());
  if (TriangleCount == 0) {
    Result.PendingSides.clear();
    return;
  }

  // Shared edges join triangles into floors.
  auto& Open = S.Open;
  Open.clear();
  std::vector<int>& Across = S.Across;
  Across.assign(std::size_t(TriangleCount) * 3, -1);
  std::vector<int>& Parent = S.Parent;
  Parent.resize(static_cast<std::size_t>(TriangleCount));
  for (int T = 0; T < TriangleCount; ++T) Parent[std::size_t(T)] = T;
  for (int Edge = 0; Edge < TriangleCount * 3; ++Edge) {
    const int T = Edge / 3, E = Edge % 3;
    const EdgeKey Key = MakeEdgeKey(Flat[std::size_t(T * 3 + E)].Key, Flat[std::size_t(T * 3 + (E + 1) % 3)].Key);
    auto It = Open.find(Key);
    if (It == Open.end()) {
      Open.emplace(Key, Edge);
      continue;
    }
    Across[std::size_t(Edge)] = It->second;
    Across[std::size_t(It->second)] = Edge;
    Parent[std::size_t(Find(Parent, T))] = Find(Parent, It->second / 3);
    Open.erase(It);
  }

  std::vector<int>& FloorOf = S.FloorOf;
  std::vector<int>& IndexInFloor = S.IndexInFloor;
  FloorOf.assign(std::size_t(TriangleCount), -1);
  IndexInFloor.assign(std::size_t(TriangleCount), -1);
  // A root is a triangle: its floor, in the order the roots are first met.
  std::vector<int>& FloorOfRoot = S.FloorOfRoot;
  FloorOfRoot.assign(std::size_t(TriangleCount), -1);
  auto& CornerIndex = S.CornerIndex;
  for (int T = 0; T < TriangleCount; ++T) {
    const int Root = Find(Parent, T);
    if (FloorOfRoot[std::size_t(Root)] < 0) {
      FloorOfRoot[std::size_t(Root)] = int(Result.Floors.size());
      if (S.SpareFloors.empty()) {
        Result.Floors.emplace_back();
      } else {
        Result.Floors.push_back(std::move(S.SpareFloors.back()));
        S.SpareFloors.pop_back();
      }
      Result.Floors.back().Id = std::uint32_t(Result.Floors.size() - 1) | (std::uint32_t(Revision & 0xFFFF) << 16);
      if (CornerIndex.size() < Result.Floors.size()) CornerIndex.emplace_back(&S.Nodes);
      CornerIndex[Result.Floors.size() - 1].clear();
    }
    const int F = FloorOfRoot[std::size_t(Root)];
    CellFloor& Floor = Result.Floors[std::size_t(F)];
    FloorOf[std::size_t(T)] = F;
    IndexInFloor[std::size_t(T)] = int(Floor.Usable.size());
    for (int E = 0; E < 3; ++E) {
      const Corner& C = Flat[std::size_t(T * 3 + E)];
      auto [CIt, bNewCorner] = CornerIndex[std::size_t(F)].emplace(C.Key, int(Floor.Altitudes.size()));
      if (bNewCorner) {
        Floor.Coordinates.push_back(C.PX);
        Floor.Coordinates.push_back(C.PY);
        Floor.Altitudes.push_back(C.Z);
      }
      Floor.Indices.push_back(std::uint16_t(CIt->second));
    }
    Floor.Usable.push_back(FlatUsable[std::size_t(T)]);
    Floor.TerrainMasks.push_back(FlatMasks[std::size_t(T)]);
  }
  Result.PendingSides.resize(Result.Floors.size());
  for (std::size_t F = 0; F < Result.Floors.size(); ++F) {
    Result.Floors[F].Links.assign(Result.Floors[F].Indices.size(), CellEdgeLink());
    Result.PendingSides[F].assign(Result.Floors[F].Indices.size(), -1);
  }
  for (int Edge = 0; Edge < TriangleCount * 3; ++Edge) {
    const int T = Edge / 3, E = Edge % 3;
    CellFloor& Floor = Result.Floors[std::size_t(FloorOf[std::size_t(T)])];
    const int Local = IndexInFloor[std::size_t(T)] * 3 + E;
    const int Other = Across[std::size_t(Edge)];
    if (Other >= 0) {
      Floor.Links[std::size_t(Local)] = {CellX, CellY, FloorOf[std::size_t(Other / 3)],
                                         IndexInFloor[std::size_t(Other / 3)] * 3 + Other % 3};
      continue;
    }
    // A lone edge along a side of the cell may go on in the next cell.
    const Corner& A = Flat[std::size_t(T * 3 + E)];
    const Corner& B = Flat[std::size_t(T * 3 + (E + 1) % 3)];
    const bool bOnSide = (A.PX == B.PX && (A.PX == 0 || A.PX == 255)) || (A.PY == B.PY && (A.PY == 0 || A.PY == 255));
    if (!bOnSide) continue;
    SideEdge Side;
    Side.Axis = A.PX == B.PX && (A.PX == 0 || A.PX == 255) ? 0 : 1;
    Side.Line = Side.Axis == 0 ? A.Key.X : A.Key.Y;
    Side.Low = std::min(Side.Axis == 0 ? A.Key.Y : A.Key.X, Side.Axis == 0 ? B.Key.Y : B.Key.X);
    Side.High = std::max(Side.Axis == 0 ? A.Key.Y : A.Key.X, Side.Axis == 0 ? B.Key.Y : B.Key.X);
    Side.Height = 0.5f * (A.Z + B.Z);
    Side.Floor = FloorOf[std::size_t(T)];
    Side.Edge = Local;
    Floor.Links[std::size_t(Local)].Floor = PendingFloor;
    Result.PendingSides[std::size_t(Side.Floor)][std::size_t(Local)] = int(Result.SideEdges.size());
    Result.SideEdges.push_back(Side);
  }
}

int CellGrid::GetFloorCount(int CellX, int CellY) const { return int(GetCell(CellX, CellY).Floors.size()); }

const CellFloor* CellGrid::GetFloor(int CellX, int CellY, int Floor) const {
  const Cell& C = GetCell(CellX, CellY);
  return Floor >= 0 && Floor < int(C.Floors.size()) ? &C.Floors[std::size_t(Floor)] : nullptr;
}

Vec3 CellGrid::GetCorner(int CellX, int CellY, const CellFloor& Floor, int Corner) const {
  const float Unit = GetUnitSize();
  return Vec3((float(Floor.Coordinates[std::size_t(Corner) * 2] * CoordinateStep) + float(CellX) * float(CellSize)) * Unit,
              (float(Floor.Coordinates[std::size_t(Corner) * 2 + 1] * CoordinateStep) + float(CellY) * float(CellSize)) * Unit,
              Floor.Altitudes[std::size_t(Corner)]);
}

bool CellGrid::GetEdgeNeighbour(int CellX, int CellY, int Floor, int Edge, CellEdgeLink& Out) const {
  const Cell& C = GetCell(CellX, CellY);
  if (Floor < 0 || Floor >= int(C.Floors.size())) return false;
  const CellFloor& F = C.Floors[std::size_t(Floor)];
  if (Edge < 0 || Edge >= F.GetSize()) return false;
  CellEdgeLink& Link = F.Links[std::size_t(Edge)];
  if (Link.Floor == PendingFloor) {
    const SideEdge Side = C.SideEdges[std::size_t(C.PendingSides[std::size_t(Floor)][std::size_t(Edge)])];
    Link = CellEdgeLink();
    // The side the edge lies on names the next cell.
    const std::int64_t Origin = std::int64_t(Side.Axis == 0 ? CellX : CellY) * CellSize;
    int NextX = CellX, NextY = CellY;
    (Side.Axis == 0 ? NextX : NextY) += Side.Line == Origin ? -1 : 1;
    const Cell& Next = GetCell(NextX, NextY);
    // The polygons cut on either side need not end at the same points: the edge across is the one
    // on the same line, at the same height, that shares the most of it.
    std::int64_t BestOverlap = 0;
    for (const SideEdge& Other : Next.SideEdges) {
      if (Other.Axis != Side.Axis || Other.Line != Side.Line || std::fabs(Other.Height - Side.Height) > SideHeightTolerance)
        continue;
      const std::int64_t Overlap = std::min(Side.High, Other.High) - std::max(Side.Low, Other.Low);
      if (Overlap <= BestOverlap) continue;
      BestOverlap = Overlap;
      Link = {NextX, NextY, Other.Floor, Other.Edge};
    }
  }
  Out = Link;
  return Link.IsValid();
}

}  // namespace Ky
