// The level script's movie actions over the UI's video manager: a video plays for its action and
// ends as finished or skipped, a refused video never calls back, an unattended run does not wait,
// and the boot movie plays only once in a process.
#include "GloamGameInfo.h"
#include "GloamSeqAct_MoviePlayer.h"
#include "GloamUIComponentManager.h"
#include "GloamUIVideoManager.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnLevel.h"

#include <gtest/gtest.h>

// Counts the impulses that reach it.
class USeqAct_MovieTestCounter : public USequenceAction {
  DECLARE_CLASS(USeqAct_MovieTestCounter, USequenceAction, 0, MoviePlayerTest)

public:
  // Plain public count, read by the tests. It only goes up, so a test that sends twice compares
  // against the running total.
  INT Count = 0;
  USeqAct_MovieTestCounter() { bCallHandler = 0; }
  // The base version is not called: an impulse does nothing here but raise the count.
  void Activated() override { ++Count; }
};
IMPLEMENT_CLASS(USeqAct_MovieTestCounter) {}

namespace {

using Movie = UGloamSeqAct_MoviePlayer;

// Each test sends an impulse to a movie action, which asks the video manager to play; the
// manager's end of video comes back to the action, whose outputs lead to two counters. Nothing
// ticks by itself, so the tests move the level and the manager by hand.
class MoviePlayerTest : public testing::Test {
protected:
  // The order matters: the counter class is registered before one is constructed, the game info is
  // current before its managers are made, and the sequence is in the level and holds the player
  // action before BeginPlay.
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("MoviePlayerTest"),
                                         [](FNativePackageContents& P) { P.Class<USeqAct_MovieTestCounter>(); });
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    Manager = Cast<UGloamUIVideoManager>(
        Game->UIComponentManager->RegisterComponent(UGloamUIVideoManager::StaticClass(), GLOAMUI_VideoManager));
    ASSERT_TRUE(Manager);
    Manager->Init();
    Main = ConstructObject<USequence>(Level.GetLevel(), FName(TEXT("Main_Sequence")));
    Level.GetLevel()->GameSequences.AddItem(Main);
    Intro = ConstructObject<UGloamUIVideo>(UObject::GetTransientPackage());
    Intro->MovieName = TEXT("Intro");
    Player = Make<Movie>(Intro);
    Level.BeginPlay();
  }
  // Puts back the three process-wide values that the tests change, so that no other test in the
  // same process sees them.
  void TearDown() override {
    GCurrentGameInfo = SavedGame;
    GIsUnattended = bSavedUnattended;
    UGloamSeqAct_BootMoviePlayer::sbBootMovieHasRun = bSavedBootRun;
  }

  struct FAction {
    Movie* Action = nullptr;
    USeqAct_MovieTestCounter* Finished = nullptr;
    USeqAct_MovieTestCounter* Skipped = nullptr;
  };
  // The object is both created inside Main and added to its list, so that the level's tick reaches
  // it through the sequence.
  template <class T> T* Add() {
    T* Object = ConstructObject<T>(Main);
    EXPECT_TRUE(Main->AddSequenceObject(Object));
    return Object;
  }
  // T has to derive from Movie, since the result is kept as a Movie pointer. A null video is
  // allowed and is one of the refused cases.
  template <class T> FAction Make(UGloamUIVideo* _Video) {
    FAction Made{Add<T>(), Add<USeqAct_MovieTestCounter>(), Add<USeqAct_MovieTestCounter>()};
    Made.Action->mMovie = _Video;
    EXPECT_TRUE(Made.Action->LinkOutput(Movie::OUTPUT_Finished, Made.Finished, 0));
    EXPECT_TRUE(Made.Action->LinkOutput(Movie::OUTPUT_Skipped, Made.Skipped, 0));
    return Made;
  }
  // The level ticks first so that the action takes its impulse and asks the manager, then the
  // manager runs its frames, and a last level tick carries a fired output to its counter. Without
  // that last tick the counts would lag behind.
  void Send(const FAction& _Action, INT _Input) {
    ASSERT_TRUE(_Action.Action->ActivateInput(nullptr, _Input));
    Level.Tick(1.f / 30.f, 2);
    Run();
    // What the manager's frames made fire passes on.
    Level.Tick(1.f / 30.f);
  }
  // The manager's frames (the UI ticks it in a game).
  void Run(INT _Frames = 3) {
    for (INT Frame = 0; Frame < _Frames; ++Frame) Manager->Update(1.f / 30.f);
  }

  // These saved values are declared before Level, so they are read before the level is built.
  const UBOOL bSavedUnattended = GIsUnattended;
  const UBOOL bSavedBootRun = UGloamSeqAct_BootMoviePlayer::sbBootMovieHasRun;
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level;
  AGloamGameInfo* Game = nullptr;
  UGloamUIVideoManager* Manager = nullptr;
  USequence* Main = nullptr;
  UGloamUIVideo* Intro = nullptr;
  FAction Player;
};

TEST_F(MoviePlayerTest, AVideoPlaysForItsActionAndEndsFinishedOrSkipped) {
  Send(Player, Movie::INPUT_Play);
  EXPECT_TRUE(Manager->IsVideoPlaying());
  EXPECT_EQ(Manager->Video, Intro);
  EXPECT_EQ(Manager->Requester, Player.Action);
  EXPECT_EQ(Player.Finished->Count + Player.Skipped->Count, 0) << "nothing fires while it plays";

  Manager->FinishVideo();
  Run();
  Level.Tick();
  EXPECT_EQ(Player.Finished->Count, 1);
  EXPECT_EQ(Player.Skipped->Count, 0);
  EXPECT_FALSE(Manager->IsVideoPlaying());
  EXPECT_EQ(Manager->Requester, nullptr);

  // Played again and stopped: skipped.
  Send(Player, Movie::INPUT_Play);
  // Stopping sets both flags but fires only the skipped output: Finished stays at the 1 from the
  // first play.
  Send(Player, Movie::INPUT_Stop);
  EXPECT_TRUE(Player.Action->mbSkipped && Player.Action->mbFinished);
  EXPECT_EQ(Player.Finished->Count, 1);
  EXPECT_EQ(Player.Skipped->Count, 1);
  EXPECT_FALSE(Manager->IsVideoPlaying());
}

TEST_F(MoviePlayerTest, ARefusedVideoNeverCallsBack) {
  UGloamUIVideo* Unnamed = ConstructObject<UGloamUIVideo>(UObject::GetTransientPackage());
  FAction NoName = Make<Movie>(Unnamed);
  FAction NoVideo = Make<Movie>(nullptr);
  Send(NoName, Movie::INPUT_Play);
  Send(NoVideo, Movie::INPUT_Play);
  EXPECT_FALSE(Manager->IsVideoPlaying());

  // The player busy with another video refuses a second one.
  Send(Player, Movie::INPUT_Play);
  UGloamUIVideo* Other = ConstructObject<UGloamUIVideo>(UObject::GetTransientPackage());
  Other->MovieName = TEXT("Outro");
  FAction Second = Make<Movie>(Other);
  Send(Second, Movie::INPUT_Play);
  EXPECT_EQ(Manager->Video, Intro);
  Manager->FinishVideo();
  Run();
  Level.Tick();
  // Checked only after the accepted video has ended, so that an end reported to the wrong action
  // would show here.
  for (const FAction* Refused : {&NoName, &NoVideo, &Second}) {
    EXPECT_EQ(Refused->Finished->Count + Refused->Skipped->Count, 0);
  }
  EXPECT_EQ(Player.Finished->Count, 1);
}

TEST_F(MoviePlayerTest, AnUnattendedRunFinishesAtOnce) {
  // Set before the impulse is sent; no FinishVideo call follows, so the finished output has to
  // come from the action's own start.
  GIsUnattended = TRUE;
  Send(Player, Movie::INPUT_Play);
  EXPECT_FALSE(Manager->IsVideoPlaying());
  EXPECT_EQ(Player.Finished->Count, 1);
  EXPECT_EQ(Player.Skipped->Count, 0);
}

TEST_F(MoviePlayerTest, TheBootMoviePlaysOnlyTheFirstTimeInAProcess) {
  // The flag is static and outlives a level, so it is cleared here to make the result independent
  // of what ran earlier in the process.
  UGloamSeqAct_BootMoviePlayer::sbBootMovieHasRun = FALSE;
  FAction Boot = Make<UGloamSeqAct_BootMoviePlayer>(Intro);
  Send(Boot, Movie::INPUT_Play);
  EXPECT_EQ(Manager->Requester, Boot.Action) << "the first time it plays";
  Manager->FinishVideo();
  Run();
  Level.Tick();
  EXPECT_EQ(Boot.Finished->Count, 1);

  Send(Boot, Movie::INPUT_Play);
  EXPECT_FALSE(Manager->IsVideoPlaying()) << "the second time it does not";
  EXPECT_EQ(Boot.Skipped->Count, 1) << "and fires its skipped output at once";
  EXPECT_EQ(Boot.Finished->Count, 1);
}

}  // namespace
