#include "GloamGameExtensions.h"

#include "LoadingControlsMap.h"

#include "GloamDebugBoneDisplay.h"
#include "GloamGameCollisionShape.h"
#include "GloamLightScatteringComponent.h"
#include "GloamPostProcessPasses.h"
#include "GloamLevelLoadHook.h"
#include "GloamScenePostProcess.h"
#include "GloamMapInfo.h"
#include "GloamMathHelpers.h"
#include "GloamNavigationObstacles.h"
#include "GloamTimedGameplayEvents.h"
#include "Navigation/GloamNavigationBots.h"
#include "UnEngine.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnWorld.h"

namespace {
constexpr INT TimedEventsPriority = -10;
}

void InitGloamGameExtensions() {
  static const bool bInstalled = [] {
    GLevelLoadedHook.AddPermanent([](UWorld*, ULevel* _Level) { OnWorldInfoLoaded(_Level->WorldInfo); });
    // Shipped levels are corrected as they come in.
    InstallGloamLevelLoadHook();
    UGameEngine::OnCommitMapChangeCopyWorldInfo.AddPermanent(
        [](UGameEngine*, AWorldInfo* _CurrentInfo, AWorldInfo* _NewInfo) { CopyMapInfo(_CurrentInfo, _NewInfo); });
    // Every frame, paused or not, before the debug render groups merge.
    UWorld::OnEndTick.AddPermanent([](UWorld*, ELevelTick, FLOAT _DeltaSeconds, UBOOL) { TickTimedGameplayEvents(_DeltaSeconds); },
                                   TimedEventsPriority);
    // The cheats' bone trails grow and are drawn once a world frame.
    UWorld::OnEndTick.AddPermanent([](UWorld*, ELevelTick, FLOAT _DeltaSeconds, UBOOL) {
      TickBoneTrails(_DeltaSeconds);
      DrawBoneTrails();
    }, TimedEventsPriority);
    ListenToNavigationObstacles();
    // The renderer's post-process step after each player's view of the world.
    ListenToGloamScenePostProcess();
    // The navigation bots ask the game about its pawns.
    ListenToNavigationBots();
    // The engine's extent line checks sweep the game's cylinder for the game's pawns.
    ListenToExtentLineChecks();
    // The look and glance noise is seeded once, before play draws from appRand.
    InitGloamNoiseGenerators();
    // The game module's shader and vertex-factory types, and its scattering radius for the
    // engine's light-scattering actors.
    RegisterGloamGameShaderTypes();
    InstallLightScatteringRadius();
    // The loading movies' controls map.
    ListenToLoadingControlsMap();
    return true;
  }();
  (void)bInstalled;
}
