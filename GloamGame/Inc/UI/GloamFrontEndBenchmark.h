// The main menu's side of the benchmark: its entry that starts a run in the benchmark level, and
// the pop-up with the results of a run that returned to it.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

// The map of the main menu: the game's setting ("MainMenuMapName" of the main menu's section),
// else the engine's default map.
FString GetGloamMainMenuMapName();

// The benchmark entry: a run starts once the benchmark level's fly-through begins.
void BenchmarkMenuEntry();
// With the main menu shown: when results are pending, they are taken and shown (title
// "Benchmark_PopupHeader", the minimum, maximum and average lines). True when shown.
bool ShowBenchmarkResultsPopup();
