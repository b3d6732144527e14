// The player input's arbitration, one input frame an iteration: the hero's 66-entry action table
// with 10 actions requested (some available, some refused), gathered through the 3C machine,
// resolved, sorted and offered to the 3C manager. Reports the heap allocations per frame once
// running (steady state: none); beside it the hero's "3C" tick with ten events.
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamActionRequest.h"
#include "GameStateMachineBase.h"
#include "GloamActionMapManager.h"
#include "GloamGameNatives.h"
#include "GloamHeroSettings.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnObject.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>


// Holds the benchmark's requested actions.
class UBenchHeldActionMap : public UGloamActionMapManager {
  DECLARE_CLASS(UBenchHeldActionMap, UGloamActionMapManager, CLASS_Transient, PlayerInputBenchmark)

public:
  TArray<FName> Held;
  UBOOL IsActionRequested(FName _Action) override { return Held.ContainsItem(_Action); }
  FLOAT GetAnalogAction(FName) override { return 0.f; }
  UBOOL IsActionLocked(FName) override { return FALSE; }
};
IMPLEMENT_CLASS(UBenchHeldActionMap) {}

namespace {

constexpr FLOAT Frame = 1.f / 30.f;

void StartObjects() {
  static const bool bStarted = [] {
    StartGameObjectSystem();
    UObject::StaticRegisterNativePackage(TEXT("PlayerInputBenchmark"),
                                         [](FNativePackageContents& P) { P.Class<UBenchHeldActionMap>(); });
    GDeltaTime = Frame;
    return true;
  }();
  (void)bStarted;
}

void BM_InternalPlayerInput(benchmark::State& State) {
  StartObjects();
  FTestLevelBuilder Level(TEXT("PlayerInputBenchmarkMap"));
  Level.AddFloor(FVector(0.f, 0.f, 0.f), 2000.f, 2000.f);
  Level.Build();
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(
      FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
  AGloamPlayerController* PC = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
  if (!PC || !Hero->m3CComponentManager) {
    State.SkipWithError("no hero with a player controller");
    return;
  }
  Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
  Hero->Health = 100;
  UBenchHeldActionMap* Map = ConstructObject<UBenchHeldActionMap>(PC);
  PC->mActionMapManager = Map;
  PC->InitActionRequestDelegates();
  UGloamPlayerInput* Input = ConstructObject<UGloamPlayerInput>(PC);
  // Ten requests: always-available ones, rule-bound ones the hero refuses, and one the root takes.
  for (const TCHAR* Name : {TEXT("Cancel"), TEXT("ToggleFocusMode"), TEXT("ToggleZoom"), TEXT("SkipCinematic"),
                            TEXT("Rush_Enter"), TEXT("Dash"), TEXT("Crouch_Exit"), TEXT("TakeOutBow"),
                            TEXT("QuickSelectWeapon01"), TEXT("Shout")}) {
    PC->RequestedActions.AddItem(FName(Name));
    Map->Held.AddItem(FName(Name));
  }
  // Warm up: the per-frame lists reach their size.
  for (INT i = 0; i < 4; ++i) Input->InternalPlayerInput(Frame);
  const long long Before = GAllocations.load();
  for (auto _ : State) {
    Input->InternalPlayerInput(Frame);
    benchmark::ClobberMemory();
  }
  State.counters["entries"] = (double)FActionRequestRegistry::Get().Num();
  State.counters["allocs_per_frame"] = (double)(GAllocations.load() - Before) / (double)State.iterations();
  FActionRequestRegistry::Get().ReleaseOwner(PC);
}
BENCHMARK(BM_InternalPlayerInput);

// The hero's "3C" tick with 10 hero events sent through the manager first, one frame an
// iteration: the machine holds the states built so far (the root and the default movement state).
void BM_Tick3CWithEvents(benchmark::State& State) {
  StartObjects();
  FTestLevelBuilder Level(TEXT("Tick3CBenchmarkMap"));
  Level.AddFloor(FVector(0.f, 0.f, 0.f), 2000.f, 2000.f);
  Level.Build();
  AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(
      FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
  UGloam3CComponentManager* Manager = Hero ? Hero->m3CComponentManager : nullptr;
  if (!Manager || !Manager->StateMachine) {
    State.SkipWithError("no hero with a 3C machine");
    return;
  }
  Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
  Hero->Health = 100;
  const FName Actions[] = {FName(TEXT("Cancel")), FName(TEXT("Dash")), FName(TEXT("Bow_Enter")), FName(TEXT("Interact")),
                           FName(TEXT("Crouch_Enter"))};
  for (INT i = 0; i < 4; ++i) Manager->Tick3C(Frame);
  const long long Before = GAllocations.load();
  for (auto _ : State) {
    for (INT i = 0; i < 10; ++i) Manager->RequestAction(Actions[i % 5]);
    Manager->Tick3C(Frame);
    benchmark::ClobberMemory();
  }
  State.counters["states"] = (double)Manager->StateMachine->GetNumStates();
  State.counters["allocs_per_frame"] = (double)(GAllocations.load() - Before) / (double)State.iterations();
}
BENCHMARK(BM_Tick3CWithEvents);

}  // namespace

BENCHMARK_MAIN();
