// Light actors.
#include "UnLight.h"

#include "UnClassBuilder.h"
#include "UnLightComponent.h"

IMPLEMENT_CLASS(ALight) { PROPERTY(LightComponent, CPF_Edit | CPF_EditInline); }

IMPLEMENT_CLASS(APointLight) {}

APointLight::APointLight() {
  LightComponent = CreateComponent<UPointLightComponent>(TEXT("PointLightComponent0"));
  Components.AddItem(LightComponent);
  bStatic = 1;
  bMovable = 0;
  bNoDelete = 1;
}

IMPLEMENT_CLASS(APointLightMovable) {}

// Not static but movable is the one combination for which ULightComponent::HasStaticShadowing
// denies an owned light static shadowing.
APointLightMovable::APointLightMovable() {
  bStatic = 0;
  bMovable = 1;
  bNoDelete = 0;
}

IMPLEMENT_CLASS(APointLightToggleable) {}

// Neither static nor movable: the light still counts as statically shadowed in HasStaticShadowing.
APointLightToggleable::APointLightToggleable() {
  bStatic = 0;
  bMovable = 0;
}
