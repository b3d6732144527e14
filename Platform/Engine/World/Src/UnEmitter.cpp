#include "UnEmitter.h"

#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"

IMPLEMENT_CLASS(AEmitter) { PROPERTY(ParticleSystemComponent); }
IMPLEMENT_CLASS(AStaticEmitter) {}

AEmitter::AEmitter() { ParticleSystemComponent = CreateComponent<UParticleSystemComponent>(TEXT("ParticleSystemComponent0")); }
