// A frame of the light population: 100 townspeople around the hero (a third of them within their
// notice radius and angle), each ticking its state machine with its idle and its notice test, and
// 20 critters round him (dogs with a sight pie of 600 units and 120 degrees, half of them near
// enough to see him), each sensing one of his sense points, filling its two triggers and running
// its state machine. Beside each, the same actors' bare UGloamFSM::Update calls (an owner that
// does nothing) and the same distance and angle tests done inline, each in the form its actors use:
// the townspeople's angle from atan2, the critters' as the pie's cosine against its limit.
// "ratio_vs_bare" is the full frame's time over the bare one's; the aim, for the whole frame of
// both, is at most 3.
#include "CountingAllocator.h"
#include "CritterFixture.h"
#include "GameObjectsStart.h"
#include "GloamAIManager.h"
#include "GloamFSM.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCLite.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"
#include "UnAnimSequence.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnMath.h"
#include "UnWorldInfo.h"
#include "WaypointAttribute_SpawnPoint.h"
#include "WaypointNPCSpawner.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

// A state machine owner that handles every call and does nothing.
class UBMLiteBareOwner : public UObject, public IGloamFSMInterface {
  DECLARE_CLASS(UBMLiteBareOwner, UObject, 0, NPCLiteCritterBenchmark)

public:
  UBOOL UpdateFSM(BYTE, INT, FLOAT) override { return TRUE; }
};
IMPLEMENT_CLASS(UBMLiteBareOwner) { IMPLEMENTS(IGloamFSMInterface); }

namespace {

constexpr INT NumTownspeople = 100;
constexpr INT NumCritters = 20;
// The critters' sight pie (CritterFixture): its reach and half its opening.
constexpr FLOAT CritterSightRange = 600.f;
constexpr FLOAT CritterSightHalfAngle = 60.f;
constexpr FLOAT FrameTime = 1.f / 30.f;

void StartObjects() {
  static const bool bStarted = [] {
    StartGameObjectSystem();
    UObject::StaticRegisterNativePackage(TEXT("NPCLiteCritterBenchmark"),
                                         [](FNativePackageContents& P) { P.Class<UBMLiteBareOwner>(); });
    return true;
  }();
  (void)bStarted;
}

struct FTownScene {
  FTestLevelBuilder Level{TEXT("NPCLiteCritterBenchmarkMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  std::vector<AGloamNPCLite*> Townspeople;
  std::vector<UGloamFSM*> BareMachines;
  std::vector<AGloamDog*> Critters;
  std::vector<UGloamFSM*> BareCritterMachines;
  // Each critter's facing, level and of unit length, and the cosine of the pie's half opening.
  std::vector<FVector> CritterFacings;
  FLOAT CritterCosHalfAngle = std::cos(CritterSightHalfAngle * PI / 180.f);

  FTownScene() {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    Game->CreateManagers();
    GCurrentGameInfo = Game;
    Level.GetWorld()->GetWorldInfo()->Game = Game;
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                 AGloamPlayerController::StaticClass()));
    Game->AIManager->mHero = Hero;
    // One room round the whole scene, the spawner's: the townspeople join it as they are placed,
    // as they do on a map, instead of looking for one every frame.
    auto* Room = Level.Spawn<AGloamKynapseRoom>(FVector(0, 0, 100));
    Room->mRoomId = 1;
    Room->mExtent = FVector(4000, 4000, 400);

    UAnimSet* Anims = ConstructObject<UAnimSet>(Level.GetPackage());
    FGloamNPCLitePoseEntry Pose;
    Pose.mPoseKey = FName(TEXT("Standing"));
    const struct {
      const TCHAR* Name;
      TArray<FName>* List;
    } Entries[] = {{TEXT("Idle"), &Pose.mIdleAnims},      {TEXT("Shift"), &Pose.mIdleAnims},
                   {TEXT("Stretch"), &Pose.mVariationAnims}, {TEXT("React"), &Pose.mReactionAnims},
                   {TEXT("Watch"), &Pose.mLoopAnims},       {TEXT("Bow"), &Pose.mDismissAnims}};
    for (const auto& Entry : Entries) {
      Anims->AddSequence(FName(Entry.Name))->SequenceLength = 2.f;
      Entry.List->AddItem(FName(Entry.Name));
    }
    auto* Animations = ConstructObject<UGloamNPCAnimationDefinitionLite>(Level.GetPackage());
    Animations->mAnimSets.AddItem(Anims);
    Animations->fIdleMinTime = 2.f;
    Animations->fIdleMaxTime = 4.f;
    Animations->fVariationThreshold = 50.f;
    Animations->mPoseEntries.AddItem(Pose);

    auto* Spawner = Level.Spawn<AWaypointNPCSpawnerLite>(FVector(0, 0, 100));
    auto* Point = ConstructObject<UWaypointAttribute_SpawnPointNPCLite>(Spawner);
    Point->mSkinningDefinition = ConstructObject<UGloamNPCSkinningDefinition>(Level.GetPackage());
    Point->mAnimationDefinition = Animations;
    Point->mPoseKey = Pose.mPoseKey;
    Point->mNoticeRadius = 6.f;
    Point->mNoticeAngle = 60.f;
    Spawner->mAttributes.AddItem(Point);
    Spawner->mRoomId = Room->mRoomId;

    // A ring of rows round the hero, every one facing him: the inner rows notice him.
    for (INT Index = 0; Index < NumTownspeople; ++Index) {
      const FLOAT Angle = 2.f * PI * (Index % 20) / 20.f;
      const FLOAT Distance = 300.f + 250.f * (Index / 20);
      const FVector At(Distance * std::cos(Angle), Distance * std::sin(Angle), 100.f);
      auto* Lite = Level.Spawn<AGloamNPCLite>(At, (FVector(0, 0, 100) - At).Rotation());
      if (!Lite) continue;
      Lite->InitFromSpawnData(Point);
      Townspeople.push_back(Lite);
      BareMachines.push_back(MakeBareMachine());
    }
    // A ring of critters inside the townspeople's, every one facing him: the inner half sees him.
    FCritterSetUp Seeing;
    Seeing.bSight = TRUE;
    for (INT Index = 0; Index < NumCritters; ++Index) {
      const FLOAT Angle = 2.f * PI * (Index + 0.5f) / NumCritters;
      const FLOAT Distance = (Index % 2) ? 900.f : 400.f;
      const FVector At(Distance * std::cos(Angle), Distance * std::sin(Angle), 50.f);
      AGloamDog* Dog = SpawnTestCritter<AGloamDog>(Level, At, (FVector(0, 0, 50) - At).Rotation(), Seeing);
      if (!Dog) continue;
      Critters.push_back(Dog);
      BareCritterMachines.push_back(MakeBareMachine());
      CritterFacings.push_back(Dog->Rotation.Vector().SafeNormal2D());
    }
    // Past their first frame: spawned and settled.
    for (AGloamNPCLite* Lite : Townspeople) Lite->Tick(FrameTime, LEVELTICK_All);
    for (AGloamDog* Dog : Critters) Dog->Tick(FrameTime, LEVELTICK_All);
  }

  UGloamFSM* MakeBareMachine() {
    auto* Bare = ConstructObject<UGloamFSM>(Level.GetPackage());
    Bare->mOwner = TScriptInterface<IGloamFSMInterface>(ConstructObject<UBMLiteBareOwner>(Level.GetPackage()));
    Bare->SetNextState(1, FALSE);
    return Bare;
  }

  static FTownScene& Get() {
    StartObjects();
    static std::unique_ptr<FTownScene> Scene(new FTownScene());
    return *Scene;
  }

  void FullFrame() {
    for (AGloamNPCLite* Lite : Townspeople) Lite->Tick(FrameTime, LEVELTICK_All);
  }
  // The bare machines and the same tests, counted so that the compiler keeps them.
  INT BareFrame() {
    INT Noticed = 0;
    const FVector HeroAt = Hero->Location;
    for (size_t Index = 0; Index < Townspeople.size(); ++Index) {
      BareMachines[Index]->Update(FrameTime);
      const AGloamNPCLite* Lite = Townspeople[Index];
      const FVector D = HeroAt - Lite->Location;
      const UBOOL bInRadius = D.X * D.X + D.Y * D.Y <= Lite->fNoticeRadius * Lite->fNoticeRadius;
      FLOAT Yaw = appAtan2(D.Y, D.X) * (180.f / PI) - Lite->Rotation.Yaw * (360.f / 65536.f);
      while (Yaw > 180.f) Yaw -= 360.f;
      while (Yaw < -180.f) Yaw += 360.f;
      Noticed += (bInRadius && Abs(Yaw) < Lite->fNoticeAngle) ? 1 : 0;
    }
    return Noticed;
  }

  void CritterFrame() {
    for (AGloamDog* Dog : Critters) Dog->Tick(FrameTime, LEVELTICK_All);
  }
  // The bare machines and each critter's test of one of the hero's sense points against its reach
  // and opening, from its sensing point: the reach as a squared length, the opening as the pie
  // tests it, the level cosine to the point against the half opening's.
  INT BareCritterFrame() {
    INT Seen = 0;
    for (size_t Index = 0; Index < Critters.size(); ++Index) {
      BareCritterMachines[Index]->Update(FrameTime);
      AGloamDog* Dog = Critters[Index];
      const INT Point = Hero->GetNextSensePointIndex(Dog->mSensePointIndex);
      const FVector D = Hero->GetSensePointLocation(Point) - (Dog->Location + FVector(0.f, 0.f, AGloamCritterBase::SenseHeight));
      const UBOOL bInReach = D.SizeSquared() <= CritterSightRange * CritterSightRange;
      const FLOAT Level = D.X * D.X + D.Y * D.Y;
      FLOAT Forward = D.X * CritterFacings[Index].X + D.Y * CritterFacings[Index].Y;
      if (Level > 1e-8f) Forward /= appSqrt(Level);
      Seen += (bInReach && Forward >= CritterCosHalfAngle) ? 1 : 0;
    }
    return Seen;
  }
};

void BM_Townspeople_Frame(benchmark::State& State) {
  FTownScene& Scene = FTownScene::Get();
  GCurrentGameInfo = Scene.Game;
  long long Allocations = 0;
  for (auto _ : State) {
    const long long Before = GAllocations.load(std::memory_order_relaxed);
    Scene.FullFrame();
    Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
  }
  State.counters["townspeople"] = (double)Scene.Townspeople.size();
  State.counters["allocs_per_frame"] = benchmark::Counter(double(Allocations), benchmark::Counter::kAvgIterations);
}

// The same frame with the hero stepping back and forth, so that no townsperson finds him where he
// was the frame before.
void BM_Townspeople_FrameHeroMoving(benchmark::State& State) {
  FTownScene& Scene = FTownScene::Get();
  GCurrentGameInfo = Scene.Game;
  const FVector Start = Scene.Hero->Location;
  FLOAT Step = 1.f;
  for (auto _ : State) {
    Scene.Hero->Location = Start + FVector(Step, 0.f, 0.f);
    Step = -Step;
    Scene.FullFrame();
  }
  Scene.Hero->Location = Start;
}

void BM_Townspeople_BareMachinesAndTests(benchmark::State& State) {
  FTownScene& Scene = FTownScene::Get();
  GCurrentGameInfo = Scene.Game;
  for (auto _ : State) benchmark::DoNotOptimize(Scene.BareFrame());
}

// Both frames in turn, timed apart, so that the ratio comes from the same run.
template <class FFull, class FBare> void MeasureRatioToBare(benchmark::State& State, FFull&& _Full, FBare&& _Bare) {
  GCurrentGameInfo = FTownScene::Get().Game;
  using FClock = std::chrono::steady_clock;
  FClock::duration Full{}, Bare{};
  for (auto _ : State) {
    const FClock::time_point Start = FClock::now();
    _Full();
    const FClock::time_point Middle = FClock::now();
    benchmark::DoNotOptimize(_Bare());
    const FClock::time_point End = FClock::now();
    Full += Middle - Start;
    Bare += End - Middle;
  }
  State.counters["ratio_vs_bare"] = Bare.count() > 0 ? (double)Full.count() / (double)Bare.count() : 0.0;
}

void BM_Townspeople_RatioToBare(benchmark::State& State) {
  FTownScene& Scene = FTownScene::Get();
  MeasureRatioToBare(State, [&] { Scene.FullFrame(); }, [&] { return Scene.BareFrame(); });
}

void BM_Critters_Frame(benchmark::State& State) {
  FTownScene& Scene = FTownScene::Get();
  GCurrentGameInfo = Scene.Game;
  long long Allocations = 0;
  for (auto _ : State) {
    const long long Before = GAllocations.load(std::memory_order_relaxed);
    Scene.CritterFrame();
    Allocations += GAllocations.load(std::memory_order_relaxed) - Before;
  }
  State.counters["critters"] = (double)Scene.Critters.size();
  State.counters["allocs_per_frame"] = benchmark::Counter(double(Allocations), benchmark::Counter::kAvgIterations);
}

void BM_Critters_BareMachinesAndTests(benchmark::State& State) {
  FTownScene& Scene = FTownScene::Get();
  GCurrentGameInfo = Scene.Game;
  for (auto _ : State) benchmark::DoNotOptimize(Scene.BareCritterFrame());
}

void BM_Critters_RatioToBare(benchmark::State& State) {
  FTownScene& Scene = FTownScene::Get();
  MeasureRatioToBare(State, [&] { Scene.CritterFrame(); }, [&] { return Scene.BareCritterFrame(); });
}

// The whole light population's frame, townspeople and critters, beside both bare frames.
void BM_LightPopulation_RatioToBare(benchmark::State& State) {
  FTownScene& Scene = FTownScene::Get();
  MeasureRatioToBare(
      State,
      [&] {
        Scene.FullFrame();
        Scene.CritterFrame();
      },
      [&] { return Scene.BareFrame() + Scene.BareCritterFrame(); });
}

}  // namespace

BENCHMARK(BM_Townspeople_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Townspeople_FrameHeroMoving)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Townspeople_BareMachinesAndTests)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Townspeople_RatioToBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Critters_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Critters_BareMachinesAndTests)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Critters_RatioToBare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LightPopulation_RatioToBare)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
