// The built-in map's chase: once the other scenarios are over the level script shows the hero to
// the guard at 500 units, so that he chases him, then hides him behind the pillar, so that the
// chase loses him and gives up.
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationChase.h"
#include "GloamChaseManager.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "TestMapSupport.h"
#include "UnCoreGlobals.h"
#include "UnLocalPlayer.h"
#include "UnOutputDevice.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT ChaseFrameTime = 1.f / 30.f;

class TestMapGuardChaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    SavedFrame = GFrameCounter;
    Console = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
    Console->AddToRoot();
    ConsoleRoute = APlayerController::OnPlayerExec.Add(
        [this](APlayerController*, const TCHAR* _Cmd, FOutputDevice& _Ar) { return Console->ExecGloamCommand(_Cmd, _Ar) != FALSE; });
  }
  void TearDown() override {
    ConsoleRoute = FHookRegistration();
    if (Console) Console->RemoveFromRoot();
    GFrameCounter = SavedFrame;
  }
  static void Tick(FTestMapWithHero& _Map) {
    _Map.Level.Tick(ChaseFrameTime);
    ++GFrameCounter;
  }
  static void BeginScript(FTestMapWithHero& _Map) {
    auto* Player = Cast<APlayerController>(_Map.Hero->Controller);
    ASSERT_NE(Player, nullptr);
    Player->Player = ConstructObject<ULocalPlayer>(_Map.Level.GetPackage());
    _Map.Level.GetWorld()->GetWorldInfo()->Game = _Map.Game;
    _Map.Game->RegisterPawn(_Map.Hero);
    _Map.Level.BeginPlay();
  }
  static UGloamAISTAGESituationChaseRefactor* RunningChase(UGloamAISTAGE* _Stage) {
    for (UGloamAISTAGESituation* Situation : _Stage->mRunning) {
      if (auto* Chase = Cast<UGloamAISTAGESituationChaseRefactor>(Situation)) return Chase;
    }
    return nullptr;
  }

  QWORD SavedFrame = 0;
  UGloamEngine* Console = nullptr;
  FHookRegistration ConsoleRoute;
};

TEST_F(TestMapGuardChaseTest, TheGuardChasesTheHeroHeIsShownLosesHimBehindThePillarAndGivesUp) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FScopedLogCapture Log;
  BeginScript(Map);
  UGloamAISTAGE* Stage = Map.Game->AIManager ? Map.Game->AIManager->Stage : nullptr;
  ASSERT_TRUE(Stage && Map.Game->ChaseManager);

  INT Frame = 0;
  UGloamAISTAGESituationChaseRefactor* Chase = nullptr;
  for (; Frame < appTrunc(21.f / ChaseFrameTime); ++Frame) {
    Tick(Map);
    ASSERT_EQ(RunningChase(Stage), nullptr) << "a chase before the hero was shown, at " << Frame * ChaseFrameTime << " s";
  }
  for (; Frame < appTrunc(26.f / ChaseFrameTime) && !Chase; ++Frame) {
    Tick(Map);
    Chase = RunningChase(Stage);
  }
  ASSERT_NE(Chase, nullptr) << "the guard did not chase the hero he was shown";
  // The script hears the hero's chase mode in the frame after.
  Tick(Map);
  ++Frame;
  EXPECT_GE(Chase->mChaseId, 1);
  EXPECT_EQ(Chase->mChaseOutcome, UGloamAISTAGESituationChaseRefactor::OUTCOME_Running);
  ASSERT_GE(Chase->mParticipants.Num(), 1);
  AGloamPawn_NPC* Guard = Chase->mParticipants(0);
  EXPECT_EQ(Guard->mCombatStyle, AGloamPawn_NPC::COMBATSTYLE_Melee);
  EXPECT_EQ(Cast<AGloamPawn_Hero>(Map.Hero)->mChaseState, 2);
  EXPECT_EQ(Map.Game->AIManager->mChasePhase, 2);
  EXPECT_EQ(Map.Game->ChaseManager->mState, UGloamChaseManager::CHASE_Running);
  EXPECT_TRUE(Log.Contains(TEXT("Chase on")));
  EXPECT_FALSE(Log.Contains(TEXT("Chase off")));

  // Behind the pillar: the lost timer runs out, the hero is lost, and the chase gives up.
  UBOOL bLost = FALSE;
  for (; Frame < appTrunc(60.f / ChaseFrameTime) && RunningChase(Stage); ++Frame) {
    Tick(Map);
    bLost = bLost || Map.Game->AIManager->mbHeroLost;
  }
  Tick(Map);
  EXPECT_TRUE(bLost) << "the hero was never lost";
  EXPECT_EQ(RunningChase(Stage), nullptr) << "the chase did not give up";
  EXPECT_EQ(Chase->mChaseOutcome, UGloamAISTAGESituationChaseRefactor::OUTCOME_Ended);
  EXPECT_EQ(Map.Game->ChaseManager->mState, UGloamChaseManager::CHASE_Ended);
  EXPECT_EQ(Cast<AGloamPawn_Hero>(Map.Hero)->mChaseState, 0);
  EXPECT_EQ(Map.Game->AIManager->mChaseEndState, 2) << "the chase's end seeded the search";
  EXPECT_TRUE(Log.Contains(TEXT("Chase off")));
}

}  // namespace
