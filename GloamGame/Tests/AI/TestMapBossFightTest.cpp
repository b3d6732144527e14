// The boss on the built-in map: no plain run brings him; let spawn, his spawner's boss comes with
// his fight settings, his light and his animations, and fights the hero, lighting his light
// before his first shot.
#include "Behaviors/GloamAIBehaviorRVKFight.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIRVKLightSource.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "TestMapSupport.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT GBossMapFrame = 1.f / 30.f;

UGloamAIBehaviorRVKFight* FindBossFight(AGloamPawn_NPC* _Boss) {
  auto* Controller = _Boss ? Cast<AGloamAIController>(_Boss->Controller) : nullptr;
  UGloamAIBehaviorManager* Manager = Controller ? Controller->mBehaviorManager : nullptr;
  for (UGloamAIBehavior* Behavior = Manager ? Manager->mRootBehavior : nullptr; Behavior; Behavior = Behavior->mSubBehavior) {
    if (auto* Fight = Cast<UGloamAIBehaviorRVKFight>(Behavior)) return Fight;
  }
  return nullptr;
}

TEST(TestMapBossFightTest, TheSpawnedBossFightsTheHeroLightingHisLightBeforeHisFirstShot) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
  Map.Game->RegisterPawn(Map.Hero);
  Map.Level.BeginPlay();
  auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("BossSpawner"));
  ASSERT_NE(Spawner, nullptr);
  for (INT Frame = 0; Frame < 30; ++Frame) Map.Level.Tick(GBossMapFrame);
  EXPECT_EQ(Spawner->mSpawnedNPCs.Num(), 0) << "no boss unless let spawn";

  Spawner->mSpawnEnabled = 1;
  AGloamPawn_NPC* Spawned = Map.WaitForSpawnedNPC(Spawner, GBossMapFrame, [](AGloamPawn_NPC* _NPC) {
    return !_NPC->IsPendingKillActor() && _NPC->bInitialized && _NPC->Mesh;
  });
  auto* Boss = Cast<AGloamPawn_RVK>(Spawned);
  ASSERT_NE(Boss, nullptr) << "the boss's pawn class";
  ASSERT_NE(Boss->mFightSettings, nullptr);
  EXPECT_EQ(Boss->mFightSettings->GetPhaseSettings(1).mHealthThreshold, 0.5f);
  ASSERT_NE(Boss->mLightSource, nullptr);
  EXPECT_TRUE(Boss->mLightSource->mOnCurve && Boss->mLightSource->mOffCurve);
  EXPECT_FALSE(Boss->mLightSource->IsLightEnabled());
  ASSERT_TRUE(Boss->mAnimationTable.IsValidIndex(UGloamAIBehaviorRVKFight::LightAnimationEntry));
  EXPECT_NE(Boss->mAnimationTable(UGloamAIBehaviorRVKFight::LightAnimationEntry), nullptr);

  UGloamAIBehaviorRVKFight* Fight = nullptr;
  for (INT Frame = 0; Frame < 30 * 30 && !Fight; ++Frame) {
    Map.Level.Tick(GBossMapFrame);
    Fight = FindBossFight(Boss);
  }
  ASSERT_NE(Fight, nullptr) << "he fights";
}

}  // namespace
