// The HUD's threat indicators: the indicator component's frame (gathering, clips, states, values
// and the throttled line-of-sight tests) with 40 guards and 20 critters in range and a visibility
// interval of 10 frames, in a level of 2,000 boxes, beside the same number of line queries a frame
// made alone through the collision query (the component's own cost is the difference).
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GFxMovie.h"
#include "GameObjectsStart.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIManager.h"
#include "GloamAISchmittTrigger.h"
#include "GloamCamera.h"
#include "GloamCritterBase.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamUITweenableMoviePlayer.h"
#include "HUD/GloamUINPCIndicatorComponent.h"
#include "PlatformProfileSettings.h"
#include "TestLevelBuilder.h"
#include "UnGFxObjects.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// The grid in FIndicatorScene is written as 50 columns by 40 rows, so this count must stay at 50 x
// 40 for the pillars to fill it evenly.
constexpr int NumBoxes = 2000;
constexpr int NumNPCs = 40;
constexpr int NumCritters = 20;
constexpr FLOAT Frame = 1.f / 30.f;

// Built in one go by the constructor, which returns at the first step that fails. Component is
// made near the end, after the targets and the movie, so a half-built scene leaves it null and
// IsReady() refuses it.
struct FIndicatorScene {
  FTestLevelBuilder* Level = nullptr;
  AGloamGameInfo* Game = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  UGloamUINPCIndicatorComponent* Component = nullptr;
  std::vector<AActor*> Targets;
  // The view point read once the camera is placed. BM_LineQueriesAlone starts its lines here, so
  // the camera must stay where the constructor puts it.
  FVector Eye;

  FIndicatorScene() {
    StartGameObjectSystem();
    // Lives as long as the program: the objects below belong to its world.
    Level = new FTestLevelBuilder(TEXT("HUDIndicatorsBenchmarkMap"));
    Level->AddFloor(FVector(0, 0, 0), 10000.f, 10000.f);
    // Pillars on a 50 x 40 grid round the hero, some of them between him and the guards.
    for (int i = 0; i < NumBoxes; ++i) {
      // The offsets of 37 and 53 keep the pillars off the hero. Without them box 1025 (column 25,
      // row 20) would stand exactly on the origin where he spawns; with them it covers 25 to 49 in
      // X and 41 to 65 in Y, clear of his radius of 30.
      const FVector Centre(-4000.f + 160.f * (i % 50) + 37.f, -3200.f + 160.f * (i / 50) + 53.f, 100.f);
      Level->AddSolidBox(FBox(Centre - FVector(12.f, 12.f, 100.f), Centre + FVector(12.f, 12.f, 100.f)));
    }
    // The static geometry goes in before the build, the actors after it.
    Level->Build();
    Game = Level->Spawn<AGloamGameInfo>(FVector());
    if (!Game) return;
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    if (!Game->AIManager) return;
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 90.f), 30.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    Player = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
    if (!Player) return;
    Player->bIsPlayer = TRUE;
    AGloamCamera* Camera = Level->Spawn<AGloamCamera>(FVector(0, 0, 160));
    Camera->CameraCache.POV.Location = FVector(0, 0, 160);
    Camera->CameraCache.POV.FOV = 90.f;
    Player->PlayerCamera = Camera;
    FRotator Rotation;
    // Read only after PlayerCamera is set, so that the view point can come from the camera's
    // cached position at height 160.
    Player->GetPlayerViewPoint(Eye, Rotation);
    for (int i = 0; i < NumNPCs; ++i) {
      const FLOAT Angle = 6.2831853f * i / NumNPCs;
      // A spiral: each guard stands 9 degrees further round and 30 units further out, from 400 for
      // the first to 1570 for the last, so their lines differ in length and in the pillars they
      // meet.
      const FVector At(std::cos(Angle) * (400.f + 30.f * i), std::sin(Angle) * (400.f + 30.f * i), 90.f);
      auto* NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(At, 34.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                        AGloamAIControllerSTAGEActor::StaticClass()));
      auto* Controller = NPC ? Cast<AGloamAIController>(NPC->Controller) : nullptr;
      if (!Controller) return;
      NPC->bInitialized = TRUE;
      Controller->mAwarenessMindsetManager = ConstructObject<UGloamAIAwarenessMindsetManager>(NPC);
      Controller->mAwarenessMindsetManager->EnsureAwarenessTrigger();
      Controller->mAwarenessMindsetManager->Initialize(Controller, 1 + i % 2, nullptr);
      // Set last, on the trigger that EnsureAwarenessTrigger() provides. The values run from 0.10
      // to 0.49, so the guards do not all show the same awareness.
      Controller->mAwarenessMindsetManager->mAwarenessTrigger->mValue = 0.1f + 0.01f * i;
      // Guards are put straight into the manager's list; the unique add keeps one that is already
      // there from being listed twice.
      Game->AIManager->mNPCs.AddUniqueItem(NPC);
      Targets.push_back(NPC);
    }
    for (int i = 0; i < NumCritters; ++i) {
      const FLOAT Angle = 6.2831853f * (i + 0.5f) / NumCritters;
      auto* Critter = Level->Spawn<AGloamCritterBase>(FVector(std::cos(Angle) * 900.f, std::sin(Angle) * 900.f, 20.f));
      if (!Critter) return;
      // Triggers the critter already has are kept; only absent ones are made, before it is
      // registered.
      if (!Critter->mNervousTrigger) Critter->mNervousTrigger = ConstructObject<UGloamAISchmittTrigger>(Critter);
      if (!Critter->mFearTrigger) Critter->mFearTrigger = ConstructObject<UGloamAISchmittTrigger>(Critter);
      Game->AIManager->RegisterCritter(Critter);
      Targets.push_back(Critter);
    }
    auto* Movie = ConstructObject<UGloamUITweenableMoviePlayer>(Game);
    if (!Movie->Start(TEXT("Bench.HUD"))) return;
    // The symbol is added before the component receives its root clip, so the name is known by the
    // time indicator clips are made.
    Movie->GetMovie()->AddSymbol(L"gloam.hud.NPCIndicator", FGFxSymbol());
    UGFxObject* Root = Movie->Wrap(Movie->GetMovie()->GetStage().AddChild(L"NPCIndicators_mc"), UGFxObject::StaticClass());
    Component = ConstructObject<UGloamUINPCIndicatorComponent>(Game);
    Component->Init();
    // Both radii reach well past the farthest target, the last guard at 1570 units, so distance
    // drops nobody from the measured set.
    Component->mCalmRadius = 3000.f;
    Component->mAlertRadius = 3000.f;
    Component->mVisibilityTestInterval = 10;
    Component->OnContentLoaded(FName(TEXT("NPCIndicators_mc")), Root);
  }
  // Needs all 60 targets as well as the component: the line benchmark takes a remainder by the
  // target count, which must not be zero.
  UBOOL IsReady() const { return Component && (int)Targets.size() == NumNPCs + NumCritters; }
};

// One scene for both benchmarks and all their repeated runs. The component therefore keeps its
// clips and its place in the visibility interval from one run to the next.
FIndicatorScene& GetScene() {
  static FIndicatorScene Scene;
  return Scene;
}

void BM_IndicatorUpdate(benchmark::State& _State) {
  FIndicatorScene& Scene = GetScene();
  if (!Scene.IsReady()) {
    _State.SkipWithError("the scene was not built");
    return;
  }
  // The first frame makes the clips; the timing is of the frames that reuse them.
  Scene.Component->Update(Frame);
  // Taken after the warm-up frame, so its lines stay out of the average.
  const INT LinesBefore = GGloamHUDIndicatorVisibilityLines;
  for (auto _ : _State) {
    Scene.Component->Update(Frame);
    benchmark::DoNotOptimize(Scene.Component->mIndicators.Num());
  }
  _State.counters["indicators"] = (double)Scene.Component->mIndicators.Num();
  _State.counters["lines_per_frame"] =
      benchmark::Counter((double)(GGloamHUDIndicatorVisibilityLines - LinesBefore), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IndicatorUpdate)->Unit(benchmark::kMicrosecond);

// The lines a frame of the component traces, alone: the average count per frame over the interval,
// from the view point to the guards and critters in turn.
void BM_LineQueriesAlone(benchmark::State& _State) {
  FIndicatorScene& Scene = GetScene();
  if (!Scene.IsReady()) {
    _State.SkipWithError("the scene was not built");
    return;
  }
  const INT Before = GGloamHUDIndicatorVisibilityLines;
  // Eleven whole visibility intervals of 10 frames, so the average does not depend on where in an
  // interval the count starts. If each of the 60 targets were tested once per interval, it would
  // come to 6 lines a frame.
  constexpr int Frames = 110;
  for (int i = 0; i < Frames; ++i) Scene.Component->Update(Frame);
  const double PerFrame = double(GGloamHUDIndicatorVisibilityLines - Before) / Frames;
  const int Whole = (int)PerFrame;
  const double Fraction = PerFrame - Whole;
  // Holds the part of a line still owed. With 5.4 lines a frame, Whole is 5 and the carry goes
  // 0.4, 0.8, 1.2: the third frame traces 6 lines and leaves 0.2. Rounding instead would make the
  // load differ from the component's.
  double Carry = 0.0;
  size_t Next = 0;
  for (auto _ : _State) {
    Carry += Fraction;
    const int Lines = Whole + (Carry >= 1.0 ? 1 : 0);
    if (Carry >= 1.0) Carry -= 1.0;
    INT Hits = 0;
    for (int i = 0; i < Lines; ++i) {
      // Next runs on across iterations; restarting it each frame would query the same first few
      // guards every time.
      AActor* Target = Scene.Targets[Next++ % Scene.Targets.size()];
      // Gives back at the end of each pass whatever the query took from the thread's memory stack,
      // which would otherwise pile up over the run.
      FMemMark Mark(GetThreadMemStack());
      TArray<FCollisionQueryHit> Found;
      FCollisionQuery::GatherHits(FCollisionQuery::Line(Scene.Eye, Target->Location, GCC_BlockingWorldAndVolumes), nullptr,
                                  Found);
      Hits += Found.Num();
    }
    benchmark::DoNotOptimize(Hits);
  }
  _State.counters["lines_per_frame"] = PerFrame;
}
BENCHMARK(BM_LineQueriesAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
