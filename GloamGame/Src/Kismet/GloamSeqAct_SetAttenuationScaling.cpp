/*
 * Applies one attenuation scale to the audio components of each target actor, preferring the
 * game's own component class and using the audio device for plain Ak components.
 */
#include "GloamSeqAct_SetAttenuationScaling.h"

#include "GloamAudioComponent.h"
#include "GloamAudioDevice.h"
#include "UnActor.h"
#include "UnAkComponent.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_SetAttenuationScaling) { PROPERTY(mAttenuationScaling, CPF_Edit); }

void UGloamSeqAct_SetAttenuationScaling::Activated() {
  for (UObject* Target : Targets) {
    AActor* Actor = Cast<AActor>(Target);
    if (!Actor) continue;
    UBOOL bGameAudio = FALSE;
    for (UActorComponent* Component : Actor->Components) {
      if (UGloamAudioComponent* Sound = Cast<UGloamAudioComponent>(Component)) {
        Sound->SetAttenuationScale(mAttenuationScaling);
        bGameAudio = TRUE;
      }
    }
    // The Ak pass is a fallback for the whole actor: a single game audio component is enough to
    // leave its other Ak components untouched.
    if (bGameAudio) continue;
    for (UActorComponent* Component : Actor->Components) {
      if (UAkComponent* Sound = Cast<UAkComponent>(Component)) UGloamAudioDevice::SetAttenuationScale(Sound, mAttenuationScaling);
    }
  }
}
