/*
 * Starts or stops the particle systems among the actor's components together and records in
 * mbActive which of the two was asked for last.
 */
#include "GloamFXEmitter.h"

#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"

IMPLEMENT_CLASS(AGloamFXEmitter) { PROPERTY_BOOL(mbActive, CPF_Transient); }

void AGloamFXEmitter::Start() {
  mbActive = 1;
  for (UActorComponent* Component : Components) {
    if (UParticleSystemComponent* Particles = Cast<UParticleSystemComponent>(Component)) Particles->ActivateSystem();
  }
}

void AGloamFXEmitter::Stop() {
  mbActive = 0;
  for (UActorComponent* Component : Components) {
    if (UParticleSystemComponent* Particles = Cast<UParticleSystemComponent>(Component)) Particles->DeactivateSystem();
  }
}
