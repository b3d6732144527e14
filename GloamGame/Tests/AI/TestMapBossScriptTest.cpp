// The boss's spawn in the built-in map's level script: its spawn action on BossSpawner brings the
// boss, its phase-change action's second input forces him into phase 2, and its despawn action
// takes him out and keeps the spawner from spawning again; its boss scene hands the spawned boss
// its two events, whose outputs log his adapted trick and his second phase.
#include "GloamPawn_NPC.h"
#include "GloamSeqAct_RVK.h"
#include "GloamSeqAct_SpawnerActions.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"
#include "UnSequenceActions.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr FLOAT GBossScriptFrame = 1.f / 30.f;

template <class T> T* FindOp(USequence* _Main, const TCHAR* _Name) {
  TArray<USequenceObject*> Found;
  _Main->FindSeqObjectsByName(_Name, Found, FALSE);
  return Found.Num() == 1 ? Cast<T>(Found(0)) : nullptr;
}

// The built-in map with its hero, its game told of him, and its level script.
class TestMapBossScriptTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    Map = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(Map->IsReady());
    Map->Level.GetWorld()->GetWorldInfo()->Game = Map->Game;
    Map->Game->RegisterPawn(Map->Hero);
    for (USequence* Sequence : Map->Level.GetLevel()->GameSequences) {
      if (Sequence && Sequence->GetName() == TEXT("Main_Sequence")) Main = Sequence;
    }
    ASSERT_NE(Main, nullptr);
  }
  std::unique_ptr<FTestMapWithHero> Map;
  USequence* Main = nullptr;
};

TEST_F(TestMapBossScriptTest, TheLevelScriptBringsTheBossForcesHisSecondPhaseAndTakesHimOut) {
  auto* Spawn = FindOp<UGloamSeqAct_SpawnWaypointNpc>(Main, TEXT("Boss_Spawn"));
  auto* Force = FindOp<UGloamSeqAct_RVK_ForcePhaseChange>(Main, TEXT("Boss_ForcePhase"));
  auto* Despawn = FindOp<UGloamSeqAct_DespawnNPC>(Main, TEXT("Boss_Despawn"));
  auto* Spawner = Map->Level.FindActor<AWaypointNPCSpawner>(TEXT("BossSpawner"));
  ASSERT_TRUE(Spawn && Force && Despawn && Spawner);
  Map->Level.BeginPlay();
  for (INT Frame = 0; Frame < 30; ++Frame) Map->Level.Tick(GBossScriptFrame);
  EXPECT_EQ(Spawner->mSpawnedNPCs.Num(), 0) << "nothing fires the spawn in a plain run";
  EXPECT_FALSE(Spawn->bActive || Force->bActive || Despawn->bActive);

  ASSERT_TRUE(Spawn->ActivateInput(nullptr, 0));
  auto* Boss = Cast<AGloamPawn_RVK>(Map->WaitForSpawnedNPC(Spawner, GBossScriptFrame, [](AGloamPawn_NPC* _NPC) {
    return !_NPC->IsPendingKillActor() && _NPC->bInitialized;
  }));
  ASSERT_NE(Boss, nullptr);
  EXPECT_EQ(Boss->mPhase, AGloamPawn_RVK::PHASE_First);

  ASSERT_TRUE(Force->ActivateInput(nullptr, 1));
  for (INT Frame = 0; Frame < 10 && (Force->bActive || Force->ActivateCount == 0); ++Frame) Map->Level.Tick(GBossScriptFrame);
  EXPECT_FALSE(Force->bActive);
  EXPECT_EQ(Boss->mPhase, 2);
  EXPECT_EQ(Boss->mForcedPhase, AGloamPawn_RVK::PHASE_None) << "the forced phase is used by the phase update";

  ASSERT_TRUE(Despawn->ActivateInput(nullptr, 0));
  for (INT Frame = 0; Frame < 10 && (Despawn->bActive || Despawn->ActivateCount == 0); ++Frame) Map->Level.Tick(GBossScriptFrame);
  EXPECT_FALSE(Despawn->bActive);
  EXPECT_TRUE(Boss->IsPendingKillActor());
  EXPECT_TRUE(Spawner->mSpawned);
  for (INT Frame = 0; Frame < 60; ++Frame) Map->Level.Tick(GBossScriptFrame);
  EXPECT_EQ(Spawner->mSpawnedNPCs.Num(), 0) << "no second boss";
}

// The scene's timers are the plain run's (73 and 75 s); here its spawn and its hand-over are fired
// at once, and the rest runs as the script has it.
TEST_F(TestMapBossScriptTest, TheBossScenesEventsLogHisAdaptedTrickAndHisSecondPhase) {
  auto* Spawn = FindOp<UGloamSeqAct_SpawnWaypointNpc>(Main, TEXT("Boss_Spawn"));
  auto* Attach = FindOp<USeqAct_AttachToEvent>(Main, TEXT("BossScene_Attach"));
  auto* Spawner = Map->Level.FindActor<AWaypointNPCSpawner>(TEXT("BossSpawner"));
  ASSERT_TRUE(Spawn && Attach && Spawner);
  FScopedLogCapture Log;
  Map->Level.BeginPlay();
  ASSERT_TRUE(Spawn->ActivateInput(nullptr, 0));
  auto* Boss = Cast<AGloamPawn_RVK>(Map->WaitForSpawnedNPC(Spawner, GBossScriptFrame, [](AGloamPawn_NPC* _NPC) {
    return !_NPC->IsPendingKillActor() && _NPC->bInitialized;
  }));
  ASSERT_NE(Boss, nullptr);
  EXPECT_EQ(Boss->mAdaptedTricks, 0u);
  // His spawn's event hands him to the scene's variable as the script next runs.
  for (INT Frame = 0; Frame < 5; ++Frame) Map->Level.Tick(GBossScriptFrame);

  ASSERT_TRUE(Attach->ActivateInput(nullptr, 0));
  for (INT Frame = 0; Frame < 30 * 4 && Boss->mPhase != 2; ++Frame) Map->Level.Tick(GBossScriptFrame);
  EXPECT_EQ(Boss->mAdaptedTricks, 1u << 1);
  EXPECT_EQ(Boss->mPhase, 2);
  EXPECT_EQ(Log.CountContaining(TEXT("Boss adapted to trick 1")), 1);
  EXPECT_EQ(Log.CountContaining(TEXT("Boss in phase 2")), 1);
  // Later frames repeat neither.
  for (INT Frame = 0; Frame < 30; ++Frame) Map->Level.Tick(GBossScriptFrame);
  EXPECT_EQ(Log.CountContaining(TEXT("Boss adapted to trick 1")), 1);
  EXPECT_EQ(Log.CountContaining(TEXT("Boss in phase 2")), 1);
}

}  // namespace
