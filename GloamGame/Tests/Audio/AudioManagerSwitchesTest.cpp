// The audio manager's debug switches and its shutdown: each switch owns one bit of the flag word,
// the streaming switch also tells the device, and flushing the music stops only music that was started.
#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "GloamAudioManager.h"
#include "GloamMusicMgr.h"
#include "SoundTestSupport.h"

#include <gtest/gtest.h>

namespace {

using AK::Headless::ECallKind;

// Checks the audio manager's flag word, its link to the device and the stopping of music, each on
// a manager made for that test. Here a table pairs each setter with its bit, and every pair is
// tried against three starting words. The tests below run a real device object: it has to be
// started before the manager can reach it, and is stopped at the end so that the next test finds
// none.
TEST(AudioManagerSwitchesTest, EachSwitchSetsAndClearsOnlyItsBit) {
  using FSwitch = void (UGloamAudioManager::*)(UBOOL);
  const struct {
    FSwitch Switch;
    DWORD Bit;
  } Switches[] = {
      {&UGloamAudioManager::SetOptionBit1, 1u << 1},          {&UGloamAudioManager::SetFallOffDisplay, 1u << 2},
      {&UGloamAudioManager::SetBankDisplay, 1u << 3},         {&UGloamAudioManager::SetStreamsDisplay, 1u << 4},
      {&UGloamAudioManager::SetFallOffRequest, 1u << 5},      {&UGloamAudioManager::SetGameInfoEventEnabled, 1u << 6},
      {&UGloamAudioManager::SetDebugMissingSurface, 1u << 7},
  };
  auto* Manager = ConstructObject<UGloamAudioManager>();
  // All clear, all set and a mix, so a setter that disturbs a neighbouring bit shows up. With
  // 0xA5A5A5A5, setting bit 1 gives 0xA5A5A5A7, and clearing it gives the first word back.
  for (const DWORD Others : {0u, 0xFFFFFFFFu, 0xA5A5A5A5u}) {
    for (const auto& Each : Switches) {
      SCOPED_TRACE(Each.Bit);
      // Written anew for every setter, so no result carries over from the one before.
      Manager->mAudioManagerFlags = Others;
      (Manager->*Each.Switch)(TRUE);
      EXPECT_EQ(Manager->mAudioManagerFlags, Others | Each.Bit);
      (Manager->*Each.Switch)(FALSE);
      EXPECT_EQ(Manager->mAudioManagerFlags, Others & ~Each.Bit);
      // Only the argument's lowest bit counts.
      (Manager->*Each.Switch)(2);
      // The argument 2 is binary 10: not zero, but with its lowest bit clear, so it counts as off.
      EXPECT_EQ(Manager->mAudioManagerFlags, Others & ~Each.Bit);
    }
  }
}

TEST(AudioManagerSwitchesTest, TheStreamingSwitchTellsTheDeviceWhenThereIsOne) {
  auto* Manager = ConstructObject<UGloamAudioManager>();
  // None: the bit is still stored.
  ASSERT_EQ(UGloamAudioDevice::GetEngineAudioDevice(), nullptr);
  Manager->SetStreamsDisplay(TRUE);
  EXPECT_TRUE(Manager->mAudioManagerFlags & UGloamAudioManager::AUDIOFLAG_StreamsDisplay);

  FTestAudioDevice Audio;
  ASSERT_TRUE(Audio.Start());
  // The bit is already set from the call without a device, yet the device must still be told.
  Manager->SetStreamsDisplay(TRUE);
  EXPECT_TRUE(Audio.Device->mbStreamStatistics);
  Manager->SetStreamsDisplay(FALSE);
  EXPECT_FALSE(Audio.Device->mbStreamStatistics);
  EXPECT_FALSE(Manager->mAudioManagerFlags & UGloamAudioManager::AUDIOFLAG_StreamsDisplay);
  Audio.Stop();
}

TEST(AudioManagerSwitchesTest, FlushingTheMusicStopsOnlyStartedMusic) {
  auto* Manager = ConstructObject<UGloamAudioManager>();
  // Neither a device nor a music manager: nothing to do.
  Manager->FlushMusic();

  FTestAudioDevice Audio;
  ASSERT_TRUE(Audio.Start());
  // Records the engine calls that GetCalls returns below, so it is created before the first flush
  // that is checked.
  AK::Headless::FCallRecorder Recorder;
  auto* Music = ConstructObject<UGloamMusicMgr>(Manager);
  Music->StartEvent = ConstructObject<UAkEvent>(Music);
  Music->StartEvent->mEventName = TEXT("Play_Music_Start");
  Music->StopEvent = ConstructObject<UAkEvent>(Music);
  Music->StopEvent->mEventName = TEXT("Stop_Music_All");
  Manager->mMusicManager = Music;
  AK::Headless::ClearCalls();
  Manager->FlushMusic();
  EXPECT_TRUE(AK::Headless::GetCalls(ECallKind::PostEvent).empty()) << "not started: nothing posted";
  // Audio is rendered once even when there is no music to stop.
  EXPECT_EQ(AK::Headless::GetCalls(ECallKind::RenderAudio).size(), 1u);

  // Marks the music as started, and that mark is what the flush goes by.
  Music->PostStartEvent();
  AK::Headless::ClearCalls();
  Manager->FlushMusic();
  std::vector<AK::Headless::FCall> Posts = AK::Headless::GetCalls(ECallKind::PostEvent);
  ASSERT_EQ(Posts.size(), 1u);
  EXPECT_EQ(Posts[0].Id, Music->StopEvent->GetEventID());
  EXPECT_FALSE(Music->bStarted);
  Manager->FlushMusic();
  // The calls were not cleared in between, so a count still at 1 means the second flush posted
  // nothing: the first one had reset bStarted.
  EXPECT_EQ(AK::Headless::GetCalls(ECallKind::PostEvent).size(), 1u);

  // Going away passes through the same stop.
  Music->PostStartEvent();
  // Removes the start event's post, so the single post found afterwards can only be the stop
  // event.
  AK::Headless::ClearCalls();
  Manager->ConditionalBeginDestroy();
  Posts = AK::Headless::GetCalls(ECallKind::PostEvent);
  ASSERT_EQ(Posts.size(), 1u);
  EXPECT_EQ(Posts[0].Id, Music->StopEvent->GetEventID());
  // Only now, because destroying the manager still posts through the running device.
  Audio.Stop();
}

}  // namespace
