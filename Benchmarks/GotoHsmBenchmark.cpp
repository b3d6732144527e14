// The go-to request's machine: one frame of 50 guards walking to their goals under it (the
// navigation frame and the 50 requests' updates), beside the navigation layer's bare path
// following of the same bots with go-to agents (the navigation frame alone), µs per frame; and one
// splice of a fresh path onto a 200-node path, µs.
#include <benchmark/benchmark.h>

#include <vector>

#include "GameObjectsStart.h"
#include "GloamAIPuppetController.h"
#include "GloamPawnARGoto.h"
#include "GloamPawn_NPC.h"
#include "KyBot.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseAgents.h"
#include "KynapseBot.h"
#include "KynapseEngine.h"
#include "KynapseHandles.h"
#include "KynapseModifiers.h"
#include "Navigation/GloamGotoHsm.h"
#include "BotGuardsLevel.h"
#include "TestLevelBuilder.h"
#include "UnWorldInfo.h"

namespace {

constexpr int Guards = 50;
constexpr float Frame = 1.f / 30.f;
constexpr float Side = 60.f;


// A 60 m square floor with a wall across its middle that leaves a gap at one end, so that every
// walk bends round it.
Ky::CookInput MakeLevel() {
  Ky::CookInput Input;
  const float H = Side * 0.5f;
  Input.Vertices = {Ky::Vec3(-H, -H, 0.f), Ky::Vec3(H, -H, 0.f), Ky::Vec3(H, H, 0.f), Ky::Vec3(-H, H, 0.f)};
  Input.Triangles = {0, 1, 2, 0, 2, 3};
  const Ky::Vec3 Min(-H, -0.3f, 0.f), Max(H - 8.f, 0.3f, 3.f);
  const int Base = int(Input.Vertices.size());
  for (int i = 0; i < 8; ++i) Input.Vertices.push_back(Ky::Vec3(i & 1 ? Max.X : Min.X, i & 2 ? Max.Y : Min.Y, i & 4 ? Max.Z : Min.Z));
  const int Faces[6][4] = {{4, 5, 7, 6}, {0, 2, 3, 1}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& Face : Faces) {
    for (const int Index : {Face[0], Face[1], Face[2], Face[0], Face[2], Face[3]}) Input.Triangles.push_back(Base + Index);
  }
  Input.CellSize = 0.2f;
  Input.CellHeight = 0.1f;
  Input.TileSize = 128;
  return Input;
}

// 50 guards with bots on the cooked level, each with a start south of the wall and a goal north
// of it.
struct FGuards {
  // The object system comes before the level.
  bool bStarted = (StartGameObjectSystem(), true);
  FTestLevelBuilder Level;
  FBotGuardsLevel Cooked;
  std::vector<AGloamPawn_NPC*> Pawns;
  std::vector<KynapseBot*> Bots;
  std::vector<FVector> Goals;
  bool bReady = false;

  FGuards() {
    if (!Cooked.Start(Level, MakeLevel())) return;
    for (int i = 0; i < Guards; ++i) {
      const Ky::Vec3 Start(-25.f + float(i % 10) * 5.f, -20.f - float(i / 10) * 1.5f, 0.f);
      const Ky::Vec3 Goal(-25.f + float((i * 7) % 10) * 5.f, 15.f + float(i / 10) * 1.5f, 0.f);
      KynapseBot* Bot = nullptr;
      AGloamPawn_NPC* Pawn = Cooked.SpawnGuard(Level, Start, Bot);
      if (!Pawn) return;
      Pawns.push_back(Pawn);
      Bots.push_back(Bot);
      Goals.push_back(KitToEngine(Goal) + FVector(0.f, 0.f, 90.f));
    }
    bReady = true;
  }
  void MovePawns() {
    for (size_t i = 0; i < Bots.size(); ++i) {
      if (const Ky::Channel* Velocity = Bots[i]->GetBody().GetOutput(Ky::BodyOutput::Velocity))
        Pawns[i]->Location += KitToEngine(Velocity->Vector) * Frame;
    }
  }
};

// The bare following: each bot walks to its goal with a go-to agent of its own.
void BM_BarePathFollowing(benchmark::State& _State) {
  FGuards Guards;
  if (!Guards.bReady) {
    _State.SkipWithError("the level did not start");
    return;
  }
  for (size_t i = 0; i < Guards.Bots.size(); ++i) {
    auto* Agent = new FKynapseGoToAgentHolder;
    if (!Agent->CreateAgent(Guards.Bots[i])) {
      delete Agent;
      _State.SkipWithError("a bot did not start");
      return;
    }
    Guards.Bots[i]->SetCurrentAgent(Agent);
    Agent->SetDestination(ToKyVec3(KyEngineToKit(Guards.Goals[i])));
  }
  UWorld* World = GWorld;
  for (auto _ : _State) {
    Guards.Cooked.Navigation->TickNavigation(World, Frame);
    Guards.MovePawns();
  }
}
BENCHMARK(BM_BarePathFollowing)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The same walks as go-to requests, each under its machine.
void BM_GotoMachineFollowing(benchmark::State& _State) {
  FGuards Guards;
  if (!Guards.bReady) {
    _State.SkipWithError("the level did not start");
    return;
  }
  std::vector<UGloamPawnARGoto*> Requests;
  for (size_t i = 0; i < Guards.Pawns.size(); ++i) {
    auto* Request = ConstructObject<UGloamPawnARGoto>(Guards.Pawns[i]);
    Request->Init(Guards.Pawns[i]);
    Request->SetDestination(Guards.Goals[i], FALSE);
    Request->Begin();
    // The walk's machine starts when the request reaches its running state, at its first frames.
    for (int Step = 0; Step < 4 && !Request->mNavHSM && !Request->IsEnded(); ++Step) Request->Tick(0.f);
    if (!Request->mNavHSM || !Request->mPathTarget) {
      _State.SkipWithError("a request did not start");
      return;
    }
    Requests.push_back(Request);
  }
  UWorld* World = GWorld;
  for (auto _ : _State) {
    Guards.Cooked.Navigation->TickNavigation(World, Frame);
    for (UGloamPawnARGoto* Request : Requests) Request->Tick(Frame);
    Guards.MovePawns();
  }
  int Walking = 0;
  for (UGloamPawnARGoto* Request : Requests) Walking += Request->IsEnded() ? 0 : 1;
  _State.counters["still_walking"] = double(Walking);
  for (UGloamPawnARGoto* Request : Requests) Request->Cancel();
}
BENCHMARK(BM_GotoMachineFollowing)->Unit(benchmark::kMicrosecond)->Iterations(300);

// A fresh 20-node path spliced onto the remaining part of a 200-node one.
void BM_Splice200NodePath(benchmark::State& _State) {
  Ky::Path Old;
  for (int i = 0; i < 200; ++i) Old.AddNode(Ky::Vec3(float(i) * 0.5f, float(i % 7) * 0.1f, 0.f));
  Old.Close();
  Ky::Path Computed;
  for (int i = 0; i < 20; ++i) Computed.AddNode(Ky::Vec3(100.f, float(i) * 0.5f, 0.f));
  Computed.Close();
  Ky::Path Spliced;
  UBOOL bDroppedEnd = FALSE;
  FVector Dropped;
  for (auto _ : _State) {
    BuildSplicedPath(Old, 1, Computed, FVector(0.2f, 0.f, 0.f), 0.15f, 0.9f, Spliced, bDroppedEnd, Dropped);
    benchmark::DoNotOptimize(Spliced.Nodes.data());
  }
  _State.counters["nodes"] = double(Spliced.Nodes.size());
}
BENCHMARK(BM_Splice200NodePath)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
