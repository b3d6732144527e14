// The makers' changes to the engine tick and the world tick, and the game's pause test.
#include "GameTick.h"

#include "EngineExtensionsPrivate.h"
#include "GFxFullScreenMovie.h"
#include "GloamDebugGameComponent.h"
#include "PortServices.h"
#include "SmartObjectTickManagerInterface.h"
#include "TimeDilationManager.h"
#include "UnCoreGlobals.h"
#include "UnEngine.h"
#include "UnGameInfo.h"
#include "UnLevel.h"
#include "UnMoviePlayer.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

UBOOL GOneTimeStartupPending = TRUE;

namespace {

// The tickability copy comes before anything of the frame looks at levels.
constexpr INT TickabilityPriority = -20;

void RunOneTimeStartupStep() {
  GOneTimeStartupPending = FALSE;
  // "-NOSTARTUPMOVIES" (and the editor) skip the whole step: no movies, so nothing to tell of.
  if (!GEngineSwitches.bStartupMovies || GIsEditor) return;
  GetPortServices().LogLoadedModules();
  PortDebugLogf(TEXT("GameEngine"), TEXT("Initiating startup movie sequence"));
  BeginStartupSequence();
}

void CopyLevelTickability(UWorld* _World) {
  AWorldInfo* Info = _World->GetWorldInfo();
  if (!Info) return;
  for (ULevelStreaming* Streaming : Info->StreamingLevels) {
    if (Streaming && Streaming->LoadedLevel) Streaming->LoadedLevel->bIsTickable = Streaming->bShouldBeTickable ? TRUE : FALSE;
  }
}

}  // namespace

UBOOL IsGamePaused(const UWorld* _World) { return _World && _World->IsPaused(); }

ISmartObjectTickManagerInterface* GetSmartObjectTickManager(UWorld* _World) {
  AWorldInfo* Info = _World ? _World->GetWorldInfo() : nullptr;
  AGameInfo* Game = Info ? Info->Game : nullptr;
  if (!Game) return nullptr;
  if (!Game->SmartObjectTickManager) Game->SmartObjectTickManager = Game->CreateSmartObjectTickManager();
  return InterfaceCast<ISmartObjectTickManagerInterface>(Game->SmartObjectTickManager);
}

void ListenToTheTick() {
  // The game's time dilation: the game info's manager applies its requests, and the game's time
  // runs at its debug factor times the world info's own custom dilation (a request for the world
  // info slows the whole game). Without a game info the world's dilation keeps its value.
  UWorld::OnPreDilateTime.AddPermanent([](UWorld* _World, FLOAT _DeltaSeconds) {
    AWorldInfo* Info = _World->GetWorldInfo();
    UTimeDilationManager* Manager = Info && Info->Game ? Info->Game->TimeDilationManager : nullptr;
    if (!Manager) return;
    Manager->ApplyCustomTimeDilations(_DeltaSeconds);
    Info->TimeDilation = Manager->GetDebugTimeDilation() * Info->GetCustomTimeDilation();
  });

  UGameEngine::OnTickAfterTravel.AddPermanent([](UGameEngine*, FLOAT) {
    if (GOneTimeStartupPending) RunOneTimeStartupStep();
  });

  UWorld::OnBeginTick.AddPermanent([](UWorld* _World, ELevelTick, FLOAT, UBOOL) { CopyLevelTickability(_World); },
                                   TickabilityPriority);
  UWorld::OnBeginTick.AddPermanent([](UWorld* _World, ELevelTick, FLOAT, UBOOL _bTickActors) {
    if (!_bTickActors) return;
    if (ISmartObjectTickManagerInterface* Manager = GetSmartObjectTickManager(_World)) Manager->Update();
  });
  UWorld::OnTickGroupPass.AddPermanent(
      [](UWorld* _World, ETickingGroup _Group, UBOOL _bPriorityPass, ELevelTick _TickType, FLOAT _DeltaSeconds) {
        if (_Group > TG_PostAsyncWork) return;
        ISmartObjectTickManagerInterface* Manager = GetSmartObjectTickManager(_World);
        if (!Manager) return;
        if (_bPriorityPass) {
          Manager->TickPriorityActor(_Group, _TickType, _DeltaSeconds);
        } else {
          Manager->TickActor(_Group, _TickType, _DeltaSeconds);
        }
      });
  UWorld::OnComponentsUpdated.AddPermanent([](UWorld* _World, FLOAT) {
    if (ISmartObjectTickManagerInterface* Manager = GetSmartObjectTickManager(_World)) Manager->UpdateComponents();
    UpdateDebugGameComponent(_World);
  });
  UWorld::OnEndTick.AddPermanent([](UWorld* _World, ELevelTick, FLOAT _DeltaSeconds, UBOOL _bPaused) {
    TickDebugGameComponent(_World, _DeltaSeconds, _bPaused);
  });
  UWorld::OnCleanup.AddPermanent([](UWorld* _World) { ReleaseDebugGameComponent(_World); });
  // The frame's cloth updates gather into batches while the world ticks; what is left goes out at
  // its end.
  UWorld::OnBeginTick.AddPermanent([](UWorld*, ELevelTick, FLOAT, UBOOL) { OpenClothBatching(); });
  UWorld::OnEndTick.AddPermanent([](UWorld*, ELevelTick, FLOAT, UBOOL) { CloseClothBatching(); });

  UWorld::OnIsPaused.AddPermanent([](const UWorld*, UBOOL& _bInOutPaused) {
    if (GFullScreenMovie && GFullScreenMovie->IsMoviePlaying(MM_Startup)) _bInOutPaused = TRUE;
    if (UGameEngine* Engine = Cast<UGameEngine>(GEngine)) {
      if (Engine->IsGameOwnPause()) _bInOutPaused = TRUE;
    }
  });
}
