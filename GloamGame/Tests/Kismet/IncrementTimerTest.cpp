// The level script's countdown: starting, pausing, stopping, adding time, the remaining-time
// reports and the time-out, driven through a level's sequence as a designer links it.
#include "GloamSeqAct_IncrementTimer.h"

#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnSequenceVariables.h"

#include <gtest/gtest.h>

// Counts the impulses that reach it.
class USeqAct_TimerTestCounter : public USequenceAction {
  DECLARE_CLASS(USeqAct_TimerTestCounter, USequenceAction, 0, IncrementTimerTest)

public:
  INT Count = 0;
  USeqAct_TimerTestCounter() { bCallHandler = 0; }
  void Activated() override { ++Count; }
};
IMPLEMENT_CLASS(USeqAct_TimerTestCounter) {}

namespace {

using Timer = UGloamSeqAct_IncrementTimer;

class IncrementTimerTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("IncrementTimerTest"),
                                         [](FNativePackageContents& P) { P.Class<USeqAct_TimerTestCounter>(); });
    Main = ConstructObject<USequence>(Level.GetLevel(), FName(TEXT("Main_Sequence")));
    // The level runs the sequences in this list, so Main has to be in it for Level.Tick to reach
    // the countdown.
    Level.GetLevel()->GameSequences.AddItem(Main);
    Countdown = Add<Timer>();
    Countdown->StartValue = 1.f;
    Countdown->Increment = 0.5f;
    Countdown->ReportInterval = 0.25f;
    for (INT Output : {Timer::OUTPUT_TimeOut, Timer::OUTPUT_Report, Timer::OUTPUT_TimeAdded}) {
      Counters[Output] = Add<USeqAct_TimerTestCounter>();
      ASSERT_TRUE(Countdown->LinkOutput(Output, Counters[Output], 0));
    }
    Remaining = Add<USeqVar_Float>();
    // Outside the range the countdown runs through, so a value from 0 to 1 seen here later was
    // written by the countdown.
    Remaining->FloatValue = -1.f;
    ASSERT_TRUE(Countdown->LinkVariable(TEXT("RemainingTime"), Remaining));
    Level.BeginPlay();
  }
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this method
  // returns one.
  template <class T> T* Add() {
    T* Object = ConstructObject<T>(Main);
    EXPECT_TRUE(Main->AddSequenceObject(Object));
    return Object;
  }
  // The input is acted on in the next Tick, so several sent before it fall in the same frame. A
  // failed ASSERT leaves only this helper, not the calling test.
  void Send(INT _Input) { ASSERT_TRUE(Countdown->ActivateInput(nullptr, _Input)); }
  void Tick(INT _Frames = 1) { Level.Tick(Step, _Frames); }
  // at() works on a const map and throws for an output that SetUp gave no counter.
  INT Fired(INT _Output) const { return Counters.at(_Output)->Count; }

  // An eighth of a second is exact in binary, so eight steps take 1 to exactly 0 and the time-out
  // falls on a predictable frame.
  static constexpr FLOAT Step = 0.125f;
  FTestLevelBuilder Level;
  USequence* Main = nullptr;
  Timer* Countdown = nullptr;
  std::map<INT, USeqAct_TimerTestCounter*> Counters;
  USeqVar_Float* Remaining = nullptr;
};

TEST_F(IncrementTimerTest, CountsDownFromTheFrameAfterItsStartReportsAndTimesOut) {
  Send(Timer::INPUT_Start);
  Tick();
  EXPECT_TRUE(Countdown->bActive);
  EXPECT_FLOAT_EQ(Countdown->CurrentValue, 1.f) << "the frame it starts in does not count";
  EXPECT_EQ(Fired(Timer::OUTPUT_Report), 0);

  Tick();
  EXPECT_FLOAT_EQ(Countdown->CurrentValue, 0.875f);
  EXPECT_FLOAT_EQ(Remaining->FloatValue, 0.875f) << "the first counting frame reports";
  EXPECT_EQ(Fired(Timer::OUTPUT_Report), 1);
  // The value goes to 0.75 and then 0.625, which is 0.25 below the report at 0.875, so only the
  // second of these frames reports.
  Tick(2);
  EXPECT_EQ(Fired(Timer::OUTPUT_Report), 2) << "every quarter second";
  EXPECT_FLOAT_EQ(Remaining->FloatValue, 0.625f);

  Tick(4);
  EXPECT_FLOAT_EQ(Countdown->CurrentValue, 0.125f);
  EXPECT_EQ(Fired(Timer::OUTPUT_TimeOut), 0);
  // The ninth frame since the start: one that did not count, then eight of 0.125 that use up the 1
  // second.
  Tick();
  EXPECT_EQ(Fired(Timer::OUTPUT_TimeOut), 1);
  EXPECT_FALSE(Countdown->bActive);
  Tick(3);
  EXPECT_EQ(Fired(Timer::OUTPUT_TimeOut), 1) << "fires once";
}

TEST_F(IncrementTimerTest, PauseHoldsTheValueStartResumesAndStopEndsWithoutTimingOut) {
  Send(Timer::INPUT_Start);
  Tick(3);
  EXPECT_FLOAT_EQ(Countdown->CurrentValue, 0.75f);
  Send(Timer::INPUT_Pause);
  Tick(4);
  EXPECT_FLOAT_EQ(Countdown->CurrentValue, 0.75f);
  EXPECT_TRUE(Countdown->bActive);
  Send(Timer::INPUT_Start);
  // Resuming costs no frame, unlike the first start: the value goes straight from 0.75 to 0.625,
  // and not back to StartValue.
  Tick();
  EXPECT_FLOAT_EQ(Countdown->CurrentValue, 0.625f);

  Send(Timer::INPUT_Stop);
  Tick();
  EXPECT_FALSE(Countdown->bActive);
  EXPECT_FALSE(Countdown->bRunning);
  EXPECT_EQ(Fired(Timer::OUTPUT_TimeOut), 0) << "a stopped countdown has not run out";
}

TEST_F(IncrementTimerTest, StartBeatsAStopInTheSameFrame) {
  Send(Timer::INPUT_Start);
  Tick(2);
  Send(Timer::INPUT_Stop);
  Send(Timer::INPUT_Start);
  Tick();
  EXPECT_TRUE(Countdown->bActive);
  EXPECT_TRUE(Countdown->bRunning);
  // It stood at 0.875 before the two inputs, less this frame's 0.125: the countdown went on and
  // did not begin again at 1.
  EXPECT_FLOAT_EQ(Countdown->CurrentValue, 0.75f);
}

TEST_F(IncrementTimerTest, TimeAddedInTheLastFrameKeepsItRunning) {
  Send(Timer::INPUT_Start);
  Tick(8);
  EXPECT_FLOAT_EQ(Countdown->CurrentValue, 0.125f);
  Send(Timer::INPUT_AddTime);
  Tick();
  // 0.125 + 0.5 - 0.125 = 0.5. Without the added time this frame would have reached 0 and ended
  // the countdown, so the addition has to count before running out is decided.
  EXPECT_FLOAT_EQ(Countdown->CurrentValue, 0.5f);
  EXPECT_EQ(Fired(Timer::OUTPUT_TimeAdded), 1);
  EXPECT_EQ(Fired(Timer::OUTPUT_TimeOut), 0);
  EXPECT_TRUE(Countdown->bActive);
}

TEST_F(IncrementTimerTest, AZeroIntervalReportsEveryFrame) {
  Countdown->ReportInterval = 0.f;
  Send(Timer::INPUT_Start);
  Tick(5);
  // Five frames less the starting one, which does not count, give four reports and 1 - 4 x 0.125 =
  // 0.5 remaining.
  EXPECT_EQ(Fired(Timer::OUTPUT_Report), 4);
  EXPECT_FLOAT_EQ(Remaining->FloatValue, 0.5f);
}

}  // namespace
