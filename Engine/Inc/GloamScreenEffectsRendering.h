// The game's full-view screen effects drawn from the view's blended records: the cloak chase's
// global-shader pass, and the material quads of the blind and cloak effects. Rendering thread.
#pragma once

#include "GlobalShader.h"
#include "UnMaterialShaderParameters.h"
#include "UnPostProcessSettings.h"

#include <vector>

class FMaterialRenderProxy;
struct FSceneView;

// A global shader whose parameters are a fixed list of names, each bound when the compiled code has
// it and kept in the cache after the base's data in list order; with scene textures first when
// asked. For the shader sets that no pass draws with.
class FGloamParameterListShader : public FGlobalShader {
public:
  FGloamParameterListShader(const std::vector<const TCHAR*>& _Names, UBOOL _bSceneTextures);
  FGloamParameterListShader(const CompiledShaderInitializerType& _Init, const std::vector<const TCHAR*>& _Names,
                            UBOOL _bSceneTextures);
  UBOOL Serialize(FArchive& Ar) override;
  // The parameter of that name; null when the list has none.
  const FShaderParameter* FindParameter(const TCHAR* _Name) const;

  FSceneTextureShaderParameters SceneTextures;
  std::vector<FShaderParameter> Parameters;

private:
  const std::vector<const TCHAR*>* Names = nullptr;
  UBOOL bSceneTextures = FALSE;
};

#define GLOAM_PARAMETER_LIST_SHADER(ShaderClass, bSceneTextures, ...)                                              \
  class ShaderClass : public FGloamParameterListShader {                                                           \
    DECLARE_SHADER_TYPE(ShaderClass, Global);                                                                      \
                                                                                                                   \
  public:                                                                                                          \
    static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }                                                     \
    static void ModifyCompilationEnvironment(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment); \
    static const std::vector<const TCHAR*>& ParameterNames() {                                                     \
      static const std::vector<const TCHAR*> Names = {__VA_ARGS__};                                               \
      return Names;                                                                                                \
    }                                                                                                              \
    ShaderClass() : FGloamParameterListShader(ParameterNames(), bSceneTextures) {}                                 \
    explicit ShaderClass(const CompiledShaderInitializerType& _Init)                                               \
        : FGloamParameterListShader(_Init, ParameterNames(), bSceneTextures) {}                                    \
  };

// Fake motion blur ("GloamPostProcessMotionBlur") and the fluid simulation ("GloamPostProcessFluid").
GLOAM_PARAMETER_LIST_SHADER(FGloamPostProcessEffectMotionBlurFakePS, TRUE, TEXT("Intensity"), TEXT("BlurDistance"),
                            TEXT("RenderTargetClampParameter"))
GLOAM_PARAMETER_LIST_SHADER(FGloamPostProcessEffectMotionBlurFakeVS, FALSE)
GLOAM_PARAMETER_LIST_SHADER(FGloamPostProcessEffectFluidImpulseScenePS, FALSE, TEXT("FieldTexture"),
                            TEXT("ImpulseTexture"), TEXT("ScreenPositionScaleBias"), TEXT("Intensity"))
GLOAM_PARAMETER_LIST_SHADER(FGloamPostProcessEffectFluidImpulseVelocityScenePS, FALSE, TEXT("FieldTexture"),
                            TEXT("ImpulseTexture"), TEXT("ScreenPositionScaleBias"), TEXT("Intensity"),
                            TEXT("CosSinAngle"))
GLOAM_PARAMETER_LIST_SHADER(FGloamPostProcessEffectFluidImpulsePS, FALSE, TEXT("ImpulseTexture"), TEXT("Intensity"),
                            TEXT("MulColor"))
GLOAM_PARAMETER_LIST_SHADER(FGloamPostProcessEffectFluidImpulseVelocityPS, FALSE, TEXT("FieldTexture"),
                            TEXT("ImpulseTexture"), TEXT("Intensity"), TEXT("CosSinAngle"))
GLOAM_PARAMETER_LIST_SHADER(FGloamPostProcessEffectFluidVelocityEvaporatePS, FALSE, TEXT("EvaporateSpeed"))
GLOAM_PARAMETER_LIST_SHADER(FGloamPostProcessEffectFluidImpulseVS, FALSE)
GLOAM_PARAMETER_LIST_SHADER(FGloamPostProcessEffectFluidAdvectPS, FALSE, TEXT("VelocityTexture"), TEXT("FieldTexture"),
                            TEXT("OffsetUV"), TEXT("TimeStep"), TEXT("Dissipation"))
GLOAM_PARAMETER_LIST_SHADER(FGloamPostProcessEffectFluidDivergencePS, FALSE, TEXT("VelocityTexture"), TEXT("OffsetUV"))
GLOAM_PARAMETER_LIST_SHADER(FGloamPostProcessEffectFluidGradientPS, FALSE, TEXT("PressureTexture"),
                            TEXT("VelocityTexture"), TEXT("OffsetUV"))
GLOAM_PARAMETER_LIST_SHADER(FGloamPostProcessEffectFluidJacobiPS, FALSE, TEXT("PressureTexture"),
                            TEXT("DivergenceTexture"), TEXT("OffsetUV"))
GLOAM_PARAMETER_LIST_SHADER(FGloamPostProcessEffectFluidBoundaryPS, FALSE, TEXT("FieldTexture"), TEXT("Scale"))
GLOAM_PARAMETER_LIST_SHADER(FGloamPostProcessEffectFluidBoundaryVS, FALSE)
GLOAM_PARAMETER_LIST_SHADER(FGloamPostProcessEffectFluidResult, FALSE, TEXT("DensityTexture"), TEXT("OffsetUV"))

// "GloamPostProcessCloakChase".
class FGloamPostProcessEffectCloakChaseVS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectCloakChaseVS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessEffectCloakChaseVS() = default;
  explicit FGloamPostProcessEffectCloakChaseVS(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {}
  UBOOL Serialize(FArchive& Ar) override;
};

class FGloamPostProcessEffectCloakChasePS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectCloakChasePS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessEffectCloakChasePS() = default;
  explicit FGloamPostProcessEffectCloakChasePS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FSceneTextureShaderParameters SceneTextures;
  FShaderParameter IntensityGainDesaturation;
};

// (Intensity in [0, 1], Gain in [0.01, 1], Desaturation in [0, 1]).
void GetCloakChaseShaderValues(const FGloamPostProcessCloakChaseParams& _Params, FLOAT _Out[3]);
// The pass into the target the last-effect flag selects; alpha is left as it was.
void RenderCloakChasePass(const FSceneView& _View, const FGloamPostProcessCloakChaseParams& _Params,
                          UBOOL _bLastEffectInGroup);

// "GloamPostProcessFxaa": the FXAA 3.11 constants of a w x h buffer.
class FGloamPostProcessEffectFxaaVS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectFxaaVS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessEffectFxaaVS() = default;
  explicit FGloamPostProcessEffectFxaaVS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderParameter fxaaConsoleRcpFrameOpt;
};

class FGloamPostProcessEffectFxaaPS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectFxaaPS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessEffectFxaaPS() = default;
  explicit FGloamPostProcessEffectFxaaPS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FSceneTextureShaderParameters SceneTextures;
  FShaderParameter fxaaQualityRcpFrame;
  FShaderParameter fxaaConsoleRcpFrameOpt;
  FShaderParameter fxaaConsoleRcpFrameOpt2;
  FShaderParameter fxaaConsole360RcpFrameOpt2;
};

struct FGloamFxaaConstants {
  FLOAT QualityRcpFrame[4];
  FLOAT ConsoleRcpFrameOpt[4];
  FLOAT ConsoleRcpFrameOpt2[4];
  FLOAT Console360RcpFrameOpt2[4];
};
FGloamFxaaConstants ComputeFxaaConstants(UINT _BufferSizeX, UINT _BufferSizeY);
void RenderFxaaPass(const FSceneView& _View);

// "GloamPostProcessRadialblur".
class FGloamPostProcessEffectRadialblurVS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectRadialblurVS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessEffectRadialblurVS() = default;
  explicit FGloamPostProcessEffectRadialblurVS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderParameter ParamCenter;
};

class FGloamPostProcessEffectRadialblurPS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectRadialblurPS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessEffectRadialblurPS() = default;
  explicit FGloamPostProcessEffectRadialblurPS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderParameter ParamTintBlurred;
  FShaderParameter ParamTintUnblurred;
  FShaderParameter ParamIntensityScaleTexelsize;
  FShaderParameter ParamStartWidth;
  FSceneTextureShaderParameters SceneTextures;
};

struct FGloamRadialblurValues {
  FLOAT Center[2];
  FLOAT IntensityScaleTexelsize[4];
  FLOAT StartWidth[4];
};
// For a view of _Width x _Height pixels.
FGloamRadialblurValues ComputeRadialblurValues(const FGloamPostProcessRadialblurParams& _Params, FLOAT _Width,
                                               FLOAT _Height);
void RenderRadialblurPass(const FSceneView& _View, const FGloamPostProcessRadialblurParams& _Params);

// A material over the whole view, colour writes limited to red, green and blue unless _bAlpha.
// While a tiled screenshot is taken, it is drawn as a clip-space tile with the current tile's UV
// rectangle when _bScreenshotTiles.
void DrawViewMaterialQuad(const FSceneView& _View, const FMaterialRenderProxy* _Material, UBOOL _bScreenshotTiles,
                          UBOOL _bAlpha = FALSE);
// The UV rectangle (U, V, size U, size V) of the current screenshot tile; the whole view without a
// tiled screenshot.
void GetScreenshotTileUVs(FLOAT _Out[4]);
// The tile a tiled screenshot is drawing (of TiledShotResolution per side).
extern INT GGloamScreenshotTileX;
extern INT GGloamScreenshotTileY;
