// The makers' changes to map loading and seamless map changes.
#include "EngineExtensionsPrivate.h"

#include "GameVersion.h"
#include "LoadingProgressTracker.h"
#include "Persistency.h"
#include "PortServices.h"
#include "UnEngine.h"
#include "UnOutputDevice.h"
#include "UnGameInfo.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

// Before the tracker hears of the load: nothing of the load may run with the service off.
constexpr INT ActivatePersistencyPriority = -10;

}  // namespace

void ListenToMapLoading() {
  UGameEngine::OnLoadMap.AddPermanent(
      [](UGameEngine* _Engine, const FURL&) {
        if (UPersistency* Persistency = _Engine->Persistency) Persistency->Activate();
      },
      ActivatePersistencyPriority);
  // A map load names its map the way start-up names the first (the entry map shows no percentage);
  // a seamless change names its first level, or nothing.
  UGameEngine::OnStartMapChosen.AddPermanent([](UGameEngine*, const FURL& _StartURL) {
    GetLoadingProgressTracker().BeginInitialMapLoadTracking(*_StartURL.Map);
  });
  UGameEngine::OnLoadMap.AddPermanent([](UGameEngine*, const FURL& _URL) {
    FLoadingProgressTracker& Tracker = GetLoadingProgressTracker();
    Tracker.BeginInitialMapLoadTracking(*_URL.Map);
    const FLoadingProgressTracker::FState State = Tracker.GetState();
    debugf(NAME_Log, "Loading %s: loading-progress tracker phase %d, %d packages expected", *_URL.Map, State.mPhase,
           State.mExpectedCount);
  });
  UGameEngine::OnPrepareMapChange.AddPermanent([](UGameEngine*, const TArray<FName>& _LevelNames) {
    GetLoadingProgressTracker().BeginMapLoadTracking(_LevelNames.Num() > 0 ? *_LevelNames[0].ToString() : nullptr);
  });
  // The game's menus and travel commands name the loading screen's movie in the URL.
  UGameEngine::OnChooseLoadMapMovie.AddPermanent([](UGameEngine*, const FURL& _URL, FString& _InOutMovieName) {
    _InOutMovieName = _URL.GetOption(TEXT("loadingScreenName="), TEXT(""));
  });
  UGameEngine::OnLoadMapWorldCreated.AddPermanent([](UGameEngine*, UWorld*, const FURL&) {
    FString Title = GameDisplayName;
    if (GetPortServices().HasPortRenderContext()) Title += TEXT(" (Mantle) ");
    GetPortServices().SetGameWindowTitle(*Title);
  });
  UGameEngine::OnLoadMapFinished.AddPermanent([](UGameEngine*, UWorld* _World, const FURL&) {
    AWorldInfo* Info = _World ? _World->GetWorldInfo() : nullptr;
    if (Info && Info->Game) Info->Game->InitLevelVisibilityCheatMenu();
  });
}
