// The file opener's URL rule and image map, and a movie's ExternalInterface calls.
#include "GFxFileOpener.h"
#include "GFxMovie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GFxFileOpenerTest, MovieURLsGoToTheGameDirectoryTheSharedLibraryOrBesideTheirMovie) {
  const FGFxFileOpener& Opener = FGFxFileOpener::Get();
  ASSERT_EQ(Opener.GetGameDirectory(), L"..\\..\\GloamGame\\");
  struct FCase {
    const wchar_t* Name;
    const wchar_t* Parent;
    const wchar_t* Expected;
  } const Cases[] = {
      {L"gamedir://Movies/Logos.swf", L"Menus/Main.swf", L"..\\..\\GloamGame\\Movies/Logos.swf"},
      {L"gamedir://Movies\\Sub/Logos.swf", L"", L"..\\..\\GloamGame\\Movies\\Sub/Logos.swf"},
      // Written in capitals the prefix is no prefix; the name counts as absolute all the same.
      {L"GAMEDIR://Movies/Logos.swf", L"", L"GAMEDIR://Movies/Logos.swf"},
      {L"C:\\Movies\\Logos.swf", L"Menus/Main.swf", L"C:\\Movies\\Logos.swf"},
      {L"/ package/GloamHUD/HUD.gfx", L"Menus/Main.swf", L"/ package/GloamHUD/HUD.gfx"},
      {L"", L"Menus/Main.swf", L""},
      {L"libs/UILibrary.swf", L"Menus/Main.swf", L"/ package/PROG_GUI_Library/Shared\\UILibrary.swf"},
      {L"a\\b:c/SharedLibrary.gfx", L"", L"/ package/PROG_GUI_Library/Shared\\SharedLibrary.gfx"},
      {L"sub/library.swf", L"Menus/Main.swf", L"Menus/sub/library.swf"},
      {L"Icons.swf", L"Main.swf", L"Icons.swf"},
  };
  for (const FCase& Case : Cases) {
    EXPECT_EQ(Opener.BuildMovieURL({Case.Name, Case.Parent}), Case.Expected) << std::wstring(Case.Name).size();
  }
}

TEST(GFxFileOpenerTest, ImageReferencesResolveThroughTheMapOnly) {
  FGFxFileOpener& Opener = FGFxFileOpener::Get();
  int First = 0, Second = 0;
  Opener.RegisterImage(L"Icons.Start", &First);
  Opener.RegisterImage(L"Icons.Start", &Second);
  EXPECT_EQ(Opener.ResolveImageReference(L"img://Icons.Start"), &Second) << "the later one replaces the earlier";
  EXPECT_EQ(Opener.ResolveImageReference(L"img://Icons.Back"), nullptr);
  EXPECT_EQ(Opener.ResolveImageReference(L"Icons.Start"), nullptr);
  Opener.ClearImages();
}

// Records the calls and answers "Echo" with its first argument.
class FRecordingInterface : public IGFxExternalInterface {
public:
  void Callback(FGFxMovie& Movie, const char* MethodName, const FGFxValue* Args, unsigned NumArgs) override {
    Names.push_back(MethodName);
    if (Names.back() == "Echo" && NumArgs > 0) Movie.SetExternalInterfaceRetVal(Args[0]);
  }
  std::vector<std::string> Names;
};

TEST(GFxExternalInterfaceTest, CallsReachTheHandlerAndALabelsEndCallsIt) {
  FGFxMovie Movie(L"Test.Movie");
  EXPECT_EQ(Movie.CallExternalInterface("Echo", {FGFxValue::MakeInteger(4)}).Type, GFXVALUE_Undefined) << "no handler";
  FRecordingInterface Handler;
  Movie.SetExternalInterface(&Handler);
  const FGFxValue Answer = Movie.CallExternalInterface("Echo", {FGFxValue::MakeInteger(4)});
  EXPECT_EQ(Answer.Type, GFXVALUE_Integer);
  EXPECT_EQ(Answer.Integer, 4);
  EXPECT_EQ(Movie.CallExternalInterface("Quiet").Type, GFXVALUE_Undefined) << "no answer set";

  FGFxDisplayObject* Clip = Movie.GetStage().AddChild(L"root1");
  Clip->SetTimeline(3, {FGFxFrameLabel{L"_Play", 1, 3, L"ExternalInterface.call:OnComplete"}});
  Clip->GotoAndPlayFrame(1);
  Movie.Advance(0.05f);
  EXPECT_EQ(Handler.Names, (std::vector<std::string>{"Echo", "Quiet"}));
  Movie.Advance(0.05f);
  EXPECT_EQ(Handler.Names, (std::vector<std::string>{"Echo", "Quiet", "OnComplete"}));
}

}  // namespace
