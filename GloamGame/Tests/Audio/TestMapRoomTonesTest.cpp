// The built-in map's sound world in a plain run with the audio device: the west and the east half
// are rooms joined by the partition's door, and the hero hears the tone of the half he is in. The
// level script puts him behind the pillar (east) at once and back at the start (west) at 3.5 s.
#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "GloamAudioOcclusion.h"
#include "GloamAudioOutside.h"
#include "GloamAudioPortal.h"
#include "GloamAudioRT.h"
#include "SoundTestSupport.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnAkComponent.h"

#include <gtest/gtest.h>

namespace TestMapRoomTones {

using AK::Headless::ECallKind;

constexpr FLOAT FrameTime = 1.f / 30.f;

TEST(TestMapRoomTonesTest, TheHerosRoomTonePlaysOnHimAndFollowsHisHalf) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestAudioDevice Audio;
  ASSERT_TRUE(Audio.Start());
  AK::Headless::FCallRecorder Recorder;
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  UGloamAudioOcclusionManager* Sound = Map.Game->AudioOcclusionManager;
  ASSERT_NE(Sound, nullptr);
  EXPECT_EQ(Audio.Device->mOccluder, static_cast<IGloamAudioOccluder*>(Sound)) << "the game info's hands itself to the device";
  auto* West = Map.Level.FindActor<AGloamAudioVolume>(TEXT("WestRoom"));
  auto* East = Map.Level.FindActor<AGloamAudioVolume>(TEXT("EastRoom"));
  auto* Door = Map.Level.FindActor<AGloamAudioPortal>(TEXT("PartitionDoorPortal"));
  ASSERT_TRUE(West && East && Door && West->mRoomTone && East->mRoomTone);
  FTestMapScriptRun Run(Map, FrameTime);
  ASSERT_TRUE(Run.Begin());
  EXPECT_TRUE(Sound->IsVolumeValid(West));
  EXPECT_TRUE(Sound->IsVolumeValid(East));
  EXPECT_TRUE(Sound->mPortals.ContainsItem(Door));
  ASSERT_NE(Sound->mOutsideVolume, nullptr) << "the window opens onto the outside";
  EXPECT_EQ(Sound->mOutsideVolume->mEnvironmentName, FString(TEXT("Outside")));
  EXPECT_EQ(Sound->mOutsidePortals.Num(), 1);

  auto TonePosts = [&](const UGloamAudioRT* _Tone) {
    UAkComponent* HeroSound = Audio.Device->GetSoundObject(Map.Hero, 0);
    INT Count = 0;
    for (const auto& Call : AK::Headless::GetCalls(ECallKind::PostEvent)) {
      Count += HeroSound && Call.Id == _Tone->mRoomToneEvent->GetEventID() && Call.GameObject == HeroSound->GetGameObjectID();
    }
    return Count;
  };
  // The view's listener follows the hero.
  auto RunUntil = [&](FLOAT _Seconds) {
    while (Map.Level.GetWorldInfo()->TimeSeconds < _Seconds) {
      Run.Tick();
      UGloamAudioDevice::SetListener(0, Map.Hero->Location, FVector(0, 0, 1), FVector(1, 0, 0));
      Audio.Device->Update(TRUE, FrameTime);
    }
  };
  RunUntil(0.8f);
  ASSERT_TRUE(East->Encompasses(Map.Hero->Location)) << "behind the pillar";
  EXPECT_EQ(Sound->mCurrentRoomTone, East->mRoomTone);
  EXPECT_GE(TonePosts(East->mRoomTone), 1);
  EXPECT_GT(East->mRoomTone->mValue, 0.3f);
  RunUntil(5.f);
  ASSERT_TRUE(West->Encompasses(Map.Hero->Location)) << "back at the start";
  EXPECT_EQ(Sound->mCurrentRoomTone, West->mRoomTone);
  EXPECT_GE(TonePosts(West->mRoomTone), 1);
  EXPECT_GT(West->mRoomTone->mValue, 0.5f);
  EXPECT_EQ(Sound->mHeroVolume, West);
}

}  // namespace TestMapRoomTones
