/*
 * Connects named shader parameters to the registers the compiler gave them and sends values there.
 * The compiler's allocations go into a FShaderParameterMap, Bind looks each name up once, and the
 * setters later use the stored allocation without the name. An unbound parameter is skipped by the
 * setters, so a shader may leave out parameters it does not use. Bound allocations can also be
 * serialized, which spares a loaded shader the lookup.
 */
#include "UnMaterialShaderParameters.h"

#include "RHI.h"

#include <algorithm>

void FShaderParameterMap::AddParameterAllocation(const TCHAR* Name, WORD BufferIndex, WORD BaseIndex, WORD Size) {
  FShaderParameterAllocation Allocation;
  Allocation.BufferIndex = BufferIndex;
  Allocation.BaseIndex = BaseIndex;
  Allocation.Size = Size;
  Parameters.Set(FString(Name), Allocation);
}

// OutAllocation is left untouched when the name is not found, so callers must check the result.
UBOOL FShaderParameterMap::FindParameterAllocation(const TCHAR* Name, FShaderParameterAllocation& OutAllocation) const {
  const FShaderParameterAllocation* Found = Parameters.Find(FString(Name));
  if (!Found) return FALSE;
  OutAllocation = *Found;
  return TRUE;
}

void FShaderParameter::Bind(const FShaderParameterMap& Map, const TCHAR* Name) {
  bBound = Map.FindParameterAllocation(Name, Allocation);
  // Clears what an earlier Bind may have left, so an unbound parameter does not carry an old
  // register.
  if (!bBound) Allocation = FShaderParameterAllocation();
}

FArchive& operator<<(FArchive& Ar, FShaderParameter& Parameter) {
  Ar << Parameter.Allocation.BufferIndex << Parameter.Allocation.BaseIndex << Parameter.Allocation.Size;
  // The bound flag is not stored but derived from the size: an allocation of 16 bytes loads as
  // bound, one of 0 bytes as unbound.
  if (Ar.IsLoading()) Parameter.bBound = Parameter.Allocation.Size > 0;
  return Ar;
}

void SetPixelShaderValue(const FShaderParameter& Parameter, const void* Value, UINT NumBytes) {
  if (!Parameter.IsBound() || !Value) return;
  const FShaderParameterAllocation& Allocation = Parameter.GetAllocation();
  // The smaller size wins, so a value never spills into the registers of a neighbour. A 64-byte
  // matrix sent to a 48-byte allocation writes its first 48 bytes. Value must have at least that
  // many readable bytes.
  RHISetPixelShaderParameter(Allocation.BufferIndex, Allocation.BaseIndex, std::min<UINT>(NumBytes, Allocation.Size),
                             Value);
}

void SetVertexShaderValue(const FShaderParameter& Parameter, const void* Value, UINT NumBytes) {
  if (!Parameter.IsBound() || !Value) return;
  const FShaderParameterAllocation& Allocation = Parameter.GetAllocation();
  RHISetVertexShaderParameter(Allocation.BufferIndex, Allocation.BaseIndex, std::min<UINT>(NumBytes, Allocation.Size),
                              Value);
}

void SetTextureParameter(const FShaderResourceParameter& Parameter, FRHISamplerState* SamplerState,
                         FRHITexture* Texture) {
  if (!Parameter.IsBound()) return;
  // Sampler state and texture share one index, so the shader's sampler and texture must sit in the
  // same slot.
  RHISetPixelSamplerState(Parameter.GetBaseIndex(), SamplerState);
  RHISetPixelTexture(Parameter.GetBaseIndex(), Texture);
}

void FMaterialPixelShaderParameters::Bind(const FShaderParameterMap& Map) {
  // These strings must match the names in the shader source; a misspelt one simply stays unbound
  // and its value is never sent.
  ViewProjectionMatrixParameter.Bind(Map, TEXT("ViewProjectionMatrix"));
  CameraPositionParameter.Bind(Map, TEXT("CameraPosition"));
  BindGameParameters(Map);
}

void FMaterialPixelShaderParameters::Set(const FMatrix& ViewProjectionMatrix, const FVector4& CameraPosition) const {
  SetPixelShaderValue(ViewProjectionMatrixParameter, &ViewProjectionMatrix, sizeof(FMatrix));
  SetPixelShaderValue(CameraPositionParameter, &CameraPosition, sizeof(FVector4));
  SetGameParameters();
}

void FSceneTextureShaderParameters::Bind(const FShaderParameterMap& Map) {
  SceneColorTextureParameter.Bind(Map, TEXT("SceneColorTexture"));
  SceneDepthTextureParameter.Bind(Map, TEXT("SceneDepthTexture"));
  SmallDepthTextureParameter.Bind(Map, TEXT("SmallDepthTexture"));
  MinZ_MaxZRatioParameter.Bind(Map, TEXT("MinZ_MaxZRatio"));
  ScreenPositionScaleBiasParameter.Bind(Map, TEXT("ScreenPositionScaleBias"));
  BindGameParameters(Map);
}

FArchive& operator<<(FArchive& Ar, FSceneTextureShaderParameters& Parameters) {
  // Loading and saving share this sequence, so reordering the members makes existing data
  // unreadable. The game's parameters come last.
  Ar << Parameters.SceneColorTextureParameter << Parameters.SceneDepthTextureParameter
     << Parameters.SmallDepthTextureParameter << Parameters.MinZ_MaxZRatioParameter
     << Parameters.ScreenPositionScaleBiasParameter;
  Parameters.SerializeGameParameters(Ar);
  return Ar;
}
