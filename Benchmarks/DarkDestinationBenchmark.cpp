// The freak's search for the nearest dark point it can reach (UGloamAIBehaviorFleeLight's
// FindDarkDestination), from TestWalker's post by the west wall of the built-in map, which stands
// in the pool of light under the map's lamp. The map's own pathdata carries no light, so the room
// is cooked again here with that pool baked in as lit ground: the floor in small triangles, lit
// where the lamp's reach meets it, so the lit region's outline follows the edge of the light (as
// closely as the kit's outline simplification keeps it: eight edges round the freak). The search
// runs at the flight's start and at each of its updates; reported in microseconds per call, with
// the heap allocations it makes.
#include "Behaviors/GloamAIBehaviorFreakLight.h"
#include "CountingAllocator.h"
#include "GameContent.h"
#include "GameObjectsStart.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamPawn_NPC.h"
#include "KyBot.h"
#include "KyDatabase.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapsePathdata.h"
#include "KynapseVolumes.h"
#include "TestLevelBuilder.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnLight.h"
#include "UnLightComponent.h"
#include "UnPackage.h"
#include "UnStaticMeshComponent.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Floor triangles are cut until no side is longer than this (engine units), so that the lit ground
// the kit cooks follows the light's edge on the floor (as far as its outline simplification keeps).
constexpr FLOAT FloorPieceSide = 40.f;

// Where the lamp lights the floor: the circle in which its reach meets the floor's plane.
struct FLightPool {
  FVector Center;
  FLOAT Radius = 0.f;
  UBOOL Lights(const FVector& _Point) const {
    return _Point.Z < Center.Z + 50.f && Square(_Point.X - Center.X) + Square(_Point.Y - Center.Y) <= Square(Radius);
  }
};

struct FCook {
  Ky::CookInput Input;
  FLightPool Pool;
  DWORD FloorMask = 0;
  INT LitPieces = 0;

  void AddTriangle(const FVector& _A, const FVector& _B, const FVector& _C, DWORD _Mask) {
    // The second axis is mirrored on the way to the kit: the corners go the other way round.
    for (const FVector& Corner : {_A, _C, _B}) {
      const FVector Kit = KyEngineToKit(Corner);
      Input.Triangles.push_back((int)Input.Vertices.size());
      Input.Vertices.push_back(Ky::Vec3(Kit.X, Kit.Y, Kit.Z));
    }
    Input.TriangleMasks.push_back(_Mask);
  }
  // Halves the triangle across its longest side until it is small, then lights the pieces whose
  // centre the lamp reaches.
  void AddFloor(const FVector& _A, const FVector& _B, const FVector& _C) {
    const FLOAT AB = (_B - _A).SizeSquared(), BC = (_C - _B).SizeSquared(), CA = (_A - _C).SizeSquared();
    const FLOAT Longest = Max(AB, Max(BC, CA));
    if (Longest > Square(FloorPieceSide)) {
      if (Longest == AB) {
        const FVector M = (_A + _B) * 0.5f;
        AddFloor(_A, M, _C);
        AddFloor(M, _B, _C);
      } else if (Longest == BC) {
        const FVector M = (_B + _C) * 0.5f;
        AddFloor(_A, _B, M);
        AddFloor(_A, M, _C);
      } else {
        const FVector M = (_C + _A) * 0.5f;
        AddFloor(_A, _B, M);
        AddFloor(M, _B, _C);
      }
      return;
    }
    const UBOOL bLit = Pool.Lights((_A + _B + _C) / 3.f);
    LitPieces += bLit ? 1 : 0;
    AddTriangle(_A, _B, _C, bLit ? FloorMask | Ky::Database::TerrainLit : FloorMask);
  }
};

// The map's room as its pathdata was cooked (floor, walls, the static meshes' boxes), with the
// lamp's pool of light on the floor.
UBOOL CookLitRoom(ULevel& _Level, const FLightPool& _Pool, std::vector<unsigned char>& _OutBlob, INT& _OutLitPieces) {
  FCook Cook;
  Cook.Pool = _Pool;
  Cook.FloorMask = TerrainTypeToMask(2) | TerrainTypeToMask(30);
  const FCollisionTriangleMesh& Mesh = _Level.Geometry.GetMesh();
  for (const FCollisionTriangle& Triangle : Mesh.GetTriangles()) {
    const FVector& A = Mesh.GetVertices()[Triangle.Vertex[0]];
    const FVector& B = Mesh.GetVertices()[Triangle.Vertex[1]];
    const FVector& C = Mesh.GetVertices()[Triangle.Vertex[2]];
    if (Abs(((B - A) ^ (C - A)).SafeNormal().Z) > 0.7f)
      Cook.AddFloor(A, B, C);
    else
      Cook.AddTriangle(A, B, C, TerrainTypeToMask(2));
  }
  for (AActor* Actor : _Level.Actors) {
    AStaticMeshActor* MeshActor = Cast<AStaticMeshActor>(Actor);
    const UStaticMeshComponent* Component = MeshActor ? MeshActor->StaticMeshComponent : nullptr;
    if (!Component || !Component->StaticMesh) continue;
    for (const FBox& Box : Component->StaticMesh->CollisionBoxes) {
      FCollisionTriangleMesh BoxMesh;
      BoxMesh.AddBox(Box);
      for (const FCollisionTriangle& Triangle : BoxMesh.GetTriangles()) {
        Cook.AddTriangle(Component->LocalToWorld.TransformFVector(BoxMesh.GetVertices()[Triangle.Vertex[0]]),
                         Component->LocalToWorld.TransformFVector(BoxMesh.GetVertices()[Triangle.Vertex[1]]),
                         Component->LocalToWorld.TransformFVector(BoxMesh.GetVertices()[Triangle.Vertex[2]]),
                         TerrainTypeToMask(2));
      }
    }
  }
  Cook.Input.CellSize = 0.2f;
  Cook.Input.CellHeight = 0.1f;
  Cook.Input.PathdataId = 1;
  _OutLitPieces = Cook.LitPieces;
  return Ky::CookPathdata(Cook.Input, _OutBlob);
}

struct FDarkScene {
  FTestLevelBuilder* Level = nullptr;
  AGloamPawn_NPC* Freak = nullptr;
  UGloamAIBehaviorFleeLight* Flight = nullptr;
  INT OutlineEdges = 0;
  FLOAT Distance = 0.f;
  const char* Error = nullptr;

  FDarkScene() {
    StartGameObjectSystem();
    setenv("GLOAM_SOURCE_DIR", GLOAM_BENCHMARK_SOURCE_DIR, 0);
    UseGameContent();
    if (!UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None)) {
      Error = "the test map did not load";
      return;
    }
    Level = new FTestLevelBuilder(TEXT("GloamTestMap"));
    PopulateLevel(Level->GetWorld(), Level->GetLevel());
    APointLight* Lamp = Level->FindActor<APointLight>(TEXT("Lamp"));
    auto* Light = Lamp ? Cast<UPointLightComponent>(Lamp->LightComponent) : nullptr;
    AKynapsePathdata* Pathdata = Level->FindActor<AKynapsePathdata>(TEXT("TestMapPathdata"));
    if (!Light || !Pathdata || Pathdata->Pathdata.Num() != 1) {
      Error = "the map has no Lamp or no TestMapPathdata";
      return;
    }
    // The floor is at height 0.
    FLightPool Pool;
    Pool.Center = FVector(Lamp->Location.X, Lamp->Location.Y, 0.f);
    Pool.Radius = appSqrt(Max(0.f, Square(Light->Radius) - Square(Lamp->Location.Z)));
    std::vector<unsigned char> Blob;
    INT LitPieces = 0;
    if (!CookLitRoom(*Level->GetLevel(), Pool, Blob, LitPieces) || !LitPieces) {
      Error = "the lit room did not cook";
      return;
    }
    Freak = Level->FindActor<AGloamPawn_NPC>(TEXT("TestWalker"));
    Level->BeginPlay();
    Level->Tick(1.f / 20.f);
    // The map's own room out of the navigation world, the lit one in.
    UKynapseWorld* Navigation = GetCurrentKynapseWorld(Level->GetWorld());
    if (!Navigation) {
      Error = "the map has no navigation world";
      return;
    }
    Pathdata->RemoveFromKynapseWorld(Navigation);
    FKynapsePathdataEntry& Entry = Pathdata->Pathdata[0];
    Entry.PathdataBlob.Empty();
    for (unsigned char Byte : Blob) Entry.PathdataBlob.AddItem(Byte);
    Entry.PathdataBlobAlt = Entry.PathdataBlob;
    Pathdata->AddToKynapseWorld(Navigation);
    if (Entry.LoadState == KPLS_NotLoaded) {
      Error = "the lit room did not load";
      return;
    }
    Level->Tick(1.f / 20.f);
    KynapseBot* Bot = Freak ? Freak->GetKynapseBot() : nullptr;
    const Ky::Database* Database = Bot && Bot->GetBrain() ? Bot->GetBrain()->GetDatabase() : nullptr;
    if (!Database) {
      Error = "TestWalker has no bot on the mesh";
      return;
    }
    if (!Bot->UpdateMeshLocation() || !Database->IsLit(Bot->MeshLocation.Poly)) {
      Error = "TestWalker does not stand on lit ground";
      return;
    }
    // The behaviour reaches the pawn through a game controller; the walker keeps its own.
    auto* Controller = Level->Spawn<AGloamAIControllerSTAGEActor>(Freak->Location);
    if (!Controller) {
      Error = "no AI controller could be spawned";
      return;
    }
    Controller->Pawn = Freak;
    Flight = ConstructObject<UGloamAIBehaviorFleeLight>(Freak);
    Flight->Init(Controller);
    // As the flight's start does: the freak's paths keep off lit ground.
    Bot->AddExcludedTerrain(Ky::Database::TerrainLit);
    std::vector<Ky::Database::OutlineEdge> Outline;
    Database->QueryLitRegionOutline(Bot->MeshLocation, Outline);
    OutlineEdges = INT(Outline.size());
    if (!Flight->FindDarkDestination()) {
      Error = "FindDarkDestination found no start on the mesh";
      return;
    }
    Distance = (Flight->Destination - Freak->Location).Size2D();
    Ky::NavPoint Dark;
    const FVector Kit = KyEngineToKit(Flight->Destination);
    if (Distance < 1.f || Database->Locate(Ky::Vec3(Kit.X, Kit.Y, Kit.Z), Dark, 0.3f) == Ky::LocateStatus::Outside) {
      Error = "FindDarkDestination found no dark point on the mesh (the freak's own location kept)";
      return;
    }
  }
};

FDarkScene& GetScene() {
  static FDarkScene Scene;
  return Scene;
}

void BM_FindDarkDestination(benchmark::State& _State) {
  FDarkScene& Scene = GetScene();
  if (Scene.Error) {
    _State.SkipWithError(Scene.Error);
    return;
  }
  // Counted round the search alone: the benchmark loop itself may allocate now and then.
  long long Allocations = 0;
  for (auto _ : _State) {
    const long long Before = GAllocations;
    benchmark::DoNotOptimize(Scene.Flight->FindDarkDestination());
    Allocations += GAllocations - Before;
  }
  if ((Scene.Flight->Destination - Scene.Freak->Location).Size2D() < 1.f) _State.SkipWithError("the search stopped finding a dark point");
  _State.counters["outline_edges"] = benchmark::Counter(double(Scene.OutlineEdges));
  _State.counters["distance"] = benchmark::Counter(double(Scene.Distance));
  _State.counters["allocations"] = benchmark::Counter(double(Allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FindDarkDestination)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
