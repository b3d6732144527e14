// The wait waypoint action: the duration it hands its behaviour (the minimum when it is not below
// the maximum, a draw over the whole range otherwise), the waits it does not start, the behaviour
// flags it sets, and its description.
#include "Behaviors/GloamAIBehaviorCustomAnimation.h"
#include "GloamCustomAction.h"
#include "Navigation/WaypointWaitAction.h"
#include "UnRandom.h"
#include "WaypointActionTestFixture.h"

namespace {

// Starts wait actions with chosen limits and reads the outcome from the step: either a
// custom-animation behaviour with a duration and flags, or no request and an action that is
// already finished. Wait supplies a configured action for each case, while the fixture's context
// is shared by all starts within a test. The random draw and the description are checked directly
// on the action, without starting it.
class WaypointWaitActionTest : public FWaypointActionTestFixture {
protected:
  WaypointWaitActionTest() : FWaypointActionTestFixture(TEXT("WaypointWaitActionMap")) {}

  // Stores the limits unchecked, because the cases need reversed, zero and negative ranges to
  // reach Start as given.
  UWaypointAction_Wait* Wait(FLOAT _Min, FLOAT _Max) {
    auto* New = Action<UWaypointAction_Wait>();
    New->mMinDuration = _Min;
    New->mMaxDuration = _Max;
    return New;
  }
};

TEST_F(WaypointWaitActionTest, AWaitHandsOverTheMinimumOrFinishesAtOnce) {
  struct FCase {
    const char* mName;
    FLOAT mMin;
    FLOAT mMax;
    FLOAT mExpected;  // negative: finished at once
  };
  // With 3 and 1 the minimum is not below the maximum, so nothing is drawn and 3 is handed over.
  // With 4 and 0 the same rule would give 4, so the zero maximum has to be decided first.
  const FCase Cases[] = {
      {"2 to 2", 2.f, 2.f, 2.f},
      {"minimum above the maximum", 3.f, 1.f, 3.f},
      {"maximum 0", 0.f, 0.f, -1.f},
      {"maximum 0 under a minimum", 4.f, 0.f, -1.f},
      // A duration of nothing would read as no limit to the behaviour: it waits for nothing.
      {"no time at all", -1.f, -1.f, -1.f},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.mName);
    FWaypointActionStep Step;
    const UBOOL bFinished = Wait(Case.mMin, Case.mMax)->Start(Context, Step);
    // A finished wait leaves no behaviour to inspect, so this branch ends the case before the
    // cast. NothingToReport tells the outcomes apart: 1 here, 0 after a handover.
    if (Case.mExpected < 0.f) {
      EXPECT_TRUE(bFinished);
      EXPECT_EQ(Step.mBehaviorRequest, nullptr);
      EXPECT_EQ(Step.NothingToReport, 1);
      continue;
    }
    EXPECT_FALSE(bFinished);
    auto* Behavior = Cast<UGloamAIBehaviorCustomAnimation>(Step.mBehaviorRequest);
    ASSERT_NE(Behavior, nullptr);
    EXPECT_TRUE(Step.mFlags & FWaypointActionStep::HandedOver);
    EXPECT_EQ(Step.NothingToReport, 0);
    EXPECT_EQ(Behavior->mMaxDuration, Case.mExpected);
  }
  // Without an NPC nobody waits.
  Context->mPawns.Empty();
  // The limits are the ones that started a behaviour in the first case, so only the emptied pawn
  // list can make this finish at once. It comes last because the cases above need the pawn.
  FWaypointActionStep Step;
  EXPECT_TRUE(Wait(2.f, 2.f)->Start(Context, Step));
  EXPECT_EQ(Step.mBehaviorRequest, nullptr);
}

TEST_F(WaypointWaitActionTest, ADrawnDurationSpansTheWholeRange) {
  UWaypointAction_Wait* Ranged = Wait(1.f, 3.f);
  // A fixed seed keeps the sequence of draws repeatable, so the checks on the extremes don't vary
  // between runs.
  appSrand(7);
  // Both start outside the range on the far side, so the first draw replaces them: a 2.0 would set
  // both to 2.0.
  FLOAT Lowest = 10.f, Highest = 0.f;
  for (INT Draw = 0; Draw < 400; ++Draw) {
    const FLOAT Duration = Ranged->DrawDuration();
    ASSERT_GE(Duration, 1.f);
    ASSERT_LE(Duration, 3.f);
    Lowest = Duration < Lowest ? Duration : Lowest;
    Highest = Duration > Highest ? Duration : Highest;
  }
  // Each margin of 0.1 is 5% of the range's width of 2. With even draws, the chance that 400 of
  // them all miss one end is about one in a billion.
  EXPECT_LT(Lowest, 1.1f);
  EXPECT_GT(Highest, 2.9f);
}

TEST_F(WaypointWaitActionTest, TheWaitsBehaviourRunsOnItsTimeWithTheActionsAnimationFlags) {
  struct FCase {
    DWORD mAnimationFlags;
    DWORD mExpected;
  };
  const DWORD LoopList = UGloamAIBehaviorCustomAnimation::CANIM_LoopList;
  const DWORD FinishAnim = UGloamAIBehaviorCustomAnimation::CANIM_FinishAnimOnTimeOut;
  const FCase Cases[] = {
      {0, 0},
      {UWaypointAction_AnimationBase::ANIMFLAG_LoopList, LoopList},
      {UWaypointAction_AnimationBase::ANIMFLAG_Bit2, FinishAnim},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.mAnimationFlags);
    UWaypointAction_Wait* Timed = Wait(2.f, 2.f);
    Timed->AnimationFlags = Case.mAnimationFlags;
    FWaypointActionStep Step;
    ASSERT_FALSE(Timed->Start(Context, Step));
    auto* Behavior = Cast<UGloamAIBehaviorCustomAnimation>(Step.mBehaviorRequest);
    ASSERT_NE(Behavior, nullptr);
    // Masked to the two flags the action translates, since the behaviour also carries defaults
    // such as CANIM_RandomPause that would break a plain comparison.
    EXPECT_EQ(Behavior->mFlags & (LoopList | FinishAnim), Case.mExpected);
    // Here the duration ends the behaviour. If the list's end did too, a short list would cut the
    // wait off early.
    EXPECT_FALSE(Behavior->mFlags & UGloamAIBehaviorCustomAnimation::CANIM_StopAtListEnd) << "not over at the list's end";
    EXPECT_TRUE(Behavior->mFlags & UGloamAIBehaviorCustomAnimation::CANIM_RandomPause) << "the definition's defaults";
  }
}

TEST_F(WaypointWaitActionTest, TheDescriptionGivesTheRangeThenTheAnimations) {
  UWaypointAction_Wait* Plain = Wait(2.f, 2.5f);
  EXPECT_STREQ(*Plain->GetDescription(), TEXT("(2.000 - 2.500)sec"));
  FWaypointAnimationEntry Entry;
  Entry.mAnimation = ConstructObject<UGloamCustomAction>(Level.GetPackage(), FName(TEXT("Idle")));
  Entry.mLoopCount = 2;
  Plain->Animations.AddItem(Entry);
  // Limits are printed with three decimals. The bracket appears only once there is an entry, and
  // the space after x2 is part of the expected text.
  EXPECT_STREQ(*Plain->GetDescription(), TEXT("(2.000 - 2.500)sec (Idle x2 )"));
}

}  // namespace
