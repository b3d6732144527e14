// Placed sound emitters: an actor that owns one game audio component, and so one sound object,
// and the emitter whose sound follows a spline.
#pragma once

#include "UnActor.h"
#include "UnComponent.h"

class UAkEvent;

// The game's audio component: the events its emitter plays and stops with.
class UGloamAudioComponent : public UActorComponent {
  DECLARE_CLASS(UGloamAudioComponent, UActorComponent, 0, GloamGame)

public:
  UAkEvent* mPlayEvent = nullptr;
  UAkEvent* mStopEvent = nullptr;
};

class AGloamSoundEmitter : public AActor {
  DECLARE_CLASS(AGloamSoundEmitter, AActor, CLASS_Config, GloamGame)

public:
  UGloamAudioComponent* mAudioComponent = nullptr;

  AGloamSoundEmitter();
};

class AGloamSplineSoundEmitter : public AGloamSoundEmitter {
  DECLARE_CLASS(AGloamSplineSoundEmitter, AGloamSoundEmitter, CLASS_Config, GloamGame)
};
