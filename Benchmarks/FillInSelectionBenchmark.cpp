// The fill-in manager's selection pass over 60 calm NPCs in front of the hero (each a candidate,
// the best one taking the fill-in at once), beside the same 60 scores put in a std::vector and
// sorted with std::sort: what is left when choosing the candidates and offering costs nothing.
// Both report the heap allocations of an iteration; a steady pass makes none.
#include "CountingAllocator.h"
#include "GameObjectsStart.h"
#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamAIFillInManager.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnObject.h"
#include "UnRandom.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

// Takes every fill-in it is offered, at no cost.
class UFillInBenchBehavior : public UGloamAIBehavior {
  DECLARE_CLASS(UFillInBenchBehavior, UGloamAIBehavior, 0, FillInSelectionBenchmark)

public:
  UBOOL StartFillIn(const TArray<FGloamAIFillInOption>& _Options, INT /*_Caps*/) override { return _Options.Num() > 0; }
};
IMPLEMENT_CLASS(UFillInBenchBehavior) {}

namespace {

constexpr INT NPCCount = 60;

struct FScene {
  FTestLevelBuilder* Level = nullptr;
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamAIFillInManager* FillIns = nullptr;
  UGloamAIAnimTreeFillInList* List = nullptr;
  std::vector<AGloamPawn_NPC*> NPCs;

  FScene() {
    StartGameObjectSystem();
    UObject::StaticRegisterNativePackage(TEXT("FillInSelectionBenchmark"),
                                         [](FNativePackageContents& P) { P.Class<UFillInBenchBehavior>(); });
    // Lives as long as the program: the objects below belong to its world.
    Level = new FTestLevelBuilder(TEXT("FillInSelectionBenchmarkMap"));
    Level->AddFloor(FVector(0, 0, 0), 6000.f, 6000.f);
    Level->Build();
    Game = Level->Spawn<AGloamGameInfo>(FVector());
    if (!Game) return;
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    UGloamAIManager* AI = Game->AIManager;
    FillIns = AI && AI->Stage ? AI->Stage->mFillInManager : nullptr;
    if (!FillIns) return;
    List = ConstructObject<UGloamAIAnimTreeFillInList>(UObject::GetTransientPackage());
    List->Caps = 1;
    for (INT i = 0; i < NPCCount; ++i) {
      // Ahead of the hero, at different distances and weights: the scores differ.
      const FVector At(-2000.f + (i % 10) * 400.f, -2000.f + (i / 10) * 700.f, 100.f);
      auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(At, 34.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                        AGloamAIPuppetController::StaticClass()));
      auto* Controller = NPC ? Cast<AGloamAIController>(NPC->Controller) : nullptr;
      if (!Controller) return;
      auto* Behaviors = ConstructObject<UGloamAIBehaviorManager>(NPC);
      Behaviors->Init(Controller);
      Controller->mBehaviorManager = Behaviors;
      NPC->Health = 100;
      NPC->bInitialized = TRUE;
    NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
      NPC->mContainerManager->mCurrentContainer = 1;
      FWaypointFillInCaps Caps;
      Caps.mCaps = 1;
      Caps.mWeight = 1.f + (i % 7) * 0.25f;
      NPC->mWaypointFillInCaps.AddItem(Caps);
      NPC->mFillIns.AddItem(List);
      NPC->mFillInOnScreenTime = (FLOAT)(i % 11);
      auto* Behavior = ConstructObject<UFillInBenchBehavior>(NPC);
      Behavior->Init(Controller);
      Behaviors->StartBehavior(Behavior);
      Behaviors->Update(0.f);
      AI->mNPCs.AddUniqueItem(NPC);
      NPCs.push_back(NPC);
    }
    // The player joins after the map's NPCs, as in play.
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(-2500, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
  }
  UBOOL IsReady() const { return FillIns && Hero && (INT)NPCs.size() == NPCCount; }
  // The pass starts afresh: the last one chosen is unmarked and forgotten.
  void Clear() {
    if (AGloamPawn_NPC* Chosen = FillIns->mContext->mCurrentNPC) Chosen->SetPlayingFillIn(FALSE);
    FillIns->mContext->mCurrentNPC = nullptr;
  }
};

FScene& Scene() {
  static FScene* const Made = new FScene();
  return *Made;
}

void BM_FillInSelectionPass(benchmark::State& State) {
  FScene& S = Scene();
  if (!S.IsReady()) {
    State.SkipWithError("the scene did not build");
    return;
  }
  // Warm: the manager's lists have their room.
  S.Clear();
  S.FillIns->RunSelectionPass();
  long long Allocations = 0;
  for (auto _ : State) {
    S.Clear();
    const long long Before = GAllocations.load();
    S.FillIns->RunSelectionPass();
    Allocations += GAllocations.load() - Before;
    benchmark::DoNotOptimize(S.FillIns->mContext->mCurrentNPC);
  }
  State.counters["candidates"] = (double)S.FillIns->mCandidates.Num();
  State.counters["allocs_per_pass"] = benchmark::Counter((double)Allocations, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FillInSelectionPass)->Unit(benchmark::kMicrosecond);

// The floor: the same scores of the same 60 NPCs, sorted best first.
void BM_StdSortOfTheSameScores(benchmark::State& State) {
  FScene& S = Scene();
  if (!S.IsReady()) {
    State.SkipWithError("the scene did not build");
    return;
  }
  struct FEntry {
    AGloamPawn_NPC* NPC;
    FLOAT Score;
  };
  std::vector<FEntry> Entries;
  Entries.reserve(NPCCount);
  const FVector HeroLocation = S.Hero->Location;
  const FLOAT Range = S.FillIns->GetFillInRange();
  const FLOAT RecencySpan = S.FillIns->GetRecencySpan();
  long long Allocations = 0;
  for (auto _ : State) {
    const long long Before = GAllocations.load();
    Entries.clear();
    for (AGloamPawn_NPC* NPC : S.NPCs) {
      const FLOAT Weight = NPC->GetFillInCapabilities().Weight;
      Entries.push_back(FEntry{NPC, UGloamAIFillInManager::ScoreWith(NPC, HeroLocation, 0.f, (FLOAT)appRand() / 32767.f, Range,
                                                                     RecencySpan, Weight)});
    }
    std::sort(Entries.begin(), Entries.end(), [](const FEntry& _A, const FEntry& _B) { return _A.Score > _B.Score; });
    Allocations += GAllocations.load() - Before;
    benchmark::DoNotOptimize(Entries.data());
  }
  State.counters["allocs_per_pass"] = benchmark::Counter((double)Allocations, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StdSortOfTheSameScores)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
