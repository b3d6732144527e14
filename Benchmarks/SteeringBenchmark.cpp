// The walking NPCs' steering: ComputeSteering for 100 guards' bots in one frame, beside the 100
// bare straight-line queries of the navigation layer that it makes (meant to stay within 1.2
// times them), µs per frame; and the room code's FindTriangleAtPosition, µs per call.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "GameObjectsStart.h"
#include "GloamAIPuppetController.h"
#include "GloamPawn_NPC.h"
#include "KyBot.h"
#include "KyDatabase.h"
#include "KyTriangles.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "KynapseModifiers.h"
#include "Navigation/GloamNavigationHelpers.h"
#include "Navigation/GloamSteeringSimpleBiped.h"
#include "BotGuardsLevel.h"
#include "TestLevelBuilder.h"
#include "UnWorldInfo.h"

namespace {

// The start positions count in rows of ten (i % 10 across, i / 10 along), so 100 guards fill a 10
// by 10 grid from -25 to 20 m. Targets lie 5 m further, at 25 at most, inside the floor's edge at
// 30. An eleventh row would start at 25 and could put targets on that edge.
constexpr int Guards = 100;
constexpr float Side = 60.f;


// A 60 m square floor.
Ky::CookInput MakeLevel() {
  Ky::CookInput Input;
  const float H = Side * 0.5f;
  Input.Vertices = {Ky::Vec3(-H, -H, 0.f), Ky::Vec3(H, -H, 0.f), Ky::Vec3(H, H, 0.f), Ky::Vec3(-H, H, 0.f)};
  // The two triangles share the diagonal from corner 0 to corner 2, and both run counter-clockwise
  // seen from above, so they face up alike.
  Input.Triangles = {0, 1, 2, 0, 2, 3};
  Input.CellSize = 0.2f;
  Input.CellHeight = 0.1f;
  Input.TileSize = 128;
  return Input;
}

// 100 guards with bots on the floor, each following a path to a point 5 m away in a direction of
// its own, facing somewhere else.
struct FGuards {
  // Members are initialised in the order they are declared, so the comma expression starts the
  // object system before Level is constructed. It must stay the first member.
  bool bStarted = (StartGameObjectSystem(), true);
  FTestLevelBuilder Level;
  FBotGuardsLevel Cooked;
  std::vector<KynapseBot*> Bots;
  std::vector<Ky::Vec3> Targets;
  // Set only at the end of the constructor. Each early return leaves it false, and the benchmarks
  // then skip instead of timing a partly filled scene.
  bool bReady = false;

  FGuards() {
    if (!Cooked.Start(Level, MakeLevel())) return;
    for (int i = 0; i < Guards; ++i) {
      const Ky::Vec3 Start(-25.f + float(i % 10) * 5.f, -25.f + float(i / 10) * 5.f, 0.f);
      // In radians: guard 0 heads along +X, guard 1 about 35 degrees round from it, and a full
      // turn takes a little over ten guards.
      const float Angle = float(i) * 0.61f;
      const Ky::Vec3 Target = Start + Ky::Vec3(std::cos(Angle), std::sin(Angle), 0.f) * 5.f;
      KynapseBot* Bot = nullptr;
      if (!Cooked.SpawnGuard(Level, Start, Bot)) return;
      if (!Bot || !Bot->GetBrain()) return;
      Ky::Body& Body = Bot->GetBody();
      Body.Position = Start;
      // Degrees from -180 to 179: guard 0 gets -180, guard 1 gets -143, and guard 10 gets 370 %
      // 360 - 180 = -170.
      Body.Angles = Ky::Vec3(0.f, 0.f, float((i * 37) % 360) - 180.f);
      Ky::Path Way;
      Way.AddNode(Start);
      Way.AddNode(Target);
      Bot->GetBrain()->SetPath(std::move(Way), FALSE, 1);
      if (Ky::Channel* Aim = Body.GetOutput(Ky::BodyOutput::TargetPoint)) Aim->Vector = Target;
      // Bots and Targets grow together, so one index means the same guard in both; the timed loops
      // rely on that.
      Bots.push_back(Bot);
      Targets.push_back(Target);
    }
    bReady = true;
  }
};

FGuards& GetGuards() {
  // Built on the first call and shared by the three benchmarks, so setup stays out of their timed
  // loops. A failed start is not tried again.
  static FGuards Scene;
  return Scene;
}

void BM_ComputeSteering100Bots(benchmark::State& _State) {
  FGuards& Scene = GetGuards();
  if (!Scene.bReady) {
    _State.SkipWithError("the level did not start");
    return;
  }
  FGloamSteeringSimpleBiped Steering;
  int64_t Slowed = 0;
  for (auto _ : _State) {
    for (size_t i = 0; i < Scene.Bots.size(); ++i) {
      Ky::SteeringOutputSet Outputs;
      Ky::MoveRequest Request;
      Request.Target = Scene.Targets[i];
      Steering.ComputeSteering(*Scene.Bots[i], Request, 2.f, Outputs);
      // The comparison adds 1 or 0, so the counter reports how many of the 100 bots got a speed
      // below 1.9 in an average frame.
      Slowed += Outputs.Get(Ky::SteeringOutputKind::Speed).Value < 1.9f;
      benchmark::DoNotOptimize(Outputs);
    }
  }
  _State.counters["slowed"] = benchmark::Counter(double(Slowed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ComputeSteering100Bots)->Unit(benchmark::kMicrosecond);

// The straight-line queries alone, as the steering makes them.
void BM_BareStraightLineQueries100Bots(benchmark::State& _State) {
  FGuards& Scene = GetGuards();
  if (!Scene.bReady) {
    _State.SkipWithError("the level did not start");
    return;
  }
  const Ky::LineFilter Filter{0x3FFFFFFFu, 2.f};
  int64_t Passable = 0;
  for (auto _ : _State) {
    for (size_t i = 0; i < Scene.Bots.size(); ++i) {
      const Ky::Body& Body = Scene.Bots[i]->GetBody();
      const float Radius = Body.Width * 0.5f;
      // The query gets half the radius, a quarter of the body's width: a width of 0.6 would give
      // 0.15.
      Passable += Scene.Cooked.KitWorld->CanGoStraightLine(Body.Position, Scene.Targets[i], Radius * 0.5f, Body.Height * 0.5f,
                                                    nullptr, nullptr, nullptr, -1, Filter, 1.f);
    }
  }
  _State.counters["passable"] = benchmark::Counter(double(Passable), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BareStraightLineQueries100Bots)->Unit(benchmark::kMicrosecond);

void BM_FindTriangleAtPosition(benchmark::State& _State) {
  FGuards& Scene = GetGuards();
  if (!Scene.bReady) {
    _State.SkipWithError("the level did not start");
    return;
  }
  FGloamNavPositionQuery Query;
  Query.mNavData = Scene.Cooked.Database;
  std::vector<Ky::Vec3> Points;
  // Whole-metre steps from -28 to 27 on both axes keep each point at least 2 m inside the floor's
  // edge; i = 1 gives (9, 25).
  for (int i = 0; i < 1000; ++i) Points.push_back(Ky::Vec3(-28.f + float((i * 37) % 56), -28.f + float((i * 53) % 56), 0.9f));
  int64_t Found = 0;
  for (auto _ : _State) {
    for (const Ky::Vec3& Point : Points) {
      Query.mPosition = Point;
      Ky::TriangleRef Triangle;
      Found += FindTriangleAtPosition(Query, Triangle);
      benchmark::DoNotOptimize(Triangle);
    }
  }
  _State.counters["found"] = benchmark::Counter(double(Found), benchmark::Counter::kAvgIterations);
  // The point count is multiplied by the iterations and divided by the time, then inverted, which
  // turns the time of a whole pass into seconds per lookup.
  _State.counters["per_call"] =
      benchmark::Counter(double(Points.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FindTriangleAtPosition)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
