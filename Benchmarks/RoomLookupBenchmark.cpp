// The room registry's FindRoomAtLocation beside the navigation layer's bare nearest-polygon query
// (Ky::Database::Locate) for the same 10,000 points over the built-in map's navigation mesh; each
// iteration is all the points. The registry is meant to stay within 1.5 times the bare query.
#include "GloamKynapseRoom.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "TestMapStart.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int NumPoints = 10000;

struct FRoomScene {
  // Lives as long as the program: the registry and the world point into it.
  FTestMapWithHero* Map = nullptr;
  const Ky::Database* Database = nullptr;
  AGloamKynapseRoom* Room = nullptr;
  std::vector<Ky::Vec3> KitPoints;
  std::vector<FVector> EnginePoints;
  const char* Error = nullptr;

  FRoomScene() {
    Map = StartTestMap(Error);
    if (Error) return;
    UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map->Level.GetWorld());
    Database = Navigation && Navigation->GetKitWorld() ? Navigation->GetKitWorld()->GetDatabaseManager().GetDatabase(0) : nullptr;
    Room = Map->Level.FindActor<AGloamKynapseRoom>(TEXT("MainRoom"));
    if (!Database || !Database->HasData()) {
      Error = "no navigation mesh";
      return;
    }
    if (!Room || GetSpatializationRegistry().GetTriangleCount(Room) == 0) {
      Error = "no spatialized room";
      return;
    }
    // Seeded points spread over the polygons, a little above the floor as a pawn's feet are.
    std::vector<Ky::PolyRef> Polys;
    Database->GetAllPolys(Polys);
    std::vector<Ky::Vec3> Corners;
    unsigned Seed = 12345u;
    auto Next = [&Seed] {
      Seed = Seed * 1103515245u + 12345u;
      return float((Seed >> 8) & 0xffff) / 65535.f;
    };
    for (int i = 0; KitPoints.size() < NumPoints && i < NumPoints * 4; ++i) {
      Database->GetPolyVertices(Polys[size_t(i) % Polys.size()], Corners);
      if (Corners.size() < 3) continue;
      // A point of one triangle of the fan, kept off the edges.
      const size_t Fan = 1 + size_t(Next() * float(Corners.size() - 2)) % (Corners.size() - 2);
      float U = 0.05f + 0.9f * Next(), V = 0.05f + 0.9f * Next();
      if (U + V > 0.95f) {
        U = 0.95f - U;
        V = 0.95f - V;
      }
      const Ky::Vec3 A = Corners[0], B = Corners[Fan], C = Corners[Fan + 1];
      const Ky::Vec3 P = A + (B - A) * U + (C - A) * V + Ky::Vec3(0.f, 0.f, 0.1f);
      KitPoints.push_back(P);
      EnginePoints.push_back(KyKitToEngine(FVector(P.X, P.Y, P.Z)));
    }
    if (KitPoints.size() < NumPoints) Error = "too few polygons for the points";
  }
};

FRoomScene& GetScene() {
  static FRoomScene Scene;
  return Scene;
}

void BM_RegistryFindRoomAtLocation(benchmark::State& _State) {
  FRoomScene& Scene = GetScene();
  if (Scene.Error) {
    _State.SkipWithError(Scene.Error);
    return;
  }
  FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
  int64_t InRoom = 0;
  for (auto _ : _State) {
    for (const FVector& Point : Scene.EnginePoints) {
      FVector Found;
      InRoom += Rooms.FindRoomAtLocation(Point, Point, FALSE, &Found) == Scene.Room;
      benchmark::DoNotOptimize(Found);
    }
  }
  _State.counters["in_room"] = benchmark::Counter(double(InRoom), benchmark::Counter::kAvgIterations);
  _State.counters["per_point"] =
      benchmark::Counter(double(Scene.EnginePoints.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RegistryFindRoomAtLocation)->Unit(benchmark::kMillisecond);

void BM_DatabaseLocate(benchmark::State& _State) {
  FRoomScene& Scene = GetScene();
  if (Scene.Error) {
    _State.SkipWithError(Scene.Error);
    return;
  }
  int64_t Inside = 0;
  for (auto _ : _State) {
    for (const Ky::Vec3& Point : Scene.KitPoints) {
      Ky::NavPoint Found;
      Inside += Scene.Database->Locate(Point, Found) == Ky::LocateStatus::Inside;
      benchmark::DoNotOptimize(Found);
    }
  }
  _State.counters["inside"] = benchmark::Counter(double(Inside), benchmark::Counter::kAvgIterations);
  _State.counters["per_point"] =
      benchmark::Counter(double(Scene.KitPoints.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DatabaseLocate)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
