// One frame of 50 NPCs' action requests and focus: each NPC runs one blocking and one non-blocking
// request through its executor's tick and has a noisy head focus following another NPC and a hips
// focus, updated through its focus management (per_npc is one NPC's share). Beside it the anchor:
// the bare state-machine updates of the same requests and the bare noise evaluations of the heads.
// The executor's frame reports the heap allocations it makes per iteration.
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "GloamFocusControlHead.h"
#include "GloamFocusControlHips.h"
#include "GloamPawnActionRequest.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnObject.h"

#include <benchmark/benchmark.h>

#include <vector>

// A request that keeps running: a little work per running update.
class UARBenchRequest : public UGloamPawnActionRequest {
  DECLARE_CLASS(UARBenchRequest, UGloamPawnActionRequest, 0, NPCRequestsBenchmark)

public:
  FLOAT mElapsed = 0.f;
  void UpdateRunning(FLOAT _DeltaTime) override { mElapsed += _DeltaTime; }
};
IMPLEMENT_CLASS(UARBenchRequest) {}

namespace {

constexpr INT NPCCount = 50;
constexpr FLOAT Frame = 1.f / 30.f;

void StartObjects() {
  static const bool bStarted = [] {
    StartGameObjectSystem();
    UObject::StaticRegisterNativePackage(TEXT("NPCRequestsBenchmark"),
                                         [](FNativePackageContents& P) { P.Class<UARBenchRequest>(); });
    return true;
  }();
  (void)bStarted;
}

struct FNPCs {
  FTestLevelBuilder Level{TEXT("NPCRequestsBenchmark")};
  std::vector<AGloamPawn_NPC*> NPCs;
  std::vector<UGloamPawnActionRequest*> Requests;
  std::vector<UGloamFocusControlHead*> Heads;
  bool bReady = true;

  FNPCs() {
    Level.AddFloor(FVector(0, 0, 0), 5000.f, 5000.f);
    Level.Build();
    for (INT i = 0; i < NPCCount; ++i) {
      const FVector At(-4000.f + (i % 10) * 800.f, -4000.f + (i / 10) * 800.f, 90.f);
      AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(
          Level.SpawnPawn(At, 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
      if (!NPC) {
        bReady = false;
        continue;
      }
      NPCs.push_back(NPC);
    }
    for (size_t i = 0; i < NPCs.size(); ++i) {
      AGloamPawn_NPC* NPC = NPCs[i];
      for (UBOOL bNonBlocking : {FALSE, TRUE}) {
        UARBenchRequest* Request = ConstructObject<UARBenchRequest>(NPC);
        Request->mbNonBlocking = bNonBlocking ? 1 : 0;
        if (!Request->Queue(NPC)) bReady = false;
        Requests.push_back(Request);
      }
      UGloamPawn_NPCFocusManagementComponent* Focus = NPC->GetFocusManager();
      UGloamFocusControlHead* Head = ConstructObject<UGloamFocusControlHead>(NPC);
      Head->Start(FName(TEXT("Bench")), NPCs[(i + 1) % NPCs.size()], UGloamFocusControlHead::NoLimit);
      Head->mNoiseAmplitude = 0.1f;
      Head->mNoiseFrequency = 0.4f;
      Head->mNoisePersistence = 0.3f;
      Focus->SetFocus(Head);
      UGloamFocusControlHips* Hips = ConstructObject<UGloamFocusControlHips>(NPC);
      Hips->AimAt(NPCs[(i + 2) % NPCs.size()], FVector(0, 0, 0), FName(TEXT("Bench")), nullptr);
      Focus->SetFocus(Hips);
      Heads.push_back(Head);
      // The first frame starts both requests.
      NPC->UpdateActionRequests(Frame);
    }
    for (UGloamPawnActionRequest* Request : Requests) {
      if (!Request->IsActive() || Request->GetState() != UGloamPawnActionRequest::ARSTATE_Running) bReady = false;
    }
  }
};

void Report(benchmark::State& State) {
  State.counters["npcs"] = NPCCount;
  State.counters["per_npc"] =
      benchmark::Counter((double)NPCCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RequestsAndFocusFrame(benchmark::State& State) {
  StartObjects();
  FNPCs NPCs;
  if (!NPCs.bReady) State.SkipWithError("the requests did not all start");
  long long Allocations = 0;
  for (auto _ : State) {
    const long long Before = GAllocations.load(std::memory_order_relaxed);
    for (AGloamPawn_NPC* NPC : NPCs.NPCs) {
      NPC->UpdateActionRequests(Frame);
      NPC->mFocusManager->Tick(Frame);
    }
    Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
  }
  State.counters["allocs_per_frame"] = benchmark::Counter((double)Allocations, benchmark::Counter::kAvgIterations);
  Report(State);
}
BENCHMARK(BM_RequestsAndFocusFrame)->Unit(benchmark::kMicrosecond);

// The anchor: the same requests' machine updates and the same heads' noise, nothing else.
void BM_BareMachinesAndHeadNoise(benchmark::State& State) {
  StartObjects();
  FNPCs NPCs;
  if (!NPCs.bReady) State.SkipWithError("the requests did not all start");
  FLOAT Time = 0.f;
  for (auto _ : State) {
    for (UGloamPawnActionRequest* Request : NPCs.Requests) benchmark::DoNotOptimize(Request->mFSM->Update(Frame));
    for (UGloamFocusControlHead* Head : NPCs.Heads) benchmark::DoNotOptimize(Head->ComputeNoiseRotation(Time));
    Time += Frame;
  }
  Report(State);
}
BENCHMARK(BM_BareMachinesAndHeadNoise)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
