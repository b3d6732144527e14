// The PC port's constant of the material pixel shaders.
#include "PortServices.h"
#include "UnMaterialShaderParameters.h"
#include "UnVector.h"

void FMaterialPixelShaderParameters::BindGameParameters(const FShaderParameterMap& Map) {
  PdPCSettingsParameter.Bind(Map, TEXT("pdPCSettings"));
}

void FMaterialPixelShaderParameters::SetGameParameters() const {
  if (!PdPCSettingsParameter.IsBound()) return;
  // Read at each draw, so that a change of the option shows from the next one on.
  const FVector4 Settings(GetPortServices().IsParallaxOcclusionMappingOn() ? 1.f : 0.f, 1.f, 0.5f, 0.f);
  SetPixelShaderValue(PdPCSettingsParameter, &Settings, sizeof(FVector4));
}
