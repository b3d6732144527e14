// The game's hierarchical state machine under load: 200 machines of 5 states each, every machine
// making one transition a tick (pushes and replaces in turn), with the states built in the
// machine's own pool; beside it the same cycle on plain new/delete states as the anchor. Reports
// the time per transition and the heap allocations per tick once running.
#include "GameStateMachineBase.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

std::atomic<long long> GAllocations{0};

}  // namespace

void* operator new(std::size_t _Size) {
  ++GAllocations;
  if (void* Memory = std::malloc(_Size ? _Size : 1)) return Memory;
  throw std::bad_alloc();
}
void operator delete(void* _Memory) noexcept { std::free(_Memory); }
void operator delete(void* _Memory, std::size_t) noexcept { std::free(_Memory); }

namespace {

constexpr int NumMachines = 200;

// -- On the machine: S1 (root) pushes S2; S2 becomes S3; S3 pushes S4; S4 becomes S5; once S5 is
// settled the root pushes S2 again over S3 and S5.

class FBenchStateBase : public FGameState {
public:
  using FGameState::FGameState;
  void PostUpdate(FLOAT) override { bSettled = TRUE; }
  UBOOL bSettled = FALSE;
};

class FBenchS5 : public FBenchStateBase {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FBenchStateBase::FBenchStateBase;
};
class FBenchS4 : public FBenchStateBase {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FBenchStateBase::FBenchStateBase;
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = bSettled ? FGameStateTransition::Replace(&ConstructGameState<FBenchS5>) : FGameStateTransition();
  }
};
class FBenchS3 : public FBenchStateBase {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FBenchStateBase::FBenchStateBase;
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = bSettled && !GetChild() ? FGameStateTransition::OpenChild(&ConstructGameState<FBenchS4>) : FGameStateTransition();
  }
};
class FBenchS2 : public FBenchStateBase {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FBenchStateBase::FBenchStateBase;
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = bSettled ? FGameStateTransition::Replace(&ConstructGameState<FBenchS3>) : FGameStateTransition();
  }
};
class FBenchS1 : public FGameState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGameState::FGameState;
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    const FGameState* Top = GetMachine().GetTopState();
    const UBOOL bRestart = Top != this && Top->GetStateTypeId() == FBenchS5::StaticStateTypeId() &&
                           static_cast<const FBenchStateBase*>(Top)->bSettled;
    _Out = !GetChild() || bRestart ? FGameStateTransition::OpenChild(&ConstructGameState<FBenchS2>) : FGameStateTransition();
  }
};

void BM_StateMachinePool(benchmark::State& _State) {
  std::vector<std::unique_ptr<FGameStateMachine>> Machines;
  for (int Index = 0; Index < NumMachines; ++Index) {
    Machines.push_back(std::make_unique<FGameStateMachine>());
    Machines.back()->Start(FGameStateMachineDesc{&ConstructGameState<FBenchS1>}, nullptr, 1024);
  }
  // Warm up: every page the cycle needs is made.
  for (int Tick = 0; Tick < 20; ++Tick) {
    for (auto& Machine : Machines) Machine->Tick(1.f / 30.f);
  }
  long long Transitions = 0, Ticks = 0;
  const long long AllocationsBefore = GAllocations.load();
  for (auto _ : _State) {
    for (auto& Machine : Machines) Transitions += Machine->Tick(1.f / 30.f) ? 1 : 0;
    ++Ticks;
  }
  const long long Allocations = GAllocations.load() - AllocationsBefore;
  _State.SetItemsProcessed(Transitions);
  _State.counters["per_transition"] = benchmark::Counter((double)Transitions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  _State.counters["allocs_per_tick"] = Ticks ? (double)Allocations / (double)Ticks : 0.0;
}
BENCHMARK(BM_StateMachinePool);

// -- The anchor: the same cycle on a plain stack of heap states.

struct FPlainState {
  virtual ~FPlainState() = default;
  int Kind = 0;
  bool bSettled = false;
};

struct FPlainMachine {
  std::vector<FPlainState*> Stack;
  ~FPlainMachine() {
    for (FPlainState* State : Stack) delete State;
  }
  void Enter(int _Kind) {
    FPlainState* State = new FPlainState();
    State->Kind = _Kind;
    Stack.push_back(State);
  }
  void PopTo(size_t _Depth) {
    while (Stack.size() > _Depth) {
      delete Stack.back();
      Stack.pop_back();
    }
  }
  bool Tick() {
    bool bTransitioned = false;
    for (size_t Index = 0; Index < Stack.size(); ++Index) {
      FPlainState* State = Stack[Index];
      const FPlainState* Top = Stack.back();
      if (State->Kind == 1 && (Stack.size() == 1 || (Top->Kind == 5 && Top->bSettled))) {
        PopTo(Index + 1);
        Enter(2);
        bTransitioned = true;
        break;
      }
      if ((State->Kind == 2 || State->Kind == 4) && State->bSettled) {
        const int Next = State->Kind + 1;
        PopTo(Index);
        Enter(Next);
        bTransitioned = true;
        break;
      }
      if (State->Kind == 3 && State->bSettled && Index + 1 == Stack.size()) {
        Enter(4);
        bTransitioned = true;
        break;
      }
    }
    for (FPlainState* State : Stack) State->bSettled = true;
    return bTransitioned;
  }
};

void BM_StateMachineNewDelete(benchmark::State& _State) {
  std::vector<std::unique_ptr<FPlainMachine>> Machines;
  for (int Index = 0; Index < NumMachines; ++Index) {
    Machines.push_back(std::make_unique<FPlainMachine>());
    Machines.back()->Stack.reserve(8);
    Machines.back()->Enter(1);
  }
  long long Transitions = 0;
  for (auto _ : _State) {
    for (auto& Machine : Machines) Transitions += Machine->Tick() ? 1 : 0;
  }
  _State.SetItemsProcessed(Transitions);
  _State.counters["per_transition"] = benchmark::Counter((double)Transitions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StateMachineNewDelete);

}  // namespace

BENCHMARK_MAIN();
