// Placed once in a map: as play begins its forward axis becomes the map manager's north.
#pragma once

#include "UnActor.h"

class AGloamMapCompassActor : public AActor {
  DECLARE_CLASS(AGloamMapCompassActor, AActor, CLASS_Placeable, GloamGame)

public:
  // The engine's own begin-play step is not run.
  void PostBeginPlay() override;
};
