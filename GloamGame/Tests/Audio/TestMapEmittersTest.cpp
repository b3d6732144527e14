// The built-in map's emitters: the level script starts the east one and logs "Emitter done" once
// its two-second sound has played; the west one loops by itself.
#include "AkSoundAssets.h"
#include "GloamAudioComponent.h"
#include "GloamAudioDevice.h"
#include "GloamSoundEmitter.h"
#include "SoundTestSupport.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "UnOutputDevice.h"

#include <gtest/gtest.h>

namespace {

constexpr FLOAT EmitterFrame = 1.f / 30.f;

INT EmitterDoneLines(const FScopedLogCapture& _Log) {
  INT Count = 0;
  for (const FOutputDeviceMemory::FLine& Line : _Log.GetLines()) Count += Line.Text == TEXT("Emitter done");
  return Count;
}

TEST(TestMapEmittersTest, TheEastEmitterIsDoneAboutTwoSecondsAfterTheLevelStartsIt) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestAudioDevice Audio;
  struct FStop {
    FTestAudioDevice& Audio;
    ~FStop() { Audio.Stop(); }
  } Stop{Audio};
  ASSERT_TRUE(Audio.Start());
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* East = Map.Level.FindActor<AGloamSoundEmitter>(TEXT("EastEmitter"));
  auto* West = Map.Level.FindActor<AGloamSoundEmitter>(TEXT("WestEmitter"));
  ASSERT_TRUE(East && West);
  FTestMapScriptRun Run(Map, EmitterFrame);
  FScopedLogCapture Log;
  ASSERT_TRUE(Run.Begin());
  // The sound engine renders with the engine's frames.
  auto Frame = [&] {
    Run.Tick();
    Audio.Device->Update(EmitterFrame);
  };
  for (INT Index = 0; Index < 3; ++Index) Frame();
  EXPECT_TRUE(East->IsSoundPlaying());
  EXPECT_TRUE(West->IsSoundPlaying());
  for (INT Index = 0; Index < appTrunc(1.8f / EmitterFrame); ++Index) Frame();
  EXPECT_EQ(EmitterDoneLines(Log), 0) << "not before the sound has played";
  for (INT Index = 0; Index < appTrunc(0.4f / EmitterFrame); ++Index) Frame();
  EXPECT_EQ(EmitterDoneLines(Log), 1);
  EXPECT_FALSE(East->IsSoundPlaying());
  EXPECT_TRUE(West->IsSoundPlaying()) << "the loop plays on";
}

}  // namespace
