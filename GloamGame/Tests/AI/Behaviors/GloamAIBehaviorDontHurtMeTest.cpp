// The don't-hurt-me behaviour: its in-loop-out child and the animations it is given, the stimuli it
// claims, the loop's end (area cleared or stopped by its starter) and the focus it lets go.
#include "GloamFocusControlHead.h"
#include "Behaviors/GloamAIBehaviorDontHurtMe.h"
#include "Behaviors/GloamAIBehaviorInLoopOut.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "BystanderBehaviorTestSupport.h"
#include "GloamAIEventStimulus.h"
#include "GloamNPCActionTasks.h"
#include "UnObjPackage.h"

namespace {

using FCower = UGloamAIBehaviorDontHurtMe;

// Behaviours here run through the manager, and the tests finish an animation part by completing it
// by hand.
class GloamAIBehaviorDontHurtMeTest : public FBystanderFixture {
protected:
  void SetUp() override {
    FBystanderFixture::SetUp();
    // Four entries make 0 to 3 the indices within the table. The base SetUp has to run first, as
    // it provides the pawn.
    for (INT i = 0; i < 4; ++i) Pawn->mAnimationTable.AddItem(ConstructObject<UHeldTestAnimation>(Pawn));
    Cleared = File<UGAIK_Bool>(TEXT("AreaCleared"));
  }
  FCower* Start(BYTE _In, BYTE _Loop, BYTE _Out, FLOAT _Duration) {
    // The IDs and the duration must be set before the behaviour starts, because its child is made
    // from them then. The update is what starts it, so mLoopBehavior can be read once this
    // returns.
    FCower* Behavior = Take<FCower>();
    Behavior->mInAnimID = _In;
    Behavior->mLoopAnimID = _Loop;
    Behavior->mOutAnimID = _Out;
    Behavior->mLoopDuration = _Duration;
    Manager->StartBehavior(Behavior);
    Manager->Update(0.1f);
    return Behavior;
  }
  // The in-loop-out plays each part as its sub-behaviour, so this gives the part running now and
  // has to be asked again after a change of state.
  UGloamAIBehaviorPlayAnim* PartOf(UGloamAIBehavior* _Loop) const {
    return Cast<UGloamAIBehaviorPlayAnim>(_Loop->mSubBehavior);
  }
  // Runs the in-loop-out past its entry part.
  void FinishEntry(UGloamAIBehaviorInLoopOut* _Loop) {
    ASSERT_NE(PartOf(_Loop), nullptr);
    PartOf(_Loop)->Complete(0);
    // Two updates let the finished entry be noticed and the loop part begin.
    Manager->Update(0.1f);
    Manager->Update(0.1f);
  }

  UGAIK_Bool* Cleared = nullptr;
};

TEST_F(GloamAIBehaviorDontHurtMeTest, OnlyStimuliTwoToSixAreLeftToTheNormalEvaluation) {
  FCower* Behavior = Take<FCower>();
  UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>(Pawn);
  // 1 means the behaviour claims the stimulus, 0 that it passes it on. Types 1 and 7 are the
  // neighbours just outside the range, 2 and 6 its ends.
  const std::pair<BYTE, INT> Cases[] = {{0, 1}, {1, 1}, {2, 0}, {4, 0}, {6, 0}, {7, 1}, {41, 1}};
  for (const auto& [Type, Expected] : Cases) {
    Stimulus->mType = Type;
    EXPECT_EQ(Behavior->HandleStimulusEvent(Stimulus), Expected) << INT(Type);
  }
}

TEST_F(GloamAIBehaviorDontHurtMeTest, ItsOwnInLoopOutGetsThePawnsAnimationsAndIdZeroOrPastTheTableGivesNone) {
  // ID 1 gives table entry 1. ID 0 gives none although the table has an entry 0, and 9 lies past
  // the four entries.
  FCower* Behavior = Start(1, 0, 9, 4.f);
  UGloamAIBehaviorInLoopOut* Loop = Behavior->mLoopBehavior;
  ASSERT_NE(Loop, nullptr);
  EXPECT_EQ(Behavior->mSubBehavior, Loop);
  EXPECT_EQ(Loop->GetOuter(), UObject::GetTransientPackage()) << "not the pool's in-loop-out";
  EXPECT_EQ(Loop->mInAnimation, Pawn->mAnimationTable(1));
  EXPECT_EQ(Loop->mLoopAnimation, nullptr);
  EXPECT_EQ(Loop->mOutAnimation, nullptr);
  EXPECT_EQ(Loop->mLoopDuration, 4.f);
  EXPECT_EQ(Behavior->GetState(), 0) << "its own machine is not moved";
}

TEST_F(GloamAIBehaviorDontHurtMeTest, TheAreaClearedEndsTheLoopAndTheBehaviourCompletesOnceItsChildHasEnded) {
  FCower* Behavior = Start(1, 2, 3, 100.f);
  UGloamAIBehaviorInLoopOut* Loop = Behavior->mLoopBehavior;
  ASSERT_NE(Loop, nullptr);
  FinishEntry(Loop);
  ASSERT_EQ(Loop->GetState(), UGloamAIBehaviorInLoopOut::STATE_Loop);
  Manager->Update(1.f);
  // Of the 100 s only a little over one has passed, so the loop cannot have run out on its own.
  EXPECT_GT(Loop->mLoopDuration, 0.f) << "still cowering";

  Cleared->SetValue(TRUE);
  Manager->Update(0.1f);
  EXPECT_LE(Loop->mLoopDuration, 0.f);
  // The change to the exit part may take more than one update; the bound keeps a stuck loop from
  // hanging the test.
  for (INT i = 0; i < 3 && Loop->GetState() != UGloamAIBehaviorInLoopOut::STATE_Out; ++i) Manager->Update(0.1f);
  ASSERT_EQ(Loop->GetState(), UGloamAIBehaviorInLoopOut::STATE_Out);
  ASSERT_NE(PartOf(Loop), nullptr);
  // The exit animation is ended by hand, as the entry was.
  PartOf(Loop)->Complete(0);
  // An end code of -1 stands for a behaviour that has not ended yet.
  for (INT i = 0; i < 3 && EndCodeOf(Loop) == -1; ++i) Manager->Update(0.1f);
  ASSERT_NE(EndCodeOf(Loop), -1);
  // The pointer to the child is dropped in the same update in which the child ends, and the
  // parent's completion follows from finding it gone.
  EXPECT_EQ(Behavior->mLoopBehavior, nullptr);
  EXPECT_EQ(EndCodeOf(Behavior), -1) << "it completes in the update after";
  Manager->Update(0.1f);
  EXPECT_NE(EndCodeOf(Behavior), -1);
}

TEST_F(GloamAIBehaviorDontHurtMeTest, StopLoopCancelsTheLoopOfItsChild) {
  // Without entry and exit animations there is no part to finish by hand: one more update already
  // reaches the loop.
  FCower* Behavior = Start(0, 2, 0, 100.f);
  UGloamAIBehaviorInLoopOut* Loop = Behavior->mLoopBehavior;
  ASSERT_NE(Loop, nullptr);
  Manager->Update(0.1f);
  ASSERT_EQ(Loop->GetState(), UGloamAIBehaviorInLoopOut::STATE_Loop);
  Behavior->StopLoop();
  // Takes effect within the call, before any update; the updates below only carry the child and
  // then its parent to their end.
  EXPECT_EQ(Loop->mLoopDuration, 0.f);
  for (INT i = 0; i < 6 && EndCodeOf(Behavior) == -1; ++i) Manager->Update(0.1f);
  EXPECT_NE(EndCodeOf(Loop), -1);
  EXPECT_NE(EndCodeOf(Behavior), -1);
}

TEST_F(GloamAIBehaviorDontHurtMeTest, CompletingStopsTheChildAndTheHandedFocusWhileAbortOnlyForgetsIt) {
  UGloamFocusControl* Focus = ConstructObject<UGloamFocusControlHead>(Pawn);
  Pawn->ActivateFocus(Focus, FName(TEXT("Cower")));
  FCower* Behavior = Start(1, 2, 3, 100.f);
  // Handed over after the start; from then on completing the behaviour also stops this focus.
  Behavior->mFocus = Focus;
  UGloamAIBehaviorInLoopOut* Loop = Behavior->mLoopBehavior;
  ASSERT_NE(Loop, nullptr);
  Behavior->Complete(0);
  EXPECT_TRUE(Loop->IsEnded());
  EXPECT_FALSE(Pawn->IsActiveFocus(Focus));
  EXPECT_EQ(Focus->mStopCount, 1);
  EXPECT_EQ(Behavior->mFocus, nullptr);

  // Never started, so the abort meets nothing but the handed focus. It drops the pointer and
  // leaves the focus active, and the stop count stays at the 1 from the completion above.
  FCower* Other = Take<FCower>();
  Pawn->ActivateFocus(Focus, FName(TEXT("Cower")));
  Other->mFocus = Focus;
  Other->Abort();
  EXPECT_EQ(Other->mFocus, nullptr);
  EXPECT_TRUE(Pawn->IsActiveFocus(Focus));
  EXPECT_EQ(Focus->mStopCount, 1);
}

}  // namespace
