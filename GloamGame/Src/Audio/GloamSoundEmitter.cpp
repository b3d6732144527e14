#include "GloamSoundEmitter.h"

#include "AkSoundAssets.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAudioComponent) {
  PROPERTY(mPlayEvent, CPF_Edit);
  PROPERTY(mStopEvent, CPF_Edit);
}

IMPLEMENT_CLASS(AGloamSoundEmitter) {
  PROPERTY(mAudioComponent);
}

AGloamSoundEmitter::AGloamSoundEmitter() {
  mAudioComponent = CreateComponent<UGloamAudioComponent>(TEXT("AudioComponent0"));
  Components.AddItem(mAudioComponent);
}

IMPLEMENT_CLASS(AGloamSplineSoundEmitter) {}
