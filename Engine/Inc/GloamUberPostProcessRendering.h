// The uber post-process pass: one full-view pixel-shader pass that tints the view (near and far
// tint sets blended by depth or by depth of field), applies gamma and colour grading and composes
// the depth of field, with the one of its 19 compiled variants that the frame's features need.
// Rendering thread, but for the feature value, which is plain arithmetic.
#pragma once

#include "GloamDepthOfFieldRendering.h"
#include "GlobalShader.h"
#include "UnMaterialShaderParameters.h"
#include "UnPostProcessSettings.h"

struct FSceneView;

enum EGloamUberFeature : DWORD {
  UF_Tint = 2,
  UF_BlendDepth = 4,
  UF_BlendDof = 8,
  UF_DofBG = 16,
  UF_DofFG = 32,
  UF_DofSimple = 64,
};

// "GloamPostProcessUber", "GloamUberVS".
class FGloamPostProcessEffectUberVS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectUberVS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessEffectUberVS() = default;
  explicit FGloamPostProcessEffectUberVS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderParameter ScreenToWorld;
};

// What every uber pixel-shader variant binds and keeps, in cache order; the variant index is fixed
// by the template argument.
class FGloamPostProcessEffectUberPSBase : public FGlobalShader {
public:
  explicit FGloamPostProcessEffectUberPSBase(INT _Variant) : mVariant(_Variant) {}
  FGloamPostProcessEffectUberPSBase(const CompiledShaderInitializerType& _Init, INT _Variant);
  UBOOL Serialize(FArchive& Ar) override;
  INT GetVariant() const { return mVariant; }

  FShaderParameter TintLow, TintMid, TintHigh, TintZoneScale;
  FShaderParameter GammaColorScaleAndInverse, GammaOverlayColor, OverlayColor;
  FShaderResourceParameter ColorGradingLUT;
  FShaderParameter RenderTargetExtent;
  FShaderParameter ColorGradingBlend;
  FShaderResourceParameter DoFBGTexture, DoFFGTexture;
  FShaderParameter DoFIntensity;
  FShaderResourceParameter DOFSimpleBlurTex;
  FShaderParameter DOFSimpleIntensity, DOFSimpleDistance;
  FSceneTextureShaderParameters SceneTextures;
  FShaderParameter PackedDebug;

private:
  INT mVariant = 0;
};

// The frame's feature value from the settings.
DWORD ComputeUberFeatures(const FPostProcessSettings& _Settings);
// The variant drawn for a feature value: the first table entry equal to it, the Default variant
// (0) when none is.
INT ChooseUberVariant(DWORD _Features);
// The variant's pixel shader in the current platform's map.
FGloamPostProcessEffectUberPSBase* FindUberPixelShader(INT _Variant);

// The values the pixel shader receives for a feature value; groups whose bit is clear are not set.
struct FGloamUberPixelValues {
  FLOAT TintLow[8] = {}, TintMid[8] = {}, TintHigh[8] = {}, TintZoneScale[8] = {};
  FLOAT ColorGradingBlend[4] = {};
  FLOAT DoFIntensity[4] = {};
  FLOAT DOFSimpleIntensity[4] = {};
  FLOAT DOFSimpleDistance[4] = {};
};
FGloamUberPixelValues ComputeUberPixelValues(DWORD _Features, const FPostProcessSettings& _Settings);

// The whole pass for a view: the depth-of-field inputs, then the composite into the target the
// last-effect flag selects. Returns the feature value drawn.
DWORD RenderUberPostProcess(const FSceneView& _View, const FPostProcessSettings& _Settings,
                            UBOOL _bLastEffectInGroup);
