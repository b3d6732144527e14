// The camera's lens emitters: particle effects drawn on the lens, held by the camera while they
// play. The generic one plays any lens template the camera or a cinematic gives it.
#pragma once

#include "UnEmitter.h"

class AGloamEmitCameraLensGeneric : public AEmitterCameraLensEffectBase {
  DECLARE_CLASS(AGloamEmitCameraLensGeneric, AEmitterCameraLensEffectBase, 0, GloamGame)
};
