// The guards' perception update: 30 guards in a ring around the hero, each with a pie, a pinched
// pie and a cylinder that need clear sight lines and an environment cylinder, a cloud of thin
// smoke among them; one frame is every guard's UpdatePerception. Staggered (vision every third
// frame, the environment lists every sixth and the nearby NPCs every twelfth, each guard offset by
// its number) beside the same guards with every period 1. Per frame: the time, and the sight-line
// traces as "traces_per_frame".
#include "GameObjectsStart.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamLocalizedCloud.h"
#include "GloamLocalizedCloudComponent.h"
#include "GloamLocalizedCloudLattice.h"
#include "GloamLocalizedCloudParticle.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "Perception/GloamAISightLines.h"
#include "Perception/GloamAIVisionShapes.h"
#include "TestLevelBuilder.h"
#include "UnClass.h"
#include "UnController.h"
#include "UnCoreGlobals.h"
#include "UnDistributions.h"
#include "UnObject.h"
#include "UnWorldInfo.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Thirty divides evenly by the vision and list periods: staggered, 30 / 3 = 10 guards are due for
// vision and 30 / 6 = 5 for the environment lists in a frame. For the nearby NPCs, with period 12,
// it is 2 or 3.
constexpr INT NumGuards = 30;
constexpr FLOAT FrameTime = 1.f / 30.f;

// Announces a property as changed, the way an edit in the editor would, so that the object can
// bring values derived from it up to date. Call it after the new value is written, as the handler
// can only see what is already stored.
void NotifyChanged(UObject* _Object, const TCHAR* _Property) {
  FPropertyChangedEvent Event;
  Event.Property = _Object->GetClass()->FindPropertyByName(FName(_Property));
  _Object->PostEditChangeProperty(Event);
}

struct FPerceptionScene {
  FTestLevelBuilder Level{TEXT("NPCPerceptionBenchmarkMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  // Both definitions live as long as the scene, and RunFrames points every guard at one or the
  // other. The guards, sensors and smoke are thus the same in both benchmarks and only the periods
  // differ.
  UGloamNPCDefinition* Staggered = nullptr;
  UGloamNPCDefinition* EveryFrame = nullptr;
  TArray<AGloamPawn_NPC*> Guards;

  FPerceptionScene() {
    Level.AddFloor(FVector(0, 0, 0), 6000.f, 6000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    Game->CreateManagers();
    GCurrentGameInfo = Game;
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    Game->AIManager->mHero = Hero;

    // Thin smoke on a third of the lines: measured along them, blocking none.
    UGloamLocalizedCloudParticle* Settings = ConstructObject<UGloamLocalizedCloudParticle>(Level.GetPackage());
    FGloamLocalizedCloudType Smoke;
    Smoke.Name = FName(TEXT("Smoke"));
    Smoke.ElementMask = 0x600;
    Smoke.SightDensity = 0.01f;
    // The type goes into the settings before Sanitize, and the settings are given to the cloud
    // before any gas is added to it.
    Settings->CloudTypes.AddItem(Smoke);
    Settings->Sanitize();
    // Halfway between the hero at the centre and the first guard at (900, 0), so the smoke lies
    // across the lines on that side of the ring.
    const FVector CloudAt(450.f, 0.f, 150.f);
    AGloamLocalizedCloud* Cloud = Level.Spawn<AGloamLocalizedCloud>(CloudAt);
    Cloud->Settings = Settings;
    FGloamCloudGrid* Grid = nullptr;
    // This first puff comes before the grid is looked up, because the grid is read from the
    // cloud's first component. If there is none, Grid stays null and the loop's condition skips
    // the filling.
    Cloud->AddGas(CloudAt, 0, 0.0001f, 0.f, 50.f);
    if (Cloud->CloudComponents.Num()) Grid = Cloud->CloudComponents[0]->Grid;
    for (INT I = -3; Grid && I <= 3; ++I) {
      for (INT J = -8; J <= 8; ++J) {
        // Fills a block of 7 * 17 * 5 = 595 lattice points round the grid's origin, widest along
        // the second axis.
        for (INT K = -2; K <= 2; ++K) Grid->AddGas(Grid->LatticeToWorld(I, J, K), 0, 0.0001f, 0.f, 50.f, Settings);
      }
    }
    // One very short tick once all the gas is in. The measured frames don't tick the cloud, so its
    // own tick neither adds to their time nor changes the smoke between them.
    Cloud->Tick(0.001f, LEVELTICK_All);

    auto MakeDefinition = [&](INT _Vision, INT _EnvList, INT _Refresh) {
      auto* Definition = ConstructObject<UGloamNPCDefinition>(Level.GetPackage());
      Definition->mVisionPeriod = _Vision;
      Definition->mEnvListPeriod = _EnvList;
      Definition->mNPCRefreshPeriod = _Refresh;
      return Definition;
    };
    Staggered = MakeDefinition(3, 6, 12);
    EveryFrame = MakeDefinition(1, 1, 1);

    auto* Curve = ConstructObject<UDistributionFloatConstant>(Level.GetPackage());
    Curve->Constant = 1.f;
    // Makes one config per sensor, with the guard as its outer. The curve is captured from above
    // and shared by all configs, so changing its constant would change every sensor's.
    auto Config = [&](AGloamPawn_NPC* _Guard, UGloamAISensor* _Sensor, BYTE _Kind, FLOAT _Priority) {
      auto* Made = ConstructObject<UGloamAISensorConfig>(_Guard);
      Made->mConfigFlags = UGloamAISensorConfig::bEnabled;
      Made->mSenseKind = _Kind;
      Made->mPriority = _Priority;
      Made->mValueCurve = Curve;
      Made->mSensor = _Sensor;
      return Made;
    };
    for (INT Index = 0; Index < NumGuards; ++Index) {
      const FLOAT Angle = 2.f * PI * Index / NumGuards;
      // At 900 units the hero is within the radius of each sensor made below, the shortest being
      // the cylinder's 1000, so distance alone rules none of them out.
      const FVector At(900.f * std::cos(Angle), 900.f * std::sin(Angle), 100.f);
      auto* Guard = Cast<AGloamPawn_NPC>(
          Level.SpawnPawn(At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
      Guard->Health = 100;
      Guard->SetRotation((FVector(0, 0, 100) - At).Rotation());
      Guard->mHero = Hero;
      Guard->mSenseMode = 1;
      // Offsets the guard's periodic work by its number. Without it all 30 would fall due in the
      // same frame, and the staggered run would alternate heavy and light frames.
      Guard->mPerceptionFrameOffset = Index;
      Guard->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(Guard);
      Guard->mKnowledgeHolder->mOwner = Guard;
      Game->AIManager->RegisterPawn(Guard);

      auto* Pie = ConstructObject<UGAIVS_Pie>(Guard);
      Pie->mMaxRadius = 1500.f;
      Pie->mHeight = 300.f;
      Pie->mOffset = FVector(0, 0, -150.f);
      Pie->mOpeningAngleInDegrees = 90.f;
      Pie->mVisionFlags = UGloamAIVisionSensor::bRaycast;
      // Only the angle in degrees was set, so the change is announced to let the pie update what
      // it derives from it.
      NotifyChanged(Pie, TEXT("mOpeningAngleInDegrees"));
      auto* Pinched = ConstructObject<UGAIVS_PinchedPie>(Guard);
      Pinched->mMaxRadius = 2000.f;
      Pinched->mOpeningAngleInDegrees = 60.f;
      Pinched->mUpAngleInDegrees = 20.f;
      Pinched->mDownAngleInDegrees = 30.f;
      Pinched->mVisionFlags = UGloamAIVisionSensor::bRaycast;
      // One notice after all three angles are written, so the handler finds the complete set.
      NotifyChanged(Pinched, TEXT("mOpeningAngleInDegrees"));
      auto* Cylinder = ConstructObject<UGAIVS_Cylinder>(Guard);
      Cylinder->mRadius = 1000.f;
      Cylinder->mHeight = 300.f;
      Cylinder->mOffset = FVector(0, 0, -150.f);
      Cylinder->mVisionFlags = UGloamAIVisionSensor::bRaycast;
      // The three vision sensors get different kinds and falling priorities, 3, 2 and 1. The
      // environment cylinder below goes into a list of its own.
      Guard->mSensorConfigs.AddItem(Config(Guard, Pie, 1, 3.f));
      Guard->mSensorConfigs.AddItem(Config(Guard, Pinched, 2, 2.f));
      Guard->mSensorConfigs.AddItem(Config(Guard, Cylinder, 3, 1.f));
      auto* Around = ConstructObject<UGAIVS_Cylinder>(Guard);
      Around->mRadius = 1200.f;
      Around->mHeight = 300.f;
      Around->mOffset = FVector(0, 0, -150.f);
      Around->mVisionFlags = UGloamAIVisionSensor::bRaycast;
      Guard->mEnvSensorConfigs.AddItem(Config(Guard, Around, 4, 1.f));
      Guards.AddItem(Guard);
    }
  }

  static FPerceptionScene& Get() {
    StartGameObjectSystem();
    // The scene is built by whichever benchmark asks first and reused by the other.
    static std::unique_ptr<FPerceptionScene> Scene(new FPerceptionScene());
    return *Scene;
  }
};

void RunFrames(benchmark::State& State, UBOOL _bStaggered) {
  FPerceptionScene& Scene = FPerceptionScene::Get();
  GCurrentGameInfo = Scene.Game;
  // Set for every guard at the start of each run, since the shared scene still holds the
  // definition that the previous run chose.
  for (AGloamPawn_NPC* Guard : Scene.Guards) Guard->mNPCDefinition = _bStaggered ? Scene.Staggered : Scene.EveryFrame;
  // The trace count is a running total that is not reset here, so the run's own traces are the
  // difference from this value.
  const QWORD TracesBefore = GetSightLineTraceCount();
  SQWORD Frames = 0;
  for (auto _ : State) {
    for (AGloamPawn_NPC* Guard : Scene.Guards) Guard->UpdatePerception(FrameTime);
    // The periods are counted in frames and nothing else in this loop moves the frame number on.
    ++GFrameCounter;
    ++Frames;
  }
  // Already divided by the frames, so the counter needs no averaging flag: 600 traces over 20
  // frames are reported as 30. The lower bound of 1 avoids dividing by zero if no frame ran.
  State.counters["traces_per_frame"] =
      benchmark::Counter((double)(GetSightLineTraceCount() - TracesBefore) / (double)std::max<SQWORD>(Frames, 1));
  State.counters["guards"] = Scene.Guards.Num();
}

void BM_Perception_Staggered(benchmark::State& State) { RunFrames(State, TRUE); }
void BM_Perception_EveryPeriodOne(benchmark::State& State) { RunFrames(State, FALSE); }

}  // namespace

BENCHMARK(BM_Perception_Staggered)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Perception_EveryPeriodOne)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
