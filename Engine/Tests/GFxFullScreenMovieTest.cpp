// The full-screen movies' ActionScript bridge, the start-up sequence, the loading bar and the
// saving indicator, and the UI kit's viewports on the PC's surfaces.
#include "GFxFileOpener.h"
#include "GFxFullScreenMovie.h"
#include "GFxInputIcons.h"
#include "GFxMovie.h"
#include "GFxViewports.h"
#include "LoadingProgressTracker.h"
#include "PlatformSave.h"
#include "RenderingThread.h"
#include "ScopedEngineConfig.h"
#include "TestPortServices.h"
#include "UnConfig.h"
#include "UnGFxObjects.h"
#include "UnGameViewportClient.h"
#include "UnLocalize.h"
#include "UnMoviePlayer.h"
#include "UnPackage.h"
#include "UnStringConv.h"
#include "GameContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Plays small movies built in memory on the full-screen player and reads back clip frames, labels,
// draw records and log lines. FullScreenMovieTest builds the movies anew for each of its tests,
// while the viewport tests stand alone and some of them put their own display regions in the
// port's place. Much of the state is global: the player, the start-up flag, the load tracker, the
// pending saves and the localisation paths. Whatever a test changes there has to be put back, or a
// later test starts from its leftovers; the fixture's TearDown does this for the player, the flag
// and the saves.
std::string Narrow(const std::wstring& _Text) { return std::string(*appFromWide(_Text)); }

// Localisation of the tests' own: a key in both sections and one in a section of its own.
class FMovieTexts {
public:
  // Can only be constructed while a test runs, since the directory is named after the current
  // test. An unset or empty GLOAM_TEST_ROOT falls back to /tmp.
  FMovieTexts() {
    const char* Base = std::getenv("GLOAM_TEST_ROOT");
    Root = std::filesystem::path(Base && *Base ? Base : "/tmp") / "fullscreenmovie" /
           testing::UnitTest::GetInstance()->current_test_info()->name();
    // Clears what an interrupted run may have left, so that only the file written below is read.
    std::filesystem::remove_all(Root);
    std::filesystem::create_directories(Root / "INT");
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // paths are switched to it. Menu_Confirm has a different text in each of two sections, which
    // lets a result tell where it was read.
    std::ofstream(Root / "INT/Tst_Global_UI.INT")
        << "[595af49f-71d0-4af8-882d-61c5270c995b_txt]\nMenu_Confirm=Confirm\n"
        << "[Other_txt]\nMenu_Confirm=Other confirm\n"
        << "[5767f1e0-adb7-4c4f-be16-d5bed3ae2e61_txt]\nJump=Leap\n";
    Saved = appGetLocalizationPaths();
    appSetLocalizationPaths(TArray<FString>{FString(Root.generic_string().c_str())});
  }
  ~FMovieTexts() {
    // The paths go back first, so they do not point at a directory that has been deleted.
    appSetLocalizationPaths(Saved);
    std::filesystem::remove_all(Root);
  }

private:
  std::filesystem::path Root;
  TArray<FString> Saved;
};

class FullScreenMovieTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NE(GFullScreenMovie->GetGame(), nullptr) << "the engine's extensions install the game's part";
    // Cleared here as well as in TearDown, because the viewport tests use the same global player
    // without this fixture.
    GFullScreenMovie->Reset();
    GStartupSequenceFlag = 0;
    // The package name is the first half of the paths played below, such as
    // FullScreenMovieTest.Logos.
    Package = UPackage::CreatePackage(TEXT("FullScreenMovieTest"));
    // A loading movie: its bar of 52 frames and its saving indicator.
    UGFxMovieDefinition* Loading = ConstructObject<UGFxMovieDefinition>(Package, FName(TEXT("Loading")));
    // An entry is a clip's path and, after the colon, the symbol that gives the clip its frames
    // and labels.
    Loading->Clips = {TEXT("root1"), TEXT("root1.loadBar_mc:Bar"), TEXT("root1.Saving_mc:Saving")};
    FGFxSymbolDefinition Bar;
    Bar.Name = TEXT("Bar");
    Bar.TotalFrames = 52;
    FGFxSymbolDefinition Saving;
    Saving.Name = TEXT("Saving");
    Saving.TotalFrames = 40;
    Saving.Labels = {FGFxFrameLabelDefinition{TEXT("intro"), 1, 10, TEXT("")},
                     FGFxFrameLabelDefinition{TEXT("outro"), 21, 10, TEXT("")}};
    Loading->Symbols = {Bar, Saving};
    // A start-up movie whose last of 30 frames calls "OnComplete".
    UGFxMovieDefinition* Logos = ConstructObject<UGFxMovieDefinition>(Package, FName(TEXT("Logos")));
    Logos->Clips = {TEXT("root1:Logos")};
    FGFxSymbolDefinition Timeline;
    Timeline.Name = TEXT("Logos");
    Timeline.TotalFrames = 30;
    Timeline.Labels = {FGFxFrameLabelDefinition{TEXT("_Logos"), 1, 30, TEXT("ExternalInterface.call:OnComplete")}};
    Logos->Symbols = {Timeline};
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT skips its own clean-up, so the movie, the flag and any
    // saves still counted as pending are cleared here.
    GFullScreenMovie->Reset();
    GStartupSequenceFlag = 0;
    while (UPlatformSave::GetPendingSaveCount() > 0) UPlatformSave::CountPendingSave(-1);
  }
  // Calls through the fixture's own Movie, not the one the player shows; the test has to set the
  // external interface on it first.
  FGFxValue Call(const char* _Name, std::vector<FGFxValue> _Args = {}) {
    return Movie.CallExternalInterface(_Name, _Args);
  }
  // Valid only while a movie with a root1.loadBar_mc clip is playing.
  FGFxDisplayObject* Bar() const { return GFullScreenMovie->GetMovie()->GetVariable(L"root1.loadBar_mc"); }

  // As members, these two are constructed before SetUp and destroyed after TearDown, so they cover
  // the whole test.
  FTestPortServices Port;
  FScopedEngineConfig Config;
  UPackage* Package = nullptr;
  FGFxMovie Movie;
};

TEST_F(FullScreenMovieTest, TranslateReadsTheSectionOnlyAsTheOnlySecondArgument) {
  FMovieTexts Texts;
  Movie.SetExternalInterface(GFullScreenMovie->GetExternalInterface());
  const FGFxValue Key = FGFxValue::MakeString(L"Menu_Confirm");
  const FGFxValue Other = FGFxValue::MakeString(L"Other_txt");
  const FGFxValue Empty = FGFxValue::MakeString(L"");
  // The section counts only when there are exactly two arguments and the second is a non-empty
  // text: {Key, Other} reads Other_txt, while {Key, Other, Other} goes back to the section written
  // first in the file. A missing key is answered with "?" and the key, and a first argument that
  // is no text with "?" alone.
  struct FCase {
    std::vector<FGFxValue> Args;
    const char* Expected;
  } const Cases[] = {
      {{Key}, "Confirm"},
      {{Key, Empty}, "Confirm"},
      {{Key, Other}, "Other confirm"},
      {{Key, Other, Other}, "Confirm"},
      // A section that is no text counts as none.
      {{Key, FGFxValue::MakeInteger(3)}, "Confirm"},
      {{FGFxValue::MakeString(L"Missing")}, "?Missing"},
      {{FGFxValue::MakeNumber(2.f)}, "?"},
  };
  for (const FCase& Case : Cases) {
    const FGFxValue Result = Call("Translate", Case.Args);
    ASSERT_EQ(Result.Type, GFXVALUE_String);
    EXPECT_EQ(Narrow(Result.String), Case.Expected) << Case.Args.size() << " arguments";
  }
  EXPECT_EQ(Call("Translate").Type, GFXVALUE_Undefined) << "no argument, no answer";
  EXPECT_EQ(Call("translate", {Key}).Type, GFXVALUE_Undefined) << "names match in their case";
  EXPECT_EQ(Call("Translate2", {Key}).Type, GFXVALUE_Undefined);
}

TEST_F(FullScreenMovieTest, TheOtherCallsAnswerFromTheEngineAndTheRegionOnlyWithAService) {
  Movie.SetExternalInterface(GFullScreenMovie->GetExternalInterface());
  const FGFxValue Revisit = Call("GetCurrentHubRevisitIndex");
  EXPECT_EQ(Revisit.Type, GFXVALUE_Integer);
  EXPECT_EQ(Revisit.Integer, 0) << "no world: the first revisit";
  EXPECT_EQ(Narrow(Call("GetPlatformName").String), "PC");
  const FGFxValue Buffer = Call("GetVideoBufferTime");
  EXPECT_EQ(Buffer.Type, GFXVALUE_Number);
  EXPECT_TRUE(Buffer.Number == 1.f || Buffer.Number == 5.f);
  EXPECT_EQ(Call("GetRegion").Type, GFXVALUE_Undefined) << "no region service: no answer";
  {
    // With a service registered, the call that had no answer above returns the text the service
    // wrote to _Out. The block keeps the registration to this one check.
    FHookRegistration Service = FGFxFullScreenMovieExternalInterface::RegionServices.Add([](FString& _Out) {
      _Out = TEXT("JP");
      return true;
    });
    EXPECT_EQ(Narrow(Call("GetRegion").String), "JP");
  }
  INT Maps = 0;
  // The hook is handed the movie that made the call, here the fixture's own; the call itself gives
  // no answer to the movie.
  FHookRegistration Map = FGFxFullScreenMovieExternalInterface::OnInitControlScheme.Add([&](FGFxMovie& _Movie) {
    EXPECT_EQ(&_Movie, &Movie);
    ++Maps;
  });
  EXPECT_EQ(Call("InitControlScheme").Type, GFXVALUE_Undefined);
  EXPECT_EQ(Maps, 1);
}

TEST_F(FullScreenMovieTest, TheStartupMoviePlaysTheFirstEntryAndEndsOnceOnItsLastFrameOrAKey) {
  FConfigSection* Section = GConfig->GetSectionPrivate(TEXT("FullScreenMovie"), TRUE, FALSE, GEngineIni);
  // Three entries under one key: the empty one is passed over, Logos plays, and Loading does not
  // follow, since the sequence is over when Logos ends.
  Section->Add(TEXT("StartupMovies"), TEXT(""));
  Section->Add(TEXT("StartupMovies"), TEXT("FullScreenMovieTest.Logos"));
  Section->Add(TEXT("StartupMovies"), TEXT("FullScreenMovieTest.Loading"));
  BeginStartupSequence();
  ASSERT_TRUE(GFullScreenMovie->IsMoviePlaying(MM_Startup));
  EXPECT_EQ(GFullScreenMovie->GetCurrentMovie(), FString(TEXT("FullScreenMovieTest.Logos"))) << "the first non-empty one";
  EXPECT_EQ(GStartupSequenceFlag, 1);
  // After 28 ticks the 30-frame movie is still playing and nothing has been logged; three more, 31
  // in all, take it over its last frame.
  for (INT Frame = 0; Frame < 28; ++Frame) GFullScreenMovie->Tick(1.f / 30.f);
  EXPECT_TRUE(GFullScreenMovie->IsMoviePlaying(MM_Startup));
  EXPECT_EQ(Port.LinesTagged(TEXT("FullScreenMovie")).Num(), 0);
  for (INT Frame = 0; Frame < 3; ++Frame) GFullScreenMovie->Tick(1.f / 30.f);
  EXPECT_FALSE(GFullScreenMovie->IsMoviePlaying()) << "the last frame calls OnComplete";
  EXPECT_EQ(GStartupSequenceFlag, 0);
  // A key or another "OnComplete" afterwards does nothing more, even from a movie that plays the
  // logos again as a loading movie.
  ASSERT_TRUE(GFullScreenMovie->PlayMovie(MM_LoadMap, TEXT("FullScreenMovieTest.Logos")));
  EXPECT_FALSE(GFullScreenMovie->InputKey());
  // Sent by hand from the loading movie. With no start-up sequence under way it must neither stop
  // this movie nor log a second line.
  GFullScreenMovie->GetMovie()->CallExternalInterface("OnComplete");
  EXPECT_TRUE(GFullScreenMovie->IsMoviePlaying(MM_LoadMap));
  // Clears the player for the second sequence below.
  GFullScreenMovie->StopMovieNow();

  // A key of the game viewport ends it the same way, and the key goes on.
  BeginStartupSequence();
  ASSERT_TRUE(GFullScreenMovie->IsMoviePlaying(MM_Startup));
  UGameViewportClient* Client = ConstructObject<UGameViewportClient>(UObject::GetTransientPackage());
  // The release alone ends the movie, and the false result means that the viewport did not swallow
  // the key. The press after it finds no movie to end.
  EXPECT_FALSE(Client->InputKey(nullptr, 0, FName(TEXT("SpaceBar")), IE_Released));
  EXPECT_FALSE(GFullScreenMovie->IsMoviePlaying());
  EXPECT_FALSE(Client->InputKey(nullptr, 0, FName(TEXT("SpaceBar")), IE_Pressed));
  const TArray<FString> Lines = Port.LinesTagged(TEXT("FullScreenMovie"));
  // One line from the sequence that ran to its last frame and one from the sequence ended by the
  // key; the stray "OnComplete" in between added none.
  ASSERT_EQ(Lines.Num(), 2) << "one line per sequence";
  EXPECT_EQ(Lines[0], FString(TEXT("Startup sequence completed.")));

  // A benchmark shows none; nor does a movie the content lacks (it could never end).
  Port.bBenchmarkRun = TRUE;
  BeginStartupSequence();
  EXPECT_FALSE(GFullScreenMovie->IsMoviePlaying());
  Port.bBenchmarkRun = FALSE;
  // The earlier entries have to go first, or Logos would still be the first non-empty one and
  // would play instead of the missing movie.
  GConfig->EmptySection(TEXT("FullScreenMovie"), GEngineIni);
  GConfig->GetSectionPrivate(TEXT("FullScreenMovie"), TRUE, FALSE, GEngineIni)->Add(TEXT("StartupMovies"), TEXT("Nowhere.Logos"));
  BeginStartupSequence();
  EXPECT_FALSE(GFullScreenMovie->IsMoviePlaying());
  EXPECT_EQ(GStartupSequenceFlag, 0);
}

// The frames the bar was sent to since the recorder started.
std::vector<int> BarFrames(const FGFxDisplayObject& _Bar) {
  std::vector<int> Frames;
  // Only the jumps to a frame count; other recorded operations are passed over.
  for (const FGFxDisplayObject::FCall& Call : _Bar.GetCalls())
    if (Call.Operation == L"GotoAndStopI") Frames.push_back(Call.Value.Integer);
  return Frames;
}

// A tracked load of the test map (12 packages expected) with that many finished.
void TrackLoad(INT _Finished) {
  FLoadingProgressTracker& Tracker = GetLoadingProgressTracker();
  // Drops what an earlier load had counted, so that the progress depends on _Finished alone.
  Tracker.ResetForGameFlow();
  Tracker.BeginMapLoadTracking(TEXT("GloamTestMap"));
  for (INT Index = 0; Index < _Finished; ++Index) {
    // Each package is queued and finished at once, so a _Finished of 6 leaves the tracker at 6 of
    // the 12 expected.
    Tracker.NotePackageQueued(0);
    Tracker.NotePackageFinished(0);
  }
}

TEST_F(FullScreenMovieTest, TheBarFollowsTheTrackerNeverGoesBackAndCompletesInThreeFramesBeforeTheStop) {
  // Has to exist before the first draw, or BarFrames would have nothing to read.
  FGFxCallRecorder Recorder;
  // Untracked (-1): hidden, and the bar's progress stays negative.
  GetLoadingProgressTracker().ResetForGameFlow();
  GetLoadingProgressTracker().BeginMapLoadTracking(nullptr);
  ASSERT_TRUE(GFullScreenMovie->PlayMovie(MM_LoadMap, TEXT("FullScreenMovieTest.Loading")));
  ASSERT_NE(GFullScreenMovie->GetMovie(), nullptr);
  GFullScreenMovie->DrawFrame(1.f / 60.f);
  EXPECT_LT(GetLoadingOverlayState().mBarProgress, 0.f);
  EXPECT_EQ(Bar()->GetFloat(L"alpha"), 0.f);
  EXPECT_TRUE(BarFrames(*Bar()).empty());

  // Half the load: 0.475, frame 25.
  TrackLoad(6);
  GFullScreenMovie->DrawFrame(1.f / 60.f);
  // 6 of 12 packages is 0.5, and 0.5 * 0.95 = 0.475. On a bar of 52 frames that is 1 + 0.475 * 51
  // = 25.2, frame 25.
  EXPECT_FLOAT_EQ(GetLoadingOverlayState().mBarProgress, 0.475f);
  EXPECT_EQ(Bar()->GetCurrentFrame(), 25);
  EXPECT_EQ(Bar()->GetFloat(L"alpha"), 1.f);
  // The tracker falls back (an untracked load): the bar stays.
  GetLoadingProgressTracker().ResetForGameFlow();
  GetLoadingProgressTracker().BeginMapLoadTracking(nullptr);
  GFullScreenMovie->DrawFrame(1.f / 60.f);
  // The tracker has no progress to give now, yet the bar holds the highest value it has shown.
  EXPECT_FLOAT_EQ(GetLoadingOverlayState().mBarProgress, 0.475f);
  EXPECT_EQ(Bar()->GetCurrentFrame(), 25);

  // All of it: 0.95 at most, frame 49.
  TrackLoad(12);
  GFullScreenMovie->DrawFrame(1.f / 60.f);
  // Even with every package finished the last 0.05 stays open; the stop below fills it.
  EXPECT_FLOAT_EQ(GetLoadingOverlayState().mBarProgress, 0.95f);
  EXPECT_EQ(Bar()->GetCurrentFrame(), 49);

  // The stop: about 0.0168 a frame, full on the third, then the movie stops.
  struct FWatch : IFullScreenMovieGame {
    // The game's own part, to which Watch passes each call on.
    IFullScreenMovieGame* Real = nullptr;
    std::vector<int> Frames;
    UBOOL CompleteBeforeStop(FFullScreenMovie& _Player) override {
      // The real step runs first, so the frame recorded is the one this step moved the bar to. Its
      // result is returned unchanged, because it tells the player whether to go on waiting.
      const UBOOL bDone = Real->CompleteBeforeStop(_Player);
      Frames.push_back(_Player.GetMovie()->GetVariable(L"root1.loadBar_mc")->GetCurrentFrame());
      return bDone;
    }
  } Watch;
  // Real has to be set before Watch is installed, as Watch calls through it. It is put back right
  // after the stop because Watch is a local, and the global player would otherwise keep a pointer
  // to it.
  Watch.Real = GFullScreenMovie->GetGame();
  GFullScreenMovie->SetGame(&Watch);
  GFullScreenMovie->StopMovie();
  GFullScreenMovie->SetGame(Watch.Real);
  // The first step gives 0.95 + 0.0168 = 0.9668, and 1 + 0.9668 * 51 = 50.3 is frame 50. The
  // second gives 51, the third reaches 1 and frame 52, and a fourth call still at 52 is the last
  // before the movie stops.
  EXPECT_EQ(Watch.Frames, (std::vector<int>{50, 51, 52, 52}));
  EXPECT_FALSE(GFullScreenMovie->IsMoviePlaying());
  EXPECT_FLOAT_EQ(GetLoadingOverlayState().mBarProgress, 1.f);
  // The tracker is global and the fixture does not reset it.
  GetLoadingProgressTracker().ResetForGameFlow();
}

TEST_F(FullScreenMovieTest, TheBarTakesTheClipsFrameCountAndNeverGoesPastItsLastFrame) {
  UGFxMovieDefinition* Short = ConstructObject<UGFxMovieDefinition>(Package, FName(TEXT("Short")));
  Short->Clips = {TEXT("root1"), TEXT("root1.loadBar_mc:ShortBar")};
  FGFxSymbolDefinition ShortBar;
  ShortBar.Name = TEXT("ShortBar");
  // A length other than 52, so that a frame count fixed in the code would show.
  ShortBar.TotalFrames = 11;
  Short->Symbols = {ShortBar};
  ASSERT_TRUE(GFullScreenMovie->PlayMovie(MM_LoadMap, TEXT("FullScreenMovieTest.Short")));
  // With 11 frames the bar stands at 1 + progress * 10: 0.5 gives frame 6 and 1 gives 11. A
  // progress of 1.5 would give 16 but is held at 11.
  struct FCase {
    FLOAT Progress;
    INT Frame;
  } const Cases[] = {{0.f, 1}, {0.5f, 6}, {1.f, 11}, {1.5f, 11}};
  for (const FCase& Case : Cases) {
    SetLoadingBar(*GFullScreenMovie->GetMovie(), Case.Progress);
    EXPECT_EQ(Bar()->GetCurrentFrame(), Case.Frame) << Case.Progress;
  }
}

TEST_F(FullScreenMovieTest, TheSavingIndicatorShowsAtLeastHalfASecondAndUntilTheLastSaveEnds) {
  // The 0.25 s save ends at frame 2, but the outro waits until frame 5, when the half second is
  // over. The 2 s save ends at frame 16, long past that minimum, and the outro starts in the same
  // frame.
  struct FCase {
    FLOAT SaveSeconds;
    INT OutroFrame;  // frames of 1/8 s: the intro plays on the first, frame 0
  } const Cases[] = {{0.25f, 5}, {2.f, 16}};
  for (const FCase& Case : Cases) {
    // Ends the previous case's movie, so that the indicator starts again from its intro.
    GFullScreenMovie->StopMovieNow();
    ASSERT_TRUE(GFullScreenMovie->PlayMovie(MM_LoadMap, TEXT("FullScreenMovieTest.Loading")));
    FGFxDisplayObject* Saving = GFullScreenMovie->GetMovie()->GetVariable(L"root1.Saving_mc");
    ASSERT_NE(Saving, nullptr);
    UPlatformSave::CountPendingSave(1);
    INT Frame = 0;
    INT OutroFrame = -1;
    // Sixty frames are 7.5 s, well beyond both cases: an outro that never comes leaves OutroFrame
    // at -1 instead of looping for ever.
    for (; Frame < 60 && OutroFrame < 0; ++Frame) {
      // The time condition stays true on later frames, so the pending count is what keeps the save
      // from being ended twice.
      if ((FLOAT)Frame * 0.125f >= Case.SaveSeconds && UPlatformSave::GetPendingSaveCount() > 0) {
        UPlatformSave::CountPendingSave(-1);
      }
      GFullScreenMovie->DrawFrame(0.125f);
      if (Frame == 0) {
        EXPECT_EQ(Saving->GetCurrentLabel(), std::wstring(L"intro"));
      }
      if (Saving->GetCurrentLabel() == L"outro") OutroFrame = Frame;
    }
    EXPECT_EQ(OutroFrame, Case.OutroFrame) << Case.SaveSeconds;
    // Back at zero, so that the next save gets a full half second of its own.
    EXPECT_EQ(GetLoadingOverlayState().mSavingTime, 0.f);
  }
}

TEST_F(FullScreenMovieTest, InputTagValuesNameTheirTextureUpToTheFirstQuote) {
  struct FCase {
    const char* Value;
    const char* Path;
  } const Cases[] = {
      {"<img src='img://Icons.Button_A'>", "Icons.Button_A"},
      {"text <img src='img://Icons.B' width='3'>", "Icons.B"},
      {"<img src='img://Icons.Unclosed>", ""},
      {"<b>Shift</b>", ""},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(GetInputTagImagePath(FString(Case.Value)), FString(Case.Path)) << Case.Value;
}

// The port's regions for the viewport tests: region 1 and a viewport's HUD region 7, each fitted
// to 16:9 as the PC port fits them (square pixels).
class FRegionPort : public FTestPortServices {
public:
  FPortDisplayRegion Regions[8];
  UBOOL FindDisplayRegion(INT _Id, FPortDisplayRegion& _Out) override {
    // An id outside 0 to 7 gives a default region. Width alone tells whether a region was found,
    // so one that was set with width 0 counts as missing too.
    _Out = _Id >= 0 && _Id < 8 ? Regions[_Id] : FPortDisplayRegion();
    return _Out.Width > 0;
  }
  FPortDisplayRegion ComputeWideHudRect(const FPortDisplayRegion& _Region) override {
    FPortDisplayRegion Out = _Region;
    // Keeps the division below from a height of 0.
    if (_Region.Height == 0) return Out;
    const FLOAT Aspect = (FLOAT)_Region.Width / (FLOAT)_Region.Height;
    if (Aspect > 16.f / 9.f) {
      // Too wide: the height stays and the sides are cut evenly. 2560 by 1080 becomes 1080 * 16 /
      // 9 = 1920 wide and moves right by (2560 - 1920) / 2 = 320. X needs the new width, so the
      // width is set first.
      Out.Width = (INT)(_Region.Height * 16 / 9);
      Out.X = _Region.X + (_Region.Width - Out.Width) / 2;
    } else if (Aspect < 16.f / 9.f) {
      // Too tall: the width stays. 1920 by 1200 becomes 1080 high and moves down by 60.
      Out.Height = (INT)(_Region.Width * 9 / 16);
      Out.Y = _Region.Y + (_Region.Height - Out.Height) / 2;
    }
    return Out;
  }
  void SetRegion(INT _Id, INT _X, INT _Y, INT _W, INT _H) {
    Regions[_Id].X = _X;
    Regions[_Id].Y = _Y;
    Regions[_Id].Width = _W;
    Regions[_Id].Height = _H;
  }
};

TEST(GFxViewportTest, MoviesFitTheSixteenByNineRectangleOfTheViewportsHudRegion) {
  FRegionPort Port;
  Port.SetRegion(1, 0, 0, 1920, 1080);
  // The region's 1920 by 1080 over the authored 1280 by 720.
  EXPECT_DOUBLE_EQ(GetHudViewportScale(), 1.5);
  // A three-display span: the HUD region is the middle display's; the movie stays inside it.
  Port.SetRegion(1, 1920, 0, 1920, 1080);
  Port.SetRegion(7, 1920, 0, 1920, 1080);
  FGFxGameViewport Viewport;
  Viewport.SizeX = 5760;
  Viewport.SizeY = 1080;
  Viewport.HudRegionId = 7;
  // The rectangle is placed within the whole 5760-pixel buffer, so Left is the middle display's
  // 1920. The last argument is what puts 256 in Flags; the calls below pass FALSE and get 0.
  FGFxViewport Fit = ComputeMovieViewport(&Viewport, FALSE, TRUE);
  EXPECT_EQ(Fit.Left, 1920);
  EXPECT_EQ(Fit.Width, 1920);
  EXPECT_EQ(Fit.Height, 1080);
  EXPECT_EQ(Fit.BufferWidth, 5760);
  EXPECT_EQ(Fit.Flags, 256u);
  // 64:27: pillarboxed at 320.
  Port.SetRegion(7, 0, 0, 2560, 1080);
  // Has no effect on the next call, whose second argument is FALSE. With TRUE, 1920 by 1080
  // becomes 1924 by 1084.
  Viewport.bEnlargedOverlay = TRUE;
  Fit = ComputeMovieViewport(&Viewport, FALSE, FALSE);
  EXPECT_EQ(Fit.Left, 320);
  EXPECT_EQ(Fit.Width, 1920);
  EXPECT_EQ(Fit.Flags, 0u);
  Fit = ComputeMovieViewport(&Viewport, TRUE, FALSE);
  EXPECT_EQ(Fit.Width, 1924) << "the enlarged overlay grows the rectangle where the viewport is set";
  EXPECT_EQ(Fit.Height, 1084);
  // No viewport: the authored frame.
  Fit = ComputeMovieViewport(nullptr, FALSE, FALSE);
  EXPECT_EQ(Fit.Left, 0);
  EXPECT_EQ(Fit.Width, 1280);
  EXPECT_EQ(Fit.Height, 720);
  EXPECT_EQ(Fit.BufferHeight, 720);
  // An unregistered region: nothing visible.
  Viewport.HudRegionId = 5;
  EXPECT_EQ(ComputeMovieViewport(&Viewport, FALSE, FALSE).Width, 0);
}

TEST(GFxViewportTest, TheUIIsClippedToTheHudRegionAndDrawnOncePerEyeWithStereo) {
  FRegionPort Port;
  Port.SetRegion(1, 1920, 0, 1920, 1080);
  // No start-up movie may be playing here, since one would switch the clip from the region to the
  // view's own rectangle.
  GFullScreenMovie->Reset();
  UGFxMoviePlayer* Hud = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
  UGFxMoviePlayer* Menu = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
  // The order of starting is the order of drawing checked below.
  ASSERT_TRUE(Hud->Start(FString(TEXT("Hud"))));
  ASSERT_TRUE(Menu->Start(FString(TEXT("Menu"))));
  const INT View[4] = {0, 0, 5760, 1080};
  DrawUIMovies(View);
  const FUIDrawRecord& Record = GetUIDrawRecord();
  EXPECT_EQ(Record.ClipRect[0], 1920);
  // ClipRect holds edges and not sizes: the right edge is 1920 + 1920 = 3840.
  EXPECT_EQ(Record.ClipRect[2], 3840);
  EXPECT_EQ(Record.ClipRect[3], 1080);
  EXPECT_EQ(Record.Movies, (TArray<FString>{TEXT("Hud"), TEXT("Menu")}));
  EXPECT_EQ(Record.Eyes, (TArray<INT>{1, 1}));

  // With stereo on every movie is drawn for the first eye, then for the second.
  Port.bStereoscopic3D = TRUE;
  DrawUIMovies(View);
  EXPECT_EQ(GetUIDrawRecord().Movies, (TArray<FString>{TEXT("Hud"), TEXT("Menu"), TEXT("Hud"), TEXT("Menu")}));
  EXPECT_EQ(GetUIDrawRecord().Eyes, (TArray<INT>{16, 16, 32, 32}));
  // Both selectors have to be back at 1 after the second eye, or later drawing would still be set
  // to that eye.
  EXPECT_EQ(GStereoEyeSelector, 1);
  EXPECT_EQ(GStereoPostProcessEyeSelector, 1);

  // A start-up movie keeps the view's own rectangle; a closed movie is drawn no more.
  Port.bStereoscopic3D = FALSE;
  GFullScreenMovie->PlayMovie(MM_Startup, TEXT("Logos"));
  Hud->Close();
  DrawUIMovies(View);
  EXPECT_EQ(GetUIDrawRecord().ClipRect[2], 5760);
  EXPECT_EQ(GetUIDrawRecord().Movies, (TArray<FString>{TEXT("Menu")}));
  // Ends the start-up movie, as the view's rectangle would otherwise still be used and the empty
  // region below would not be seen.
  GFullScreenMovie->Reset();
  Menu->Close();
  // An empty region widens to a pixel.
  Port.SetRegion(1, 0, 0, 0, 0);
  DrawUIMovies(View);
  EXPECT_EQ(GetUIDrawRecord().ClipRect[2], 1);
  EXPECT_EQ(GetUIDrawRecord().ClipRect[3], 1);
}

}  // namespace

namespace {

TEST(GFxViewportTest, OpenedMoviesAreFittedAndTheViewportChangeTellsTheLastOneItsScale) {
  FRegionPort Port;
  Port.SetRegion(1, 0, 0, 2560, 1080);
  UGFxMoviePlayer* First = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
  UGFxMoviePlayer* Last = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
  // Both movies open before there is a game viewport, so they start from the authored frame and
  // are refitted by SetRenderViewport below.
  ASSERT_TRUE(First->Start(FString(TEXT("FirstMovie"))));
  ASSERT_TRUE(Last->Start(FString(TEXT("LastMovie"))));
  EXPECT_EQ(Last->GetViewport().Width, 1280) << "no game viewport: the authored frame";
  EXPECT_EQ(Last->GetViewport().Flags, 256u);

  FGFxGameViewport Viewport;
  Viewport.SizeX = 2560;
  Viewport.SizeY = 1080;
  Viewport.HudRegionId = 1;
  SetRenderViewport(&Viewport);
  // The 2560 by 1080 region is fitted to 1920 by 1080, centred at 320, for every open movie. The
  // scale of 1080 / 720 = 1.5 goes only to the last one.
  EXPECT_EQ(First->GetViewport().Left, 320);
  EXPECT_EQ(Last->GetViewport().Width, 1920);
  EXPECT_FLOAT_EQ(Last->GetDefinitionByName(TEXT("gloam.utils.GloamExtensions"))->GetFloat(TEXT("RenderViewportScale")), 1.5f);
  EXPECT_FLOAT_EQ(First->GetDefinitionByName(TEXT("gloam.utils.GloamExtensions"))->GetFloat(TEXT("RenderViewportScale")), 0.f)
      << "only the movie opened last";
  // Waits for the queued rendering commands, so that the full-screen movie's viewport is read
  // after they have run.
  FlushRenderingCommands();
  EXPECT_EQ(GetFullScreenMovieViewport().BufferWidth, Port.ResolutionX) << "over the settings' render resolution";
  EXPECT_EQ(GetFullScreenMovieViewport().Left, 320);
  First->Close();
  Last->Close();
}

TEST(GFxViewportTest, TheFullScreenMovieDrawsOncePerEyeWithStereo) {
  FTestPortServices Port;
  GFullScreenMovie->Reset();
  UGFxMovieDefinition* Definition =
      ConstructObject<UGFxMovieDefinition>(UPackage::CreatePackage(TEXT("FullScreenEyes")), FName(TEXT("Movie")));
  Definition->Clips = {TEXT("root1")};
  ASSERT_TRUE(GFullScreenMovie->PlayMovie(MM_Startup, TEXT("FullScreenEyes.Movie")));
  GFullScreenMovie->DrawFrame(0.1f);
  EXPECT_EQ(GetFullScreenMovieEyePasses(), (TArray<INT>{1}));
  EXPECT_EQ(GetFullScreenMovieClears(), (TArray<INT>{1}));
  Port.bStereoscopic3D = TRUE;
  GFullScreenMovie->DrawFrame(0.1f);
  // The lists describe the latest DrawFrame alone: the 1 from the frame before is gone.
  EXPECT_EQ(GetFullScreenMovieEyePasses(), (TArray<INT>{16, 32}));
  EXPECT_EQ(GetFullScreenMovieClears(), (TArray<INT>{16, 1})) << "the first eye's surface, then the ordinary one";
  EXPECT_EQ(GStereoEyeSelector, 1);
  GFullScreenMovie->Reset();
}

}  // namespace

namespace {

TEST(GFxInputIconsTest, TheShippedInputTagsLoadTheTexturesTheContentHas) {
  // Has to stop the test here, because the path built below uses the variable without checking it
  // again.
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  const TArray<FString> Saved = appGetLocalizationPaths();
  appSetLocalizationPaths(TArray<FString>{FString(std::getenv("GLOAM_SOURCE_DIR")) + TEXT("/GloamGame/Localization")});
  // Images left by earlier tests could otherwise answer the lookups below.
  FGFxFileOpener::Get().ClearImages();
  // The pad's menu buttons have textures; the "%s" pictures of the other tags are no object paths.
  EXPECT_EQ(PreloadInputIcons(), 2);
  EXPECT_NE(FGFxFileOpener::Get().ResolveImageReference(L"img://GloamInputIcons.Button_Start"), nullptr);
  EXPECT_NE(FGFxFileOpener::Get().FindImage(L"GloamInputIcons.Button_Back"), nullptr);
  // The image cache and the localisation paths are both global, so neither may outlast the test.
  FGFxFileOpener::Get().ClearImages();
  appSetLocalizationPaths(Saved);
}

}  // namespace
