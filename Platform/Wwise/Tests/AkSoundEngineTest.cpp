#include "AkSoundEngine.h"

#include <gtest/gtest.h>

namespace {

class AkSoundEngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    AK::SoundEngine::Term();
    AK::SoundEngine::Init();
  }
  void TearDown() override { AK::SoundEngine::Term(); }
};

struct FEnded {
  int Count = 0;
  AkPlayingID Id = 0;
  AkGameObjectID Object = 0;
};

void OnEnded(AkCallbackType Type, AkCallbackInfo* Info) {
  ASSERT_EQ(Type, AK_EndOfEvent);
  auto* Ended = static_cast<FEnded*>(Info->pCookie);
  ++Ended->Count;
  Ended->Id = Info->playingID;
  Ended->Object = Info->gameObjID;
}

TEST(AkSoundEngineIds, NamesHashWithoutRegardToCase) {
  const struct {
    const char* Name;
    AkUInt32 Id;
  } Cases[] = {{"a", 84696446u}, {"A", 84696446u}, {"Play_Footstep", 1602358412u}, {"PLAY_FOOTSTEP", 1602358412u},
               {"", 0u}};
  for (const auto& Case : Cases) EXPECT_EQ(AK::SoundEngine::GetIDFromString(Case.Name), Case.Id) << Case.Name;
  EXPECT_EQ(AK::SoundEngine::GetIDFromString(nullptr), 0u);
}

TEST_F(AkSoundEngineTest, PostsOnlyOnRegisteredObjectsOfARunningEngine) {
  EXPECT_EQ(AK::SoundEngine::PostEvent(11u, 7), AK_INVALID_PLAYING_ID);
  ASSERT_EQ(AK::SoundEngine::RegisterGameObj(7, "Hero"), AK_Success);
  EXPECT_EQ(AK::SoundEngine::PostEvent(0u, 7), AK_INVALID_PLAYING_ID);
  const AkPlayingID Id = AK::SoundEngine::PostEvent(11u, 7);
  EXPECT_NE(Id, AK_INVALID_PLAYING_ID);
  EXPECT_TRUE(AK::Headless::IsPlaying(Id));
  AK::SoundEngine::Term();
  EXPECT_EQ(AK::SoundEngine::PostEvent(11u, 7), AK_INVALID_PLAYING_ID);
  EXPECT_EQ(AK::SoundEngine::RegisterGameObj(7), AK_NotInitialized);
}

TEST_F(AkSoundEngineTest, EndCallbackRunsOnceWhenAskedFor) {
  AK::SoundEngine::RegisterGameObj(3);
  FEnded Asked, NotAsked;
  const AkPlayingID A = AK::SoundEngine::PostEvent(5u, 3, AK_EndOfEvent, &OnEnded, &Asked);
  const AkPlayingID B = AK::SoundEngine::PostEvent(5u, 3, 0, &OnEnded, &NotAsked);
  AK::Headless::FinishPlayingID(A);
  AK::Headless::FinishPlayingID(A);
  AK::SoundEngine::StopPlayingID(B);
  EXPECT_EQ(Asked.Count, 1);
  EXPECT_EQ(Asked.Id, A);
  EXPECT_EQ(Asked.Object, 3u);
  EXPECT_EQ(NotAsked.Count, 0);
  EXPECT_TRUE(AK::Headless::GetPlayingIDs().empty());
}

TEST_F(AkSoundEngineTest, SwitchesAndParametersAreKeptPerObjectUntilItGoes) {
  AK::SoundEngine::RegisterGameObj(1);
  AK::SoundEngine::RegisterGameObj(2);
  EXPECT_EQ(AK::SoundEngine::SetSwitch(100u, 200u, 1), AK_Success);
  EXPECT_EQ(AK::SoundEngine::SetSwitch(100u, 201u, 9), AK_IDNotFound);
  EXPECT_EQ(AK::SoundEngine::SetRTPCValue(300u, 0.5f, 2, 250, AkCurveInterpolation_Linear), AK_Success);
  EXPECT_EQ(AK::Headless::GetSwitchState(100u, 1), 200u);
  EXPECT_EQ(AK::Headless::GetSwitchState(100u, 2), 0u);
  float Value = -1.f;
  EXPECT_TRUE(AK::Headless::GetRTPCValue(300u, 2, Value));
  EXPECT_EQ(Value, 0.5f);
  EXPECT_FALSE(AK::Headless::GetRTPCValue(300u, 1, Value));

  FEnded Ended;
  AK::SoundEngine::PostEvent(5u, 2, AK_EndOfEvent, &OnEnded, &Ended);
  AK::SoundEngine::UnregisterGameObj(2);
  EXPECT_FALSE(AK::Headless::GetRTPCValue(300u, 2, Value));
  EXPECT_TRUE(AK::Headless::GetPlayingIDs().empty());
  EXPECT_EQ(Ended.Count, 0);

  const auto Calls = AK::Headless::GetCalls();
  const auto& Rtpc = Calls[3];
  EXPECT_EQ(Rtpc.Kind, AK::Headless::ECallKind::SetRTPCValue);
  EXPECT_EQ(Rtpc.TransitionMs, 250);
  EXPECT_EQ(Rtpc.Curve, AkCurveInterpolation_Linear);
}

}  // namespace
