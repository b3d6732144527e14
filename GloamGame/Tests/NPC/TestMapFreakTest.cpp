// The built-in map's Freak: let spawn by the level script, he is the Freak's pawn with his own
// definition, grows suspicious of the hero he sees in the ember pit, shows the damage indicator
// while aware, and his first alert, switched on as he turns suspicious, is cut back once.
#include "GloamNPCAlertData.h"
#include "GloamNPCData.h"
#include "GloamPawn_NPC.h"
#include "GloamAISchmittTrigger.h"
#include "GloamSeqAct_SpawnerActions.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT GFreakFrame = 1.f / 30.f;

TEST(TestMapFreakTest, LetSpawnTheFreakSeesTheHeroInThePitAndHisFirstAlertIsCutBackOnce) {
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
  UGloamAISchmittTrigger* Alert = Freak->mAlertData.mAlertTriggers[0];
  ASSERT_NE(Alert, nullptr);

  // Each frame: what his first alert held before his tick and after it.
  INT MaxLevel = 0, Cuts = 0;
  UBOOL bIndicatorWhileAware = FALSE, bWasOn = Alert->mbOn;
  for (INT Frame = 0; Frame < 30 * 8; ++Frame) {
    Map.Level.Tick(GFreakFrame);
    MaxLevel = Max(MaxLevel, Freak->GetAwarenessState());
    if (Freak->GetAwarenessState() >= 2 && (Freak->mFreakFlags & AGloamPawn_Freak::FREAKFLAG_IndicatorOn)) bIndicatorWhileAware = TRUE;
    if (Alert->mbOn && !bWasOn && !(Freak->mFreakFlags & AGloamPawn_Freak::FREAKFLAG_AlertCutArmed)) {
      ++Cuts;
      EXPECT_NEAR(Alert->mValue, 0.35f, 0.01f) << "the rise of 1.0, cut to 0.35 of itself";
    }
    bWasOn = Alert->mbOn;
  }
  INT Spawned = 0;
  for (const auto& Line : Log.GetLines()) Spawned += Line.Text.InStr(TEXT("Freak spawned")) != INDEX_NONE;
  EXPECT_EQ(Spawned, 1);
  EXPECT_GE(MaxLevel, 2) << "he grows aware of the hero";
  EXPECT_EQ(Freak->GetAwarenessState(), Freak->mAlertData.mAwarenessState) << "his level query answers his awareness";
  EXPECT_TRUE(bIndicatorWhileAware);
  EXPECT_EQ(Cuts, 1) << "his first alert's rise, cut back once";
}

}  // namespace
