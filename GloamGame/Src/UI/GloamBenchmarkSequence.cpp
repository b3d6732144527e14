/*
 * Steers the benchmark around its fly-through: the start of the sequence begins a pending run, and
 * its end stops the run and picks what follows. The service holds the state, so the control itself
 * keeps none, and without a service it does nothing. A repeat sets the start flag again before
 * travelling, which the next fly-through picks up.
 */
#include "GloamBenchmarkSequence.h"

#include "GloamBenchmarkMap.h"
#include "GloamFrontEndBenchmark.h"
#include "GloamUIText.h"
#include "UnEngine.h"
#include "UnOutputDevice.h"

namespace {

IGloamBenchmarkService* GBenchmarkService = nullptr;

// A travel at the start of the next frame: the fly-through ends inside the world's tick.
void TravelTo(const FString& _Map) {
  if (UGameEngine* Engine = Cast<UGameEngine>(GEngine)) Engine->SetClientTravel(*_Map, TRAVEL_Absolute);
}

}  // namespace

void SetGloamBenchmarkService(IGloamBenchmarkService* _Service) { GBenchmarkService = _Service; }
IGloamBenchmarkService* GetGloamBenchmarkService() { return GBenchmarkService; }

void FGloamBenchmarkSequenceControl::OnFlyThroughStarted() {
  IGloamBenchmarkService* Service = GBenchmarkService;
  // A fly-through without a pending start is an ordinary one and is not measured.
  if (!Service || !Service->GetStatus().bStartPending) return;
  Service->SetStartPending(false);
  Service->StartRun(GLOAM_BENCHMARK_START_DELAY, 0.0f);
}

void FGloamBenchmarkSequenceControl::OnFlyThroughEnded() {
  IGloamBenchmarkService* Service = GBenchmarkService;
  if (!Service || !Service->GetStatus().AnyStateFlagSet()) return;
  Service->StopRun();
  // Read after the stop, and the order of the tests matters: a return to the menu wins over
  // repeating, and repeating over quitting.
  const FGloamBenchmarkStatus Status = Service->GetStatus();
  if (Status.bReturnToMenu) {
    Service->SetReturnToMenu(false);
    TravelTo(GetGloamMainMenuMapName());
  } else if (Status.bRepeating) {
    Service->SetStartPending(true);
    TravelTo(GLOAM_BENCHMARK_MAP_NAME);
  } else if (Status.bExitWhenDone) {
    if (GEngine) GEngine->Exec(TEXT("QUIT"), *GLog);
  } else {
    Service->SetResultsPending(true);
    TravelTo(GetGloamMainMenuMapName());
  }
}

void FGloamBenchmarkSequenceControl::OnFlyThroughSkipped() {
  IGloamBenchmarkService* Service = GBenchmarkService;
  if (!Service || !Service->GetStatus().AnyStateFlagSet()) return;
  Service->SetResultsWanted(false, false);
  // Just marked here; OnFlyThroughEnded does the travelling.
  Service->SetReturnToMenu(true);
}

FString GetGloamBenchmarkFpsLabel() {
  if (!GBenchmarkService) return FString();
  const FGloamBenchmarkStatus Status = GBenchmarkService->GetStatus();
  if (!Status.bRunning) return FString();
  TArray<FLOAT> Values;
  // Before capturing starts, just the current rate has a meaning.
  if (!Status.bCapturing) {
    Values.AddItem(Status.CurrentFps);
    return FormatGloamUIText(GloamUIText(TEXT("Global_Benchmark_DelayedStart")), Values);
  }
  // The order has to match the placeholders of the localised text.
  Values.AddItem(Status.MinFps);
  Values.AddItem(Status.MaxFps);
  Values.AddItem(Status.AverageFps);
  Values.AddItem(Status.CurrentFps);
  return FormatGloamUIText(GloamUIText(TEXT("Global_Benchmark_FPS")), Values);
}
