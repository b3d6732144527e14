// The hero's positioning manager on the built-in map with 8 NPCs placed round him, the hero moving 60
// units a tick so that every tick analyses his area again (change detection, analysis, fixed
// points, the eight slots' sectors and locations), µs per tick, beside a brute-force analysis from
// the same centres: one Detour raycast per sector and ring (96 rays). The manager is meant to stay
// within 2 times the rays; the heap allocations per steady tick are counted (meant to be none).
#include "CountingAllocator.h"
#include "Navigation/GloamASGPAnalyzer.h"
#include "GloamAIController.h"
#include "GloamASGPManager.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "TestMapStart.h"

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cmath>
#include <vector>

namespace {

constexpr float Step = 60.f;
constexpr int NPCCount = 8;
constexpr float TickTime = 1.f / 30.f;
// The hero walks to and fro along a line across the room, 60 units a tick.
constexpr float LineStart = -600.f;
constexpr int LineSteps = 20;

struct FPositioningScene {
  // Lives as long as the program: the world points into it.
  FTestMapWithHero* Map = nullptr;
  UGloamASGPManager* Manager = nullptr;
  const Ky::Database* Database = nullptr;
  dtNavMeshQuery* Query = nullptr;
  std::vector<FVector> Centres;
  const char* Error = nullptr;

  FPositioningScene() {
    Map = StartTestMap(Error);
    if (Error) return;
    Manager = Map->Game->HeroPositionManager;
    UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map->Level.GetWorld());
    Ky::World* Kit = Navigation ? Navigation->GetKitWorld() : nullptr;
    Database = Kit ? Kit->GetDatabaseManager().GetDatabase(0) : nullptr;
    if (!Manager || !Database || !Database->HasData() || !Database->GetNavMesh(0)) {
      Error = "no positioning manager or navigation mesh";
      return;
    }
    Query = dtAllocNavMeshQuery();
    if (!Query || dtStatusFailed(Query->init(Database->GetNavMesh(0), 2048))) {
      Error = "no Detour query";
      return;
    }
    // Four on the inner rings, four on the outer one, standing round the hero's line.
    for (int Index = 0; Index < NPCCount; ++Index) {
      const float Angle = 6.2831853f * float(Index) / float(NPCCount);
      const FVector Where(-300.f + 400.f * std::cos(Angle), 400.f * std::sin(Angle), 100.f);
      auto* NPC = Cast<AGloamPawn_NPC>(Map->Level.SpawnPawn(Where, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                            AGloamAIController::StaticClass()));
      if (!NPC) {
        Error = "an NPC did not spawn";
        return;
      }
      SetPositionKind(NPC, Index % 2 ? UGloamASGPManager::POSITION_Ring : UGloamASGPManager::POSITION_Front);
      SetPositionRing(NPC, Index < 4 ? 2 : 3);
      Manager->AddNPC(NPC);
    }
    for (int Index = 0; Index < 2 * LineSteps; ++Index) {
      const int Along = Index < LineSteps ? Index : 2 * LineSteps - 1 - Index;
      Centres.push_back(FVector(LineStart + Step * float(Along), -100.f + (Index < LineSteps ? 0.f : Step), 100.f));
    }
  }

  // The hero stands at the centre, at once (his room location follows him); set in place, so that
  // the world's moving of actors is not measured.
  void MoveHero(const FVector& _Centre) {
    AGloamPawn_Hero* Hero = Map->Hero;
    Hero->Location = _Centre;
    Hero->mRoomLocation = _Centre;
    Hero->Velocity = FVector(Step / TickTime, 0.f, 0.f);
  }
};

FPositioningScene& GetScene() {
  static FPositioningScene Scene;
  return Scene;
}

void BM_HeroPositioningTick(benchmark::State& _State) {
  FPositioningScene& Scene = GetScene();
  if (Scene.Error) {
    _State.SkipWithError(Scene.Error);
    return;
  }
  // Once round the line first, so the slots and buffers have grown.
  size_t Index = 0;
  for (; Index < Scene.Centres.size(); ++Index) {
    Scene.MoveHero(Scene.Centres[Index]);
    Scene.Manager->Tick(TickTime);
  }
  const INT AnalysesBefore = Scene.Manager->mAnalysisCount;
  const long long AllocationsBefore = GAllocations.load();
  for (auto _ : _State) {
    Scene.MoveHero(Scene.Centres[Index++ % Scene.Centres.size()]);
    Scene.Manager->Tick(TickTime);
  }
  const double Ticks = double(_State.iterations());
  _State.counters["analyses"] = double(Scene.Manager->mAnalysisCount - AnalysesBefore) / Ticks;
  _State.counters["allocs"] = double(GAllocations.load() - AllocationsBefore) / Ticks;
  _State.counters["walls"] = Scene.Manager->mLastWallCount;
}
BENCHMARK(BM_HeroPositioningTick)->Unit(benchmark::kMicrosecond);

// Kit space is Z up, Detour's Y up.
void ToDetour(const FVector& _Kit, float* _Out) {
  _Out[0] = _Kit.X;
  _Out[1] = _Kit.Z;
  _Out[2] = -_Kit.Y;
}

// From each centre, a ray to each sector's point on each of the three rings.
void BM_BruteForceRaycasts(benchmark::State& _State) {
  FPositioningScene& Scene = GetScene();
  if (Scene.Error) {
    _State.SkipWithError(Scene.Error);
    return;
  }
  const FGloamASGPAnalyzer* Analyzer = Scene.Manager->mAnalyzer;
  const float Radii[3] = {Analyzer->InnerRadius, Analyzer->MiddleRadius, Analyzer->OuterRadius};
  dtQueryFilter Filter;
  const float Extents[3] = {2.f, 10.f, 2.f};
  dtRaycastHit Hit;
  dtPolyRef Path[64];
  Hit.path = Path;
  Hit.maxPath = 64;
  size_t Index = 0;
  int64_t Blocked = 0;
  for (auto _ : _State) {
    float Start[3], OnMesh[3];
    ToDetour(KyEngineToKit(Scene.Centres[Index++ % Scene.Centres.size()]), Start);
    dtPolyRef StartRef = 0;
    Scene.Query->findNearestPoly(Start, Extents, &Filter, &StartRef, OnMesh);
    for (int Sector = 0; Sector < 32; ++Sector) {
      const float Angle = 6.2831853f * (float(Sector) + 0.5f) / 32.f;
      for (float Radius : Radii) {
        const float End[3] = {OnMesh[0] + Radius * std::cos(Angle), OnMesh[1], OnMesh[2] - Radius * std::sin(Angle)};
        Scene.Query->raycast(StartRef, OnMesh, End, &Filter, 0, &Hit);
        Blocked += Hit.t < 1.f;
      }
    }
    benchmark::DoNotOptimize(Blocked);
  }
  _State.counters["blocked"] = benchmark::Counter(double(Blocked), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BruteForceRaycasts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
