// The navigation layer's hot paths beside Detour's own on the same cooked mesh: a path query (the
// layer's A* with plain cost, with the kit's cost hook and with the go-to agent's danger area)
// beside dtNavMeshQuery::findPath and findStraightPath on the same ends, µs per query; and one
// navigation frame (TickNavigation with 100 walking bots and 300 standing bodies) beside
// dtCrowd::update moving 100 agents to the same goals among 300 standing agents in the same places,
// µs per frame. Both walks go at 1 m/s without a ramp, avoid the others, and start timing once
// every walker has its path; each prints how far its walkers went in the timed frames.
#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <cmath>
#include <memory>
#include <vector>

#include "GameObjectsStart.h"
#include "KyBot.h"
#include "KyDatabase.h"
#include "KyEngine.h"
#include "KyWorld.h"
#include "KynapseAgents.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "KynapseModifiers.h"
#include "TestLevelBuilder.h"
#include "UnPawn.h"
#include "UnWorldInfo.h"

namespace {

constexpr float Side = 100.f;
constexpr int Queries = 64;

// Kit space is Z up, Detour's Y up.
void ToDetour(const Ky::Vec3& _Kit, float* _Out) {
  _Out[0] = _Kit.X;
  _Out[1] = _Kit.Z;
  _Out[2] = -_Kit.Y;
}

// Adds an axis-aligned box (kit space) as twelve triangles.
void AddBox(Ky::CookInput& _Input, const Ky::Vec3& _Min, const Ky::Vec3& _Max) {
  const int Base = int(_Input.Vertices.size());
  for (int i = 0; i < 8; ++i)
    _Input.Vertices.push_back(Ky::Vec3(i & 1 ? _Max.X : _Min.X, i & 2 ? _Max.Y : _Min.Y, i & 4 ? _Max.Z : _Min.Z));
  // Faces by corner bits, wound outwards (counter-clockwise seen from outside, Z up).
  const int Faces[6][4] = {{4, 5, 7, 6}, {0, 2, 3, 1}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& Face : Faces) {
    for (const int Index : {Face[0], Face[1], Face[2], Face[0], Face[2], Face[3]}) _Input.Triangles.push_back(Base + Index);
  }
}

// A 100 m x 100 m floor with rows of walls whose gaps alternate ends, so that long paths wind.
Ky::CookInput MakeLevel() {
  Ky::CookInput Input;
  const float H = Side * 0.5f;
  Input.Vertices = {Ky::Vec3(-H, -H, 0.f), Ky::Vec3(H, -H, 0.f), Ky::Vec3(H, H, 0.f), Ky::Vec3(-H, H, 0.f)};
  Input.Triangles = {0, 1, 2, 0, 2, 3};
  for (int Row = 0; Row < 8; ++Row) {
    const float Y = -H + 10.f + Row * 11.f;
    const bool bGapLeft = Row % 2 == 0;
    const float From = bGapLeft ? -H + 6.f : -H;
    const float To = bGapLeft ? H : H - 6.f;
    AddBox(Input, Ky::Vec3(From, Y, 0.f), Ky::Vec3(To, Y + 0.6f, 3.f));
    // Pillars between the walls.
    for (int Column = 0; Column < 9; ++Column) {
      const Ky::Vec3 Corner(-H + 8.f + Column * 10.f + (Row % 3) * 2.f, Y + 4.f, 0.f);
      AddBox(Input, Corner, Corner + Ky::Vec3(1.2f, 1.2f, 3.f));
    }
  }
  Input.CellSize = 0.2f;
  Input.CellHeight = 0.1f;
  Input.TileSize = 128;
  return Input;
}

// The cooked level, loaded in a kit world's database, and query ends on it.
struct FLevel {
  Ky::Engine* Engine = nullptr;
  Ky::World* World = nullptr;
  Ky::Database* Database = nullptr;
  std::vector<std::pair<Ky::Vec3, Ky::Vec3>> Ends;

  FLevel() {
    Ky::Initialize(nullptr, nullptr, nullptr);
    Engine = Ky::Engine::Create();
    World = Engine->CreateWorld();
    World->GetTimeManager().Configure(64, 8, 0.f);
    Database = World->GetDatabaseManager().CreateDatabase("Guards");
    std::vector<unsigned char> Blob;
    Ky::PathdataDescriptor Descriptor;
    if (!Ky::CookPathdata(MakeLevel(), Blob) || Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor) < 0 ||
        Database->AddPathdata(Descriptor) < 0) {
      Database = nullptr;
      return;
    }
    // Seeded ends on the mesh, mostly on opposite sides of the walls.
    unsigned Seed = 12345u;
    auto Next = [&Seed] {
      Seed = Seed * 1103515245u + 12345u;
      return float((Seed >> 16) & 0x7fff) / 32767.f;
    };
    while (int(Ends.size()) < Queries) {
      const Ky::Vec3 A((Next() - 0.5f) * 96.f, -48.f + Next() * 20.f, 0.f);
      const Ky::Vec3 B((Next() - 0.5f) * 96.f, 28.f + Next() * 20.f, 0.f);
      Ky::NavPoint PA, PB;
      if (Database->Locate(A, PA) == Ky::LocateStatus::Inside && Database->Locate(B, PB) == Ky::LocateStatus::Inside)
        Ends.emplace_back(PA.Position, PB.Position);
    }
  }
  ~FLevel() {
    delete Engine;
    Ky::Shutdown();
  }
};

FLevel& GetLevel() {
  static FLevel Level;
  return Level;
}

// The layer's costed search, with the cost given (null: plain length without a virtual call).
void RunLayerPaths(benchmark::State& _State, const Ky::Constraint* _Cost) {
  FLevel& Level = GetLevel();
  if (!Level.Database) {
    _State.SkipWithError("the level did not cook");
    return;
  }
  Ky::PathQuery Query;
  Query.Cost = _Cost;
  Ky::Path Path;
  size_t Index = 0;
  int64_t Nodes = 0;
  for (auto _ : _State) {
    const auto& Ends = Level.Ends[Index++ % Level.Ends.size()];
    Query.Start = Ends.first;
    Query.End = Ends.second;
    if (Level.Database->ComputePath(Query, Path) < 0) {
      _State.SkipWithError("no path");
      return;
    }
    Nodes += int64_t(Path.Nodes.size());
    benchmark::DoNotOptimize(Path.Cost);
  }
  _State.counters["nodes"] = benchmark::Counter(double(Nodes), benchmark::Counter::kAvgIterations);
}

void BM_LayerPathPlainCost(benchmark::State& _State) { RunLayerPaths(_State, nullptr); }
BENCHMARK(BM_LayerPathPlainCost)->Unit(benchmark::kMicrosecond);

// The kit's cost hook: the world's default constraint, one virtual call per segment.
void BM_LayerPathCostHook(benchmark::State& _State) { RunLayerPaths(_State, GetLevel().World->GetDefaultConstraint()); }
BENCHMARK(BM_LayerPathCostHook)->Unit(benchmark::kMicrosecond);

// The go-to agent's danger area in the middle of the level.
void BM_LayerPathDangerArea(benchmark::State& _State) {
  FKynapseDangerAreaConstraint Danger;
  Danger.mDangerPoint = Ky::Vec3(0.f, 0.f, 0.f);
  Danger.mDangerRadius = 8.f;
  RunLayerPaths(_State, &Danger);
}
BENCHMARK(BM_LayerPathDangerArea)->Unit(benchmark::kMicrosecond);

// Detour's own search and string pulling on the same tiles and ends.
void BM_DetourFindPath(benchmark::State& _State) {
  FLevel& Level = GetLevel();
  const dtNavMesh* Mesh = Level.Database ? Level.Database->GetNavMesh(0) : nullptr;
  if (!Mesh) {
    _State.SkipWithError("the level did not cook");
    return;
  }
  dtNavMeshQuery* Query = dtAllocNavMeshQuery();
  Query->init(Mesh, 65535);
  dtQueryFilter Filter;
  const float Extents[3] = {1.f, 2.f, 1.f};
  constexpr int MaxPolys = 2048;
  std::vector<dtPolyRef> Polys(MaxPolys), StraightRefs(MaxPolys);
  std::vector<float> Straight(MaxPolys * 3);
  std::vector<unsigned char> Flags(MaxPolys);
  size_t Index = 0;
  int64_t Nodes = 0;
  for (auto _ : _State) {
    const auto& Ends = Level.Ends[Index++ % Level.Ends.size()];
    float Start[3], End[3], StartOn[3], EndOn[3];
    ToDetour(Ends.first, Start);
    ToDetour(Ends.second, End);
    dtPolyRef StartRef = 0, EndRef = 0;
    Query->findNearestPoly(Start, Extents, &Filter, &StartRef, StartOn);
    Query->findNearestPoly(End, Extents, &Filter, &EndRef, EndOn);
    int PolyCount = 0, StraightCount = 0;
    Query->findPath(StartRef, EndRef, StartOn, EndOn, &Filter, Polys.data(), &PolyCount, MaxPolys);
    Query->findStraightPath(StartOn, EndOn, Polys.data(), PolyCount, Straight.data(), Flags.data(),
                            StraightRefs.data(), &StraightCount, MaxPolys);
    if (StraightCount == 0) {
      _State.SkipWithError("no path");
      break;
    }
    Nodes += StraightCount;
    benchmark::DoNotOptimize(Straight.data());
  }
  _State.counters["nodes"] = benchmark::Counter(double(Nodes), benchmark::Counter::kAvgIterations);
  dtFreeNavMeshQuery(Query);
}
BENCHMARK(BM_DetourFindPath)->Unit(benchmark::kMicrosecond);

constexpr int Walkers = 100;
constexpr int StandingBodies = 300;
constexpr float Frame = 1.f / 30.f;
// Both walk at the go-to agents' walking speed, 1 m/s, reached at once (the layer's bots have no
// ramp).
constexpr float WalkSpeed = 1.f;
// Untimed frames first, in which the walkers stand while their paths are found, so that both walk
// the timed frames on whole paths: the layer's bots search theirs within a few frames, the crowd a
// few search steps a frame, so it gets frames until every walker's path reaches its goal.
constexpr int WarmUpFrames = 60;
constexpr int MostCrowdWarmUpFrames = 5000;
constexpr int TimedFrames = 300;

FVector KitToEngine(const Ky::Vec3& _Kit) { return KyKitToEngine(FVector(_Kit.X, _Kit.Y, _Kit.Z)); }

// Where the standing bodies are, kit space: the same for the layer's frame and the crowd's.
std::vector<Ky::Vec3> StandingPlaces() {
  unsigned Seed = 777u;
  auto Next = [&Seed] {
    Seed = Seed * 1103515245u + 12345u;
    return float((Seed >> 16) & 0x7fff) / 32767.f;
  };
  std::vector<Ky::Vec3> Places;
  for (int i = 0; i < StandingBodies; ++i) {
    const float X = (Next() - 0.5f) * 96.f;
    Places.emplace_back(X, (Next() - 0.5f) * 96.f, 0.f);
  }
  return Places;
}

// One navigation frame of a level: 100 pawns whose bots walk with go-to agents from the ends'
// starts to their goals (each frame the pawns take the velocity their bots ask for), and 300
// standing pawns with bodies; the navigation world holds the cooked level.
void BM_TickNavigation(benchmark::State& _State) {
  StartGameObjectSystem();
  FLevel& Kit = GetLevel();
  std::vector<unsigned char> Blob;
  Ky::PathdataDescriptor Descriptor;
  if (!Ky::CookPathdata(MakeLevel(), Blob) || Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor) < 0 || !Kit.Database) {
    _State.SkipWithError("the level did not cook");
    return;
  }
  FTestLevelBuilder Level;
  UKynapsePathdataFamily* Family = ConstructObject<UKynapsePathdataFamily>(Level.GetPackage(), FName(TEXT("Guards")));
  UKynapseWorld* Navigation = ConstructObject<UKynapseWorld>(Level.GetPackage(), FName(TEXT("Navigation")));
  Navigation->PathdataFamilies.AddItem(Family);
  Navigation->CreateKitWorld();
  Level.GetWorldInfo()->KynapseWorld = Navigation;
  Ky::World* KitWorld = Navigation->GetKitWorld();
  Ky::Database* Database = KitWorld ? KitWorld->GetDatabaseManager().FindDatabase("Guards") : nullptr;
  if (!Database || Database->AddPathdata(Descriptor) < 0) {
    _State.SkipWithError("no kit world");
    return;
  }
  UKynapseModifierSetting* Setting = ConstructObject<UKynapseModifierSetting>(Level.GetPackage());
  std::vector<APawn*> Pawns;
  std::vector<KynapseBot*> Bots;
  for (int i = 0; i < Walkers; ++i) {
    const auto& Ends = Kit.Ends[size_t(i) % Kit.Ends.size()];
    const Ky::Vec3 Start = Ends.first + Ky::Vec3(0.f, float(i / int(Kit.Ends.size())) * 0.7f, 0.f);
    APawn* Pawn = Level.SpawnPawn(KitToEngine(Start) + FVector(0.f, 0.f, 90.f), 30.f, 90.f);
    UKynapseBotHandle* Handle = ConstructObject<UKynapseBotHandle>(Pawn);
    Handle->PathdataFamily = Family;
    Handle->ModifierSetting = Setting;
    Handle->BotData = Family;
    Pawn->AttachComponent(Handle);
    KynapseBot* Bot = Handle->GetBot();
    FKynapseGoToAgentHolder* Agent = new FKynapseGoToAgentHolder;
    if (!Bot || !Agent->CreateAgent(Bot)) {
      delete Agent;
      _State.SkipWithError("a bot did not start");
      DropKynapseHandleObjects(KitWorld);
      return;
    }
    Bot->SetCurrentAgent(Agent);
    Bot->SetMaxSpeed(WalkSpeed * 100.f);
    Agent->SetDestination(Ends.second);
    Pawns.push_back(Pawn);
    Bots.push_back(Bot);
  }
  for (const Ky::Vec3& At : StandingPlaces()) {
    APawn* Pawn = Level.SpawnPawn(KitToEngine(At) + FVector(0.f, 0.f, 90.f), 30.f, 90.f);
    Pawn->AttachComponent(ConstructObject<UKynapseBodyHandle>(Pawn));
  }
  UWorld* World = GWorld;
  // Each frame the pawns take the velocity their bots ask for and face the front they give, as the
  // game's controllers make them.
  auto Step = [&](bool _bWalk) {
    Navigation->TickNavigation(World, Frame);
    for (size_t i = 0; i < Bots.size(); ++i) {
      const Ky::Body& Body = Bots[i]->GetBody();
      const Ky::Channel* Velocity = Body.GetOutput(Ky::BodyOutput::Velocity);
      if (Velocity && _bWalk) Pawns[i]->Location += KitToEngine(Velocity->Vector) * Frame;
      if (const Ky::Channel* Front = Body.GetOutput(Ky::BodyOutput::Front)) {
        const FVector Facing = KyKitToEngineDirection(FVector(Front->Vector.X, Front->Vector.Y, 0.f));
        if (!Facing.IsNearlyZero()) Pawns[i]->Rotation = Facing.Rotation();
      }
    }
  };
  for (int i = 0; i < WarmUpFrames; ++i) Step(false);
  std::vector<FVector> Starts;
  for (APawn* Pawn : Pawns) Starts.push_back(Pawn->Location);
  for (auto _ : _State) Step(true);
  // How far the walkers went (metres, on average): the same walk as the crowd's, or not a comparison.
  double Walked = 0.0;
  for (size_t i = 0; i < Pawns.size(); ++i) Walked += (Pawns[i]->Location - Starts[i]).Size2D() * 0.01;
  _State.counters["walked_m"] = Walked / double(Pawns.size());
  DropKynapseHandleObjects(KitWorld);
}
BENCHMARK(BM_TickNavigation)->Unit(benchmark::kMicrosecond)->Iterations(TimedFrames);

// dtCrowd moving 100 agents from the ends' starts to their goals among 300 standing ones where the
// layer's frame has its standing bodies, one frame an iteration.
void BM_DetourCrowdUpdate(benchmark::State& _State) {
  FLevel& Level = GetLevel();
  const dtNavMesh* Mesh = Level.Database ? Level.Database->GetNavMesh(0) : nullptr;
  if (!Mesh) {
    _State.SkipWithError("the level did not cook");
    return;
  }
  dtCrowd* Crowd = dtAllocCrowd();
  Crowd->init(Walkers + StandingBodies, 0.6f, const_cast<dtNavMesh*>(Mesh));
  const dtNavMeshQuery* Query = Crowd->getNavMeshQuery();
  const float Extents[3] = {1.f, 2.f, 1.f};
  for (int i = 0; i < Walkers; ++i) {
    const auto& Ends = Level.Ends[size_t(i) % Level.Ends.size()];
    float Start[3], Goal[3], GoalOn[3];
    ToDetour(Ends.first + Ky::Vec3(0.f, float(i / int(Level.Ends.size())) * 0.7f, 0.f), Start);
    ToDetour(Ends.second, Goal);
    dtCrowdAgentParams Params = {};
    Params.radius = 0.3f;
    Params.height = 1.8f;
    // No ramp to their speed, as the layer's bots.
    Params.maxAcceleration = 1000.f;
    Params.collisionQueryRange = 3.f;
    Params.pathOptimizationRange = 10.f;
    // Avoidance of the others as the layer's velocity obstacles do it, without a separation push
    // (which the layer lacks).
    Params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE;
    // Standing until the paths are found, then WalkSpeed.
    Params.maxSpeed = 0.f;
    const int Agent = Crowd->addAgent(Start, &Params);
    dtPolyRef GoalRef = 0;
    Query->findNearestPoly(Goal, Extents, Crowd->getFilter(0), &GoalRef, GoalOn);
    if (Agent >= 0 && GoalRef) Crowd->requestMoveTarget(Agent, GoalRef, GoalOn);
  }
  // The standing ones: obstacles to the walkers, never moving themselves.
  for (const Ky::Vec3& At : StandingPlaces()) {
    float Place[3];
    ToDetour(At, Place);
    dtCrowdAgentParams Params = {};
    Params.radius = 0.3f;
    Params.height = 1.8f;
    Params.collisionQueryRange = 3.f;
    Params.pathOptimizationRange = 10.f;
    Crowd->addAgent(Place, &Params);
  }
  auto WithPath = [Crowd] {
    int Count = 0;
    for (int i = 0; i < Walkers; ++i) {
      const dtCrowdAgent* Agent = Crowd->getAgent(i);
      if (Agent->targetState == DT_CROWDAGENT_TARGET_VALID && !Agent->partial) ++Count;
    }
    return Count;
  };
  int WarmUp = 0;
  while (WarmUp < WarmUpFrames || (WithPath() < Walkers && WarmUp < MostCrowdWarmUpFrames)) {
    Crowd->update(Frame, nullptr);
    ++WarmUp;
  }
  _State.counters["with_path"] = WithPath();
  _State.counters["warm_up_frames"] = WarmUp;
  for (int i = 0; i < Walkers; ++i) {
    dtCrowdAgentParams Params = Crowd->getAgent(i)->params;
    Params.maxSpeed = WalkSpeed;
    Crowd->updateAgentParameters(i, &Params);
  }
  std::vector<float> Starts;
  for (int i = 0; i < Walkers; ++i) {
    const float* At = Crowd->getAgent(i)->npos;
    Starts.insert(Starts.end(), {At[0], At[2]});
  }
  for (auto _ : _State) Crowd->update(Frame, nullptr);
  double Walked = 0.0;
  for (int i = 0; i < Walkers; ++i) {
    const float* At = Crowd->getAgent(i)->npos;
    Walked += std::hypot(At[0] - Starts[size_t(i) * 2], At[2] - Starts[size_t(i) * 2 + 1]);
  }
  _State.counters["walked_m"] = Walked / double(Walkers);
  dtFreeCrowd(Crowd);
}
BENCHMARK(BM_DetourCrowdUpdate)->Unit(benchmark::kMicrosecond)->Iterations(TimedFrames);

}  // namespace

BENCHMARK_MAIN();
