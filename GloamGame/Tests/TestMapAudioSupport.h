// The sound engine running as the game's for a built-in map test: an engine object whose audio
// device is the game's, over a fresh sound engine. Made before the map, so that the map's sounds
// find it.
#pragma once

#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "GloamEngine.h"
#include "UnObject.h"
#include "UnPackage.h"

struct FTestMapAudio {
  FTestMapAudio() {
    AK::SoundEngine::Term();
    Engine = ConstructObject<UGloamEngine>(UObject::GetTransientPackage());
    Engine->AddToRoot();
    Device = ConstructObject<UGloamAudioDevice>(UObject::GetTransientPackage());
    Device->AddToRoot();
    bReady = Device->Init();
    Engine->AudioDevice = Device;
    GEngine = Engine;
  }
  ~FTestMapAudio() {
    if (GEngine == Engine) GEngine = Saved;
    Engine->AudioDevice = nullptr;
    Device->Teardown();
    Device->RemoveFromRoot();
    Engine->RemoveFromRoot();
  }
  FTestMapAudio(const FTestMapAudio&) = delete;
  FTestMapAudio& operator=(const FTestMapAudio&) = delete;

  UEngine* const Saved = GEngine;
  UGloamEngine* Engine = nullptr;
  UGloamAudioDevice* Device = nullptr;
  UBOOL bReady = FALSE;
};
