// The benchmark level: a long hall lined with pillars whose level script plays the fly-through
// (UGloamSeqAct_BenchmarkFlyThrough) once the level is in play. Built in code and registered as a
// map by RegisterGloamBenchmarkMap, which the game's engine object calls at start-up.
#pragma once

#include "CoreTypes.h"

inline constexpr const TCHAR* GLOAM_BENCHMARK_MAP_NAME = TEXT("Gloam_Benchmark");

// Registers the level's builder (once).
void RegisterGloamBenchmarkMap();
