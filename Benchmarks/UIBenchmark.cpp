// The game's movie frame: TickMovie over 500 running tweens on 100 clips (five properties each,
// every ease among them) and a positioning manager of 16 world-anchored elements pushed apart and
// scaled by distance, projected through the hero's camera; beside a plain loop doing the same
// eases over 500 floats and the same two smoothings over 16 points. The movie's frame is meant to
// stay within 4 times the loop and allocate nothing.
#include "CountingAllocator.h"
#include "GFxMovie.h"
#include "GameObjectsStart.h"
#include "GloamCamera.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUITweenableMoviePlayer.h"
#include "HUD/GloamUIScreenPositioningManager.h"
#include "TestLevelBuilder.h"
#include "UnGFxObjects.h"
#include "UnObject.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// 100 clips of 5 properties give the 500 tweens, and the plain loop sizes its arrays from the same
// constants, so both sides grow together.
constexpr int ClipCount = 100;
constexpr int PropertiesPerClip = 5;
constexpr int ElementCount = 16;
constexpr float TickTime = 1.f / 60.f;
// Long enough that no tween ends while measured.
constexpr float TweenDuration = 1.0e6f;
// Used by the positioning settings and by the plain loop, so both smooth at the same rate.
constexpr float SmoothTime = 0.1f;

const TCHAR* const Properties[PropertiesPerClip] = {TEXT("x"), TEXT("y"), TEXT("alpha"), TEXT("rotation"), TEXT("scaleX")};

struct FUIScene {
  FTestLevelBuilder Level{TEXT("UIBenchmarkMap")};
  UGloamUITweenableMoviePlayer* Movie = nullptr;
  UGloamUIScreenPositioningManager* Manager = nullptr;
  // Null after a complete setup. Otherwise it holds the reason the constructor stopped, which
  // BM_MovieTick passes on as its skip message.
  const char* Error = nullptr;

  FUIScene() {
    auto* Game = Level.Spawn<AGloamGameInfo>(FVector());
    GCurrentGameInfo = Game;
    Level.GetWorldInfo()->Game = Game;
    auto* Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                       AGloamPlayerController::StaticClass()));
    auto* Player = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
    if (!Player) {
      Error = "no hero";
      return;
    }
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    Player->SpawnPlayerCamera();
    AGloamCamera* Camera = GetGloamCamera(Player);
    if (!Camera) {
      Error = "no camera";
      return;
    }
    Camera->CameraCache.POV.Location = FVector(0, 0, 100);
    Camera->CameraCache.POV.Rotation = FRotator(0, 0, 0);
    Camera->CameraCache.POV.FOV = 90.f;
    // The point of view was written directly into the cache, so the matrices have to be refreshed
    // by hand before anything is projected; the combined view projection comes last.
    Camera->UpdateProjection();
    Camera->UpdateCameraToWorld();
    Camera->UpdateViewProjection();

    auto* Definition = ConstructObject<UGFxMovieDefinition>(Level.GetPackage());
    Definition->ActionScriptVersion = 3;
    Movie = ConstructObject<UGloamUITweenableMoviePlayer>(Level.GetPackage());
    Movie->MovieInfo = Definition;
    if (!Movie->Start(FALSE)) {
      Error = "the movie did not start";
      return;
    }
    // Taken only after Start has succeeded, since the reference needs a running movie behind it.
    FGFxMovie& Kit = *Movie->GetMovie();
    for (int Index = 0; Index < ClipCount; ++Index) {
      UGFxObject* Clip = Movie->Wrap(Kit.GetStage().AddChild((L"clip" + std::to_wstring(Index) + L"_mc").c_str()));
      for (int Property = 0; Property < PropertiesPerClip; ++Property) {
        // The ease follows the tween's running number: clip 0 gets 0 to 4, clip 1 gets 5, 6, 0, 1,
        // 2. The plain loop applies the same % 7 to its flat index, so both have the same mix.
        const BYTE Ease = (BYTE)((Index * PropertiesPerClip + Property) % 7);
        Movie->AddTween(Clip, FString::Printf(TEXT("tween%d"), Index), TweenDuration, Properties[Property], 100.f + Property, Ease,
                        FString(), nullptr);
      }
    }

    auto* Settings = ConstructObject<UGloamUIPositioningSettings>(Level.GetPackage());
    auto* World = ConstructObject<UGloamUIWorldPositioningSettings>(Level.GetPackage());
    World->PositioningFlags = UIPOSITION_PushApart | UIPOSITION_ScaleByDistance;
    World->SmoothTime = SmoothTime;
    // The elements stand 600 to 900 ahead of the camera, inside this 100 to 2000 band, so scaling
    // by distance has work to do for each of them.
    World->NearDistance = 100.f;
    World->FarDistance = 2000.f;
    World->FarScale = 0.5f;
    Settings->WorldPositioningSettings[0] = World;
    Manager = ConstructObject<UGloamUIScreenPositioningManager>(Level.GetPackage());
    Manager->Settings = Settings;
    Manager->Movie = Movie;
    // Movie and manager point at each other, and both links are in place before the first element
    // is added.
    Movie->PositioningManager = Manager;
    // Four rows of four ahead of the hero, close enough to overlap their neighbours.
    for (int Index = 0; Index < ElementCount; ++Index) {
      FGFxDisplayObject* Value = Kit.GetStage().AddChild((L"element" + std::to_wstring(Index) + L"_mc").c_str());
      Value->SetFloat(L"width", 120.f);
      Value->SetFloat(L"height", 40.f);
      // Element 5 is row 1, column 1: (700, -50, 100). The height equals the camera's, so the
      // elements line up across the view and crowd each other sideways.
      const FVector Where(600.f + 100.f * (Index / 4), -150.f + 100.f * (Index % 4), 100.f);
      if (Manager->AddElement(Movie->Wrap(Value), Where, 0, 0.f, FVector2D(0.f, 0.f)) < 0) {
        Error = "an element was refused";
        return;
      }
    }
    // The first frames grow what grows once.
    for (int Frame = 0; Frame < 10; ++Frame) Movie->TickMovie(TickTime);
  }
};

FUIScene& GetScene() {
  // Must precede the static: constructing the scene already creates a level and game objects.
  StartGameObjectSystem();
  static FUIScene Scene;
  return Scene;
}

void BM_MovieTick(benchmark::State& _State) {
  FUIScene& Scene = GetScene();
  if (Scene.Error) {
    _State.SkipWithError(Scene.Error);
    return;
  }
  const long long AllocationsBefore = GAllocations.load();
  for (auto _ : _State) Scene.Movie->TickMovie(TickTime);
  // Reads 500 while all the tweens are still running; a lower number would mean the frame did less
  // work than the plain loop it is compared with.
  _State.counters["tweens"] = Scene.Movie->Tweens.Num();
  _State.counters["allocs"] = double(GAllocations.load() - AllocationsBefore) / double(_State.iterations());
}
BENCHMARK(BM_MovieTick)->Unit(benchmark::kMicrosecond);

struct FPlainTween {
  float Elapsed = 0.f;
  float Start = 0.f;
  float End = 0.f;
  BYTE Ease = 0;
};

// x + (t - x)·dt/(T + dt), as the manager smooths.
inline float Smooth(float _Value, float _Target, float _DeltaTime, float _Time) {
  // With a 1/60 s tick and T = 0.1 the step is 1/7 of the gap: from 0 towards 700 it moves to 100.
  // For positive times the fraction stays below 1, so the value does not overshoot. The two times
  // must not both be zero, as their sum is the divisor.
  return _Value + (_Target - _Value) * _DeltaTime / (_Time + _DeltaTime);
}

void BM_PlainLoop(benchmark::State& _State) {
  std::vector<FPlainTween> Tweens(ClipCount * PropertiesPerClip);
  for (size_t Index = 0; Index < Tweens.size(); ++Index) {
    Tweens[Index].End = 100.f + float(Index % PropertiesPerClip);
    Tweens[Index].Ease = (BYTE)(Index % 7);
  }
  std::vector<float> Values(Tweens.size());
  float Targets[ElementCount][2] = {}, Displayed[ElementCount][2] = {};
  for (int Index = 0; Index < ElementCount; ++Index) {
    Targets[Index][0] = 600.f + 40.f * float(Index % 4);
    Targets[Index][1] = 300.f + 40.f * float(Index / 4);
  }
  for (auto _ : _State) {
    for (size_t Index = 0; Index < Tweens.size(); ++Index) {
      FPlainTween& Tween = Tweens[Index];
      // Elapsed carries over between iterations, so each one evaluates the eases at a new time, as
      // the movie does. At 1/60 s a step, the duration lasts about 60 million iterations.
      Tween.Elapsed += TickTime;
      Values[Index] = EvaluateTweenEase(Tween.Ease, Tween.Elapsed, TweenDuration, Tween.Start, Tween.End);
    }
    for (int Index = 0; Index < ElementCount; ++Index) {
      for (int Axis = 0; Axis < 2; ++Axis) {
        // First smoothing: the target moves 1/7 of the way to a point one unit further on. The
        // second moves the displayed value towards that result and keeps it for the next
        // iteration. Over 16 points and two axes that makes 64 calls.
        const float Target = Smooth(Targets[Index][Axis], Targets[Index][Axis] + 1.f, TickTime, SmoothTime);
        Displayed[Index][Axis] = Smooth(Displayed[Index][Axis], Target, TickTime, SmoothTime);
      }
    }
    // Handing out the addresses and then clobbering memory makes the writes count as used;
    // otherwise the compiler could drop the work being timed.
    benchmark::DoNotOptimize(Values.data());
    benchmark::DoNotOptimize(Displayed);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
