// Hears the sound events a game's sound manager announces, for the tests of their senders: each
// recording registers a listener of its own and leaves the sound manager when it goes.
#pragma once

#include "GloamSoundManager.h"

#include <vector>

class UEngine;
class UGameEngine;
class UGloamAudioDevice;

class USoundEventTestRecorder : public UObject, public IGloamSoundListener {
  DECLARE_CLASS(USoundEventTestRecorder, UObject, 0, SoundTestSupport)

public:
  NOT_REFLECTED std::vector<SoundEventRecord> Heard;
  void OnSoundEvent(SoundEventRecord _Record) override { Heard.push_back(_Record); }
};

class FSoundEventRecording {
public:
  // Hears nothing without a sound manager.
  explicit FSoundEventRecording(UGloamSoundManager* _Sounds);
  ~FSoundEventRecording();
  FSoundEventRecording(const FSoundEventRecording&) = delete;
  FSoundEventRecording& operator=(const FSoundEventRecording&) = delete;

  const std::vector<SoundEventRecord>& Heard() const;
  void Clear();

private:
  UGloamSoundManager* Sounds = nullptr;
  USoundEventTestRecorder* Recorder = nullptr;
};

// The engine's audio device over a fresh sound engine, the running engine's until Stop (which
// puts the previous engine back and is harmless when nothing started).
class FTestAudioDevice {
public:
  FTestAudioDevice() = default;
  FTestAudioDevice(const FTestAudioDevice&) = delete;
  FTestAudioDevice& operator=(const FTestAudioDevice&) = delete;
  // Stopped as it goes, if not before.
  ~FTestAudioDevice() { Stop(); }
  // False when the device does not start.
  bool Start();
  void Stop();

  UGameEngine* Engine = nullptr;
  UGloamAudioDevice* Device = nullptr;

private:
  UEngine* SavedEngine = nullptr;
};
