// A waypoint condition expression of ten operators over six waypoint variables, 10,000
// evaluations a run: with its result cached (the six watched variables unchanged), and compiled
// and evaluated every time (the cache missed). Beside them, the cache hit's peer written by hand
// (the same six variables read through the waypoint by their indices and compared with the values
// last seen), and the bare Boolean over values already at hand. The cache hit is meant to stay
// within 3 times its hand-written peer, and no evaluation allocates (the 128-node pool).
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointConditionExpression.h"
#include "TestLevelBuilder.h"
#include "UnCoreGlobals.h"
#include "Waypoint.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Evaluations = 10000;
// ^ || > && <= || && != && IsEven: ten operators; a, b, c Bool, n, m Int, f Float.
const TCHAR* const ExpressionText = TEXT("(a ^ b) || n > 3 && f <= 2.5 || c && m != 4 && IsEven(m)");

struct FExpressionScene {
  FTestLevelBuilder* Level = nullptr;
  AWaypoint* Waypoint = nullptr;
  UWaypointActionConditionExpression* Cached = nullptr;
  UWaypointActionConditionExpression* Uncached = nullptr;

  template <class T> T* Variable(const TCHAR* _Name) {
    T* New = ConstructObject<T>(Waypoint);
    New->mVariableName = FName(_Name);
    Waypoint->AddWaypointAttribute(New);
    return New;
  }

  UWaypointActionConditionExpression* Expression() {
    auto* Condition = ConstructObject<UWaypointActionConditionExpression>(Level->GetPackage());
    Condition->ExpressionText = ExpressionText;
    Condition->SetExpressionOwnerFromObject(Waypoint);
    return Condition;
  }

  FExpressionScene() {
    StartGameObjectSystem();
    GIsGame = TRUE;
    Level = new FTestLevelBuilder();
    Waypoint = Level->Spawn<AWaypoint>(FVector(0, 0, 0));
    Waypoint->mActionPath = ConstructObject<UActionPathObject>(Level->GetPackage());
    // Values that leave the first two alternatives false, so the whole expression is read.
    Variable<UWaypointVariableAttributeBool>(TEXT("a"))->mValue = TRUE;
    Variable<UWaypointVariableAttributeBool>(TEXT("b"))->mValue = TRUE;
    Variable<UWaypointVariableAttributeInt>(TEXT("n"))->mValue = 2;
    Variable<UWaypointVariableAttributeFloat>(TEXT("f"))->mValue = 1.5f;
    Variable<UWaypointVariableAttributeBool>(TEXT("c"))->mValue = TRUE;
    Variable<UWaypointVariableAttributeInt>(TEXT("m"))->mValue = 6;
    Cached = Expression();
    for (const TCHAR* Name : {TEXT("a"), TEXT("b"), TEXT("n"), TEXT("f"), TEXT("c"), TEXT("m")}) {
      FWaypointVariableSnapshotEntry Entry;
      Entry.mWaypoint = Waypoint;
      Entry.mAttributeIndex = Waypoint->FindAttribute(FName(Name));
      Cached->VariableSnapshot.AddItem(Entry);
    }
    Uncached = Expression();
  }
};

FExpressionScene& GetScene() {
  static FExpressionScene Scene;
  return Scene;
}

template <class TEvaluate> void Run(benchmark::State& _State, TEvaluate&& _Evaluate) {
  // Once first: the route's copies of the variables are made on first read.
  UBOOL bValue = _Evaluate();
  if (!bValue) _State.SkipWithError("the expression should hold");
  const long long Before = GAllocations;
  for (auto _ : _State) {
    for (int Index = 0; Index < Evaluations; ++Index) {
      bValue = _Evaluate();
      benchmark::DoNotOptimize(bValue);
    }
  }
  const double Count = double(_State.iterations()) * Evaluations;
  _State.counters["per_evaluation"] =
      benchmark::Counter(double(_State.iterations()) * Evaluations, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  _State.counters["allocations_per_evaluation"] = double(GAllocations - Before) / Count;
}

void BM_ExpressionCacheHit(benchmark::State& _State) {
  UWaypointActionConditionExpression* Condition = GetScene().Cached;
  Run(_State, [&] {
    UBOOL bValue = FALSE;
    Condition->GetValue(bValue, nullptr);
    return bValue;
  });
}
BENCHMARK(BM_ExpressionCacheHit)->Unit(benchmark::kMicrosecond);

void BM_ExpressionCompileAndEvaluate(benchmark::State& _State) {
  UWaypointActionConditionExpression* Condition = GetScene().Uncached;
  Run(_State, [&] {
    UBOOL bValue = FALSE;
    Condition->GetValue(bValue, nullptr);
    return bValue;
  });
}
BENCHMARK(BM_ExpressionCompileAndEvaluate)->Unit(benchmark::kMicrosecond);

// The variable found by name on the waypoint, the route's copy (for setting up the anchors).
template <class T> T* Read(AWaypoint* _Waypoint, FName _Name) {
  return static_cast<T*>(_Waypoint->GetWaypointAttribute(_Waypoint->FindAttribute(_Name), TRUE));
}

// The peer of the cache hit, written by hand: the six variables read through the waypoint by the
// indices the expression holds, each compared with the value last seen, the held result answered
// while none changed (and the Boolean worked out again when one did).
void BM_HandWrittenCachedOverWaypointVariables(benchmark::State& _State) {
  AWaypoint* Waypoint = GetScene().Waypoint;
  IWaypointInterface* Interface = InterfaceCast<IWaypointInterface>(Waypoint);
  INT Indices[6];
  DWORD Seen[6] = {};
  INT Slot = 0;
  for (const TCHAR* Name : {TEXT("a"), TEXT("b"), TEXT("n"), TEXT("f"), TEXT("c"), TEXT("m")}) Indices[Slot++] = Waypoint->FindAttribute(FName(Name));
  UBOOL bHeld = FALSE, bHeldValid = FALSE;
  Run(_State, [&]() -> UBOOL {
    benchmark::DoNotOptimize(Interface);
    DWORD Values[6];
    for (INT i = 0; i < 6; ++i) {
      UWaypointAttribute* Attribute = Interface->GetWaypointAttribute(Indices[i], TRUE);
      if (i == 2 || i == 5) Values[i] = (DWORD) static_cast<UWaypointVariableAttributeInt*>(Attribute)->mValue;
      else if (i == 3) Values[i] = *reinterpret_cast<const DWORD*>(&static_cast<UWaypointVariableAttributeFloat*>(Attribute)->mValue);
      else Values[i] = static_cast<UWaypointVariableAttributeBool*>(Attribute)->mValue != 0;
    }
    UBOOL bSame = bHeldValid;
    for (INT i = 0; i < 6; ++i) bSame &= Values[i] == Seen[i];
    if (bSame) return bHeld;
    for (INT i = 0; i < 6; ++i) Seen[i] = Values[i];
    const INT n = (INT)Values[2], m = (INT)Values[5];
    FLOAT f;
    appMemcpy(&f, &Values[3], sizeof(f));
    bHeld = (Values[0] != Values[1]) || (n > 3 && f <= 2.5f) || (Values[4] && m != 4 && (m & 1) == 0);
    bHeldValid = TRUE;
    return bHeld;
  });
}
BENCHMARK(BM_HandWrittenCachedOverWaypointVariables)->Unit(benchmark::kMicrosecond);

// The same Boolean over the six values already held: what no lookup at all costs.
void BM_HandWrittenOverHeldValues(benchmark::State& _State) {
  AWaypoint* Waypoint = GetScene().Waypoint;
  auto* a = Read<UWaypointVariableAttributeBool>(Waypoint, FName(TEXT("a")));
  auto* b = Read<UWaypointVariableAttributeBool>(Waypoint, FName(TEXT("b")));
  auto* n = Read<UWaypointVariableAttributeInt>(Waypoint, FName(TEXT("n")));
  auto* f = Read<UWaypointVariableAttributeFloat>(Waypoint, FName(TEXT("f")));
  auto* c = Read<UWaypointVariableAttributeBool>(Waypoint, FName(TEXT("c")));
  auto* m = Read<UWaypointVariableAttributeInt>(Waypoint, FName(TEXT("m")));
  Run(_State, [&]() -> UBOOL {
    benchmark::DoNotOptimize(a);
    return ((a->mValue != 0) != (b->mValue != 0)) || (n->mValue > 3 && f->mValue <= 2.5f) ||
           (c->mValue && m->mValue != 4 && (m->mValue & 1) == 0);
  });
}
BENCHMARK(BM_HandWrittenOverHeldValues)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
