// The built-in map's Freak: let spawn by the level script, he is the Freak's pawn with his own
// definition, grows aware of the hero he sees in the ember pit and shows the damage indicator
// while aware, and the script's killing blast strikes him down: his hurt layer takes the hit, he falls
// in ragdoll and dissolves.
#include "GloamNPCAlertData.h"
#include "GloamNPCAnimLayers.h"
#include "GloamNPCData.h"
#include "GloamPawn_NPC.h"
#include "GloamSeqAct_SpawnerActions.h"
#include "PhysXIntegration.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapSupport.h"
#include "UnAnimBlackboard.h"
#include "UnOutputDevice.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"
#include "ZudidStack.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT GFreakFrame = 1.f / 30.f;

class TestMapFreakTest : public ShippedBuilderPairsTest {
protected:
  void SetUp() override {
    ShippedBuilderPairsTest::SetUp();
    if (HasFatalFailure()) return;
    FPhysXManager::Init(0);
  }
  void TearDown() override {
    FPhysXManager::Shutdown();
    ShippedBuilderPairsTest::TearDown();
  }
};

TEST_F(TestMapFreakTest, LetSpawnHeGrowsAwareOfTheHeroAndTheBlastStrikesHimDownIntoRagdoll) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
  Map.Game->RegisterPawn(Map.Hero);
  USequence* Main = nullptr;
  for (USequence* Sequence : Map.Level.GetLevel()->GameSequences) {
    if (Sequence && Sequence->GetName() == TEXT("Main_Sequence")) Main = Sequence;
  }
  ASSERT_NE(Main, nullptr);
  TArray<USequenceObject*> Found;
  Main->FindSeqObjectsByName(TEXT("Freak_Spawn"), Found, FALSE);
  ASSERT_EQ(Found.Num(), 1);
  auto* Spawn = Cast<UGloamSeqAct_SpawnWaypointNpc>(Found(0));
  auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("FreakSpawner"));
  ASSERT_TRUE(Spawn && Spawner);
  FScopedLogCapture Log;
  Map.Level.BeginPlay();
  for (INT Frame = 0; Frame < 30; ++Frame) Map.Level.Tick(GFreakFrame);
  EXPECT_EQ(Spawner->mSpawnedNPCs.Num(), 0) << "not before the script lets him";

  // Where the plain run has the hero when the Freak comes.
  Map.Level.GetWorld()->FarMoveActor(Map.Hero, FVector(-560.f, 160.f, 86.f), FALSE, TRUE);
  ASSERT_TRUE(Spawn->ActivateInput(nullptr, 0));
  auto* Freak = Cast<AGloamPawn_Freak>(Map.WaitForSpawnedNPC(Spawner, GFreakFrame, [](AGloamPawn_NPC* _NPC) {
    return !_NPC->IsPendingKillActor() && _NPC->bInitialized;
  }));
  ASSERT_NE(Freak, nullptr) << "the Freak's pawn class";
  ASSERT_TRUE(Freak->mNPCDefinition && Freak->mNPCDefinition->IsA(UGloamNPCDefinitionFreak::StaticClass()));

  INT MaxLevel = 0;
  UBOOL bIndicatorWhileAware = FALSE, bDiedInRagdoll = FALSE;
  for (INT Frame = 0; Frame < 30 * 4; ++Frame) {
    Map.Level.Tick(GFreakFrame);
    if (Freak->IsDead()) {
      bDiedInRagdoll |= Freak->Mesh && Freak->Mesh->ZudidStack && Freak->Mesh->ZudidStack->GetTopStateName() == FName(TEXT("Ragdoll"));
      continue;
    }
    MaxLevel = Max(MaxLevel, Freak->GetAwarenessState());
    if (Freak->GetAwarenessState() >= 2 && (Freak->mFreakFlags & AGloamPawn_Freak::FREAKFLAG_IndicatorOn)) bIndicatorWhileAware = TRUE;
  }
  EXPECT_EQ(Log.CountContaining(TEXT("Freak spawned")), 1);
  EXPECT_GE(MaxLevel, 2) << "he grows aware of the hero";
  EXPECT_TRUE(bIndicatorWhileAware);
  EXPECT_EQ(Freak->mAlertData.mAwarenessState, MaxLevel) << "his alert data follows his awareness";

  // The script's blast, two seconds after his spawn, struck him down where he stood.
  EXPECT_EQ(Log.CountContaining(TEXT("Freak struck down")), 1);
  ASSERT_FALSE(Freak->IsPendingKillActor()) << "he dissolves before he goes";
  EXPECT_TRUE(Freak->IsDead());
  EXPECT_TRUE(bDiedInRagdoll) << "his death pushed \"Ragdoll\"";
  EXPECT_GT(Freak->mDeathValue, 0.f) << "dissolving";
  FAnimBlackboard* Variables = Freak->GetAnimationInputBlackboard();
  ASSERT_NE(Variables, nullptr);
  INT HurtState = -1;
  EXPECT_TRUE(Variables->Read(GetAnimInputKey(FName(TEXT("HurtLayer_eState"))), &HurtState, sizeof(HurtState)))
      << "the blast reached his hurt layer";
  EXPECT_EQ(HurtState, UGloamNPCAnim_HurtLayerController::STATE_Hit);
}

}  // namespace
