// The sound world's frame: 300 sound objects in 30 rooms joined by 40 portals, placed by the audio
// device's per-frame step through the occlusion manager (room lookups after 10 units of movement,
// obstruction traces on each object's tenth frame), beside the anchor, the same frame done the
// naive way: every object's room looked up and its direct path traced every frame.
#include "GameObjectsStart.h"
#include "GloamAudioDevice.h"
#include "GloamAudioOcclusion.h"
#include "GloamAudioPortal.h"
#include "TestLevelBuilder.h"
#include "UnAkComponent.h"
#include "UnCamera.h"
#include "UnRandom.h"
#include "UnWorld.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr INT GColumns = 6;
constexpr INT GRows = 5;
constexpr INT GPortalCount = 40;
constexpr INT GSoundsPerRoom = 10;
constexpr FLOAT GRoomSize = 1000.f;
constexpr FLOAT GFrameTime = 1.f / 30.f;

struct FAudioBenchScene {
  FTestLevelBuilder Level{TEXT("AudioPropagationBenchmarkMap")};
  UGloamAudioOcclusionManager* Manager = nullptr;
  UGloamAudioDevice* Device = nullptr;
  std::vector<AGloamAudioVolume*> Rooms;
  std::vector<AGloamAudioPortal*> Portals;
  std::vector<UAkComponent*> Sounds;
  FVector Listener{500.f, 500.f, 150.f};
  INT Frame = 0;

  FAudioBenchScene() {
    appSrand(7);
    Manager = ConstructObject<UGloamAudioOcclusionManager>(UObject::GetTransientPackage());
    Manager->AddToRoot();
    Manager->mMaxDistanceSquared = 8000.f * 8000.f;
    Device = ConstructObject<UGloamAudioDevice>(UObject::GetTransientPackage());
    Device->AddToRoot();
    Device->SetOccluder(Manager, 0.133f, 0.133f, 0.267f, nullptr, nullptr, nullptr);
    for (INT Row = 0; Row < GRows; ++Row) {
      for (INT Column = 0; Column < GColumns; ++Column) {
        const FVector Min(Column * GRoomSize, Row * GRoomSize, 0.f);
        auto* Room = Cast<AGloamAudioVolume>(
            Level.SpawnVolume(FBox(Min, Min + FVector(GRoomSize - 20.f, GRoomSize - 20.f, 400.f)), NAME_None,
                              AGloamAudioVolume::StaticClass()));
        Room->bHasBegunPlay = 1;
        Room->mPriority = 10;
        // Three rooms a zone: a walk crosses at most two zone changes.
        Room->mZoneId = (Row * GColumns + Column) / 3;
        Manager->AddVolume(Room);
        Rooms.push_back(Room);
      }
    }
    // Doors between neighbours, the east ones first, until there are 40.
    auto Join = [&](AGloamAudioVolume* _A, AGloamAudioVolume* _B, const FVector& _At, const FVector& _Extent) {
      if ((INT)Portals.size() >= GPortalCount) return;
      auto* Door = Cast<AGloamAudioPortal>(
          Level.SpawnVolume(FBox(_At - _Extent, _At + _Extent), NAME_None, AGloamAudioPortal::StaticClass()));
      Door->mConnections.AddItem(_A);
      Door->mConnections.AddItem(_B);
      Door->mOpenOcclusion = 10.f;
      Door->mClosedOcclusion = 70.f;
      Door->mClosedAmount = FLOAT(Portals.size() % 3) * 0.5f;
      Door->mDistancePenaltyKind = 1;
      _A->mConnections.AddItem(Door);
      _B->mConnections.AddItem(Door);
      Manager->mPortals.AddItem(Door);
      Portals.push_back(Door);
    };
    for (INT Row = 0; Row < GRows; ++Row) {
      for (INT Column = 0; Column + 1 < GColumns; ++Column) {
        const FVector At((Column + 1) * GRoomSize - 10.f, Row * GRoomSize + 500.f, 100.f);
        Join(Rooms[Row * GColumns + Column], Rooms[Row * GColumns + Column + 1], At, FVector(20.f, 60.f, 100.f));
      }
    }
    for (INT Row = 0; Row + 1 < GRows; ++Row) {
      for (INT Column = 0; Column < GColumns; ++Column) {
        const FVector At(Column * GRoomSize + 500.f, (Row + 1) * GRoomSize - 10.f, 100.f);
        Join(Rooms[Row * GColumns + Column], Rooms[(Row + 1) * GColumns + Column], At, FVector(60.f, 20.f, 100.f));
      }
    }
    // A wall in each room for the traces to meet.
    for (AGloamAudioVolume* Room : Rooms) {
      const FVector Centre = Room->Location;
      Level.SpawnStaticMeshBox(FBox(Centre + FVector(-20.f, -200.f, 0.f), Centre + FVector(20.f, 200.f, 300.f)));
    }
    for (AGloamAudioVolume* Room : Rooms) {
      for (INT Index = 0; Index < GSoundsPerRoom; ++Index) {
        const FVector At = Room->Location + FVector(appFRandRange(-400.f, 400.f), appFRandRange(-400.f, 400.f), 0.f);
        AActor* Owner = Level.Spawn<ACameraActor>(At);
        Owner->bHasBegunPlay = 1;
        UAkComponent* Sound = ConstructObject<UAkComponent>(Owner);
        Owner->AttachComponent(Sound);
        Sound->mComponentFlags |= UAkComponent::AKCOMP_ObstructionTest;
        Sounds.push_back(Sound);
      }
    }
  }

  // The sound objects whose trace falls due this frame (only direct paths are traced).
  INT DueThisFrame() const {
    INT Count = 0;
    for (const UAkComponent* Sound : Sounds) Count += Sound->mFrameCounter % 10 == 0;
    return Count;
  }

  // The listener walks a little each frame, as a hero does.
  void MoveListener() {
    ++Frame;
    Listener = FVector(500.f + FLOAT(Frame % 60) * 4.f, 500.f, 150.f);
    Device->mListenerLocation = Listener;
  }

  void DeviceFrame() {
    MoveListener();
    Device->UpdateSoundObjects(GFrameTime);
  }

  // Every object looked up (its lookup position far away) and its line to the listener traced.
  void NaiveFrame() {
    for (UAkComponent* Sound : Sounds) {
      Sound->mLookupPosition = FVector(-1e6f, -1e6f, -1e6f);
      FLOAT Obstruction = 0.f, Occlusion = 0.f;
      Manager->CalculateObstruction(Sound->GetOwner(), Listener, Sound->GetSoundPosition(), Obstruction, Occlusion);
      Sound->mCachedObstruction = Obstruction;
      Sound->mCachedOcclusion = Occlusion;
    }
    DeviceFrame();
  }
};

FAudioBenchScene& Scene() {
  StartGameObjectSystem();
  static std::unique_ptr<FAudioBenchScene> Made = std::make_unique<FAudioBenchScene>();
  return *Made;
}

void BM_SoundObjectsThroughTheRoomGraph(benchmark::State& State) {
  FAudioBenchScene& Bench = Scene();
  SQWORD Due = 0;
  for (auto _ : State) {
    Due += Bench.DueThisFrame();
    Bench.DeviceFrame();
  }
  INT Reached = 0;
  for (const UAkComponent* Sound : Bench.Sounds) Reached += Sound->mPaths.Num() > 0;
  if (Reached != (INT)Bench.Sounds.size()) State.SkipWithError("a sound object was left without its seed path");
  State.counters["traces_due_per_frame"] = benchmark::Counter(FLOAT(Due) / FLOAT(State.iterations()));
  State.SetItemsProcessed(State.iterations() * (SQWORD)Bench.Sounds.size());
}
BENCHMARK(BM_SoundObjectsThroughTheRoomGraph)->Unit(benchmark::kMicrosecond);

// The anchor: every room lookup and every trace, every frame.
void BM_SoundObjectsTheNaiveWay(benchmark::State& State) {
  FAudioBenchScene& Bench = Scene();
  for (auto _ : State) Bench.NaiveFrame();
  State.counters["traces_due_per_frame"] = benchmark::Counter(FLOAT(Bench.Sounds.size()));
  State.SetItemsProcessed(State.iterations() * (SQWORD)Bench.Sounds.size());
}
BENCHMARK(BM_SoundObjectsTheNaiveWay)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
