// The melee roles under a real behaviour manager: the weapon drawn again after it was lost, the
// rank switch, the engage bark and what its refusal or the distance leave the readiness at, the
// secondary's orders, the behind-target measure and the melee combat's look at its target.
#include "Navigation/GloamASGPAnalyzer.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "Behaviors/GloamAIBehaviorGenericMelee.h"
#include "Behaviors/GloamAIBehaviorGenericSupport.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "FightRoleTestSupport.h"
#include "GloamNPCActionTasks.h"

namespace {

using FMeleeCombat = UGloamAIBehaviorGenericMeleeCombat;
using FPrimary = UGloamAIBehaviorGenericPrimaryAttacker;
using FSecondary = UGloamAIBehaviorGenericSecondaryAttacker;

// The base fixture brings the NPC, the game, the behaviour manager and the Make, Run and Tick
// helpers; this one adds the hero he fights, 1000 units along +X. Tests that depend on the
// distance move the hero before the role first looks at it.
class GloamAIBehaviorGenericMeleeTest : public FFightRoleTest {
protected:
  void SetUp() override {
    FFightRoleTest::SetUp();
    Hero = SpawnHero(FVector(1000, 0, 100));
    // A fatal failure in SetUp keeps googletest from running the test body, so the tests can use
    // Hero without checking it again.
    ASSERT_TRUE(Hero);
  }
  AGloamPawn_Hero* Hero = nullptr;
};

TEST_F(GloamAIBehaviorGenericMeleeTest, AWeaponLostMidFightIsDrawnAgainOnceTheRunningRoleHasEnded) {
  NPC->mMainWeaponEquipped = 1;
  NPC->mCombatRank = AGloamPawn_NPC::COMBATRANK_Primary;
  // The weapon and the rank are set before the start, because the first update already picks the
  // state from them: equipped and primary give MELEECOMBAT_Primary with no draw in between.
  FMeleeCombat* Combat = Run(Make<FMeleeCombat>());
  Tick();
  ASSERT_EQ(Combat->GetState(), FMeleeCombat::MELEECOMBAT_Primary);
  UGloamAIBehavior* Primary = Combat->mPrimaryRole;
  ASSERT_TRUE(Cast<FPrimary>(Primary));
  EXPECT_EQ(NPC->mPositionManager, Game->HeroPositionManager) << "it joins the hero's positioning";
  EXPECT_EQ(NPC->PositionKind, 3);
  // Its target is now its slot round the hero, which its fight position resolves to.
  EXPECT_EQ(NPC->mTargetDescriptor.mKind, FGloamNPCTargetDescriptor::KIND_Hero);
  // Its slot takes a sector at the manager's next update, round the centre of an analysis, on the
  // ring the fight gives it.
  SetPositionRing(NPC, 2);
  UGloamASGPManager* Positioning = Game->HeroPositionManager;
  // The order matters here: the analysis is rebuilt, walls are marked from two empty lists, and
  // only then are the slots updated, since a slot is placed on the finished analysis. Only after
  // that is the NPC's target expected to resolve to a location.
  Positioning->mAnalyzer->Rebuild({0.f, 0.f, 1.f});
  Positioning->mAnalyzer->MarkWalls(nullptr, 0, nullptr, 0, {0.f, 0.f, 1.f}, 45.f, {1.f, 0.f, 0.f}, 45.f);
  Positioning->UpdateSlots(0.f);
  FVector Slot;
  EXPECT_TRUE(NPC->ResolveTargetLocation(Positioning, Slot));

  NPC->mMainWeaponEquipped = 0;
  // The loss is handled over two ticks. The first leaves the primary state while mDrawAnimation is
  // still null; the second finds the role gone and starts the draw, so the two never overlap.
  Tick();
  EXPECT_NE(Combat->GetState(), FMeleeCombat::MELEECOMBAT_Primary) << "it leaves at the next frame";
  EXPECT_EQ(Combat->mDrawAnimation, nullptr) << "the draw waits for the role to end";
  Tick();
  EXPECT_EQ(Combat->GetState(), FMeleeCombat::MELEECOMBAT_DrawWeapon);
  EXPECT_EQ(Combat->mPrimaryRole, nullptr);
  EXPECT_TRUE(Cast<UGloamAIBehaviorPlayAnim>(Combat->mDrawAnimation));

  // Drawn again: back to the role of its rank once the animation is over.
  NPC->mMainWeaponEquipped = 1;
  // Four ticks leave room for the animation to end and the role to start. Only the final state is
  // checked, so the exact frame of each step stays open.
  Tick(4);
  EXPECT_EQ(Combat->GetState(), FMeleeCombat::MELEECOMBAT_Primary);
  EXPECT_TRUE(Cast<FPrimary>(Combat->mPrimaryRole));
}

TEST_F(GloamAIBehaviorGenericMeleeTest, ARankChangeCompletesTheRoleAndStartsTheOtherOnceItEnded) {
  NPC->mMainWeaponEquipped = 1;
  NPC->mCombatRank = AGloamPawn_NPC::COMBATRANK_Secondary;
  FMeleeCombat* Combat = Run(Make<FMeleeCombat>());
  Tick();
  ASSERT_EQ(Combat->GetState(), FMeleeCombat::MELEECOMBAT_Secondary);
  ASSERT_TRUE(Cast<FSecondary>(Combat->mSecondaryRole));
  NPC->mCombatRank = AGloamPawn_NPC::COMBATRANK_Primary;
  // The old role has to be completed and reported as ended before the new one starts, which takes
  // more than one update. A cleared mSecondaryRole next to a set mPrimaryRole shows that the roles
  // were exchanged and not stacked.
  Tick(4);
  EXPECT_EQ(Combat->GetState(), FMeleeCombat::MELEECOMBAT_Primary);
  EXPECT_EQ(Combat->mSecondaryRole, nullptr);
  EXPECT_TRUE(Cast<FPrimary>(Combat->mPrimaryRole));

  // Completed from above, it ends with its role.
  Combat->Complete(0);
  EXPECT_TRUE(Combat->mIsSucceeded);
  // Read before any further tick: completing the combat completes its role within the same call,
  // while taking the root behaviour off the manager is left to the updates that follow.
  EXPECT_EQ(Combat->mPrimaryRole, nullptr) << "the role finished at once";
  Tick(4);
  EXPECT_EQ(Behaviors->mRootBehavior, nullptr) << "the manager ended both";
}

TEST_F(GloamAIBehaviorGenericMeleeTest, TheLookAtTheTargetGoesAtTheFirstEndNoticeWhicheverBehaviourEnded) {
  NPC->mMainWeaponEquipped = 0;
  NPC->mCombatRank = AGloamPawn_NPC::COMBATRANK_Primary;
  FMeleeCombat* Combat = Make<FMeleeCombat>();
  // Started and updated by hand for a single frame, so that the focus can be read before the draw
  // animation ends and takes it away.
  Behaviors->StartBehavior(Combat);
  Behaviors->Update(Frame);
  UGloamPawn_NPCFocusManagementComponent* Focus = NPC->mFocusManager;
  ASSERT_TRUE(Focus);
  EXPECT_EQ(Focus->GetFocusActorByKind(NPCFOCUS_Both), Hero) << "set at its start";
  // The draw animation (without an animation to play) ends at once.
  Tick(3);
  EXPECT_FALSE(Focus->HasActiveFocus(NPCFOCUS_Both));
  // With the weapon back the combat could go on to its role, yet the focus stays off: it is set at
  // the start of the combat and not again when a later child starts.
  NPC->mMainWeaponEquipped = 1;
  Tick(4);
  EXPECT_FALSE(Focus->HasActiveFocus(NPCFOCUS_Both)) << "not set again";
}

TEST_F(GloamAIBehaviorGenericMeleeTest, TheEngageBarkIsSpokenFarOnlyAndARefusalMakesTheAttackerReadyAtOnce) {
  constexpr DWORD Engaged = AGloamPawn_NPC::FIGHTFLAG_FirstPrimaryMelee;
  constexpr DWORD BarkDone = AGloamPawn_NPC::FIGHTFLAG_Bit11;
  // The readiness gain of the frame is held still: only the engagement moves it.
  constexpr DWORD Held = UGloamAIBehaviorGenericRole::READINESSBLOCK_Melee;
  Settings().mRangedAttackInterval = 4.f;
  Game->BarkManager = nullptr;  // every bark is refused
  // Flags, Stage and Distance are what a case starts from; Readiness and FlagsAfter are what it
  // must leave behind, the latter compared with the Held bit masked out.
  struct FCase {
    const TCHAR* What;
    DWORD Flags;
    BYTE Stage;
    FLOAT Distance;
    FLOAT Readiness;
    DWORD FlagsAfter;
  };
  // Without the Engaged flag the role only sets it and the readiness stays at 0.5. Stage 4 clears
  // BarkDone again. At 500 units the bark is tried and refused, so the readiness jumps to the
  // interval of 4; at 499 it stays at 0.5. BarkDone is set in both of these cases, so the boundary
  // lies between 499 and 500.
  const FCase Cases[] = {
      {TEXT("first engagement"), 0, 0, 1000.f, 0.5f, Engaged},
      {TEXT("stage 4"), Engaged | BarkDone, 4, 1000.f, 0.5f, Engaged},
      {TEXT("refused far"), Engaged, 0, 500.f, 4.f, Engaged | BarkDone},
      {TEXT("close"), Engaged, 0, 499.f, 0.5f, Engaged | BarkDone},
  };
  for (const FCase& Case : Cases) {
    NPC->mCombatRank = AGloamPawn_NPC::COMBATRANK_Primary;
    NPC->mAttackOrder = 0;
    // Assigned rather than combined, so that no flag left by the previous case decides this one.
    NPC->mFightFlags = Case.Flags | Held;
    NPC->mFightStage = Case.Stage;
    NPC->mAttackReadiness = 0.5f;
    Hero->SetLocation(NPC->Location + FVector(Case.Distance, 0, 0));
    // No tick follows. The checks read the role straight after Run, so a refused bark must not
    // leave it waiting in PRIMARY_Engage.
    FPrimary* Primary = Run(Make<FPrimary>());
    EXPECT_EQ(Primary->GetState(), FPrimary::PRIMARY_WaitForOrder) << Case.What;
    EXPECT_EQ(Primary->mBarkRequest, nullptr) << Case.What;
    EXPECT_FLOAT_EQ(NPC->mAttackReadiness, Case.Readiness) << Case.What;
    EXPECT_EQ(NPC->mFightFlags & ~Held, Case.FlagsAfter) << Case.What;
    // The next case needs an empty manager, or its role would start while this one is still there.
    Behaviors->DestroyAllBehaviors();
    Behaviors->Reset();
  }
}

TEST_F(GloamAIBehaviorGenericMeleeTest, AnEngageBarkSpokenHoldsTheAttackerUntilItIsOverThenMakesItReady) {
  Settings().mRangedAttackInterval = 4.f;
  NPC->mCombatRank = AGloamPawn_NPC::COMBATRANK_Primary;
  // FIGHTFLAG_FirstPrimaryMelee is already set because a first engagement passes without a bark.
  // Together with the 800 units below, beyond the 500 from which the bark is tried, this leads the
  // role to ask for one.
  NPC->mFightFlags = AGloamPawn_NPC::FIGHTFLAG_FirstPrimaryMelee | AGloamPawn_NPC::FIGHTFLAG_NewPrimary |
                     UGloamAIBehaviorGenericRole::READINESSBLOCK_Melee;
  NPC->mAttackReadiness = 0.5f;
  Hero->SetLocation(NPC->Location + FVector(800, 0, 0));
  FPrimary* Primary = Run(Make<FPrimary>());
  UGloamBarkRequestBase* Bark = Primary->mBarkRequest;
  ASSERT_TRUE(Bark) << "the bark manager takes it";
  EXPECT_EQ(Primary->GetState(), FPrimary::PRIMARY_Engage);
  EXPECT_FALSE(NPC->mFightFlags & AGloamPawn_NPC::FIGHTFLAG_NewPrimary) << "the mood-bark mark is spent";
  Tick(2);
  EXPECT_EQ(Primary->GetState(), FPrimary::PRIMARY_Engage);
  EXPECT_FLOAT_EQ(NPC->mAttackReadiness, 0.5f);
  // The end of the bark is reported by hand with the very request the role holds. The next tick
  // leaves PRIMARY_Engage and raises the readiness from 0.5 to the interval of 4.
  Primary->OnBarkRequestCompleted(Bark);
  Tick();
  EXPECT_EQ(Primary->GetState(), FPrimary::PRIMARY_WaitForOrder);
  EXPECT_FLOAT_EQ(NPC->mAttackReadiness, 4.f);
}

TEST_F(GloamAIBehaviorGenericMeleeTest, ThePrimaryFightsOnOrderOneAndSupportsOnTwoInTheModeItsFlagsAsk) {
  NPC->mCombatRank = AGloamPawn_NPC::COMBATRANK_Primary;
  // The readiness gain of the frames is held still.
  NPC->mFightFlags = UGloamAIBehaviorGenericRole::READINESSBLOCK_Melee;
  FPrimary* Primary = Run(Make<FPrimary>());
  ASSERT_EQ(Primary->GetState(), FPrimary::PRIMARY_WaitForOrder);
  NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_Attack;
  Tick(2);
  EXPECT_EQ(Primary->GetState(), FPrimary::PRIMARY_Fight);
  EXPECT_TRUE(Cast<UGloamAIBehaviorGenericFight>(Primary->mFight));
  // Given a value other than zero so that the reset on leaving the fight can be seen; the block
  // flag keeps the frames from adding to it.
  NPC->mAttackReadiness = 3.f;

  NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
  NPC->mFightFlags |= AGloamPawn_NPC::FIGHTFLAG_InnerRing;
  Tick(5);
  ASSERT_EQ(Primary->GetState(), FPrimary::PRIMARY_Support);
  EXPECT_EQ(NPC->mAttackReadiness, 0.f) << "leaving the fight resets the readiness";
  auto* Support = Cast<UGloamAIBehaviorGenericSupport>(Primary->mSupport);
  ASSERT_TRUE(Support);
  EXPECT_EQ(Support->mSupportMode, UGloamAIBehaviorGenericSupport::SUPPORTMODE_InnerRing);

  // Each frame the mode follows the flags and the length of the chase.
  NPC->mFightFlags &= ~AGloamPawn_NPC::FIGHTFLAG_InnerRing;
  // The same Support pointer is read after each change, so the mode is rewritten on the running
  // behaviour and no new support is started for it.
  Tick();
  EXPECT_EQ(Support->mSupportMode, UGloamAIBehaviorGenericSupport::SUPPORTMODE_Primary);
  Settings().mFlags = FGloamNPCCombatProfile::COMBATSETTING_SupportRule;
  Settings().mSupportChaseTime = 10.f;
  Hero->mTimeInChase = 10.f;
  Tick();
  EXPECT_EQ(Support->mSupportMode, UGloamAIBehaviorGenericSupport::SUPPORTMODE_Primary) << "only past the threshold";
  Hero->mTimeInChase = 10.5f;
  Tick();
  EXPECT_EQ(Support->mSupportMode, UGloamAIBehaviorGenericSupport::SUPPORTMODE_LongChase);
}

TEST_F(GloamAIBehaviorGenericMeleeTest, TheSecondaryWaitsOnOrderOneSupportsOnTwoAndHoldsOnThree) {
  NPC->mCombatRank = AGloamPawn_NPC::COMBATRANK_Secondary;
  NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_Attack;
  FSecondary* Secondary = Run(Make<FSecondary>());
  // The order that sends a primary into its fight starts no child here, and three ticks show that
  // the secondary stays that way.
  Tick(3);
  EXPECT_EQ(Secondary->GetState(), FSecondary::SECONDARY_WaitForOrder);
  EXPECT_EQ(Secondary->mSupport, nullptr);
  EXPECT_EQ(Secondary->mSubBehavior, nullptr);

  NPC->mAttackOrder = AGloamPawn_NPC::ATTACKORDER_HoldBack;
  Tick(2);
  ASSERT_EQ(Secondary->GetState(), FSecondary::SECONDARY_Support);
  auto* Support = Cast<UGloamAIBehaviorGenericSupport>(Secondary->mSupport);
  ASSERT_TRUE(Support);
  EXPECT_EQ(Support->mSupportMode, UGloamAIBehaviorGenericSupport::SUPPORTMODE_Secondary);

  // All three timers start at 2, so their sum is 6 before the change and a single one left running
  // would keep it from being zero.
  NPC->mEngagementTimer = NPC->mSupportTimer1 = NPC->mSupportTimer2 = 2.f;
  NPC->mAttackOrder = FSecondary::AttackOrderThird;
  Tick(5);
  EXPECT_EQ(Secondary->GetState(), FSecondary::SECONDARY_Hold);
  EXPECT_EQ(Secondary->mSupport, nullptr);
  EXPECT_EQ(NPC->mEngagementTimer + NPC->mSupportTimer1 + NPC->mSupportTimer2, 0.f) << "support's timers reset on leaving";
}

TEST_F(GloamAIBehaviorGenericMeleeTest, TheBehindTargetTriggerGainsOnlyCloseBehindTheTargetAndResetsInTheHerosCombatModeTwo) {
  Settings().mBehindTargetRate = 2.f;
  NPC->mCombatRank = AGloamPawn_NPC::COMBATRANK_Primary;
  NPC->mFightFlags = UGloamAIBehaviorGenericRole::READINESSBLOCK_Melee;
  // The role is made but never started, so the direct calls below are the only ones that move the
  // trigger.
  FPrimary* Primary = Make<FPrimary>();
  UGloamAISchmittTrigger* Trigger = NPC->mBehindTargetTrigger;
  ASSERT_TRUE(Trigger);
  // Far above the values used here, so that a gain from 1 to 2 cannot switch the trigger on.
  Trigger->mUpperThreshold = 100.f;
  Hero->SetRotation(FRotator(0, 0, 0));
  // Cosines of the way to the NPC against the hero's facing, at a distance.
  struct FCase {
    FLOAT Cosine;
    FLOAT Distance;
    UBOOL bGains;
  };
  // The cosine bound lies near that of 105 degrees, about -0.25882: -0.26 gains and -0.2588 does
  // not. The distance bound is exclusive, since 299 gains and 300 does not, and a close NPC in
  // front of the hero gains nothing.
  const FCase Cases[] = {
      {-1.f, 200.f, TRUE},      {-0.26f, 200.f, TRUE},  {-0.2588f, 200.f, FALSE},
      {-1.f, 299.f, TRUE},      {-1.f, 300.f, FALSE},   {0.5f, 100.f, FALSE},
  };
  for (const FCase& Case : Cases) {
    const FLOAT Sine = appSqrt(1.f - Case.Cosine * Case.Cosine);
    // The hero faces +X, so the X part of the unit vector from him to the NPC is the cosine
    // itself. With -1 and 200 he stands 200 units further along +X and has the NPC right behind
    // him.
    Hero->SetLocation(NPC->Location - FVector(Case.Cosine, Sine, 0.f) * Case.Distance);
    Trigger->SetValue(1.f);
    // Preset to the opposite of what is expected, so a call that left the flag alone would fail in
    // every case. The gain is the rate of 2 times 0.5 seconds, which takes the value from 1 to 2.
    Trigger->mbAutoChange = Case.bGains;
    Primary->UpdateBehindTarget(0.5f);
    EXPECT_FLOAT_EQ(Trigger->mValue, Case.bGains ? 2.f : 1.f) << Case.Cosine << " " << Case.Distance;
    EXPECT_EQ((UBOOL)Trigger->mbAutoChange, !Case.bGains) << Case.Cosine << " " << Case.Distance;
  }

  // In the hero's combat mode 2 nobody is behind him.
  if (!Hero->m3CComponentManager) Hero->m3CComponentManager = ConstructObject<UGloam3CComponentManager>(Hero);
  Hero->m3CComponentManager->RegisterHero(Hero);
  ASSERT_TRUE(Hero->m3CComponentManager->Controller);
  Hero->m3CComponentManager->Controller->BowMode = 2;
  // Right behind the hero at 100 units, a place that would gain in any other mode, so the reset
  // can only come from the mode.
  Hero->SetLocation(NPC->Location + FVector(100, 0, 0));
  Trigger->Reset(TRUE);
  Trigger->mValue = 5.f;
  Primary->UpdateBehindTarget(0.5f);
  EXPECT_FALSE(Trigger->mbOn);
  EXPECT_EQ(Trigger->mValue, Trigger->mLowerThreshold) << "reset";

  // Only a primary measures it.
  Hero->m3CComponentManager->Controller->BowMode = 0;
  // The hero has not moved and his mode is back to 0, so the rank alone keeps the value at 1.
  NPC->mCombatRank = AGloamPawn_NPC::COMBATRANK_Secondary;
  Trigger->SetValue(1.f);
  Primary->UpdateBehindTarget(0.5f);
  EXPECT_FLOAT_EQ(Trigger->mValue, 1.f);
}

}  // namespace
