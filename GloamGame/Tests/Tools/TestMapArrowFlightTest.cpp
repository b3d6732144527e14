// On the built-in map the hero's broadhead, launched at the pillar, flies at its flight settings'
// speed and leaves its impact on the pillar's face.
#include "GloamFXEvent.h"
#include "GloamPawn_Hero.h"
#include "GloamProjectile.h"
#include "TestMapSupport.h"
#include "UnCoreGlobals.h"
#include "UnParticleSystemComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(TestMapArrowFlightTest, TheBroadheadFliesAtItsSpeedAndStrikesThePillarWithItsImpact) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
  Map.Level.BeginPlay();
  auto* Archetype = FindObject<AGloamProjectile>(ANY_PACKAGE, TEXT("Dresk_Pawn.BroadHeadArrow"));
  ASSERT_NE(Archetype, nullptr);
  ASSERT_NE(Archetype->mSettings, nullptr);
  const FLOAT Speed = Archetype->mSettings->mSpeed;
  EXPECT_EQ(Speed, 4000.f);
  EXPECT_EQ(Archetype->GetHitAmount(), 25.f) << "the content's hit description";
  EXPECT_TRUE(Archetype->HasHitTypeBit(14));
  auto* Dust = FindObject<UParticleSystem>(ANY_PACKAGE, TEXT("Dresk_Pawn.ArrowImpactDust"));
  ASSERT_NE(Dust, nullptr);

  // Level with the pillar's middle, 350 units short of its near face (the pillar stands at
  // (400, 400), 100 wide), heading along +Y.
  const FVector Start(400.f, 0.f, 150.f);
  auto* Arrow = Cast<AGloamProjectile>(
      Map.Level.GetWorld()->SpawnActor(Archetype->GetClass(), NAME_None, Start, FRotator(), Archetype, TRUE, FALSE, Map.Hero));
  ASSERT_NE(Arrow, nullptr);
  EXPECT_EQ(Arrow->mState, AGloamProjectile::PROJECTILESTATE_Ready);
  Arrow->LaunchWithRotation(FRotator(0, 16384, 0));
  EXPECT_EQ(Arrow->mState, AGloamProjectile::PROJECTILESTATE_Flying);

  const FLOAT Frame = 1.f / 30.f;
  Map.Level.Tick(Frame);
  EXPECT_NEAR(Arrow->Location.Y - Start.Y, Speed * Frame, 1.f) << "a frame's flight at its speed";
  EXPECT_NEAR(Arrow->Location.X, Start.X, 0.01f);

  AGloamFXEvent* Impact = nullptr;
  for (INT Step = 0; Step < 10 && !Impact; ++Step) {
    Map.Level.Tick(Frame);
    for (FActorIterator It(GWorld); It; ++It) {
      auto* Effect = Cast<AGloamFXEvent>(*It);
      if (Effect && Effect->GetParticles()->mChosenTemplate == Dust) Impact = Effect;
    }
  }
  ASSERT_NE(Impact, nullptr) << "the pillar's impact";
  EXPECT_TRUE(Impact->mbStarted);
  EXPECT_NEAR(Impact->Location.Y, 350.f, 2.f) << "on the pillar's near face";
  EXPECT_NEAR(Impact->Location.Z, Start.Z, 0.5f);
  // Struck, it stops and goes: it has no trail to wait for.
  Map.Level.Tick(Frame);
  EXPECT_TRUE(Arrow->IsPendingKillActor());
}

}  // namespace
