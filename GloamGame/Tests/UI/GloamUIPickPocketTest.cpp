// The pickpocket gauge: segments told before its clip loads show once it does, the sum bar jumps
// only at the end of a segment, the outro clears it, and a clip of the wrong class is not kept.
#include "Widgets/GFxGauge.h"
#include "GFxMovie.h"
#include "GloamUIPickPocket.h"
#include "UnGFxObjects.h"
#include "UnObject.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

// Runs the pickpocket timer against a stand-up clip tree of two bars and a separator holder. Load
// hands the clip to the widget under its expected name, and Segments starts the timer; the tests
// use both orders, since segments may be told before or after the clip loads. SetProgress then
// moves the bars, and StopTimer plays the outro and empties the timer. Results are read from the
// clips themselves, whose bars have 100 frames, so a frame number reads as a percentage.
class GloamUIPickPocketTest : public testing::Test {
protected:
  void SetUp() override {
    Player = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Player->Start(TEXT("Test.HUD")));
    Clip = Player->GetMovie()->GetStage().AddChild(L"PickPocket_mc");
    Clip->AddChild(L"separatorsHolder_mc");
    Clip->AddChild(L"progressBarMainHolder_mc")->AddChild(L"progressBarMain_mc")->SetTimeline(100, {});
    Clip->AddChild(L"progressBarSumHolder_mc")->AddChild(L"progressBarSum_mc")->SetTimeline(100, {});
    Widget = ConstructObject<UGloamUIPickPocket>(UObject::GetTransientPackage());
  }
  UBOOL Load(UClass* _Class = UGFxDualGauge::StaticClass()) {
    // The wrapper's class is a parameter so that a test can offer a clip with the right name but
    // the wrong class.
    return Widget->OnContentLoaded(FName(TEXT("PickPocket_mc")), Player->Wrap(Clip, _Class));
  }
  void Segments(std::initializer_list<FLOAT> _Fractions) {
    TArray<FLOAT> List;
    for (FLOAT Fraction : _Fractions) List.AddItem(Fraction);
    Widget->StartTimer(List);
  }
  // The bars' frames out of 100.
  INT Bar(const wchar_t* _Path) const { return Player->GetMovie()->GetVariable(_Path)->GetCurrentFrame(); }
  INT Main() const { return Bar(L"PickPocket_mc.progressBarMainHolder_mc.progressBarMain_mc"); }
  INT Sum() const { return Bar(L"PickPocket_mc.progressBarSumHolder_mc.progressBarSum_mc"); }
  FGFxDisplayObject* Separators() const { return Clip->GetChild(L"separatorsHolder_mc"); }

  UGFxMoviePlayer* Player = nullptr;
  FGFxDisplayObject* Clip = nullptr;
  UGloamUIPickPocket* Widget = nullptr;
};

TEST_F(GloamUIPickPocketTest, SegmentsToldBeforeTheClipLoadsShowWithASeparatorWhereEachStarts) {
  Segments({0.25f, 0.25f, 0.5f});
  EXPECT_FALSE(Widget->IsHidden()) << "the interaction released its overlay lock";
  // The clip has the right class here, so only its name can be the reason for the refusal.
  EXPECT_FALSE(Widget->OnContentLoaded(FName(TEXT("Lockpick_mc")), Player->Wrap(Clip, UGFxDualGauge::StaticClass())));
  EXPECT_EQ(Widget->mTimerWidget, nullptr);
  ASSERT_TRUE(Load());
  ASSERT_TRUE(Widget->mTimerWidget);
  // The first segment gets a mark too, at the very top, so there are as many marks as segments.
  ASSERT_EQ(Separators()->NumChildren(), 3);
  // A mark's rotation is its angle from the top less a quarter turn.
  const FLOAT Rotations[] = {-90.f, 0.f, 90.f};
  for (INT Index = 0; Index < 3; ++Index) {
    const FGFxDisplayObject* Separator = Separators()->GetChildAt(Index);
    ASSERT_TRUE(Separator) << Index;
    EXPECT_EQ(Separator->GetClassName(), L"PickPocketSeparator");
    EXPECT_FLOAT_EQ(Separator->GetFloat(L"rotation"), Rotations[Index]) << Index;
  }
  // The timer was started before the clip existed, so the load has to play the intro.
  EXPECT_EQ(Clip->GetCurrentLabel(), L"_Intro");
}

TEST_F(GloamUIPickPocketTest, TheSumBarJumpsOnlyAtTheEndOfEachSegment) {
  ASSERT_TRUE(Load());
  Segments({0.25f, 0.75f});
  Widget->SetProgress(0.1f);
  EXPECT_EQ(Main(), 10);
  // An empty bar stands at frame 1, the lowest a gauge goes to.
  EXPECT_EQ(Sum(), 1) << "still within the first segment";
  EXPECT_EQ(Widget->mCurrentSegment, 0);
  // 0.3 is past the first segment's end at 0.25, and the sum bar goes to that end, frame 25, not
  // to the progress at frame 30.
  Widget->SetProgress(0.3f);
  EXPECT_EQ(Sum(), 25) << "the first segment completed";
  EXPECT_EQ(Widget->mCurrentSegment, 1);
  // Now in the second segment, which ends at 0.25 + 0.75 = 1, so the sum bar waits for full
  // progress.
  Widget->SetProgress(0.5f);
  EXPECT_EQ(Sum(), 25);
  Widget->SetProgress(1.f);
  EXPECT_EQ(Sum(), 100);
  EXPECT_EQ(Main(), 100);

  // The wrapper has to be taken while the mark still exists; afterwards it shows whether StopTimer
  // also invalidates wrappers made outside the widget.
  UGFxObject* Separator = Player->Wrap(Separators()->GetChildAt(1));
  ASSERT_TRUE(Separator && Separator->IsValid());
  Widget->StopTimer();
  EXPECT_EQ(Clip->GetCurrentLabel(), L"_Outro");
  EXPECT_EQ(Separators()->NumChildren(), 0);
  EXPECT_FALSE(Separator->IsValid()) << "a wrapper of a removed separator names nothing";
  EXPECT_EQ(Widget->mSegments.Num(), 0);
  EXPECT_TRUE(Widget->IsHidden());
  // With segments this would put the main bar at frame 50.
  Widget->SetProgress(0.5f);
  EXPECT_EQ(Main(), 1) << "no segments: nothing to show";
}

TEST_F(GloamUIPickPocketTest, AClipOfAnotherClassIsNotKept) {
  Segments({1.f});
  // The result says only that the name matched, not that a gauge was bound.
  EXPECT_TRUE(Load(UGFxObject::StaticClass())) << "the clip's name was the widget's";
  EXPECT_EQ(Widget->mTimerWidget, nullptr);
  // The segment is still held but there is no gauge, so progress must be accepted without one.
  Widget->SetProgress(0.5f);
  EXPECT_EQ(Separators()->NumChildren(), 0);
}

TEST_F(GloamUIPickPocketTest, OnlyItsOwnClipsUnloadingLetsTheBindingGo) {
  Segments({1.f});
  ASSERT_TRUE(Load());
  // Unload notices are matched by name, as loads are, so one for another clip must leave the
  // binding in place.
  Widget->OnSubMovieUnloaded(FName(TEXT("Takedown_mc")));
  EXPECT_NE(Widget->mTimerWidget, nullptr) << "another timer's clip went";
  Widget->OnSubMovieUnloaded(FName(TEXT("PickPocket_mc")));
  EXPECT_EQ(Widget->mTimerWidget, nullptr);

  // The takedown timer binds its own clip, not the pickpocket's.
  UGloamUITakedown* Takedown = ConstructObject<UGloamUITakedown>(UObject::GetTransientPackage());
  EXPECT_FALSE(Takedown->OnContentLoaded(FName(TEXT("PickPocket_mc")), Player->Wrap(Clip, UGFxDualGauge::StaticClass())));
  // The same clip is accepted under the other name, so the name alone decides which timer binds
  // it.
  EXPECT_TRUE(Takedown->OnContentLoaded(FName(TEXT("Takedown_mc")), Player->Wrap(Clip, UGFxDualGauge::StaticClass())));
  EXPECT_NE(Takedown->mTimerWidget, nullptr);
}

}  // namespace
