#include "GloamEngine.h"

#include "UnClassBuilder.h"
#include "UnControllerPlayer.h"
#include "UnGameViewportClient.h"
#include "UnLocalPlayer.h"
#include "UnMoviePlayer.h"

FGloamStartMapOverride GGloamStartMapOverride = nullptr;

IMPLEMENT_CLASS(UGloamEngine) {}

void UGloamEngine::Tick(FLOAT _DeltaSeconds) { Super::Tick(_DeltaSeconds); }

FString UGloamEngine::ChooseStartURL() {
  if (GGloamStartMapOverride) {
    const FString Map = GGloamStartMapOverride();
    if (!Map.IsEmpty()) return Map;
  }
  return Super::ChooseStartURL();
}

UBOOL UGloamEngine::ExecPlayerCommand(const TCHAR* _Command) {
  if (!GameViewport) return FALSE;
  for (ULocalPlayer* Player : GameViewport->GamePlayers) {
    if (Player && Player->Actor) {
      Player->Actor->ConsoleCommand(FString(_Command));
      return TRUE;
    }
  }
  return FALSE;
}

bool IsGloamEngineRunningNormally() {
  if (!GFullScreenMovie || GFullScreenMovie->IsMoviePlaying() || GFullScreenMovie->IsPlayingStartupSequence()) {
    return false;
  }
  const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  return Engine && Engine->IsSaveSystemAvailable();
}
