// The built-in map's emitters: the level script starts the east one and logs "Emitter done" once
// its two-second sound has played; the west one loops by itself.
#include "AkSoundAssets.h"
#include "GloamAudioComponent.h"
#include "GloamAudioDevice.h"
#include "GloamSoundEmitter.h"
#include "SoundTestSupport.h"
#include "TestMapScriptRun.h"
#include "TestMapSupport.h"
#include "AkSoundEngine.h"
#include "UnAkComponent.h"
#include "UnOutputDevice.h"
#include "UnSplineComponent.h"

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

namespace {

// The stream's sound stands where its spline passes nearest the listener, and moves with him; the
// torches' hiss is one sound placed at both torches.
TEST(TestMapEmittersTest, TheStreamFollowsTheListenerAlongItsSplineAndTheHissSoundsFromBothTorches) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestAudioDevice Audio;
  ASSERT_TRUE(Audio.Start());
  AK::Headless::FCallRecorder Recorder;
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Stream = Map.Level.FindActor<AGloamSplineSoundEmitter>(TEXT("NorthStream"));
  auto* Hiss = Map.Level.FindActor<AGloamGroupedSoundEmitter>(TEXT("TorchHiss"));
  ASSERT_TRUE(Stream && Hiss && Stream->mSpline);
  FTestMapScriptRun Run(Map, EmitterFrame);
  ASSERT_TRUE(Run.Begin());
  // The listener where the view puts it: at the hero's start, then out by the north wall.
  FVector Listener(-700.f, 0.f, 150.f);
  auto Frame = [&] {
    Audio.Device->SetListener(0, Listener, FVector(0.f, 0.f, 1.f), FVector(1.f, 0.f, 0.f));
    Run.Tick();
    Audio.Device->Update(EmitterFrame);
  };
  for (INT Index = 0; Index < 3; ++Index) Frame();
  EXPECT_TRUE(Stream->IsSoundPlaying());
  EXPECT_TRUE(Hiss->IsSoundPlaying());
  UAkComponent* StreamAt = Stream->mAudioComponent->FindEmitter(Stream);
  ASSERT_NE(StreamAt, nullptr);
  EXPECT_TRUE(StreamAt->mComponentFlags & UAkComponent::AKCOMP_FixedPlacement);
  EXPECT_TRUE(StreamAt->mFixedLocation.Equals(FVector(0.f, -950.f, 60.f), 1.f)) << "the spline's west end";
  // Out by the wall the sound stands abreast of him; a step of less than 50 leaves it.
  Listener = FVector(300.f, -600.f, 150.f);
  Frame();
  EXPECT_TRUE(StreamAt->mFixedLocation.Equals(FVector(300.f, -950.f, 60.f), 1.f));
  Listener = FVector(340.f, -600.f, 150.f);
  Frame();
  EXPECT_TRUE(StreamAt->mFixedLocation.Equals(FVector(300.f, -950.f, 60.f), 1.f));

  // The hiss: both torches' places, in one call for its object.
  ASSERT_TRUE(Hiss->PositionsInitialized());
  ASSERT_EQ(Hiss->GetChildrenPositions().Num(), 2);
  EXPECT_EQ(Hiss->GetChildrenPositions()(0), FVector(-900, 900, 150));
  UBOOL bBoth = FALSE;
  for (const AK::Headless::FCall& Call : AK::Headless::GetCalls(AK::Headless::ECallKind::SetMultiplePositions)) {
    bBoth |= Call.Positions.size() == 2;
  }
  EXPECT_TRUE(bBoth);
}

}  // namespace
