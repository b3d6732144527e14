// The built-in map's guards' talk at RouteC, played with a sound engine: once both guards are in,
// the route guard's sound and level-script item come first and the post guard's 2.0 s later, each
// sound posted on its guard and each item's event fired with its guard as instigator.
#include "AkSoundEngine.h"
#include "GloamPawn_NPC.h"
#include "SoundTestSupport.h"
#include "TestMapRouteTest.h"
#include "Waypoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr FLOAT GuardTalkFrame = 1.f / 15.f;

class TestMapGuardTalkTest : public TestMapRouteTest {
protected:
  void SetUp() override {
    TestMapRouteTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Audio.Start());
  }
  void TearDown() override {
    Audio.Stop();
    TestMapRouteTest::TearDown();
  }

  USeqEvent_RemoteEvent* Line(const TCHAR* _Name) const {
    USequence* Script = MainSequence();
    return Script ? FindObject<USeqEvent_RemoteEvent>(Script, _Name) : nullptr;
  }

  FTestAudioDevice Audio;
  AK::Headless::FCallRecorder Recorder;
};

TEST_F(TestMapGuardTalkTest, BothLinesSoundOnTheirGuardsAndReachTheLevelScript2SecondsApart) {
  USeqEvent_RemoteEvent* const Lines[2] = {Line(TEXT("GuardTalk_RouteLine")), Line(TEXT("GuardTalk_PostLine"))};
  ASSERT_TRUE(Lines[0] && Lines[1]);
  AWaypoint* const Duties[2] = {Map->Level.FindActor<AWaypoint>(TEXT("RouteA")),
                                Map->Level.FindActor<AWaypoint>(TEXT("DialogPost"))};
  ASSERT_TRUE(Duties[0] && Duties[1]);
  const INT Before[2] = {Lines[0]->TriggerCount, Lines[1]->TriggerCount};

  // The first time each fires, by the test's clock, and who said it.
  FLOAT FiredAt[2] = {-1.f, -1.f};
  AActor* SaidBy[2] = {};
  FLOAT Clock = 0.f;
  for (INT Frame = 0; Frame < 60 * 15 && FiredAt[1] < 0.f; ++Frame) {
    Map->Level.Tick(GuardTalkFrame);
    // The sound engine's frame, as the audio device renders it in a run: the lines end in time.
    AK::SoundEngine::RenderAudio(GuardTalkFrame);
    Clock += GuardTalkFrame;
    for (INT i = 0; i < 2; ++i) {
      if (FiredAt[i] >= 0.f || Lines[i]->TriggerCount == Before[i]) continue;
      FiredAt[i] = Clock;
      SaidBy[i] = Lines[i]->Instigator;
    }
  }
  ASSERT_GE(FiredAt[0], 0.f) << "the route guard's line never came";
  ASSERT_GE(FiredAt[1], 0.f) << "the post guard's line never came";
  EXPECT_NEAR(FiredAt[1] - FiredAt[0], 2.f, GuardTalkFrame + 1e-3f);
  AGloamPawn_NPC* Guards[2] = {Cast<AGloamPawn_NPC>(SaidBy[0]), Cast<AGloamPawn_NPC>(SaidBy[1])};
  ASSERT_TRUE(Guards[0] && Guards[1]);
  EXPECT_EQ(Guards[0]->mCurrentDutyAnchor, Duties[0]) << "the route guard says the first";
  EXPECT_EQ(Guards[1]->mCurrentDutyAnchor, Duties[1]) << "the post guard the second";

  // Each sound was posted once so far, in that order, and played.
  const AkUniqueID Sounds[2] = {AK::SoundEngine::GetIDFromString("Play_GuardTalk_Route"),
                                AK::SoundEngine::GetIDFromString("Play_GuardTalk_Post")};
  std::vector<AkUniqueID> Posted;
  for (const AK::Headless::FCall& Call : AK::Headless::GetCalls(AK::Headless::ECallKind::PostEvent)) {
    if (Call.Id != Sounds[0] && Call.Id != Sounds[1]) continue;
    EXPECT_NE(Call.PlayingId, AK_INVALID_PLAYING_ID);
    Posted.push_back(Call.Id);
  }
  EXPECT_EQ(Posted, std::vector<AkUniqueID>({Sounds[0], Sounds[1]}));
}

}  // namespace
