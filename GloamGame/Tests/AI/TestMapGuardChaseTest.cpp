// The built-in map's chase: once the other scenarios are over the level script shows the hero to
// the guard, so that he chases him, then hides him behind the pillar, so that the chase loses him
// and gives up. Between the two the guard fights in the combat behaviour and, once the hero is
// lost, clears his last position.
#include "Behaviors/GloamAIBehaviorClearLTP.h"
#include "Behaviors/GloamAIBehaviorCombat.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationChase.h"
#include "GloamChaseManager.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnConfig.h"
#include "UnCoreGlobals.h"
#include "UnLocalPlayer.h"
#include "UnOutputDevice.h"
#include "UnRandom.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr FLOAT ChaseFrameTime = 1.f / 30.f;

// The guard's chase plan is built by the combat step's builder as the game ships it.
// The guard's chances (where his part in the alert takes him before the hero is shown to him) play
// as in a run of their own, whatever tests ran before.
class TestMapGuardChaseTest : public ShippedBuilderPairsTest {
protected:
  void SetUp() override {
    ShippedBuilderPairsTest::SetUp();
    appSrand(1);
  }
};

TEST_F(TestMapGuardChaseTest, TheGuardChasesTheHeroHeIsShownLosesHimBehindThePillarAndGivesUp) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, ChaseFrameTime);
  FScopedLogCapture Log;
  ASSERT_NE(Map.Game->AIManager, nullptr);
  LoadShippedAIManagerSettings(Map.Game->AIManager);
  ASSERT_TRUE(Run.Begin());
  UGloamAISTAGE* Stage = Map.Game->AIManager ? Map.Game->AIManager->Stage : nullptr;
  ASSERT_TRUE(Stage && Map.Game->ChaseManager);

  INT Frame = 0;
  UGloamAISTAGESituationChaseRefactor* Chase = nullptr;
  for (; Frame < appTrunc(21.f / ChaseFrameTime); ++Frame) {
    Run.Tick();
    ASSERT_EQ(FindRunningSituation<UGloamAISTAGESituationChaseRefactor>(Stage), nullptr) << "a chase before the hero was shown, at " << Frame * ChaseFrameTime << " s";
  }
  for (; Frame < appTrunc(22.f / ChaseFrameTime) && !IsHeroWhereScriptShowsHim(Map); ++Frame) Run.Tick();
  ASSERT_TRUE(IsHeroWhereScriptShowsHim(Map)) << "the script did not show the hero";
  AGloamPawn_NPC* const Watcher = PutShownHeroInGuardsView(Map);
  ASSERT_NE(Watcher, nullptr);
  for (; Frame < appTrunc(26.f / ChaseFrameTime) && !Chase; ++Frame) {
    Run.Tick();
    Chase = FindRunningSituation<UGloamAISTAGESituationChaseRefactor>(Stage);
  }
  ASSERT_NE(Chase, nullptr) << "the guard did not chase the hero he was shown";
  // The script hears the hero's chase mode in the frame after.
  Run.Tick();
  ++Frame;
  EXPECT_GE(Chase->mChaseId, 1);
  EXPECT_EQ(Chase->mChaseOutcome, UGloamAISTAGESituationChaseRefactor::OUTCOME_Running);
  ASSERT_GE(Chase->mParticipants.Num(), 1);
  AGloamPawn_NPC* Guard = Chase->mParticipants(0);
  EXPECT_EQ(Guard, Watcher);
  EXPECT_EQ(Guard->mCombatStyle, AGloamPawn_NPC::COMBATSTYLE_Melee);
  EXPECT_EQ(Cast<AGloamPawn_Hero>(Map.Hero)->mChaseState, 2);
  EXPECT_EQ(Map.Game->AIManager->mChasePhase, 2);
  EXPECT_EQ(Map.Game->ChaseManager->mState, UGloamChaseManager::CHASE_Running);
  EXPECT_TRUE(Log.Contains(TEXT("Chase on")));
  EXPECT_FALSE(Log.Contains(TEXT("Chase off")));

  // His planner's chase goal ends in the combat step: the guard fights in melee, primary, in the
  // hero's positioning.
  UGloamAIBehaviorCombat* Combat = nullptr;
  for (INT Wait = 0; Wait < 30 && !Combat; ++Wait, ++Frame) {
    Run.Tick();
    Combat = FindStartedBehavior<UGloamAIBehaviorCombat>(Guard);
  }
  ASSERT_NE(Combat, nullptr) << "the chasing guard runs no combat behaviour";
  Run.Tick();
  ++Frame;
  EXPECT_EQ(Guard->mCombatMode, UGloamAIBehaviorCombat::COMBATMODE_Melee);
  EXPECT_EQ(Guard->mCombatRank, AGloamPawn_NPC::COMBATRANK_Primary);
  EXPECT_NE(Guard->mAttackOrder, 0);
  EXPECT_EQ(Guard->mPositionManager, Map.Game->HeroPositionManager);
  EXPECT_NE(Guard->mCombatFlags & AGloamPawn_NPC::COMBATFLAG_InCombat, 0u);

  // Behind the pillar: the lost timer runs out, the hero is lost, the combat turns to clearing his
  // last position, and the chase gives up. Every change of the guard's role on the way is kept.
  UBOOL bLost = FALSE;
  UBOOL bCleared = FALSE, bTokenTaken = FALSE, bWalkedUp = FALSE;
  UBOOL bLostMode = FALSE;
  struct FRole {
    BYTE Rank, Order, Stage;
  };
  std::vector<FRole> Roles{{Guard->mCombatRank, Guard->mAttackOrder, Guard->mFightStage}};
  for (; Frame < appTrunc(60.f / ChaseFrameTime) && FindRunningSituation<UGloamAISTAGESituationChaseRefactor>(Stage); ++Frame) {
    Run.Tick();
    bLost = bLost || Map.Game->AIManager->mbHeroLost;
    // The map's rooms carry no room byte, so the lost hero counts as off the mesh (mode 5).
    bLostMode = bLostMode || (FindStartedBehavior<UGloamAIBehaviorCombat>(Guard) && (Guard->mCombatMode == UGloamAIBehaviorCombat::COMBATMODE_LostOffMesh ||
                                                       Guard->mCombatMode == UGloamAIBehaviorCombat::COMBATMODE_LostOnMesh));
    UGloamAIBehaviorCombat* Running = FindStartedBehavior<UGloamAIBehaviorCombat>(Guard);
    if (auto* Clearing = Running ? Cast<UGloamAIBehaviorClearLTP>(Running->mClearing) : nullptr) {
      bCleared = TRUE;
      bTokenTaken = bTokenTaken || (Clearing->mTokenFlags & UGloamAIBehaviorClearLTP::CLEARTOKEN_Held);
      bWalkedUp = bWalkedUp || Clearing->mWalk;
    }
    const FRole& Last = Roles.back();
    if (Last.Rank != Guard->mCombatRank || Last.Order != Guard->mAttackOrder || Last.Stage != Guard->mFightStage)
      Roles.push_back({Guard->mCombatRank, Guard->mAttackOrder, Guard->mFightStage});
  }
  Run.Tick();
  EXPECT_TRUE(bLost) << "the hero was never lost";
  EXPECT_TRUE(bLostMode) << "the combat never took the hero for lost";
  EXPECT_TRUE(bCleared) << "the guard never cleared the hero's last position";
  EXPECT_TRUE(bTokenTaken) << "the clearing guard took no token";
  EXPECT_TRUE(bWalkedUp) << "the clearing guard never walked to the hero's last position";
  // Released at the end: out of the fight, his record reset.
  const FRole& Last = Roles.back();
  EXPECT_EQ(Last.Rank, 0);
  EXPECT_EQ(Last.Order, 0);
  EXPECT_EQ(Last.Stage, 0);
  EXPECT_EQ(Guard->mPositionManager, nullptr);
  EXPECT_EQ(FindRunningSituation<UGloamAISTAGESituationChaseRefactor>(Stage), nullptr) << "the chase did not give up";
  EXPECT_EQ(Chase->mChaseOutcome, UGloamAISTAGESituationChaseRefactor::OUTCOME_Ended);
  EXPECT_EQ(Map.Game->ChaseManager->mState, UGloamChaseManager::CHASE_Ended);
  EXPECT_EQ(Cast<AGloamPawn_Hero>(Map.Hero)->mChaseState, 0);
  EXPECT_EQ(Map.Game->AIManager->mChaseEndState, 2) << "the chase's end seeded the search";
  EXPECT_TRUE(Log.Contains(TEXT("Chase off")));
}

}  // namespace
