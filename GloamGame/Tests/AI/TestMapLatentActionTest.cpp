// A latent AI action on the built-in map, in its level script from the start of play: bound to
// NPCSpawner12, it waits until the spawner's guard comes 1.5 s in and finishes in the next update.
#include "GloamPawn_NPC.h"
#include "GloamSeqAct_SendStimulus.h"
#include "TestMapSupport.h"
#include "UnSequenceVariables.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT GLatentMapFrame = 1.f / 30.f;

TEST(TestMapLatentActionTest, AnActionBoundToNPCSpawner12WaitsForItsGuardAndFinishesInTheNextUpdate) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("NPCSpawner12"));
  ASSERT_TRUE(Spawner);
  USequence* Main = nullptr;
  for (USequence* Sequence : Map.Level.GetLevel()->GameSequences) {
    if (Sequence && Sequence->GetName() == TEXT("Main_Sequence")) Main = Sequence;
  }
  ASSERT_TRUE(Main);
  auto* Action = ConstructObject<UGloamSeqAct_SendStimulus>(Main);
  auto* Var = ConstructObject<USeqVar_Object>(Main);
  Var->ObjValue = Spawner;
  ASSERT_TRUE(Main->AddSequenceObject(Action) && Main->AddSequenceObject(Var));
  ASSERT_TRUE(Action->LinkVariable(TEXT("Target"), Var));

  Map.Level.BeginPlay();
  ASSERT_EQ(Action->mWaitedActors, TArray<AActor*>({Spawner})) << "waiting from the start of play";
  ASSERT_TRUE(Action->ActivateInput(nullptr, 0));
  const AWorldInfo* Info = Map.Level.GetWorld()->GetWorldInfo();
  INT Frame = 0;
  for (; Frame < 150 && Spawner->mSpawnedNPCs.Num() == 0; ++Frame) {
    Map.Level.Tick(GLatentMapFrame);
    if (Spawner->mSpawnedNPCs.Num() == 0) {
      EXPECT_TRUE(Action->bActive) << Info->TimeSeconds;
    }
  }
  ASSERT_EQ(Spawner->mSpawnedNPCs.Num(), 1) << "NPC_1200 comes";
  EXPECT_GE(Info->TimeSeconds, 1.5f);
  EXPECT_EQ(Action->mWaitedActors.Num(), 0) << "the spawner told it as its guard came";
  // Its next update is in that frame when the guard came before the level script ran, else in
  // the next one.
  if (Action->bActive) Map.Level.Tick(GLatentMapFrame);
  EXPECT_FALSE(Action->bActive);
  EXPECT_EQ(Action->ActivateCount, 1);

  // The guard himself reports ready only with his AI.
  AGloamPawn_NPC* Guard = Spawner->mSpawnedNPCs(0);
  for (Frame = 0; Frame < 30 && !Guard->bInitialized; ++Frame) Map.Level.Tick(GLatentMapFrame);
  ASSERT_TRUE(Guard->bInitialized);
  EXPECT_NE(Guard->mNPCFlags3 & AGloamPawn_NPC::NPCFLAGS3_AIInitialised, 0u);
}

}  // namespace
