// The built-in map's verozada matinee: 4 s in, round the hero at the player start, it either plays
// its one camera variation through its second or reports at once that it does not fit; never both.
#include "GloamVerozada.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"

#include <gtest/gtest.h>

namespace TestMapVerozadaMatinee {

TEST(TestMapVerozadaMatineeTest, TheMatineeLogsOneOfItsTwoOutcomes) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FScopedLogCapture Log;
  FTestMapScriptRun Run(Map, 1.f / 30.f);
  ASSERT_TRUE(Run.Begin());
  const AWorldInfo* Info = Map.Level.GetWorldInfo();
  const FVector HeroBefore = Map.Hero->Location;
  while (Info->TimeSeconds < 3.9f) Run.Tick();
  EXPECT_FALSE(Log.Contains(TEXT("Verozada played")));
  EXPECT_FALSE(Log.Contains(TEXT("Verozada doesn't fit")));
  while (Info->TimeSeconds < 5.3f) Run.Tick();
  const UBOOL bPlayed = Log.Contains(TEXT("Verozada played"));
  const UBOOL bRefused = Log.Contains(TEXT("Verozada doesn't fit"));
  EXPECT_NE(bPlayed, bRefused) << "exactly one of the two";
  const UGloamVerozadaManager* Manager = GetGameVerozadaManager();
  ASSERT_TRUE(Manager);
  EXPECT_EQ(Manager->mCurrentMatinee, nullptr) << "let go once over";
  (void)HeroBefore;
}

}  // namespace TestMapVerozadaMatinee
