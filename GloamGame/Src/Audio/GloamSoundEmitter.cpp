#include "GloamSoundEmitter.h"

#include "AkSoundAssets.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamSoundEmitter) {
  PROPERTY(mAudioComponent);
}

AGloamSoundEmitter::AGloamSoundEmitter() {
  mAudioComponent = CreateComponent<UGloamAudioComponent>(TEXT("AudioComponent0"));
  Components.AddItem(mAudioComponent);
}

FVector AGloamSoundEmitter::GetNearestPoint(const FVector& /*_Location*/) { return Location; }

void AGloamSoundEmitter::RefreshSoundEmitter() { ForceUpdateComponents(FALSE); }

IMPLEMENT_CLASS(AGloamSplineSoundEmitter) {}
