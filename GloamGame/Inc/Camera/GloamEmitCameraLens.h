// The camera's lens emitters: particle effects drawn on the lens, held by the camera while they
// play. The generic one plays any particle system with one value that cinematics give it.
#pragma once

#include "UnEmitter.h"

class UParticleSystem;

class AGloamEmitCameraLensGeneric : public AEmitter {
  DECLARE_CLASS(AGloamEmitCameraLensGeneric, AEmitter, 0, GloamGame)

public:
  // The value the effect was started with.
  FLOAT mParameter = 0.f;

  // Plays the system from its start.
  void PlayLensEffect(UParticleSystem* _System, FLOAT _Parameter);
};
