// The game's depth of field on the rendering thread: the lens depth of field (a lens pass, then
// circle of confusion, downsample and blur passes) and the uber pass's simple depth of field, whose
// blurred copy of the scene three downsamples and four separable blurs make in the reduced targets.
#pragma once

#include "GloamRenderPassSupport.h"
#include "UnMaterialShaderParameters.h"
#include "UnVector.h"

struct FSceneView;

#define GLOAM_DECLARE_DOF_SHADER(ShaderClass)                                                \
  class ShaderClass : public FGlobalShader {                                                 \
    DECLARE_SHADER_TYPE(ShaderClass, Global);                                                \
                                                                                             \
  public:                                                                                    \
    static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }                               \
    static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {} \
    ShaderClass() = default;                                                                 \
    explicit ShaderClass(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {} \
  };

// "GloamPostProcessDoF".
GLOAM_DECLARE_DOF_SHADER(FGloamPostProcessDoFLensBabyVS)
GLOAM_DECLARE_DOF_SHADER(FGloamPostProcessDoFLensBabyPS)
GLOAM_DECLARE_DOF_SHADER(FGloamPostProcessDoFVS)
GLOAM_DECLARE_DOF_SHADER(FGloamPostProcessDoFCoC)
GLOAM_DECLARE_DOF_SHADER(FGloamPostProcessDoFDownsampleVS)
GLOAM_DECLARE_DOF_SHADER(FGloamPostProcessDoFDownsamplePS)
GLOAM_DECLARE_DOF_SHADER(FGloamPostProcessDoFDownsampleBGPS)
GLOAM_DECLARE_DOF_SHADER(FGloamPostProcessDoFDownsampleFGPS)
GLOAM_DECLARE_DOF_SHADER(FGloamPostProcessDoFBlurVS)
GLOAM_DECLARE_DOF_SHADER(FGloamPostProcessDoFBlurFG)
GLOAM_DECLARE_DOF_SHADER(FGloamPostProcessDoFBlurBG)
GLOAM_DECLARE_DOF_SHADER(FGloamPostProcessDoFUpsamplePS)
GLOAM_DECLARE_DOF_SHADER(FGloamPostProcessDoFDebugLensBaby)

// The lens depth of field's values for a view.
struct FGloamLensDOFParams {
  // The lens pass's two blend factors, clamped into [0, 1] when drawn.
  FLOAT BlendFactors[2] = {1.f, 1.f};
  FLOAT FocusDistance = 500.f;
  // Divides the distance from focus in the circle-of-confusion pass; at least 1e-4.
  FLOAT FocusRange = 1000.f;
  FLOAT BackgroundBlur = 0.f;
  FLOAT ForegroundBlur = 0.f;
};

// The lens depth of field's passes in their order; the shader types drawn, in order, go to
// _OutPasses when given.
void RenderGloamLensDOF(const FSceneView& _View, const FGloamLensDOFParams& _Params,
                        TArray<const FShaderType*>* _OutPasses = nullptr);

// "GloamPostProcessDOFSimple": the two-tap downsample and the six-tap blur.
class FGloamPostProcessDOFBlur2TapVS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessDOFBlur2TapVS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessDOFBlur2TapVS() = default;
  explicit FGloamPostProcessDOFBlur2TapVS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderParameter Offsets1;
};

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

class FGloamPostProcessDOFBlur2TapPS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessDOFBlur2TapPS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessDOFBlur2TapPS() = default;
  explicit FGloamPostProcessDOFBlur2TapPS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderResourceParameter InputTexture;
};

class FGloamPostProcessDOFBlur6TapPS : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamPostProcessDOFBlur6TapPS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamPostProcessDOFBlur6TapPS() = default;
  explicit FGloamPostProcessDOFBlur6TapPS(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderResourceParameter InputTexture;
};

// The uber post-process proxy's simple depth-of-field record: flags (bit 0 on), two strengths and
// five further words, copied whole.
struct FGloamSimpleDOFParams {
  DWORD Flags = 0;
  FLOAT Strengths[2] = {0.f, 0.f};
  DWORD Further[5] = {};
};
static_assert(sizeof(FGloamSimpleDOFParams) == 32, "the record is eight words");

// The sizes the chain works at: the small scene-colour size, and its half (each at least 1).
struct FGloamSimpleDOFSizes {
  UINT W = 0, H = 0, W1 = 1, H1 = 1, W2 = 1, H2 = 1;
};
FGloamSimpleDOFSizes GetGloamSimpleDOFSizes();

// The offsets the blur draw hands its vertex shader: three taps in texels over the texture size.
void GetGloamBlurTapOffsets(const FVector2D _Taps[3], UINT _TextureSizeX, UINT _TextureSizeY, FLOAT _OutOffsets1[4],
                            FLOAT _OutOffsets2[4]);

// The uber post-process proxy: it keeps the simple depth of field's record.
class FGloamUberPostProcessSceneProxy {
public:
  void SetSimpleDOFParams(const FGloamSimpleDOFParams& _Params) { mSimpleDOFParams = _Params; }
  const FGloamSimpleDOFParams& GetSimpleDOFParams() const { return mSimpleDOFParams; }
  // The uber pass's render step: the blur chain runs when the record is on and a strength counts.
  // TRUE when it ran; the blurred image is then in reduced target C (2) at w2 x h2.
  UBOOL RenderSimpleDOF(const FSceneView& _View);

private:
  FGloamSimpleDOFParams mSimpleDOFParams;
};

// The chain itself: three downsamples then four blurs, ending in reduced target C.
void RenderGloamSimpleDOFBlurChain(const FSceneView& _View);

INT RegisterGloamDepthOfFieldShaderTypes();
