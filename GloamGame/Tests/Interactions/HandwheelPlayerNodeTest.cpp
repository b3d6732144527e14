// The handwheel node on the test map's handwheel: the hero asks for "Turn", the tree walks him up
// and starts the node, and the test circles the interaction stick. The stick's turn is limited to
// the wheel's rates; a turn past the far end fails with its animation and leaves the counter at
// that end; reaching the other end completes; the turning sound's value stays finite whatever the
// wheel's rates and the tick.
#include "AnimNotifyEvents.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataKinds.h"
#include "GSOBActionApproachExitNodes.h"
#include "GSOBActionHandwheelPlayerNode.h"
#include "GSOLogicImplementor.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "LockPickTestSupport.h"
#include "SoundTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// Thirty of these ticks make one second. Circle's 30 frames to a turn and the 45 ticks in Hold
// (1.5 seconds) both count on it, so changing it alters the turn rate every test below feeds in.
constexpr FLOAT HandwheelTick = 1.f / 30.f;
constexpr FLOAT HandwheelTwoPi = 6.2831853f;

// Sine goes to X and cosine to Y, so zero turns is (0, 1), the stick pushed up, and 0.25 is (1,
// 0), the stick to the right. Growing values therefore run clockwise, and whole turns can be added
// freely: -0.25 and 0.75 are the same position.
FVector2D HandwheelStickAt(FLOAT _Turns, FLOAT _Length = 1.f) {
  return FVector2D(_Length * std::sin(HandwheelTwoPi * _Turns), _Length * std::cos(HandwheelTwoPi * _Turns));
}

TEST(HandwheelTurnTest, TheStickTurnsTheShortWayRoundClockwisePositive) {
  const struct {
    // The pair 0.95 to 0.05 crosses the top: the plain difference is -0.9, but the short way is
    // 0.1 clockwise. The steps stay under half a turn, where there is no shorter way to pick.
    FLOAT From, To, Turns;
  } Cases[] = {{0.f, 0.25f, 0.25f}, {0.25f, 0.f, -0.25f}, {0.95f, 0.05f, 0.1f}, {0.05f, 0.95f, -0.1f}, {0.3f, 0.3f, 0.f}, {0.f, 0.4f, 0.4f}};
  for (const auto& Case : Cases) {
    EXPECT_NEAR(UGSOBActionHandwheelPlayerNode::GetTurnAmount(HandwheelStickAt(Case.From), HandwheelStickAt(Case.To)), Case.Turns, 1e-4f)
        << Case.From << " to " << Case.To;
  }
}

TEST(HandwheelTurnTest, TheTurnKeepsWithinTheWheelsRates) {
  // A tick of 0.1 s at most 2 and at least 0.5 turns a second: 0.2 and 0.05 turns.
  const struct {
    // The cap is the larger of the two rates times the tick. With rates 0.5 and 1 the turn of 0.3
    // comes down to 1 * 0.1 = 0.1, not to 0.05. A turn under the cap passes unchanged, even 0.01,
    // which is below the lower rate's 0.05, and the sign is kept. Two zero rates allow no turn at
    // all.
    FLOAT Turn, MaxRate, Threshold, Limited;
  } Cases[] = {{0.45f, 2.f, 0.5f, 0.2f},   {0.1f, 2.f, 0.5f, 0.1f},  {0.01f, 2.f, 0.5f, 0.01f}, {-0.01f, 2.f, 0.5f, -0.01f},
               {-0.45f, 2.f, 0.5f, -0.2f}, {0.3f, 0.5f, 1.f, 0.1f}, {0.3f, 0.f, 0.f, 0.f}};
  for (const auto& Case : Cases) {
    EXPECT_NEAR(UGSOBActionHandwheelPlayerNode::LimitTurnRate(Case.Turn, 0.1f, Case.MaxRate, Case.Threshold), Case.Limited, 1e-6f)
        << Case.Turn << " at " << Case.MaxRate << " and " << Case.Threshold;
  }
}

TEST(HandwheelTurnTest, TheFeedbackHasAValueWhereTheWheelLeavesNoRange) {
  // A shake threshold of 1, a maximum rate of 0 or a tick of no time leave no range above the
  // shake's start: the shake is full or off and the sound's value is finite.
  const struct {
    // The last case is the ordinary one: the scale is (0.04 - 0.03) / (0.06 - 0.03) = 1/3 and the
    // speed 0.04 / 0.06 = 2/3. In the others the shake starts at the maximum itself, so that first
    // division would be by zero; a turn that has reached the start counts as full shake, even a
    // turn of 0. Where the maximum is 0 the speed is 0.
    FLOAT Turn, MaxTurn, ShakeTurn, Scale, Speed;
  } Cases[] = {{0.05f, 0.05f, 0.05f, 1.f, 1.f}, {0.05f, 0.f, 0.f, 1.f, 0.f}, {0.f, 0.f, 0.f, 1.f, 0.f}, {0.04f, 0.06f, 0.03f, 1.f / 3.f, 2.f / 3.f}};
  for (const auto& Case : Cases) {
    const FLOAT Scale = UGSOBActionHandwheelPlayerNode::GetShakeScale(Case.Turn, Case.MaxTurn, Case.ShakeTurn);
    const FLOAT Speed = UGSOBActionHandwheelPlayerNode::GetTurnSpeedValue(Case.Turn, Case.MaxTurn);
    EXPECT_NEAR(Scale, Case.Scale, 1e-5f) << Case.Turn << " of " << Case.MaxTurn;
    EXPECT_NEAR(Speed, Case.Speed, 1e-5f) << Case.Turn << " of " << Case.MaxTurn;
  }
}

// Each test gets a fresh fixture. SetUp loads the map and finds the wheel's tree and data, Start
// brings the hero as far as a running node, Hold and Circle feed the stick tick by tick, and
// results are read from the wheel's properties and the node's frame.
class HandwheelPlayerNodeTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    // Ownership of the level moves to the fixture, so TearDown decides when it is destroyed. The
    // raw pointers below point into the loaded map and are not to be used after that.
    Level = std::move(Map.Level);
    Hero = Map.Hero;
    Actions = Map.Actions;
    Level->BeginPlay();
    Level->Tick(HandwheelTick);
    Wheel = Level->FindActor<AGloamSmartObject>(TEXT("TestHandwheel"));
    ASSERT_TRUE(Wheel);
    ASSERT_TRUE(Wheel->IsConstructionValid());
    Trees = Cast<UGSOLogicBTImplementor>(Wheel->mSystemComponent->mLogicImplementor);
    ASSERT_TRUE(Trees);
    Config = Cast<UGSOConfigDataHandwheelInstance>(
        Wheel->mSystemComponent->FindConfigData(UGSOConfigDataHandwheel::StaticClass(), FName(TEXT("Wheel")), TRUE));
    ASSERT_TRUE(Config);
    Template = Cast<UGSOConfigDataHandwheel>(Config->mTemplate);
    ASSERT_TRUE(Template);
    // Tests write straight into the config and its template, so the values are kept here, before a
    // test body runs, for TearDown to put back.
    SavedTarget = Config->mTurnTarget;
    SavedFlags = Config->mHandwheelFlags;
    // TearDown restores by index, so the order here must match the order there.
    const FLOAT Rates[5] = {Template->mMaxTurnRate, Template->mTurnRateThreshold, Template->mMinStickDeflection, Template->mShakeThreshold,
                            Template->mNoiseThreshold};
    std::copy(Rates, Rates + 5, SavedRates);
  }
  void TearDown() override {
    // gtest runs TearDown even when an ASSERT has stopped SetUp, so the template may still be null
    // here.
    if (Template) {
      Template->mMaxTurnRate = SavedRates[0];
      Template->mTurnRateThreshold = SavedRates[1];
      Template->mMinStickDeflection = SavedRates[2];
      Template->mShakeThreshold = SavedRates[3];
      Template->mNoiseThreshold = SavedRates[4];
    }
    if (Config) {
      Config->mTurnTarget = SavedTarget;
      Config->mHandwheelFlags = SavedFlags;
    }
    // The level goes only after the saved values are written back, since the config was reached
    // through the level's wheel. The global game info is restored last.
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }

  // The node is found by its path in the tree. What changes during an interaction is read from a
  // frame on the flow's execution stack, not from the node.
  UGSOBActionHandwheelPlayerNode* Node() const {
    return Cast<UGSOBActionHandwheelPlayerNode>(UObject::StaticFindObject(UGSOBActionHandwheelPlayerNode::StaticClass(), nullptr,
                                                                          TEXT("GloamSmartObjects.HandwheelTree.TurnWheel")));
  }
  UBOOL FindFlow(UGSOBehaviorTreeInstance*& _Instance, UGSOBehaviorExecutionStack*& _Stack) const {
    return Trees->FindFlowBySource(Hero, _Instance, _Stack);
  }
  // Null means the hero has no flow on this wheel or the flow holds no handwheel frame, which is
  // how the tests see that an interaction is over. Look it up again after a tick instead of
  // keeping the pointer, as an update can end the interaction.
  FHandwheelFrame* Frame() const {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    return FindFlow(Instance, Stack) && Node() ? Node()->FindHandwheelFrame(Stack) : nullptr;
  }
  // The hero asks the wheel for "Turn" and is walked up to it.
  void Start() {
    Request.InitSmartObjectEvent(SOAET_Request, 0, Hero, FName(TEXT("Turn")), 0, 0, SOEVENTMODE_KeptOnMainFlow, FName(TEXT("Wheel")), 0);
    FGloamSORequestResult Result;
    Trees->ProcessActionEvent(&Request, FName(), Result);
    Update();
    auto* Approach = Cast<UGSOBActionInteractantPlayerApproachPlayAnim>(UObject::StaticFindObject(
        UGSOBActionInteractantPlayerApproachPlayAnim::StaticClass(), nullptr, TEXT("GloamSmartObjects.HandwheelTree.Approach")));
    ASSERT_TRUE(Approach);
    // Waits at most 90 ticks, three seconds, for the node's frame to appear, so a tree that gets
    // stuck fails the assertion below instead of looping forever.
    for (INT Frames = 0; Frames < 90 && !Frame(); ++Frames) {
      UGSOBehaviorTreeInstance* Instance = nullptr;
      UGSOBehaviorExecutionStack* Stack = nullptr;
      const FGSOPlayerApproachFrame* Walk = FindFlow(Instance, Stack) ? Approach->FindApproachFrame(Stack) : nullptr;
      // The approach animation's end is sent by hand once the walk has run its full time; the loop
      // then ticks until the tree moves on to the wheel.
      if (Walk && Walk->mElapsed >= Walk->mCompletion) EndHeroAnimation(Wheel, Hero, TEXT("Handwheel_Approach"));
      Update();
    }
    // An ASSERT in a helper returns from that helper alone, so tests wrap Start in
    // ASSERT_NO_FATAL_FAILURE to stop before they dereference a null frame.
    ASSERT_TRUE(Frame()) << "the tree started the node";
  }
  // Ticks the wheel's trees, not the level. A delta of zero can be passed to try a tick of no
  // time.
  void Update(FLOAT _DeltaTime = HandwheelTick) { Trees->Tick(_DeltaTime); }
  void Stick(const FVector2D& _Stick) {
    Actions->Analog[FName(TEXT("InteractLeftStickX"))] = _Stick.X;
    Actions->Analog[FName(TEXT("InteractLeftStickY"))] = _Stick.Y;
  }
  // The stick held at the angle long enough for its smoothing to catch up.
  void Hold(FLOAT _Turns, FLOAT _Length = 1.f) {
    Stick(HandwheelStickAt(_Turns, _Length));
    for (INT Frames = 0; Frames < 45; ++Frames) Update();
  }
  // _Turns circles (negative: counter-clockwise) from the angle _From, one a second.
  void Circle(FLOAT _From, FLOAT _Turns, FLOAT _Length = 1.f) {
    // A turn takes 30 frames, so -3.5 turns take 105. Under a sixtieth of a turn rounds to no
    // frames and leaves the stick alone.
    const INT Frames = appRound(std::fabs(_Turns) * 30.f);
    for (INT Index = 1; Index <= Frames; ++Index) {
      // The product with the float comes first, so the division is not an integer one. The last
      // frame lands exactly on _From + _Turns even where the frame count was rounded, as for a
      // quarter turn's 7.5 frames.
      Stick(HandwheelStickAt(_From + _Turns * Index / Frames, _Length));
      Update();
    }
  }
  // Returns the wheel's live value, which the setters below write through, or null if there is no
  // such property.
  FGSOPropertyValue* Property(const TCHAR* _Name) const {
    FGSOPropertyHandle Handle;
    return Wheel->FindProperty(Handle, FName(_Name), FName(TEXT("Wheel"))) ? Handle.Value : nullptr;
  }
  FLOAT FloatProperty(const TCHAR* _Name) const {
    const FGSOPropertyValue* Value = Property(_Name);
    // A missing or wrongly typed property reads as -999, outside the counter's range, so
    // comparisons with an expected value fail instead of passing on a default 0.
    return Value && Value->GetType() == GSOPROP_Float ? static_cast<const FGSOPropertyFloat*>(Value)->Value : -999.f;
  }
  void SetFloatProperty(const TCHAR* _Name, FLOAT _Value) {
    FGSOPropertyValue* Value = Property(_Name);
    ASSERT_TRUE(Value && Value->GetType() == GSOPROP_Float) << _Name;
    static_cast<FGSOPropertyFloat*>(Value)->Value = _Value;
  }
  void SetEnabled(UBOOL _bEnabled) {
    FGSOPropertyValue* Value = Property(TEXT("mIsEnabled"));
    ASSERT_TRUE(Value && Value->GetType() == GSOPROP_Bool);
    static_cast<FGSOPropertyBool*>(Value)->Value = _bEnabled ? 1 : 0;
  }
  FName InteractantState() const {
    // Without a frame or a name value this gives the empty name, which matches none of the states
    // the tests expect.
    const FGSOPropertyValue* Value = Frame() ? Frame()->InteractantAnimState.GetValue() : nullptr;
    return Value && Value->GetType() == GSOPROP_Name ? static_cast<const FGSOPropertyName*>(Value)->Value : FName();
  }
  void EndAnimation(const TCHAR* _State) {
    UGSOBehaviorTreeInstance* Instance = nullptr;
    UGSOBehaviorExecutionStack* Stack = nullptr;
    ASSERT_TRUE(FindFlow(Instance, Stack));
    auto* Notify = ConstructObject<UAnimNotify_OnAnimEndEvent>(UObject::GetTransientPackage());
    Notify->mAnimEventName = FName(_State);
    // Calls the node's handler directly with the hero's current flow, so the interaction must
    // still be running.
    Node()->OnInteractantAnimEnd(FName(_State), Notify, Instance, Stack);
  }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamPawn_Hero* Hero = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  AGloamSmartObject* Wheel = nullptr;
  UGSOLogicBTImplementor* Trees = nullptr;
  UGSOConfigDataHandwheelInstance* Config = nullptr;
  UGSOConfigDataHandwheel* Template = nullptr;
  FLOAT SavedTarget = 0.f;
  DWORD SavedFlags = 0;
  FLOAT SavedRates[5] = {};
  FGloamSmartObjectEvent Request;
};

TEST_F(HandwheelPlayerNodeTest, ADisabledWheelTurnedBackFailsAndStaysAtZeroUntilItsAnimationEnds) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Hold(0.f);
  // The counter starts at 0, so turning back runs past the failing end at once. The circle stops
  // at -0.25, the same position as the 0.75 held next, so the stick does not jump.
  Circle(0.f, -0.25f);
  EXPECT_EQ(InteractantState(), FName(TEXT("TurnToFalseFail")));
  EXPECT_EQ(Frame()->mTurnState, HANDWHEEL_WaitAfterFailure);
  EXPECT_FLOAT_EQ(FloatProperty(TEXT("mTurnCounter")), 0.f);
  // Held still, the wheel waits for the failure animation.
  Hold(0.75f);
  EXPECT_EQ(Frame()->mTurnState, HANDWHEEL_WaitAfterFailure);
  EXPECT_FLOAT_EQ(FloatProperty(TEXT("mTurnCounter")), 0.f);
  EndAnimation(TEXT("TurnToFalseFail"));
  Update();
  EXPECT_EQ(Frame()->mTurnState, HANDWHEEL_Reset) << "at rest at 0 after its animation";
  // Clockwise it turns up again.
  Circle(0.75f, 0.5f);
  // Half a turn is fed in, but the smoothed stick lags behind the real one, so the bound is well
  // below 0.5.
  EXPECT_GT(FloatProperty(TEXT("mTurnCounter")), 0.2f);
  EXPECT_EQ(InteractantState(), FName(TEXT("Turn")));
}

TEST_F(HandwheelPlayerNodeTest, ACircleAddsOneTurnOnceTheSmoothedStickCatchesUp) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Hold(0.f);
  Circle(0.f, 1.f);
  Hold(0.f);
  EXPECT_NEAR(FloatProperty(TEXT("mTurnCounter")), 1.f, 2e-3f);
  // One turn gives a third because the wheel's target is three turns.
  EXPECT_NEAR(FloatProperty(TEXT("mCompletionAmount")), 1.f / 3.f, 1e-3f);
  EXPECT_EQ(InteractantState(), FName(TEXT("TurnIdle"))) << "released";
  EXPECT_EQ(Frame()->mTurnState, HANDWHEEL_Settling);
}

TEST_F(HandwheelPlayerNodeTest, AStickBelowTheMinimumDeflectionNeverTurnsTheWheel) {
  ASSERT_NO_FATAL_FAILURE(Start());
  // The stick is brought to the starting angle at the same short length, so at no point does it
  // pass the minimum deflection.
  Hold(0.f, 0.25f);
  Circle(0.f, 2.f, 0.25f);
  EXPECT_FLOAT_EQ(FloatProperty(TEXT("mTurnCounter")), 0.f);
}

TEST_F(HandwheelPlayerNodeTest, AnEnabledWheelTurnedBackToZeroWithAutoCompleteEndsTheInteraction) {
  // Replaces all the flags, not just this one; TearDown puts the old ones back.
  Config->mHandwheelFlags = UGSOConfigDataHandwheelInstance::HANDWHEEL_AutoComplete;
  SetEnabled(TRUE);
  // An enabled wheel completes at 0, so it starts from the other end, three turns up.
  SetFloatProperty(TEXT("mTurnCounter"), 3.f);
  ASSERT_NO_FATAL_FAILURE(Start());
  Hold(0.f);
  // Half a turn more than the three needed makes up for the lag of the smoothed stick.
  Circle(0.f, -3.5f);
  EXPECT_FLOAT_EQ(FloatProperty(TEXT("mTurnCounter")), 0.f);
  EXPECT_FLOAT_EQ(FloatProperty(TEXT("mCompletionAmount")), 0.f);
  EXPECT_FALSE(Frame()) << "the interaction ended at once";
}

TEST_F(HandwheelPlayerNodeTest, AnEnabledWheelTurnedBackToZeroWithoutAutoCompleteIdlesAndKeepsTurning) {
  SetEnabled(TRUE);
  SetFloatProperty(TEXT("mTurnCounter"), 3.f);
  ASSERT_NO_FATAL_FAILURE(Start());
  Hold(0.f);
  // Ends at -3.25, the same position as 0.75, where the clockwise circle below picks up.
  Circle(0.f, -3.25f);
  ASSERT_TRUE(Frame()) << "the tree ends it, not the node";
  EXPECT_FLOAT_EQ(FloatProperty(TEXT("mTurnCounter")), 0.f) << "held at its end";
  EXPECT_EQ(InteractantState(), FName(TEXT("TurnIdle")));
  EXPECT_NE(Frame()->mTurnState, HANDWHEEL_WaitAfterFailure) << "the end it turns to is no failure";
  // Turned clockwise, it leaves that end again.
  Circle(0.75f, 0.5f);
  EXPECT_GT(FloatProperty(TEXT("mTurnCounter")), 0.2f);
}

TEST_F(HandwheelPlayerNodeTest, TheTurningSoundStaysFiniteWhereTheWheelLeavesNoRange) {
  FPinLockTestSound Sound;
  ASSERT_NO_FATAL_FAILURE(Sound.Start());
  // The shake now starts at the maximum rate itself, the first of three cases without a range. A
  // tick of zero length and a maximum rate of 0 follow while the interaction runs.
  Template->mShakeThreshold = 1.f;
  ASSERT_NO_FATAL_FAILURE(Start());
  Hold(0.f);
  Circle(0.f, 0.5f);
  Update(0.f);
  Template->mMaxTurnRate = 0.f;
  Template->mTurnRateThreshold = 1.f;
  Circle(0.5f, 0.5f);
  const std::vector<FLOAT> Values = Sound.ParameterValues(HANDWHEEL_TurnSpeedRTPC);
  // With no values recorded the loop below would pass without checking anything.
  ASSERT_FALSE(Values.empty());
  for (const FLOAT Value : Values) EXPECT_TRUE(std::isfinite(Value));
  EXPECT_TRUE(std::isfinite(FloatProperty(TEXT("mTurnCounter"))));
  Sound.Stop();
}

TEST_F(HandwheelPlayerNodeTest, EveryFastSpellOfTurningIsHeardFromTheWheelOnItsFirstTick) {
  AGloamGameInfo* Game = Map.Game;
  ASSERT_TRUE(Game && Game->SoundManager);
  FSoundEventRecording Sounds(Game->SoundManager);
  // The wheel's noises alone.
  auto Heard = [&] {
    std::vector<SoundEventRecord> Own;
    for (const SoundEventRecord& Sound : Sounds.Heard())
      if (Sound.mInstigator == Wheel) Own.push_back(Sound);
    return Own;
  };
  // A turn a second is fast above a fifth of the wheel's two.
  Template->mNoiseThreshold = 0.2f;
  ASSERT_NO_FATAL_FAILURE(Start());
  Hold(0.f);
  ASSERT_TRUE(Heard().empty()) << "still";
  // A circle a second: the smoothed stick is soon fast, and heard once then.
  INT Frames = 1;
  // The count carries on into the loop after the assertion, so the two together feed one unbroken
  // circle wherever the first noise falls.
  for (; Frames <= 30 && Heard().empty(); ++Frames) {
    Stick(HandwheelStickAt(Frames / 30.f));
    Update();
  }
  // Exactly one noise is required here, and the cue copied below relies on it being there.
  ASSERT_EQ(Heard().size(), 1u);
  for (; Frames <= 30; ++Frames) {
    Stick(HandwheelStickAt(Frames / 30.f));
    Update();
  }
  EXPECT_EQ(Heard().size(), 1u) << "within the spell's first second";
  const SoundEventRecord Cue = Heard()[0];
  EXPECT_EQ(Cue.mFlags, DWORD(SoundEventRecord::FLAG_DebugDraw));
  EXPECT_FLOAT_EQ(Cue.mRadius, 600.f);
  EXPECT_EQ(Cue.mExtraValue, 2);
  EXPECT_EQ(Cue.mLocation, Wheel->Location);
  EXPECT_EQ(Cue.mSecondLocation, FVector(SOUNDEVENT_UnsetComponent, SOUNDEVENT_UnsetComponent, SOUNDEVENT_UnsetComponent));
  EXPECT_EQ(Cue.mIndex, -1);
  // Held still, the next spell is heard as soon as it is fast again.
  Hold(0.f);
  Circle(0.f, 0.5f);
  // Standing still ended the first spell, so the half circle adds one noise to the earlier one.
  EXPECT_EQ(Heard().size(), 2u);
}

TEST_F(HandwheelPlayerNodeTest, AnEndlessWheelWrapsItsCounterIntoOneTurn) {
  // A target of 0 makes the wheel endless; it has no end to complete at or fail on.
  Config->mTurnTarget = 0.f;
  ASSERT_NO_FATAL_FAILURE(Start());
  UGSOBehaviorTreeInstance* Instance = nullptr;
  UGSOBehaviorExecutionStack* Stack = nullptr;
  ASSERT_TRUE(FindFlow(Instance, Stack));
  const struct {
    // The counter wraps at both ends: 1 goes to 0 and 0 goes to 1, so turning can carry on either
    // way. 1.25 keeps its 0.25, and a value inside the turn stays put.
    FLOAT Counter, Wrapped;
  } Cases[] = {{1.f, 0.f}, {0.f, 1.f}, {1.25f, 0.25f}, {0.5f, 0.5f}};
  for (const auto& Case : Cases) {
    SetFloatProperty(TEXT("mTurnCounter"), Case.Counter);
    // Called directly instead of through a tick, so no stick movement is added to the counter
    // under test.
    Node()->UpdateCompletion(Instance, *Frame());
    EXPECT_FLOAT_EQ(FloatProperty(TEXT("mTurnCounter")), Case.Wrapped) << Case.Counter;
    // The range is a single turn, so the completion amount equals the wrapped counter.
    EXPECT_FLOAT_EQ(FloatProperty(TEXT("mCompletionAmount")), Case.Wrapped) << Case.Counter;
  }
  EXPECT_TRUE(Node()->CanTurn(*Frame(), -5.f)) << "an endless wheel always turns";
  EXPECT_FALSE(Node()->IsComplete(*Frame()));
}

}  // namespace
