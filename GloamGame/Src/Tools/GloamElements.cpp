#include "GloamElements.h"

#include "FMemStack.h"
#include "GloamElementInteractionVolume.h"
#include "GloamGameInfo.h"
#include "GloamGameVolumes.h"
#include "GloamLocalizedCloud.h"
#include "GloamLocalizedCloudComponent.h"
#include "GloamLocalizedCloudLattice.h"
#include "UnClassBuilder.h"
#include "UnCollision.h"
#include "UnLentArray.h"
#include "UnWorld.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

IMPLEMENT_CLASS(UGloamElementInteractionSettings) { PROPERTY(mEntries, CPF_Edit); }

IMPLEMENT_CLASS(UGloamElementInteractionManager) {
  CONFIG(Game);
  PROPERTY(mClouds);
  PROPERTY(mSpecialCloud);
  PROPERTY(mSettings);
  PROPERTY_INT(mDirty, CPF_Transient);
}

namespace {

// The element grid's axes (neighbour distance 45).
const FVector ElementAxisA(45.f, 0.f, 0.f);
const FVector ElementAxisB(22.5f, 38.97114f, 0.f);
const FVector ElementAxisC(0.f, 25.980762f, 36.742348f);

// Halves round up, as the cloud lattice rounds.
INT RoundHalfUp(FLOAT _Value) { return RoundLatticeCoordinate(_Value); }

// What counts as solid for cells: the world's static geometry and movers.
constexpr DWORD BlockingTraceFlags = TRACE_World;
// What the environment looks at: volumes and the actors that carry fire.
constexpr DWORD EnvironmentTraceFlags = TRACE_Actors | TRACE_Movers | TRACE_LevelGeometry | TRACE_PhysicsVolumes;

// The lattice's 12 neighbours, in the grid's neighbour order.
const auto& NeighbourOffsets = FGloamCloudNeighbours::Offsets;

const FName& FireComponentClassName() {
  static const FName Name(TEXT("GloamFirePropagationComponent"));
  return Name;
}

// Whether the actor carries a component of exactly the fire propagation class.
template <class TVisit> void ForEachFireComponent(AActor* _Actor, TVisit&& _Visit) {
  if (!_Actor || _Actor->IsPendingKill()) return;
  for (UActorComponent* Component : _Actor->Components) {
    if (Component && Component->GetClass()->GetFName() == FireComponentClassName()) _Visit(Component);
  }
}

INT CompareCells(const FGloamElementCell& _A, const FGloamElementCell& _B) {
  if (_A.I != _B.I) return _A.I < _B.I ? -1 : 1;
  if (_A.J != _B.J) return _A.J < _B.J ? -1 : 1;
  if (_A.K != _B.K) return _A.K < _B.K ? -1 : 1;
  return 0;
}

// Listener nodes come and go every frame (probes changing cells, particles passing through):
// freed ones wait for the next, so that a steady frame's queue asks the heap for nothing. The
// grid lives on the game thread; a pool per thread keeps any other caller apart.
struct FListenerNodePool {
  static constexpr INT MaxFree = 4096;
  FGloamElementListenerNode* Free = nullptr;
  INT NumFree = 0;
  // A node freed after this (a manager going at exit) goes straight back to the heap.
  ~FListenerNodePool() {
    while (Free) {
      FGloamElementListenerNode* Next = Free->Next;
      delete Free;
      Free = Next;
    }
    NumFree = MaxFree;
  }
};
thread_local FListenerNodePool GListenerNodes;

FGloamElementListenerNode* NewNode(DWORD _Value, const FScriptDelegate& _Delegate) {
  FListenerNodePool& Pool = GListenerNodes;
  if (!Pool.Free) return new FGloamElementListenerNode{_Value, _Delegate, nullptr};
  FGloamElementListenerNode* Node = Pool.Free;
  Pool.Free = Node->Next;
  --Pool.NumFree;
  *Node = FGloamElementListenerNode{_Value, _Delegate, nullptr};
  return Node;
}

void DeleteNode(FGloamElementListenerNode* _Node) {
  FListenerNodePool& Pool = GListenerNodes;
  if (Pool.NumFree >= FListenerNodePool::MaxFree) {
    delete _Node;
    return;
  }
  _Node->Next = Pool.Free;
  Pool.Free = _Node;
  ++Pool.NumFree;
}

void FreeNodes(FGloamElementListenerNode*& _List) {
  while (_List) {
    FGloamElementListenerNode* Next = _List->Next;
    DeleteNode(_List);
    _List = Next;
  }
}

// Moves the nodes of _From to the end of _Into; a node equal to one already there takes it away
// instead (queuing a listener again withdraws it).
void CombineNodes(FGloamElementListenerNode*& _Into, FGloamElementListenerNode* _From) {
  while (_From) {
    FGloamElementListenerNode* Node = _From;
    _From = Node->Next;
    Node->Next = nullptr;
    FGloamElementListenerNode** Link = &_Into;
    UBOOL bCancelled = FALSE;
    while (*Link) {
      if ((*Link)->Matches(*Node)) {
        FGloamElementListenerNode* Equal = *Link;
        *Link = Equal->Next;
        DeleteNode(Equal);
        DeleteNode(Node);
        bCancelled = TRUE;
        break;
      }
      Link = &(*Link)->Next;
    }
    if (!bCancelled) *Link = Node;
  }
}

// Eight counters at a time, in the compilers' vector types (plain registers where there are no
// vector units): every queued change and merged cell asks which counters are set, and a branch
// per counter is anybody's guess.
typedef WORD FEightCounters __attribute__((vector_size(16)));
typedef BYTE FEightBytes __attribute__((vector_size(8)));

static_assert(sizeof(FGloamElementCell::Counters) == 2 * sizeof(FEightCounters) && std::endian::native == std::endian::little,
              "sixteen 16-bit counters, counter 0 lowest");

// Bit n for counter n that is not zero, of the sixteen in two halves. With SSE2 the halves' zero
// tests narrow into one register whose byte signs are gathered at once; elsewhere each half
// narrows to bytes of 0 or 0xFF and a multiplication gathers one bit of each byte into the top byte.
DWORD NonZeroCounters(FEightCounters _Low, FEightCounters _High) {
#if defined(__SSE2__)
  const __m128i Zero = _mm_setzero_si128();
  const __m128i Zeros = _mm_packs_epi16(_mm_cmpeq_epi16((__m128i)_Low, Zero), _mm_cmpeq_epi16((__m128i)_High, Zero));
  return (DWORD)_mm_movemask_epi8(Zeros) ^ 0xFFFFu;
#else
  auto Eight = [](FEightCounters _Eight) {
    const FEightBytes Bytes = __builtin_convertvector(_Eight != 0, FEightBytes);
    QWORD Word;
    std::memcpy(&Word, &Bytes, sizeof(Word));
    return (DWORD)(((Word & 0x0101010101010101ull) * 0x0102040810204080ull) >> 56);
  };
  return Eight(_Low) | (Eight(_High) << 8);
#endif
}

UBOOL IsZero(FEightCounters _Eight) {
  QWORD Words[2];
  std::memcpy(Words, &_Eight, sizeof(Words));
  return (Words[0] | Words[1]) == 0;
}

DWORD CounterBits(const SWORD (&_Counters)[ELEMENT_AMOUNT_COUNT]) {
  FEightCounters Low, High;
  std::memcpy(&Low, _Counters, sizeof(Low));
  std::memcpy(&High, _Counters + 8, sizeof(High));
  return NonZeroCounters(Low, High);
}

// Adds the deltas to the counters (each wrapping as a 16-bit sum does) and answers the counters'
// bits of the result, from the sums themselves.
DWORD AddCounters(FGloamElementCell& _Into, FEightCounters _DeltaLow, FEightCounters _DeltaHigh) {
  FEightCounters Low, High;
  std::memcpy(&Low, _Into.Counters, sizeof(Low));
  std::memcpy(&High, _Into.Counters + 8, sizeof(High));
  Low += _DeltaLow;
  High += _DeltaHigh;
  std::memcpy(_Into.Counters, &Low, sizeof(Low));
  std::memcpy(_Into.Counters + 8, &High, sizeof(High));
  return NonZeroCounters(Low, High);
}

// Cells within this many of the origin on every axis pack into 21 bits an axis, in the cells' order.
constexpr INT PackedCellLimit = 1 << 20;

UBOOL CanPackCell(INT _I, INT _J, INT _K) {
  return _I >= -PackedCellLimit && _I < PackedCellLimit && _J >= -PackedCellLimit && _J < PackedCellLimit &&
         _K >= -PackedCellLimit && _K < PackedCellLimit;
}

QWORD PackCell(INT _I, INT _J, INT _K) {
  return ((QWORD)(_I + PackedCellLimit) << 42) | ((QWORD)(_J + PackedCellLimit) << 21) | (QWORD)(_K + PackedCellLimit);
}

}  // namespace

DWORD FGloamElementCell::ComputeElementMask() const {
  const DWORD Mask = CounterBits(Counters);
  return Listeners ? Mask | ELEMENTMASK_Listeners : Mask;
}

// == The grid ========================================================================================

void UGloamElementInteractionManager::WorldToCell(const FVector& _Point, INT& _OutI, INT& _OutJ, INT& _OutK) {
  _OutI = RoundHalfUp(0.022222223f * _Point.X - 0.012830006f * _Point.Y + 0.009072184f * _Point.Z);
  _OutJ = RoundHalfUp(0.025660012f * _Point.Y - 0.018144367f * _Point.Z);
  _OutK = RoundHalfUp(0.027216552f * _Point.Z);
}

FGloamElementCellCoords UGloamElementInteractionManager::WorldToCell(const FVector& _Point) {
  FGloamElementCellCoords Cell;
  WorldToCell(_Point, Cell.I, Cell.J, Cell.K);
  return Cell;
}

FVector UGloamElementInteractionManager::CellToWorld(INT _I, INT _J, INT _K) {
  return ElementAxisA * (FLOAT)_I + ElementAxisB * (FLOAT)_J + ElementAxisC * (FLOAT)_K;
}

INT UGloamElementInteractionManager::FindCellIndex(INT _I, INT _J, INT _K) const {
  FGloamElementCell Key;
  Key.I = _I;
  Key.J = _J;
  Key.K = _K;
  INT Low = 0, High = mCells.Num() - 1;
  while (Low <= High) {
    const INT Mid = (Low + High) / 2;
    const INT Order = CompareCells(mCells[Mid], Key);
    if (Order == 0) return Mid;
    if (Order < 0) Low = Mid + 1;
    else High = Mid - 1;
  }
  return INDEX_NONE;
}

UBOOL UGloamElementInteractionManager::SetCellExtra(INT _I, INT _J, INT _K, DWORD& _OutEnvironment, DWORD& _OutElement,
                                                     DWORD _Value) {
  const INT Index = FindCellIndex(_I, _J, _K);
  if (Index == INDEX_NONE) return FALSE;
  FGloamElementCell& Cell = mCells[Index];
  _OutEnvironment = Cell.EnvironmentMask;
  _OutElement = Cell.ElementMask;
  Cell.ExtraMask = _Value;
  if (Cell.Listeners) MarkDirty(Index);
  return TRUE;
}

UBOOL UGloamElementInteractionManager::IsPointBlocked(const FVector& _Point, FLOAT _Size) {
  if (!GWorld) return FALSE;
  FCheckResult Hit;
  return !GWorld->PointCheck(Hit, _Point, FVector(_Size, _Size, _Size), BlockingTraceFlags);
}

DWORD UGloamElementInteractionManager::QueryEnvironment(const FVector& _Point, FVector* _OutWind, UBOOL _bCheckFire,
                                                        FLOAT _Extent, FLOAT _Radius) {
  if (_OutWind) _OutWind[0] = _OutWind[1] = FVector();
  if (IsPointBlocked(_Point, _Radius)) return ELEMENTENV_Solid;
  if (!GWorld) return 0;
  DWORD Mask = 0;
  FMemMark Mark(GMainThreadMemStack);
  if (_bCheckFire) {
    const FLOAT Half = 3.f * _Extent;
    for (FCheckResult* Hit = GWorld->MultiPointCheck(GMainThreadMemStack, _Point, FVector(Half, Half, Half), EnvironmentTraceFlags);
         Hit && !(Mask & ELEMENTENV_Fire); Hit = Hit->GetNext()) {
      ForEachFireComponent(Hit->Actor, [&Mask](UActorComponent*) { Mask |= ELEMENTENV_Fire; });
    }
  }
  // Only the wind volumes of the highest priority count; theirs is averaged.
  INT WindCount = 0;
  INT WindPriority = 0;
  FVector WindSum[2];
  // The actors already counted, in a list kept from query to query: new cloud cells ask most frames.
  static TArray<AActor*> SeenStore;
  TLentArray<AActor*> LentSeen(SeenStore);
  TArray<AActor*>& Seen = *LentSeen;
  for (FCheckResult* Hit = GWorld->MultiPointCheck(GMainThreadMemStack, _Point, FVector(_Radius, _Radius, _Radius), EnvironmentTraceFlags);
       Hit; Hit = Hit->GetNext()) {
    AActor* Actor = Hit->Actor;
    if (!Actor || Actor->IsPendingKill() || Seen.ContainsItem(Actor)) continue;
    Seen.AddItem(Actor);
    if (const auto* Wind = Cast<AGloamWindVolume>(Actor)) {
      Mask |= ELEMENTENV_Wind;
      const INT Priority = Wind->mEffectPriority;
      if (WindCount == 0 || Priority > WindPriority) {
        WindCount = 0;
        WindSum[0] = WindSum[1] = FVector();
        WindPriority = Priority;
      }
      if (Priority == WindPriority) {
        WindSum[0] += FVector(Wind->mWindEffectSettings[0], Wind->mWindEffectSettings[1], Wind->mWindEffectSettings[2]);
        WindSum[1] += Wind->mWindVelocity;
        ++WindCount;
      }
    } else if (const auto* Volume = Cast<AGloamElementInteractionVolume>(Actor)) {
      if (!Volume->HasCellList()) {
        static const DWORD KindBits[4] = {ELEMENTENV_VolumeKind0, ELEMENTENV_VolumeKind1, ELEMENTENV_VolumeKind2,
                                          ELEMENTENV_VolumeKind3};
        if (Volume->mElementKind < 4) Mask |= KindBits[Volume->mElementKind];
      }
    }
  }
  // The world has no wind of its own here: without wind volumes both vectors stay zero.
  if (_OutWind && WindCount > 0) {
    _OutWind[0] = WindSum[0] / (FLOAT)WindCount;
    _OutWind[1] = WindSum[1] / (FLOAT)WindCount;
  }
  return Mask;
}

void UGloamElementInteractionManager::GetWindAt(const FVector& _Point, FVector (&_OutWind)[2]) {
  QueryEnvironment(_Point, _OutWind, FALSE, CellExtent, CellRadius);
}

UBOOL UGloamElementInteractionManager::FindNearestFreeCell(const FVector& _Point, FVector& _OutPoint,
                                                           FGloamElementCellCoords& _OutCell, FLOAT _Spacing, FLOAT _Radius) {
  if (_Spacing <= 0.f) return FALSE;
  // The element grid's lattice scaled to the spacing.
  const FLOAT Scale = _Spacing / CellSpacing;
  const FGloamElementCellCoords Cell = WorldToCell(_Point / Scale);
  const FVector Nearest = CellToWorld(Cell) * Scale;
  if (!IsPointBlocked(Nearest, _Radius)) {
    _OutPoint = Nearest;
    _OutCell = Cell;
    return TRUE;
  }
  const FVector Toward = (_Point - Nearest) / _Spacing;
  struct FCandidate {
    FLOAT Distance;
    INT Index;
  };
  FCandidate Candidates[12];
  FVector Steps[12];
  for (INT Index = 0; Index < 12; ++Index) {
    const INT* Offset = NeighbourOffsets[Index];
    Steps[Index] = CellToWorld(Offset[0], Offset[1], Offset[2]) * Scale;
    Candidates[Index] = FCandidate{(Steps[Index] / _Spacing - Toward).SizeSquared(), Index};
  }
  std::stable_sort(Candidates, Candidates + 12, [](const FCandidate& X, const FCandidate& Y) { return X.Distance < Y.Distance; });
  for (const FCandidate& Candidate : Candidates) {
    const FVector Point = Nearest + Steps[Candidate.Index];
    if (IsPointBlocked(Point, _Radius)) continue;
    const INT* Offset = NeighbourOffsets[Candidate.Index];
    _OutPoint = Point;
    _OutCell = FGloamElementCellCoords{Cell.I + Offset[0], Cell.J + Offset[1], Cell.K + Offset[2]};
    return TRUE;
  }
  return FALSE;
}

UBOOL UGloamElementInteractionManager::SnapToElementGrid(const FVector& _Point, FVector& _OutPoint,
                                                         FGloamElementCellCoords& _OutCell) {
  if (!FindNearestFreeCell(_Point, _OutPoint, _OutCell, CellSpacing, CellRadius)) {
    _OutPoint = FVector();
    _OutCell = FGloamElementCellCoords();
    return FALSE;
  }
  return TRUE;
}

UBOOL UGloamElementInteractionManager::SnapToGrid(const FVector& _Point, FVector& _OutPoint, FLOAT _Spacing, FLOAT _Size) {
  return FindNearestFreeCell(_Point, _OutPoint, _Spacing, _Size * 0.5f);
}

void UGloamElementInteractionManager::NotifyFireNearCell(const FGloamElementCellCoords& _Cell, const FVector& _Point,
                                                         const FGloamElementState& _Element) {
  if (!GWorld) return;
  // The components are told after the query: a reaction may move or destroy things.
  TArray<UActorComponent*> Reactors;
  {
    FMemMark Mark(GMainThreadMemStack);
    for (FCheckResult* Hit = GWorld->MultiPointCheck(GMainThreadMemStack, _Point, FVector(67.5f, 67.5f, 67.5f), EnvironmentTraceFlags);
         Hit; Hit = Hit->GetNext()) {
      ForEachFireComponent(Hit->Actor, [&Reactors](UActorComponent* _Component) { Reactors.AddUniqueItem(_Component); });
    }
  }
  for (UActorComponent* Component : Reactors) {
    if (auto* Reactor = dynamic_cast<IGloamElementReactor*>(Component)) Reactor->ReactToElement(_Cell, _Point, _Element);
  }
}

// == The queue =======================================================================================

void UGloamElementInteractionManager::MakeListenerChange(FGloamElementChange& _Change, const FScriptDelegate& _Delegate,
                                                         DWORD _Value) {
  FreeNodes(_Change.Listeners);
  _Change.Listeners = NewNode(_Value, _Delegate);
}

void UGloamElementInteractionManager::ReleaseChange(FGloamElementChange& _Change) { FreeNodes(_Change.Listeners); }

UBOOL UGloamElementInteractionManager::QueueChange(const TArray<FGloamElementCellCoords>& _Cells, FGloamElementChange& _Change) {
  const UBOOL bRefused = HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed) || _Cells.Num() == 0 ||
                         (!_Change.Listeners && (_Change.ComputeElementMask() & ELEMENTMASK_Counters) == 0);
  if (bRefused) {
    FreeNodes(_Change.Listeners);
    return FALSE;
  }
  // The change's one node goes to the last cell; the others get copies.
  FGloamElementListenerNode* Node = _Change.Listeners;
  _Change.Listeners = nullptr;
  if (Node) {
    FreeNodes(Node->Next);
    Node->ResolvedClass = nullptr;
    Node->ResolvedFunction = nullptr;
  }
  const INT Last = _Cells.Num() - 1;
  FGloamElementCellBox Box = mPendingBox;
  for (INT Index = 0; Index <= Last; ++Index) {
    const FGloamElementCellCoords& At = _Cells[Index];
    FGloamElementChange& Copy = mPendingChanges[mPendingChanges.AddItem(_Change)];
    Copy.I = At.I;
    Copy.J = At.J;
    Copy.K = At.K;
    if (Node) Copy.Listeners = Index == Last ? Node : NewNode(Node->Value, Node->Delegate);
    Box.Add(At.I, At.J, At.K);
  }
  mPendingBox = Box;
  mPendingBoxRecords += _Cells.Num();
  return TRUE;
}

void UGloamElementInteractionManager::AddDirtyRegion(const FBox& _Bounds) {
  const FVector Widen(CellExtent, CellExtent, CellExtent);
  mDirtyRegions.AddItem(FGloamElementDirtyRegion{_Bounds.Min - Widen, _Bounds.Max + Widen, 0});
}

// == The tick ========================================================================================

UBOOL UGloamElementInteractionManager::IsTickable() const {
  if (HasAnyFlags(RF_ClassDefaultObject | RF_BeginDestroyed | RF_FinishDestroyed)) return FALSE;
  return mPendingChanges.Num() > 0 || mDirtyRegions.Num() > 0 || (mDirty & 1) || mSpecialCloud;
}

void UGloamElementInteractionManager::Tick(FLOAT /*_DeltaSeconds*/) {
  if (mDirtyRegions.Num() > 0) MeasureDirtyRegions();
  if (mPendingChanges.Num() > 0) MergePendingChanges();
  if (mDirty & 1) CallListeners();
}

namespace {

UBOOL IsStrictlyInside(const FVector& _Point, const FGloamElementDirtyRegion& _Region) {
  return _Point.X > _Region.Min.X && _Point.X < _Region.Max.X && _Point.Y > _Region.Min.Y && _Point.Y < _Region.Max.Y &&
         _Point.Z > _Region.Min.Z && _Point.Z < _Region.Max.Z;
}

}  // namespace

void UGloamElementInteractionManager::MeasureDirtyRegions() {
  auto InsideAny = [this](const FVector& _Point) {
    for (const FGloamElementDirtyRegion& Region : mDirtyRegions) {
      if (IsStrictlyInside(_Point, Region)) return TRUE;
    }
    return FALSE;
  };
  for (INT Index = 0; Index < mCells.Num(); ++Index) {
    FGloamElementCell& Cell = mCells[Index];
    if (!InsideAny(Cell.Point)) continue;
    const DWORD Environment = QueryEnvironment(Cell.Point, nullptr, TRUE, CellExtent, CellRadius);
    if (Environment == Cell.EnvironmentMask) continue;
    Cell.EnvironmentMask = Environment;
    if (Cell.Listeners) MarkDirty(Index);
  }
  // The clouds' cells inside the regions: a cell on the element grid takes its grid cell's
  // environment when there is one; any other is measured where it is.
  auto OverlapsAny = [this](const FBox& _Box) {
    for (const FGloamElementDirtyRegion& Region : mDirtyRegions) {
      if (_Box.Min.X <= Region.Max.X && _Box.Max.X >= Region.Min.X && _Box.Min.Y <= Region.Max.Y &&
          _Box.Max.Y >= Region.Min.Y && _Box.Min.Z <= Region.Max.Z && _Box.Max.Z >= Region.Min.Z) {
        return TRUE;
      }
    }
    return FALSE;
  };
  for (AGloamLocalizedCloud* Cloud : mClouds) {
    if (!Cloud || Cloud->IsPendingKill()) continue;
    for (UGloamLocalizedCloudComponent* Part : Cloud->CloudComponents) {
      if (!Part || !Part->Grid || !Part->HasBounds() || !OverlapsAny(Part->CloudBounds)) continue;
      FGloamCloudGrid& Grid = *Part->Grid;
      const UBOOL bOnElementGrid = Grid.bQueryManager && Grid.CellSize == CellSpacing;
      for (FGloamCloudCell& Particle : Grid.Cells) {
        if (Particle.Key == CLOUDKEY_Invalid || !InsideAny(Particle.Position)) continue;
        INT Index = INDEX_NONE;
        if (bOnElementGrid) {
          INT I, J, K;
          Grid.GetAbsoluteCoords(Particle.Key, I, J, K);
          Index = FindCellIndex(I, J, K);
        }
        Particle.Environment = Index != INDEX_NONE ? mCells[Index].EnvironmentMask
                                                   : QueryEnvironment(Particle.Position, nullptr, TRUE, CellExtent, CellRadius);
      }
    }
  }
  mDirtyRegions.Empty();
}

namespace {

// Consecutive queued records of one cell (a producer's run of changes there), their counts added
// up as they are met: the merge reads these instead of the records, and a record's own bytes
// only for its listener node.
struct FBatchRun {
  FEightCounters Low, High;
  INT I, J, K;
  INT First, Count;
  // How many of its records carry a node.
  INT Nodes;
};

// A cell's combined change, as the merge's first pass leaves it for the second: its first run
// (which by then holds the counts of all its runs), its place when the table knows it (else -1),
// and its nodes.
struct FCellChange {
  const FBatchRun* Run;
  FGloamElementListenerNode* Nodes;
  INT Hinted;
};

// The runs, the marking's ends and links, the combined changes and the cells they mark outlive
// the frame: a batch asks the heap only when it is the largest yet, where the frame stack would
// for every push beyond its page. A merge inside a merge (none is known) takes the frame stack.
struct FFoldScratch {
  struct FEnds {
    INT First, Last;
  };
  std::unique_ptr<FBatchRun[]> Runs;
  std::unique_ptr<FEnds[]> Ends;
  std::unique_ptr<INT[]> Links;
  std::unique_ptr<FCellChange[]> Changes;
  std::unique_ptr<INT[]> Marked;
  INT MaxRuns = 0, MaxEnds = 0, MaxLinks = 0, MaxChanges = 0, MaxMarked = 0;
  UBOOL bInUse = FALSE;

  template <class T> static T* Grow(std::unique_ptr<T[]>& _Buffer, INT& _Max, INT _Need) {
    if (!_Buffer || _Need > _Max) {
      _Max = Max(_Need, Max(64, _Max * 2));
      _Buffer.reset(new T[_Max]);
    }
    return _Buffer.get();
  }
};
thread_local FFoldScratch GFoldScratch;

// Holds the scratch for one merge, when it is free.
struct FFoldScratchLease {
  FFoldScratch* Scratch = nullptr;
  FFoldScratchLease() {
    if (!GFoldScratch.bInUse) {
      Scratch = &GFoldScratch;
      Scratch->bInUse = TRUE;
    }
  }
  ~FFoldScratchLease() {
    if (Scratch) Scratch->bInUse = FALSE;
  }
  FFoldScratchLease(const FFoldScratchLease&) = delete;
  FFoldScratchLease& operator=(const FFoldScratchLease&) = delete;
};

// A run's cell as one number that sorts as the cells do (equal exactly for runs of one cell),
// and the run.
struct FSortKey {
  DWORD Key;
  INT Run;
};

// The batch as runs, and the runs in the order of their cells (queue order within a cell).
struct FFoldedBatch {
  FBatchRun* Runs = nullptr;
  const FSortKey* Order = nullptr;
  INT NumRuns = 0;
  // Every run's cell packs into a key (the runs lie in a box whose corners do).
  UBOOL bPackable = FALSE;
};

FGloamElementCellBox MeasureBatch(const FGloamElementChange* _Pending, INT _Count) {
  FGloamElementCellBox Box;
  for (INT Index = 0; Index < _Count; ++Index) Box.Add(_Pending[Index].I, _Pending[Index].J, _Pending[Index].K);
  return Box;
}

// A cell's place in the box, row by row, sorts as the cell does: its number in the box. The
// numbers are sorted in one or two counting passes of Bits each.
struct FBoxNumbering {
  QWORD SpanJ = 1, SpanK = 1;
  // The largest offset on each axis.
  DWORD LastI = 0, LastJ = 0, LastK = 0;
  // How many numbers the box has.
  QWORD Cells = 1;
  INT Passes = 1, Bits = 8;
};

// FALSE when the box holds more cells than one 32-bit number counts.
UBOOL NumberBox(const FGloamElementCellBox& _Box, FBoxNumbering& _Out) {
  if (_Box.MaxI < _Box.MinI || _Box.MaxJ < _Box.MinJ || _Box.MaxK < _Box.MinK) return FALSE;
  const QWORD Limit = QWORD(1) << 32;
  const QWORD SpanI = (QWORD)((SQWORD)_Box.MaxI - _Box.MinI) + 1, SpanJ = (QWORD)((SQWORD)_Box.MaxJ - _Box.MinJ) + 1,
              SpanK = (QWORD)((SQWORD)_Box.MaxK - _Box.MinK) + 1;
  if (SpanJ > Limit / SpanK) return FALSE;
  const QWORD Plane = SpanJ * SpanK;
  if (SpanI > Limit / Plane) return FALSE;
  const QWORD LastKey = SpanI * Plane - 1;
  _Out.SpanJ = SpanJ;
  _Out.SpanK = SpanK;
  _Out.LastI = (DWORD)(SpanI - 1);
  _Out.LastJ = (DWORD)(SpanJ - 1);
  _Out.LastK = (DWORD)(SpanK - 1);
  _Out.Cells = LastKey + 1;
  const INT Bits = LastKey == 0 ? 1 : (INT)std::bit_width(LastKey);
  // As few passes of at most 8 bits as the numbers need, the bits shared out evenly (fewer
  // buckets to add up).
  _Out.Passes = (Bits + 7) / 8;
  _Out.Bits = (Bits + _Out.Passes - 1) / _Out.Passes;
  return TRUE;
}

inline void StartRun(FBatchRun& _Run, const FGloamElementChange& _Change, INT _Index) {
  std::memcpy(&_Run.Low, _Change.Counters, sizeof(_Run.Low));
  std::memcpy(&_Run.High, _Change.Counters + 8, sizeof(_Run.High));
  _Run.I = _Change.I;
  _Run.J = _Change.J;
  _Run.K = _Change.K;
  _Run.First = _Index;
  _Run.Count = 1;
  _Run.Nodes = _Change.Listeners ? 1 : 0;
}

inline void ExtendRun(FBatchRun& _Run, const FGloamElementChange& _Change) {
  FEightCounters Low, High;
  std::memcpy(&Low, _Change.Counters, sizeof(Low));
  std::memcpy(&High, _Change.Counters + 8, sizeof(High));
  _Run.Low += Low;
  _Run.High += High;
  ++_Run.Count;
  _Run.Nodes += _Change.Listeners ? 1 : 0;
}

UBOOL IsSameCell(const FGloamElementChange& _A, const FGloamElementChange& _B) {
  return ((_A.I ^ _B.I) | (_A.J ^ _B.J) | (_A.K ^ _B.K)) == 0;
}

// Whether a record's cell lies in the box, in one vector test where there are vector units.
struct FBoxTest {
#if defined(__SSE2__)
  __m128i Min, Last;
  FBoxTest(const FGloamElementCellBox& _Box, const FBoxNumbering& _Numbering) {
    // Unsigned offsets compared as signed ones with their top bits flipped; the fourth lane
    // (the record's next word) always passes.
    const INT Flip = (INT)0x80000000u;
    Min = _mm_set_epi32(0, _Box.MinK, _Box.MinJ, _Box.MinI);
    Last = _mm_set_epi32(0x7FFFFFFF, (INT)_Numbering.LastK ^ Flip, (INT)_Numbering.LastJ ^ Flip, (INT)_Numbering.LastI ^ Flip);
  }
  UBOOL Holds(const FGloamElementChange& _Change) const {
    static_assert(offsetof(FGloamElementChange, J) == offsetof(FGloamElementChange, I) + 4 &&
                      offsetof(FGloamElementChange, K) == offsetof(FGloamElementChange, I) + 8 &&
                      offsetof(FGloamElementChange, I) + 16 <= sizeof(FGloamElementChange),
                  "a record's cell is its first three words, and a fourth follows");
    const __m128i Cell = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&_Change.I));
    const __m128i Offset = _mm_xor_si128(_mm_sub_epi32(Cell, Min), _mm_set1_epi32((INT)0x80000000u));
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(Offset, Last))) == 0;
  }
#else
  FGloamElementCellBox Box;
  DWORD LastI, LastJ, LastK;
  FBoxTest(const FGloamElementCellBox& _Box, const FBoxNumbering& _Numbering)
      : Box(_Box), LastI(_Numbering.LastI), LastJ(_Numbering.LastJ), LastK(_Numbering.LastK) {}
  UBOOL Holds(const FGloamElementChange& _Change) const {
    return (DWORD)_Change.I - (DWORD)Box.MinI <= LastI && (DWORD)_Change.J - (DWORD)Box.MinJ <= LastJ &&
           (DWORD)_Change.K - (DWORD)Box.MinK <= LastK;
  }
#endif
};

// Reads the records once, folding each run of a cell's consecutive records as it goes (its counts
// added up in registers): _OnRun (number within the box, run index, whether the cell lies outside
// the box) is told of each run once it is folded, and a FALSE from it stops the reading. Answers
// the runs, or -1 when stopped. A number and its parts fit 32 bits (NumberBox), so the number is
// the cell's own less the box corner's, as the sums wrap.
template <class FOnRun>
INT FoldRunsInBox(const FGloamElementChange* _Pending, INT _Count, const FGloamElementCellBox& _Box, const FBoxNumbering& _Numbering,
                  FBatchRun* _Runs, FOnRun&& _OnRun) {
  const DWORD SpanK = (DWORD)_Numbering.SpanK, SpanJK = (DWORD)(_Numbering.SpanJ * _Numbering.SpanK);
  const DWORD Corner = (DWORD)_Box.MinI * SpanJK + (DWORD)_Box.MinJ * SpanK + (DWORD)_Box.MinK;
  const FBoxTest InBox(_Box, _Numbering);
  INT Runs = 0;
  for (INT Index = 0; Index < _Count;) {
    const FGloamElementChange& Change = _Pending[Index];
    const UBOOL bOutside = !InBox.Holds(Change);
    const DWORD Key = (DWORD)Change.I * SpanJK + (DWORD)Change.J * SpanK + (DWORD)Change.K - Corner;
    // The run: this record and the cell's records right after it.
    FEightCounters Low, High;
    std::memcpy(&Low, Change.Counters, sizeof(Low));
    std::memcpy(&High, Change.Counters + 8, sizeof(High));
    INT Nodes = Change.Listeners ? 1 : 0;
    INT End = Index + 1;
    for (; End < _Count && IsSameCell(_Pending[End], Change); ++End) {
      FEightCounters MoreLow, MoreHigh;
      std::memcpy(&MoreLow, _Pending[End].Counters, sizeof(MoreLow));
      std::memcpy(&MoreHigh, _Pending[End].Counters + 8, sizeof(MoreHigh));
      Low += MoreLow;
      High += MoreHigh;
      Nodes += _Pending[End].Listeners ? 1 : 0;
    }
    FBatchRun& Run = _Runs[Runs];
    Run.Low = Low;
    Run.High = High;
    Run.I = Change.I;
    Run.J = Change.J;
    Run.K = Change.K;
    Run.First = Index;
    Run.Count = End - Index;
    Run.Nodes = Nodes;
    if (!_OnRun(Key, Runs, bOutside)) return INDEX_NONE;
    ++Runs;
    Index = End;
  }
  return Runs;
}

// Folds the records into runs numbered within the box, and counts the digits of the numbers for
// the sorting passes, in one read of the records. FALSE when a record lies outside the box.
template <INT Passes>
UBOOL FoldInBox(const FGloamElementChange* _Pending, INT _Count, const FGloamElementCellBox& _Box, const FBoxNumbering& _Numbering,
                FBatchRun* _Runs, FSortKey* _Keys, INT& _OutRuns, INT (*_Counts)[256]) {
  std::memset(_Counts, 0, sizeof(INT) * 256 * Passes);
  const INT Bits = _Numbering.Bits;
  const DWORD Digit = (1u << Bits) - 1;
  // Outside cells are told at the end: the loop goes on without a branch for them.
  DWORD Outside = 0;
  _OutRuns = FoldRunsInBox(_Pending, _Count, _Box, _Numbering, _Runs, [&](DWORD _Key, INT _Run, UBOOL _bOutside) {
    Outside |= (DWORD)_bOutside;
    _Keys[_Run] = FSortKey{_Key, _Run};
    for (INT Pass = 0; Pass < Passes; ++Pass) ++_Counts[Pass][(_Key >> (Bits * Pass)) & Digit];
    return TRUE;
  });
  return Outside == 0;
}

// A box with few numbers for its batch is sorted by marking each number's bit, the runs of a
// number linked in queue order, and reading the bits in order.
constexpr QWORD MaxMarkedCells = 1 << 16;
UBOOL CanMarkBox(const FBoxNumbering& _Numbering, INT _Count) {
  return _Numbering.Cells <= MaxMarkedCells && _Numbering.Cells <= 32 * (QWORD)_Count;
}

// Folds the records into runs, as FoldInBox does, and sorts them by marking. FALSE when a record
// lies outside the box.
UBOOL FoldAndMark(const FGloamElementChange* _Pending, INT _Count, const FGloamElementCellBox& _Box, const FBoxNumbering& _Numbering,
                  FBatchRun* _Runs, FSortKey* _Order, INT& _OutRuns, FFoldScratch* _Scratch) {
  const INT Words = (INT)((_Numbering.Cells + 63) / 64);
  QWORD* Marks = GMainThreadMemStack.New<QWORD>(Words, MEM_Zeroed);
  // Per number, read only where its bit is set: the first and the last run seen.
  using FEnds = FFoldScratch::FEnds;
  FEnds* Ends = _Scratch ? FFoldScratch::Grow(_Scratch->Ends, _Scratch->MaxEnds, (INT)_Numbering.Cells)
                         : GMainThreadMemStack.New<FEnds>((INT)_Numbering.Cells);
  INT* NextRun = _Scratch ? FFoldScratch::Grow(_Scratch->Links, _Scratch->MaxLinks, _Count) : GMainThreadMemStack.New<INT>(_Count);
  // Some cell has more than one run.
  UBOOL bLinked = FALSE;
  const INT Runs = FoldRunsInBox(_Pending, _Count, _Box, _Numbering, _Runs, [&](DWORD _Key, INT _Run, UBOOL _bOutside) {
    if (_bOutside) return FALSE;
    NextRun[_Run] = INDEX_NONE;
    QWORD& Word = Marks[_Key >> 6];
    const QWORD Bit = QWORD(1) << (_Key & 63);
    if (Word & Bit) {
      NextRun[Ends[_Key].Last] = _Run;
      Ends[_Key].Last = _Run;
      bLinked = TRUE;
    } else {
      Ends[_Key] = FEnds{_Run, _Run};
    }
    Word |= Bit;
    return TRUE;
  });
  if (Runs == INDEX_NONE) return FALSE;
  INT Sorted = 0;
  if (!bLinked) {
    // One run per cell: no links to follow.
    for (INT Word = 0; Word < Words; ++Word) {
      for (QWORD Bits = Marks[Word]; Bits; Bits &= Bits - 1) {
        const DWORD Key = (DWORD)(Word * 64 + std::countr_zero(Bits));
        _Order[Sorted++] = FSortKey{Key, Ends[Key].First};
      }
    }
    _OutRuns = Runs;
    return TRUE;
  }
  for (INT Word = 0; Word < Words; ++Word) {
    for (QWORD Bits = Marks[Word]; Bits; Bits &= Bits - 1) {
      const DWORD Key = (DWORD)(Word * 64 + std::countr_zero(Bits));
      for (INT At = Ends[Key].First; At != INDEX_NONE; At = NextRun[At]) _Order[Sorted++] = FSortKey{Key, At};
    }
  }
  _OutRuns = Runs;
  return TRUE;
}

// Counting passes, which keep queue order within a cell. Answers the sorted array (_Keys or
// _Scratch).
const FSortKey* SortByDigits(FSortKey* _Keys, FSortKey* _Scratch, INT _Count, INT (*_Counts)[256], const FBoxNumbering& _Numbering) {
  FSortKey* From = _Keys;
  FSortKey* To = _Scratch;
  const INT Buckets = 1 << _Numbering.Bits;
  const DWORD Digit = (DWORD)Buckets - 1;
  for (INT Pass = 0; Pass < _Numbering.Passes; ++Pass) {
    INT* Counts = _Counts[Pass];
    const INT Shift = _Numbering.Bits * Pass;
    // Every key has this digit alike: the pass would change nothing.
    if (Counts[(From[0].Key >> Shift) & Digit] == _Count) continue;
    INT Sum = 0;
    for (INT Bucket = 0; Bucket < Buckets; ++Bucket) {
      const INT Here = Counts[Bucket];
      Counts[Bucket] = Sum;
      Sum += Here;
    }
    for (INT Index = 0; Index < _Count; ++Index) {
      const FSortKey Key = From[Index];
      To[Counts[(Key.Key >> Shift) & Digit]++] = Key;
    }
    std::swap(From, To);
  }
  return From;
}

// The batch's runs in the order of their cells, queue order within a cell, on the frame stack.
// _Box (when known) holds every record's cell.
FFoldedBatch FoldBatch(const FGloamElementChange* _Pending, INT _Count, const FGloamElementCellBox* _Box, FFoldScratch* _Scratch) {
  FFoldedBatch Batch;
  Batch.Runs = _Scratch ? FFoldScratch::Grow(_Scratch->Runs, _Scratch->MaxRuns, _Count) : GMainThreadMemStack.New<FBatchRun>(_Count);
  FSortKey* Keys = GMainThreadMemStack.New<FSortKey>(_Count);
  // A frame's batch is numbered within its box and sorted by that number.
  auto SortInBox = [&](const FGloamElementCellBox& _In) -> UBOOL {
    FBoxNumbering Numbering;
    if (!NumberBox(_In, Numbering)) return FALSE;
    Batch.bPackable = CanPackCell(_In.MinI, _In.MinJ, _In.MinK) && CanPackCell(_In.MaxI, _In.MaxJ, _In.MaxK);
    if (CanMarkBox(Numbering, _Count)) {
      if (!FoldAndMark(_Pending, _Count, _In, Numbering, Batch.Runs, Keys, Batch.NumRuns, _Scratch)) return FALSE;
      Batch.Order = Keys;
      return TRUE;
    }
    INT Counts[4][256];
    UBOOL bInside = FALSE;
    switch (Numbering.Passes) {
      case 1: bInside = FoldInBox<1>(_Pending, _Count, _In, Numbering, Batch.Runs, Keys, Batch.NumRuns, Counts); break;
      case 2: bInside = FoldInBox<2>(_Pending, _Count, _In, Numbering, Batch.Runs, Keys, Batch.NumRuns, Counts); break;
      case 3: bInside = FoldInBox<3>(_Pending, _Count, _In, Numbering, Batch.Runs, Keys, Batch.NumRuns, Counts); break;
      default: bInside = FoldInBox<4>(_Pending, _Count, _In, Numbering, Batch.Runs, Keys, Batch.NumRuns, Counts); break;
    }
    if (!bInside) return FALSE;
    Batch.Order = SortByDigits(Keys, GMainThreadMemStack.New<FSortKey>(Batch.NumRuns), Batch.NumRuns, Counts, Numbering);
    return TRUE;
  };
  if (_Count >= 64) {
    if (_Box && SortInBox(*_Box)) return Batch;
    // No box, or one that misses a record (the array was changed other than by the queue).
    if (SortInBox(MeasureBatch(_Pending, _Count))) return Batch;
  }
  // A small batch, or one spread too wide for the counting passes: its runs sorted by cell and
  // queue order, their cells then numbered in turn.
  Batch.bPackable = FALSE;
  INT Runs = 0;
  FBatchRun Run;
  for (INT Index = 0; Index < _Count; ++Index) {
    const FGloamElementChange& Change = _Pending[Index];
    if (Index > 0 && CompareCells(_Pending[Run.First], Change) == 0) {
      ExtendRun(Run, Change);
      continue;
    }
    if (Index > 0) Batch.Runs[Runs++] = Run;
    StartRun(Run, Change, Index);
  }
  if (_Count > 0) Batch.Runs[Runs++] = Run;
  Batch.NumRuns = Runs;
  INT* Order = GMainThreadMemStack.New<INT>(Batch.NumRuns);
  for (INT Run = 0; Run < Batch.NumRuns; ++Run) Order[Run] = Run;
  std::sort(Order, Order + Batch.NumRuns, [&](INT _A, INT _B) {
    const INT ByCell = CompareCells(_Pending[Batch.Runs[_A].First], _Pending[Batch.Runs[_B].First]);
    return ByCell != 0 ? ByCell < 0 : _A < _B;
  });
  DWORD Cell = 0;
  for (INT Index = 0; Index < Batch.NumRuns; ++Index) {
    if (Index > 0 && CompareCells(_Pending[Batch.Runs[Order[Index - 1]].First], _Pending[Batch.Runs[Order[Index]].First]) != 0) ++Cell;
    Keys[Index] = FSortKey{Cell, Order[Index]};
  }
  Batch.Order = Keys;
  return Batch;
}

// Once the cells have kept their places through a merge, mCellHints holds a table of the cells'
// places by key, so that a batch's cells are found without a search: open addressing, at most
// half full. A slot holds a place + 1 above 12 bits of the key's hash (0 is free), so that one
// read of the table finds a cell; a hash that agrees by chance is caught by the cell itself. The
// next layout of the cells drops the table with the keys.
constexpr INT HintTagBits = 12;
constexpr INT MaxHintedCells = (1 << (32 - HintTagBits)) - 2;
INT HintBits(INT _Cells) { return Max<INT>(4, (INT)std::bit_width((QWORD)_Cells * 2 - 1)); }
QWORD HintHash(QWORD _Key) { return _Key * 0x9E3779B97F4A7C15ull; }
DWORD HintSlot(QWORD _Hash, INT _Bits) { return (DWORD)(_Hash >> (64 - _Bits)); }
DWORD HintTag(QWORD _Hash) { return (DWORD)_Hash & ((1u << HintTagBits) - 1); }

// Whether the keys are those of the cells' present layout.
UBOOL HasCellKeys(INT _Cells, const TArray<QWORD>& _Keys) { return _Keys.Num() == _Cells; }

void AddCellHints(TArray<DWORD>& _Hints, const TArray<QWORD>& _Keys, INT _Cells) {
  if (_Cells == 0 || _Cells > MaxHintedCells || _Keys.Num() != _Cells) return;
  const INT Bits = HintBits(_Cells);
  // A table already there is this layout's: every new layout drops it.
  if (_Hints.Num() == (1 << Bits)) return;
  _Hints.Reset();
  const DWORD Mask = (1u << Bits) - 1;
  _Hints.AddZeroed(1 << Bits);
  DWORD* Table = _Hints.GetData();
  for (INT Index = 0; Index < _Cells; ++Index) {
    const QWORD Hash = HintHash(_Keys[Index]);
    DWORD Slot = HintSlot(Hash, Bits);
    while (Table[Slot] != 0) Slot = (Slot + 1) & Mask;
    Table[Slot] = (((DWORD)Index + 1) << HintTagBits) | HintTag(Hash);
  }
}

// The table of the cells' places by key, as a merge reads it.
struct FCellHints {
  const DWORD* Table = nullptr;
  INT Bits = 0;
  DWORD Mask = 0;

  FCellHints(INT _Cells, const TArray<QWORD>& _Keys, const TArray<DWORD>& _Hints) {
    if (_Cells == 0 || _Keys.Num() != _Cells || _Hints.Num() != (1 << HintBits(_Cells))) return;
    Table = _Hints.GetData();
    Bits = HintBits(_Cells);
    Mask = (1u << Bits) - 1;
  }
  // The cell's likely place (the caller checks the cell there), or -1 for a cell that is not
  // there (or no table).
  INT Find(INT _I, INT _J, INT _K) const { return CanPackCell(_I, _J, _K) ? FindPacked(_I, _J, _K) : INDEX_NONE; }
  // Find for a cell known to pack.
  INT FindPacked(INT _I, INT _J, INT _K) const { return Table ? FindInTable(_I, _J, _K) : INDEX_NONE; }
  // FindPacked where there is a table.
  INT FindInTable(INT _I, INT _J, INT _K) const {
    const QWORD Hash = HintHash(PackCell(_I, _J, _K));
    const DWORD Tag = HintTag(Hash);
    for (DWORD Slot = HintSlot(Hash, Bits);; Slot = (Slot + 1) & Mask) {
      const DWORD Hint = Table[Slot];
      if (Hint == 0) return INDEX_NONE;
      if ((Hint & ((1u << HintTagBits) - 1)) == Tag) return (INT)(Hint >> HintTagBits) - 1;
    }
  }
};

// The nodes of a run's later records, combined in turn into _Nodes (the first record's list).
FGloamElementListenerNode* CombineLaterNodes(FGloamElementChange* _Pending, const FBatchRun& _Run, INT _From,
                                             FGloamElementListenerNode* _Nodes) {
  for (INT Index = _From, End = _Run.First + _Run.Count; Index < End; ++Index) {
    if (_Pending[Index].Listeners) {
      CombineNodes(_Nodes, _Pending[Index].Listeners);
      _Pending[Index].Listeners = nullptr;
    }
  }
  return _Nodes;
}

struct FCombinedRuns {
  INT Next;
  FGloamElementListenerNode* Nodes;
};

// The cell's later runs (from _Next on, while their key is the one before _Next) added into
// _Into, their nodes combined into _Nodes. Out of the way of the usual batch, whose cells have one run each.
[[gnu::noinline]] FCombinedRuns CombineLaterRuns(FGloamElementChange* _Pending, FBatchRun* _Runs, const FSortKey* _Order, INT _Next,
                                                 INT _NumKeys, FBatchRun& _Into, FGloamElementListenerNode* _Nodes) {
  const DWORD Key = _Order[_Next - 1].Key;
  for (; _Next < _NumKeys && _Order[_Next].Key == Key; ++_Next) {
    const FBatchRun& Later = _Runs[_Order[_Next].Run];
    _Into.Low += Later.Low;
    _Into.High += Later.High;
    if (Later.Nodes) _Nodes = CombineLaterNodes(_Pending, Later, Later.First, _Nodes);
  }
  return FCombinedRuns{_Next, _Nodes};
}

}  // namespace

void UGloamElementInteractionManager::RebuildCellKeys() {
  mCellKeys.Reset();
  mCellHints.Reset();
  mbCellsBeyondKeys = FALSE;
  for (const FGloamElementCell& Cell : mCells) {
    if (!CanPackCell(Cell.I, Cell.J, Cell.K)) {
      mCellKeys.Reset();
      mbCellsBeyondKeys = TRUE;
      return;
    }
    mCellKeys.AddItem(PackCell(Cell.I, Cell.J, Cell.K));
  }
}

INT UGloamElementInteractionManager::FindCellFrom(INT _From, const FGloamElementChange& _Change) const {
  const INT Num = mCells.Num();
  if (HasCellKeys(Num, mCellKeys) && CanPackCell(_Change.I, _Change.J, _Change.K)) {
    const QWORD* Keys = mCellKeys.GetData();
    const QWORD Key = PackCell(_Change.I, _Change.J, _Change.K);
    // The batch's next cell usually lies a little way on: steps doubling from the last one, then
    // a binary search of the last step.
    INT Low = _From, High = _From, Step = 1;
    while (High < Num && Keys[High] < Key) {
      Low = High + 1;
      High = Step >= Num - _From ? Num : _From + Step;
      Step *= 2;
    }
    return (INT)(std::lower_bound(Keys + Low, Keys + High, Key) - Keys);
  }
  return (INT)(std::lower_bound(mCells.begin() + _From, mCells.end(), _Change,
                                [](const FGloamElementCell& _A, const FGloamElementCell& _B) { return CompareCells(_A, _B) < 0; }) -
               mCells.begin());
}

void UGloamElementInteractionManager::MergePendingChanges() {
  // A burning mesh told of a cell may queue changes while the batch merges: they wait for the
  // next tick in the emptied queue. The two arrays trade places to keep their memory.
  TArray<FGloamElementChange> Pending = std::move(mPendingChanges);
  mPendingChanges = std::move(mMergeScratch);
  mPendingChanges.Reset();

  // The batch's box is its own: changes queued while it merges start another.
  const FGloamElementCellBox Batch = mPendingBox;
  const UBOOL bBoxed = mPendingBoxRecords == Pending.Num();
  mPendingBox = FGloamElementCellBox();
  mPendingBoxRecords = 0;

  // The records stay where they were queued: each run of a cell's consecutive records is added
  // up as it is read, and a small key per run is sorted, by cell and then by queue order (a later
  // node meets an earlier equal one as the queue had them).
  FMemMark Mark(GMainThreadMemStack);
  const FFoldScratchLease Scratch;
  const FFoldedBatch Folded = FoldBatch(Pending.GetData(), Pending.Num(), bBoxed ? &Batch : nullptr, Scratch.Scratch);
  const INT NumKeys = Folded.NumRuns;
  const FSortKey* Order = Folded.Order;
  if (!HasCellKeys(mCells.Num(), mCellKeys) && !mbCellsBeyondKeys) RebuildCellKeys();
  const FCellHints Hints(mCells.Num(), mCellKeys, mCellHints);

  // Each cell's runs are added up; those that add up to nothing (no counts, no listener left) are
  // dropped. A first pass combines them and looks each cell up in the table of places (lookups
  // that do not wait on one another); the second meets the cells: both the batch and the cells
  // are sorted, so a cell the table does not know is searched for on from the last one. Existing
  // cells change in place; only when cells come or go is the array laid out again. Every node
  // leaves its record on the way: into the cell's combined list, then the cell or a new cell.
  FCellChange* Changes = Scratch.Scratch ? FFoldScratch::Grow(Scratch.Scratch->Changes, Scratch.Scratch->MaxChanges, NumKeys)
                                        : GMainThreadMemStack.New<FCellChange>(Max(NumKeys, 1));
  FGloamElementChange* const Records = Pending.GetData();
  FBatchRun* const Runs = Folded.Runs;
  INT NumChanges = 0;
  // The pass comes in two forms: with the table and cells known to pack, and any other way.
  auto CombineRuns = [&](auto&& _FindHint) {
    for (INT Key = 0; Key < NumKeys;) {
      FBatchRun& Run = Runs[Order[Key].Run];
      // The first record's list as it is, the later records' nodes combined into it in turn. A run
      // of counts alone leaves its records unread.
      FGloamElementListenerNode* Nodes = nullptr;
      if (Run.Nodes) {
        FGloamElementChange& Change = Records[Run.First];
        Nodes = Change.Listeners;
        Change.Listeners = nullptr;
        if (Run.Nodes > (Nodes ? 1 : 0)) Nodes = CombineLaterNodes(Records, Run, Run.First + 1, Nodes);
      }
      INT Next = Key + 1;
      if (Next < NumKeys && Order[Next].Key == Order[Key].Key) {
        const FCombinedRuns Later = CombineLaterRuns(Records, Runs, Order, Next, NumKeys, Run, Nodes);
        Next = Later.Next;
        Nodes = Later.Nodes;
      }
      Key = Next;
      if (!Nodes && IsZero(Run.Low | Run.High)) continue;
      Changes[NumChanges++] = FCellChange{&Run, Nodes, _FindHint(Run.I, Run.J, Run.K)};
    }
  };
  if (Hints.Table && Folded.bPackable) CombineRuns([&Hints](INT _I, INT _J, INT _K) { return Hints.FindInTable(_I, _J, _K); });
  else CombineRuns([&Hints](INT _I, INT _J, INT _K) { return Hints.Find(_I, _J, _K); });

  TArray<FGloamElementCell> NewCells;
  INT Emptied = 0;
  INT From = 0;
  // The cells, and the cells this pass marks (added to the dirty list after it), in locals: the
  // compiler would read the arrays' ends again after every store to a cell.
  FGloamElementCell* Cells = mCells.GetData();
  const INT NumCells = mCells.Num();
  INT* Marked = Scratch.Scratch ? FFoldScratch::Grow(Scratch.Scratch->Marked, Scratch.Scratch->MaxMarked, NumChanges)
                                : GMainThreadMemStack.New<INT>(Max(NumChanges, 1));
  INT NumMarked = 0;
  DWORD MarkedDirty = 0;
  for (INT Index = 0; Index < NumChanges; ++Index) {
    const FCellChange& Change = Changes[Index];
    const FBatchRun& Combined = *Change.Run;
    FGloamElementListenerNode* Nodes = Change.Nodes;
    const INT Hinted = Change.Hinted;
    // The cell's i and j compared as one word, then k.
    static_assert(offsetof(FGloamElementCell, J) == offsetof(FGloamElementCell, I) + 4 &&
                  offsetof(FBatchRun, J) == offsetof(FBatchRun, I) + 4, "i, then j");
    QWORD CombinedIJ;
    std::memcpy(&CombinedIJ, &Combined.I, sizeof(CombinedIJ));
    const INT CombinedK = Combined.K;
    auto IsCellAt = [&](INT _Place) {
      const FGloamElementCell& Cell = Cells[_Place];
      QWORD CellIJ;
      std::memcpy(&CellIJ, &Cell.I, sizeof(CellIJ));
      return ((CellIJ ^ CombinedIJ) | (QWORD)(DWORD)(Cell.K ^ CombinedK)) == 0;
    };
    const UBOOL bHinted = Hinted >= From && IsCellAt(Hinted);
    From = bHinted ? Hinted : FindCellFrom(From, Records[Combined.First]);
    if (bHinted || (From < NumCells && IsCellAt(From))) {
      // The cell's words are read and written once each (the compiler would read them again
      // after every store to the cell).
      FGloamElementCell& Cell = Cells[From];
      const DWORD OldMask = Cell.ElementMask;
      const DWORD CounterMask = AddCounters(Cell, Combined.Low, Combined.High);
      // A change that carried a node calls the cell's listeners, as does a new mask.
      const UBOOL bCarriedNode = Nodes != nullptr;
      FGloamElementListenerNode* Listeners = Cell.Listeners;
      if (bCarriedNode) {
        CombineNodes(Listeners, Nodes);
        Cell.Listeners = Listeners;
      }
      DWORD NewMask = Listeners ? CounterMask | ELEMENTMASK_Listeners : CounterMask;
      Cell.ElementMask = NewMask;
      const UBOOL bChanged = NewMask != OldMask;
      if (bCarriedNode | (bChanged & (Listeners != nullptr))) {
        const DWORD Dirty = Cell.Dirty;
        // Written either way, counted only for a cell not marked yet.
        Marked[NumMarked] = From;
        NumMarked += (INT)(~Dirty & 1);
        Cell.Dirty = Dirty | 1;
        MarkedDirty = 1;
      }
      if (bChanged && (Cell.EnvironmentMask & ELEMENTENV_Fire)) {
        NotifyFireNearCell(Cell.GetCoords(), Cell.Point, FGloamElementState::Make(NewMask | Cell.EnvironmentMask | Cell.ExtraMask));
        // What a burning mesh does leaves the cells in place; the array is read again all the same.
        Cells = mCells.GetData();
        NewMask = Cell.ElementMask;
      }
      Emptied += NewMask == 0 ? 1 : 0;
      continue;
    }
    FGloamElementCell Cell;
    Cell.I = Combined.I;
    Cell.J = Combined.J;
    Cell.K = Combined.K;
    std::memcpy(Cell.Counters, &Combined.Low, sizeof(Combined.Low));
    std::memcpy(Cell.Counters + 8, &Combined.High, sizeof(Combined.High));
    Cell.Listeners = Nodes;
    Cell.Point = CellToWorld(Cell.I, Cell.J, Cell.K);
    Cell.ElementMask = NonZeroCounters(Combined.Low, Combined.High) | (Nodes ? ELEMENTMASK_Listeners : 0u);
    Cell.EnvironmentMask = QueryEnvironment(Cell.Point, nullptr, TRUE, CellExtent, CellRadius);
    Cell.ExtraMask = 0;
    // Marked below, once the cell has its place.
    Cell.Dirty = Cell.Listeners ? 1u : 0u;
    if ((Cell.ElementMask & ~ELEMENTMASK_Listeners) && (Cell.EnvironmentMask & ELEMENTENV_Fire)) {
      NotifyFireNearCell(Cell.GetCoords(), Cell.Point, FGloamElementState::Make(Cell.ElementMask | Cell.EnvironmentMask));
    }
    NewCells.AddItem(Cell);
    Cells = mCells.GetData();
  }
  if (NumMarked > 0) {
    // The pass marks cells in the grid's order, after any a burning mesh marked meanwhile.
    if (mDirtyCells.Num() > 0 && mDirtyCells.Last() > Marked[0]) mbDirtyCellsOutOfOrder = TRUE;
    std::memcpy(&mDirtyCells[mDirtyCells.Add(NumMarked)], Marked, sizeof(INT) * NumMarked);
  }
  mDirty |= MarkedDirty;
  // A frame's usual batch keeps its memory; an unusual one gives it back.
  if (Pending.Num() > 4096) Pending.Empty();
  else Pending.Reset();
  mMergeScratch = std::move(Pending);
  if (Emptied == 0 && NewCells.Num() == 0) {
    // The cells kept their places: the next batches find them by key. The table costs about as
    // much per cell as it saves per change found, so a batch small beside the grid goes without.
    if (!mbCellsBeyondKeys && (QWORD)NumKeys * 32 >= (QWORD)mCells.Num()) AddCellHints(mCellHints, mCellKeys, mCells.Num());
    return;
  }

  // Cells left with no element go; new ones take their sorted places. The dirty cells' indices
  // move with them.
  TArray<FGloamElementCell> Merged;
  Merged.Reserve(mCells.Num() - Emptied + NewCells.Num());
  mDirtyCells.Reset();
  mbDirtyCellsOutOfOrder = FALSE;
  mCellKeys.Reset();
  mCellHints.Reset();
  mbCellsBeyondKeys = FALSE;
  auto Keep = [&](const FGloamElementCell& _Cell) {
    if (_Cell.Dirty & 1) {
      mDirtyCells.AddItem(Merged.Num());
      mDirty |= 1;
    }
    if (!mbCellsBeyondKeys) {
      if (CanPackCell(_Cell.I, _Cell.J, _Cell.K)) {
        mCellKeys.AddItem(PackCell(_Cell.I, _Cell.J, _Cell.K));
      } else {
        mCellKeys.Reset();
        mbCellsBeyondKeys = TRUE;
      }
    }
    Merged.AddItem(_Cell);
  };
  INT Next = 0;
  for (const FGloamElementCell& Cell : mCells) {
    if (Cell.ElementMask == 0) continue;
    while (Next < NewCells.Num() && CompareCells(NewCells[Next], Cell) < 0) Keep(NewCells[Next++]);
    Keep(Cell);
  }
  while (Next < NewCells.Num()) Keep(NewCells[Next++]);
  mCells = std::move(Merged);
}

namespace {

using FListenerCall = ScriptPrivate::TScriptCall<void(FGloamElementState, INT)>;

// Whether the node's function was found for its object as it is; an object on its way out is
// unbound, as the delegate itself answers.
UBOOL IsNodeResolved(const FGloamElementListenerNode& _Node, const UObject* _Target) {
  return _Target && _Node.ResolvedFunction && _Node.ResolvedClass == _Target->GetClass() && !_Target->IsPendingKill();
}

}  // namespace

void UGloamElementInteractionManager::CallListener(UObject* _Self, FGloamElementListenerNode& _Node,
                                                   const FGloamElementState& _State) {
  static const FName NAME_ElementListener(TEXT("ElementListener"));
  using FCall = FListenerCall;
  UObject* Target = _Node.Delegate.Object;
  if (IsNodeResolved(_Node, Target)) {
    FCall::Run(Target, _Node.ResolvedFunction, _State, (INT)_Node.Value);
    return;
  }
  UFunction* Function = nullptr;
  if (!ScriptPrivate::ResolveDelegate(_Self, NAME_ElementListener, _Node.Delegate, FCall::Layout::Size, Target, Function)) return;
  if (_Node.Delegate.IsBound()) {
    _Node.ResolvedClass = Target->GetClass();
    _Node.ResolvedFunction = Function;
  }
  FCall::Run(Target, Function, _State, (INT)_Node.Value);
}

void UGloamElementInteractionManager::CallListeners() {
  // In the grid's order, whatever order the cells were marked in (the merge marks them in order).
  if (mbDirtyCellsOutOfOrder) std::sort(mDirtyCells.begin(), mDirtyCells.end());
  // A listener may queue changes, which wait for the next tick: the cells stay as they are.
  const INT NumDirty = mDirtyCells.Num();
  for (INT Dirty = 0; Dirty < NumDirty; ++Dirty) {
    const INT Index = mDirtyCells[Dirty];
    // The next cell's first node is fetched while this cell's listeners are called.
    if (Dirty + 1 < NumDirty) {
      if (const FGloamElementListenerNode* Ahead = mCells[mDirtyCells[Dirty + 1]].Listeners) __builtin_prefetch(Ahead);
    }
    if (!(mCells[Index].Dirty & 1)) continue;
    mCells[Index].Dirty &= ~1u;
    const FGloamElementCell& Cell = mCells[Index];
    const FGloamElementState State = FGloamElementState::Make(Cell.ElementMask | Cell.EnvironmentMask | Cell.ExtraMask);
    // A node whose function is known is called here (CallListener's first step), the others
    // through CallListener.
    for (FGloamElementListenerNode* Node = Cell.Listeners; Node; Node = Node->Next) {
      UObject* Target = Node->Delegate.Object;
      if (IsNodeResolved(*Node, Target)) FListenerCall::Run(Target, Node->ResolvedFunction, State, (INT)Node->Value);
      else CallListener(this, *Node, State);
    }
  }
  mDirtyCells.Reset();
  mbDirtyCellsOutOfOrder = FALSE;
  ClearDirty();
}

// == Element settings ================================================================================

INT UGloamElementInteractionManager::GetElementSettingsIndex(const FGloamElementState& _Element) {
  if (!_Element.IsValid()) return 15;
  static const INT Order[] = {5, 1, 7, 6, 4, 0, 3, 2, 8};
  for (const INT Bit : Order) {
    if (_Element.GetMask() & (1u << Bit)) return Bit;
  }
  return 15;
}

FGloamHitTypeSource UGloamElementInteractionManager::GetElementSettings(const FGloamElementState& _Element) const {
  return mSettings ? mSettings->mEntries[GetElementSettingsIndex(_Element)] : FGloamHitTypeSource();
}

UBOOL UGloamElementInteractionManager::IsExtinguishingElement(const FGloamElementState& _Element) {
  const DWORD Mask = _Element.GetMask();
  return (Mask & ((1u << 1) | (1u << 7))) && !(Mask & (1u << 5));
}

UBOOL UGloamElementInteractionManager::IsIgnitingElement(const FGloamElementState& _Element) {
  const DWORD Mask = _Element.GetMask();
  if (Mask & (1u << 5)) return TRUE;
  if (Mask & ((1u << 1) | (1u << 7))) return FALSE;
  return (Mask & ((1u << 6) | (1u << 4) | (1u << 3))) != 0;
}

// == Clouds and lifetime =============================================================================

void UGloamElementInteractionManager::RegisterCloud(AGloamLocalizedCloud* _Cloud) {
  if (_Cloud) mClouds.AddUniqueItem(_Cloud);
}

void UGloamElementInteractionManager::UnregisterCloud(AGloamLocalizedCloud* _Cloud) {
  mClouds.RemoveItem(_Cloud);
  if (mSpecialCloud == _Cloud) mSpecialCloud = nullptr;
}

AGloamLocalizedCloud* UGloamElementInteractionManager::FindCloudAt(const FVector& _Point) const {
  for (AGloamLocalizedCloud* Cloud : mClouds) {
    if (Cloud && !Cloud->IsPendingKill() && Cloud->HasCellAt(_Point)) return Cloud;
  }
  return nullptr;
}

void UGloamElementInteractionManager::RegisterActorsInPlay(UWorld* _World) {
  if (!_World) return;
  for (FActorIterator It(_World); It; ++It) {
    AActor* Actor = *It;
    if (!Actor || !Actor->bHasBegunPlay || Actor->IsPendingKillActor()) continue;
    // A volume's cells were sampled before its world was the current one, so nothing there was
    // solid to it: it samples them again now, then registers.
    auto* Volume = Cast<AGloamElementInteractionVolume>(Actor);
    const DWORD Registered = ELEMENTVOLUME_RegisteredEnabled | (ELEMENTVOLUME_RegisteredKind0 * 0xF);
    if (Volume && !(Volume->mVolumeFlags & Registered)) {
      Volume->UpdateCoveredCells();
      Volume->UpdateRegistration();
    }
    for (UActorComponent* Component : Actor->Components) {
      if (auto* Probes = Cast<UGloamElementProbeComponent>(Component)) Probes->ListenAll();
    }
  }
}

void UGloamElementInteractionManager::PostInitProperties() {
  Super::PostInitProperties();
  if (!HasAnyFlags(RF_ClassDefaultObject) && !mSettings) mSettings = ConstructObject<UGloamElementInteractionSettings>(this);
}

void UGloamElementInteractionManager::BeginDestroy() {
  for (FGloamElementChange& Change : mPendingChanges) FreeNodes(Change.Listeners);
  for (FGloamElementCell& Cell : mCells) FreeNodes(Cell.Listeners);
  mMergeScratch.Empty();
  mCellKeys.Empty();
  mCellHints.Empty();
  mDirtyCells.Empty();
  mbDirtyCellsOutOfOrder = FALSE;
  mClouds.Empty();
  mSpecialCloud = nullptr;
  mCells.Empty();
  mPendingChanges.Empty();
  mDirtyRegions.Empty();
  Super::BeginDestroy();
}

UGloamElementInteractionManager* UGloamElementInteractionManager::GetCurrent() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->ElementInteractionManager : nullptr;
}
