// An AI override is in effect in mode 1, and in mode 10 while the projectile that hit keeps its
// flag bit 1.
#include "GloamAIEventOverride.h"

#include "GloamProjectile.h"
#include "TestLevelBuilder.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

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
    Projectile->mProjectileFlags = Case.ProjectileFlags;
    Override->mOverrideMode = Case.Mode;
    Override->mHit.mSource = Case.Source;
    EXPECT_EQ(Override->IsOverrideActive(), Case.bActive) << (INT)Case.Mode << " " << Case.ProjectileFlags;
  }
}

}  // namespace
