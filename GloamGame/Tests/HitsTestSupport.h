// The tests of hits and world effects: the world's life fixture with the game's audio device
// running as the engine's (the sound engine's record starts empty) and a running game.
#pragma once

#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "WorldLifeTestSupport.h"

class FHitsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    AK::SoundEngine::Term();
    Device = ConstructObject<UGloamAudioDevice>(UObject::GetTransientPackage());
    ASSERT_TRUE(Device->Init());
    Device->AddToRoot();
    Engine->AudioDevice = Device;
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    AK::Headless::ClearCalls();
  }
  void TearDown() override {
    Engine->AudioDevice = nullptr;
    Device->Teardown();
    Device->RemoveFromRoot();
    FWorldLifeTest::TearDown();
  }
  UAkEvent* MakeEvent(const TCHAR* _Name) {
    UAkEvent* Event = ConstructObject<UAkEvent>(Level->GetPackage());
    Event->mEventName = _Name;
    return Event;
  }
  // The requests of a kind, in order.
  static std::vector<AK::Headless::FCall> CallsOf(AK::Headless::ECallKind _Kind) {
    std::vector<AK::Headless::FCall> Out;
    for (const AK::Headless::FCall& Call : AK::Headless::GetCalls()) {
      if (Call.Kind == _Kind) Out.push_back(Call);
    }
    return Out;
  }

  AK::Headless::FCallRecorder Recorder;
  UGloamAudioDevice* Device = nullptr;
  AWorldLifeTestGameInfo* Game = nullptr;
};
