// The NPCs' behaviour pool: ConstructPooledObject handing out a behaviour with a dozen script
// properties (arrays and object references among them) from an NPC pawn's pool, beside the
// ordinary construction of the same class in the same program. Reports the heap allocations per
// hand-out (and per construction) counted by a global operator new.
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "GloamAIBehavior.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnGC.h"
#include "UnObject.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>


// Twelve script properties of its own.
class UBenchPooledBehavior : public UGloamAIBehavior {
  DECLARE_CLASS(UBenchPooledBehavior, UGloamAIBehavior, 0, BehaviorPoolBenchmark)

public:
  INT mCount = 3;
  FLOAT mSpeed = 1.5f;
  FLOAT mRadius = 200.f;
  BYTE mMode = 2;
  FName mTag = FName(TEXT("Calm"));
  FString mText;
  TArray<INT> mNumbers;
  TArray<UObject*> mObjects;
  TArray<FName> mNames;
  UObject* mTarget = nullptr;
  UObject* mSource = nullptr;
  BITFIELD mbOption : 1 = 1;
};
IMPLEMENT_CLASS(UBenchPooledBehavior) {
  PROPERTY(mCount);
  PROPERTY(mSpeed);
  PROPERTY(mRadius);
  PROPERTY(mMode);
  PROPERTY(mTag);
  PROPERTY(mText);
  PROPERTY(mNumbers);
  PROPERTY(mObjects);
  PROPERTY(mNames);
  PROPERTY(mTarget);
  PROPERTY(mSource);
  PROPERTY_BOOL(mbOption);
}

namespace {

void StartObjects() {
  static const bool bStarted = [] {
    StartGameObjectSystem();
    UObject::StaticRegisterNativePackage(TEXT("BehaviorPoolBenchmark"),
                                         [](FNativePackageContents& P) { P.Class<UBenchPooledBehavior>(); });
    return true;
  }();
  (void)bStarted;
}

// Its user changes what it holds, as a running behaviour would.
void Use(UBenchPooledBehavior* _Behavior, UObject* _Object) {
  _Behavior->mCount = 9;
  _Behavior->mSpeed = 4.f;
  _Behavior->mTarget = _Object;
  _Behavior->mSource = _Object;
  _Behavior->mbOption = 0;
}

void BM_PooledHandOut(benchmark::State& State) {
  StartObjects();
  FTestLevelBuilder Level(TEXT("BehaviorPoolBenchmarkMap"));
  Level.AddFloor(FVector(0.f, 0.f, 0.f), 2000.f, 2000.f);
  Level.Build();
  auto* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
  UClass* Class = UBenchPooledBehavior::StaticClass();
  if (!NPC || Class->PoolIndex < 0 || NPC->mBehaviorPool.Num() <= Class->PoolIndex) {
    State.SkipWithError("the pawn has no pool slot for the class");
    return;
  }
  long long Allocations = 0;
  INT Handed = 0;
  for (auto _ : State) {
    const long long Before = GAllocations.load(std::memory_order_relaxed);
    auto* Behavior = static_cast<UBenchPooledBehavior*>(ConstructPooledObject(NPC, Class));
    Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
    benchmark::DoNotOptimize(Behavior);
    Use(Behavior, NPC);
    // Given back, as its End would.
    Behavior->SetInUse(FALSE);
    ++Handed;
  }
  State.counters["allocs_per_op"] = Handed ? (double)Allocations / Handed : 0.0;
}
BENCHMARK(BM_PooledHandOut);

void BM_OrdinaryConstruction(benchmark::State& State) {
  StartObjects();
  FTestLevelBuilder Level(TEXT("BehaviorConstructBenchmarkMap"));
  Level.AddFloor(FVector(0.f, 0.f, 0.f), 2000.f, 2000.f);
  Level.Build();
  auto* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
  if (!NPC) {
    State.SkipWithError("no pawn");
    return;
  }
  UClass* Class = UBenchPooledBehavior::StaticClass();
  TArray<UObject*> Made;
  Made.Reserve(4096);
  long long Allocations = 0;
  INT Constructed = 0;
  for (auto _ : State) {
    const long long Before = GAllocations.load(std::memory_order_relaxed);
    auto* Behavior = static_cast<UBenchPooledBehavior*>(UObject::StaticConstructObject(Class, NPC));
    Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
    benchmark::DoNotOptimize(Behavior);
    Use(Behavior, NPC);
    Made.AddItem(Behavior);
    ++Constructed;
    // The collector takes them back now and then, outside the measurement.
    if (Made.Num() == 4096) {
      State.PauseTiming();
      for (UObject* Object : Made) Object->MarkPendingKill();
      Made.Reset();
      UObject::CollectGarbage();
      State.ResumeTiming();
    }
  }
  for (UObject* Object : Made) Object->MarkPendingKill();
  UObject::CollectGarbage();
  State.counters["allocs_per_op"] = Constructed ? (double)Allocations / Constructed : 0.0;
}
BENCHMARK(BM_OrdinaryConstruction);

}  // namespace

BENCHMARK_MAIN();
