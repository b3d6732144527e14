#include "GFxMovie.h"

#include <gtest/gtest.h>

TEST(GFxMovie, VariablesAreFoundByPathFromTheStageAndMissingStepsGiveNone) {
  FGFxMovie Movie(L"Menu");
  FGFxDisplayObject* Ticker = Movie.GetStage().AddChild(L"infocast_mc");
  FGFxDisplayObject* Text = Ticker->AddChild(L"messageTxt_mc", L"TextField");
  EXPECT_EQ(Movie.GetVariable(L"infocast_mc"), Ticker);
  EXPECT_EQ(Movie.GetVariable(L"_root.infocast_mc.messageTxt_mc"), Text);
  EXPECT_EQ(Movie.GetVariable(L"_root"), &Movie.GetStage());
  for (const wchar_t* Missing : {L"nothing", L"infocast_mc.nothing", L"infocast_mc.", L".infocast_mc", L""})
    EXPECT_EQ(Movie.GetVariable(Missing), nullptr) << std::wstring(Missing).size();
  // A clip placed again under the same name replaces the old one.
  FGFxDisplayObject* Again = Movie.GetStage().AddChild(L"infocast_mc");
  EXPECT_EQ(Movie.GetVariable(L"infocast_mc"), Again);
  EXPECT_EQ(Movie.GetVariable(L"infocast_mc.messageTxt_mc"), nullptr);
}

TEST(GFxMovie, MembersKeepTheirTypeAndTheDisplayStateReadsThroughThem) {
  FGFxCallRecorder Recorder;
  FGFxDisplayObject Clip(L"clip");
  EXPECT_TRUE(Clip.IsVisible());
  EXPECT_EQ(Clip.GetFloat(L"x"), 0.f);
  Clip.SetX(12.5f);
  Clip.SetVisible(false);
  Clip.SetString(L"name", L"n");
  Clip.SetText(L"hello");
  EXPECT_EQ(Clip.GetX(), 12.5f);
  EXPECT_FALSE(Clip.IsVisible());
  EXPECT_EQ(Clip.GetText(), L"hello");
  // A string read as a number, or a number as a string, is undefined.
  EXPECT_EQ(Clip.GetFloat(L"name"), 0.f);
  EXPECT_EQ(Clip.GetString(L"x"), L"");
  ASSERT_EQ(Clip.GetCalls().size(), 4u);
  EXPECT_EQ(Clip.GetCalls().back().Operation, L"SetText");
}

TEST(GFxMovie, WithoutARecorderAnObjectSetEveryFrameKeepsOnlyItsMembers) {
  FGFxDisplayObject Clip(L"clip");
  for (int Frame = 0; Frame < 10000; ++Frame) {
    Clip.SetX((float)Frame);
    Clip.SetText(L"tick");
  }
  EXPECT_TRUE(Clip.GetCalls().empty());
  EXPECT_EQ(Clip.GetX(), 9999.f);
  EXPECT_EQ(Clip.GetText(), L"tick");
}
