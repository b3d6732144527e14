// The rain drawn over the view: layers of streaks at the perceived distances of the rain's own
// history, projected with this frame's and the last frame's screen-to-UV matrices and kept out of
// the indoor fog volumes by the indoor mask.
#pragma once

#include "GloamFogRendering.h"

class UCurve;

// "GloamRainPostProcessShader". Every parameter is optional; the caches keep the base's data first,
// then the parameters in binding order.
class FGloamRainPostProcessVertexShader : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamRainPostProcessVertexShader, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&);
  FGloamRainPostProcessVertexShader() = default;
  explicit FGloamRainPostProcessVertexShader(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  void SetParameters(const FSceneView& _View, const FGloamPerceivedDistanceBlock& _Block) const;
  FShaderParameter ScreenToUV;
  FShaderParameter OldScreenToUV;
  FShaderParameter PerceivedDistance;
  FShaderParameter OldPerceivedDistance;
  FShaderParameter ProjCoefs;
};

class FGloamRainPostProcessPixelShader : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamRainPostProcessPixelShader, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&);
  FGloamRainPostProcessPixelShader() = default;
  explicit FGloamRainPostProcessPixelShader(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  void SetParameters(const FSceneView& _View, const FGloamPerceivedDistanceBlock& _Block, FLOAT _RainEndDistance) const;
  FSceneTextureShaderParameters SceneTextures;
  FShaderResourceParameter FrontFaceTexture;
  FShaderResourceParameter BackFaceTexture;
  FShaderParameter BlendingRatio;
  FShaderParameter PerceivedDistance;
  FShaderParameter RainEndDistance;
};

// What the rain pass is given from its effect and the view's settings.
struct FGloamRainPassParams {
  const UCurve* IntensityCurve = nullptr;
  FLOAT RainEndDistance = 0.f;
  INT LayerParam = 0;
  FVector WindVector;
};
// The rain's own history store: seven layers.
extern PerceivedDistanceHistory GGloamRainHistory;
// The view's rain: its history advanced into a cleared block (when the store has layers), the
// indoor mask, then the full-view pass into scene colour with red, green and blue written.
void RenderRainPass(const FSceneView& _View, const FGloamRainPassParams& _Params);
