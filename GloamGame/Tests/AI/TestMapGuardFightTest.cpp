// The built-in map's fight: in the chase the level script shows the hero to the guard (from 21 s),
// the guard, his sword sheathed, draws it before he fights, and fights as the primary attacker.
#include "Behaviors/GloamAIBehaviorGenericMelee.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAISTAGESituationChase.h"
#include "GloamPawn_NPC.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT FightFrameTime = 1.f / 30.f;

class TestMapGuardFightTest : public ShippedBuilderPairsTest {};

TEST_F(TestMapGuardFightTest, TheSheathedGuardDrawsHisSwordAtTheBindNotifyThenTakesThePrimaryAttackersRole) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, FightFrameTime);
  ASSERT_NE(Map.Game->AIManager, nullptr);
  LoadShippedAIManagerSettings(Map.Game->AIManager);
  ASSERT_TRUE(Run.Begin());
  UGloamAISTAGE* Stage = Map.Game->AIManager->Stage;
  ASSERT_NE(Stage, nullptr);

  INT Frame = 0;
  UGloamAISTAGESituationChaseRefactor* Chase = nullptr;
  for (; Frame < appTrunc(26.f / FightFrameTime) && !Chase; ++Frame) {
    Run.Tick();
    Chase = FindRunningSituation<UGloamAISTAGESituationChaseRefactor>(Stage);
  }
  ASSERT_NE(Chase, nullptr) << "the guard did not chase the hero he was shown";
  ASSERT_GE(Chase->mParticipants.Num(), 1);
  AGloamPawn_NPC* Guard = Chase->mParticipants(0);
  EXPECT_EQ(Guard->mMainWeaponEquipped, 0) << "the guard starts with his sword sheathed";

  // Frame by frame: the draw plays, its notify queues the binding, the next update applies it
  // while the draw still plays, and once the draw is over the primary attacker's role starts.
  UGloamAIBehaviorGenericMeleeCombat* Melee = nullptr;
  UGloamAIBehavior* Draw = nullptr;
  INT DrawFrames = 0, QueuedFrame = -1, DrawnFrame = -1, PrimaryFrame = -1, Draws = 0;
  for (; Frame < appTrunc(26.f / FightFrameTime) && PrimaryFrame < 0; ++Frame) {
    Run.Tick();
    if (!Melee) Melee = FindStartedBehavior<UGloamAIBehaviorGenericMeleeCombat>(Guard);
    if (!Melee) continue;
    if (Melee->mDrawAnimation && Melee->mDrawAnimation != Draw) ++Draws;
    Draw = Melee->mDrawAnimation;
    if (Draw) ++DrawFrames;
    for (const FGloamPendingWeaponBind& Bind : GetPendingWeaponBinds()) {
      if (Bind.NPC == Guard && Bind.Mode == FGloamPendingWeaponBind::WEAPONBIND_ToHand && QueuedFrame < 0) {
        QueuedFrame = Frame;
        EXPECT_EQ(Guard->mMainWeaponEquipped, 0) << "a binding counts from the update after its notify";
      }
    }
    if (Guard->mMainWeaponEquipped && DrawnFrame < 0) {
      DrawnFrame = Frame;
      EXPECT_NE(Draw, nullptr) << "the sword came into his hand after the draw was over";
    }
    if (Melee->GetState() == UGloamAIBehaviorGenericMeleeCombat::MELEECOMBAT_Primary &&
        Cast<UGloamAIBehaviorGenericPrimaryAttacker>(Melee->mPrimaryRole))
      PrimaryFrame = Frame;
  }
  ASSERT_NE(Melee, nullptr) << "the chasing guard runs no melee combat";
  ASSERT_GE(QueuedFrame, 0) << "the draw's notify never queued the sword's binding";
  EXPECT_EQ(DrawnFrame, QueuedFrame + 1);
  ASSERT_GE(PrimaryFrame, 0) << "the guard never reached the primary attacker's role; melee combat state "
                             << Melee->GetState() << ", sword " << (INT)Guard->mMainWeaponEquipped;
  EXPECT_GT(PrimaryFrame, DrawnFrame);
  EXPECT_EQ(Draws, 1) << "the guard drew more than once";
  // The draw (1 s, its binding halfway) plays out in full.
  EXPECT_NEAR(DrawFrames * FightFrameTime, 1.f, 3 * FightFrameTime);
  EXPECT_EQ(Guard->mMainWeaponEquipped, 1);
  EXPECT_EQ(Guard->mCombatRank, AGloamPawn_NPC::COMBATRANK_Primary);
}

}  // namespace
