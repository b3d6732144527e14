// The built-in map's fight: in the chase the level script shows the hero to the guard (from 21 s to
// 36 s, moved on to where the guard looks); the guard, his sword sheathed, draws it, and fights as
// the primary attacker: he supports until the chase orders him to attack, then runs the fight
// loop. Followed frame by frame in one play of the map: each role's start and end, and each strike
// with its outcome.
#include "Behaviors/GloamAIBehaviorGenericAttack.h"
#include "Behaviors/GloamAIBehaviorGenericMelee.h"
#include "Behaviors/GloamAIBehaviorGenericRanged.h"
#include "Behaviors/GloamAIBehaviorGenericSupport.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAISTAGESituationChase.h"
#include "GloamPawnARAttack.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GuardFightLogTestSupport.h"
#include "ShippedBuilderPairsTest.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr FLOAT FightFrameTime = 1.f / 30.f;

// The swordsman's fight as the chase runs it: his roles, his block and his animations.
struct FFightLog : FGuardFightLog {
  static UBOOL IsFollowed(const UGloamAIBehavior* _Behavior) {
    return Cast<UGloamAIBehaviorGenericRole>(_Behavior) || Cast<UGloamAIBehaviorCombatBlockAttack>(_Behavior) ||
           Cast<UGloamAIBehaviorPlayAnim>(_Behavior);
  }
  void Follow(AGloamPawn_NPC* _Guard, INT _Frame) { FGuardFightLog::Follow(_Guard, _Frame, &IsFollowed); }
};

// The map played until the chase gives up, the swordsman's fight logged frame by frame.
struct FChaseFight {
  FTestMapWithHero Map;
  FScopedLogCapture Log;
  FFightLog Fight;
  AGloamPawn_NPC* Guard = nullptr;
  INT ChaseEnd = -1;
  // The nearest the guard came to the hero while the level script showed him.
  FLOAT NearestWhileShown = 1e9f;
  FLOAT HeroHealth = 1e9f;
  // The draw, frame by frame: its animation plays, its notify queues the binding, the next update
  // applies it while the draw still plays, and once the draw is over the primary attacker's role
  // starts.
  BYTE SwordAtChase = 0xFF;
  UGloamAIBehaviorGenericMeleeCombat* Melee = nullptr;
  UGloamAIBehavior* Draw = nullptr;
  INT DrawFrames = 0, QueuedFrame = -1, DrawnFrame = -1, PrimaryFrame = -1, Draws = 0;
  BYTE SwordAtQueue = 0xFF, SwordAtPrimary = 0xFF;
  INT RankAtPrimary = -1, MeleeStateAtEnd = -1;
  UBOOL bDrawPlayingWhenDrawn = FALSE;

  void Play() {
    ASSERT_TRUE(Map.IsReady());
    FTestMapScriptRun Run(Map, FightFrameTime);
    LoadShippedAIManagerSettings(Map.Game->AIManager);
    ASSERT_TRUE(Run.Begin());
    UGloamAISTAGE* Stage = Map.Game->AIManager->Stage;
    ASSERT_NE(Stage, nullptr);
    UBOOL bChased = FALSE, bShown = FALSE;
    for (INT Frame = 0; Frame < appTrunc(60.f / FightFrameTime); ++Frame) {
      Run.Tick();
      if (!bShown && IsHeroWhereScriptShowsHim(Map)) {
        bShown = TRUE;
        ASSERT_NE(PutShownHeroInGuardsView(Map), nullptr);
      }
      auto* Chase = FindRunningSituation<UGloamAISTAGESituationChaseRefactor>(Stage);
      if (Chase && !Guard && Chase->mParticipants.Num()) {
        Guard = Chase->mParticipants(0);
        SwordAtChase = Guard->mMainWeaponEquipped;
      }
      if (Guard) {
        Fight.Follow(Guard, Frame);
        FollowDraw(Frame);
      }
      const FLOAT Health = Map.Hero->mHealthComponent ? Map.Hero->mHealthComponent->mHealth : 0.f;
      if (Health < HeroHealth && !Fight.Strikes.empty()) ++Fight.Strikes.back().HeroHits;
      HeroHealth = Health;
      if (Guard && Frame < FrameAt(36.f)) NearestWhileShown = Min(NearestWhileShown, (Guard->Location - Map.Hero->Location).Size2D());
      bChased = bChased || Chase;
      if (bChased && !Chase) {
        ChaseEnd = Frame;
        break;
      }
    }
    ASSERT_NE(Guard, nullptr) << "the guard did not chase the hero he was shown";
    ASSERT_GE(ChaseEnd, 0) << "the chase did not give up";
  }
  void FollowDraw(INT _Frame) {
    if (PrimaryFrame >= 0 || _Frame >= FrameAt(36.f)) return;
    if (!Melee) Melee = FindStartedBehavior<UGloamAIBehaviorGenericMeleeCombat>(Guard);
    if (!Melee) return;
    if (Melee->mDrawAnimation && Melee->mDrawAnimation != Draw) ++Draws;
    Draw = Melee->mDrawAnimation;
    if (Draw) ++DrawFrames;
    for (const FGloamPendingWeaponBind& Bind : GetPendingWeaponBinds()) {
      if (Bind.NPC == Guard && Bind.Mode == FGloamPendingWeaponBind::WEAPONBIND_ToHand && QueuedFrame < 0) {
        QueuedFrame = _Frame;
        SwordAtQueue = Guard->mMainWeaponEquipped;
      }
    }
    if (Guard->mMainWeaponEquipped && DrawnFrame < 0) {
      DrawnFrame = _Frame;
      bDrawPlayingWhenDrawn = Draw != nullptr;
    }
    MeleeStateAtEnd = Melee->GetState();
    if (Melee->GetState() == UGloamAIBehaviorGenericMeleeCombat::MELEECOMBAT_Primary &&
        Cast<UGloamAIBehaviorGenericPrimaryAttacker>(Melee->mPrimaryRole)) {
      PrimaryFrame = _Frame;
      SwordAtPrimary = Guard->mMainWeaponEquipped;
      RankAtPrimary = Guard->mCombatRank;
    }
  }
  static INT FrameAt(FLOAT _Seconds) { return appTrunc(_Seconds / FightFrameTime); }
};

// The guard's chances (where his part in the alert takes him before the hero is shown to him) play
// as in a run of their own, whatever tests ran before. The map is played once for the suite.
class TestMapGuardFightTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    FShippedBuilderPairs Pairs;
    Pairs.Load();
    appSrand(1);
    Played = new FChaseFight;
    Played->Play();
  }
  static void TearDownTestSuite() {
    delete Played;
    Played = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(Played && Played->Guard && Played->ChaseEnd >= 0) << "the map's chase was not played"; }
  static FChaseFight* Played;
};
FChaseFight* TestMapGuardFightTest::Played = nullptr;

TEST_F(TestMapGuardFightTest, TheSheathedGuardDrawsHisSwordAtTheBindNotifyThenTakesThePrimaryAttackersRole) {
  const FChaseFight& Run = *Played;
  EXPECT_EQ(Run.SwordAtChase, 0) << "the guard starts with his sword sheathed";
  ASSERT_NE(Run.Melee, nullptr) << "the chasing guard runs no melee combat";
  ASSERT_GE(Run.QueuedFrame, 0) << "the draw's notify never queued the sword's binding";
  EXPECT_EQ(Run.SwordAtQueue, 0) << "a binding counts from the update after its notify";
  EXPECT_EQ(Run.DrawnFrame, Run.QueuedFrame + 1);
  EXPECT_TRUE(Run.bDrawPlayingWhenDrawn) << "the sword came into his hand after the draw was over";
  ASSERT_GE(Run.PrimaryFrame, 0) << "the guard never reached the primary attacker's role; melee combat state "
                                 << Run.MeleeStateAtEnd;
  EXPECT_GT(Run.PrimaryFrame, Run.DrawnFrame);
  EXPECT_EQ(Run.Draws, 1) << "the guard drew more than once";
  // The draw (1 s, its binding halfway) plays out in full.
  EXPECT_NEAR(Run.DrawFrames * FightFrameTime, 1.f, 3 * FightFrameTime);
  EXPECT_EQ(Run.SwordAtPrimary, 1);
  EXPECT_EQ(Run.RankAtPrimary, AGloamPawn_NPC::COMBATRANK_Primary);
}

TEST_F(TestMapGuardFightTest, TheSwordsmansRolesFollowEachOtherFromTheDrawToTheEndOfTheChase) {
  const FChaseFight& Run = *Played;
  const FFightLog& Fight = Run.Fight;
  const FFightLog::FSpan* Melee = Fight.First(UGloamAIBehaviorGenericMeleeCombat::StaticClass());
  ASSERT_NE(Melee, nullptr) << "no melee combat";
  EXPECT_EQ(Fight.Count(UGloamAIBehaviorGenericMeleeCombat::StaticClass()), 1);
  EXPECT_EQ(Fight.Count(UGloamAIBehaviorGenericSecondaryAttacker::StaticClass()), 0) << "the only guard has rank 1";
  // The draw first, then the primary attacker once it is over.
  const FFightLog::FSpan* Draw = Fight.First(UGloamAIBehaviorPlayAnim::StaticClass());
  ASSERT_NE(Draw, nullptr) << "the sheathed guard did not draw";
  EXPECT_EQ(Draw->Start, Melee->Start);
  const FFightLog::FSpan* Primary = Fight.First(UGloamAIBehaviorGenericPrimaryAttacker::StaticClass());
  ASSERT_NE(Primary, nullptr) << "no primary attacker";
  EXPECT_EQ(Fight.Count(UGloamAIBehaviorGenericPrimaryAttacker::StaticClass()), 1);
  EXPECT_GE(Primary->Start, Draw->End);
  // The chase's first chaser supports (its alert) before any order to attack; the fight loop
  // takes over from the support within a frame of its end (an ended support leaves the started
  // list on the manager's next update, so the two may be seen together for one frame).
  const FFightLog::FSpan* Support = Fight.First(UGloamAIBehaviorGenericSupport::StaticClass());
  ASSERT_NE(Support, nullptr) << "the primary attacker never supported";
  EXPECT_EQ(Support->Start, Primary->Start);
  const FFightLog::FSpan* Loop = Fight.First(UGloamAIBehaviorGenericFight::StaticClass());
  ASSERT_NE(Loop, nullptr) << "the primary attacker never got the order to attack; last order " << (INT)Run.Guard->mAttackOrder;
  EXPECT_NEAR(Loop->Start, Support->End, 1);
  EXPECT_LT(Loop->Start, FChaseFight::FrameAt(36.f)) << "the order came after the hero was hidden";
  // Every role is over by the end of the chase, each inside the combat that runs it: the melee
  // combat until the hero is put beyond the wall, off the guards' navigation, where the ranged one
  // takes over.
  auto IsCombat = [](const UClass* _Class) {
    return _Class == UGloamAIBehaviorGenericMeleeCombat::StaticClass() || _Class == UGloamAIBehaviorGenericRangedCombat::StaticClass();
  };
  for (const FFightLog::FSpan& Span : Fight.Spans) {
    EXPECT_GE(Span.End, 0) << *Span.Class->GetName() << " started at frame " << Span.Start << " never ended";
    EXPECT_LE(Span.End, Run.ChaseEnd + 1) << *Span.Class->GetName();
    if (Span.Class == UGloamAIBehaviorGenericRangedCombat::StaticClass()) {
      EXPECT_GE(Span.Start, FChaseFight::FrameAt(36.f));
    }
    if (IsCombat(Span.Class)) continue;
    const UBOOL bInside = std::any_of(Fight.Spans.begin(), Fight.Spans.end(), [&](const FFightLog::FSpan& _Combat) {
      return IsCombat(_Combat.Class) && _Combat.Start <= Span.Start && Span.End <= _Combat.End;
    });
    EXPECT_TRUE(bInside) << *Span.Class->GetName() << " from frame " << Span.Start << " to " << Span.End << " runs outside any combat";
  }
  for (const FFightLog::FSpan* Child : {Support, Loop}) EXPECT_LE(Child->End, Primary->End);
}

TEST_F(TestMapGuardFightTest, TheSwordsmanStrikesBesideTheHeroAndEachStrikeHasItsOutcome) {
  const FChaseFight& Run = *Played;
  const FFightLog& Fight = Run.Fight;
  ASSERT_FALSE(Fight.Strikes.empty()) << "the swordsman never struck; he came no nearer than " << Run.NearestWhileShown
                                      << " units to the hero";
  const FFightLog::FSpan* Loop = Fight.First(UGloamAIBehaviorGenericFight::StaticClass());
  ASSERT_NE(Loop, nullptr);
  INT Started = 0, Ended = 0;
  for (const auto& Line : Run.Log.GetLines()) {
    Started += Line.Text.InStr(TEXT("Attack started")) != INDEX_NONE;
    Ended += Line.Text.InStr(TEXT("Attack ended")) != INDEX_NONE;
  }
  EXPECT_EQ(Started, (INT)Fight.Strikes.size()) << "the spawner's attack event fires output 0 per strike";
  EXPECT_EQ(Ended, (INT)Fight.Strikes.size()) << "and output 1";
  for (const FFightLog::FStrike& Strike : Fight.Strikes) {
    EXPECT_NE(Strike.Attack, nullptr) << "a strike outside an attack, at frame " << Strike.Start;
    EXPECT_GE(Strike.Start, Loop->Start) << "a strike before the order to attack";
    // The hero stands still: nothing dodges.
    EXPECT_TRUE(Strike.Outcome == FFightLog::Hit || Strike.Outcome == FFightLog::Missed) << Strike.Outcome;
    // The blow of a swing reaches the hero once, and only when it hit.
    EXPECT_EQ(Strike.HeroHits, Strike.Outcome == FFightLog::Hit ? 1 : 0) << "the strike of frame " << Strike.Start;
  }
}

}  // namespace
