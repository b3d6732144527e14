// The gauges: a timeline gauge stops at the value's share of its frames (halves up, never below
// frame 1, an empty range at frame 1), the same value leaves the clip alone, and the dual gauge's
// separators turn a quarter back and are cleared only when there are some.
#include "GFxMovie.h"
#include "UnGFxObjects.h"
#include "UnObject.h"
#include "UnPackage.h"
#include "Widgets/GFxGauge.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Exercises the gauge widgets against clips built by hand on a movie's stage, so each expected
// frame follows from the frame count a test sets. SetUp starts a fresh player for each test, and
// Timeline adds a clip with the wanted number of frames and wraps it as a timeline gauge. The
// tests then set a range or value on the gauge and read the frame back from the clip behind it.
// The dual gauge needs its bar and separator clips in place before InitDualGauge binds them.
class GaugeWidgetsTest : public testing::Test {
protected:
  void SetUp() override {
    Player = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Player->Start(TEXT("Test.HUD")));
  }
  UGFxTimelineGauge* Timeline(int _Frames, const wchar_t* _Name = L"gauge_mc") {
    FGFxDisplayObject* Clip = Player->GetMovie()->GetStage().AddChild(_Name);
    Clip->SetTimeline(_Frames, {});
    return Cast<UGFxTimelineGauge>(Player->Wrap(Clip, UGFxTimelineGauge::StaticClass()));
  }
  UGFxMoviePlayer* Player = nullptr;
};

TEST_F(GaugeWidgetsTest, ATimelineGaugeStopsAtItsValuesFrame) {
  const struct {
    int Frames;
    FLOAT Min, Max, Value;
    INT Frame;
    FLOAT Stored;
  } Cases[] = {
      {100, 0.f, 1.f, 0.5f, 50, 0.5f},    {100, 0.f, 1.f, 1.f, 100, 1.f},   {100, 0.f, 1.f, 0.004f, 1, 0.004f},
      {5, 0.f, 1.f, 0.5f, 3, 0.5f},       {100, 0.f, 1.f, 2.f, 100, 1.f},   {100, 0.f, 1.f, -1.f, 1, 0.f},
      {100, 0.5f, 0.5f, 0.7f, 1, 0.5f},   {100, 10.f, 20.f, 15.f, 50, 15.f},
  };
  for (const auto& Case : Cases) {
    // Cases checks the rounding and the limits: 0.5 of 5 frames is 2.5 and gives frame 3, while
    // 0.004 of 100 is 0.4, which rounds to 0 and is raised to frame 1.
    UGFxTimelineGauge* Gauge = Timeline(Case.Frames);
    ASSERT_TRUE(Gauge);
    // Away from the value first, so that the case's value is a change.
    Gauge->Value = -12345.f;
    // The range goes in before the value, because SetValue limits what it stores to the range: 2
    // in 0-1 is stored as 1, and 0.7 in the empty range 0.5-0.5 as 0.5.
    Gauge->SetRange(Case.Min, Case.Max);
    Gauge->SetValue(Case.Value);
    // Exact comparison works here because the stored value is either the input itself or one of
    // the limits, never a computed number.
    EXPECT_EQ(Gauge->Value, Case.Stored) << Case.Value << " of " << Case.Min << "-" << Case.Max;
    EXPECT_EQ(Gauge->GetValue()->GetCurrentFrame(), Case.Frame) << Case.Value;
  }
}

TEST_F(GaugeWidgetsTest, TheSameValueOrNoNumberLeavesTheClipAlone) {
  UGFxTimelineGauge* Gauge = Timeline(100);
  Gauge->SetValue(0.5f);
  ASSERT_EQ(Gauge->GetValue()->GetCurrentFrame(), 50);
  // Moving the clip directly, without telling the gauge, makes any redraw visible: setting 0.5
  // again would bring it back to frame 50.
  Gauge->GetValue()->GotoAndStopFrame(7);
  Gauge->SetValue(0.5f);
  EXPECT_EQ(Gauge->GetValue()->GetCurrentFrame(), 7) << "no change, no update";
  // NaN compares unequal to everything, so it can't pass for the value already held.
  Gauge->SetValue(std::numeric_limits<FLOAT>::quiet_NaN());
  EXPECT_EQ(Gauge->Value, 0.f) << "no number ends at the minimum";
  EXPECT_EQ(Gauge->GetValue()->GetCurrentFrame(), 1);
}

TEST_F(GaugeWidgetsTest, TheDualGaugeBindsItsBarsAndTurnsItsSeparators) {
  FGFxDisplayObject* Clip = Player->GetMovie()->GetStage().AddChild(L"PickPocket_mc");
  FGFxDisplayObject* Holder = Clip->AddChild(L"separatorsHolder_mc");
  Clip->AddChild(L"progressBarMainHolder_mc")->AddChild(L"progressBarMain_mc")->SetTimeline(10, {});
  Clip->AddChild(L"progressBarSumHolder_mc")->AddChild(L"progressBarSum_mc")->SetTimeline(10, {});
  auto* Gauge = Cast<UGFxDualGauge>(Player->Wrap(Clip, UGFxDualGauge::StaticClass()));
  ASSERT_TRUE(Gauge);
  Gauge->InitDualGauge();
  ASSERT_TRUE(Gauge->mMainGauge && Gauge->mSumGauge && Gauge->mSeparatorsHolder);
  EXPECT_EQ(Gauge->mMainGauge->MaxValue, 1.f);
  Gauge->SetMainValue(0.3f);
  // On ten frames 0.75 falls at 7.5, so this also covers rounding a half up, to 8.
  Gauge->SetSumValue(0.75f);
  EXPECT_EQ(Gauge->mMainGauge->GetValue()->GetCurrentFrame(), 3);
  EXPECT_EQ(Gauge->mSumGauge->GetValue()->GetCurrentFrame(), 8);

  Gauge->ClearSeparators();
  EXPECT_TRUE(Holder->GetCalls().empty()) << "nothing added: the holder is left alone";
  Gauge->AddSeparator(0.f);
  Gauge->AddSeparator(90.f);
  ASSERT_EQ(Holder->NumChildren(), 2) << "unnamed marks are each a new clip";
  EXPECT_EQ(Gauge->mSeparatorCount, 2);
  EXPECT_FLOAT_EQ(Holder->GetChildAt(0)->GetFloat(L"rotation"), -90.f);
  EXPECT_FLOAT_EQ(Holder->GetChildAt(1)->GetFloat(L"rotation"), 0.f);
  Gauge->ClearSeparators();
  EXPECT_EQ(Holder->NumChildren(), 0);
  EXPECT_EQ(Gauge->mSeparatorCount, 0);
}

}  // namespace
