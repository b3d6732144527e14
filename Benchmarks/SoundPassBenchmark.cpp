// The STAGE's sound pass: 100 queued sounds, each heard by the 50 guards of one room, on a level
// the test builder makes; each iteration is one tick's pass. Every heard sound makes a stimulus per
// guard that nobody collects here, so the iterations are few and fixed.
#include "GameObjectsStart.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_NPC.h"
#include "GloamSoundManager.h"
#include "TestLevelBuilder.h"
#include "UnController.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int NumSounds = 100;
constexpr int NumGuards = 50;
constexpr INT RoomId = 0x01010101;

struct FSoundScene {
  FTestLevelBuilder* Level = nullptr;
  UGloamAISTAGE* Stage = nullptr;
  std::vector<SoundEventRecord> Sounds;
  int Guards = 0;

  FSoundScene() {
    StartGameObjectSystem();
    // Lives as long as the program: the objects below belong to its world.
    Level = new FTestLevelBuilder(TEXT("SoundPassBenchmarkMap"));
    Level->AddFloor(FVector(0, 0, 0), 8000.f, 8000.f);
    Level->Build();
    auto* Game = Level->Spawn<AGloamGameInfo>(FVector());
    if (!Game) return;
    Game->CreateManagers();
    GCurrentGameInfo = Game;
    Stage = Game->AIManager ? Game->AIManager->Stage : nullptr;
    auto* Room = Level->Spawn<AGloamKynapseRoom>(FVector(0, 0, 100));
    if (!Stage || !Room) return;
    Room->mRoomId = (DWORD)RoomId;
    Room->mExtent = FVector(4000, 4000, 500);
    for (int Guard = 0; Guard < NumGuards; ++Guard) {
      const FVector At((FLOAT)(Guard % 10) * 200.f, (FLOAT)(Guard / 10) * 200.f, 100.f);
      auto* NPC = Cast<AGloamPawn_NPC>(
          Level->SpawnPawn(At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
      if (!NPC) return;
      Room->AddActor(NPC);
      ++Guards;
    }
    for (int Index = 0; Index < NumSounds; ++Index) {
      SoundEventRecord Sound;
      Sound.mFlags = SoundEventRecord::FLAG_DebugDraw;
      Sound.mRadius = 4000.f;
      Sound.mExtraValue = 1 + Index % 7;
      Sound.mLocation = FVector((FLOAT)(Index % 10) * 180.f, (FLOAT)(Index / 10) * 90.f, 100.f);
      Sounds.push_back(Sound);
    }
  }
};

FSoundScene& GetScene() {
  static FSoundScene Scene;
  return Scene;
}

void BM_SoundPass(benchmark::State& _State) {
  FSoundScene& Scene = GetScene();
  if (!Scene.Stage || Scene.Guards != NumGuards) {
    _State.SkipWithError("the scene was not set up");
    return;
  }
  for (auto _ : _State) {
    _State.PauseTiming();
    for (const SoundEventRecord& Sound : Scene.Sounds) Scene.Stage->AddSound(Sound);
    _State.ResumeTiming();
    Scene.Stage->ProcessSounds();
  }
}
BENCHMARK(BM_SoundPass)->Unit(benchmark::kMicrosecond)->Iterations(30);

}  // namespace

BENCHMARK_MAIN();
