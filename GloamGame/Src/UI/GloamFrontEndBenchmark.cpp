/*
 * Connects the front end to the benchmark: it starts the benchmark map, shows the results once and
 * names the main menu's map. BenchmarkMenuEntry marks a start as pending before it asks for the
 * travel, and ShowBenchmarkResultsPopup later takes the pending results from the same service.
 */
#include "GloamFrontEndBenchmark.h"

#include "GloamBenchmarkMap.h"
#include "GloamBenchmarkSequence.h"
#include "GloamUIText.h"
#include "UnConfig.h"
#include "UnEngine.h"
#include "UnURL.h"
#include "WinWindow.h"

FString GetGloamMainMenuMapName() {
  FString Map;
  // An absent or empty ini entry falls through to the default local map.
  if (GConfig && GConfig->GetString(TEXT("GloamGame.GloamUIMainMenu"), TEXT("MainMenuMapName"), Map, GGameIni) && !Map.IsEmpty())
    return Map;
  return FURL::UrlConfig.DefaultLocalMap;
}

void BenchmarkMenuEntry() {
  if (IGloamBenchmarkService* Service = GetGloamBenchmarkService()) Service->SetStartPending(true);
  if (UGameEngine* Engine = Cast<UGameEngine>(GEngine)) Engine->SetClientTravel(GLOAM_BENCHMARK_MAP_NAME, TRAVEL_Absolute);
}

bool ShowBenchmarkResultsPopup() {
  IGloamBenchmarkService* Service = GetGloamBenchmarkService();
  if (!Service) return false;
  const FGloamBenchmarkStatus Status = Service->GetStatus();
  if (!Status.bResultsPending) return false;
  // Cleared before the message box, which blocks until it is closed, so one run's results open one
  // box.
  Service->SetResultsPending(false);
  const FString Lines = FString::Printf(TEXT("%s: %.1f\n%s: %.1f\n%s: %.1f"), *GloamUIText(TEXT("Benchmark_MinFPS")),
                                        Status.MinFps, *GloamUIText(TEXT("Benchmark_MaxFPS")), Status.MaxFps,
                                        *GloamUIText(TEXT("Benchmark_AverageFPS")), Status.AverageFps);
  // The UI's pop-up has no screen here: the system's message box stands in for it.
  MessageBox(HWND{}, *Lines, *GloamUIText(TEXT("Benchmark_PopupHeader")), MB_OK);
  return true;
}
