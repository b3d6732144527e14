// The points-of-interest manager's tick: 200 registered POIs among 20,000 objects of the level,
// their keys resolved by path each tick and one sight line traced per POI, beside the same
// selection over held actor pointers (the same vertical limit and sight lines, no lookups).
#include "GameObjectsStart.h"
#include "3C/GloamCameraAimComponent.h"
#include "GloamCamera.h"
#include "GloamHeroSettings.h"
#include "GloamPOIManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"
#include "UnCollision.h"
#include "UnObject.h"
#include "UnGameInfo.h"
#include "UnWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr INT GPOICount = 200;
constexpr INT GObjectCount = 20000;

struct FScene {
  FTestLevelBuilder Level{TEXT("POIBenchmarkMap")};
  AGloamPawn_Hero* Hero = nullptr;
  UGloamPOIManager* Manager = nullptr;
  std::vector<AActor*> POIs;

  FScene() {
    Level.AddFloor(FVector(0, 0, 0), 6000.f, 6000.f);
    // Walls across part of the room, so that some sight lines are blocked.
    for (INT Wall = 0; Wall < 8; ++Wall) {
      const FLOAT X = 800.f + Wall * 600.f;
      Level.AddWall(FVector(X, -3000.f, 0.f), FVector(X, -200.f, 0.f), 300.f);
    }
    Level.Build();
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    AGloamPlayerController* Player = Hero->FindGloamPlayerController();
    AGloamCamera* Camera = Level.Spawn<AGloamCamera>(FVector(0, 0, 150));
    Camera->CameraCache.POV.Location = FVector(0, 0, 150);
    Player->PlayerCamera = Camera;
    Manager = ConstructObject<UGloamPOIManager>(Level.GetPackage());
    // A 20 x 10 grid of POIs in front of the hero, every 100th object of the level.
    for (INT Index = 0; Index < GObjectCount; ++Index) {
      if (Index % (GObjectCount / GPOICount) == 0) {
        const INT P = (INT)POIs.size();
        const FVector At(300.f + (P / 20) * 500.f, -2500.f + (P % 20) * 260.f, 120.f);
        AActor* POI = Level.Spawn<AGloamPointOfInterest>(At);
        Manager->RegisterPOI(POI, FName(TEXT("FocusOnPOI")), TArray<AActor*>());
        POIs.push_back(POI);
      } else {
        Level.Spawn<APlayerStart>(FVector((Index % 200) * 50.f - 5000.f, (Index / 200) * 50.f - 2500.f, 400.f));
      }
    }
  }
};

void BM_POIManagerTick(benchmark::State& State) {
  StartGameObjectSystem();
  FScene Scene;
  for (auto _ : State) {
    Scene.Manager->Tick(1.f / 30.f);
    benchmark::DoNotOptimize(Scene.Manager->mNearestPOI);
  }
  State.counters["pois"] = (double)Scene.Manager->GetPOICount();
}
BENCHMARK(BM_POIManagerTick)->Unit(benchmark::kMicrosecond);

// The same choice over the actors themselves.
void BM_HeldPointerSelection(benchmark::State& State) {
  StartGameObjectSystem();
  FScene Scene;
  AGloamPawn_Hero* Hero = Scene.Hero;
  UWorld* World = Hero->GetWorld();
  const FVector View = GetGloamCamera(Hero->Controller)->GetViewLocation();
  const FLOAT Limit = Hero->mCameraAimComponent ? Hero->mCameraAimComponent->LookAtVerticalLimit : 1.f;
  for (auto _ : State) {
    AActor* Nearest = nullptr;
    FLOAT NearestDistance = 0.f;
    for (AActor* POI : Scene.POIs) {
      const FVector Delta = POI->Location - Hero->Location;
      const FLOAT DistanceSquared = Delta.SizeSquared();
      if (std::fabs(Delta.Z / std::sqrt(DistanceSquared)) > Limit) continue;
      FCheckResult Hit(1.f);
      if (!World->SingleLineCheck(Hit, Hero, POI->Location, View, TRACE_World | TRACE_StopAtAnyHit)) continue;
      if (!Nearest || DistanceSquared < NearestDistance) {
        Nearest = POI;
        NearestDistance = DistanceSquared;
      }
    }
    benchmark::DoNotOptimize(Nearest);
  }
}
BENCHMARK(BM_HeldPointerSelection)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
