// The sector strategy spreading one alarm (mode 3: every room of the instigator's zone) to 200
// NPCs standing ten to a room in 20 rooms of one zone, beside the bare alerting of the same 200
// NPCs one by one (what is left when the room search costs nothing). Each alert queues a stimulus
// per NPC; the queues are emptied between batches, outside the timing.
#include "GameObjectsStart.h"
#include "GloamAIAlertManager.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIEventManager.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int NumRooms = 20;
constexpr int NPCsPerRoom = 10;
constexpr int Batch = 50;

struct FSectorScene {
  FTestLevelBuilder* Level = nullptr;
  AGloamGameInfo* Game = nullptr;
  UGloamAIAlertStrategySector* Sector = nullptr;
  AGloamPawn_NPC* Instigator = nullptr;
  std::vector<AGloamPawn_NPC*> NPCs;

  FSectorScene() {
    StartGameObjectSystem();
    // Lives as long as the program: the objects below belong to its world.
    Level = new FTestLevelBuilder(TEXT("AlertSectorBenchmarkMap"));
    Level->AddFloor(FVector(0, 0, 0), 50000.f, 50000.f);
    Level->Build();
    Game = Level->Spawn<AGloamGameInfo>(FVector());
    if (!Game) return;
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    UGloamAIManager* Manager = Game->AIManager;
    Sector = Manager && Manager->AlertManager ? Cast<UGloamAIAlertStrategySector>(Manager->AlertManager->mStrategy) : nullptr;
    if (!Sector) return;
    Sector->mMode = UGloamAIAlertStrategySector::MODE_Zone;
    for (int Room = 0; Room < NumRooms; ++Room) {
      const FVector Centre(2000.f * (Room % 5), 2000.f * (Room / 5), 200.f);
      auto* RoomActor = Level->Spawn<AGloamKynapseRoom>(Centre);
      // Zone 1, areas 1 and 2, groups 1 to 10, one room each.
      RoomActor->mRoomId = 0x01000001u | (DWORD(1 + Room / 10) << 16) | (DWORD(1 + Room % 10) << 8);
      for (int i = 0; i < NPCsPerRoom; ++i) {
        AGloamPawn_NPC* NPC = Spawn(Centre + FVector(60.f * i, 0.f, -100.f), 3);
        if (!NPC) return;
        RoomActor->AddActor(NPC);
        NPC->mCurrentRoomId = (INT)RoomActor->mRoomId;
        NPCs.push_back(NPC);
      }
      if (Room == 0) {
        Instigator = Spawn(Centre + FVector(0.f, 300.f, -100.f), 5);
        if (Instigator) Instigator->mCurrentRoomId = (INT)RoomActor->mRoomId;
      }
    }
  }
  AGloamPawn_NPC* Spawn(const FVector& _At, INT _Level) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(_At, 34.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                      AGloamAIControllerSTAGEActor::StaticClass()));
    auto* Controller = NPC ? Cast<AGloamAIController>(NPC->Controller) : nullptr;
    if (!Controller) return nullptr;
    NPC->bInitialized = TRUE;
    Controller->mAwarenessMindsetManager = ConstructObject<UGloamAIAwarenessMindsetManager>(NPC);
    Controller->mAwarenessMindsetManager->EnsureAwarenessTrigger();
    Controller->mAwarenessMindsetManager->Initialize(Controller, _Level, nullptr);
    return NPC;
  }
  UBOOL IsReady() const { return Sector && Instigator && (int)NPCs.size() == NumRooms * NPCsPerRoom; }
  // What the alarms queued on the NPCs.
  void Drain() {
    for (AGloamPawn_NPC* NPC : NPCs) {
      if (NPC->mEventManager) NPC->mEventManager->ClearStimuli();
    }
  }
};

FSectorScene& GetScene() {
  static FSectorScene Scene;
  return Scene;
}

void BM_SectorAlertZone(benchmark::State& _State) {
  FSectorScene& Scene = GetScene();
  if (!Scene.IsReady()) {
    _State.SkipWithError("the scene was not built");
    return;
  }
  int64_t Reached = 0;
  int InBatch = 0;
  for (auto _ : _State) {
    TArray<APawn*> Alerted;
    Scene.Sector->Alert(Alerted, nullptr, Scene.Instigator);
    Reached += Alerted.Num();
    if (++InBatch == Batch) {
      _State.PauseTiming();
      Scene.Drain();
      InBatch = 0;
      _State.ResumeTiming();
    }
  }
  _State.counters["alerted"] = benchmark::Counter(double(Reached), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SectorAlertZone)->Unit(benchmark::kMicrosecond);

// The anchor: the same 200 NPCs alerted directly with the event the strategy would make.
void BM_AlertEachNPC(benchmark::State& _State) {
  FSectorScene& Scene = GetScene();
  if (!Scene.IsReady()) {
    _State.SkipWithError("the scene was not built");
    return;
  }
  auto* Event = ConstructObject<UGloamAIEventStimulus>(Scene.Instigator);
  Event->InitEvent(Scene.Instigator, 7, Scene.Instigator->Location, Scene.Instigator->Location, Scene.Instigator->mCurrentRoomId);
  Event->mSeverity = 3;
  Event->mInstigator = Scene.Instigator;
  int64_t Reached = 0;
  int InBatch = 0;
  for (auto _ : _State) {
    for (AGloamPawn_NPC* NPC : Scene.NPCs) Reached += Scene.Sector->AlertNPC(NPC, Event) ? 1 : 0;
    if (++InBatch == Batch) {
      _State.PauseTiming();
      Scene.Drain();
      InBatch = 0;
      _State.ResumeTiming();
    }
  }
  _State.counters["alerted"] = benchmark::Counter(double(Reached), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AlertEachNPC)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
