// The engine's side of the test-stats writer: the run, the connection, the world's loaded
// streaming levels and the unit times, read from the engine and the current world.
#pragma once

#include "TestStatsWriter.h"

class FEngineTestStats : public ITestStatsEngine {
public:
  INT GetTestRunID() override { return mTestRunID; }
  FTestStatsConnection* GetTestStatsConnection() override { return mConnection; }
  // The levels in play in GWorld other than its persistent level, by package name.
  void GetLoadedStreamingLevels(TArray<FString>& _OutPackageNames) override;
  FTestStatsUnitTimes GetUnitTimes() override { return mUnitTimes; }
  // The headless renderer's texture pool: the groups set (none by default), all of them empty.
  UBOOL GetTextureGroupStats(TArray<FTestStatsTextureGroup>& _OutGroups) override {
    _OutGroups = mTextureGroups;
    return TRUE;
  }
  void SetTextureGroupStats(const TArray<FTestStatsTextureGroup>& _Groups) { mTextureGroups = _Groups; }

  // An automated run opens its run and connection; until then nothing is sent. Not owned.
  void SetTestRun(INT _RunID, FTestStatsConnection* _Connection) {
    mTestRunID = _RunID;
    mConnection = _Connection;
  }
  void SetUnitTimes(const FTestStatsUnitTimes& _Times) { mUnitTimes = _Times; }

private:
  INT mTestRunID = -1;
  FTestStatsConnection* mConnection = nullptr;
  FTestStatsUnitTimes mUnitTimes;
  TArray<FTestStatsTextureGroup> mTextureGroups;
};

// The process's source; engine initialisation makes it GTestStatsEngine.
FEngineTestStats& GetEngineTestStats();
void RegisterEngineTestStats();
