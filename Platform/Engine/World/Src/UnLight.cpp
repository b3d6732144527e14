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
