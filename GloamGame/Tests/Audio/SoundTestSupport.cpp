#include "SoundTestSupport.h"

#include "UnClassBuilder.h"
#include "UnPackage.h"

IMPLEMENT_CLASS(USoundEventTestRecorder) { IMPLEMENTS(IGloamSoundListener); }

FSoundEventRecording::FSoundEventRecording(UGloamSoundManager* _Sounds) : Sounds(_Sounds) {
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
