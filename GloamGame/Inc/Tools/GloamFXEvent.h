// An effect event: an actor spawned from an effect template at a place, owned by the actor it
// belongs to, that plays the template's effects once started.
#pragma once

#include "UnActor.h"

class UWorld;

// The event's decal: what its spawner handed it (the decal material is mParameters' reference).
class UGloamFXDecal : public UObject {
  DECLARE_CLASS(UGloamFXDecal, UObject, 0, GloamGame)

public:
  FVector mDirection;
  INT mIntensity = 0;
  FName mName;
  UObject* mMaterial = nullptr;
  INT mValues[5] = {0, 0, 0, 0, 0};
  INT mDecalInt = 0;
  UBOOL mbFlag = FALSE;
};

// The event's sounds and the value they play with.
class UGloamFXAudioEvent : public UObject {
  DECLARE_CLASS(UGloamFXAudioEvent, UObject, 0, GloamGame)

public:
  FLOAT mValue = 0.f;
  UObject* mSounds[2] = {nullptr, nullptr};
};

// The event's particles: the template, the value, and the direction they face (none: no direction).
struct FGloamFXParticlePart {
  UObject* Template = nullptr;
  FLOAT Value = 0.f;
  FVector Direction;
  UBOOL bHasDirection = FALSE;
  BYTE SurfaceType = 0;
};

class AGloamFXEvent : public AActor {
  DECLARE_CLASS(AGloamFXEvent, AActor, 0, GloamGame)

public:
  UObject* mTemplate = nullptr;
  BITFIELD mbStarted : 1 = 0;
  // The class of the actor that caused the effect (none when none did).
  UClass* mInstigatorClass = nullptr;
  UGloamFXDecal* mDecal = nullptr;
  UGloamFXAudioEvent* mAudio = nullptr;
  NOT_REFLECTED FGloamFXParticlePart mParticles;

  // The parts, made on first use.
  UGloamFXDecal* GetDecal();
  UGloamFXAudioEvent* GetAudio();

  // Plays the template's effects; once.
  virtual void Start();

  // An event of the template at the place, owned by the owner; null without a template or a world.
  static AGloamFXEvent* SpawnFXEvent(UWorld* _World, UObject* _Template, const FVector& _Location,
                                     const FRotator& _Rotation, AActor* _Owner);
};
