// The video manager over a running game: a video starts in its player clip and a second is
// ignored; skip held 1.9 s and let go puts the gauge back and lets the black go over 0.1 s, held
// 2 s it fades the video out over 1/30 s, skips it and the clip's end finishes it; the Steam
// overlay's opening pauses it once; in benchmark mode a pause notification stops it.
#include "LockPickTestSupport.h"
#include "GFxMovie.h"
#include "GameContent.h"
#include "GloamGameInfo.h"
#include "GloamSeqAct_MoviePlayer.h"
#include "GloamUILoadingScreen.h"
#include "GloamUIVideoManager.h"
#include "SteamOverlayWatcher.h"
#include "TestPortServices.h"
#include "UnGFxObjects.h"
#include "UnMoviePlayer.h"
#include "UnPackage.h"
#include "Widgets/GFxGauge.h"

#include <gtest/gtest.h>

namespace {

// Hold times below are counted in these steps: Run(19) is 1.9 s of updates and Run(21) is 2.1 s.
constexpr FLOAT Frame = 0.1f;

class VideoManagerTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map, TestRoomMap));
    // The fixture takes over the level builder so that TearDown decides when the world goes; Map
    // stays behind for its Actions, which Hold writes to.
    Level = std::move(Map.Level);
    Level->BeginPlay();
    Videos = GetHUDComponent<UGloamUIVideoManager>(GLOAMUI_VideoManager);
    Screen = GetHUDComponent<UGloamUITransitionScreenComponent>(GLOAMUI_TransitionScreen);
    ASSERT_TRUE(Videos && Videos->StateMachine && Screen) << "the game made its video manager and transition screen";
    Player = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Player->Start(TEXT("HUD")));
    FGFxDisplayObject* Content = Player->GetMovie()->GetStage().AddChild(L"VideoPlayer_mc");
    Content->AddChild(L"pause_mc");
    Content->AddChild(L"skip_mc")->AddChild(L"skipGauge_mc")->SetTimeline(20, {});
    Content->AddChild(L"benchmarkText_mc");
    Clip = Content;
    ASSERT_TRUE(Videos->OnContentLoaded(FName(TEXT("VideoPlayer_mc")), Player->GetVariableObject(TEXT("VideoPlayer_mc"))));
    Intro = ConstructObject<UGloamUIVideo>(UObject::GetTransientPackage());
    Intro->MovieName = TEXT("Intro.bik");
    Intro->Flags = VIDEOFLAG_Skippable;
    Requester = ConstructObject<UGloamSeqAct_MoviePlayer>(UObject::GetTransientPackage());
  }
  void TearDown() override {
    // TearDown also runs when SetUp stopped at a failed assertion, so Actions may still be null
    // here.
    if (Map.Actions) Map.Actions->Analog.clear();
    FSteamOverlayActivated Closed;
    GetSteamOverlayWatcher().OnOverlayActivated(&Closed);
    Level.reset();
    GCurrentGameInfo = SavedGame;
  }
  void Hold(UBOOL _bHeld) {
    if (_bHeld) Map.Actions->Analog[FName(TEXT("SkipCinematic"))] = 1.f;
    else Map.Actions->Analog.erase(FName(TEXT("SkipCinematic")));
  }
  // The manager is updated before the screen, so a change it makes to the black is taken up in the
  // same step. The clip's movie is not advanced here; a test that needs the clip to move on must
  // call Advance itself.
  void Run(INT _Frames) {
    for (INT Index = 0; Index < _Frames; ++Index) {
      Videos->Update(Frame);
      Screen->Update(Frame);
    }
  }
  // Counts over everything recorded so far, not since the last check, so a total still at 1 after
  // more frames means that no second call was made.
  INT Invoked(const wchar_t* _Method) const {
    INT Count = 0;
    for (const auto& Call : Clip->GetCalls()) Count += Call.Operation == L"Invoke" && Call.Member == _Method;
    return Count;
  }
  // A failed ASSERT returns only from this helper, which is why the tests wrap the call in
  // ASSERT_NO_FATAL_FAILURE.
  void Start() {
    Videos->PlayVideo(Intro, Requester);
    Run(1);
    ASSERT_EQ(Videos->GetState(), VIDEOSTATE_Playing);
  }

  // Read while the fixture is constructed, before SetUp loads the map and starts its game, so
  // TearDown can put back the game info from before the test.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  // The player clip's calls are kept.
  FGFxCallRecorder Recorder;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  UGloamUIVideoManager* Videos = nullptr;
  UGloamUITransitionScreenComponent* Screen = nullptr;
  UGFxMoviePlayer* Player = nullptr;
  FGFxDisplayObject* Clip = nullptr;
  UGloamUIVideo* Intro = nullptr;
  UGloamSeqAct_MoviePlayer* Requester = nullptr;
};

TEST_F(VideoManagerTest, AVideoPlaysInItsClipAndASecondOneIsIgnored) {
  ASSERT_NO_FATAL_FAILURE(Start());
  EXPECT_EQ(Invoked(L"PlayVideo"), 1);
  for (const auto& Call : Clip->GetCalls()) {
    if (Call.Member == L"PlayVideo") {
      // The loop checks nothing when no such call was recorded; the count of 1 above rules that
      // out.
      EXPECT_EQ(Call.Value.String, L"gamedir://Movies/PC/Intro.bik");
    }
  }
  EXPECT_TRUE(Videos->Flags & UGloamUIVideoManager::VIDEOMGR_SkipAllowed);
  auto* Other = ConstructObject<UGloamUIVideo>(UObject::GetTransientPackage());
  Other->MovieName = TEXT("Other.bik");
  Videos->PlayVideo(Other, Requester);
  Run(2);
  EXPECT_EQ(Videos->Video, Intro);
  EXPECT_EQ(Invoked(L"PlayVideo"), 1);
}

TEST_F(VideoManagerTest, SkipHeldBelowTwoSecondsLetsGoAndHeldTwoSecondsFadesAndSkips) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Hold(TRUE);
  Run(19);
  EXPECT_TRUE(Screen->ShowReasons & (1u << TRANSITIONREASON_LevelScript)) << "past a second the picture goes black";
  EXPECT_GT(Videos->SkipGauge->Value, 1.8f);
  Hold(FALSE);
  Run(1);
  EXPECT_EQ(Videos->SkipGauge->Value, 0.f);
  EXPECT_EQ(Screen->ShowReasons, 0u);
  EXPECT_FLOAT_EQ(GetBlendedFloatTarget(Screen->Opacity), 0.f);
  EXPECT_EQ(Videos->GetState(), VIDEOSTATE_Playing);

  Hold(TRUE);
  // Twenty steps of 0.1 reach 2 s only within float rounding, so a 21st takes the hold clearly
  // past it.
  Run(21);
  EXPECT_EQ(Videos->GetState(), VIDEOSTATE_Stopping);
  // A frame of 0.1 s against the 1/30 s fade keeps a quarter of the picture.
  UGFxObject* Picture = Player->GetVariableObject(TEXT("VideoPlayer_mc"));
  const FLOAT Before = Picture->GetAlpha();
  EXPECT_LT(Before, 1.f);
  Run(1);
  // The quarter equals 1 / (1 + 0.1 x 30). A linear fade over 1/30 s would already be at 0 after
  // this step.
  EXPECT_NEAR(Picture->GetAlpha(), Before * 0.25f, 1e-4f);
  Run(20);
  EXPECT_EQ(Videos->GetState(), VIDEOSTATE_Faded);
  EXPECT_EQ(Invoked(L"SkipVideo"), 1);
  EXPECT_TRUE(Requester->mbSkipped);
  // The clip ends the skipped movie at its next frame.
  Player->GetMovie()->Advance(Frame);
  // The manager learns of the clip's end only in its own update, so this has to follow the
  // Advance.
  Run(1);
  EXPECT_EQ(Videos->GetState(), VIDEOSTATE_Idle);
  EXPECT_TRUE(Requester->mbFinished);
}

TEST_F(VideoManagerTest, TheOverlaysOpeningPausesTheVideoOnce) {
  ASSERT_NO_FATAL_FAILURE(Start());
  FSteamOverlayActivated Open;
  Open.bActive = 1;
  GetSteamOverlayWatcher().OnOverlayActivated(&Open);
  Run(1);
  EXPECT_TRUE(GWorld->IsPaused()) << "the player controller paused the game";
  // The test passes on the pause notification itself; the state turns to Paused in the update
  // after it.
  Videos->NotifyPause(TRUE);
  Run(1);
  EXPECT_EQ(Videos->GetState(), VIDEOSTATE_Paused);
  EXPECT_EQ(Invoked(L"PauseVideo"), 1);
  Run(5);
  EXPECT_EQ(Invoked(L"PauseVideo"), 1) << "the open overlay does not pause it again";
}

TEST_F(VideoManagerTest, InBenchmarkModeAPauseStopsTheVideo) {
  // Made before Start so that the benchmark flag already holds when the video begins, and kept in
  // scope until the test ends.
  FTestPortServices Port;
  Port.bBenchmarkRun = TRUE;
  ASSERT_NO_FATAL_FAILURE(Start());
  Videos->NotifyPause(FALSE);
  Run(1);
  EXPECT_EQ(Videos->GetState(), VIDEOSTATE_Stopping);
}

}  // namespace
