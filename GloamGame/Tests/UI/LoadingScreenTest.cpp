// The black-outs and the loading screen: reasons hold the screen black until the last is released,
// a zero time is black at once, the picture comes back over the default time; the bus's save and
// load messages drive the saving icon (at least two seconds, else until the save ends) and the
// loading screen, which stays up when the load only reached the transition map.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Camera/BlendedValues.h"
#include "GFxMovie.h"
#include "GloamEngine.h"
#include "GloamUIComponentManager.h"
#include "GloamUILoadingScreen.h"
#include "PlatformSave.h"
#include "ScopedEngineConfig.h"
#include "UnEngine.h"
#include "UnGFxObjects.h"
#include "UnLocalize.h"
#include "UnMoviePlayer.h"
#include "UnObject.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Drives the black-out component and the loading screen by hand. Control enters through direct
// calls such as FadeOut and FadeIn, or through messages from a publisher on the engine-object
// channel, and time passes only through Run. Both components sit in one manager, because the
// loading screen needs the transition screen to work. The full-screen movie player and the
// localisation paths are shared by the whole process, so the fixture resets the one and restores
// the other after a test.
class LoadingScreenTest : public testing::Test {
protected:
  void SetUp() override {
    // The "SAVING" text is the shipped localisation's.
    const char* Source = std::getenv("GLOAM_SOURCE_DIR");
    ASSERT_TRUE(Source) << "GLOAM_SOURCE_DIR is not set";
    SavedLocalizationPaths = appGetLocalizationPaths();
    appSetLocalizationPaths(TArray<FString>{FString(Source) + TEXT("/GloamGame/Localization")});
    // Texts cached under the old paths would otherwise still be served after the switch.
    appResetLocalizationCache();
    Manager = ConstructObject<UGloamUIComponentManager>(UObject::GetTransientPackage());
    Manager->Initialize();
    Screen = Cast<UGloamUITransitionScreenComponent>(
        Manager->RegisterComponent(UGloamUITransitionScreenComponent::StaticClass(), GLOAMUI_TransitionScreen));
    Loading = Cast<UGloamUILoadingScreen>(Manager->RegisterComponent(UGloamUILoadingScreen::StaticClass(), GLOAMUI_LoadingScreen));
    ASSERT_TRUE(Screen && Loading);
    Screen->Init();
    Loading->Init();
    // The two defaults differ, so a check of the remaining time shows which one a fade took.
    Screen->DefaultHideTime = 0.8f;
    Screen->DefaultShowTime = 0.4f;
    Publisher = ConstructObject<UBroadcastPublisher>(UObject::GetTransientPackage());
    Publisher->SetChannel(BROADCAST_EngineObject);
    // A movie left playing by an earlier test would upset the checks on IsMoviePlaying.
    GFullScreenMovie->Reset();
  }
  void TearDown() override {
    GFullScreenMovie->Reset();
    appSetLocalizationPaths(SavedLocalizationPaths);
    appResetLocalizationCache();
  }
  // Frames of 0.1 s.
  void Run(INT _Frames) {
    for (INT Frame = 0; Frame < _Frames; ++Frame) {
      Screen->Update(0.1f);
      Loading->Update(0.1f);
    }
  }
  // A saving icon clip in a movie of its own, as its sub-movie's content gives it.
  FGFxDisplayObject* GiveIcon() {
    Player = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    EXPECT_TRUE(Player->Start(TEXT("Test.HUD")));
    FGFxDisplayObject* Content = Player->GetMovie()->GetStage().AddChild(L"content");
    FGFxDisplayObject* Saving = Content->AddChild(L"Saving_mc");
    Saving->SetTimeline(40, {{L"intro", 1, 10, L""}, {L"outro", 31, 10, L"onOutroFinished"}});
    // The loading screen writes its text to txt_mc.textField, so the clips need this nesting and
    // these names.
    Saving->AddChild(L"txt_mc")->AddChild(L"textField", L"TextField");
    EXPECT_TRUE(Loading->OnContentLoaded(FName(TEXT("SaveLoadIcon_mc")), Player->Wrap(Content)));
    return Saving;
  }

  TArray<FString> SavedLocalizationPaths;
  UGloamUIComponentManager* Manager = nullptr;
  UGloamUITransitionScreenComponent* Screen = nullptr;
  UGloamUILoadingScreen* Loading = nullptr;
  UBroadcastPublisher* Publisher = nullptr;
  UGFxMoviePlayer* Player = nullptr;
};

TEST_F(LoadingScreenTest, TheScreenStaysBlackUntilItsLastReasonGoes) {
  Screen->FadeOut(1.f, TRANSITIONREASON_Loading);
  EXPECT_EQ(Screen->TransitionState, TRANSITIONSTATE_FadingOut);
  // The second reason joins while the first fade is still running. Ten frames make one second,
  // enough for the longer of the two times.
  Screen->FadeOut(0.5f, TRANSITIONREASON_LevelScript);
  Run(10);
  EXPECT_TRUE(Screen->IsFullyBlack());
  EXPECT_EQ(Screen->TransitionState, TRANSITIONSTATE_AtRest);
  Screen->FadeIn(1.f, TRANSITIONREASON_Loading);
  Run(10);
  EXPECT_TRUE(Screen->IsFullyBlack()) << "the level script still holds it";
  // ShowReasons is a bit mask with one bit for each reason, so releasing Loading clears its own
  // bit and leaves the level script's.
  EXPECT_EQ(Screen->ShowReasons, 1u << TRANSITIONREASON_LevelScript);

  Screen->FadeIn(-1.f, TRANSITIONREASON_LevelScript);
  EXPECT_EQ(Screen->TransitionState, TRANSITIONSTATE_FadingIn);
  EXPECT_FLOAT_EQ(BlendedFloatGetRemainingTime(Screen->Opacity), 0.8f) << "the default hide time";
  // Four frames are 0.4 of the 0.8 seconds, so the picture is part way back. Five more make 0.9
  // seconds, one frame past the end.
  Run(4);
  EXPECT_GT(Screen->Opacity.Value, 0.f);
  EXPECT_TRUE(Screen->IsFading());
  Run(5);
  EXPECT_EQ(Screen->Opacity.Value, 0.f);
  EXPECT_FALSE(Screen->IsFading());
}

TEST_F(LoadingScreenTest, TimeZeroIsBlackAtOnceAndANegativeTimeTakesTheDefault) {
  Screen->FadeOut(0.f, TRANSITIONREASON_LevelScript);
  // No update has run yet, so the call itself must have made the screen black.
  EXPECT_TRUE(Screen->IsFullyBlack());
  EXPECT_EQ(Screen->TransitionState, TRANSITIONSTATE_AtRest);
  // Time 0 back: a zero-length blend the next update completes.
  Screen->FadeIn(0.f, TRANSITIONREASON_LevelScript);
  EXPECT_EQ(Screen->TransitionState, TRANSITIONSTATE_FadingIn);
  Run(1);
  EXPECT_EQ(Screen->Opacity.Value, 0.f);
  EXPECT_EQ(Screen->TransitionState, TRANSITIONSTATE_AtRest);

  Screen->FadeOut(-1.f, 3);
  EXPECT_FLOAT_EQ(BlendedFloatGetRemainingTime(Screen->Opacity), 0.4f) << "the default show time";
  // A reason never held, with none other held, still brings the picture back.
  Screen->FadeIn(0.2f, 9);
  // Reason 3 is the mask 8. Releasing reason 9 clears a bit that was not set, so the mask stays 8.
  EXPECT_EQ(Screen->ShowReasons, 1u << 3) << "reason 3 is still held";
  Screen->FadeIn(0.2f, 3);
  Run(3);
  EXPECT_EQ(Screen->Opacity.Value, 0.f);
}

TEST_F(LoadingScreenTest, TheSavingIconStaysTwoSecondsOrUntilTheSaveEnds) {
  FGFxDisplayObject* Saving = GiveIcon();
  // The text is there as soon as the content is handed over, before any save starts.
  EXPECT_EQ(Saving->GetChild(L"txt_mc")->GetChild(L"textField")->GetText(), L"SAVING");
  const struct {
    const char* What;
    INT EndAtFrame;
    INT OutroAtFrame;
  } Cases[] = {{"a short save", 5, 20}, {"a long save", 30, 30}};
  // The short save ends at 0.5 seconds, under the two-second minimum, so the outro waits for frame
  // 20. The long one ends at 3 seconds, past the minimum, so the outro starts on that same frame,
  // 30. Both cases use the same icon, so the second also shows that it can come up again.
  for (const auto& Case : Cases) {
    Publisher->PublishEmpty(BROADCAST_PlatformSaveStarted);
    EXPECT_EQ(Saving->GetCurrentLabel(), L"intro") << Case.What;
    // Stays -1 if no outro comes within 40 frames, so the comparison below fails instead of the
    // loop running on.
    INT OutroFrame = -1;
    for (INT Frame = 1; Frame <= 40 && OutroFrame < 0; ++Frame) {
      // Published before the frame's update, so that the update can start the outro in the frame
      // the save ends.
      if (Frame == Case.EndAtFrame) Publisher->PublishEmpty(BROADCAST_EngineSavesChanged);
      Run(1);
      if (Saving->GetCurrentLabel() == L"outro") OutroFrame = Frame;
    }
    // 0.1 s frames: the twentieth ends the two seconds.
    EXPECT_EQ(OutroFrame, Case.OutroAtFrame) << Case.What;
    EXPECT_FALSE(Loading->bSaveIconShown) << Case.What;
  }
}

TEST_F(LoadingScreenTest, ALoadBlacksOutWithItsMovieAndStaysUpAtTheTransitionMap) {
  UEngine* const SavedEngine = GEngine;
  auto* Engine = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
  // With a single entry, the movie picked for a load that names none can only be this one.
  Engine->LoadMapMovies.AddItem(FString(TEXT("LoadingAny")));
  GEngine = Engine;
  FScopedEngineConfig Config;
  Config.Set(TEXT("URL"), TEXT("TransitionMap"), TEXT("Transit_P"));

  Publisher->PublishEmpty(BROADCAST_EngineCheckpointLoadBegins);
  EXPECT_TRUE(Loading->bLoadingScreenShown);
  EXPECT_TRUE(Screen->IsFullyBlack()) << "fade time 0";
  EXPECT_TRUE(GFullScreenMovie->IsMoviePlaying());
  EXPECT_EQ(Loading->LoadingMovieRequested, 1.f);
  // The request names another movie, so the check below would show it if a repeated call were not
  // ignored.
  Loading->StartLoadingScreen(0.f, TRUE, FName(TEXT("Other")));
  EXPECT_EQ(GFullScreenMovie->GetCurrentMovie(), FString(TEXT("LoadingAny"))) << "a second show does nothing";

  Publisher->PublishEmpty(BROADCAST_EngineCheckpointLoadEnded);
  EXPECT_FALSE(GFullScreenMovie->IsMoviePlaying());
  EXPECT_EQ(Screen->ShowReasons, 0u);
  Run(1);

  // The slot being loaded names its movie, and resumes in the transition map.
  Engine->mSaveSlots.Empty();
  // The slot table is one flat array over slots and kinds. It is filled completely before
  // GetSaveSlotEntry looks up slot 0, kind 0.
  for (INT Index = 0; Index < SAVESLOT_Count * SAVEKIND_Count; ++Index) Engine->mSaveSlots.AddItem(FGloamSaveSlotEntry());
  Engine->mCurrentSaveSlot = 0;
  Engine->mResumeSaveKind = 0;
  FGloamSaveSlotEntry* Entry = Engine->GetSaveSlotEntry(0, 0);
  ASSERT_TRUE(Entry);
  Entry->bPresent = TRUE;
  // The configured name is Transit_P; the different case here shows that the two are compared
  // without regard to case.
  Entry->Info.MapName = TEXT("TRANSIT_P");
  Entry->Info.MovieName = TEXT("LoadingSaved");
  Publisher->PublishEmpty(BROADCAST_EngineCheckpointLoadBegins);
  EXPECT_EQ(GFullScreenMovie->GetCurrentMovie(), FString(TEXT("LoadingSaved")));
  Publisher->PublishEmpty(BROADCAST_EngineCheckpointLoadEnded);
  EXPECT_TRUE(Screen->IsFullyBlack()) << "only the transition map was reached";
  EXPECT_TRUE(Loading->bLoadingScreenShown);
  // Only the map name changes before the same message is sent again, so that name alone decides
  // whether the screen stays up or is released.
  Entry->Info.MapName = TEXT("Other_P");
  Publisher->PublishEmpty(BROADCAST_EngineCheckpointLoadEnded);
  EXPECT_FALSE(GFullScreenMovie->IsMoviePlaying());
  EXPECT_EQ(Screen->ShowReasons, 0u);
  EXPECT_FALSE(Loading->bLoadingScreenShown);

  // GEngine is global, so later tests must get back the engine they had before.
  GEngine = SavedEngine;
}

TEST_F(LoadingScreenTest, WithoutATransitionScreenTheLoadingScreenDoesNothing) {
  // A fade time of 0 would normally black out at once. With the component gone, the call must
  // leave before it sets a flag or starts a movie.
  Manager->UnregisterComponent(GLOAMUI_TransitionScreen);
  Loading->StartLoadingScreen(0.f, TRUE, NAME_None);
  EXPECT_FALSE(Loading->bLoadingScreenShown || Loading->bSaveInProgress || Loading->bSaveIconShown);
  EXPECT_FALSE(GFullScreenMovie->IsMoviePlaying());
}

}  // namespace
