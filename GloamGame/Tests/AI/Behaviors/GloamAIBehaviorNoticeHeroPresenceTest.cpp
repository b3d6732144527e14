// The notice-hero-presence behaviour: the head focus on the hero, the settings it takes from the
// AI manager, how long it runs, and that its end leaves nothing behind.
#include "Behaviors/GloamAIBehaviorNoticeHeroPresence.h"
#include "BystanderBehaviorTestSupport.h"
#include "GloamFocusControlHead.h"
#include "GloamNPCActionTasks.h"

namespace {

using FNotice = UGloamAIBehaviorNoticeHeroPresence;

// Runs the behaviour under the manager with the hero and the tuning values placed in the AI
// manager, where it looks for them. A pawn flag decides how long it lives: tests raise it before
// Start, and dropping it ends the behaviour at the next update.
class GloamAIBehaviorNoticeHeroPresenceTest : public FBystanderFixture {
protected:
  void SetUp() override {
    FBystanderFixture::SetUp();
    UGloamAIManager* AI = Game->AIManager;
    AI->mHero = Hero;
    // Every slot gets its own value, 10 upwards here and 100 upwards for the notice settings, so a
    // value copied from the wrong slot shows up.
    for (INT i = 0; i < UGloamAIManager::NumHeadFocusSettings; ++i) AI->mHeadFocusSettings[i] = 10.f + i;
    for (INT i = 0; i < UGloamAIManager::NumNoticeFocusSettings; ++i) AI->mNoticeFocusSettings[i] = 100.f + i;
  }
  // A single update is enough for it either to set up its head focus or to end.
  FNotice* Start() {
    FNotice* Behavior = Take<FNotice>();
    Manager->StartBehavior(Behavior);
    Manager->Update(0.1f);
    return Behavior;
  }
  void HoldFlag(UBOOL _bOn) {
    // Only this one bit is changed; the pawn's other flags stay as they are.
    if (_bOn) Pawn->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_PlannerFlag;
    else Pawn->mNPCFlags2 &= ~DWORD(AGloamPawn_NPC::NPCFLAGS2_PlannerFlag);
  }
};

TEST_F(GloamAIBehaviorNoticeHeroPresenceTest, WithoutThePawnFlagItEndsInItsFirstUpdate) {
  HoldFlag(FALSE);
  FNotice* Behavior = Start();
  EXPECT_NE(EndCodeOf(Behavior), -1);
}

TEST_F(GloamAIBehaviorNoticeHeroPresenceTest, WhileTheFlagHoldsTheHeadFollowsTheHeroWithoutLimitAndTheManagersSettings) {
  HoldFlag(TRUE);
  FNotice* Behavior = Start();
  EXPECT_EQ(EndCodeOf(Behavior), -1);
  UGloamFocusControlHead* Focus = Behavior->mHeroFocus;
  ASSERT_TRUE(Focus);
  EXPECT_EQ(Focus->GetOuter(), Pawn);
  EXPECT_TRUE(Pawn->IsActiveFocus(Focus));
  EXPECT_EQ(Pawn->GetFocusComponent(NPCFOCUS_Head), Focus);
  EXPECT_EQ(Focus->mFocusActor, Hero);
  EXPECT_EQ(Focus->mFocusName, Behavior->GetFName());
  // A duration of -1 stands for a focus without a time limit.
  EXPECT_EQ(Focus->mDuration, -1.f);
  for (INT i = 0; i < UGloamFocusControlHead::NumLookAtLimits; ++i) EXPECT_EQ(Focus->mLookAtLimits[i], 10.f + i) << i;

  // Another focus took the head: the next update takes it back, with the same control.
  Pawn->ResetFocusChannel(0);
  // Makes sure the reset really took the focus away; otherwise the check after the update would
  // prove nothing.
  ASSERT_FALSE(Pawn->IsActiveFocus(Focus));
  Manager->Update(0.1f);
  EXPECT_TRUE(Pawn->IsActiveFocus(Focus));
  EXPECT_EQ(Behavior->mHeroFocus, Focus);

  HoldFlag(FALSE);
  Manager->Update(0.1f);
  EXPECT_NE(EndCodeOf(Behavior), -1);
}

TEST_F(GloamAIBehaviorNoticeHeroPresenceTest, TheNoticeModePicksOneOfTheThreeTuningPairsAndOtherModesLeaveThem) {
  // Modes 1 to 3 each read two neighbouring notice settings, starting at slot 2 * (mode - 1). Mode
  // 2 starts at slot 2 and so gets 102 and 103.
  struct FCase {
    BYTE Mode;
    FLOAT First, Second;
  };
  // Left alone, the pair keeps the control's own values (45 and 0 after its set-up).
  const FCase Cases[] = {{0, 45.f, 0.f}, {1, 100.f, 101.f}, {2, 102.f, 103.f}, {3, 104.f, 105.f}, {4, 45.f, 0.f}};
  for (const FCase& Case : Cases) {
    HoldFlag(TRUE);
    Pawn->mNoticeFocusMode = Case.Mode;
    FNotice* Behavior = Start();
    ASSERT_TRUE(Behavior->mHeroFocus) << INT(Case.Mode);
    EXPECT_EQ(Behavior->mHeroFocus->mLookAtParamA, Case.First) << INT(Case.Mode);
    EXPECT_EQ(Behavior->mHeroFocus->mLookAtParamC, Case.Second) << INT(Case.Mode);
    // Dropping the flag ends this case's behaviour within one update, before the next case starts
    // its own.
    HoldFlag(FALSE);
    Manager->Update(0.1f);
  }
}

TEST_F(GloamAIBehaviorNoticeHeroPresenceTest, WithoutAHeroItFocusesOnNothingAndEnds) {
  HoldFlag(TRUE);
  // Only the AI manager's pointer is cleared. The hero pawn is still in the level, so the
  // behaviour must not find it by another way.
  Game->AIManager->mHero = nullptr;
  FNotice* Behavior = Start();
  EXPECT_EQ(Behavior->mHeroFocus, nullptr);
  EXPECT_NE(EndCodeOf(Behavior), -1);
}

TEST_F(GloamAIBehaviorNoticeHeroPresenceTest, ItsEndStopsTheFocusAndGivesBackThePooledObjectAndItsListenerEntries) {
  HoldFlag(TRUE);
  FNotice* Behavior = Start();
  UGloamFocusControlHead* Focus = Behavior->mHeroFocus;
  ASSERT_TRUE(Focus);
  // An entry is added by hand so that the end has something to remove; the count of 0 below would
  // otherwise mean nothing.
  Pawn->AddActionRequestListenerPair(Behavior, Behavior);
  ASSERT_TRUE(Behavior->IsInUse());
  HoldFlag(FALSE);
  Manager->Update(0.1f);
  ASSERT_NE(EndCodeOf(Behavior), -1);
  EXPECT_FALSE(Pawn->IsActiveFocus(Focus));
  // The control also lets go of the hero, so the stopped focus keeps no reference to him.
  EXPECT_EQ(Focus->mFocusActor, nullptr);
  EXPECT_FALSE(Behavior->IsInUse()) << "the pool's object must be free again";
  EXPECT_EQ(Pawn->RemoveActionRequestListenerPair(Behavior), 0) << "its listener entries must be gone";
  // The pool hands the same object out again.
  EXPECT_EQ(ConstructPooledObject(Pawn, FNotice::StaticClass()), Behavior);
}

}  // namespace
