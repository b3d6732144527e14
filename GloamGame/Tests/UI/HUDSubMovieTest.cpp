// HUD sub-movies: where they may load by the game's mode, the unload that waits out its delay (a
// load meanwhile keeps the movie), and what only an on-demand sub-movie may do.
#include "GFxMovie.h"
#include "UnGFxObjects.h"
#include "UnObjPackage.h"
#include "UnObject.h"
#include "Widgets/GFxHUDComponent.h"

#include <gtest/gtest.h>

namespace {

// Takes one HUD sub-movie through load, ticks and unload on a bare movie player with no game
// running, and reads the result from the component's flags and from the calls recorded on its
// loader clip. Describe has to come before a load, because the mask, flags and delay it sets
// decide what LoadSubMovie and UnloadSubMovie answer. Time passes only through TickSubMovie, so a
// test sets the length of a delay by its ticks.
class HUDSubMovieTest : public testing::Test {
protected:
  void SetUp() override {
    Player = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Player->Start(TEXT("Test.HUD")));
    Movie = ConstructObject<UGFxMovieDefinition>(UObject::GetTransientPackage(), FName(TEXT("Reticule")));
    FGFxDisplayObject* Clip = Player->GetMovie()->GetStage().AddChild(L"Reticule_mc");
    SubMovie = Cast<UGFxHUDComponent>(Player->Wrap(Clip, UGFxHUDComponent::StaticClass()));
    ASSERT_TRUE(SubMovie);
  }
  void TearDown() override { Player->Close(); }
  void Describe(DWORD _Mask, DWORD _Flags, FLOAT _Delay) {
    FGloamUIHUDComponentInfo Info;
    Info.ComponentKind = 2;
    Info.GameModeMask = _Mask;
    Info.ClipName = FName(TEXT("Reticule_mc"));
    Info.SubMovie = Movie;
    Info.LoadFlags = _Flags;
    Info.UnloadDelay = _Delay;
    SubMovie->SetSubMovieDescription(Info);
  }
  INT Unloads() const {
    INT Count = 0;
    // No loader clip exists before the first load, which counts as no unloads.
    if (!SubMovie->mLoader) return 0;
    for (const FGFxDisplayObject::FCall& Call : SubMovie->mLoader->GetValue()->GetCalls())
      Count += Call.Operation == L"Invoke" && Call.Member == L"unloadAndStop" ? 1 : 0;
    return Count;
  }

  FGFxCallRecorder Recorder;
  UGFxMoviePlayer* Player = nullptr;
  UGFxMovieDefinition* Movie = nullptr;
  UGFxHUDComponent* SubMovie = nullptr;
};

TEST_F(HUDSubMovieTest, WithoutAGameOnlyTheNoGameBitLoadsAndTheLoadGoesThroughALoaderClip) {
  // Both bits name modes of a running game. With no game neither applies, so the load is refused.
  Describe(HUDGAMEMODE_Normal | HUDGAMEMODE_ChallengeMode, 0, 0.f);
  EXPECT_FALSE(SubMovie->GetVisible()) << "hidden until loaded";
  EXPECT_FALSE(SubMovie->LoadSubMovie());
  EXPECT_FALSE(SubMovie->mLoaded);
  Describe(HUDGAMEMODE_NoGame, 0, 0.f);
  EXPECT_TRUE(SubMovie->LoadSubMovie());
  ASSERT_TRUE(SubMovie->mLoader);
  EXPECT_EQ(SubMovie->mLoader->GetValue()->GetParent(), SubMovie->GetValue());
  EXPECT_EQ(Player->GetMovie()->NumPendingLoads(), 1);
  EXPECT_EQ(SubMovie->GetMoviePath(), FString::Printf(TEXT("/ package/%s/Reticule.gfx"), *Movie->GetOutermost()->GetName()));
  EXPECT_FALSE(SubMovie->LoadSubMovie()) << "loaded already";
  EXPECT_FALSE(SubMovie->UnloadSubMovie()) << "not on demand: it stays";
}

TEST_F(HUDSubMovieTest, AnUnloadWaitsItsDelayAndALoadMeanwhileCancelsIt) {
  Describe(HUDGAMEMODE_NoGame, HUDLOAD_OnDemand, 3.f);
  EXPECT_FALSE(SubMovie->UnloadSubMovie()) << "nothing loaded";
  ASSERT_TRUE(SubMovie->LoadSubMovie());
  EXPECT_TRUE(SubMovie->UnloadSubMovie());
  SubMovie->TickSubMovie(1.f);
  SubMovie->TickSubMovie(1.f);
  EXPECT_FALSE(SubMovie->LoadSubMovie()) << "still loaded: the load keeps it";
  EXPECT_FALSE(SubMovie->mUnloadPending);
  // Two seconds had passed before the load. Five more would end the old three-second delay even if
  // the load had merely paused it.
  for (INT Second = 0; Second < 5; ++Second) SubMovie->TickSubMovie(1.f);
  EXPECT_TRUE(SubMovie->mLoaded);
  EXPECT_EQ(Unloads(), 0);

  // The second unload waits its full delay again: still loaded after two ticks, gone at the third.
  // Had the earlier two seconds been kept, the first tick would have ended it.
  ASSERT_TRUE(SubMovie->UnloadSubMovie());
  SubMovie->TickSubMovie(1.f);
  SubMovie->TickSubMovie(1.f);
  EXPECT_TRUE(SubMovie->mLoaded);
  SubMovie->TickSubMovie(1.f);
  EXPECT_FALSE(SubMovie->mLoaded) << "three seconds of ticks";
  EXPECT_EQ(Unloads(), 1);
  EXPECT_EQ(Player->GetMovie()->NumPendingLoads(), 0) << "the load that never completed is dropped";
}

TEST_F(HUDSubMovieTest, WithoutADelayAnOnDemandMovieUnloadsAtOnce) {
  Describe(HUDGAMEMODE_NoGame, HUDLOAD_OnDemand, 0.f);
  ASSERT_TRUE(SubMovie->LoadSubMovie());
  // No tick follows, so the unload has to happen inside this call.
  EXPECT_TRUE(SubMovie->UnloadSubMovie());
  EXPECT_FALSE(SubMovie->mLoaded);
  EXPECT_EQ(Unloads(), 1);
}

}  // namespace
