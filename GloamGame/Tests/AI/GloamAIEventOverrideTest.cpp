// An AI override is in effect in mode 1, and in mode 10 while the projectile that hit keeps its
// flag bit 1; its source is the receiver it is initialised for.
#include "GloamAIEventOverride.h"

#include "GloamCritterBase.h"
#include "GloamNPCLite.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "TestLevelBuilder.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

// Seven cases pin down the two modes. Mode 1 is active whatever the source. Mode 10 needs a source
// projectile carrying flag 0x2: a null source fails, and so does a projectile that has just 0x1.
// Mode 2 with the same flagged projectile stays inactive.
TEST(GloamAIEventOverrideTest, ActiveByModeAndTheProjectileThatHit) {
  FTestLevelBuilder Level(TEXT("OverrideMap"));
  auto* Projectile = Level.Spawn<AGloamProjectile>(FVector(0, 0, 0));
  auto* Override = ConstructObject<UGloamAIEventOverride>(UObject::GetTransientPackage());
  struct FCase {
    BYTE Mode;
    UObject* Source;
    DWORD ProjectileFlags;
    UBOOL bActive;
  } const Cases[] = {
      {1, nullptr, 0, TRUE},       {0, nullptr, 0, FALSE},      {10, nullptr, 0x2, FALSE},
      {1, Projectile, 0, TRUE},    {10, Projectile, 0x2, TRUE}, {10, Projectile, 0x1, FALSE},
      {2, Projectile, 0x2, FALSE},
  };
  for (const FCase& Case : Cases) {
    // Flags, mode and source are rewritten for every case, because one override and one projectile
    // serve the whole table and a leftover value would decide the next case.
    Projectile->mProjectileFlags = Case.ProjectileFlags;
    Override->mOverrideMode = Case.Mode;
    Override->mHit.Source = Case.Source;
    EXPECT_EQ(Override->IsOverrideActive(), Case.bActive) << (INT)Case.Mode << " " << Case.ProjectileFlags;
  }
}

TEST(GloamAIEventOverrideTest, InitialisingForAnyReceiverMakesItTheSource) {
  FTestLevelBuilder Level(TEXT("OverrideInitMap"));
  auto* NPC = Level.Spawn<AGloamPawn_NPC>(FVector(0, 0, 0));
  auto* Lite = Level.Spawn<AGloamNPCLite>(FVector(0, 0, 0));
  auto* Critter = Level.Spawn<AGloamCritterBase>(FVector(0, 0, 0));
  // A failed spawn ends the test here; a null pointer could otherwise compare equal to a source
  // that was not set.
  ASSERT_TRUE(NPC && Lite && Critter);
  auto* Override = ConstructObject<UGloamAIEventOverride>(UObject::GetTransientPackage());
  Override->InitEvent(NPC, 67, FVector(1, 2, 3), FVector(4, 5, 6), 8);
  EXPECT_EQ(Override->mSource, NPC);
  EXPECT_EQ(Override->mReceiver, NPC);
  EXPECT_EQ(Override->mIndex, -1);
  EXPECT_EQ(Override->mSecondLocation, FVector(4, 5, 6));
  // The same override is initialised again without a reset between, so the source must be
  // overwritten and not merely filled when empty.
  Override->InitEvent(Lite, 67, FVector(), FVector(), 8);
  EXPECT_EQ(Override->mSource, Lite);
  Override->InitEvent(Critter, 67, FVector(), FVector(), 8);
  EXPECT_EQ(Override->mSource, Critter);
  // A reset keeps the source.
  Override->ResetEvent(70);
  EXPECT_EQ(Override->mReceiver, nullptr);
  EXPECT_EQ(Override->mSource, Critter);
}

}  // namespace
