// The boss's spawn in the built-in map's level script: its spawn action on BossSpawner brings the
// boss, its phase-change action's second input forces him into phase 2, and its despawn action
// takes him out and keeps the spawner from spawning again.
#include "GloamPawn_NPC.h"
#include "GloamSeqAct_RVK.h"
#include "GloamSeqAct_SpawnerActions.h"
#include "TestMapSupport.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT GBossScriptFrame = 1.f / 30.f;

template <class T> T* FindOp(USequence* _Main, const TCHAR* _Name) {
  TArray<USequenceObject*> Found;
  _Main->FindSeqObjectsByName(_Name, Found, FALSE);
  return Found.Num() == 1 ? Cast<T>(Found(0)) : nullptr;
}

TEST(TestMapBossScriptTest, TheLevelScriptBringsTheBossForcesHisSecondPhaseAndTakesHimOut) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
  Map.Game->RegisterPawn(Map.Hero);
  USequence* Main = nullptr;
  for (USequence* Sequence : Map.Level.GetLevel()->GameSequences) {
    if (Sequence && Sequence->GetName() == TEXT("Main_Sequence")) Main = Sequence;
  }
  ASSERT_NE(Main, nullptr);
  auto* Spawn = FindOp<UGloamSeqAct_SpawnWaypointNpc>(Main, TEXT("Boss_Spawn"));
  auto* Force = FindOp<UGloamSeqAct_RVK_ForcePhaseChange>(Main, TEXT("Boss_ForcePhase"));
  auto* Despawn = FindOp<UGloamSeqAct_DespawnNPC>(Main, TEXT("Boss_Despawn"));
  auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("BossSpawner"));
  ASSERT_TRUE(Spawn && Force && Despawn && Spawner);
  Map.Level.BeginPlay();
  for (INT Frame = 0; Frame < 30; ++Frame) Map.Level.Tick(GBossScriptFrame);
  EXPECT_EQ(Spawner->mSpawnedNPCs.Num(), 0) << "nothing fires the spawn in a plain run";
  EXPECT_FALSE(Spawn->bActive || Force->bActive || Despawn->bActive);

  ASSERT_TRUE(Spawn->ActivateInput(nullptr, 0));
  auto* Boss = Cast<AGloamPawn_RVK>(Map.WaitForSpawnedNPC(Spawner, GBossScriptFrame, [](AGloamPawn_NPC* _NPC) {
    return !_NPC->IsPendingKillActor() && _NPC->bInitialized;
  }));
  ASSERT_NE(Boss, nullptr);
  EXPECT_EQ(Boss->mPhase, AGloamPawn_RVK::PHASE_First);

  ASSERT_TRUE(Force->ActivateInput(nullptr, 1));
  for (INT Frame = 0; Frame < 10 && (Force->bActive || Force->ActivateCount == 0); ++Frame) Map.Level.Tick(GBossScriptFrame);
  EXPECT_FALSE(Force->bActive);
  EXPECT_EQ(Boss->mPhase, 2);
  EXPECT_EQ(Boss->mForcedPhase, AGloamPawn_RVK::PHASE_None) << "the forced phase is used by the phase update";

  ASSERT_TRUE(Despawn->ActivateInput(nullptr, 0));
  for (INT Frame = 0; Frame < 10 && (Despawn->bActive || Despawn->ActivateCount == 0); ++Frame) Map.Level.Tick(GBossScriptFrame);
  EXPECT_FALSE(Despawn->bActive);
  EXPECT_TRUE(Boss->IsPendingKillActor());
  EXPECT_TRUE(Spawner->mSpawned);
  for (INT Frame = 0; Frame < 60; ++Frame) Map.Level.Tick(GBossScriptFrame);
  EXPECT_EQ(Spawner->mSpawnedNPCs.Num(), 0) << "no second boss";
}

}  // namespace
