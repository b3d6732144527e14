// The UI's animations: each ends when its effect calls back or when its time-out runs out, and a
// group ends with its last child, ticked by the movie player in their place.
#include "GFxMovie.h"
#include "GloamUIAnimation.h"
#include "GloamUITweenableMoviePlayer.h"
#include "UnGFxObjects.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

// The base of the animation tests: a movie player of its own for each test, and helpers to build a
// clip, animate it and let time pass.
struct FAnimationFixture : ::testing::Test {
  UGloamUITweenableMoviePlayer* Player = nullptr;

  void SetUp() override {
    Player = ConstructObject<UGloamUITweenableMoviePlayer>(UObject::GetTransientPackage());
    // A failed ASSERT here keeps the test body from running with a player that has no movie.
    ASSERT_TRUE(Player->Start(TEXT("Test.Movie")));
  }
  // A clip with one label of the length in frames (30 a second) whose end calls the member.
  UGFxObject* Clip(const wchar_t* _Name, const wchar_t* _Label = nullptr, int _Frames = 0, const wchar_t* _EndCall = L"") {
    FGFxDisplayObject* Object = Player->GetMovie()->GetStage().AddChild(_Name);
    // The timeline is one frame longer than the label, which begins at 1. Without a label the clip
    // gets no timeline, so an animation that asks for one cannot start.
    if (_Label) Object->SetTimeline(_Frames + 1, {FGFxFrameLabel{_Label, 1, _Frames, _EndCall}});
    return Player->Wrap(Object);
  }
  UGloamUITimelineAnimation* Timeline(UGFxObject* _Clip, const TCHAR* _Label, FLOAT _Duration) {
    // The end callback has the name that the tests give to the label's end call; were they
    // different, only the time-out could end the animation.
    UGloamUITimelineAnimation* Animation = CreateTimelineAnimation(nullptr, _Label, TEXT("onEnd_CPP"), _Clip);
    Animation->Duration = _Duration;
    return Animation;
  }
  void Tick(FLOAT _Seconds) {
    // Both calls get the same seconds, so the movie and the player's animations stay in step.
    Player->Advance(_Seconds);
    Player->TickMovie(_Seconds);
  }
};

TEST_F(FAnimationFixture, AMissingLabelEndsAtTheTimeOutNotAtOnce) {
  UGloamUITimelineAnimation* Animation = Timeline(Clip(L"panel_mc", L"_Intro", 9, L"onEnd_CPP"), TEXT("_Missing"), 0.5f);
  // False means that the effect did not start, not that the animation is over: it now runs on its
  // time-out alone.
  EXPECT_FALSE(Animation->Play());
  EXPECT_EQ(Animation->AnimState, UIANIM_PlayingUntilTimeOut);
  EXPECT_EQ(Player->Animations.Num(), 1) << "its clip's movie player ticks it";
  Tick(0.4f);
  EXPECT_EQ(Animation->AnimState, UIANIM_PlayingUntilTimeOut);
  // 0.4 + 0.1 = 0.5 s: reaching the time-out is enough.
  Tick(0.1f);
  EXPECT_EQ(Animation->AnimState, UIANIM_Idle) << "finished and reset";
  EXPECT_EQ(Player->Animations.Num(), 0);
  EXPECT_EQ(Animation->Clip, nullptr);
}

TEST_F(FAnimationFixture, ATweenWithoutItsCallbackEndsTwoTenthsAfterItsDuration) {
  auto* Tween = ConstructObject<UGloamUITweenAnimation>(UObject::GetTransientPackage());
  Tween->SetClip(Clip(L"box_mc"));
  Tween->TweenDuration = 0.5f;
  SetUIDataString(Tween->TweenProperties, TEXT("TweenType"), TEXT("linear"));  // nothing to tween
  EXPECT_FALSE(Tween->Play());
  // 0.5 s of tween and 0.2 s of margin, in which a late callback could still come.
  EXPECT_EQ(Tween->Duration, 0.7f);
  EXPECT_EQ(Tween->AnimState, UIANIM_PlayingUntilTimeOut);
  // Past the tween's own 0.5 s, but still inside the 0.7 s.
  Tick(0.6f);
  EXPECT_EQ(Tween->AnimState, UIANIM_PlayingUntilTimeOut);
  Tick(0.1f);
  EXPECT_EQ(Tween->AnimState, UIANIM_Idle);
}

TEST_F(FAnimationFixture, AGroupEndsOnItsLastChildAndOnlyTheGroupIsTicked) {
  auto* Group = ConstructObject<UGloamUIAnimationGroup>(UObject::GetTransientPackage());
  // Labels of 3, 6 and 15 frames; time-outs of 0.5, 1.0 and 0.25 s.
  UGloamUITimelineAnimation* Children[3] = {Timeline(Clip(L"a_mc", L"_Intro", 3, L"onEnd_CPP"), TEXT("_Intro"), 0.5f),
                                            Timeline(Clip(L"b_mc", L"_Intro", 6, L"onEnd_CPP"), TEXT("_Intro"), 1.f),
                                            Timeline(Clip(L"c_mc", L"_Intro", 15, L"onEnd_CPP"), TEXT("_Intro"), 0.25f)};
  for (UGloamUITimelineAnimation* Child : Children) Group->AddChild(Child);
  EXPECT_TRUE(Group->Play());
  EXPECT_FLOAT_EQ(Group->Duration, 1.2f) << "the longest child's time-out and 0.2 s";
  EXPECT_EQ(Group->PendingCount, 3);
  ASSERT_EQ(Player->Animations.Num(), 1);
  EXPECT_EQ(Player->Animations(0), Group) << "the children are the group's to time";
  // 8 frames are 0.27 s, past the first two labels and past the third child's 0.25 s.
  for (INT Frame = 0; Frame < 8; ++Frame) Tick(1.f / 30.f);
  EXPECT_EQ(Group->PendingCount, 1) << "the first two called back";
  EXPECT_EQ(Group->AnimState, UIANIM_Playing);
  // The third child's own time-out (0.25 s) passes without ending it.
  for (INT Frame = 0; Frame < 4; ++Frame) Tick(1.f / 30.f);
  EXPECT_EQ(Group->PendingCount, 1);
  // 16 frames in all are 0.53 s: past the third label's 0.5 s and far from the group's 1.2 s, so
  // only the callback can have ended it.
  for (INT Frame = 0; Frame < 4; ++Frame) Tick(1.f / 30.f);
  EXPECT_EQ(Group->AnimState, UIANIM_Idle) << "ended on the last child's callback";
  EXPECT_EQ(Group->Children.Num(), 0) << "reset empties it";
  EXPECT_EQ(Player->Animations.Num(), 0);
}

TEST_F(FAnimationFixture, AGroupWithAChildThatCannotStartEndsWithTheOthers) {
  auto* Group = ConstructObject<UGloamUIAnimationGroup>(UObject::GetTransientPackage());
  Group->AddChild(Timeline(Clip(L"a_mc", L"_Intro", 3, L"onEnd_CPP"), TEXT("_Intro"), 0.3f));
  // This clip has no timeline, so the label is not found.
  Group->AddChild(Timeline(Clip(L"b_mc"), TEXT("_Intro"), 0.3f));
  EXPECT_FALSE(Group->Play());
  EXPECT_EQ(Group->AnimState, UIANIM_PlayingUntilTimeOut);
  EXPECT_EQ(Group->PendingCount, 1) << "only the child that started is waited for";
  // 3 frames are 0.1 s, the length of the first child's label and less than its time-out of 0.3 s,
  // so its callback ends the group.
  for (INT Frame = 0; Frame < 3; ++Frame) Tick(1.f / 30.f);
  EXPECT_EQ(Group->AnimState, UIANIM_Idle);
}

}  // namespace
