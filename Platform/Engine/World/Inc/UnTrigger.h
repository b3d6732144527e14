// Triggers: actors that others touch on their way through (to start a level script, to mark a
// place); they take part in touch tests but never block a move or a line.
#pragma once

#include "UnActor.h"

class UCylinderComponent;

class ATrigger : public AActor {
  DECLARE_CLASS(ATrigger, AActor, 0, Engine)

public:
  UCylinderComponent* CylinderComponent = nullptr;

  ATrigger();
};
