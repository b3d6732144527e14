// The per-draw parameters of a material's pixel shader. A compiled shader names the parameters its
// code uses, each at a place of its constant buffers (FShaderParameterMap); the material's
// parameter set binds those it knows by name and sets them before each draw through the RHI. A
// parameter the code does not use stays unbound and is never set.
#pragma once

#include "CoreTypes.h"
#include "UnArchive.h"
#include "UnMap.h"
#include "UnMatrix.h"
#include "UnVector.h"
#include "UnString.h"

struct FShaderParameterAllocation {
  WORD BufferIndex = 0;
  WORD BaseIndex = 0;
  WORD Size = 0;
};

class FShaderParameterMap {
public:
  void AddParameterAllocation(const TCHAR* Name, WORD BufferIndex, WORD BaseIndex, WORD Size);
  UBOOL FindParameterAllocation(const TCHAR* Name, FShaderParameterAllocation& OutAllocation) const;

private:
  TMap<FString, FShaderParameterAllocation> Parameters;
};

class FShaderParameter {
public:
  // Bound when the map has the name.
  void Bind(const FShaderParameterMap& Map, const TCHAR* Name);
  UBOOL IsBound() const { return bBound; }
  const FShaderParameterAllocation& GetAllocation() const { return Allocation; }
  // The allocation's three words, as a shader's cache keeps them.
  friend FArchive& operator<<(FArchive& Ar, FShaderParameter& Parameter);

private:
  FShaderParameterAllocation Allocation;
  UBOOL bBound = FALSE;
};

// Sets a bound parameter's value (at most the bytes it was given room for); nothing when unbound.
void SetPixelShaderValue(const FShaderParameter& Parameter, const void* Value, UINT NumBytes);
void SetVertexShaderValue(const FShaderParameter& Parameter, const void* Value, UINT NumBytes);

// A texture a shader samples: its allocation's base index is the texture slot.
class FShaderResourceParameter {
public:
  void Bind(const FShaderParameterMap& Map, const TCHAR* Name) { Parameter.Bind(Map, Name); }
  UBOOL IsBound() const { return Parameter.IsBound(); }
  UINT GetBaseIndex() const { return Parameter.GetAllocation().BaseIndex; }
  friend FArchive& operator<<(FArchive& Ar, FShaderResourceParameter& Resource) { return Ar << Resource.Parameter; }

private:
  FShaderParameter Parameter;
};

class FRHISamplerState;
class FRHITexture;
// Binds the texture and sampler at the parameter's slot; nothing when unbound.
void SetTextureParameter(const FShaderResourceParameter& Parameter, FRHISamplerState* SamplerState,
                         FRHITexture* Texture);

class FMaterialPixelShaderParameters {
public:
  // "ViewProjectionMatrix", "CameraPosition", then the game's parameters.
  void Bind(const FShaderParameterMap& Map);
  // Before a draw: the view's parameters, then the game's.
  void Set(const FMatrix& ViewProjectionMatrix, const FVector4& CameraPosition) const;

  FShaderParameter ViewProjectionMatrixParameter;
  FShaderParameter CameraPositionParameter;

  // Game additions (Engine/Src/PdMaterialShaderParameters.cpp).
  // "pdPCSettings": the PC settings the game's shaders read.
  FShaderParameter PdPCSettingsParameter;
  void BindGameParameters(const FShaderParameterMap& Map);
  void SetGameParameters() const;
};

// The engine's scene-texture parameters, which every post-processing and deferred shader binds for
// the scene colour and depth: "SceneColorTexture", "SceneDepthTexture", "SmallDepthTexture",
// "MinZ_MaxZRatio", "ScreenPositionScaleBias", then the game's. Each is optional; the set is
// serialised in that order.
class FSceneTextureShaderParameters {
public:
  void Bind(const FShaderParameterMap& Map);
  friend FArchive& operator<<(FArchive& Ar, FSceneTextureShaderParameters& Parameters);
  // Binds the current scene colour (sampled with sampler state SceneColorSamplerIndex of the
  // renderer's list), depth and small depth; a mirrored view gets the white texture for the
  // small depth (the makers' binding, Engine/Src/SceneRenderTargets.cpp).
  void Set(UBOOL bMirroredView, INT SceneColorSamplerIndex) const;

  FShaderResourceParameter SceneColorTextureParameter;
  FShaderResourceParameter SceneDepthTextureParameter;
  FShaderResourceParameter SmallDepthTextureParameter;
  FShaderParameter MinZ_MaxZRatioParameter;
  FShaderParameter ScreenPositionScaleBiasParameter;

  // Game additions (Engine/Src/GloamStereoRendering.cpp): the vendor stereo driver's two,
  // "ViewportRes_NvStereoEnabled" and "NvStereoFixTexture".
  FShaderParameter ViewportResNvStereoEnabledParameter;
  FShaderResourceParameter NvStereoFixTextureParameter;
  void BindGameParameters(const FShaderParameterMap& Map);
  void SerializeGameParameters(FArchive& Ar);
};
