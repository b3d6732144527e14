// The HumanIK nodes of a crowd: 50 NPCs on uneven ground, each frame ticking and evaluating a
// feet-on-floor node (two floor probes per foot, three under the pawn for its mesh offset) and a
// look-at node, then the kit's solve; and the float averager's update beside a plain scalar blend
// of the same values, with the largest difference between the two as a counter.
#include "GameObjectsStart.h"
#include "Averagers.h"
#include "GloamAnimNodeHIKFeetOnFloor.h"
#include "GloamAnimNodeHIKLookAt.h"
#include "GloamGameNatives.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "GloamSkeletalMeshComponent.h"
#include "HumanIKTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnName.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr INT NUM_CHARACTERS = 50;

struct FCharacter {
  AGloamPawn* Pawn = nullptr;
  UGloamSkeletalMeshComponent* Mesh = nullptr;
  UGloamAnimNodeHIKFeetOnFloor* Feet = nullptr;
  UGloamAnimNodeHIKLookAt* LookAt = nullptr;
  std::unique_ptr<FHumanIKTestBody> Body;
  HIKCharacterState* Animated = nullptr;
};

struct FCrowd {
  FTestLevelBuilder Level{TEXT("HumanIKBenchmarkMap")};
  std::vector<FCharacter> Characters;

  FCrowd() {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    // Steps here and there, so the feet land at different heights.
    for (INT i = 0; i < 40; ++i) {
      const FVector At(-1800.f + (i % 8) * 500.f, -1800.f + (i / 8) * 800.f, 0.f);
      Level.AddBox(FBox(At, At + FVector(120.f, 60.f, 6.f + (i % 3) * 4.f)));
    }
    Level.Build();
    for (INT i = 0; i < NUM_CHARACTERS; ++i) {
      FCharacter C;
      const FVector Feet(-1800.f + (i % 10) * 400.f, -1800.f + (i / 10) * 800.f + 30.f, 0.f);
      C.Pawn = Cast<AGloamPawn>(Level.SpawnPawn(Feet + FVector(0, 0, 90.f), 30.f, 90.f, NAME_None,
                                                AGloamPawn_NPC::StaticClass()));
      C.Pawn->SetPhysics(PHYS_Walking);
      C.Mesh = ConstructObject<UGloamSkeletalMeshComponent>(C.Pawn);
      C.Mesh->Owner = C.Pawn;
      C.Mesh->LocalToWorld = FTranslationMatrix(Feet);
      C.Feet = ConstructObject<UGloamAnimNodeHIKFeetOnFloor>(C.Pawn);
      C.Feet->InitHumanIK(C.Mesh);
      C.Feet->RelevanceFlags = HIKRELEVANCE_Relevant;
      C.LookAt = ConstructObject<UGloamAnimNodeHIKLookAt>(C.Pawn);
      C.LookAt->InitHumanIK(C.Mesh);
      C.LookAt->RelevanceFlags = HIKRELEVANCE_Relevant;
      C.LookAt->SetTarget(Feet + FVector(300.f, 200.f * ((i % 3) - 1), 170.f));
      C.Body = std::make_unique<FHumanIKTestBody>();
      C.Animated = HIKCreateCharacterState(C.Body->Character);
      HIKCopyCharacterState(C.Animated, C.Body->State);
      Characters.push_back(std::move(C));
    }
  }
  ~FCrowd() {
    for (FCharacter& C : Characters) HIKDestroyCharacterState(C.Animated);
  }

  void Frame(FLOAT _Step) {
    for (FCharacter& C : Characters) {
      C.Feet->TickHumanIK(_Step);
      C.LookAt->TickHumanIK(_Step);
      // Each frame starts from the animated pose.
      HIKCopyCharacterState(C.Body->State, C.Animated);
      FHumanIKRecord Record = C.Body->Record();
      C.Feet->EvaluateHumanIK(Record);
      C.LookAt->EvaluateHumanIK(Record);
      for (UAnimNodeHumanIKBase* Node : {(UAnimNodeHumanIKBase*)C.Feet, (UAnimNodeHumanIKBase*)C.LookAt}) {
        if (Node->NodeWeight > 0.f) Node->HumanIKFlags &= ~HIKNODEF_FirstEvaluation;
      }
      C.Feet->UpdateMeshOffset();
      HIKSolve(C.Body->Character, C.Body->State, C.Body->Effectors, C.Body->State);
    }
  }
};

void BM_CrowdFeetAndLookAt(benchmark::State& State) {
  StartGameObjectSystem();
  FCrowd Crowd;
  // Past the blend-ins, so every node does its whole work.
  for (INT i = 0; i < 30; ++i) Crowd.Frame(1.f / 30.f);
  for (auto _ : State) {
    Crowd.Frame(1.f / 30.f);
    benchmark::ClobberMemory();
  }
  State.counters["characters"] = NUM_CHARACTERS;
}
BENCHMARK(BM_CrowdFeetAndLookAt)->Unit(benchmark::kMicrosecond);

// The averager's blend and the same blend written out with plain floats.
constexpr INT NUM_UPDATES = 1000;

void BM_FloatAveragerUpdate(benchmark::State& State) {
  StartGameObjectSystem();
  UFloatAverager* Averager = ConstructObject<UFloatAverager>(UObject::GetTransientPackage());
  Averager->Reset();
  // The plain version alongside, for the largest difference between the two.
  FLOAT Start = 0.f, Target = 0.f, Elapsed = 0.f, Duration = 0.f, Current = 0.f;
  FLOAT MaxError = 0.f;
  INT Step = 0;
  for (auto _ : State) {
    for (INT i = 0; i < NUM_UPDATES; ++i, ++Step) {
      if (Step % 40 == 0) {
        const FLOAT NewTarget = (FLOAT)((Step / 40) % 7) * 13.f - 30.f;
        AveragerBlendToFloat(Averager, NewTarget, 0.5f);
        Start = Current;
        Target = NewTarget;
        Elapsed = 0.f;
        Duration = 0.5f;
      }
      Averager->Update(1.f / 60.f);
      Elapsed = Min(Elapsed + 1.f / 60.f, Duration);
      Current = Start + (Target - Start) * (Elapsed / Duration);
      MaxError = Max(MaxError, Abs(Averager->mCurrent - Current));
    }
    benchmark::DoNotOptimize(Averager->mCurrent);
  }
  State.counters["max_error"] = MaxError;
  State.SetItemsProcessed(State.iterations() * NUM_UPDATES);
}
BENCHMARK(BM_FloatAveragerUpdate)->Unit(benchmark::kMicrosecond);

void BM_PlainScalarBlend(benchmark::State& State) {
  FLOAT Start = 0.f, Target = 0.f, Elapsed = 0.f, Duration = 0.f, Current = 0.f;
  INT Step = 0;
  for (auto _ : State) {
    for (INT i = 0; i < NUM_UPDATES; ++i, ++Step) {
      if (Step % 40 == 0) {
        Start = Current;
        Target = (FLOAT)((Step / 40) % 7) * 13.f - 30.f;
        Elapsed = 0.f;
        Duration = 0.5f;
      }
      Elapsed = Min(Elapsed + 1.f / 60.f, Duration);
      Current = Start + (Target - Start) * (Elapsed / Duration);
    }
    benchmark::DoNotOptimize(Current);
  }
  State.SetItemsProcessed(State.iterations() * NUM_UPDATES);
}
BENCHMARK(BM_PlainScalarBlend)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
