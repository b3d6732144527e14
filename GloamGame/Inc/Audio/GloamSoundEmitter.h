// Placed sound emitters: an actor that owns one game audio component, and so one sound object,
// and the emitter whose sound follows a spline.
#pragma once

#include "GloamAudioComponent.h"
#include "UnActor.h"

// What the audio component asks of an actor that is a sound emitter.
class UGloamSoundEmitterBase {
public:
  virtual ~UGloamSoundEmitterBase() = default;
  // Its point nearest to _Location (the listener's, for the distance modes).
  virtual FVector GetNearestPoint(const FVector& _Location) = 0;
};

class AGloamSoundEmitter : public AActor, public UGloamSoundEmitterBase {
  DECLARE_CLASS(AGloamSoundEmitter, AActor, CLASS_Config, GloamGame)

public:
  UGloamAudioComponent* mAudioComponent = nullptr;

  AGloamSoundEmitter();
  // A placed emitter sounds from where it stands.
  FVector GetNearestPoint(const FVector& _Location) override;
  // Its components again, after its audio component's event names changed (the editor's).
  void RefreshSoundEmitter();
};

class AGloamSplineSoundEmitter : public AGloamSoundEmitter {
  DECLARE_CLASS(AGloamSplineSoundEmitter, AGloamSoundEmitter, CLASS_Config, GloamGame)
};
