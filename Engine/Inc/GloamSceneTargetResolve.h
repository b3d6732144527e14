// The resolve of the supersampled scene targets: the two resample shaders (colour and depth), the
// quad that draws one texture into a target with them, and the binding of the current scene
// colour and depth to a shader's scene-texture parameters.
#pragma once

#include "GlobalShader.h"
#include "RHI.h"
#include "UnMaterialShaderParameters.h"

struct FSceneView;
class FTexture;

// Both bind "InputTexture" with its sampler and "ResParam" (1 / destination width and height,
// 1 / source width and height).
class FSSAAResamplePixelShaderBase : public FGlobalShader {
public:
  FSSAAResamplePixelShaderBase() = default;
  explicit FSSAAResamplePixelShaderBase(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderResourceParameter InputTexture;
  FShaderParameter ResParam;
};

class FSSAAResampleColorPixelShader : public FSSAAResamplePixelShaderBase {
  DECLARE_SHADER_TYPE(FSSAAResampleColorPixelShader, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FSSAAResampleColorPixelShader() = default;
  explicit FSSAAResampleColorPixelShader(const CompiledShaderInitializerType& _Init)
      : FSSAAResamplePixelShaderBase(_Init) {}
};

class FSSAAResampleDepthPixelShader : public FSSAAResamplePixelShaderBase {
  DECLARE_SHADER_TYPE(FSSAAResampleDepthPixelShader, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FSSAAResampleDepthPixelShader() = default;
  explicit FSSAAResampleDepthPixelShader(const CompiledShaderInitializerType& _Init)
      : FSSAAResamplePixelShaderBase(_Init) {}
};

// Draws the rectangle (_SrcX, _SrcY, _SrcSizeX, _SrcSizeY) of a texture of _SrcTextureX x
// _SrcTextureY into the rectangle of the destination surface: a depth surface with the depth
// shader and sampler state 0, else with the colour shader and sampler state 1.
void DrawSceneTargetResampleQuad(FRHITexture* _Source, UINT _SrcX, UINT _SrcY, UINT _SrcSizeX, UINT _SrcSizeY,
                                 UINT _SrcTextureX, UINT _SrcTextureY, FRHISurface* _Destination, UINT _DestX,
                                 UINT _DestY, UINT _DestSizeX, UINT _DestSizeY, UBOOL _bDepth);

// The filter a caller asks the scene colour to be sampled with: the clamp sampler state of it.
enum ESceneColorFilter { SCF_Point, SCF_Bilinear, SCF_Trilinear, SCF_AnisotropicPoint, SCF_AnisotropicLinear };
INT GetSceneColorSamplerIndex(ESceneColorFilter _Filter);

// "NvStereoFixTexture": the "StereoFix" target while the vendor's stereo driver reports stereo on,
// else the white texture, with sampler state 0.
void SetNvStereoFixTexture(const FShaderResourceParameter& _Parameter);

// The scene colour of the UI renderer: a texture object made on first use whose RHI texture is the
// current scene colour.
FTexture* GetSceneColorTextureForUI();
