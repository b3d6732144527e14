// The NPC animation component's 69 animation-tree variables, one frame each: written through the
// handles bound on its first tick, beside the anchor, which looks every name up in the mesh's
// variable table by bisection each frame and then writes the same values. The table also holds the
// pawn's 16 state variables, as a guard's does.
#include "GameObjectsStart.h"
#include "GloamGameInfo.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnAnimBlackboard.h"
#include "UnController.h"
#include "UnCoreGlobals.h"
#include "UnSkeletalMeshComponent.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct FAnimVariablesScene {
  FTestLevelBuilder Level{TEXT("NPCAnimVariablesBenchmarkMap")};
  AGloamPawn_NPC* Guard = nullptr;
  UGloamNPCAnimComponent* Component = nullptr;
  DWORD Keys[UGloamNPCAnimComponent::NumAnimTreeVariables];

  FAnimVariablesScene() {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Guard = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    if (!Guard->Mesh) {
      Guard->Mesh = ConstructObject<USkeletalMeshComponent>(Guard);
      Guard->AttachComponent(Guard->Mesh);
    }
    Component = ConstructObject<UGloamNPCAnimComponent>(Guard);
    Guard->AttachComponent(Component);
    Guard->mAnimComponent = Component;
    Guard->UpdateAnimTreeVariables();
    Component->BindAnimTreeVariables();
    for (INT i = 0; i < UGloamNPCAnimComponent::NumAnimTreeVariables; ++i) {
      Keys[i] = GetAnimInputKey(FName(GetNPCAnimTreeVariableName(i)));
    }
  }

  static FAnimVariablesScene& Get() {
    static const bool bStarted = [] {
      StartGameObjectSystem();
      return true;
    }();
    (void)bStarted;
    static std::unique_ptr<FAnimVariablesScene> Scene(new FAnimVariablesScene());
    return *Scene;
  }
};

void BM_AnimVariables_BoundHandles(benchmark::State& State) {
  FAnimVariablesScene& Scene = FAnimVariablesScene::Get();
  FAnimBlackboard& Table = *Scene.Guard->GetAnimationInputBlackboard();
  for (auto _ : State) {
    Scene.Component->WriteAnimTreeVariables();
    benchmark::DoNotOptimize(Table.GetData(0));
  }
  State.counters["variables"] = UGloamNPCAnimComponent::NumAnimTreeVariables;
  State.counters["table_entries"] = Table.Num();
}

// The anchor: every handle found again by bisection before the same write.
void BM_AnimVariables_LookupEachFrame(benchmark::State& State) {
  FAnimVariablesScene& Scene = FAnimVariablesScene::Get();
  FAnimBlackboard& Table = *Scene.Guard->GetAnimationInputBlackboard();
  TArray<WORD>& Handles = Scene.Component->mVariableHandles;
  for (auto _ : State) {
    for (INT i = 0; i < UGloamNPCAnimComponent::NumAnimTreeVariables; ++i) {
      const INT Index = Table.FindEntry(Scene.Keys[i]);
      Handles(i) = Index == INDEX_NONE ? UGloamNPCAnimComponent::AnimTreeNoHandle : (WORD)Table.GetEntry(Index).Offset;
    }
    Scene.Component->WriteAnimTreeVariables();
    benchmark::DoNotOptimize(Table.GetData(0));
  }
  State.counters["variables"] = UGloamNPCAnimComponent::NumAnimTreeVariables;
  State.counters["table_entries"] = Table.Num();
}

}  // namespace

BENCHMARK(BM_AnimVariables_BoundHandles)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_AnimVariables_LookupEachFrame)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
