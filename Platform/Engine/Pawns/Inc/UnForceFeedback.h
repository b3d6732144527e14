// Force feedback: a waveform is a list of timed rumble samples; the player controller's manager
// plays one waveform at a time, scaled. Headless: the manager keeps what plays (and at what scale)
// for tests and the game to read.
#pragma once

#include "UnArray.h"
#include "UnObject.h"

struct FWaveformSample {
  BYTE LeftAmplitude = 0;
  BYTE RightAmplitude = 0;
  // Seconds.
  FLOAT Duration = 0.f;
};
DECLARE_STRUCT(FWaveformSample)

class UForceFeedbackWaveform : public UObject {
  DECLARE_CLASS(UForceFeedbackWaveform, UObject, 0, Engine)

public:
  // Plays again from the start when it ends, until stopped.
  BITFIELD bIsLooping : 1 = 0;
  TArray<FWaveformSample> Samples;

  // The samples' durations added up.
  FLOAT GetDuration() const;
};

class UForceFeedbackManager : public UObject {
  DECLARE_CLASS(UForceFeedbackManager, UObject, 0, Engine)

public:
  BITFIELD bAllowsForceFeedback : 1 = 1;
  // The game is paused: the motors stand still.
  NOT_REFLECTED BITFIELD bIsPaused : 1 = 0;
  // The waveform playing; null when none.
  UForceFeedbackWaveform* FFWaveform = nullptr;
  FLOAT ScaleAllWaveformsBy = 1.f;
  FLOAT ElapsedTime = 0.f;

  // Replaces what plays; nothing while force feedback is not allowed or without a waveform.
  virtual void PlayForceFeedbackWaveform(UForceFeedbackWaveform* Waveform, FLOAT Scale);
  // Stops the waveform when it is the one playing; null stops whatever plays.
  virtual void StopForceFeedbackWaveform(UForceFeedbackWaveform* Waveform);
  // The clock: a waveform that does not loop ends after its duration.
  virtual void Tick(FLOAT DeltaTime);
};
