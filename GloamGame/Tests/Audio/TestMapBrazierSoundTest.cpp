// The built-in map's brazier: its sound starts by itself half a second into play on the emitter's
// own sound object, the world hears it start, and it goes silent while the listener is away.
#include "AkSoundAssets.h"
#include "GloamAudioComponent.h"
#include "GloamSoundEmitter.h"
#include "GloamSoundManager.h"
#include "GloamAudioDevice.h"
#include "SoundTestSupport.h"
#include "TestMapSupport.h"
#include "UnAkComponent.h"

#include <gtest/gtest.h>

namespace {

using AK::Headless::ECallKind;

TEST(TestMapBrazierSoundTest, TheBrazierPlaysByItselfAndFallsSilentFarAway) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestAudioDevice Audio;
  ASSERT_TRUE(Audio.Start());
  AK::Headless::FCallRecorder Recorder;
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Brazier = Map.Level.FindActor<AGloamSoundEmitter>(TEXT("BrazierSound"));
  ASSERT_TRUE(Brazier && Brazier->mAudioComponent && Brazier->mAudioComponent->PlayEvent);
  UGloamAudioComponent* Sound = Brazier->mAudioComponent;
  ASSERT_TRUE(Map.Game->SoundManager);
  FSoundEventRecording Heard(Map.Game->SoundManager);
  Map.Level.BeginPlay();
  Audio.Device->mListenerLocation = Brazier->Location + FVector(300, 0, 0);
  const AkUniqueID Crackle = Sound->PlayEvent->GetEventID();
  auto PostsOfCrackle = [&] {
    size_t N = 0;
    for (const AK::Headless::FCall& Call : AK::Headless::GetCalls(ECallKind::PostEvent)) N += Call.Id == Crackle;
    return N;
  };

  Map.Level.Tick(0.1f, 3);
  EXPECT_EQ(PostsOfCrackle(), 0u) << "not before its delay";
  Map.Level.Tick(0.1f, 4);
  ASSERT_EQ(PostsOfCrackle(), 1u);
  EXPECT_TRUE(Sound->bPlaying);
  ASSERT_TRUE(Sound->FindEmitter(Brazier));
  ASSERT_EQ(Heard.Heard().size(), 1u);
  EXPECT_EQ(Heard.Heard()[0].mInstigator, Brazier);
  EXPECT_EQ(Heard.Heard()[0].mFlags, 0u) << "a noise the AI leaves alone";

  // Beyond its radius it is stopped and its sound object goes; it returns with the listener.
  Audio.Device->mListenerLocation = Brazier->Location + FVector(2000, 0, 0);
  Map.Level.Tick(0.1f, 2);
  EXPECT_FALSE(Sound->FindEmitter(Brazier));
  EXPECT_TRUE(Sound->bPlaying);
  Audio.Device->mListenerLocation = Brazier->Location + FVector(300, 0, 0);
  Map.Level.Tick(0.1f, 2);
  EXPECT_EQ(PostsOfCrackle(), 2u);
  EXPECT_TRUE(Sound->FindEmitter(Brazier));
}

}  // namespace
