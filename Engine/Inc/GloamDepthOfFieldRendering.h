// The game's depth of field on the rendering thread: the lens depth of field (a lens-baby mask,
// circle of confusion, downsample and blur passes into the background and foreground layers the
// uber pass composes) and the simple depth of field, whose blurred copy of the scene downsamples
// and separable blurs make in the reduced targets.
#pragma once

#include "GloamRenderPassSupport.h"
#include "UnMaterialShaderParameters.h"
#include "UnPostProcessSettings.h"
#include "UnVector.h"

struct FSceneView;

// A depth-of-field shader without parameters of its own.
#define GLOAM_DECLARE_DOF_SHADER(ShaderClass)                                                \
  class ShaderClass : public FGlobalShader {                                                 \
    DECLARE_SHADER_TYPE(ShaderClass, Global);                                                \
                                                                                             \
  public:                                                                                    \
    static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }                               \
    static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {} \
    ShaderClass() = default;                                                                 \
    explicit ShaderClass(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {} \
    UBOOL Serialize(FArchive& Ar) override;                                                  \
  };

// A depth-of-field shader of the given base (which binds and keeps the parameters).
#define GLOAM_DECLARE_DOF_SHADER_OF(ShaderClass, BaseClass)                                  \
  class ShaderClass : public BaseClass {                                                     \
    DECLARE_SHADER_TYPE(ShaderClass, Global);                                                \
                                                                                             \
  public:                                                                                    \
    static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }                               \
    static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {} \
    ShaderClass() = default;                                                                 \
    explicit ShaderClass(const CompiledShaderInitializerType& _Init) : BaseClass(_Init) {}   \
  };

// "GloamPostProcessDoF". Every parameter is optional; the caches keep the base's data first, then
// the parameters in binding order.
GLOAM_DECLARE_DOF_SHADER(FGloamPostProcessDoFLensBabyVS)
GLOAM_DECLARE_DOF_SHADER(FGloamPostProcessDoFVS)

class FGloamPostProcessDoFLensBabyPS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessDoFLensBabyPS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessDoFLensBabyPS() = default;
  explicit FGloamPostProcessDoFLensBabyPS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderParameter LensBabyPosAndRadius;
  FShaderParameter LensBabyIntensityAndShapeAndBlur;
};

class FGloamPostProcessDoFCoC : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessDoFCoC, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessDoFCoC() = default;
  explicit FGloamPostProcessDoFCoC(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FSceneTextureShaderParameters SceneTextures;
  FShaderResourceParameter LensBabyTexture;
  FShaderParameter DistanceParameters;
  FShaderParameter CoCParameters;
  FShaderParameter ToggleTranslucencyScale;
};

class FGloamPostProcessDoFDownsampleVS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessDoFDownsampleVS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessDoFDownsampleVS() = default;
  explicit FGloamPostProcessDoFDownsampleVS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  // The four diagonal half-texel taps of a full-size source of _Width x _Height.
  void SetParameters(FLOAT _Width, FLOAT _Height) const;
  FShaderParameter OffsetU;
  FShaderParameter OffsetV;
};

// "DoFTexture" alone, or with "OffsetUV".
class FGloamDoFTexturePixelShaderBase : public FGlobalShader {
public:
  FGloamDoFTexturePixelShaderBase() = default;
  explicit FGloamDoFTexturePixelShaderBase(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderResourceParameter DoFTexture;
  FShaderParameter OffsetUV;
};
GLOAM_DECLARE_DOF_SHADER_OF(FGloamPostProcessDoFDownsamplePS, FGloamDoFTexturePixelShaderBase)
GLOAM_DECLARE_DOF_SHADER_OF(FGloamPostProcessDoFDownsampleBGPS, FGloamDoFTexturePixelShaderBase)
GLOAM_DECLARE_DOF_SHADER_OF(FGloamPostProcessDoFDownsampleFGPS, FGloamDoFTexturePixelShaderBase)
GLOAM_DECLARE_DOF_SHADER_OF(FGloamPostProcessDoFUpsamplePS, FGloamDoFTexturePixelShaderBase)

class FGloamPostProcessDoFBlurVS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessDoFBlurVS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessDoFBlurVS() = default;
  explicit FGloamPostProcessDoFBlurVS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderParameter OffsetUV;
};

// The layer blurs: "DoFTexture", "LensBabyTexture", "OffsetUV", "CoCRadius".
class FGloamDoFBlurPixelShaderBase : public FGlobalShader {
public:
  FGloamDoFBlurPixelShaderBase() = default;
  explicit FGloamDoFBlurPixelShaderBase(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderResourceParameter DoFTexture;
  FShaderResourceParameter LensBabyTexture;
  FShaderParameter OffsetUV;
  FShaderParameter CoCRadius;
};
GLOAM_DECLARE_DOF_SHADER_OF(FGloamPostProcessDoFBlurFG, FGloamDoFBlurPixelShaderBase)
GLOAM_DECLARE_DOF_SHADER_OF(FGloamPostProcessDoFBlurBG, FGloamDoFBlurPixelShaderBase)

class FGloamPostProcessDoFDebugLensBaby : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessDoFDebugLensBaby, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessDoFDebugLensBaby() = default;
  explicit FGloamPostProcessDoFDebugLensBaby(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderParameter DebugLensPosAndScale;
  FShaderParameter DebugLensRadiusAndPixSize;
};

// A view's depth-of-field sizes and its DOF record.
struct FGloamDoFPassState {
  FGloamDoFPassState() = default;
  FGloamDoFPassState(UINT _Width, UINT _Height, const FGloamPostProcessDOFParams& _Params);
  UINT FullWidth = 0, FullHeight = 0;
  UINT HalfWidth = 0, HalfHeight = 0;
  UINT QuarterWidth = 0, QuarterHeight = 0;
  UINT LensBabyWidth = 0, LensBabyHeight = 0;
  FGloamPostProcessDOFParams Params;
};

// What the lens depth of field's shaders receive.
struct FGloamLensDOFValues {
  FLOAT LensBabyPosAndRadius[4];
  FLOAT LensBabyIntensityAndShapeAndBlur[4];
  FLOAT DistanceParameters[4];
  FLOAT CoCParameters[4];
  FLOAT ToggleTranslucencyScale[4];
};
FGloamLensDOFValues ComputeLensDOFValues(const FGloamDoFPassState& _State);
// The blur passes' "OffsetUV" and "CoCRadius" for a layer of that intensity.
void GetLensDOFBlurValues(const FGloamDoFPassState& _State, const FSceneView& _View, FLOAT _Intensity,
                          FLOAT _OutOffsetUV[4], FLOAT _OutCoCRadius[4]);

// The lens depth of field's passes in their order into the background and foreground layers; the
// pixel shader types drawn, in order, go to _OutPasses when given. A compute blur counts as its
// layer's blur pass.
void RenderLensDOFLayers(const FGloamDoFPassState& _State, const FSceneView& _View,
                         TArray<const FShaderType*>* _OutPasses = nullptr);

// "GloamPostProcessDOFSimple". The vertex shaders keep their offsets in the cache before the base's
// data; the pixel shaders keep the base's data first.
class FGloamDOFBlurVertexShaderBase : public FGlobalShader {
public:
  FGloamDOFBlurVertexShaderBase() = default;
  explicit FGloamDOFBlurVertexShaderBase(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderParameter Offsets1;
};
GLOAM_DECLARE_DOF_SHADER_OF(FGloamPostProcessDOFBlur1TapVS, FGloamDOFBlurVertexShaderBase)
GLOAM_DECLARE_DOF_SHADER_OF(FGloamPostProcessDOFBlur2TapVS, FGloamDOFBlurVertexShaderBase)
GLOAM_DECLARE_DOF_SHADER_OF(FGloamPostProcessDOFBlur4TapVS, FGloamDOFBlurVertexShaderBase)

class FGloamPostProcessDOFBlur6TapVS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessDOFBlur6TapVS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessDOFBlur6TapVS() = default;
  explicit FGloamPostProcessDOFBlur6TapVS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderParameter Offsets1;
  FShaderParameter Offsets2;
};

class FGloamDOFBlurPixelShaderBase : public FGlobalShader {
public:
  FGloamDOFBlurPixelShaderBase() = default;
  explicit FGloamDOFBlurPixelShaderBase(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderResourceParameter InputTexture;
};
GLOAM_DECLARE_DOF_SHADER_OF(FGloamPostProcessDOFBlur1TapPS, FGloamDOFBlurPixelShaderBase)
GLOAM_DECLARE_DOF_SHADER_OF(FGloamPostProcessDOFBlur2TapPS, FGloamDOFBlurPixelShaderBase)
GLOAM_DECLARE_DOF_SHADER_OF(FGloamPostProcessDOFBlur2TapAlphaPS, FGloamDOFBlurPixelShaderBase)
GLOAM_DECLARE_DOF_SHADER_OF(FGloamPostProcessDOFBlur4TapPS, FGloamDOFBlurPixelShaderBase)
GLOAM_DECLARE_DOF_SHADER_OF(FGloamPostProcessDOFBlur6TapPS, FGloamDOFBlurPixelShaderBase)

// One blur pass each into the destination: sizes and offsets in pixels, offsets divided by the
// source texture size; the quad's texture coordinates cover the source region.
void DrawDOFSimpleBlur1Tap(FRHITexture* _Source, const FSurfaceRHIRef& _Destination, const FVector2D& _SourceSize,
                           const FVector2D& _SourceRegion, const FVector2D& _DestinationSize,
                           const FVector2D& _Offset);
void DrawDOFSimpleBlur2Tap(FRHITexture* _Source, const FSurfaceRHIRef& _Destination, const FVector2D& _SourceSize,
                           const FVector2D& _SourceRegion, const FVector2D& _DestinationSize, const FVector2D& _Offset,
                           UBOOL _bAlpha);
void DrawDOFSimpleBlur6Tap(FRHITexture* _Source, const FSurfaceRHIRef& _Destination, const FVector2D& _SourceSize,
                           const FVector2D& _SourceRegion, const FVector2D& _DestinationSize,
                           const FVector2D& _OffsetA, const FVector2D& _OffsetB, const FVector2D& _OffsetC);

// The sizes the chain works at: the buffer, the small scene-colour size, and its half (each at
// least 1).
struct FGloamSimpleDOFSizes {
  UINT W = 0, H = 0, W1 = 1, H1 = 1, W2 = 1, H2 = 1;
};
FGloamSimpleDOFSizes GetGloamSimpleDOFSizes();

// Whether the record asks for the blurred copy: switched on with a strength above 1e-8.
UBOOL IsDOFSimpleActive(const FGloamPostProcessDOFSimpleParams& _Params);
// The chain: three two-tap downsamples then two pairs of six-tap blurs, ending in the simple
// depth-of-field target the uber pass samples.
void RenderDOFSimpleBlurChain(const FGloamPostProcessDOFSimpleParams& _Params, const FSceneView& _View);

INT RegisterGloamDepthOfFieldShaderTypes();
