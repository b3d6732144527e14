// Emitter actors: a placed particle system. A static emitter is one the level builds with; a
// camera lens effect is kept in front of a camera by that camera.
#pragma once

#include "UnActor.h"

class ACamera;
class UParticleSystem;
class UParticleSystemComponent;
struct FParticleSysParam;
template <class T> class TArray;

class AEmitter : public AActor {
  DECLARE_CLASS(AEmitter, AActor, CLASS_Placeable, Engine)

public:
  UParticleSystemComponent* ParticleSystemComponent = nullptr;
  // The emitter goes once its system has finished.
  BITFIELD bDestroyOnSystemFinish : 1 = 0;

  AEmitter();

  // The component's template (and, when given, its instance parameters).
  void SetTemplate(UParticleSystem* NewTemplate, UBOOL bDestroyOnFinish = FALSE,
                   const TArray<FParticleSysParam>* InstanceParameters = nullptr);
  void TickSpecial(FLOAT DeltaSeconds) override;
};

class AStaticEmitter : public AEmitter {
  DECLARE_CLASS(AStaticEmitter, AEmitter, CLASS_Placeable, Engine)
};

class AEmitterCameraLensEffectBase : public AEmitter {
  DECLARE_CLASS(AEmitterCameraLensEffectBase, AEmitter, 0, Engine)

public:
  // The lens's particle system.
  UParticleSystem* PS_CameraEffect = nullptr;
  // A camera may hold several of this emitter at once.
  BITFIELD bAllowMultipleInstances : 1 = 0;
  // How far in front of the camera it stands.
  FLOAT DistFromCamera = 90.f;
  ACamera* BaseCamera = nullptr;

  // Stands DistFromCamera along the view, turned with it.
  virtual void UpdateLocation(const FVector& CamLoc, const FRotator& CamRot, FLOAT CamFOV);
};
