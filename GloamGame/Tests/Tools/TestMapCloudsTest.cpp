// The built-in map's clouds and effects: the ember emitter starts itself (its crackle, its
// embers, its light fading over 3 s) and stays; the dry-ice cloud grows its fog's density along
// its curve and is gone at 4 s; at 5 s the level script's phosphorus explosion goes off in front of
// the hero, who is blinded, and every guard remembers where it was.
#include "GameContent.h"
#include "GloamAIManager.h"
#include "GloamAudioComponent.h"
#include "GloamElementalCloud.h"
#include "GloamFXEvent.h"
#include "GloamGameInfo.h"
#include "GloamLocalizedCloud.h"
#include "GloamPatrolPoints.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPostProcessEffectManager.h"
#include "TestMapSupport.h"
#include "UnLightComponent.h"
#include "UnOutputDevice.h"
#include "UnParticleSystemComponent.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT CloudsFrame = 1.f / 30.f;

void TickCloudsTo(FTestLevelBuilder& _Level, FLOAT& _Now, FLOAT _Time) {
  for (; _Now < _Time; _Now += CloudsFrame) _Level.Tick(CloudsFrame);
}

template <class T> T* FindFXComponent(AGloamFXEvent* _Event) {
  for (UGloamFXComponentBase* Component : _Event->mFXComponents) {
    if (T* Found = Cast<T>(Component)) return Found;
  }
  return nullptr;
}

TEST(TestMapCloudsTest, EmbersGlowAndStayDryIceGrowsAndGoesAndThePhosphorusExplosionBlindsTheHero) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestLevelBuilder& Level = Map.Level;
  auto* Embers = Level.FindActor<AGloamFXEmitter>(TEXT("EmberEmitter"));
  auto* DryIce = Level.FindActor<AGloamElementalCloudDryIce>(TEXT("DryIceCloud"));
  auto* Fog = Level.FindActor<AGloamLocalizedCloud>(TEXT("DryIceFog"));
  auto* Spot = Level.FindActor<AGloamWorldPoint>(TEXT("PhosphorusSpot"));
  ASSERT_TRUE(Embers && DryIce && Fog && Spot);
  auto* Sound = FindFXComponent<UGloamFXAudioEvent>(Embers);
  auto* Particles = FindFXComponent<UGloamFXParticleSystem>(Embers);
  auto* Glow = FindFXComponent<UGloamFXPointLight>(Embers);
  ASSERT_TRUE(Sound && Particles && Glow && Sound->mAudioComponent && Glow->mLight);
  EXPECT_EQ(Glow->mLight->GetOwner(), Embers) << "its own light";

  // The guards come once the AI knows the hero.
  Map.Game->AIManager->mHero = Map.Hero;
  FScopedLogCapture Log;
  Level.BeginPlay();
  FLOAT Now = 0.f;
  TickCloudsTo(Level, Now, 1.f);
  EXPECT_TRUE(Embers->mbActive) << "it starts itself";
  EXPECT_LT(Sound->mRemaining, 3.f) << "its sound plays out its duration";
  ASSERT_TRUE(Particles->mParticleSystem);
  EXPECT_TRUE(Particles->mParticleSystem->bIsActive);
  EXPECT_NEAR(Glow->mLight->Brightness, 2.f * (1.f - 1.f / 3.f), 0.1f) << "a third of its fade";
  EXPECT_NEAR(Fog->Density, 0.8f, 0.05f) << "halfway through its growth: the curve's 0.8 of the start";

  TickCloudsTo(Level, Now, 3.3f);
  EXPECT_TRUE(Glow->IsFinished() && Sound->IsFinished());
  EXPECT_NEAR(Glow->mLight->Brightness, 0.f, 0.01f);
  EXPECT_FALSE(Embers->IsPendingKillActor()) << "an emitter stays";
  EXPECT_FALSE(DryIce->IsPendingKillActor());

  TickCloudsTo(Level, Now, 4.3f);
  EXPECT_TRUE(DryIce->IsPendingKillActor()) << "its lifetime is over";
  EXPECT_FALSE(Log.Contains(TEXT("Phosphorus explosion")));

  TickCloudsTo(Level, Now, 5.3f);
  EXPECT_TRUE(Log.Contains(TEXT("Phosphorus explosion")));
  INT Guards = 0;
  for (APawn* Pawn : Map.Game->AIManager->mNPCs) {
    auto* NPC = Cast<AGloamPawn_NPC>(Pawn);
    if (!NPC || !NPC->IsLiveNPC()) continue;
    ++Guards;
    EXPECT_TRUE(NPC->mExplosionPoints.ContainsItem(Spot->Location)) << *NPC->GetName();
  }
  EXPECT_GT(Guards, 0);
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  ASSERT_TRUE(Effects);
  UBOOL bBlind = FALSE;
  for (const auto& Layer : Effects->mBlindLayers) {
    if (Effects->GetEffectContext(Layer.mHandle) == Map.Hero) bBlind = Layer.mParams.Amount > 0.f;
  }
  EXPECT_TRUE(bBlind) << "the hero saw the flash";
}

}  // namespace
