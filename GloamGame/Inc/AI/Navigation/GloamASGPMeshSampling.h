// Puts a positioning analyzer's candidate points onto the navigation mesh and gathers the mesh's
// borders near its centre as walls, through the cell view of the navigation data. Two gatherers:
// the cell sampler keeps the 3 x 3 cells round the centre cell between updates; the triangle walker
// spreads from the centre's triangle over connected triangles within a radius. Beside them, the
// projection of a room's points (doorways, point actors) to a usable spot of the room.
#pragma once

#include "KyTriangles.h"
#include "Navigation/GloamASGPAnalyzer.h"
#include "UnArray.h"
#include "UnVector.h"

namespace Ky {
class CellGrid;
class Database;
class World;
}  // namespace Ky

// -- Flood memory ----------------------------------------------------------------------------------
// A queue carved from a scratch block: one slot stays free to tell full from empty.
template <class T>
struct TGloamNavRing {
  T* Slots = nullptr;
  INT SlotCount = 0;
  INT Head = 0;
  INT Tail = 0;

  void Init(void* _Memory, SIZE_T _Bytes) {
    Slots = static_cast<T*>(_Memory);
    SlotCount = _Memory ? INT(_Bytes / sizeof(T)) : 0;
    Head = Tail = 0;
  }
  UBOOL IsEmpty() const { return Head == Tail; }
  INT Num() const { return Tail >= Head ? Tail - Head : Tail + SlotCount - Head; }
  // Ky::Ok, or Ky::ErrorBufferFull.
  INT Push(const T& _Item) {
    if (SlotCount < 2) return Ky::ErrorBufferFull;
    const INT Next = Tail + 1 == SlotCount ? 0 : Tail + 1;
    if (Next == Head) return Ky::ErrorBufferFull;
    Slots[Tail] = _Item;
    Tail = Next;
    return Ky::Ok;
  }
  UBOOL Pop(T& _Out) {
    if (IsEmpty()) return FALSE;
    _Out = Slots[Head];
    Head = Head + 1 == SlotCount ? 0 : Head + 1;
    return TRUE;
  }
};

// One bit per triangle: a cell's bit array is carved from the arena when its first triangle is
// marked, so a flood pays only for the cells it reaches.
struct FGloamNavVisitedSet {
  struct FCell {
    INT CellX = 0, CellY = 0;
    DWORD FloorWord = 0;
    INT Count = 0;
  };
  BYTE* Arena = nullptr;
  SIZE_T Size = 0;
  SIZE_T Used = 0;

  void Init(void* _Memory, SIZE_T _Bytes) {
    Arena = static_cast<BYTE*>(_Memory);
    Size = _Memory ? _Bytes : 0;
    Used = 0;
  }
  // 1 when newly marked, 0 when it was already, Ky::ErrorOutOfMemory when its cell's bits do not fit.
  // _Count: how many triangles the cell's floor has.
  INT Mark(INT _CellX, INT _CellY, DWORD _FloorWord, INT _Index, INT _Count);
  UBOOL IsMarked(INT _CellX, INT _CellY, DWORD _FloorWord, INT _Index) const;

private:
  BYTE* FindBits(INT _CellX, INT _CellY, DWORD _FloorWord, INT* _OutCount) const;
};

// -- Points of a room on the mesh ------------------------------------------------------------------
// The room a triangle of the mesh lies in.
class FGloamNavRoomLookup {
public:
  virtual ~FGloamNavRoomLookup() = default;
  // FALSE when it lies in no room (a delimiter's triangle, or nothing's).
  virtual UBOOL FindRoomOf(const Ky::Database& _Mesh, const Ky::TriangleRef& _Triangle, INT& _OutRoomID) const = 0;
};

// The query of one projection, in navigation units.
struct FGloamNavPointQuery {
  const Ky::Database* NavMesh = nullptr;
  const Ky::World* NavWorld = nullptr;
  FGloamASGPPoint Point;
  // While the walk runs the sums of the averaged centroids; once found, their mean.
  FLOAT SumX = 0.f, SumY = 0.f, SumZ = 0.f;
  Ky::TriangleRef StartTriangle;
  // The last triangle the walk met inside a room.
  Ky::TriangleRef LastRoomTriangle;
  DWORD AveragedCount = 0;
  DWORD ExcludedTerrainMask = 0;
  INT RoomID = -1;
  // Metres.
  FLOAT ClearanceRadius = 0.f;
  BYTE bFound = 0;
};

// The walk's memory: a queue and visited bits from a scratch block, and optionally a record of
// every triangle taken from the queue.
struct FGloamNavFloodState {
  TGloamNavRing<Ky::TriangleRef> Queue;
  Ky::TriangleRef* Record = nullptr;
  INT RecordCapacity = 0;
  INT RecordCount = 0;
  FGloamNavVisitedSet Visited;

  // The first half of the block holds the queue, the second the visited bits.
  void Init(void* _Block, SIZE_T _Bytes);
  // Queues the triangle unless it was queued before: Ky::Ok, or the kit's result when the queue or
  // the visited bits are out of room.
  INT Push(const Ky::Database& _Mesh, const Ky::TriangleRef& _Triangle);
};

// The scratch block a projection takes, in the provider's units.
enum { GLOAMNAV_ProjectionScratchUnits = 128 };

// Breadth first from the queued start: averages the centroids of the room's triangles (never of
// the excluded terrain) and stops at the first mean that keeps the clearance radius from the mesh's
// borders. 0, or the flood's error result; bFound tells whether the sums hold the answer.
INT SampleNavMeshForPositioning(FGloamNavPointQuery& _Query, FGloamNavFloodState& _Flood,
                                const FGloamNavRoomLookup& _Rooms);
// Where _Point (world units) stands usably in room _RoomID; the point itself when the mesh gives
// none (no data, off the mesh, or no mean keeps the clearance). _Clearance in metres.
FVector ProjectPointOnNavMesh(const Ky::Database& _Mesh, const FVector& _Point, INT _RoomID, FLOAT _Clearance,
                              const FGloamNavRoomLookup& _Rooms);
// The same on the world's navigation data, with the room registry and 1.5 times the hero's radius.
FVector ProjectPointOnNavMesh(const FVector& _Point, INT _RoomID);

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
  // The stamp of the cell's data when the triangle was reached (top half of its floor's id).
  DWORD Stamp = 0;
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
  // Forgets the cells (the navigation data changed); the lists keep their memory.
  void Reset();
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
  // The triangles reached, each once.
  TArray<FGloamASGPTriangleId> Visited;
  FGloamASGPAnalyzer* Analyzer = nullptr;
  FLOAT SlopeTangent = 0.f;
  FLOAT WalkRadius = 0.f;
  // Only triangles whose terrain shares a bit with it are taken.
  DWORD SamplingMask = 0xFFFFFFFFu;
  // The flood's memory while a walk runs (scratch).
  TGloamNavRing<FGloamASGPTriangleId> Queue;
  FGloamNavVisitedSet VisitedBits;
  // When set, every triangle taken from the queue is recorded here.
  FGloamASGPTriangleId* Record = nullptr;
  INT RecordCapacity = 0;
  INT RecordCount = 0;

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
  // Queues a triangle of the box whose terrain the mask takes, unless queued before: Ky::Ok (also
  // when it is not taken), or the kit's result when the queue or the visited bits are full.
  INT Push(const FGloamASGPTriangleId& Id);
  // Drains the queue: each triangle is recorded, visited, and its neighbours in the box pushed.
  INT Step();
  // Push(Start) and Step in a scratch block of the provider, given back at the end: Ky::Ok or the
  // result that ended the walk (what was gathered so far stays).
  INT Walk(const FGloamASGPTriangleId& Start);
};

// Whether every remembered triangle still names loaded data of the same stamp.
UBOOL AreRememberedTrianglesLoaded(const TArray<FGloamASGPTriangleId>& _Ids, const Ky::CellGrid& _Cells);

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
