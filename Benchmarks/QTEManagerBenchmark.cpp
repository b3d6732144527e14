// The quick-time event manager's frame during a focus moment with 32 targeting events on screen
// (their updates offer them as targets; the cursor and the crosshair's glide each pick the nearest),
// beside a plain loop over the same 32 screen points with the same squared distances and choices.
// The manager's frame should stay within twice the loop and allocate nothing.
#include "GameObjectsStart.h"
#include "GloamGameInfo.h"
#include "GloamQTEInterface.h"
#include "GloamQTEManager.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnObject.h"

#include <benchmark/benchmark.h>

// A targeting event at a fixed screen point without a kit widget: only the choice is measured.
class UBenchTargetingQTE : public UGloamTargetingQTEBase {
  DECLARE_CLASS(UBenchTargetingQTE, UGloamTargetingQTEBase, 0, QTEManagerBenchmark)

public:
  FVector2D mPoint;
  FVector2D GetPromptScreenPosition() const override { return mPoint; }
};
IMPLEMENT_CLASS(UBenchTargetingQTE) {}

namespace {

constexpr INT GTargetCount = 32;

void StartQTEBenchObjects() {
  static const bool bStarted = [] {
    StartGameObjectSystem();
    UObject::StaticRegisterNativePackage(TEXT("QTEManagerBenchmark"), [](FNativePackageContents& P) { P.Class<UBenchTargetingQTE>(); });
    return true;
  }();
  (void)bStarted;
}

struct FQTEBenchWorld {
  FTestLevelBuilder Level{TEXT("QTEBenchmarkMap")};
  AGloamGameInfo* Game = nullptr;
  UGloamQTEManager* Manager = nullptr;
  TArray<FVector2D> Points;

  FQTEBenchWorld() {
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    GCurrentGameInfo = Game;
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    Game->UIComponentManager->RegisterComponent(UGloamUIMarksmanCrosshairs::StaticClass(), GLOAMUI_MarksmanCrosshairs);
    Manager = ConstructObject<UGloamQTEManager>(Game);
    Game->QTEManager = Manager;
    Manager->Initialize();
    UGloamQTESettings* Settings = ConstructObject<UGloamQTESettings>(Game);
    Settings->mBaseTargetRadius = 120.f;
    Settings->mTargetRadiusPerKind.AddItem(0.f);
    Settings->mTargetRadiusPerKind.AddItem(30.f);
    Settings->mCursorSpeed = 600.f;
    Settings->mCrosshairGlideTime = 0.15f;
    Manager->mSettings = Settings;
    // An 8 x 4 grid over a 1280 x 720 screen; the cursor rests between four of them.
    for (INT Index = 0; Index < GTargetCount; ++Index) {
      auto* Target = ConstructObject<UBenchTargetingQTE>(Game);
      Target->mPoint = FVector2D(80.f + (Index % 8) * 160.f, 90.f + (Index / 8) * 180.f);
      Target->mSizeClass = (BYTE)(Index & 1);
      // Never runs out while measured.
      Target->mParameters.mDuration = 1.0e9f;
      Target->mRemainingTime = 1.0e9f;
      Target->mState = UGloamTargetingQTEBase::QTESTATE_Running;
      Manager->RegisterQTE(TScriptInterface<IGloamQTEInterface>(Target));
      Points.AddItem(Target->mPoint);
    }
    Manager->ShowCrosshairAt(TRUE, FVector2D(0.52f, 0.5f));
    // The first frames start the glide onto the nearest; measured frames keep it there.
    for (INT Frame = 0; Frame < 30; ++Frame) Manager->Tick(1.f / 30.f);
  }
};

FQTEBenchWorld& GetQTEBenchWorld() {
  StartQTEBenchObjects();
  static FQTEBenchWorld World;
  return World;
}

void BM_QTEManagerTick(benchmark::State& State) {
  FQTEBenchWorld& World = GetQTEBenchWorld();
  for (auto _ : State) {
    World.Manager->Tick(1.f / 60.f);
    benchmark::DoNotOptimize(World.Manager->mCrosshairTarget);
  }
  State.counters["targets"] = (double)World.Manager->mQTEs.Num();
}
BENCHMARK(BM_QTEManagerTick)->Unit(benchmark::kMicrosecond);

// The same two nearest-within-radius choices over the points themselves.
void BM_PlainNearestLoop(benchmark::State& State) {
  FQTEBenchWorld& World = GetQTEBenchWorld();
  const FVector2D Cursor = World.Manager->mCursor;
  const FVector2D Crosshair = World.Manager->mCrosshairGlide.GetValue();
  const UGloamQTESettings* Settings = World.Manager->mSettings;
  for (auto _ : State) {
    INT CursorBest = -1, CrosshairBest = -1;
    FLOAT CursorDistSq = 0.f, CrosshairDistSq = 0.f;
    for (INT Index = 0; Index < World.Points.Num(); ++Index) {
      const FVector2D& Point = World.Points(Index);
      const FLOAT Radius = Settings->GetTargetRadius((BYTE)(Index & 1));
      const FVector2D A = Point - Cursor, B = Point - Crosshair;
      const FLOAT DA = A | A, DB = B | B;
      if (DA <= Radius * Radius && (CursorBest < 0 || DA < CursorDistSq)) CursorBest = Index, CursorDistSq = DA;
      if (DB <= Radius * Radius && (CrosshairBest < 0 || DB < CrosshairDistSq)) CrosshairBest = Index, CrosshairDistSq = DB;
    }
    benchmark::DoNotOptimize(CursorBest);
    benchmark::DoNotOptimize(CrosshairBest);
  }
}
BENCHMARK(BM_PlainNearestLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
