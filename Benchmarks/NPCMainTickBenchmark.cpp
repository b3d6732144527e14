// The NPC pawn's main tick: 50 guards in a ring around the hero on a level the test builder makes,
// each with a planning controller that runs (its update passes), a pie and a cylinder to see the
// hero through, a walk on its goto request (its action requests, re-queued as each walk ends), its
// animation component with its 69 tree variables and the pawn's state variables in its mesh's
// table. One frame is every guard's TickSpecial; reported per frame.
#include "GameObjectsStart.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamGameInfo.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCDefinition.h"
#include "GloamPawnARGoto.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "Perception/GloamAIVisionShapes.h"
#include "TestLevelBuilder.h"
#include "UnCoreGlobals.h"
#include "UnDistributions.h"
#include "UnObject.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// The count also sets the spacing: on the 1200-unit ring the guards stand 360 / 50 = 7.2 degrees
// apart, about 151 units from one to the next.
constexpr INT NumGuards = 50;
constexpr FLOAT FrameTime = 1.f / 30.f;

struct FMainTickScene {
  FTestLevelBuilder Level{TEXT("NPCMainTickBenchmarkMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamNPCDefinition* Definition = nullptr;
  // Guards and Walks run in parallel: Walks[i] is the goto request made for Guards[i]. KeepWalking
  // pairs them by index, so add to or remove from both together.
  TArray<AGloamPawn_NPC*> Guards;
  TArray<UGloamPawnARGoto*> Walks;

  FMainTickScene() {
    Level.AddFloor(FVector(0, 0, 0), 6000.f, 6000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    // The managers must exist before the hero and the guards are handed to AIManager further down.
    Game->CreateManagers();
    GCurrentGameInfo = Game;
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    Game->AIManager->mHero = Hero;
    Definition = ConstructObject<UGloamNPCDefinition>(Level.GetPackage());
    Definition->mVisionPeriod = 3;
    Definition->mEnvListPeriod = 6;
    Definition->mNPCRefreshPeriod = 12;
    auto* Curve = ConstructObject<UDistributionFloatConstant>(Level.GetPackage());
    Curve->Constant = 1.f;
    for (INT Index = 0; Index < NumGuards; ++Index) {
      const FLOAT Angle = 2.f * PI * Index / NumGuards;
      const FVector At(1200.f * std::cos(Angle), 1200.f * std::sin(Angle), 100.f);
      auto* Guard = Cast<AGloamPawn_NPC>(Level.SpawnPawn(At, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                         AGloamAIPuppetController::StaticClass()));
      Guard->Health = 100;
      Guard->SetPhysics(PHYS_Walking);
      // Both points lie at height 100, so the direction to the centre is level and the guard
      // starts out facing the hero without pitch.
      Guard->SetRotation((FVector(0, 0, 100) - At).Rotation());
      Guard->mHero = Hero;
      Guard->mNPCDefinition = Definition;
      // Consecutive numbers spread the periodic work over the frames. With a vision period of 3,
      // the 50 offsets fall into groups of 17, 17 and 16 guards.
      Guard->mPerceptionFrameOffset = Index;
      Guard->mKnowledgeHolder = ConstructObject<UGloamAIKnowledgeHolder>(Guard);
      Guard->mKnowledgeHolder->mOwner = Guard;
      if (!Guard->Mesh) {
        Guard->Mesh = ConstructObject<USkeletalMeshComponent>(Guard);
        Guard->AttachComponent(Guard->Mesh);
      }
      Game->AIManager->RegisterPawn(Guard);
      auto* AI = Cast<AGloamAIPuppetController>(Guard->Controller);
      // The controller's two state flags are set by hand here, as the scene builds its guards
      // directly.
      if (AI) {
        AI->bInitialized = 1;
        AI->mIsActive = 1;
      }
      auto* Pie = ConstructObject<UGAIVS_Pie>(Guard);
      Pie->mMaxRadius = 1500.f;
      Pie->mHeight = 300.f;
      Pie->mOffset = FVector(0, 0, -150.f);
      Pie->mOpeningAngleInDegrees = 90.f;
      // The same angle as the line above in radians, 90 * PI / 180. Both are written because no
      // property change is announced here that could derive one from the other; change them
      // together.
      Pie->mOpeningAngle = 0.5f * PI;
      Pie->mVisionFlags = UGloamAIVisionSensor::bRaycast;
      auto* Cylinder = ConstructObject<UGAIVS_Cylinder>(Guard);
      // Shorter than the ring's radius: a guard at 1200 has the hero inside the pie's 1500 but
      // beyond this 1000, and one that has walked in to 960 has him within both.
      Cylinder->mRadius = 1000.f;
      Cylinder->mHeight = 300.f;
      Cylinder->mOffset = FVector(0, 0, -150.f);
      Cylinder->mVisionFlags = UGloamAIVisionSensor::bRaycast;
      // The casts give the list a single element type. Each sensor gets its own config, while all
      // of them share the one constant curve.
      for (UGloamAISensor* Sensor : {static_cast<UGloamAISensor*>(Pie), static_cast<UGloamAISensor*>(Cylinder)}) {
        auto* Config = ConstructObject<UGloamAISensorConfig>(Guard);
        Config->mConfigFlags = UGloamAISensorConfig::bEnabled;
        Config->mSenseKind = 1;
        Config->mPriority = 1.f;
        Config->mValueCurve = Curve;
        Config->mSensor = Sensor;
        Guard->mSensorConfigs.AddItem(Config);
      }
      auto* Walk = ConstructObject<UGloamPawnARGoto>(Guard);
      Walk->Init(Guard);
      Guards.AddItem(Guard);
      Walks.AddItem(Walk);
    }
  }

  // Each guard that is not walking walks to the ring's point opposite its last one.
  void KeepWalking() {
    // Guards move along their own radius, between about 1200 and 960 units from the hero. A walk
    // still active or waiting in the queue is left alone, so a request is not queued twice.
    for (INT Index = 0; Index < Guards.Num(); ++Index) {
      UGloamPawnARGoto* Walk = Walks[Index];
      if (Walk->IsActive() || Walk->IsQueued()) continue;
      AGloamPawn_NPC* Guard = Guards[Index];
      // Squared lengths spare a square root. The limit of 1100 lies between the two stops: from
      // 1200 the guard goes to 1200 * 0.8 = 960, and from 960 back to 960 * 1.25 = 1200. The
      // factors are reciprocal, so the stops don't drift.
      const FVector Away = Guard->Location.X * Guard->Location.X + Guard->Location.Y * Guard->Location.Y > 1100.f * 1100.f
                               ? Guard->Location * 0.8f
                               : Guard->Location * 1.25f;
      // The guard's own height is kept, since the scaling above applies to Z too and would turn a
      // height of 100 into 80.
      Walk->SetDestination(FVector(Away.X, Away.Y, Guard->Location.Z), FALSE);
      Walk->Queue();
    }
  }

  static FMainTickScene& Get() {
    StartGameObjectSystem();
    // Built on the first call, once the object system runs, and kept until the program ends. If
    // the library runs the benchmark function several times, the guards carry on from where the
    // last run left them.
    static std::unique_ptr<FMainTickScene> Scene(new FMainTickScene());
    return *Scene;
  }
};

void BM_NPCMainTick_50Guards(benchmark::State& State) {
  FMainTickScene& Scene = FMainTickScene::Get();
  GCurrentGameInfo = Scene.Game;
  for (auto _ : State) {
    // Queuing new walks is inside the timed loop, so its cost is part of the reported frame.
    Scene.KeepWalking();
    for (AGloamPawn_NPC* Guard : Scene.Guards) Guard->TickSpecial(FrameTime);
    // TickSpecial is called directly, with no engine loop round it, so the frame number has to be
    // advanced by hand.
    ++GFrameCounter;
  }
  // Counted after the timing. The scene's set-up makes no animation component itself, so a count
  // below that of the guards shows that some were measured without their full set of variable
  // handles.
  INT Bound = 0;
  for (AGloamPawn_NPC* Guard : Scene.Guards) {
    if (Guard->mAnimComponent && Guard->mAnimComponent->mVariableHandles.Num() == UGloamNPCAnimComponent::NumAnimTreeVariables) ++Bound;
  }
  State.counters["guards"] = Scene.Guards.Num();
  State.counters["guards_with_bound_variables"] = Bound;
}

}  // namespace

BENCHMARK(BM_NPCMainTick_50Guards)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
