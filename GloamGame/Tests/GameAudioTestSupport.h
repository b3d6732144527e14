// The sound engine running as the game's (an engine object whose audio device is the game's), so
// that what the game sets on it is recorded.
#pragma once

#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "GloamEngine.h"
#include "UnAkAudioDevice.h"
#include "UnObjPackage.h"

struct FGameTestAudio {
  FGameTestAudio() {
    AK::SoundEngine::Term();
    Engine = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
    Engine->AddToRoot();
    Device = ConstructObject<UGloamAudioDevice>(UObject::GetTransientPackage());
    Device->AddToRoot();
    bReady = Device->Init();
    Engine->AudioDevice = Device;
    GEngine = Engine;
  }
  ~FGameTestAudio() {
    if (GEngine == Engine) GEngine = Saved;
    Engine->AudioDevice = nullptr;
    Device->Teardown();
    Device->RemoveFromRoot();
    Engine->RemoveFromRoot();
  }
  FGameTestAudio(const FGameTestAudio&) = delete;
  FGameTestAudio& operator=(const FGameTestAudio&) = delete;

  // The times the parameter was set since the record was last cleared.
  static INT CountParameterSets(AkRtpcID _Parameter) {
    INT Count = 0;
    for (const auto& Call : AK::Headless::GetCalls()) {
      Count += Call.Kind == AK::Headless::ECallKind::SetRTPCValue && Call.Id == _Parameter;
    }
    return Count;
  }

  UEngine* const Saved = GEngine;
  UGloamEngine* Engine = nullptr;
  UGloamAudioDevice* Device = nullptr;
  UBOOL bReady = FALSE;
};
