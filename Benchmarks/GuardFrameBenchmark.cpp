// The built-in map's frame (the world's tick: every actor, controller, perception and move) with 1,
// 10 and 50 guards: the map's own guard, and copies of its spawner on free ground of the navigation
// mesh, each with a post of its own (a waypoint carrying a duty, his first duty, as the map's route
// guards have). The map's other NPCs are there too, as in a run. Reported per frame, with the heap
// allocations a frame makes once the guards stand (steady state: none). The cost of a guard is the
// difference of two counts over the difference of their guards.
#include "CountingAllocator.h"

#include "GloamAIActionSelector.h"
#include "GloamPawn_NPC.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "TestMapStart.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr FLOAT GFrameTime = 1.f / 30.f;

struct FGuardScene {
  // Lives as long as the program: the registries and the world point into it.
  FTestMapWithHero* Map = nullptr;
  AWaypointNPCSpawner* MapSpawner = nullptr;
  std::vector<AWaypointNPCSpawner*> Copies;
  std::vector<AWaypoint*> Posts;
  std::vector<FVector> FreeSpots;
  const char* Error = nullptr;

  FGuardScene() {
    // A run's guards build their steps' behaviours through the selector's builder pairs, which the
    // shipped engine settings give: without them every step fails and every guard plans again
    // each frame, which no run does.
    StartGameObjectSystem();
    setenv("GLOAM_SOURCE_DIR", GLOAM_BENCHMARK_SOURCE_DIR, 0);
    if (!LoadShippedConfig(UGloamAIActionSelector::StaticClass()->GetDefaultObject<UGloamAIActionSelector>(),
                           TEXT("DefaultEngine.ini"))) {
      Error = "the shipped engine settings did not load";
      return;
    }
    Map = StartTestMap(Error);
    if (Error) return;
    MapSpawner = Map->Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map->Level.GetWorld());
    const Ky::Database* Database =
        Navigation && Navigation->GetKitWorld() ? Navigation->GetKitWorld()->GetDatabaseManager().GetDatabase(0) : nullptr;
    if (!MapSpawner || !Database || !Database->HasData()) {
      Error = "the map has no guard spawner or no navigation mesh";
      return;
    }
    // Points of the polygons (their centres, and halfway and three quarters of the way to each
    // corner), a body and a gap apart and away from the hero's start: where a copy may stand.
    std::vector<Ky::PolyRef> Polys;
    Database->GetAllPolys(Polys);
    std::vector<Ky::Vec3> Corners;
    const FVector HeroStart = Map->Hero->Location;
    auto Offer = [&](const FVector& _Kit) {
      const FVector Spot = KyKitToEngine(_Kit) + FVector(0, 0, MapSpawner->Location.Z);
      if ((Spot - HeroStart).Size2D() < 400.f || (Spot - MapSpawner->Location).Size2D() < 100.f) return;
      for (const FVector& Taken : FreeSpots) {
        if ((Spot - Taken).Size2D() < 80.f) return;
      }
      FreeSpots.push_back(Spot);
    };
    for (Ky::PolyRef Poly : Polys) {
      Database->GetPolyVertices(Poly, Corners);
      if (Corners.empty()) continue;
      FVector Centre(0, 0, 0);
      for (const Ky::Vec3& Corner : Corners) Centre += FVector(Corner.X, Corner.Y, Corner.Z);
      Centre /= (FLOAT)Corners.size();
      Offer(Centre);
      for (const Ky::Vec3& Corner : Corners) {
        const FVector Towards = FVector(Corner.X, Corner.Y, Corner.Z) - Centre;
        Offer(Centre + Towards * 0.5f);
        Offer(Centre + Towards * 0.75f);
      }
    }
  }

  UBOOL IsGuard(const AActor* _Actor) const {
    const auto* NPC = Cast<AGloamPawn_NPC>(const_cast<AActor*>(_Actor));
    if (!NPC || NPC->IsPendingKillActor() || !NPC->Owner) return FALSE;
    if (NPC->Owner == MapSpawner) return TRUE;
    for (const AWaypointNPCSpawner* Copy : Copies) {
      if (NPC->Owner == Copy) return TRUE;
    }
    return FALSE;
  }

  INT CountGuards() const {
    INT Count = 0;
    for (const AActor* Actor : Map->Level.GetLevel()->Actors) Count += IsGuard(Actor) ? 1 : 0;
    return Count;
  }

  // A waypoint where the copy stands, carrying the routine's duty: the copy's guard holds his post
  // there as the map's post guard holds his.
  AWaypoint* MakePost(const FVector& _At) {
    UWorld* World = Map->Level.GetWorld();
    auto* Post = Cast<AWaypoint>(World->SpawnActor(AWaypoint::StaticClass(), NAME_None, _At + FVector(0, 0, 14.f),
                                                   MapSpawner->Rotation, nullptr, TRUE));
    if (!Post) return nullptr;
    if (const AWaypoint* Placed = Map->Level.FindActor<AWaypoint>(TEXT("DialogPost"))) {
      Post->mRoomID = Placed->mRoomID;
      Post->mBelongsToRoom = Placed->mBelongsToRoom;
    }
    Post->mAttributes.AddItem(ConstructObject<UWaypointAttribute_Duty>(Post));
    Post->BindItems();
    Post->UpdateActionPath();
    Post->RegisterPathHead();
    return Post;
  }

  // A copy of the map's spawner with a spawn point of its own (a spawn point queues once).
  UBOOL AddCopy() {
    if (Copies.size() >= FreeSpots.size()) return FALSE;
    UWorld* World = Map->Level.GetWorld();
    AWaypoint* Post = MakePost(FreeSpots[Copies.size()]);
    if (!Post) return FALSE;
    auto* Copy = Cast<AWaypointNPCSpawner>(World->SpawnActor(AWaypointNPCSpawner::StaticClass(), NAME_None,
                                                             FreeSpots[Copies.size()], MapSpawner->Rotation, MapSpawner, TRUE));
    if (!Copy) return FALSE;
    // Spawned after begin play, it first initialises next frame: its point is replaced before, and
    // what the map's spawner has done since it began is not the copy's.
    Copy->SetSpawned(FALSE);
    Copy->mSpawnedNPCs.Empty();
    Copy->mSpawnCount = 0;
    Copy->mAttributes.Empty();
    for (UWaypointAttribute* Attribute : MapSpawner->mAttributes) {
      auto* Point = ConstructObject<UWaypointAttribute_SpawnPointNPC>(Attribute->GetClass(), Copy, NAME_None, RF_NoFlags, Attribute);
      if (!Point) continue;
      Point->mOwner = Copy;
      Point->mRequested = 0;
      Point->mStateFlags &= ~UWaypointAttribute_SpawnPointNPC::SPAWNPOINTSTATE_Spawned;
      Point->mFirstDuty = Post;
      Copy->mAttributes.AddItem(Point);
    }
    Copies.push_back(Copy);
    Posts.push_back(Post);
    return TRUE;
  }

  // Removes the copies' guards and spawners beyond _Guards (the map's own guard stays).
  void TrimTo(INT _Guards) {
    UWorld* World = Map->Level.GetWorld();
    while ((INT)Copies.size() + 1 > _Guards && !Copies.empty()) {
      AWaypointNPCSpawner* Copy = Copies.back();
      for (AGloamPawn_NPC* NPC : Copy->mSpawnedNPCs) {
        if (NPC && NPC->Controller) World->DestroyActor(NPC->Controller);
        if (NPC) World->DestroyActor(NPC);
      }
      World->DestroyActor(Copy);
      World->DestroyActor(Posts.back());
      Copies.pop_back();
      Posts.pop_back();
    }
  }

  // _Guards standing, the frames they take to spawn played; an error when they do not all come.
  const char* Ready(INT _Guards) {
    if (Error) return Error;
    TrimTo(_Guards);
    while ((INT)Copies.size() + 1 < _Guards) {
      if (!AddCopy()) return "no free ground for another guard";
    }
    for (INT Frame = 0; Frame < 600 && CountGuards() < _Guards; ++Frame) Map->Level.Tick(GFrameTime);
    if (CountGuards() < _Guards) return "the guards did not all spawn";
    // Three seconds for them to settle into their routine.
    Map->Level.Tick(GFrameTime, 90);
    return nullptr;
  }
};

FGuardScene& Scene() {
  static FGuardScene* Made = new FGuardScene();
  return *Made;
}

void BM_MapFrameWithGuards(benchmark::State& State) {
  FGuardScene& Guards = Scene();
  if (const char* Error = Guards.Ready((INT)State.range(0))) {
    State.SkipWithError(Error);
    return;
  }
  const long long Before = GAllocations.load();
  for (auto _ : State) Guards.Map->Level.Tick(GFrameTime);
  State.counters["allocs_per_frame"] =
      benchmark::Counter(double(GAllocations.load() - Before) / double(State.iterations()));
  State.counters["guards"] = Guards.CountGuards();
}
BENCHMARK(BM_MapFrameWithGuards)->ArgName("guards")->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
