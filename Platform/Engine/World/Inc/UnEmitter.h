// Emitter actors: a placed particle system. A static emitter is one the level builds with.
#pragma once

#include "UnActor.h"

class UParticleSystemComponent;

class AEmitter : public AActor {
  DECLARE_CLASS(AEmitter, AActor, CLASS_Placeable, Engine)

public:
  UParticleSystemComponent* ParticleSystemComponent = nullptr;

  AEmitter();
};

class AStaticEmitter : public AEmitter {
  DECLARE_CLASS(AStaticEmitter, AEmitter, CLASS_Placeable, Engine)
};
