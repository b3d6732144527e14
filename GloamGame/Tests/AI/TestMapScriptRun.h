// The built-in map played as a plain run for tests: the hero's player made the local one so the
// level script begins, its console commands reaching the game's own, and frames counted as the
// engine counts them (the counter is given back afterwards). Also what such tests look up.
#pragma once

#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamGameplayManagers.h"
#include "GloamPawn_NPC.h"
#include "GloamScenePostProcess.h"
#include "UnSceneProxy.h"
#include "UnThreading.h"
#include "TestMapSupport.h"
#include "UnConfig.h"
#include "UnCoreGlobals.h"
#include "UnLocalPlayer.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <cstdlib>

class FTestMapScriptRun {
public:
  FTestMapScriptRun(FTestMapWithHero& _Map, FLOAT _FrameTime) : Map(_Map), FrameTime(_FrameTime) {
    Console = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
    Console->AddToRoot();
    ConsoleRoute = APlayerController::OnPlayerExec.Add(
        [this](APlayerController*, const TCHAR* _Cmd, FOutputDevice& _Ar) { return Console->ExecGloamCommand(_Cmd, _Ar) != FALSE; });
  }
  ~FTestMapScriptRun() {
    ConsoleRoute = FHookRegistration();
    Console->RemoveFromRoot();
    GFrameCounter = SavedFrame;
  }
  FTestMapScriptRun(const FTestMapScriptRun&) = delete;
  FTestMapScriptRun& operator=(const FTestMapScriptRun&) = delete;

  // Begins play; FALSE when the hero has no player controller.
  UBOOL Begin() {
    auto* Player = Cast<APlayerController>(Map.Hero->Controller);
    if (!Player) return FALSE;
    Player->Player = ConstructObject<ULocalPlayer>(Map.Level.GetPackage());
    Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
    Map.Game->RegisterPawn(Map.Hero);
    Map.Level.BeginPlay();
    return TRUE;
  }
  void Tick() {
    Map.Level.Tick(FrameTime);
    ++GFrameCounter;
    // The frame's view as the viewport's draw sets it up on the game thread: the effect stack
    // blends into it.
    View = FSceneView();
    const DWORD SavedGameThread = GGameThreadId;
    appSetGameThread();
    BlendViewPostProcessEffects(View, Map.Level.GetWorld());
    GGameThreadId = SavedGameThread;
  }
  // The last frame's view.
  FSceneView View;
  // Ticks until the world's clock reaches the time.
  void RunUntil(FLOAT _Seconds) {
    while (Map.Level.GetWorldInfo()->TimeSeconds < _Seconds) Tick();
  }

private:
  FTestMapWithHero& Map;
  const FLOAT FrameTime;
  const QWORD SavedFrame = GFrameCounter;
  UGloamEngine* Console = nullptr;
  FHookRegistration ConsoleRoute;
};

// The AI manager's settings as the game ships them (its hero distances, among others).
inline void LoadShippedAIManagerSettings(UGloamAIManager* _Manager) {
  const FString Ini = FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Config/DefaultAI.ini");
  FConfigCacheIni* const SavedConfig = GConfig;
  FConfigCacheIni Config;
  GConfig = &Config;
  const UBOOL bRead = Config.LoadFile(*Ini);
  _Manager->LoadConfig(nullptr, *Ini);
  GConfig = SavedConfig;
  ASSERT_TRUE(bRead) << *Ini;
}

template <class TSituation> TSituation* FindRunningSituation(UGloamAISTAGE* _Stage) {
  for (UGloamAISTAGESituation* Situation : _Stage->mRunning) {
    if (auto* Found = Cast<TSituation>(Situation)) return Found;
  }
  return nullptr;
}

template <class TBehavior> TBehavior* FindStartedBehavior(AGloamPawn_NPC* _NPC) {
  auto* Controller = Cast<AGloamAIController>(_NPC->Controller);
  UGloamAIBehaviorManager* Manager = Controller ? Controller->mBehaviorManager : nullptr;
  if (!Manager) return nullptr;
  for (UGloamAIBehavior* Behavior : Manager->mStartedBehaviors) {
    if (auto* Found = Cast<TBehavior>(Behavior)) return Found;
  }
  return nullptr;
}

// At 21 s the level script shows the hero to GuardSpawner's guard where the guard stands at his
// post. By then the alert's search has taken the guard wherever its draws did, facing any way, so
// map tests that follow the chase move the hero on, once the script has shown him, to where the
// guard looks: 400 units ahead of him, less where the way ahead ends sooner. The guard; none
// (and a failure) when he is not there or faces walls.
inline AGloamPawn_NPC* PutShownHeroInGuardsView(FTestMapWithHero& _Map) {
  auto* Spawner = _Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  AGloamPawn_NPC* Guard = nullptr;
  for (AActor* Actor : _Map.Level.GetLevel()->Actors) {
    auto* NPC = Cast<AGloamPawn_NPC>(Actor);
    if (NPC && Spawner && NPC->Owner == Spawner) Guard = NPC;
  }
  EXPECT_NE(Guard, nullptr) << "GuardSpawner's guard is not there";
  if (!Guard) return nullptr;
  // Straight ahead, else the first of a few turns within his sight where the way goes on.
  FVector Ahead;
  FLOAT Distance = 0.f;
  for (const INT Turn : {0, 20, -20, 40, -40}) {
    FRotator Facing = Guard->Rotation;
    Facing.Yaw += appTrunc(Turn * 182.04445f);
    Facing.Pitch = 0;
    Ahead = Facing.Vector().SafeNormal();
    FVector WayEnd;
    Guard->NavRaycast(Guard->Location, Guard->Location + Ahead * 460.f, WayEnd);
    Distance = Min(400.f, FDist2D(Guard->Location, WayEnd) - 60.f);
    if (Distance > 150.f) break;
  }
  EXPECT_GT(Distance, 150.f) << "the guard faces walls";
  if (!(Distance > 150.f)) return nullptr;
  FVector InView = Guard->Location + Ahead * Distance;
  InView.Z = _Map.Hero->Location.Z;
  _Map.Game->ShortcutManager->TeleportToLocation(InView, FRotator(0, 0, 0), _Map.Hero);
  return Guard;
}

// Whether the hero stands where the level script shows him to the guard (21 s).
inline UBOOL IsHeroWhereScriptShowsHim(const FTestMapWithHero& _Map) {
  return FDist2D(_Map.Hero->Location, FVector(280.f, -499.f, 0.f)) < 5.f;
}
