// The built-in map's fog and indoor volumes round the player start in a plain run: the level
// script takes the hero away at once and brings him back at 3.5 s, into the fog (its effect fading
// in over its 2 s) and indoors (no outdoor effects); the shortcut at 6.0 takes him out, and the fog
// fades out over the same 2 s.
#include "Camera/GloamPostProcessEffectManager.h"
#include "GloamGameVolumes.h"
#include "GloamIndoorBrushComponent.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnParticleSystemComponent.h"

#include <gtest/gtest.h>

// Named: the unity build puts this file beside others.
namespace TestMapVolumes {

constexpr FLOAT FrameTime = 1.f / 30.f;

TEST(TestMapVolumesTest, TheHeroAtTheStartStandsInTheFogIndoors) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  AGloamFogVolume* Fog = Map.Level.FindActor<AGloamFogVolume>(TEXT("StartFogVolume"));
  AGloamIndoorVolume* Indoor = Map.Level.FindActor<AGloamIndoorVolume>(TEXT("StartIndoorVolume"));
  ASSERT_TRUE(Fog && Indoor);
  EXPECT_EQ(Fog->mFadeTime, 2.f);
  EXPECT_TRUE(Indoor->mIndoorFlags & AGloamIndoorVolume::INDOORFLAG_SwitchOutdoorEffects);
  // Its brush draws in the game: the box's six faces as one mesh.
  ASSERT_TRUE(Indoor->mIndoorFlags & AGloamIndoorVolume::INDOORFLAG_DrawInGame);
  UGloamIndoorBrushComponent* Brush = Cast<UGloamIndoorBrushComponent>(Indoor->BrushComponent);
  ASSERT_TRUE(Brush);
  auto* BrushProxy = static_cast<FGloamIndoorBrushSceneProxy*>(Brush->GetSceneProxy());
  ASSERT_TRUE(BrushProxy) << "no brush proxy in the game";
  EXPECT_TRUE(BrushProxy->GetViewRelevance(nullptr).bDynamicRelevance);
  EXPECT_EQ(BrushProxy->mIndices.Num(), 6 * 2 * 3);
  FTestMapScriptRun Run(Map, FrameTime);
  ASSERT_TRUE(Run.Begin());

  Run.RunUntil(1.f);
  EXPECT_FALSE(Fog->Encompasses(Map.Hero->Location)) << "behind the pillar";
  EXPECT_EQ(Fog->mEffectHandle, -1);
  // Outdoors the hero's outdoor particles play (the map's, when it gives them).
  UParticleSystem* Rain = ConstructObject<UParticleSystem>(Map.Level.GetPackage(), FName(TEXT("Rain")));
  Map.Hero->PlayEffect(Rain, TArray<FParticleSysParam>());
  ASSERT_TRUE(Map.Hero->mEffectComponent && Map.Hero->mEffectComponent->bIsActive);

  Run.RunUntil(4.f);
  ASSERT_TRUE(Fog->Encompasses(Map.Hero->Location) && Indoor->Encompasses(Map.Hero->Location));
  const FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  ASSERT_NE(Effects, nullptr);
  const FGloamPostProcessEffectEntry* Entry = Effects->FindEffect(Fog->mEffectHandle);
  ASSERT_NE(Entry, nullptr);
  EXPECT_EQ(Entry->mName, FString(TEXT("Fog")));
  EXPECT_EQ(Entry->mContext, Map.Hero);
  EXPECT_FALSE(Entry->mHasDuration);
  EXPECT_EQ(Entry->mBlendInTime, 2.f);
  EXPECT_EQ(Entry->mBlendOutTime, 0.f);
  // Half a second in, the hero's view has the fog a quarter of the way.
  EXPECT_EQ(Entry->mState, EGloamPostProcessEffectState::BlendingIn);
  EXPECT_NEAR(FGloamPostProcessEffectManager::GetBlendWeight(*Entry), 0.25f, 0.05f);
  EXPECT_EQ(Run.View.PostProcessSettings.Fog.Flags, 1u);
  EXPECT_FALSE(Map.Hero->mEffectComponent->bIsActive) << "no outdoor particles indoors";

  const INT Handle = Fog->mEffectHandle;
  Run.RunUntil(7.f);
  EXPECT_FALSE(Fog->Encompasses(Map.Hero->Location)) << "the shortcut took him away";
  EXPECT_EQ(Fog->mEffectHandle, -1);
  const FGloamPostProcessEffectEntry* Leaving = Effects->FindEffect(Handle);
  ASSERT_NE(Leaving, nullptr) << "still fading";
  EXPECT_EQ(Leaving->mState, EGloamPostProcessEffectState::BlendingOut);
  EXPECT_EQ(Leaving->mBlendOutTime, 2.f);
  Run.RunUntil(9.5f);
  EXPECT_FALSE(Effects->HasEffect(Handle)) << "gone once faded";
}

}  // namespace TestMapVolumes
