// An effect emitter placed in a level: particle systems that level scripts start and stop.
#pragma once

#include "UnActor.h"

class AGloamFXEmitter : public AActor {
  DECLARE_CLASS(AGloamFXEmitter, AActor, 0, GloamGame)

public:
  // Emitting: set by Start, cleared by Stop.
  BITFIELD mbActive : 1 = 0;

  // Starts (or stops) the particle systems among its components.
  virtual void Start();
  virtual void Stop();
};
