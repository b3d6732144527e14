/*
 * Keeps a recording listener registered with a sound manager for as long as a recording lives, and
 * puts a test engine with its own audio device in place of GEngine. Start and Stop are a pair
 * around the global sound engine, which both of them terminate. Engine doubles as the mark that
 * there is something to stop.
 */
#include "SoundTestSupport.h"

#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnPackage.h"

IMPLEMENT_CLASS(USoundEventTestRecorder) { IMPLEMENTS(IGloamSoundListener); }

FSoundEventRecording::FSoundEventRecording(UGloamSoundManager* _Sounds) : Sounds(_Sounds) {
  // The registration outlives a recording, so only the first one makes it.
  if (!UObject::IsNativePackageRegistered(TEXT("SoundTestSupport"))) {
    UObject::StaticRegisterNativePackage(TEXT("SoundTestSupport"), [](FNativePackageContents& P) { P.Class<USoundEventTestRecorder>(); });
  }
  Recorder = ConstructObject<USoundEventTestRecorder>(UObject::GetTransientPackage());
  if (Sounds) Sounds->RegisterSoundListener(Recorder);
}

FSoundEventRecording::~FSoundEventRecording() {
  if (Sounds) Sounds->UnregisterSoundListener(Recorder);
}

const std::vector<SoundEventRecord>& FSoundEventRecording::Heard() const { return Recorder->Heard; }

void FSoundEventRecording::Clear() { Recorder->Heard.clear(); }

bool FTestAudioDevice::Start() {
  AK::SoundEngine::Term();
  Engine = ConstructObject<UGameEngine>(UObject::GetTransientPackage());
  Engine->AddToRoot();
  SavedEngine = GEngine;
  GEngine = Engine;
  Device = ConstructObject<UGloamAudioDevice>(UObject::GetTransientPackage());
  Device->AddToRoot();
  Engine->AudioDevice = Device;
  // Engine is already set if this fails, so Stop still undoes the steps above.
  return Device->InitDevice();
}

void FTestAudioDevice::Stop() {
  // Lets the destructor call Stop again after an explicit one.
  if (!Engine) return;
  Engine->AudioDevice = nullptr;
  Device->Teardown();
  Device->RemoveFromRoot();
  GEngine = SavedEngine;
  Engine->RemoveFromRoot();
  Engine = nullptr;
  AK::SoundEngine::Term();
}
