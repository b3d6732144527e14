// The subtitles: texts split at "{split:" into timed segments (times that go backwards or past
// the line's end clamp to 0), the fixed lengths of two content ids, the choice of the line shown
// (narration first, then the nearest audible, unoccluded speaker), the newest copy ended first,
// a paused line frozen unless it runs while paused, and the shown line's retirement leaving no
// line current.
#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "GloamUIComponentManager.h"
#include "GloamUISubtitlesManager.h"
#include "HeroAimTestSupport.h"
#include "SubtitlesTestSupport.h"
#include "UnAkComponent.h"
#include "UnPackage.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(SubtitleSplitTest, SegmentsLastUntilTheirMarkersTimeAndNeverLessThanNothing) {
  // A marker gives a time from the start of the line, not a length. Each segment lasts from the
  // end of the ones before it to its marker, and the last one takes what is left. In the backwards
  // case "a" ends at 3, "b" would last 1 - 3 and gets 0, and "c" gets 4 - 3 = 1. A marker past the
  // end is still kept for its own segment: 6 seconds in a line of 4.
  const struct {
    const TCHAR* Text;
    FLOAT Duration;
    std::vector<std::pair<const TCHAR*, FLOAT>> Segments;
  } Cases[] = {
      {TEXT("word{split:1.5}word"), 4.f, {{TEXT("word"), 1.5f}, {TEXT("word"), 2.5f}}},
      {TEXT("one line"), 3.f, {{TEXT("one line"), 3.f}}},
      {TEXT("a{split:1}b{split:2.5}c"), 4.f, {{TEXT("a"), 1.f}, {TEXT("b"), 1.5f}, {TEXT("c"), 1.5f}}},
      // Backwards, and past the end: those segments last nothing.
      {TEXT("a{split:3}b{split:1}c"), 4.f, {{TEXT("a"), 3.f}, {TEXT("b"), 0.f}, {TEXT("c"), 1.f}}},
      {TEXT("a{split:6}b"), 4.f, {{TEXT("a"), 6.f}, {TEXT("b"), 0.f}}},
      // An unclosed marker ends the scan.
      {TEXT("a{split:2"), 4.f, {{TEXT("a"), 4.f}}},
      {TEXT(""), 4.f, {}},
  };
  for (const auto& Case : Cases) {
    const TArray<FSubtitleSegment> Segments = UGloamUISubtitlesManager::SplitText(Case.Text, Case.Duration);
    // Stops the case on a wrong count, because the loop below indexes the expected list by the
    // actual number of segments. Empty text must give no segment at all, not an empty one.
    ASSERT_EQ(Segments.Num(), (INT)Case.Segments.size()) << Case.Text;
    for (INT Index = 0; Index < Segments.Num(); ++Index) {
      EXPECT_EQ(Segments(Index).Text, FString(Case.Segments[Index].first)) << Case.Text;
      EXPECT_FLOAT_EQ(Segments(Index).Duration, Case.Segments[Index].second) << Case.Text << " " << Index;
    }
  }
}

// Sets up a subtitles component of its own with the listener at the origin, so that a speaker's
// distance is simply its X coordinate. Tests add lines, then call ChooseLine or Update by hand, so
// time passes only by the amounts they give.
class SubtitlesManagerTest : public FHeroAimFixture {
protected:
  void SetUp() override {
    FHeroAimFixture::SetUp();
    UI = ConstructObject<UGloamUIComponentManager>(UObject::GetTransientPackage());
    UI->Initialize();
    Subtitles = Cast<UGloamUISubtitlesManager>(UI->RegisterComponent(UGloamUISubtitlesManager::StaticClass(), GLOAMUI_Subtitles));
    ASSERT_TRUE(Subtitles);
    UGloamAudioDevice::SetListener(0, FVector(0.f, 0.f, 0.f), FVector(0.f, 0.f, 1.f), FVector(1.f, 0.f, 0.f));
  }
  void TearDown() override {
    // The pausing test leaves the world paused, so the pauser is cleared here, before the base
    // fixture goes down.
    if (GWorld) GWorld->GetWorldInfo()->Pauser = nullptr;
    FHeroAimFixture::TearDown();
  }
  // A speaker whose one emitter sounds at that distance, that occluded.
  AActor* Speaker(FLOAT _Distance, FLOAT _Occlusion = 0.f) {
    AActor* Actor = Level.SpawnPawn(FVector(_Distance, 0.f, 50.f), 20.f, 40.f);
    auto* Emitter = ConstructObject<UAkComponent>(Actor);
    // Makes the emitter use the fixed location below and not the pawn's. The pawn stands at height
    // 50, which would turn a distance of 300 into about 304.
    Emitter->mComponentFlags |= UAkComponent::AKCOMP_FixedPlacement;
    Emitter->mFixedLocation = FVector(_Distance, 0.f, 0.f);
    Emitter->mSmoothedObstruction = 0.f;
    // The smoothed value is written directly, so the occlusion counts at once and no updates are
    // needed to reach it.
    Emitter->mSmoothedOcclusion = _Occlusion;
    Actor->Components.AddItem(Emitter);
    return Actor;
  }
  // A null speaker makes the line narration. The key doubles as the text, and the content id goes
  // into LabelSection; RemoveSubtitleLine later finds a line by these two.
  FSubtitleLine Line(const TCHAR* _Key, AActor* _Speaker, FLOAT _Duration = 4.f, const TCHAR* _ContentId = TEXT("test-line")) {
    FSubtitleLine Result;
    Result.TextRef.LabelSection = _ContentId;
    Result.TextRef.LabelKey = _Key;
    Result.TextRef.Text2 = _Key;
    Result.Speaker = _Speaker;
    Result.Duration = _Duration;
    return Result;
  }

  // A member and not a local in SetUp, so that it lasts for the whole of each test.
  const FScopedSubtitlesOption SubtitlesOn;
  UGloamUIComponentManager* UI = nullptr;
  UGloamUISubtitlesManager* Subtitles = nullptr;
};

TEST_F(SubtitlesManagerTest, TwoContentIdsHaveFixedLengthsAndTheProfileCanTurnThemOff) {
  const TCHAR* Fixed = TEXT("319b7e94-5c57-407c-b118-38c1841566fc");
  // For this content id the key decides: "2" lasts 6 seconds and "1" lasts 2, whatever duration
  // the line brings. Key "3" keeps the 30 it was given.
  Subtitles->AddSubtitle(Line(TEXT("2"), nullptr, 30.f, Fixed));
  Subtitles->AddSubtitle(Line(TEXT("1"), nullptr, 30.f, Fixed));
  Subtitles->AddSubtitle(Line(TEXT("3"), nullptr, 30.f, Fixed));
  FSubtitleLine Override = Line(TEXT("a"), nullptr, 30.f, TEXT("43592d2e-cd85-4921-84d8-24e6813d46f6"));
  Override.Flags = SUBTITLEFLAG_UseDurationOverride;
  Override.DurationOverride = 2.f;
  Subtitles->AddSubtitle(Override);
  ASSERT_EQ(Subtitles->Lines.Num(), 4);
  EXPECT_EQ(Subtitles->Lines(0).Segments(0).Duration, 6.f);
  EXPECT_EQ(Subtitles->Lines(1).Segments(0).Duration, 2.f);
  EXPECT_EQ(Subtitles->Lines(2).Segments(0).Duration, 30.f) << "other keys keep the default";
  EXPECT_EQ(Subtitles->Lines(3).Segments(0).Duration, 30.f) << "that content id never takes the override";

  // Clears the lowest bit of the audio flags, which AddSubtitle looks at. The four lines already
  // added stay.
  UPlatformManager::Get()->GetProfileSettingsData().AudioFlags &= ~1u;
  Subtitles->AddSubtitle(Line(TEXT("b"), nullptr));
  EXPECT_EQ(Subtitles->Lines.Num(), 4) << "subtitles off: nothing is added";
}

TEST_F(SubtitlesManagerTest, NarrationBeatsEverySpeakerThenTheNearestHeardUnoccludedOne) {
  AActor* Far = Speaker(900.f);
  AActor* Near = Speaker(300.f);
  Subtitles->AddSubtitle(Line(TEXT("far"), Far));
  Subtitles->AddSubtitle(Line(TEXT("near"), Near));
  // The nearer speaker was added second, so the order of adding does not decide between speakers.
  EXPECT_EQ(Subtitles->ChooseLine(), 1) << "the nearer speaker";
  Subtitles->AddSubtitle(Line(TEXT("narration"), nullptr));
  EXPECT_EQ(Subtitles->ChooseLine(), 2) << "narration, whatever the distances";
  Subtitles->Lines.Remove(2);

  // The occlusion limit lies between 59 and 60, and 60 itself is already too much. With a single
  // line in the list the answer is either index 0 or -1 for no line.
  const struct {
    const char* What;
    FLOAT Distance, Occlusion;
    INT Chosen;
  } Cases[] = {{"heard", 300.f, 0.f, 0}, {"beyond the audible distance", 2500.f, 0.f, -1}, {"occluded 60", 300.f, 60.f, -1},
               {"occluded 59", 300.f, 59.f, 0}};
  for (const auto& Case : Cases) {
    // Without this, the line of an earlier case could win and the expected index of 0 would mean
    // nothing.
    Subtitles->Lines.Empty();
    Subtitles->AddSubtitle(Line(TEXT("one"), Speaker(Case.Distance, Case.Occlusion)));
    EXPECT_EQ(Subtitles->ChooseLine(), Case.Chosen) << Case.What;
  }
}

TEST_F(SubtitlesManagerTest, TheNewestCopyEndsFirstAndAPausedLineFreezesUnlessItRunsWhilePaused) {
  Subtitles->AddSubtitle(Line(TEXT("same"), nullptr));
  Subtitles->AddSubtitle(Line(TEXT("SAME"), nullptr));
  // Section and key match whatever their case, so both lines qualify and the one added last is
  // ended. It is not taken out here: its elapsed time is pushed past any real length, and the next
  // Update drops it.
  Subtitles->RemoveSubtitleLine(TEXT("TEST-LINE"), TEXT("same"));
  ASSERT_EQ(Subtitles->Lines.Num(), 2);
  EXPECT_LT(Subtitles->Lines(0).Segments(0).Elapsed, 9000.f);
  EXPECT_GE(Subtitles->Lines(1).Segments(0).Elapsed, 9000.f);
  Subtitles->Update(0.1f);
  EXPECT_EQ(Subtitles->Lines.Num(), 1) << "the ended copy went";
  EXPECT_EQ(Subtitles->CurrentLine, 0);

  // The shown line paused: frozen unless it runs while paused.
  GWorld->GetWorldInfo()->Pauser = Player;
  ASSERT_TRUE(GWorld->IsPaused());
  const FLOAT Before = Subtitles->Lines(0).Segments(0).Elapsed;
  Subtitles->Update(0.5f);
  EXPECT_EQ(Subtitles->Lines(0).Segments(0).Elapsed, Before);
  // The flag is put on the line already being shown, so it is read at every update and not just
  // when the line is added.
  Subtitles->Lines(0).Flags |= SUBTITLEFLAG_RunsWhilePaused;
  Subtitles->Update(0.5f);
  // Measured from Before, so the half second that passed while the line was frozen is not made up
  // later.
  EXPECT_FLOAT_EQ(Subtitles->Lines(0).Segments(0).Elapsed, Before + 0.5f);
}

TEST_F(SubtitlesManagerTest, RetiringTheShownLineLeavesNoLineCurrent) {
  Subtitles->AddSubtitle(Line(TEXT("first"), nullptr, 10.f));
  Subtitles->AddSubtitle(Line(TEXT("second"), nullptr, 1.f));
  Subtitles->AddSubtitle(Line(TEXT("third"), nullptr, 10.f));
  // The second one shown (narration: the first without speaker is chosen, so make it the first).
  Subtitles->Lines.SwapItems(0, 1);
  // Half of the shown line's 1 second is used up here; the 0.6 that follows takes it to 1.1 and
  // past its end.
  Subtitles->Update(0.5f);
  ASSERT_EQ(Subtitles->CurrentLine, 0);
  ASSERT_TRUE(Subtitles->bLineShown);
  Subtitles->Update(0.6f);
  ASSERT_EQ(Subtitles->Lines.Num(), 2) << "the shown line's time ran out";
  // Two lines are still waiting, but the update that retires a line does not choose another.
  // Keeping an index would point it at a line that was never shown.
  EXPECT_EQ(Subtitles->CurrentLine, -1) << "not the line before it";
  EXPECT_FALSE(Subtitles->bLineShown);
  Subtitles->Update(0.1f);
  EXPECT_EQ(Subtitles->CurrentLine, 0) << "the next update chooses again";
}

}  // namespace
