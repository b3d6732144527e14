// Light actors: an actor placed in a level to hold one light component, which follows it.
#pragma once

#include "UnActor.h"

class ULightComponent;

class ALight : public AActor {
  DECLARE_CLASS(ALight, AActor, CLASS_Abstract, Engine)

public:
  ULightComponent* LightComponent = nullptr;
};

// A placed point light ("PointLightComponent0"); it does not move, so its lighting can be baked.
class APointLight : public ALight {
  DECLARE_CLASS(APointLight, ALight, 0, Engine)

public:
  APointLight();
};
