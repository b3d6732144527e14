/*
 * Times one force feedback waveform at a time: starting one replaces the last, and each tick
 * compares the elapsed time with the sum of the sample durations, then wraps a looping waveform or
 * lets go of a finished one.
 */
#include "UnForceFeedback.h"

#include "UnClassBuilder.h"

IMPLEMENT_STRUCT(FWaveformSample, Engine) {
  PROPERTY(LeftAmplitude, CPF_Edit);
  PROPERTY(RightAmplitude, CPF_Edit);
  PROPERTY(Duration, CPF_Edit);
}

IMPLEMENT_CLASS(UForceFeedbackWaveform) {
  PROPERTY_BOOL(bIsLooping, CPF_Edit);
  PROPERTY(Samples, CPF_Edit);
}

FLOAT UForceFeedbackWaveform::GetDuration() const {
  FLOAT Total = 0.f;
  for (const FWaveformSample& Sample : Samples) Total += Sample.Duration;
  return Total;
}

IMPLEMENT_CLASS(UForceFeedbackManager) {
  PROPERTY_BOOL(bAllowsForceFeedback, CPF_Config);
  PROPERTY(FFWaveform, CPF_Transient);
  PROPERTY(ScaleAllWaveformsBy, CPF_Transient);
  PROPERTY(ElapsedTime, CPF_Transient);
}

void UForceFeedbackManager::PlayForceFeedbackWaveform(UForceFeedbackWaveform* Waveform, FLOAT Scale) {
  if (!bAllowsForceFeedback || !Waveform) return;
  FFWaveform = Waveform;
  ScaleAllWaveformsBy = Scale;
  ElapsedTime = 0.f;
}

void UForceFeedbackManager::StopForceFeedbackWaveform(UForceFeedbackWaveform* Waveform) {
  // Null stops whatever is playing; naming a waveform that is not the current one changes nothing.
  if (Waveform && Waveform != FFWaveform) return;
  FFWaveform = nullptr;
  ElapsedTime = 0.f;
}

void UForceFeedbackManager::Tick(FLOAT DeltaTime) {
  if (!FFWaveform) return;
  ElapsedTime += DeltaTime;
  const FLOAT Duration = FFWaveform->GetDuration();
  if (ElapsedTime < Duration) return;
  // Wrapping subtracts whole durations, so 1.25 seconds into a 0.5 second loop leaves 0.25. A zero
  // duration would never end that loop.
  if (FFWaveform->bIsLooping && Duration > 0.f) {
    while (ElapsedTime >= Duration) ElapsedTime -= Duration;
  } else {
    FFWaveform = nullptr;
    ElapsedTime = 0.f;
  }
}
