/*
 * Reports the package names of the world's loaded levels, the persistent one left out, through one
 * shared object that registration publishes in GTestStatsEngine.
 */
#include "EngineTestStats.h"

#include "UnLevel.h"
#include "UnPackage.h"
#include "UnWorld.h"

// Names are appended; the array is not emptied first.
void FEngineTestStats::GetLoadedStreamingLevels(TArray<FString>& _OutPackageNames) {
  if (!GWorld) return;
  for (ULevel* Level : GWorld->Levels) {
    if (!Level || Level == GWorld->PersistentLevel) continue;
    _OutPackageNames.AddItem(Level->GetOutermost()->GetName());
  }
}

FEngineTestStats& GetEngineTestStats() {
  static FEngineTestStats Stats;
  return Stats;
}

void RegisterEngineTestStats() { GTestStatsEngine = &GetEngineTestStats(); }
