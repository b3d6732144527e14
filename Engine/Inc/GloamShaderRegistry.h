// The game's shader types: every registration the game adds to the engine's shader types (with
// their source files, entry points, stages, should-cache rules, compile environments and
// permutations), and the helpers they share. The fog, rain, depth-of-field, bloom and pan types are
// declared beside the passes that draw them; this header holds the others.
#pragma once

#include "GlobalShader.h"
#include "GloamMultiLights.h"
#include "GloamRainRendering.h"
#include "GloamScreenEffectsRendering.h"
#include "GloamUberPostProcessRendering.h"
#include "UnMaterialShader.h"
#include "UnMaterialShaderParameters.h"

// Every game registration refuses shader caches saved by packages older than these.
enum : INT { GloamShaderMinPackageVersion = 699, GloamShaderMinLicenseePackageVersion = 148 };

// The should-cache rules of the table: every platform; the Shader Model 5 platforms PC-D3D-SM5,
// Davadodez and Duriro (codes 5 to 7); every platform but code 3, which names none.
inline UBOOL GloamCacheOnAllPlatforms(EShaderPlatform) { return TRUE; }
inline UBOOL GloamCacheOnShaderModel5(EShaderPlatform _Platform) {
  return _Platform == SP_PCD3D_SM5 || _Platform == SP_Davadodez || _Platform == SP_Duriro;
}
inline UBOOL GloamCacheOnNamedPlatforms(EShaderPlatform _Platform) { return (INT)_Platform != 3; }

// A game shader's serialisation: the base shader's data, then, for archive versions 55 to 70, the
// base's extra 4-byte field.
UBOOL SerializeGloamShaderBase(FShader& _Shader, FArchive& Ar);

// A global shader without parameters of its own, with a should-cache rule and an environment step.
#define GLOAM_GLOBAL_SHADER(ShaderClass, CacheRule)                                                 \
  class ShaderClass : public FGlobalShader {                                                        \
    DECLARE_SHADER_TYPE(ShaderClass, Global);                                                       \
                                                                                                    \
  public:                                                                                           \
    static UBOOL ShouldCache(EShaderPlatform _Platform) { return CacheRule(_Platform); }            \
    static void ModifyCompilationEnvironment(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment); \
    ShaderClass() = default;                                                                        \
    explicit ShaderClass(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {}      \
  };

GLOAM_GLOBAL_SHADER(FDistortionApplyPS, GloamCacheOnAllPlatforms)
GLOAM_GLOBAL_SHADER(FVolumetricObscuranceVS, GloamCacheOnAllPlatforms)
GLOAM_GLOBAL_SHADER(FVolumetricObscurancePS, GloamCacheOnAllPlatforms)

// ---- the multi-light global shaders ----

// The vertex-factory forms of the multi-light vertex shaders.
enum EMultiLightVertexFactory {
  MLVF_Local,
  MLVF_Local_ShadowMapCoord,
  MLVF_Local_ShadowMapVtx,
  MLVF_PhongLocal,
  MLVF_PhongLocal_ShadowMapCoord,
  MLVF_PhongLocal_ShadowMapVtx,
  MLVF_PhongLocalAttenuated,
  MLVF_PhongLocalAttenuated_ShadowMapCoord,
  MLVF_PhongLocalAttenuated_ShadowMapVtx,
};
// "LOCALVERTEXFACTORY", "SHADOW_MAP_COORD", "SHADOW_MAP_VTX", and for the Phong forms the
// environment's tessellation flag (and its attenuation flag) on Shader Model 5.
void SetMultiLightVertexFactoryDefines(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment,
                                       EMultiLightVertexFactory _Form);

template <EMultiLightVertexFactory Form> class TMultiLightsVS_Global : public FGlobalShader {
  DECLARE_SHADER_TYPE(TMultiLightsVS_Global, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment) {
    SetMultiLightVertexFactoryDefines(_Platform, _Environment, Form);
  }
  TMultiLightsVS_Global() = default;
  explicit TMultiLightsVS_Global(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {}
};
template <EMultiLightVertexFactory Form> class TMultiLightsHS_Global : public FGlobalShader {
  DECLARE_SHADER_TYPE(TMultiLightsHS_Global, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform _Platform) { return GloamCacheOnShaderModel5(_Platform); }
  static void ModifyCompilationEnvironment(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment) {
    SetMultiLightVertexFactoryDefines(_Platform, _Environment, Form);
  }
  TMultiLightsHS_Global() = default;
  explicit TMultiLightsHS_Global(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {}
};
template <EMultiLightVertexFactory Form> class TMultiLightsDS_Global : public FGlobalShader {
  DECLARE_SHADER_TYPE(TMultiLightsDS_Global, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform _Platform) { return GloamCacheOnShaderModel5(_Platform); }
  static void ModifyCompilationEnvironment(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment) {
    SetMultiLightVertexFactoryDefines(_Platform, _Environment, Form);
  }
  TMultiLightsDS_Global() = default;
  explicit TMultiLightsDS_Global(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {}
};

// One permutation per light combination (1,285, all kept); it binds the combination's parameters.
class FMultiLightsPS_Global : public FGlobalShader {
  DECLARE_SHADER_TYPE(FMultiLightsPS_Global, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform _Platform) { return GloamCacheOnNamedPlatforms(_Platform); }
  static void ModifyCompilationEnvironment(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment);
  FMultiLightsPS_Global() = default;
  explicit FMultiLightsPS_Global(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FMultiLightCombinationShaderParameters CombinationParameters;
};

// The shadow rows of the multi-shadow pixel shaders, in the shadow-combination table's order.
enum EMultiShadowRow {
  MSP_0Ortho_1Persp,
  MSP_0Ortho_2Persp,
  MSP_0Ortho_3Persp,
  MSP_0Ortho_4Persp,
  MSP_1Ortho_0Persp,
  MSP_1Ortho_1Persp,
  MSP_1Ortho_2Persp,
  MSP_1Ortho_3Persp,
  MSP_2Ortho_0Persp,
  MSP_2Ortho_1Persp,
  MSP_2Ortho_2Persp,
  MSP_3Ortho_0Persp,
  MSP_3Ortho_1Persp,
  MSP_4Ortho_0Persp,
  MSP_NoLight,
};

class FMultiShadowsPixelShaderBase : public FGlobalShader {
public:
  FMultiShadowsPixelShaderBase() = default;
  FMultiShadowsPixelShaderBase(const CompiledShaderInitializerType& _Init, INT _Row);
  UBOOL Serialize(FArchive& Ar) override;
  FMultiShadowShaderParameters ShadowParameters;
};

template <EMultiShadowRow Row> class TMultiShadowsPS_Global : public FMultiShadowsPixelShaderBase {
  DECLARE_SHADER_TYPE(TMultiShadowsPS_Global, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform _Platform) { return GloamCacheOnNamedPlatforms(_Platform); }
  static void ModifyCompilationEnvironment(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment) {
    SetMultiShadowDefines(_Platform, _Environment, (INT)Row);
  }
  TMultiShadowsPS_Global() { ShadowParameters.Row = (INT)Row; }
  explicit TMultiShadowsPS_Global(const CompiledShaderInitializerType& _Init)
      : FMultiShadowsPixelShaderBase(_Init, (INT)Row) {}
};

// ---- the uber pass's pixel shaders ----

// Every variant of the uber pass's pixel shader, in variant order: X(variant) for each.
#define GLOAM_UBER_SHADER_VARIANTS(X) \
  X(GloamUberShader_Default) \
  X(GloamUberShader_Tint) \
  X(GloamUberShader_Tint_Dof) \
  X(GloamUberShader_Tint_Dof_BG) \
  X(GloamUberShader_Tint_Dof_FG) \
  X(GloamUberShader_Tint_Dofs) \
  X(GloamUberShader_TintBlendDepth) \
  X(GloamUberShader_TintBlendDepth_Dof) \
  X(GloamUberShader_TintBlendDepth_Dof_BG) \
  X(GloamUberShader_TintBlendDepth_Dof_FG) \
  X(GloamUberShader_TintBlendDof) \
  X(GloamUberShader_TintBlendDof_BG) \
  X(GloamUberShader_TintBlendDof_FG) \
  X(GloamUberShader_TintBlendDepthDof) \
  X(GloamUberShader_TintBlendDepthDof_BG) \
  X(GloamUberShader_TintBlendDepthDof_FG) \
  X(GloamUberShader_TintBlendDepth_Dofs) \
  X(GloamUberShader_TintBlendDofs) \
  X(GloamUberShader_TintBlendDepthDofs)

#define GLOAM_UBER_ENUMERATOR(Variant) Variant,
enum EGloamUberShaderVariant {
  GLOAM_UBER_SHADER_VARIANTS(GLOAM_UBER_ENUMERATOR)
  GloamUberShader_NumVariants,
};
#undef GLOAM_UBER_ENUMERATOR
// The feature bits of a variant (2 tint, 4 blend by depth, 8 blend by depth of field, 16 and 32
// the background and foreground depth of field, 64 the simple depth of field).
DWORD GetGloamUberShaderFeatures(INT _Variant);
void SetGloamUberShaderDefines(FShaderCompilerEnvironment& _Environment, INT _Variant);

// The parameters are the base's (GloamUberPostProcessRendering.h).
template <EGloamUberShaderVariant Variant>
class FGloamPostProcessEffectUberPS : public FGloamPostProcessEffectUberPSBase {
  DECLARE_SHADER_TYPE(FGloamPostProcessEffectUberPS, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment& _Environment) {
    SetGloamUberShaderDefines(_Environment, (INT)Variant);
  }
  FGloamPostProcessEffectUberPS() : FGloamPostProcessEffectUberPSBase((INT)Variant) {}
  explicit FGloamPostProcessEffectUberPS(const CompiledShaderInitializerType& _Init)
      : FGloamPostProcessEffectUberPSBase(_Init, (INT)Variant) {}
};

// ---- the mesh-material shaders ----

// A mesh-material shader without parameters of its own.
#define GLOAM_MESH_SHADER(ShaderClass, CacheTest)                                                    \
  class ShaderClass : public FShader {                                                               \
    DECLARE_SHADER_TYPE(ShaderClass, MeshMaterial);                                                  \
                                                                                                     \
  public:                                                                                            \
    static UBOOL ShouldCache(EShaderPlatform _Platform, const FMaterial* _Material,                  \
                             const FVertexFactoryType* _VertexFactoryType) {                         \
      return CacheTest(_Platform, _Material, _VertexFactoryType);                                    \
    }                                                                                                \
    static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}        \
    ShaderClass() = default;                                                                         \
    explicit ShaderClass(const CompiledShaderInitializerType& _Init) : FShader(_Init) {}             \
  };

// The material tests of the table.
UBOOL GloamCacheForFocusVision(EShaderPlatform _Platform, const FMaterial* _Material, const FVertexFactoryType* _Type);
UBOOL GloamCacheForLitTranslucency(EShaderPlatform _Platform, const FMaterial* _Material,
                                   const FVertexFactoryType* _Type);
UBOOL GloamCacheForStaticLitTranslucency(EShaderPlatform _Platform, const FMaterial* _Material,
                                         const FVertexFactoryType* _Type);
UBOOL GloamCacheForDepthPass(EShaderPlatform _Platform, const FMaterial* _Material, const FVertexFactoryType* _Type);
UBOOL GloamCacheForMultiLights(EShaderPlatform _Platform, const FMaterial* _Material, const FVertexFactoryType* _Type);
UBOOL GloamCacheForMultiLightsTessellation(EShaderPlatform _Platform, const FMaterial* _Material,
                                           const FVertexFactoryType* _Type);

GLOAM_MESH_SHADER(FFocusVisionPixelShader, GloamCacheForFocusVision)
GLOAM_MESH_SHADER(FLitTranslucencyVertexShader, GloamCacheForLitTranslucency)
GLOAM_MESH_SHADER(FDepthFloatVertexShader, GloamCacheForDepthPass)
GLOAM_MESH_SHADER(FDepthFloatPixelShader, GloamCacheForDepthPass)
GLOAM_MESH_SHADER(FMultiLightsVS, GloamCacheForMultiLights)
GLOAM_MESH_SHADER(FMultiLightsHS, GloamCacheForMultiLightsTessellation)
GLOAM_MESH_SHADER(FMultiLightsDS, GloamCacheForMultiLightsTessellation)

// The lit-translucency pixel shaders: 57,825 permutations (light combination, shadow row and
// local-light group), kept where the filters accept them.
class FLitTranslucencyPixelShaderBase : public FShader {
public:
  FLitTranslucencyPixelShaderBase() = default;
  explicit FLitTranslucencyPixelShaderBase(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  // Decodes the permutation and sets the combination, shadow and local-light defines.
  static void SetPermutationDefines(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment);

  FMultiLightCombinationShaderParameters CombinationParameters;
  FMultiShadowShaderParameters ShadowParameters;
  FMultiLocalLightShaderParameters LocalLightParameters;
  FMaterialPixelShaderParameters MaterialParameters;
  FShaderParameter LightColorParameter;
};

UBOOL FilterLitTranslucencyPermutation(const FMaterial* _Material, DWORD _Index);
UBOOL FilterStaticLitTranslucencyPermutation(const FMaterial* _Material, DWORD _Index);

class FLitTranslucencyPixelShader : public FLitTranslucencyPixelShaderBase {
  DECLARE_SHADER_TYPE(FLitTranslucencyPixelShader, MeshMaterial);

public:
  static UBOOL ShouldCache(EShaderPlatform _Platform, const FMaterial* _Material, const FVertexFactoryType* _Type) {
    return GloamCacheForLitTranslucency(_Platform, _Material, _Type);
  }
  static void ModifyCompilationEnvironment(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment) {
    SetPermutationDefines(_Platform, _Environment);
  }
  FLitTranslucencyPixelShader() = default;
  explicit FLitTranslucencyPixelShader(const CompiledShaderInitializerType& _Init)
      : FLitTranslucencyPixelShaderBase(_Init) {}
};

class FStaticLitTranslucencyPixelShader : public FLitTranslucencyPixelShaderBase {
  DECLARE_SHADER_TYPE(FStaticLitTranslucencyPixelShader, MeshMaterial);

public:
  static UBOOL ShouldCache(EShaderPlatform _Platform, const FMaterial* _Material, const FVertexFactoryType* _Type) {
    return GloamCacheForStaticLitTranslucency(_Platform, _Material, _Type);
  }
  static void ModifyCompilationEnvironment(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment) {
    SetPermutationDefines(_Platform, _Environment);
  }
  FStaticLitTranslucencyPixelShader() = default;
  explicit FStaticLitTranslucencyPixelShader(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  // The two static-lighting parameters.
  FShaderParameter LightMapScaleParameter;
  FShaderResourceParameter LightMapTextureParameter;
};

// The instances' static types are defined once (GloamShaderRegistry.cpp).
#define GLOAM_DECLARE_INSTANCE(Template, Argument) \
  template <> Template<Argument>::ShaderMetaType Template<Argument>::StaticType;
GLOAM_DECLARE_INSTANCE(TMultiLightsVS_Global, MLVF_Local)
GLOAM_DECLARE_INSTANCE(TMultiLightsVS_Global, MLVF_Local_ShadowMapCoord)
GLOAM_DECLARE_INSTANCE(TMultiLightsVS_Global, MLVF_Local_ShadowMapVtx)
GLOAM_DECLARE_INSTANCE(TMultiLightsVS_Global, MLVF_PhongLocal)
GLOAM_DECLARE_INSTANCE(TMultiLightsVS_Global, MLVF_PhongLocal_ShadowMapCoord)
GLOAM_DECLARE_INSTANCE(TMultiLightsVS_Global, MLVF_PhongLocal_ShadowMapVtx)
GLOAM_DECLARE_INSTANCE(TMultiLightsVS_Global, MLVF_PhongLocalAttenuated)
GLOAM_DECLARE_INSTANCE(TMultiLightsVS_Global, MLVF_PhongLocalAttenuated_ShadowMapCoord)
GLOAM_DECLARE_INSTANCE(TMultiLightsVS_Global, MLVF_PhongLocalAttenuated_ShadowMapVtx)
GLOAM_DECLARE_INSTANCE(TMultiLightsHS_Global, MLVF_PhongLocal)
GLOAM_DECLARE_INSTANCE(TMultiLightsDS_Global, MLVF_PhongLocal)
GLOAM_DECLARE_INSTANCE(TMultiLightsHS_Global, MLVF_PhongLocal_ShadowMapCoord)
GLOAM_DECLARE_INSTANCE(TMultiLightsDS_Global, MLVF_PhongLocal_ShadowMapCoord)
GLOAM_DECLARE_INSTANCE(TMultiLightsHS_Global, MLVF_PhongLocal_ShadowMapVtx)
GLOAM_DECLARE_INSTANCE(TMultiLightsDS_Global, MLVF_PhongLocal_ShadowMapVtx)
GLOAM_DECLARE_INSTANCE(TMultiLightsHS_Global, MLVF_PhongLocalAttenuated)
GLOAM_DECLARE_INSTANCE(TMultiLightsDS_Global, MLVF_PhongLocalAttenuated)
GLOAM_DECLARE_INSTANCE(TMultiLightsHS_Global, MLVF_PhongLocalAttenuated_ShadowMapCoord)
GLOAM_DECLARE_INSTANCE(TMultiLightsDS_Global, MLVF_PhongLocalAttenuated_ShadowMapCoord)
GLOAM_DECLARE_INSTANCE(TMultiLightsHS_Global, MLVF_PhongLocalAttenuated_ShadowMapVtx)
GLOAM_DECLARE_INSTANCE(TMultiLightsDS_Global, MLVF_PhongLocalAttenuated_ShadowMapVtx)
GLOAM_DECLARE_INSTANCE(TMultiShadowsPS_Global, MSP_0Ortho_1Persp)
GLOAM_DECLARE_INSTANCE(TMultiShadowsPS_Global, MSP_0Ortho_2Persp)
GLOAM_DECLARE_INSTANCE(TMultiShadowsPS_Global, MSP_0Ortho_3Persp)
GLOAM_DECLARE_INSTANCE(TMultiShadowsPS_Global, MSP_0Ortho_4Persp)
GLOAM_DECLARE_INSTANCE(TMultiShadowsPS_Global, MSP_1Ortho_0Persp)
GLOAM_DECLARE_INSTANCE(TMultiShadowsPS_Global, MSP_1Ortho_1Persp)
GLOAM_DECLARE_INSTANCE(TMultiShadowsPS_Global, MSP_1Ortho_2Persp)
GLOAM_DECLARE_INSTANCE(TMultiShadowsPS_Global, MSP_1Ortho_3Persp)
GLOAM_DECLARE_INSTANCE(TMultiShadowsPS_Global, MSP_2Ortho_0Persp)
GLOAM_DECLARE_INSTANCE(TMultiShadowsPS_Global, MSP_2Ortho_1Persp)
GLOAM_DECLARE_INSTANCE(TMultiShadowsPS_Global, MSP_2Ortho_2Persp)
GLOAM_DECLARE_INSTANCE(TMultiShadowsPS_Global, MSP_3Ortho_0Persp)
GLOAM_DECLARE_INSTANCE(TMultiShadowsPS_Global, MSP_3Ortho_1Persp)
GLOAM_DECLARE_INSTANCE(TMultiShadowsPS_Global, MSP_4Ortho_0Persp)
GLOAM_DECLARE_INSTANCE(TMultiShadowsPS_Global, MSP_NoLight)
#define GLOAM_DECLARE_UBER_INSTANCE(Variant) GLOAM_DECLARE_INSTANCE(FGloamPostProcessEffectUberPS, Variant)
GLOAM_UBER_SHADER_VARIANTS(GLOAM_DECLARE_UBER_INSTANCE)
#undef GLOAM_DECLARE_UBER_INSTANCE
#undef GLOAM_DECLARE_INSTANCE

// Every registration of the engine module above (the game module adds the bloom, pan and cloud
// ones), referenced so that the linker keeps them; the engine's start-up calls it.
TArray<FShaderType*> GetGloamEngineShaderTypes();
INT RegisterGloamShaderTypes();
