/*
 * Checks which streaming level names the engine's test statistics object reports as the world
 * grows: none before a world exists, none with only the persistent level, and one after a second
 * level is added.
 */
#include "EngineTestStats.h"

#include "TestLevelBuilder.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

namespace {

TEST(EngineTestStatsTest, StreamingLevelsAreTheWorldsLevelsOtherThanItsPersistentOne) {
  RegisterEngineTestStats();
  ASSERT_EQ(GTestStatsEngine, &GetEngineTestStats());
  // Until an automated run opens its run, nothing is sent.
  EXPECT_EQ(GTestStatsEngine->GetTestRunID(), -1);
  EXPECT_EQ(GTestStatsEngine->GetTestStatsConnection(), nullptr);

  TArray<FString> Names;
  GTestStatsEngine->GetLoadedStreamingLevels(Names);
  EXPECT_EQ(Names.Num(), 0) << "no world";

  FTestLevelBuilder Main(TEXT("StatsMap"));
  GTestStatsEngine->GetLoadedStreamingLevels(Names);
  EXPECT_EQ(Names.Num(), 0) << "the persistent level only";

  // The object is named PersistentLevel, yet the name expected below is that of its package,
  // StatsMap_Cellar.
  ULevel* Streamed = ConstructObject<ULevel>(UPackage::CreatePackage(TEXT("StatsMap_Cellar")),
                                             FName(TEXT("PersistentLevel")));
  ASSERT_TRUE(Main.GetWorld()->AddLevel(Streamed));
  GTestStatsEngine->GetLoadedStreamingLevels(Names);
  ASSERT_EQ(Names.Num(), 1);
  EXPECT_STREQ(*Names(0), "StatsMap_Cellar");
  Main.GetWorld()->RemoveLevel(Streamed);
  GTestStatsEngine = nullptr;
}

}  // namespace
