// The element grid's frame: 5,000 cells, 500 changes queued per frame merged by the manager's
// tick, which then calls the listeners of the changed cells; beside a version that applies each
// change by itself to a std::map of cells and calls the listeners as it goes. A frame's changes:
// 450 counts, three each at 150 cells with a listener (a cloud's particle passing in and out),
// and 50 listener nodes, a second listener registering at 50 cells and withdrawing a frame later.
// The counter tick_us is the manager's tick alone (merge and listener calls), without the queuing.
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "GloamElements.h"
#include "UnClassBuilder.h"
#include "UnObject.h"
#include "UnObjPackage.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <tuple>

// Counts the callbacks it gets.
class UBenchElementListener : public UObject {
  DECLARE_CLASS(UBenchElementListener, UObject, 0, ElementManagerBenchmark)

public:
  NOT_REFLECTED INT Calls = 0;
  SCRIPT_NATIVE(void, OnCell, (FGloamElementState _State, INT _Value))
};
IMPLEMENT_CLASS(UBenchElementListener) { NATIVE(OnCell); }
void UBenchElementListener::OnCell(FGloamElementState /*_State*/, INT /*_Value*/) { ++Calls; }

namespace {

using FManager = UGloamElementInteractionManager;

constexpr INT GCellCount = 5000;
constexpr INT GChangesPerFrame = 500;

// The cells of a 25 x 20 x 10 block of the lattice.
FGloamElementCellCoords CellAt(INT _Index) { return FGloamElementCellCoords{_Index % 25, (_Index / 25) % 20, _Index / 500}; }

UBenchElementListener* GetListener() {
  static UBenchElementListener* Listener = [] {
    StartGameObjectSystem();
    UObject::StaticRegisterNativePackage(TEXT("ElementManagerBenchmark"),
                                         [](FNativePackageContents& P) { P.Class<UBenchElementListener>(); });
    auto* Made = ConstructObject<UBenchElementListener>(UObject::GetTransientPackage());
    Made->AddToRoot();
    return Made;
  }();
  return Listener;
}

// Made once, as a producer keeps its callback's name: a name looked up from text for every change
// would be the benchmark's cost, not the grid's.
const FScriptDelegate& ListenerDelegate() {
  static const FScriptDelegate Delegate = [] {
    UBenchElementListener* Listener = GetListener();  // starts the object system, names too
    return FScriptDelegate(Listener, FName(TEXT("OnCell")));
  }();
  return Delegate;
}

// The cells a frame's changes reach: counts at cells 0 to 149, three apiece, nodes at 150 to 199;
// spread over the grid.
constexpr INT GCountCells = 150;
constexpr INT GNodeCells = 50;
INT Spread(INT _Index) { return (_Index * 97) % GCellCount; }
// Change c of a frame: its cell, and its count (+1 -1 +1 in even frames, the reverse in odd ones:
// each flips the cell's mask, the frame as a whole once).
INT ChangeCell(INT _Change) {
  return _Change < 3 * GCountCells ? Spread(_Change / 3) : Spread(GCountCells + (_Change - 3 * GCountCells));
}
SWORD ChangeDelta(INT _Change, INT _Frame) {
  const SWORD Sign = (_Frame & 1) ? -1 : 1;
  return (_Change % 3 == 1) ? (SWORD)-Sign : Sign;
}
UBOOL IsNodeChange(INT _Change) { return _Change >= 3 * GCountCells; }
constexpr DWORD GSecondListener = 1000;

void BM_ElementManagerFrame(benchmark::State& State) {
  UBenchElementListener* Listener = GetListener();
  auto* Manager = ConstructObject<FManager>(UObject::GetTransientPackage());
  Manager->AddToRoot();
  // Every cell holds one element, so that none comes or goes.
  TArray<FGloamElementCellCoords> All;
  for (INT Index = 0; Index < GCellCount; ++Index) All.AddItem(CellAt(Index));
  FGloamElementChange Base;
  Base.Counters[3] = 1;
  Manager->QueueChange(All, Base);
  // The counted cells' own listeners.
  for (INT Index = 0; Index < GCountCells; ++Index) {
    TArray<FGloamElementCellCoords> At;
    At.AddItem(CellAt(Spread(Index)));
    FGloamElementChange Node;
    FManager::MakeListenerChange(Node, ListenerDelegate(), (DWORD)Index);
    Manager->QueueChange(At, Node);
  }
  Manager->Tick(0.f);
  Listener->Calls = 0;
  INT Frame = 0;
  TArray<FGloamElementCellCoords> One;
  One.AddItem(FGloamElementCellCoords());
  // The tick alone (the merge and the listener calls), beside the whole frame.
  double TickSeconds = 0.0;
  const long long AllocationsBefore = GAllocations.load();
  for (auto _ : State) {
    for (INT Change = 0; Change < GChangesPerFrame; ++Change) {
      One[0] = CellAt(ChangeCell(Change));
      FGloamElementChange Record;
      if (IsNodeChange(Change)) FManager::MakeListenerChange(Record, ListenerDelegate(), GSecondListener + (DWORD)Change);
      else Record.Counters[7] = ChangeDelta(Change, Frame);
      Manager->QueueChange(One, Record);
    }
    const auto TickStart = std::chrono::steady_clock::now();
    Manager->Tick(0.f);
    TickSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - TickStart).count();
    ++Frame;
  }
  State.counters["heap_allocs_per_frame"] = static_cast<double>(GAllocations.load() - AllocationsBefore) / Frame;
  State.counters["tick_us"] = TickSeconds * 1e6 / static_cast<double>(Frame);
  State.counters["cells"] = static_cast<double>(Manager->mCells.Num());
  State.counters["calls/frame"] = static_cast<double>(Listener->Calls) / static_cast<double>(Frame);
  Listener->Calls = 0;
  Manager->RemoveFromRoot();
}
BENCHMARK(BM_ElementManagerFrame)->Unit(benchmark::kMicrosecond);

// Each change straight into a std::map of cells: counts added, the node registered or withdrawn,
// the mask made again, and the cell's listeners called when it changed or the change carried a node.
// The cells, their masks, the listener nodes and the listener calls are the grid's own, so that
// only the way the changes are applied differs.
using FMapCell = FGloamElementCell;

// A node made and freed as the grid makes and frees them.
FGloamElementListenerNode* MakeNode(DWORD _Value) {
  FGloamElementChange Change;
  FManager::MakeListenerChange(Change, ListenerDelegate(), _Value);
  return Change.Listeners;
}
void FreeNode(FGloamElementListenerNode* _Node) {
  FGloamElementChange Change;
  Change.Listeners = _Node;
  FManager::ReleaseChange(Change);
}

void CallCell(UObject* _Self, const FMapCell& _Cell) {
  const FGloamElementState State = FGloamElementState::Make(_Cell.ElementMask);
  for (FGloamElementListenerNode* Node = _Cell.Listeners; Node; Node = Node->Next) FManager::CallListener(_Self, *Node, State);
}

void BM_MapOneByOneFrame(benchmark::State& State) {
  UBenchElementListener* Listener = GetListener();
  std::map<std::tuple<INT, INT, INT>, FMapCell> Cells;
  for (INT Index = 0; Index < GCellCount; ++Index) {
    const FGloamElementCellCoords At = CellAt(Index);
    FMapCell& Cell = Cells[std::make_tuple(At.I, At.J, At.K)];
    Cell.Counters[3] = 1;
    Cell.ElementMask = Cell.ComputeElementMask();
  }
  for (INT Index = 0; Index < GCountCells; ++Index) {
    const FGloamElementCellCoords At = CellAt(Spread(Index));
    FMapCell& Cell = Cells[std::make_tuple(At.I, At.J, At.K)];
    Cell.Listeners = MakeNode((DWORD)Index);
    Cell.ElementMask = Cell.ComputeElementMask();
  }
  Listener->Calls = 0;
  INT Frame = 0;
  const long long AllocationsBefore = GAllocations.load();
  for (auto _ : State) {
    for (INT Change = 0; Change < GChangesPerFrame; ++Change) {
      const FGloamElementCellCoords At = CellAt(ChangeCell(Change));
      FMapCell& Cell = Cells[std::make_tuple(At.I, At.J, At.K)];
      const DWORD Old = Cell.ElementMask;
      UBOOL bNode = FALSE;
      if (IsNodeChange(Change)) {
        bNode = TRUE;
        FGloamElementListenerNode* Node = MakeNode(GSecondListener + (DWORD)Change);
        FGloamElementListenerNode** Link = &Cell.Listeners;
        UBOOL bCancelled = FALSE;
        while (*Link) {
          if ((*Link)->Matches(*Node)) {
            FGloamElementListenerNode* Equal = *Link;
            *Link = Equal->Next;
            Equal->Next = nullptr;
            FreeNode(Equal);
            FreeNode(Node);
            bCancelled = TRUE;
            break;
          }
          Link = &(*Link)->Next;
        }
        if (!bCancelled) *Link = Node;
      } else {
        Cell.Counters[7] = (SWORD)(Cell.Counters[7] + ChangeDelta(Change, Frame));
      }
      Cell.ElementMask = Cell.ComputeElementMask();
      if (bNode || Cell.ElementMask != Old) CallCell(Listener, Cell);
    }
    ++Frame;
  }
  State.counters["heap_allocs_per_frame"] = static_cast<double>(GAllocations.load() - AllocationsBefore) / Frame;
  State.counters["cells"] = static_cast<double>(Cells.size());
  State.counters["calls/frame"] = static_cast<double>(Listener->Calls) / static_cast<double>(Frame);
  Listener->Calls = 0;
  for (auto& [Key, Cell] : Cells) {
    FreeNode(Cell.Listeners);
    Cell.Listeners = nullptr;
  }
}
BENCHMARK(BM_MapOneByOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
