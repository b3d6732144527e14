// The engine's audio device: made at start-up from the configuration unless sound is off, and the
// game's sounds on actors' emitters, one per bone or socket.
#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "ScopedEngineConfig.h"
#include "TestLevelBuilder.h"
#include "UnAkComponent.h"
#include "UnCamera.h"
#include "UnConfig.h"
#include "UnEngine.h"

#include <gtest/gtest.h>

namespace {

// The sound engine under the device is one per process, so the fixture shuts it down on both sides
// of a test. The engine object is built by hand, and a test calls CreateAudioDevice itself once
// the configuration holds the class name it wants.
class AudioDeviceTest : public testing::Test {
protected:
  void SetUp() override {
    AK::SoundEngine::Term();
    Engine = ConstructObject<UGameEngine>(UObject::GetTransientPackage());
    // Held from here by a plain pointer, which the garbage collector does not follow; the root set
    // keeps the object alive until TearDown.
    Engine->AddToRoot();
  }
  void TearDown() override {
    // The sound tests make this engine the global one. The pointer has to go before the engine
    // leaves the root set and may be collected.
    if (GEngine == Engine) GEngine = nullptr;
    if (UAkAudioDevice* Device = Engine->AudioDevice) {
      Device->Teardown();
      Device->RemoveFromRoot();
      Engine->AudioDevice = nullptr;
    }
    Engine->RemoveFromRoot();
    AK::SoundEngine::Term();
  }
  FScopedEngineConfig Config;
  UGameEngine* Engine = nullptr;
};

TEST_F(AudioDeviceTest, StartUpMakesTheConfiguredDeviceUnlessSoundIsOff) {
  const struct {
    const char* Name;
    const TCHAR* ClassName;
    UBOOL bUseSound;
    bool bDevice;
  } Cases[] = {
      {"the game's device", TEXT("Engine.GloamAudioDevice"), TRUE, true},
      {"sound off", TEXT("Engine.GloamAudioDevice"), FALSE, false},
      {"no such class", TEXT("Engine.NoAudioDevice"), TRUE, false},
      {"not a device", TEXT("Engine.AkEvent"), TRUE, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    GConfig->SetString(TEXT("Engine.Engine"), TEXT("AudioDeviceClassName"), Case.ClassName, GEngineIni);
    Engine->bUseSound = Case.bUseSound;
    Engine->CreateAudioDevice();
    // One expected value drives both checks: a device of the game's class and a running sound
    // engine come together or not at all. A class that cannot be found and one that is no audio
    // device both end like sound turned off.
    EXPECT_EQ(Cast<UGloamAudioDevice>(Engine->GetAudioDevice()) != nullptr, Case.bDevice);
    EXPECT_EQ(AK::SoundEngine::IsInitialized(), Case.bDevice);
    // Without this the sound engine started by the first case would still be running when the
    // sound-off case expects IsInitialized to be false.
    if (UAkAudioDevice* Device = Engine->AudioDevice) {
      Device->Teardown();
      Device->RemoveFromRoot();
      Engine->AudioDevice = nullptr;
    }
  }
}

TEST_F(AudioDeviceTest, AnActorSoundsOnOneEmitterPerAttachNameUntilItGoes) {
  FTestLevelBuilder Level;
  GConfig->SetString(TEXT("Engine.Engine"), TEXT("AudioDeviceClassName"), TEXT("Engine.GloamAudioDevice"), GEngineIni);
  Engine->CreateAudioDevice();
  ASSERT_NE(Engine->GetAudioDevice(), nullptr);
  // PostSoundEvent is static and is handed no engine, so the test's engine is made the global one
  // before posting.
  GEngine = Engine;
  AActor* Speaker = Level.Spawn<ACameraActor>(FVector(0, 0, 100));
  ASSERT_NE(Speaker, nullptr);
  UAkEvent* Event = ConstructObject<UAkEvent>(Level.GetPackage(), FName(TEXT("Play_Door")));
  EXPECT_EQ(Event->GetEventID(), AK::SoundEngine::GetIDFromString("Play_Door")) << "named after itself";

  const AkPlayingID First = UGloamAudioDevice::PostSoundEvent(Speaker, Event, NAME_None);
  const AkPlayingID Again = UGloamAudioDevice::PostSoundEvent(Speaker, Event, NAME_None);
  const AkPlayingID OnHand = UGloamAudioDevice::PostSoundEvent(Speaker, Event, FName(TEXT("Hand")));
  EXPECT_NE(First, AK_INVALID_PLAYING_ID);
  INT Emitters = 0;
  // Three posts give two emitters: both posts with NAME_None share one, and Hand gets its own. The
  // shared one still plays two sounds, each with its own playing id.
  for (UActorComponent* Component : Speaker->Components) Emitters += Cast<UAkComponent>(Component) != nullptr;
  EXPECT_EQ(Emitters, 2);
  EXPECT_EQ(AK::Headless::GetPlayingIDs(), std::vector<AkPlayingID>({First, Again, OnHand}));
  EXPECT_EQ(UGloamAudioDevice::PostSoundEvent(nullptr, Event, NAME_None), AK_INVALID_PLAYING_ID);
  EXPECT_EQ(UGloamAudioDevice::PostSoundEvent(Speaker, nullptr, NAME_None), AK_INVALID_PLAYING_ID);

  // A sound engine started again knows the emitters anew.
  Engine->AudioDevice->Teardown();
  ASSERT_TRUE(Engine->AudioDevice->Init());
  EXPECT_NE(UGloamAudioDevice::PostSoundEvent(Speaker, Event, NAME_None), AK_INVALID_PLAYING_ID);

  Level.GetWorld()->DestroyActor(Speaker);
  EXPECT_TRUE(AK::Headless::GetPlayingIDs().empty()) << "its emitters went with it";
}

struct FSoundEnd {
  INT Count = 0;
  AkPlayingID Id = AK_INVALID_PLAYING_ID;
};

void OnSoundEnd(AkCallbackType, AkCallbackInfo* _Info) {
  // pCookie is the address handed to PostSoundEvent, a local of the test, so it must stay valid
  // until the end has been reported.
  auto* End = static_cast<FSoundEnd*>(_Info->pCookie);
  ++End->Count;
  End->Id = _Info->playingID;
}

TEST_F(AudioDeviceTest, AnEventThatLastsEndsWhenTheDeviceHasRenderedItsLength) {
  FTestLevelBuilder Level;
  GConfig->SetString(TEXT("Engine.Engine"), TEXT("AudioDeviceClassName"), TEXT("Engine.GloamAudioDevice"), GEngineIni);
  Engine->CreateAudioDevice();
  ASSERT_NE(Engine->GetAudioDevice(), nullptr);
  GEngine = Engine;
  AActor* Speaker = Level.Spawn<ACameraActor>(FVector(0, 0, 100));
  UAkEvent* Event = ConstructObject<UAkEvent>(Level.GetPackage(), FName(TEXT("Say_Line")));
  Event->mDuration = 0.5f;
  FSoundEnd End;
  const AkPlayingID Id = UGloamAudioDevice::PostSoundEvent(Speaker, Event, NAME_None, AK_EndOfEvent, &OnSoundEnd, &End);
  ASSERT_NE(Id, AK_INVALID_PLAYING_ID);
  // 0.3 of the 0.5 seconds have passed, so the sound still plays; the next 0.3 brings the total to
  // 0.6, past its length.
  Engine->AudioDevice->Update(0.3f);
  EXPECT_EQ(End.Count, 0);
  EXPECT_TRUE(AK::Headless::IsPlaying(Id));
  // The end comes from the device's frame, on this (the engine's) thread.
  Engine->AudioDevice->Update(0.3f);
  EXPECT_EQ(End.Count, 1);
  EXPECT_EQ(End.Id, Id);
  EXPECT_FALSE(AK::Headless::IsPlaying(Id));
}

}  // namespace
