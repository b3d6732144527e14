// The built-in map's cinematic: the guard of the cinematics by the north wall is dressed from the
// guard's package, and at 14 s a matinee walks him 100 units east, marks his mesh teleported, holds
// the hero's head height at the cinematics' priority and plays a camera-lens effect.
#include "GloamCamera.h"
#include "3C/GloamHeadHeightComponent.h"
#include "GloamInterpActions.h"
#include "GloamMatineeNPC.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnEmitter.h"
#include "UnParticleSystemComponent.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace TestMapCinematicGuard {

TEST(TestMapCinematicGuardTest, TheMatineeWalksTheDressedGuardAndHoldsTheHerosHeadWhilePlayingTheLens) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Guard = Map.Level.FindActor<AGloamMatineeNPC>(TEXT("CinematicGuard"));
  ASSERT_TRUE(Guard);
  EXPECT_TRUE(Guard->SkinningDefinition) << "dressed from Guard_NPC as the map loads";
  EXPECT_TRUE(Guard->IsReadyForInitialization());
  auto* Player = Cast<AGloamPlayerController>(Map.Hero->Controller);
  ASSERT_TRUE(Player);
  UMeshComponent* Mesh = Guard->SkeletalMeshComponent;
  ASSERT_TRUE(Mesh);
  const FVector Start = Guard->Location;

  FTestMapScriptRun Run(Map, 1.f / 30.f);
  ASSERT_TRUE(Run.Begin());
  // The map tests have no viewport to make the player's camera.
  auto* Camera = Cast<AGloamCamera>(Player->PlayerCamera);
  if (!Camera) Player->PlayerCamera = Camera = Map.Level.Spawn<AGloamCamera>(Map.Hero->Location);
  UGloamHeadHeightComponent* Head = Map.Hero->mHeadHeightComponent;
  ASSERT_TRUE(Camera);
  ASSERT_TRUE(Head);
  const AWorldInfo* Info = Map.Level.GetWorldInfo();
  UBOOL bTeleported = FALSE, bHeadHeld = FALSE, bHeldBeforeStart = FALSE;
  auto RunUntil = [&](FLOAT _Seconds) {
    while (Info->TimeSeconds < _Seconds) {
      Run.Tick();
      bTeleported |= Mesh->bTeleported;
      const UBOOL bHeld = Head->IsHeightOverrideActive(UGloamInterpAction_HeadHeight::CinematicPriority);
      if (Info->TimeSeconds < 14.f) bHeldBeforeStart |= bHeld;
      else bHeadHeld |= bHeld;
    }
  };
  RunUntil(13.9f);
  EXPECT_EQ(Guard->Location, Start);
  EXPECT_FALSE(bTeleported);
  RunUntil(15.2f);
  EXPECT_TRUE(bTeleported);
  EXPECT_TRUE(bHeadHeld);
  EXPECT_GT(Guard->Location.X, Start.X + 20.f);
  EXPECT_LT(Guard->Location.X, Start.X + 100.f);
  const auto* Lens = FindObject<UParticleSystem>(ANY_PACKAGE, TEXT("GloamTestMap.CinematicLens"));
  ASSERT_TRUE(Lens);
  UBOOL bLens = FALSE;
  for (AEmitter* Emitter : Camera->mCameraLensEffects) {
    bLens |= Emitter && Emitter->ParticleSystemComponent &&
             Emitter->ParticleSystemComponent->Template == Lens;
  }
  EXPECT_TRUE(bLens) << "the cinematic's lens effect on the player's camera";
  RunUntil(16.8f);
  EXPECT_NEAR(Guard->Location.X, Start.X + 100.f, 0.5f);
  EXPECT_EQ(Guard->Location.Y, Start.Y);
  EXPECT_FALSE(Head->IsHeightOverrideActive(UGloamInterpAction_HeadHeight::CinematicPriority));
  EXPECT_FALSE(bHeldBeforeStart);
}

}  // namespace TestMapCinematicGuard
