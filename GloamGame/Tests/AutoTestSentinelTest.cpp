// The automated-test sentinels: the engine's manager records nothing, the game's records the
// place's measurements.
#include "EngineTestStats.h"
#include "GloamAutoTestManager.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

namespace {

// Each test runs with the global stats engine pointed at a recording one, so whatever a sentinel
// call sends ends up as statements in Connection. CallAll puts the same three calls to whichever
// manager it is given, and the two tests compare what the two manager classes leave behind.
class AutoTestSentinelTest : public testing::Test {
protected:
  void SetUp() override {
    Stats.SetTestRun(7, &Connection);
    // The global outlives the fixture while Stats is destroyed with it, so TearDown has to put
    // this pointer back or later tests would reach a dead object.
    Previous = GTestStatsEngine;
    GTestStatsEngine = &Stats;
  }
  void TearDown() override { GTestStatsEngine = Previous; }
  void CallAll(AAutoTestManager* _Manager) {
    const FVector Location(100, 200, 300);
    const FRotator Rotation(0, 16384, 0);
    // The 42 and the tag "Hall" come back as StatValue and LocationTag in the first recorded
    // statement.
    _Manager->DoSentinel_GloamAISpatializationAtSpecificLocation(FVector(1, 2, 3), Location, Rotation, TEXT("Hall"), 42,
                                                                  NAME_None);
    _Manager->DoSentinel_GloamAtSpecificLocation(Location, Rotation, TEXT("Hall"), 0);
    _Manager->DoSentinel_GloamAtSpecificLocationRotation(Location, Rotation, TEXT("Hall"), 0);
  }
  FTestLevelBuilder Level{TEXT("AutoTestMap")};
  FEngineTestStats Stats;
  FTestStatsRecordingConnection Connection;
  ITestStatsEngine* Previous = nullptr;
};

TEST_F(AutoTestSentinelTest, TheEnginesManagerRecordsNothing) {
  CallAll(Level.Spawn<AAutoTestManager>(FVector(0, 0, 0)));
  EXPECT_EQ(Connection.GetStatements().Num(), 0);
}

TEST_F(AutoTestSentinelTest, TheGamesManagerRecordsTheIndexTheStreamingAndTheTextureMemory) {
  CallAll(Level.Spawn<AGloamAutoTestManager>(FVector(0, 0, 0)));
  const TArray<FTestStatsStatement>& Calls = Connection.GetStatements();
  // Fatal rather than EXPECT, since Calls[0] and Calls.Last() are read below and would be out of
  // range on an empty list.
  ASSERT_GE(Calls.Num(), 2);
  // The sample's index first; no zone without spatialization data.
  EXPECT_EQ(Calls[0].Procedure, "AddRunData");
  ASSERT_NE(Calls[0].FindParam(TEXT("StatName")), nullptr);
  EXPECT_EQ(Calls[0].FindParam(TEXT("StatName"))->TextValue, "Index");
  EXPECT_EQ(Calls[0].FindParam(TEXT("StatValue"))->FloatValue, 42.0);
  EXPECT_EQ(Calls[0].FindParam(TEXT("LocationTag"))->TextValue, "Hall");
  for (const FTestStatsStatement& Call : Calls) EXPECT_NE(Call.Procedure, "LocationIsZone");
  // Texture memory last, as its total.
  EXPECT_EQ(Calls.Last().FindParam(TEXT("StatGroupName"))->TextValue, "MemTex");
}

}  // namespace
