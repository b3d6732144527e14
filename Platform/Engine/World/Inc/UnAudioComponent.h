// Sounds: the cue asset and the component that plays one. Nothing is heard on this platform; the
// component keeps the playback state a real one would (playing, time played, volume with its
// fades, named parameters) and finishes when a cue of known length has played out.
#pragma once

#include "UnComponent.h"
#include "UnScript.h"

class USoundCue : public UObject {
  DECLARE_CLASS(USoundCue, UObject, 0, Engine)

public:
  // Seconds; 0 for a cue that plays until stopped (a loop).
  FLOAT Duration = 0.f;
  FLOAT VolumeMultiplier = 1.f;
  FLOAT PitchMultiplier = 1.f;
};

struct FAudioComponentParam {
  FName ParamName;
  FLOAT FloatParam = 0.f;
};
DECLARE_STRUCT(FAudioComponentParam)

class UAudioComponent : public UActorComponent {
  DECLARE_CLASS(UAudioComponent, UActorComponent, 0, Engine)

public:
  USoundCue* SoundCue = nullptr;
  TArray<FAudioComponentParam> InstanceParameters;
  BITFIELD bAutoPlay : 1 = 0;
  // Detached from its owner once it finished.
  BITFIELD bAutoDestroy : 1 = 0;
  BITFIELD bStopWhenOwnerDestroyed : 1 = 1;
  BITFIELD bIsPlaying : 1 = 0;
  BITFIELD bWasPlaying : 1 = 0;
  BITFIELD bFinished : 1 = 0;
  FLOAT VolumeMultiplier = 1.f;
  FLOAT PitchMultiplier = 1.f;
  // Seconds played since Play.
  FLOAT PlaybackTime = 0.f;

  SCRIPT_DELEGATE(void, OnAudioFinished, (UAudioComponent * AC))

  // From the start (restarting a playing sound); fading in over FadeInDuration to FadeVolumeLevel.
  void Play();
  void FadeIn(FLOAT FadeInDuration, FLOAT FadeVolumeLevel);
  // Stops at once (OnAudioFinished); fading out stops once the fade ends.
  void Stop();
  void FadeOut(FLOAT FadeOutDuration, FLOAT FadeVolumeLevel);
  void AdjustVolume(FLOAT AdjustVolumeDuration, FLOAT AdjustVolumeLevel);
  UBOOL IsPlaying() const { return bIsPlaying; }
  // The volume now, fades included.
  FLOAT GetCurrentVolume() const { return CurrentFadeVolume * VolumeMultiplier; }

  void SetFloatParameter(FName ParamName, FLOAT Value);
  // FALSE, leaving the output, when the parameter was never set.
  UBOOL GetFloatParameter(FName ParamName, FLOAT& OutValue) const;

  void Tick(FLOAT DeltaSeconds) override;

protected:
  void Attach() override;
  void Detach() override;

private:
  void Finish();
  void StartFade(FLOAT Duration, FLOAT Level, UBOOL bStopAtEnd);
  NOT_REFLECTED FLOAT CurrentFadeVolume = 1.f;
  NOT_REFLECTED FLOAT FadeStartVolume = 1.f;
  NOT_REFLECTED FLOAT FadeTargetVolume = 1.f;
  NOT_REFLECTED FLOAT FadeDuration = 0.f;
  NOT_REFLECTED FLOAT FadeTime = 0.f;
  NOT_REFLECTED UBOOL bStopWhenFadeEnds = FALSE;
};
