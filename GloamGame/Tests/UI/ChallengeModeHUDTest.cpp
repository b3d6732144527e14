// Numbers that count towards their targets, the counter clip's queue, pop-ups and slides, and
// challenge mode's HUD: the score's pop-ups, chain, multiplier and heat meter, the timer's
// countdown and time left, the leaderboard's best score, on the clips the HUD's content makes.
#include "UI/ChallengeHUDTestSupport.h"
#include "GFxMovie.h"
#include "GloamGameInfo.h"
#include "GloamUIGFxCounter.h"
#include "HUD/GloamUIHUD.h"
#include "TestLevelBuilder.h"
#include "UnLocalize.h"
#include "UnGFxObjects.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Drives animated numbers, the counter clip and the three challenge components by hand, then reads
// the results back from texts, frame labels, visibility and public state. The first test works on
// bare numbers; the others share a fixture that spawns a game with a component manager and HUD,
// starts a movie and points translation at the game's own texts. Widgets are staged from the
// GloamHUD package and bound to fresh components. No clock runs by itself: time passes where a
// test calls Tick, Run or Update, so the order of those calls decides what a check sees. The
// fixture replaces the global game info and the localization paths and puts both back afterwards.
TEST(AnimatedNumberTest, RunsLastBetweenTheirDurationsAndIgnoreTheValueShown) {
  // 0 to 5000 on the record's defaults lasts the longest run, 2 s; on a counter's durations a
  // difference of 10 lasts 0.4 s.
  struct FCase {
    // Shortest run, longest run (both in seconds) and the difference at which the longest is
    // reached; in between the length grows linearly. 1250 of 2500 is half way from 0.2 to 2, so
    // 1.1 s; 10 of 50 gives 0.25 + 0.2 * 0.75 = 0.4 s. The difference of -80 counts by its size
    // and is capped at 1 s.
    FLOAT Min, Max, Full;
    INT Target;
    FLOAT Seconds;
  } Cases[] = {{0.2f, 2.f, 2500.f, 5000, 2.f}, {0.2f, 2.f, 2500.f, 1250, 1.1f}, {0.25f, 1.f, 50.f, 10, 0.4f}, {0.25f, 1.f, 50.f, -80, 1.f}};
  for (const FCase& Case : Cases) {
    // Built without a text clip: the number must run with nothing to write to.
    FAnimatedNumber Number(nullptr);
    Number.SetDurations(Case.Min, Case.Max, Case.Full);
    Number.SetTarget(Case.Target, FALSE);
    // Counts the ticks that answer TRUE, so the measured length is right to one step of 0.01 s;
    // the tolerance is that step plus a little for rounding.
    INT Steps = 0;
    while (Number.Tick(0.01f)) ++Steps;
    // The step that reaches the target still answers TRUE.
    EXPECT_NEAR(Steps * 0.01f, Case.Seconds, 0.0101f) << Case.Target;
    // Compared exactly on purpose: the last step has to land on the target itself, as a number
    // left slightly beside it would not count as at rest.
    EXPECT_EQ(Number.Current, (FLOAT)Case.Target);
    EXPECT_FALSE(Number.Tick(0.01f));
  }

  // The text shows the number truncated towards zero; a target it shows already is ignored.
  FGFxDisplayObject Field(L"textField");
  // The wrapper is a garbage-collected object while Field lives on the stack, so mValue has to be
  // cleared again before this test returns.
  UGFxObject* Text = ConstructObject<UGFxObject>(UObject::GetTransientPackage());
  Text->mValue = &Field;
  FAnimatedNumber Number(Text);
  // The constructor writes the text already; no tick or target was needed for the 0.
  EXPECT_EQ(Field.GetText(), L"0");
  // Puts the number in the middle of a run by writing its fields directly, which leaves the text
  // stale until Refresh.
  Number.Current = -3.7f;
  Number.Target = -10.f;
  Number.Refresh();
  EXPECT_EQ(Field.GetText(), L"-3");
  // Even an immediate set is dropped here, because the comparison is made with the truncated
  // number on screen and not with Current or Target.
  Number.SetTarget(-3, TRUE);
  EXPECT_EQ(Number.Target, -10.f) << "-3.7 shows -3: the run towards -10 goes on";
  EXPECT_EQ(Number.Current, -3.7f);
  // 7 differs from the -3 on screen, so the immediate set goes through and writes the text without
  // a tick.
  Number.SetTarget(7, TRUE);
  EXPECT_EQ(Field.GetText(), L"7");
  // Reset also ends the run: the tick after it finds nothing left to do.
  Number.Reset();
  EXPECT_EQ(Field.GetText(), L"0");
  EXPECT_FALSE(Number.Tick(1.f));
  Text->mValue = nullptr;
}

// Gives a test its own level, game, component manager and HUD, and a started movie to stage
// widgets on. The helpers return what they made and leave the checks on it to the test.
class ChallengeModeHUDTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    // Set up by hand, since the components made in Bind take this manager as their outer and the
    // timer looks for the HUD through it.
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    GCurrentGameInfo = Game;
    Game->UIComponentManager->HUD = Level.Spawn<AGloamUIHUD>(FVector(0, 0, 0));
    ASSERT_TRUE(Game->UIComponentManager->HUD);
    Movie = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Movie->Start(TEXT("Test.HUD")));
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamHUD"), LOAD_None));
    // The HUD translates from the game's texts.
    SavedTextPaths = appGetLocalizationPaths();
    // The expected words further down, such as SEC, LOOT and GET READY, come from these files, so
    // the paths must be set before a widget is bound and translates its labels.
    appSetLocalizationPaths(TArray<FString>{FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Localization")});
  }
  // Both globals outlive the fixture; left changed, they would point later suites at this test's
  // game and texts.
  void TearDown() override {
    appSetLocalizationPaths(SavedTextPaths);
    GCurrentGameInfo = SavedGameInfo;
  }

  // Returns the component even when binding failed, with the failure recorded through EXPECT_TRUE.
  // A test that depends on the widget can therefore stop itself with an assertion on
  // IsWidgetReady.
  template <class T> T* Bind(const TCHAR* _ClipName, const TCHAR* _Definition) {
    T* Component = ConstructObject<T>(Game->UIComponentManager);
    EXPECT_TRUE(BindChallengeWidget(Component, Movie, _ClipName, _Definition));
    return Component;
  }
  // A counter clip of the HUD's money counter, with its pop-ups' symbol.
  UGloamUIGFxCounter* MakeCounter(UBOOL _bAutoHide) {
    // The class passed to StageMovieDefinition makes the stage clip's wrapper itself the counter.
    // Without the definition the result is null, which the tests assert on.
    auto* Counter = Cast<UGloamUIGFxCounter>(StageMovieDefinition(Movie, TEXT("MoneyCounter_mc"), TEXT("GloamHUD.MoneyCounter"),
                                                                  UGloamUIGFxCounter::StaticClass()));
    if (!Counter) return nullptr;
    Counter->Init(_bAutoHide);
    // Puts an auto-hiding counter back to its hidden start at the label _Init. A counter without
    // auto-hide skips this and is in its intro right after Init.
    if (_bAutoHide) Counter->ResetClip();
    return Counter;
  }
  // The movie's time and the counter's frame, in steps.
  void Run(UGloamUIGFxCounter* _Counter, FLOAT _Seconds, FLOAT _Step = 1.f / 30.f) {
    // The small margin keeps rounding in the summed steps from adding one step too many: asked for
    // exactly one step of 1/30 s, the loop runs once.
    for (FLOAT Done = 0.f; Done < _Seconds - 1e-4f; Done += _Step) {
      // The movie moves first, so the counter updates on clips that already stand at the same time
      // as itself.
      Movie->GetMovie()->Advance(_Step);
      _Counter->UpdateCounter(_Step);
    }
  }
  // The text of a clip below, by its dotted path.
  static FString TextOf(UGFxObject* _Clip, const FString& _Path) {
    // Takes one name off the path per turn. For inner_mc.scoreTxt_mc the first turn finds inner_mc
    // and keeps scoreTxt_mc as the rest; the second finds no dot, uses the rest as the last name
    // and empties it to end the loop.
    FString Rest = _Path, Step;
    while (_Clip && !Rest.IsEmpty()) {
      if (!Rest.Split(TEXT("."), &Step, &Rest)) {
        Step = Rest;
        Rest = FString();
      }
      _Clip = _Clip->GetObject(Step);
    }
    // A clip missing anywhere on the path ends the walk and gives this marker, which matches none
    // of the expected texts, so the comparison fails and shows why.
    return _Clip ? _Clip->GetText() : FString(TEXT("<none>"));
  }

  // Initialised when the fixture is constructed, that is before SetUp puts the test's game in its
  // place.
  AGloamGameInfo* SavedGameInfo = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("ChallengeHUDMap")};
  AGloamGameInfo* Game = nullptr;
  UGFxMoviePlayer* Movie = nullptr;
  TArray<FString> SavedTextPaths;
};

// Covers the counter that stays on screen: an immediate set, then two queued changes whose pop-ups
// and runs must follow one another instead of merging.
TEST_F(ChallengeModeHUDTest, AShownCounterCountsToEachValueInTurnWithOnePopupPerChange) {
  UGloamUIGFxCounter* Counter = MakeCounter(FALSE);
  ASSERT_TRUE(Counter && Counter->CounterText && Counter->TransactionHolder);
  EXPECT_EQ(Counter->State, UGloamUIGFxCounter::COUNTER_Intro) << "a shop's counter comes in at once";
  Run(Counter, 0.6f);
  ASSERT_EQ(Counter->State, UGloamUIGFxCounter::COUNTER_Shown) << "the intro's end calls back";
  Counter->SetValue(100, FString(), TRUE);
  EXPECT_EQ(Counter->CounterText->GetText(), FString(TEXT("100")));
  EXPECT_EQ(Counter->PendingDeltas.Num(), 0) << "an immediate set pops nothing up";

  // Two values in one frame: pop-ups of 30 and -5 at least the interval apart, the number first
  // at 130, then at 125.
  Counter->SetValue(130, TEXT("Bought"), FALSE);
  Counter->SetValue(125, TEXT("Sold"), FALSE);
  EXPECT_EQ(TextOf(Counter, TEXT("descTxt_mc.textField")), FString(TEXT("Sold")));
  struct FPopup {
    FString Text;
    FString Label;
    FLOAT At;
  };
  TArray<FPopup> Popups;
  // Starts TRUE because the number stands still at 100; that rest must not be logged as a value
  // reached.
  UBOOL bWasResting = TRUE;
  FString Reached;
  FLOAT Time = 0.f;
  const FLOAT Step = 1.f / 30.f;
  UGFxObject* Holder = Counter->TransactionHolder;
  // 90 frames of 1/30 s are 3 s, enough for both pop-ups and both runs.
  for (INT Frame = 0; Frame < 90; ++Frame, Time += Step) {
    // A shrinking queue is the sign that a pop-up was started. It is checked frame by frame, so
    // two changes taken in one frame would leave a single entry and fail the count of 2.
    const INT Before = Counter->PendingDeltas.Num();
    Run(Counter, Step);
    if (Counter->PendingDeltas.Num() < Before) {
      // Both pop-ups are looked up under the same name, so text and label are read in the frame in
      // which the pop-up starts, before the next can stand in its place.
      UGFxObject* Popup = Holder->GetObject(TEXT("transactionInst"));
      ASSERT_TRUE(Popup);
      Popups.AddItem({TextOf(Popup, TEXT("deltaTxt_mc.textField")), Popup->GetCurrentLabel(), Time});
    }
    // Where the number comes to rest after a run.
    const UBOOL bResting = Counter->Number->Current == Counter->Number->Target;
    // Logs a value only on the change from running to resting. The result "130 125 " shows that
    // the second run waited until the first had arrived; the last blank comes from the appending.
    if (bResting && !bWasResting) Reached += Counter->CounterText->GetText() + TEXT(" ");
    bWasResting = bResting;
  }
  ASSERT_EQ(Popups.Num(), 2);
  EXPECT_EQ(Popups(0).Text, FString(TEXT("30")));
  EXPECT_EQ(Popups(0).Label, FString(TEXT("_PositiveAnim")));
  EXPECT_EQ(Popups(1).Text, FString(TEXT("-5")));
  EXPECT_EQ(Popups(1).Label, FString(TEXT("_NegativeAnim")));
  // Time is a sum of float steps, so the interval is compared with a little slack.
  EXPECT_GE(Popups(1).At - Popups(0).At, Counter->TransactionInterval - 1e-4f);
  EXPECT_EQ(Reached, FString(TEXT("130 125 ")));
  EXPECT_TRUE(Counter->IsFinished());
  EXPECT_EQ(Counter->State, UGloamUIGFxCounter::COUNTER_Shown) << "a shop's counter never slides out";
}

// Follows an auto-hiding counter through hidden, intro, shown, outro and back to intro, then
// repeats the start on a clip that lacks its pop-up holder.
TEST_F(ChallengeModeHUDTest, AValueSetDuringTheOutroSlidesTheCounterInAgain) {
  UGloamUIGFxCounter* Counter = MakeCounter(TRUE);
  ASSERT_TRUE(Counter);
  EXPECT_EQ(Counter->State, UGloamUIGFxCounter::COUNTER_Hidden);
  EXPECT_EQ(Counter->GetCurrentLabel(), FString(TEXT("_Init")));
  Counter->SetValue(10, FString(), FALSE);
  EXPECT_EQ(Counter->State, UGloamUIGFxCounter::COUNTER_Intro);
  // Half a second for the intro and half for the count; a difference of 10 takes 0.4 s on a
  // counter's durations.
  Run(Counter, 0.5f + 0.5f);
  EXPECT_EQ(Counter->CounterText->GetText(), FString(TEXT("10")));
  // Finished, it stays the outro delay, then slides out.
  Run(Counter, Counter->OutroDelay + 0.1f);
  ASSERT_EQ(Counter->State, UGloamUIGFxCounter::COUNTER_Outro);
  // The value is taken in but does not cut the outro short; it is what makes the counter come back
  // once the outro is over.
  Counter->SetValue(20, FString(), FALSE);
  EXPECT_EQ(Counter->State, UGloamUIGFxCounter::COUNTER_Outro) << "the outro plays to its end";
  // Long enough to end the outro and short enough to catch the new intro still running.
  Run(Counter, 0.55f);
  EXPECT_EQ(Counter->State, UGloamUIGFxCounter::COUNTER_Intro) << "the outro's end starts the intro again";
  EXPECT_EQ(Counter->GetCurrentLabel(), FString(TEXT("_Intro")));
  Run(Counter, 1.2f);
  EXPECT_EQ(Counter->CounterText->GetText(), FString(TEXT("20")));

  // Without a pop-up holder it counts, but its changes stay queued: it never slides out.
  Movie->GetMovie()->GetStage().GetChild(L"MoneyCounter_mc")->RemoveChild(L"transactionHolder_mc");
  // Init has to run again so that the counter looks its parts up anew and finds the holder gone;
  // removing the child alone would leave the member set.
  Counter->Init(TRUE);
  Counter->ResetClip();
  ASSERT_FALSE(Counter->TransactionHolder);
  Counter->SetValue(35, FString(), FALSE);
  Run(Counter, 5.f);
  EXPECT_EQ(Counter->CounterText->GetText(), FString(TEXT("35")));
  EXPECT_EQ(Counter->PendingDeltas.Num(), 1);
  // Being finished takes an empty queue as well as a number at rest. The one change left in the
  // queue therefore holds the counter in its shown state.
  EXPECT_FALSE(Counter->IsFinished());
  EXPECT_EQ(Counter->State, UGloamUIGFxCounter::COUNTER_Shown);
}

// Follows points from AddScoreEvent through a pop-up into Score, which changes when the pop-up
// leaves or is replaced and not when the event arrives.
TEST_F(ChallengeModeHUDTest, ScorePopupsMergeByReasonTakeTurnsAndReachTheScoreWhenTheyLeave) {
  auto* Score = Bind<UGloamUIChallengeModeScore>(TEXT("ChallengeMode_Score_mc"), TEXT("GloamHUD.ChallengeModeScore"));
  ASSERT_TRUE(Score->IsWidgetReady());
  EXPECT_TRUE(Score->IsHidden()) << "bound, it waits for the challenge";
  EXPECT_FALSE(Score->ChainText->GetVisible());
  EXPECT_EQ(Score->ScoreText->GetText(), FString(TEXT("0")));
  EXPECT_EQ(Score->SecondsUnit, FString(TEXT("SEC")));
  // Binding leaves the component hidden under an overlay lock; taking that lock off shows it, as
  // the start of a challenge would.
  Score->RemoveHideLock(UIHIDE_Overlay, 1);
  EXPECT_FALSE(Score->IsHidden());

  // Three pick-ups within 2 s merge into one pop-up whose text grows; the score waits for it.
  UGFxObject* Second = Score->PopupClips[1];
  // The pick-ups come at 0, 0.5 and 1 s. With the same reason they stay on one clip, and the text
  // shows the sum so far.
  for (const TCHAR* Expected : {TEXT("+10"), TEXT("+20"), TEXT("+30")}) {
    Score->AddScoreEvent(10, TEXT("Challenge_Score_Loot"), 0, TRUE);
    EXPECT_EQ(Score->ActivePopup, Second) << "the first pop-up is scoreNew_mc2";
    EXPECT_EQ(TextOf(Second, TEXT("inner_mc.scoreTxt_mc")), FString(Expected));
    Score->Update(0.5f);
  }
  EXPECT_EQ(TextOf(Second, TEXT("inner_mc.reasonTxt_mc")), FString(TEXT("LOOT")));
  EXPECT_EQ(Second->GetCurrentLabel(), FString(TEXT("in")));
  EXPECT_EQ(Score->Score, 0);
  // Together with the next step this makes 2.6 s since the last pick-up, so the pop-up has left
  // and its 30 points join the score in one piece.
  Score->Update(2.0f);
  Score->Update(0.1f);
  EXPECT_EQ(Score->ActivePopup, nullptr);
  EXPECT_EQ(Second->GetCurrentLabel(), FString(TEXT("out")));
  EXPECT_EQ(Score->Score, 30);
  // Score jumps to 30 at once while the text counts up to it, so the text needs these 1.5 s of
  // updates before it can be compared.
  for (INT Frame = 0; Frame < 30; ++Frame) Score->Update(0.05f);
  EXPECT_EQ(Score->ScoreText->GetText(), FString(TEXT("30")));

  // Another reason commits the showing pop-up at once; the clips take turns.
  Score->AddScoreEvent(40, TEXT("Challenge_Score_Chain"), 0, TRUE);
  EXPECT_EQ(Score->ActivePopup, Score->PopupClips[0]);
  // The new reason pushes the waiting 40 into the score, 30 + 40 = 70, while its own -50 waits on
  // the other clip.
  Score->AddScoreEvent(-50, TEXT("Challenge_Penalty_NPCKilled"), 0, TRUE);
  EXPECT_EQ(Score->Score, 70);
  EXPECT_EQ(Score->ActivePopup, Second);
  EXPECT_EQ(TextOf(Second, TEXT("inner_mc.scoreTxt_mc")), FString(TEXT("-50")));
  EXPECT_EQ(Second->GetObject(TEXT("bg_mc"))->GetCurrentLabel(), FString(TEXT("decrease")));
  EXPECT_EQ(Second->GetObject(TEXT("inner_mc"))->GetCurrentLabel(), FString(TEXT("score")));
  // A time bonus of -5: "-5", a blank and the unit.
  Score->AddScoreEvent(20, TEXT("Challenge_Score_Loot"), -5, FALSE);
  EXPECT_EQ(Score->ActivePopup, Score->PopupClips[0]);
  UGFxObject* Inner = Score->PopupClips[0]->GetObject(TEXT("inner_mc"));
  // The inner clip's label picks the layout: "time" when the event carries a time bonus, "score"
  // when it does not.
  EXPECT_EQ(Inner->GetCurrentLabel(), FString(TEXT("time")));
  EXPECT_EQ(TextOf(Inner, TEXT("timeTxt_mc")), FString(TEXT("-5 SEC")));
  EXPECT_EQ(Inner->GetObject(TEXT("timeTxt_mc"))->GetCurrentLabel(), FString(TEXT("decrease")));
  EXPECT_EQ(Score->Score, 20);

  // A UI reset drops the showing pop-up without its points and hides the score again.
  Score->ResetHideCounters();
  EXPECT_EQ(Score->Score, 0);
  EXPECT_EQ(Score->ActivePopup, nullptr);
  EXPECT_EQ(Score->PopupClips[0]->GetCurrentLabel(), FString(TEXT("default")));
  EXPECT_EQ(Score->ScoreText->GetText(), FString(TEXT("0")));
  EXPECT_TRUE(Score->IsHidden());
}

// A pop-up that cannot be drawn must still pass its points on, and must not do so twice.
TEST_F(ChallengeModeHUDTest, APopupClipWithoutItsInnerPartCountsItsPointsOnce) {
  auto* Score = Bind<UGloamUIChallengeModeScore>(TEXT("ChallengeMode_Score_mc"), TEXT("GloamHUD.ChallengeModeScore"));
  // Removed after binding, so the component accepted a complete widget and meets the gap only when
  // it uses the clip.
  Score->PopupClips[1]->GetValue()->RemoveChild(L"inner_mc");
  Score->AddScoreEvent(10, TEXT("Challenge_Score_Loot"), 0, FALSE);
  Score->AddScoreEvent(5, TEXT("Challenge_Score_Chain"), 0, FALSE);
  Score->AddScoreEvent(7, TEXT("Challenge_Score_Loot"), 0, FALSE);
  // 5 replaces 10 and 7 replaces 5, which commits 10 + 5. The 7 still waits; 22 would mean it was
  // added too early, 25 that the 10 was added twice.
  EXPECT_EQ(Score->Score, 15) << "10 and 5 joined the score, each once";
}

// Checks displays that change by steps: labels should play when a limit or step is crossed and not
// at each new value.
TEST_F(ChallengeModeHUDTest, ChainTimeMultiplierAndHeatMeterShowTheirSteps) {
  auto* Score = Bind<UGloamUIChallengeModeScore>(TEXT("ChallengeMode_Score_mc"), TEXT("GloamHUD.ChallengeModeScore"));
  Score->RemoveHideLock(UIHIDE_Overlay, 1);
  Score->SetChainVisible(TRUE);
  EXPECT_TRUE(Score->ChainText->GetVisible());
  EXPECT_TRUE(Score->TimeLeftClip->GetVisible());
  Score->SetChainCount(7);
  EXPECT_EQ(Score->ChainText->GetText(), FString(TEXT("7")));

  {
    // A label alone cannot tell whether its animation was started again, so the calls made on the
    // clip are counted as well.
    FGFxCallRecorder Recorder;
    struct FCase {
      INT Seconds;
      const TCHAR* Text;
      const TCHAR* Label;
    } Cases[] = {{12, TEXT("12"), TEXT("")}, {10, TEXT("10"), TEXT("ending")}, {9, TEXT("09"), TEXT("ending")}, {11, TEXT("11"), TEXT("default")}};
    // The order of the cases matters: 12 has nothing to leave and plays nothing, 10 enters the
    // ending, 9 stays in it without a restart, and 11 leaves it for the default label.
    for (const FCase& Case : Cases) {
      Score->SetChainTimeLeft(Case.Seconds);
      EXPECT_EQ(Score->TimeLeftText->GetText(), FString(Case.Text)) << Case.Seconds;
      EXPECT_EQ(Score->TimeLeftClip->GetCurrentLabel(), FString(Case.Label)) << Case.Seconds;
    }
    INT Plays = 0;
    for (const FGFxDisplayObject::FCall& Call : Score->TimeLeftClip->GetValue()->GetCalls()) Plays += Call.Operation == L"GotoAndPlay";
    EXPECT_EQ(Plays, 2) << "\"ending\" once, then \"default\"";
  }

  // Markers at their fractions; a step up plays the marker below it, a step down its own.
  Score->AddMultiplierMarker(0.25f);
  Score->AddMultiplierMarker(1.f);
  ASSERT_EQ(Score->Markers.Num(), 2);
  EXPECT_EQ(Score->Markers(0)->GetFloat(TEXT("rotation")), 270.f);
  // Markers are named by their index, so the second one ends in 1.
  EXPECT_EQ(Score->Markers(1)->GetValue()->GetName(), L"MultiplierMarker_1");
  Score->SetMultiplierBarMaximum(100.f);
  Score->SetMultiplierBarValue(30.f);
  EXPECT_EQ(Score->MultiplierBar->GetFloat(TEXT("maximum")), 100.f);
  EXPECT_EQ(Score->MultiplierBar->GetFloat(TEXT("value")), 30.f);
  Score->SetMultiplier(1.f, 0);
  EXPECT_EQ(Score->MultiplierText->GetText(), FString(TEXT("x1.0")));
  EXPECT_EQ(Score->MultiplierText->GetCurrentLabel(), FString()) << "the same step plays nothing";
  // Going from step 0 to 1 plays the marker at index 0, the new step less one. Going back to 0
  // plays that same marker, now as the index of the new step.
  Score->SetMultiplier(2.f, 1);
  EXPECT_EQ(Score->Markers(0)->GetCurrentLabel(), FString(TEXT("increase")));
  EXPECT_EQ(Score->MultiplierText->GetText(), FString(TEXT("x2.0")));
  EXPECT_EQ(Score->MultiplierText->GetCurrentLabel(), FString(TEXT("change")));
  Score->SetMultiplier(1.5f, 0);
  EXPECT_EQ(Score->Markers(0)->GetCurrentLabel(), FString(TEXT("decrease")));
  EXPECT_EQ(Score->MultiplierText->GetText(), FString(TEXT("x1.5")));
  Score->SetMultiplier(0.f, -1);
  EXPECT_EQ(Score->MultiplierStep, 0) << "no step keeps the step shown";

  // The heat meter of 40 frames stops at its level's frame, never below the first.
  EXPECT_EQ(Score->HeatMeterFrames, 40.f);
  const std::pair<FLOAT, INT> Levels[] = {{0.f, 1}, {0.02f, 1}, {0.51f, 20}, {1.f, 40}};
  // The frame is the value times 40: 0.51 gives 20.4 and so frame 20, while 0 and 0.02 (0.8) are
  // raised to frame 1.
  for (const auto& [Value, Frame] : Levels) {
    Score->SetHeatMeterValue(Value);
    EXPECT_EQ(Score->HeatMeter->GetValue()->GetCurrentFrame(), Frame) << Value;
    EXPECT_FALSE(Score->HeatMeter->GetValue()->IsPlaying());
  }
  Score->PlayQuickChain();
  EXPECT_EQ(Score->QuickChainClip->GetCurrentLabel(), FString(TEXT("enabled")));
}

// Goes through the timer's displays on one component in sequence; later checks rely on the
// visibility, format and labels that earlier calls left behind.
TEST_F(ChallengeModeHUDTest, TheTimerShowsTheCountdownTheTimeLeftAndTheLootLine) {
  auto* Timer = Bind<UGloamUIChallengeModeTimer>(TEXT("ChallengeMode_Timer_mc"), TEXT("GloamHUD.ChallengeModeTimer"));
  ASSERT_TRUE(Timer->IsWidgetReady());
  EXPECT_EQ(TextOf(Timer->EndingClip, TEXT("unitTxt_mc.textField")), FString(TEXT("SEC")));
  EXPECT_EQ(TextOf(Timer->CountdownClip, TEXT("descTxt_mc.textField")), FString(TEXT("GET READY")));
  // A call made while hidden is dropped, not kept for later, so the countdown has to be started
  // again after the lock is gone.
  Timer->PlayCountdown(TRUE);
  EXPECT_EQ(Timer->CountdownClip->GetCurrentLabel(), FString()) << "hidden, the countdown does not play";
  Timer->RemoveHideLock(UIHIDE_Overlay, 1);
  Timer->PlayCountdown(TRUE);
  EXPECT_EQ(Timer->CountdownClip->GetCurrentLabel(), FString(TEXT("_Intro")));
  Timer->SetCountdownNumber(3);
  EXPECT_EQ(TextOf(Timer->CountdownText, TEXT("textField")), FString(TEXT("3")));
  EXPECT_EQ(Timer->CountdownText->GetCurrentLabel(), FString(TEXT("_Update")));
  {
    // The label still reads _Update from the 3 before, so only the recorded calls can show that
    // nothing was played for 0.
    FGFxCallRecorder Recorder;
    Timer->SetCountdownNumber(0);
    EXPECT_FALSE(Timer->CountdownText->GetVisible());
    for (const FGFxDisplayObject::FCall& Call : Timer->CountdownText->GetValue()->GetCalls())
      EXPECT_NE(Call.Operation, L"GotoAndPlay") << "0 hides the number without animation";
  }

  // The short form by default, the long one from one hour with hours.
  EXPECT_TRUE(Timer->SetTimeLeft(7));
  // The answer tells whether the time shown changed; the same second again gives FALSE.
  EXPECT_FALSE(Timer->SetTimeLeft(7));
  EXPECT_EQ(TextOf(Timer->ShortTimeLeftText, TEXT("textField")), FString(TEXT("07")));
  Timer->SetLongTimeFormat(TRUE);
  EXPECT_FALSE(Timer->ShortTimeLeftText->GetVisible());
  EXPECT_FALSE(Timer->UnitText->GetVisible());
  EXPECT_TRUE(Timer->LongTimeLeftClip->GetVisible());
  // 3725 s are 1 h, 2 min and 5 s. The 125 s below are 2 min 5 s, under an hour, so the hours part
  // is dropped.
  EXPECT_TRUE(Timer->SetTimeLeft(3725));
  EXPECT_EQ(TextOf(Timer->LongTimeLeftText, TEXT("textField")), FString(TEXT("01:02:05")));
  EXPECT_TRUE(Timer->SetTimeLeft(125));
  EXPECT_EQ(TextOf(Timer->LongTimeLeftText, TEXT("textField")), FString(TEXT("02:05")));

  // Added time plays unless paused.
  Timer->PlayTimeAdded();
  EXPECT_EQ(Timer->LongTimeLeftClip->GetCurrentLabel(), FString(TEXT("add")));
  Timer->SetPaused(TRUE);
  // While paused the label must stay at "pause"; playing "add" here would make a stopped timer
  // look as if it ran.
  Timer->PlayTimeAdded();
  EXPECT_EQ(Timer->LongTimeLeftClip->GetCurrentLabel(), FString(TEXT("pause")));
  Timer->SetPaused(FALSE);
  EXPECT_EQ(Timer->LongTimeLeftClip->GetCurrentLabel(), FString(TEXT("default")));

  // One clip for both loot messages: the last call decides.
  Timer->ShowLootReminder(TRUE);
  EXPECT_TRUE(Timer->LootReminderClip->GetVisible());
  EXPECT_EQ(TextOf(Timer->LootReminderClip, TEXT("inner_mc.textField")), FString(TEXT("STEAL LOOT TO START A CHAIN")));
  Timer->ShowAllLootFound(TRUE);
  EXPECT_EQ(TextOf(Timer->LootReminderClip, TEXT("inner_mc.textField")), FString(TEXT("ALL LOOT FOUND")));
  // Hides the clip although the other message was the last one shown on it.
  Timer->ShowLootReminder(FALSE);
  EXPECT_FALSE(Timer->LootReminderClip->GetVisible());
  Timer->SetSpecialLootCount(3, 12);
  EXPECT_EQ(TextOf(Timer->SpecialLootCountText, TEXT("textField")), FString(TEXT("03 / 12")));

  // Without the HUD the timer binds nothing.
  auto* Orphan = ConstructObject<UGloamUIChallengeModeTimer>(Game->UIComponentManager);
  // Taken away before the new component binds, since OnContentLoaded is where the HUD is needed
  // and where the binding is refused.
  Game->UIComponentManager->HUD = nullptr;
  EXPECT_FALSE(BindChallengeWidget(Orphan, Movie, TEXT("ChallengeMode_Timer_mc"), TEXT("GloamHUD.ChallengeModeTimer")));
}

// The best score is set while the board is still hidden and has to survive both the showing and a
// reset.
TEST_F(ChallengeModeHUDTest, TheLeaderboardShowsThePlayersBestScoreAndKeepsItOverAReset) {
  auto* Board = Bind<UGloamUIChallengeModeLeaderboard>(TEXT("ChallengeMode_Leaderboard_mc"), TEXT("GloamHUD.ChallengeModeLeaderboard"));
  ASSERT_TRUE(Board->IsWidgetReady());
  // The object passed is a valid clip; the name by itself is enough for the component to refuse
  // it.
  EXPECT_FALSE(Board->OnContentLoaded(FName(TEXT("ChallengeMode_Score_mc")), Board->LeaderboardRoot)) << "another widget";
  EXPECT_TRUE(Board->IsHidden());
  Board->SetPlayerScore(12345);
  EXPECT_EQ(Board->PlayerScoreText->GetText(), FString(TEXT("12345")));
  EXPECT_EQ(Board->LeaderboardRoot->GetCurrentLabel(), FString(TEXT("_Update")));
  Board->RemoveHideLock(UIHIDE_Overlay, 1);
  EXPECT_FALSE(Board->IsHidden());
  Board->ResetHideCounters();
  EXPECT_TRUE(Board->IsHidden()) << "a reset asks reason 2 again";
  EXPECT_EQ(Board->PlayerScoreText->GetText(), FString(TEXT("12345")));
}

}  // namespace
