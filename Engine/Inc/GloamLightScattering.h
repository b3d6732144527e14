// The level designers' light-scattering actors: a volume of scattered light of its own, and the
// point lights that carry such scattering. The scattering component they hold, and its drawing,
// are the game's (UGloamLightScatteringComponent); the game module lends this engine package the
// component's radius (GLightScatteringRadiusHook).
#pragma once

#include "UnActor.h"
#include "UnHook.h"
#include "UnLight.h"

class UPrimitiveComponent;

// The radius value of a scattering component: the first listener that knows the component sets
// the pointer to it and returns true.
extern TMulticastHook<bool(UPrimitiveComponent* _Component, FLOAT*& _OutRadius)> GLightScatteringRadiusHook;

class AGloamLightScattering : public AActor {
  DECLARE_CLASS(AGloamLightScattering, AActor, CLASS_Config, Engine)

public:
  UPrimitiveComponent* mLightScatteringComponent = nullptr;

  // The editor's scale tool: the scattering's radius grows or shrinks by |10 x delta| (it grows
  // when any component of the delta is positive) and never goes below 0; then the actor is refreshed.
  void EditorApplyScale(const FVector& _DeltaScale);
  // How many times the actor refreshed its components after an edit (tests and the editor).
  NOT_REFLECTED INT mNumRefreshes = 0;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
};

class APointLightLS : public APointLight {
  DECLARE_CLASS(APointLightLS, APointLight, CLASS_Config, Engine)

public:
  UObject* mLightScattering = nullptr;
};

class APointLightLSMovable : public APointLightMovable {
  DECLARE_CLASS(APointLightLSMovable, APointLightMovable, CLASS_Config, Engine)

public:
  UObject* mLightScattering = nullptr;
};

class APointLightLSToggleable : public APointLightToggleable {
  DECLARE_CLASS(APointLightLSToggleable, APointLightToggleable, CLASS_Config, Engine)

public:
  UObject* mLightScattering = nullptr;
};
