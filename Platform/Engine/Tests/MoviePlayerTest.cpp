// The headless movie player's state, and the engine's load-map movie.
#include "EngineTestSupport.h"

#include <string>
#include <vector>

namespace {

class MoviePlayerTest : public testing::Test {
protected:
  FFullScreenMovie Player;
};

// Flattens the request log into "call movie mode" strings, so that a test compares the order and
// the content in one step. The two spaces are put in even when the movie name is empty, which is
// why an entry without a movie reads "Skip  1".
std::vector<std::string> Calls(const FFullScreenMovie& Player) {
  std::vector<std::string> Out;
  for (const FFullScreenMovie::FRequest& Request : Player.GetRequests())
    Out.push_back(std::string(*Request.Call) + " " + *Request.Movie + " " + std::to_string(Request.Mode));
  return Out;
}

TEST_F(MoviePlayerTest, TheStartupSequencePlaysInStartupModeAndSkipsMoveItOn) {
  Player.StartupMovies.AddItem(TEXT("Logos"));
  Player.StartupMovies.AddItem(TEXT("Intro"));
  Player.SetMovieLength(TEXT("Logos"), 2.f);
  Player.SetMovieLength(TEXT("Intro"), 5.f);
  Player.PlayStartupSequence();
  EXPECT_TRUE(Player.IsPlayingStartupSequence());
  // The mode takes part in the answer: the same running movie is TRUE for MM_Startup and FALSE for
  // MM_LoadMap.
  EXPECT_TRUE(Player.IsMoviePlaying(MM_Startup));
  EXPECT_FALSE(Player.IsMoviePlaying(MM_LoadMap));
  EXPECT_EQ(Player.GetCurrentMovie(), "Logos");

  Player.Tick(1.5f);
  EXPECT_EQ(Player.GetCurrentMovie(), "Logos");
  // The two ticks add up to 2.5 seconds, past the 2 of Logos and well short of Intro's 5.
  Player.Tick(1.f);
  EXPECT_EQ(Player.GetCurrentMovie(), "Intro") << "the next movie starts when the first ends";
  EXPECT_TRUE(Player.Skip());
  EXPECT_FALSE(Player.IsMoviePlaying());
  EXPECT_FALSE(Player.IsPlayingStartupSequence());
  EXPECT_FALSE(Player.Skip()) << "nothing to skip";
  // The refused second skip is logged as well, with no movie name, while the move from Logos to
  // Intro by itself adds no entry.
  EXPECT_EQ(Calls(Player), (std::vector<std::string>{"StartupSequence  1", "Skip Intro 1", "Skip  1"}));
}

TEST_F(MoviePlayerTest, MoviesKeepTheirModeUntilStoppedOrWaitedFor) {
  EXPECT_FALSE(Player.PlayMovie(MM_LoadMap, TEXT("")));
  EXPECT_FALSE(Player.IsMoviePlaying());
  ASSERT_TRUE(Player.PlayMovie(MM_LoadMap, TEXT("Loading"), MF_Looping));
  Player.Tick(100.f);
  EXPECT_TRUE(Player.IsMoviePlaying(MM_LoadMap)) << "no length: it plays until stopped";
  EXPECT_FALSE(Player.Skip()) << "not skippable";
  // This movie has no length, so the wait cannot rely on it running out; it has to end the movie
  // and return.
  Player.WaitForMovie();
  EXPECT_FALSE(Player.IsMoviePlaying());

  Player.SetMovieLength(TEXT("Loop"), 1.f);
  ASSERT_TRUE(Player.PlayMovie(MM_LoadMap, TEXT("Loop"), MF_Looping));
  // One tick covers three whole runs of the one-second movie and half of a fourth.
  Player.Tick(3.5f);
  EXPECT_TRUE(Player.IsMoviePlaying()) << "a looping movie starts over";
  Player.StopMovie();
  EXPECT_FALSE(Player.IsMoviePlaying());
  // Starting up with nothing configured plays nothing.
  Player.PlayStartupSequence();
  EXPECT_FALSE(Player.IsMoviePlaying());
}

class EngineMovieTest : public FEngineTest {};

TEST_F(EngineMovieTest, AMapLoadPlaysALoadMapMovieWhenThereAreAnyAndStopsItAfterwards) {
  ASSERT_TRUE(Engine->Init());
  // The player is global and Init may already have used it; clearing here makes the zero below
  // speak for the map load alone.
  GFullScreenMovie->ClearRequests();
  FString Error;
  ASSERT_TRUE(Engine->LoadMap(FURL(TEXT("EngineTestMapB")), nullptr, Error));
  EXPECT_TRUE(GFullScreenMovie->GetRequests().Num() == 0) << "no movies configured: none asked for";

  Engine->LoadMapMovies.AddItem(TEXT("LoadingScreen"));
  ASSERT_TRUE(Engine->LoadMap(FURL(TEXT("GloamTestMap")), nullptr, Error));
  // One play and one stop: the load both starts the movie and ends it before LoadMap returns.
  EXPECT_EQ(Calls(*GFullScreenMovie),
            (std::vector<std::string>{"Play LoadingScreen 0", "Stop LoadingScreen 0"}));
  EXPECT_FALSE(GFullScreenMovie->IsMoviePlaying());

  // A startup movie is not the map load's to stop.
  GFullScreenMovie->StartupMovies.AddItem(TEXT("Logos"));
  GFullScreenMovie->PlayStartupSequence();
  Engine->StopMovie();
  EXPECT_TRUE(GFullScreenMovie->IsMoviePlaying(MM_Startup));
}

}  // namespace
