// The built-in map's level-flow branch: as the level loads, TestPawn is placed behind the pillar
// and to its left, "Door" and "DOOR" compare the same, the hero takes a hurt that cannot kill him,
// and half a second later the level script's checkpoint logs "Checkpoint saved" once dealt with.
#include "3C/GloamHealthComponent.h"
#include "GloamPawn_Hero.h"
#include "CheckpointHelpers.h"
#include "GloamSaveCheckpointAction.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT FlowFrame = 1.f / 30.f;

TEST(TestMapLevelFlowTest, TheLevelScriptTestsPositionsAndStringsHurtsTheHeroAndSavesACheckpoint) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, FlowFrame);
  FScopedLogCapture Log;
  ASSERT_TRUE(Map.Hero->mHealthComponent);
  const FLOAT Health = Map.Hero->mHealthComponent->mHealth;
  ASSERT_TRUE(Run.Begin());
  for (INT Frame = 0; Frame < 3; ++Frame) Run.Tick();
  EXPECT_EQ(Log.CountContaining(TEXT("TestPawn behind the pillar, to its left")), 1);
  EXPECT_EQ(Log.CountContaining(TEXT("TestPawn in front of the pillar")), 0);
  EXPECT_EQ(Log.CountContaining(TEXT("TestPawn behind the pillar, to its right")), 0);
  INT Same = 0;
  for (const FOutputDeviceMemory::FLine& Line : Log.GetLines()) Same += Line.Text == TEXT("same");
  EXPECT_EQ(Same, 1);
  EXPECT_EQ(Log.CountContaining(TEXT("different")), 0);
  EXPECT_GT(Map.Hero->mHealthComponent->mHealth, 0.f);
  EXPECT_LE(Map.Hero->mHealthComponent->mHealth, Health);
  EXPECT_EQ(Log.CountContaining(TEXT("Checkpoint saved")), 0) << "the save waits half a second";
  for (INT Frame = 0; Frame < appTrunc(1.f / FlowFrame); ++Frame) Run.Tick();
  EXPECT_EQ(Log.CountContaining(TEXT("Checkpoint saved")), 0) << "the save is still awaited";
  // The checkpoint code lets the waiting actions go once the save is dealt with.
  ReleaseCheckpointActions();
  for (INT Frame = 0; Frame < 3; ++Frame) Run.Tick();
  EXPECT_EQ(Log.CountContaining(TEXT("Checkpoint saved")), 1);
}

}  // namespace
