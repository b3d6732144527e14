// Menu particles: the generator reads its tuning from its clip, attaches its particles once and
// drifts, scales and fades them; a still generator keeps them at their starts; the frame's widget
// pass binds the generator once; and the UI smoke's emitter spawns at its pending locations, the
// newest first.
#include "GFxMovie.h"
#include "GloamUITweenableMoviePlayer.h"
#include "HUD/GloamUISmokeEffectParticles.h"
#include "Menus/GloamUIMenu.h"
#include "Menus/GloamUIParticleGenerator.h"
#include "UnGFxObjects.h"
#include "UnMatrix.h"
#include "UnObject.h"
#include "UnPackage.h"
#include "UnRandom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace {

class UIParticleGeneratorTest : public testing::Test {
protected:
  void SetUp() override {
    appSrand(7);
    Player = ConstructObject<UGloamUITweenableMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Player->Start(TEXT("ParticleTest.Menu")));
    Player->GetMovie()->AddSymbol(L"Mote", FGFxSymbol());
  }

  // A generator clip with the tuning; every member not given is 0.
  UGloamUIParticleGenerator* MakeGenerator(const std::map<std::wstring, float>& _Numbers) {
    FGFxDisplayObject* Clip = Player->GetMovie()->GetStage().AddChild(L"particleGenerator_mc");
    for (const auto& [Member, Value] : _Numbers) Clip->SetFloat(Member, Value);
    Clip->SetString(L"particleType", L"Mote");
    return Cast<UGloamUIParticleGenerator>(Player->Wrap(Clip, UGloamUIParticleGenerator::StaticClass()));
  }

  UGloamUITweenableMoviePlayer* Player = nullptr;
};

TEST_F(UIParticleGeneratorTest, ParticlesDriftScaleAndFadeOverTheirLives) {
  UGloamUIParticleGenerator* Generator =
      MakeGenerator({{L"particuleNum", 3.f}, {L"surfaceWidth", 200.f}, {L"surfaceHeight", 100.f}, {L"lifespanMin", 4.f},
                     {L"lifespanMax", 4.f}, {L"oscDistance", 100.f}, {L"oscSpeedPercStart", 0.5f}, {L"scaleStart", 0.5f},
                     {L"scaleMin", 1.f}, {L"scaleMax", 1.f}, {L"alphaStart", 0.f}, {L"alphaMin", 0.8f}, {L"alphaMax", 0.8f},
                     {L"lifeShift", 0.25f}, {L"rotationSpeed", 90.f}});
  Generator->InitGenerator();
  ASSERT_EQ(Generator->mParticles.Num(), 3);
  EXPECT_EQ(Generator->GetValue()->NumChildren(), 3);
  EXPECT_TRUE(Generator->GetValue()->GetChild(L"Particle_2"));
  UGloamUIParticleDefault* Particle = Generator->mParticles(0);
  EXPECT_FLOAT_EQ(Particle->GetXScale(), 50.f) << "scales are percentages";
  EXPECT_FLOAT_EQ(Particle->GetAlpha(), 0.f);
  EXPECT_GE(Particle->mStartX, -100.f);
  EXPECT_LE(Particle->mStartX, 100.f);

  // A quarter of its life: it has faded in to its peak; half its life: half-way to its end scale,
  // and the drift has gone the share of the distance its easing gives (k = 1.5625, h = 12.5).
  Generator->UpdateGenerator(1.f);
  EXPECT_NEAR(Particle->GetAlpha(), 0.8f, 1e-5f);
  const FLOAT Rotation = Particle->GetDisplayInfo().Rotation;
  Generator->UpdateGenerator(1.f);
  EXPECT_NEAR(Particle->GetXScale(), 75.f, 1e-3f);
  EXPECT_NEAR(Particle->GetDisplayInfo().Rotation - Rotation, 90.f, 1e-3f);
  EXPECT_NEAR(Particle->GetAlpha(), 0.8f * (1.f - 1.f / 3.f), 1e-5f) << "it fades out over the rest of its life";
  FLOAT X = Particle->mStartX + (1.5625f * 4.f + 12.5f * 2.f) * 100.f / (1.5625f * 16.f + 12.5f * 4.f), Y = Particle->mStartY;
  const FLOAT C = std::cos(Particle->mAngle), S = std::sin(Particle->mAngle);
  EXPECT_NEAR(Particle->GetDisplayInfo().X, C * X - S * Y, 1e-2f);
  EXPECT_NEAR(Particle->GetDisplayInfo().Y, S * X + C * Y, 1e-2f);

  // At the end of its life it starts afresh.
  Generator->UpdateGenerator(2.f);
  EXPECT_EQ(Particle->mAge, 0.f);
  EXPECT_FLOAT_EQ(Particle->GetXScale(), 50.f);

  // Cleared: its clip holds no particle and an update touches nothing.
  Generator->ClearGenerator();
  EXPECT_EQ(Generator->GetValue()->NumChildren(), 0);
  EXPECT_EQ(Generator->mParticles.Num(), 0);
  Generator->UpdateGenerator(1.f);
}

TEST_F(UIParticleGeneratorTest, StillShortLivedAndEmptyGenerators) {
  // No drift, no swing: particles stay at their starts, unturned, and only fade; with lifeShift 0
  // they start at their peak.
  UGloamUIParticleGenerator* Still = MakeGenerator({{L"particuleNum", 2.f}, {L"surfaceWidth", 50.f}, {L"surfaceHeight", 50.f},
                                                   {L"lifespanMin", 2.f}, {L"lifespanMax", 2.f}, {L"alphaStart", 1.f},
                                                   {L"alphaMin", 0.5f}, {L"alphaMax", 0.5f}});
  Still->InitGenerator();
  ASSERT_EQ(Still->mParticles.Num(), 2);
  UGloamUIParticleDefault* Particle = Still->mParticles(1);
  EXPECT_EQ(Particle->mAngle, 0.f);
  Still->UpdateGenerator(0.5f);
  EXPECT_EQ(Particle->GetDisplayInfo().X, Particle->mStartX);
  EXPECT_EQ(Particle->GetDisplayInfo().Y, Particle->mStartY);
  EXPECT_NEAR(Particle->GetAlpha(), 0.5f * 0.75f, 1e-5f) << "from its peak, not from its start alpha";

  // A life of 0 or less starts afresh every frame.
  UGloamUIParticleGenerator* Short = MakeGenerator({{L"particuleNum", 1.f}, {L"lifespanMin", 0.f}, {L"lifespanMax", 0.f}});
  Short->InitGenerator();
  ASSERT_EQ(Short->mParticles.Num(), 1);
  Short->UpdateGenerator(0.1f);
  EXPECT_EQ(Short->mParticles(0)->mAge, 0.f);

  // No particles: nothing attached, nothing updated.
  UGloamUIParticleGenerator* Empty = MakeGenerator({{L"particuleNum", 0.f}});
  Empty->InitGenerator();
  EXPECT_EQ(Empty->mParticles.Num(), 0);
  EXPECT_EQ(Empty->GetValue()->NumChildren(), 0);
}

TEST_F(UIParticleGeneratorTest, TheFramesWidgetPassBindsTheGeneratorOnce) {
  UGloamUIParticleGenerator* Generator = MakeGenerator({{L"particuleNum", 2.f}, {L"enableInitCallback", 1.f}});
  auto* Menu = ConstructObject<UGloamUIMenu>(UObject::GetTransientPackage());
  Player->WidgetInitHandler = Menu;
  UGFxObject* Root = Player->GetVariableObject(TEXT("_level0"));
  Player->ReportInitCallbackWidgets(Root);
  ASSERT_EQ(Menu->mParticleGenerators.Num(), 1);
  EXPECT_EQ(Menu->mParticleGenerators(0), Generator);
  EXPECT_EQ(Generator->mParticles.Num(), 2);
  Player->ReportInitCallbackWidgets(Root);
  EXPECT_EQ(Menu->mParticleGenerators.Num(), 1) << "a widget reports once";
  Player->WidgetInitHandler = nullptr;
}

TEST(UISmokeEffectParticlesTest, PendingLocationsSpawnNewestFirst) {
  UParticleSystem* System = ConstructObject<UParticleSystem>(UObject::GetTransientPackage());
  UParticleEmitter* Emitter = ConstructObject<UParticleEmitter>(System);
  UParticleLODLevel* Level = ConstructObject<UParticleLODLevel>(Emitter);
  Level->TypeDataModule = ConstructObject<UGloamUISmokeEffectParticleData>(Level);
  Level->Modules.AddItem(ConstructObject<UGloamUISmokeEffectParticleSpawn>(Level));
  Emitter->LODLevels.AddItem(Level);
  System->Emitters.AddItem(Emitter);
  UParticleSystemComponent* Component = ConstructObject<UParticleSystemComponent>(UObject::GetTransientPackage());
  Component->LocalToWorld = FTranslationMatrix(FVector(5.f, 6.f, 7.f));
  Component->SetTemplate(System);
  ASSERT_EQ(Component->EmitterInstances.Num(), 1);
  FParticleEmitterInstance* Instance = Component->EmitterInstances(0);
  ASSERT_TRUE(Instance && Instance->IsA(FGloamUISmokeEmitterInstance::StaticType));
  auto* Smoke = static_cast<FGloamUISmokeEmitterInstance*>(Instance);
  EXPECT_TRUE(Smoke->IsA(FParticleSpriteEmitterInstance::StaticType));

  Smoke->PendingSpawnLocations.AddItem(FVector(1.f, 0.f, 0.f));
  Smoke->PendingSpawnLocations.AddItem(FVector(2.f, 0.f, 0.f));
  Smoke->Tick(0.1f);
  ASSERT_EQ(Smoke->SpawnedLocations.Num(), 2);
  EXPECT_EQ(Smoke->SpawnedLocations(0), FVector(2.f, 0.f, 0.f)) << "the location added last goes first";
  EXPECT_EQ(Smoke->SpawnedLocations(1), FVector(1.f, 0.f, 0.f));
  EXPECT_EQ(Smoke->PendingSpawnLocations.Num(), 0);
  EXPECT_EQ(Smoke->SpawnFraction, 0.f);
  Smoke->Tick(0.1f);
  EXPECT_EQ(Smoke->SpawnedLocations.Num(), 0) << "nothing pending, nothing spawned: the emitter's own rate stays off";

  // A sprite emitter's instance spawns nothing from the module.
  UParticleModuleSpawnBase* Spawn = Cast<UParticleModuleSpawnBase>(Level->Modules(0));
  FParticleSpriteEmitterInstance Sprite;
  INT Number = 0;
  FLOAT Rate = 0.f;
  EXPECT_FALSE(Spawn->GetSpawnAmount(&Sprite, 0, 0.f, 0.1f, Number, Rate));
  EXPECT_EQ(Number, 0);
}

}  // namespace
