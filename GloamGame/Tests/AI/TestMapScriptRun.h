// The built-in map played as a plain run for tests: the hero's player made the local one so the
// level script begins, its console commands reaching the game's own, and frames counted as the
// engine counts them (the counter is given back afterwards). Also what such tests look up.
#pragma once

#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamEngine.h"
#include "TestMapSupport.h"
#include "UnConfig.h"
#include "UnCoreGlobals.h"
#include "UnLocalPlayer.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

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
  }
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
