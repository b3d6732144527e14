/*
 * Ties an actor's life to a particle system. SetTemplate hands the system to the component and
 * sets whether the actor goes with it; TickSpecial then destroys the actor once the system has
 * finished. The camera lens variant is placed in front of a camera by UpdateLocation, which has to
 * be called again whenever the camera moves.
 */
#include "UnEmitter.h"

#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"

IMPLEMENT_CLASS(AEmitter) {
  PROPERTY(ParticleSystemComponent);
  PROPERTY_BOOL(bDestroyOnSystemFinish);
}
IMPLEMENT_CLASS(AStaticEmitter) {}

IMPLEMENT_CLASS(AEmitterCameraLensEffectBase) {
  PROPERTY(PS_CameraEffect);
  PROPERTY_BOOL(bAllowMultipleInstances);
  PROPERTY(DistFromCamera);
  PROPERTY_FORWARD(BaseCamera, ACamera, CPF_Transient);
}

AEmitter::AEmitter() { ParticleSystemComponent = CreateComponent<UParticleSystemComponent>(TEXT("ParticleSystemComponent0")); }

void AEmitter::SetTemplate(UParticleSystem* NewTemplate, UBOOL bDestroyOnFinish,
                           const TArray<FParticleSysParam>* InstanceParameters) {
  bDestroyOnSystemFinish = bDestroyOnFinish ? 1 : 0;
  if (!ParticleSystemComponent) return;
  ParticleSystemComponent->SetTemplate(NewTemplate);
  // Null leaves the component's present parameters alone; an empty array replaces them with none.
  if (InstanceParameters) ParticleSystemComponent->InstanceParameters = *InstanceParameters;
}

void AEmitter::TickSpecial(FLOAT DeltaSeconds) {
  Super::TickSpecial(DeltaSeconds);
  // Both flags are needed: a system that has completed once but is active again keeps its emitter.
  if (bDestroyOnSystemFinish && ParticleSystemComponent && ParticleSystemComponent->bWasCompleted &&
      !ParticleSystemComponent->bIsActive) {
    Destroy();
  }
}

void AEmitterCameraLensEffectBase::UpdateLocation(const FVector& CamLoc, const FRotator& CamRot, FLOAT /*CamFOV*/) {
  // With the camera at (0, 0, 100) looking along +X and DistFromCamera 90, the effect sits at (90,
  // 0, 100).
  SetLocation(CamLoc + CamRot.Vector() * DistFromCamera);
  SetRotation(CamRot);
}
