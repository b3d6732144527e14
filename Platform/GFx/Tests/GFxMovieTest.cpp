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

namespace {

// Counts its calls and answers its argument count.
struct FCountingFunction : IGFxFunction {
  int Calls = 0;
  FGFxValue Call(FGFxDisplayObject&, const std::vector<FGFxValue>& Args) override {
    ++Calls;
    return FGFxValue::MakeNumber((float)Args.size());
  }
};

// A source whose every movie file holds one clip "content_mc"; none for an empty address.
struct FOneClipSource : IGFxMovieSource {
  int Loads = 0;
  bool LoadMovieFile(const std::wstring& Address, FGFxMovie&, FGFxDisplayObject& Into) override {
    if (Address.empty()) return false;
    ++Loads;
    Into.AddChild(L"content_mc");
    return true;
  }
};

}  // namespace

TEST(GFxMovie, InvokesRecordTheirArgumentsAndAMemberFunctionAnswersInsteadOfTheKit) {
  FGFxCallRecorder Recorder;
  FGFxMovie Movie(L"HUD");
  FGFxDisplayObject* Clip = Movie.GetStage().AddChild(L"clip_mc");
  auto Function = std::make_shared<FCountingFunction>();
  Clip->Set(L"onIntroFinished", FGFxValue::MakeFunction(Function));
  const FGFxValue Answer = Clip->Invoke(L"onIntroFinished", {FGFxValue::MakeNumber(1.f), FGFxValue::MakeString(L"a")});
  EXPECT_EQ(Function->Calls, 1);
  EXPECT_EQ(Answer.AsNumber(), 2.f);
  const FGFxValue Unknown = Clip->Invoke(L"playSound", {FGFxValue::MakeString(L"click")});
  EXPECT_EQ(Unknown.Type, GFXVALUE_Undefined) << "a method nobody answers is undefined";
  ASSERT_FALSE(Clip->GetCalls().empty());
  const FGFxDisplayObject::FCall& Last = Clip->GetCalls().back();
  EXPECT_EQ(Last.Operation, L"Invoke");
  EXPECT_EQ(Last.Member, L"playSound");
  ASSERT_EQ(Last.Args.size(), 1u);
  EXPECT_EQ(Last.Args[0].String, L"click");
}

TEST(GFxMovie, ListenersHearTheirEventOnceAndGoWhenRemoved) {
  FGFxMovie Movie;
  FGFxDisplayObject* Info = Movie.CreateObject(L"flash.display.LoaderInfo");
  auto First = std::make_shared<FCountingFunction>(), Second = std::make_shared<FCountingFunction>();
  Info->AddEventListener(L"complete", FGFxValue::MakeFunction(First));
  Info->AddEventListener(L"complete", FGFxValue::MakeFunction(Second));
  Info->DispatchEvent(L"complete");
  Info->DispatchEvent(L"unload");
  EXPECT_EQ(First->Calls, 1);
  EXPECT_EQ(Second->Calls, 0) << "one listener per event: the first stays";
  Info->RemoveEventListener(L"complete");
  Info->DispatchEvent(L"complete");
  EXPECT_EQ(First->Calls, 1);
  EXPECT_FALSE(Info->HasEventListener(L"complete"));
}

TEST(GFxMovie, DisplayPropertiesTakeTheNamesOfEitherScriptVersion) {
  struct FCase {
    int Version;
    const wchar_t* Member;
    float Value;
    float X, XScale;
    bool bVisible;
  };
  const FCase Cases[] = {
      {3, L"x", 12.f, 12.f, 100.f, true},        {2, L"_x", 12.f, 12.f, 100.f, true},
      {3, L"scaleX", 0.5f, 0.f, 50.f, true},     {2, L"_xscale", 50.f, 0.f, 50.f, true},
      {3, L"visible", 0.f, 0.f, 100.f, false},   {2, L"_visible", 0.f, 0.f, 100.f, false},
  };
  for (const FCase& Case : Cases) {
    FGFxMovie Movie;
    Movie.ActionScriptVersion = Case.Version;
    FGFxDisplayObject* Clip = Movie.GetStage().AddChild(L"clip_mc");
    if (std::wstring(Case.Member).find(L"visible") != std::wstring::npos) Clip->SetBool(Case.Member, false);
    else Clip->SetFloat(Case.Member, Case.Value);
    EXPECT_EQ(Clip->GetX(), Case.X) << Case.Member;
    EXPECT_EQ(Clip->GetXScale(), Case.XScale) << Case.Member;
    EXPECT_EQ(Clip->IsVisible(), Case.bVisible) << Case.Member;
  }
  // A plain object keeps what it is given.
  FGFxMovie Movie;
  FGFxDisplayObject* Props = Movie.CreateObject(L"Object");
  Props->SetFloat(L"scaleX", 0.5f);
  EXPECT_EQ(Props->GetFloat(L"scaleX"), 0.5f);
}

TEST(GFxMovie, GlobalsClassStaticsArraysAndPointsAreTheMoviesOwn) {
  FGFxMovie Movie;
  Movie.GetGlobal().SetFloat(L"gameMode", 2.f);
  ASSERT_TRUE(Movie.GetVariable(L"_global"));
  EXPECT_EQ(Movie.GetVariable(L"_global")->GetFloat(L"gameMode"), 2.f);
  FGFxDisplayObject* Extensions = Movie.GetDefinitionByName(L"gloam.utils.GloamExtensions");
  ASSERT_TRUE(Extensions);
  Extensions->SetBool(L"MouseKeyboardActive", true);
  EXPECT_EQ(Movie.GetDefinitionByName(L"gloam.utils.GloamExtensions"), Extensions) << "one class object per class";

  FGFxDisplayObject* List = Movie.CreateObject(L"Array");
  ASSERT_TRUE(List->IsArray());
  List->SetElement(2, FGFxValue::MakeNumber(7.f));
  EXPECT_EQ(List->NumElements(), 3);
  EXPECT_EQ(List->GetFloat(L"length"), 3.f);
  EXPECT_EQ(List->GetElement(0).Type, GFXVALUE_Undefined);
  List->Invoke(L"push", {FGFxValue::MakeNumber(1.f)});
  EXPECT_EQ(List->NumElements(), 4);
  EXPECT_EQ(List->GetElement(5).Type, GFXVALUE_Undefined) << "past the end";

  FGFxDisplayObject* Point = Movie.CreateObject(L"flash.geom.Point", {FGFxValue::MakeNumber(3.f), FGFxValue::MakeNumber(4.f)});
  EXPECT_EQ(Point->GetFloat(L"x"), 3.f);
  EXPECT_EQ(Point->GetFloat(L"y"), 4.f);
  // Through a parent at (100, 50) scaled to half: the clip's (10, 10) is the stage's (105, 55).
  FGFxDisplayObject* Parent = Movie.GetStage().AddChild(L"parent_mc");
  Parent->SetFloat(L"x", 100.f);
  Parent->SetFloat(L"y", 50.f);
  Parent->SetFloat(L"_xscale", 50.f);
  Parent->SetFloat(L"_yscale", 50.f);
  FGFxDisplayObject* Child = Parent->AddChild(L"child_mc");
  const FGFxValue Global = Child->Invoke(L"localToGlobal", {FGFxValue::MakeObject(Movie.CreateObject(
                                                                 L"flash.geom.Point", {FGFxValue::MakeNumber(10.f), FGFxValue::MakeNumber(10.f)}))});
  ASSERT_EQ(Global.Type, GFXVALUE_Object);
  EXPECT_FLOAT_EQ(Global.Object->GetFloat(L"x"), 105.f);
  EXPECT_FLOAT_EQ(Global.Object->GetFloat(L"y"), 55.f);
}

TEST(GFxMovie, AttachMoviePlacesTheSymbolAtItsDepthAndKeepsAChildOfThatName) {
  FGFxMovie Movie;
  FGFxSymbol Stacker;
  Stacker.Clips = {L"bg_mc", L"items_mc.first_mc"};
  Stacker.Members = {{L"width", 240.f}};
  Movie.AddSymbol(L"MenuStacker", Stacker);
  FGFxDisplayObject& Stage = Movie.GetStage();
  Stage.AddChild(L"below_mc");
  FGFxDisplayObject* Container = Stage.AttachMovie(L"MenuStacker", L"stack_mc", -1);
  ASSERT_TRUE(Container);
  EXPECT_TRUE(Container->FindPath(L"items_mc.first_mc"));
  EXPECT_EQ(Container->GetFloat(L"width"), 240.f);
  EXPECT_GT(Container->GetDepth(), Stage.GetChild(L"below_mc")->GetDepth()) << "-1 is above every child";
  EXPECT_EQ(Stage.AttachMovie(L"Other", L"stack_mc"), Container) << "the name is taken: the child is kept";
  FGFxDisplayObject* Plain = Stage.AttachMovie(L"NoSuchSymbol", L"plain_mc");
  ASSERT_TRUE(Plain);
  EXPECT_EQ(Plain->NumChildren(), 0);
  EXPECT_TRUE(Stage.RemoveChild(L"stack_mc"));
  EXPECT_FALSE(Stage.RemoveChild(L"stack_mc"));
}

TEST(GFxMovie, AdvancePlaysALabelToItsEndAndCallsItsMemberOnce) {
  FGFxMovie Movie;
  FGFxSymbol Prompt;
  Prompt.TotalFrames = 20;
  Prompt.Labels = {{L"_Intro", 1, 10, L"onIntroFinished"}, {L"_Flash", 11, 5, L""}};
  Movie.AddSymbol(L"ContextualActionInWorld", Prompt);
  FGFxDisplayObject* Clip = Movie.GetStage().AttachMovie(L"ContextualActionInWorld", L"prompt_mc");
  auto Finished = std::make_shared<FCountingFunction>();
  Clip->Set(L"onIntroFinished", FGFxValue::MakeFunction(Finished));
  EXPECT_EQ(Clip->GetFloat(L"totalFrames"), 20.f);
  Clip->GotoAndPlay(L"_Intro");
  EXPECT_TRUE(Clip->IsPlaying());
  // Ten frames at 30 a second: a third of a second, counted in whole frames.
  for (int Frame = 0; Frame < 8; ++Frame) Movie.Advance(1.f / 30.f);
  EXPECT_EQ(Finished->Calls, 0);
  for (int Frame = 0; Frame < 4; ++Frame) Movie.Advance(1.f / 30.f);
  EXPECT_EQ(Finished->Calls, 1);
  EXPECT_FALSE(Clip->IsPlaying()) << "stopped at the label's last frame";
  EXPECT_EQ(Clip->GetCurrentFrame(), 10);
  Movie.Advance(1.f);
  EXPECT_EQ(Finished->Calls, 1);
  // A label without a member just stops; one the clip lacks leaves the playhead.
  Clip->GotoAndPlay(L"_Flash");
  Movie.Advance(1.f);
  EXPECT_EQ(Clip->GetCurrentFrame(), 15);
  Clip->GotoAndPlay(L"_Missing");
  EXPECT_EQ(Clip->GetCurrentFrame(), 15);
  Clip->GotoAndStopFrame(3);
  EXPECT_EQ(Clip->GetFloat(L"currentFrame"), 3.f);
}

TEST(GFxMovie, ALoaderLoadsOnTheNextAdvanceAndAnUnloadBeforeItDropsTheLoad) {
  FGFxMovie Movie;
  FOneClipSource Source;
  Movie.SetSource(&Source);
  FGFxDisplayObject* Loader = Movie.GetStage().AttachMovie(L"flash.display.Loader", L"loader_mc");
  const FGFxValue* Info = Loader->Find(L"contentLoaderInfo");
  ASSERT_TRUE(Info && Info->Type == GFXVALUE_Object);
  auto Complete = std::make_shared<FCountingFunction>();
  Info->Object->AddEventListener(L"complete", FGFxValue::MakeFunction(Complete));
  FGFxDisplayObject* Request = Movie.CreateObject(L"flash.net.URLRequest", {FGFxValue::MakeString(L"/ package/GloamHUD/Reticule.gfx")});
  Loader->Invoke(L"load", {FGFxValue::MakeObject(Request)});
  EXPECT_EQ(Movie.NumPendingLoads(), 1);
  EXPECT_FALSE(Loader->GetChild(L"content_mc")) << "nothing before the movie advances";
  Movie.Advance(0.f);
  EXPECT_EQ(Complete->Calls, 1);
  EXPECT_TRUE(Loader->GetChild(L"content_mc")) << "the loaded movie's clips are the loader's";
  EXPECT_EQ(Info->Object->GetString(L"url"), L"/ package/GloamHUD/Reticule.gfx");

  Loader->Invoke(L"load", {FGFxValue::MakeObject(Request)});
  Loader->Invoke(L"unloadAndStop", {FGFxValue::MakeBoolean(true)});
  EXPECT_EQ(Movie.NumPendingLoads(), 0);
  Movie.Advance(0.f);
  EXPECT_EQ(Source.Loads, 1);
}

namespace {

// A source whose movie files load as the loader's "content".
struct FContentSource : IGFxMovieSource {
  bool LoadMovieFile(const std::wstring&, FGFxMovie&, FGFxDisplayObject& Into) override {
    Into.AddChild(L"content");
    return true;
  }
};

}  // namespace

TEST(GFxMovie, ALoaderMadeByCodeLoadsOffTheTreeAndAddChildAndRemoveChildMoveItWithoutFreeingIt) {
  FGFxMovie Movie;
  FContentSource Source;
  Movie.SetSource(&Source);
  FGFxDisplayObject* Holder = Movie.GetStage().AddChild(L"holder_mc");
  FGFxDisplayObject* Loader = Movie.CreateObject(L"flash.display.Loader");
  const FGFxValue* Info = Loader->Find(L"contentLoaderInfo");
  ASSERT_TRUE(Info && Info->Type == GFXVALUE_Object);
  auto Complete = std::make_shared<FCountingFunction>();
  auto Unload = std::make_shared<FCountingFunction>();
  Info->Object->AddEventListener(L"complete", FGFxValue::MakeFunction(Complete));
  Info->Object->AddEventListener(L"unload", FGFxValue::MakeFunction(Unload));
  Loader->Invoke(L"load", {FGFxValue::MakeObject(Movie.CreateObject(L"flash.net.URLRequest", {FGFxValue::MakeString(L"a.swf")}))});
  Movie.Advance(0.f);
  EXPECT_EQ(Complete->Calls, 1) << "out of the display tree, as a script's loader";
  ASSERT_TRUE(Loader->GetChild(L"content"));

  EXPECT_EQ(Holder->Invoke(L"addChild", {FGFxValue::MakeObject(Loader)}).Object, Loader);
  EXPECT_EQ(Loader->GetParent(), Holder);
  EXPECT_EQ(Holder->Invoke(L"addChild", {FGFxValue::MakeObject(Holder)}).Type, GFXVALUE_Undefined) << "not into itself";
  Holder->Invoke(L"removeChild", {FGFxValue::MakeObject(Loader)});
  EXPECT_EQ(Holder->NumChildren(), 0);
  EXPECT_FALSE(Loader->GetParent());
  Loader->Invoke(L"unloadAndStop", {FGFxValue::MakeBoolean(true)});
  EXPECT_EQ(Unload->Calls, 1) << "the removed loader lives on and unloads";

  // A list's data provider is an array whose "invalidate" is the list's.
  FGFxDisplayObject* Provider = Movie.CreateObject(L"scaleform.clik.data.DataProvider");
  EXPECT_TRUE(Provider->IsArray());
  Provider->SetElement(1, FGFxValue::MakeInteger(4));
  EXPECT_EQ(Provider->NumElements(), 2);
  EXPECT_EQ(Provider->GetFloat(L"length"), 2.f);
}
