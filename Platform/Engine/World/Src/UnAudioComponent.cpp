// Audio components: playback state, fades and parameters.
#include "UnAudioComponent.h"

#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(USoundCue) {
  PROPERTY(Duration, CPF_Edit);
  PROPERTY(VolumeMultiplier, CPF_Edit);
  PROPERTY(PitchMultiplier, CPF_Edit);
}

IMPLEMENT_STRUCT(FAudioComponentParam, Engine) {
  PROPERTY(ParamName);
  PROPERTY(FloatParam);
}

IMPLEMENT_CLASS(UAudioComponent) {
  PROPERTY(SoundCue, CPF_Edit);
  PROPERTY(InstanceParameters, CPF_Edit);
  PROPERTY_BOOL(bAutoPlay, CPF_Edit);
  PROPERTY_BOOL(bAutoDestroy, CPF_Edit);
  PROPERTY_BOOL(bStopWhenOwnerDestroyed, CPF_Edit);
  PROPERTY_BOOL(bIsPlaying, CPF_Transient);
  PROPERTY_BOOL(bWasPlaying, CPF_Transient);
  PROPERTY_BOOL(bFinished, CPF_Transient);
  PROPERTY(VolumeMultiplier, CPF_Edit);
  PROPERTY(PitchMultiplier, CPF_Edit);
  PROPERTY(PlaybackTime, CPF_Transient);
  DELEGATE(OnAudioFinished);
}

// A fade of zero length, so full volume is set at once.
void UAudioComponent::Play() { FadeIn(0.f, 1.f); }

void UAudioComponent::FadeIn(FLOAT FadeInDuration, FLOAT FadeVolumeLevel) {
  bIsPlaying = 1;
  bWasPlaying = 1;
  bFinished = 0;
  PlaybackTime = 0.f;
  // Set before StartFade, which takes the current volume as the fade's starting point.
  CurrentFadeVolume = FadeInDuration > 0.f ? 0.f : FadeVolumeLevel;
  StartFade(FadeInDuration, FadeVolumeLevel, FALSE);
}

void UAudioComponent::Stop() {
  // A sound that is not playing does not report a finish again.
  if (!bIsPlaying) return;
  Finish();
}

void UAudioComponent::FadeOut(FLOAT FadeOutDuration, FLOAT FadeVolumeLevel) {
  if (!bIsPlaying) return;
  if (FadeOutDuration <= 0.f) {
    Stop();
    return;
  }
  StartFade(FadeOutDuration, FadeVolumeLevel, TRUE);
}

void UAudioComponent::AdjustVolume(FLOAT AdjustVolumeDuration, FLOAT AdjustVolumeLevel) {
  // Passes on the pending stop, so a volume change during a fade-out still ends the sound, now
  // when the new fade is over.
  StartFade(AdjustVolumeDuration, AdjustVolumeLevel, bStopWhenFadeEnds);
}

void UAudioComponent::StartFade(FLOAT Duration, FLOAT Level, UBOOL bStopAtEnd) {
  FadeStartVolume = CurrentFadeVolume;
  FadeTargetVolume = Level;
  FadeDuration = Max(Duration, 0.f);
  FadeTime = 0.f;
  bStopWhenFadeEnds = bStopAtEnd;
  // Tick skips a fade of zero length, so its level has to be set here.
  if (FadeDuration == 0.f) CurrentFadeVolume = Level;
}

// The state is settled before the delegate runs, so a handler sees the sound as finished. Owner is
// read after it, as the handler may have changed it.
void UAudioComponent::Finish() {
  bIsPlaying = 0;
  bFinished = 1;
  bStopWhenFadeEnds = FALSE;
  delegateOnAudioFinished(this);
  if (bAutoDestroy && Owner && !IsPendingKill()) Owner->DetachComponent(this);
}

void UAudioComponent::SetFloatParameter(FName ParamName, FLOAT Value) {
  if (ParamName.IsNone()) return;
  for (FAudioComponentParam& Param : InstanceParameters) {
    if (Param.ParamName == ParamName) {
      Param.FloatParam = Value;
      return;
    }
  }
  // Reached when no entry has the name, so each name set here keeps a single entry.
  FAudioComponentParam& Param = InstanceParameters[InstanceParameters.Add()];
  Param.ParamName = ParamName;
  Param.FloatParam = Value;
}

// OutValue is left as it was when the name is not found.
UBOOL UAudioComponent::GetFloatParameter(FName ParamName, FLOAT& OutValue) const {
  for (const FAudioComponentParam& Param : InstanceParameters) {
    if (Param.ParamName == ParamName) {
      OutValue = Param.FloatParam;
      return TRUE;
    }
  }
  return FALSE;
}

void UAudioComponent::Tick(FLOAT DeltaSeconds) {
  if (!bIsPlaying) return;
  PlaybackTime += DeltaSeconds;
  if (FadeTime < FadeDuration) {
    // Limited to the duration so the fade lands exactly on its target: 0.9 plus 0.25 seconds of a
    // 1 second fade counts as 1.
    FadeTime = Min(FadeTime + DeltaSeconds, FadeDuration);
    CurrentFadeVolume = Lerp(FadeStartVolume, FadeTargetVolume, FadeTime / FadeDuration);
    if (FadeTime >= FadeDuration && bStopWhenFadeEnds) {
      Finish();
      // Without this return the duration check below could call Finish a second time.
      return;
    }
  }
  // A cue with no positive duration does not end by time.
  if (SoundCue && SoundCue->Duration > 0.f && PlaybackTime >= SoundCue->Duration) Finish();
}

void UAudioComponent::Attach() {
  Super::Attach();
  // A sound that has finished does not start again when attached anew, while one cut off by Detach
  // may, from the beginning.
  if (bAutoPlay && !bIsPlaying && !bFinished) Play();
}

void UAudioComponent::Detach() {
  // Detaching silences the sound; one that ends with its owner says so.
  if (bIsPlaying) {
    // Finish is not called, so the delegate does not run.
    bIsPlaying = 0;
    if (bStopWhenOwnerDestroyed && Owner && Owner->IsPendingKillActor()) bFinished = 1;
  }
  Super::Detach();
}
