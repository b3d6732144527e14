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

// A point light that moves with its actor (its lighting is never baked).
class APointLightMovable : public APointLight {
  DECLARE_CLASS(APointLightMovable, APointLight, 0, Engine)

public:
  APointLightMovable();
};

// A point light that gameplay switches on and off.
class APointLightToggleable : public APointLight {
  DECLARE_CLASS(APointLightToggleable, APointLight, 0, Engine)

public:
  APointLightToggleable();
};
