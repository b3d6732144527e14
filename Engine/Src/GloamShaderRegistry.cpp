/*
 * Ties the Gloam shader classes to their source, entry point and stage, and holds the rules for
 * compiling, binding and loading them. Material tests and permutation filters decide what is
 * compiled, and the environment functions turn a form, variant or permutation index into shader
 * defines. Constructors then bind parameters from the compiled map, and the Serialize methods
 * restore them, starting with SerializeGloamShaderBase. Where a permutation index is used,
 * defines, binding and loading must read it the same way. RegisterGloamShaderTypes ends the path
 * by preparing the light combination table and counting the types; a new type needs both an
 * implementation and an entry in the list.
 */
#include "GloamShaderRegistry.h"

#include "GloamDepthOfFieldRendering.h"
#include "GloamFogRendering.h"
#include "GloamMaterialUsage.h"
#include "UnArchive.h"
#include "UnCString.h"
#include "UnShaderCompiler.h"

#include <cstring>

// TemplatePrefix is empty for a plain class and "template <>" for a specialization. Source and
// Entry must be plain string literals, since the macro wraps them in TEXT itself. Every type made
// this way shares the same minimum versions, so raising those affects all of them.
#define GLOAM_IMPLEMENT(TemplatePrefix, ShaderClass, Source, Entry, Stage)                                   \
  IMPLEMENT_SHADER_TYPE(TemplatePrefix, ShaderClass, TEXT(Source), TEXT(Entry), Stage, GloamShaderMinPackageVersion, \
                        GloamShaderMinLicenseePackageVersion)
// Supplies an empty body for classes that declare ModifyCompilationEnvironment but need no
// defines; without a definition the program would not link.
#define GLOAM_NO_ENVIRONMENT(ShaderClass) \
  void ShaderClass::ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}

GLOAM_IMPLEMENT(, FDistortionApplyPS, "GloamDistortion", "DistortionApplyPS", SF_Pixel);
GLOAM_NO_ENVIRONMENT(FDistortionApplyPS)

GLOAM_IMPLEMENT(, FFocusVisionPixelShader, "GloamFocusVisionPixelShader", "Main", SF_Pixel);
GLOAM_IMPLEMENT(, FLitTranslucencyVertexShader, "GloamLitTranslucencyVertexShader", "Main", SF_Vertex);
// One class covers many compiled shaders, told apart by a permutation index below
// LitTranslucencyNumPermutations. The static-light version below uses the same source and count,
// so an index means the same in both; the filters differ.
IMPLEMENT_PERMUTED_SHADER_TYPE(, FLitTranslucencyPixelShader, TEXT("GloamLitTranslucencyPixelShader"), TEXT("Main"),
                               SF_Pixel, GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion,
                               FilterLitTranslucencyPermutation, LitTranslucencyNumPermutations);
IMPLEMENT_PERMUTED_SHADER_TYPE(, FStaticLitTranslucencyPixelShader, TEXT("GloamLitTranslucencyPixelShader"),
                               TEXT("Main"), SF_Pixel, GloamShaderMinPackageVersion,
                               GloamShaderMinLicenseePackageVersion, FilterStaticLitTranslucencyPermutation,
                               LitTranslucencyNumPermutations);
GLOAM_IMPLEMENT(, FDepthFloatVertexShader, "GloamDepthPass", "VertexMain", SF_Vertex);
GLOAM_IMPLEMENT(, FDepthFloatPixelShader, "GloamDepthPass", "PixelMain", SF_Pixel);

// Each form is a type of its own with its own static type object, so a form used anywhere needs a
// line here and one in the list at the end.
#define GLOAM_IMPLEMENT_MULTILIGHTS_VS(Form) \
  GLOAM_IMPLEMENT(template <>, TMultiLightsVS_Global<Form>, "GloamPointLightsVertexShader", "Main", SF_Vertex);
// Hull and domain shaders are made as a pair, because tessellation needs both stages.
#define GLOAM_IMPLEMENT_MULTILIGHTS_TESSELLATION(Form)                                                            \
  GLOAM_IMPLEMENT(template <>, TMultiLightsHS_Global<Form>, "GloamPointLightsVertexShader", "MainHull", SF_Hull); \
  GLOAM_IMPLEMENT(template <>, TMultiLightsDS_Global<Form>, "GloamPointLightsVertexShader", "MainDomain", SF_Domain);
// All nine forms get a vertex shader, but only the six Phong forms get hull and domain shaders.
// That matches SetMultiLightVertexFactoryDefines, which turns tessellation on for Phong forms
// alone.
GLOAM_IMPLEMENT_MULTILIGHTS_VS(MLVF_Local)
GLOAM_IMPLEMENT_MULTILIGHTS_VS(MLVF_Local_ShadowMapCoord)
GLOAM_IMPLEMENT_MULTILIGHTS_VS(MLVF_Local_ShadowMapVtx)
GLOAM_IMPLEMENT_MULTILIGHTS_VS(MLVF_PhongLocal)
GLOAM_IMPLEMENT_MULTILIGHTS_VS(MLVF_PhongLocal_ShadowMapCoord)
GLOAM_IMPLEMENT_MULTILIGHTS_VS(MLVF_PhongLocal_ShadowMapVtx)
GLOAM_IMPLEMENT_MULTILIGHTS_VS(MLVF_PhongLocalAttenuated)
GLOAM_IMPLEMENT_MULTILIGHTS_VS(MLVF_PhongLocalAttenuated_ShadowMapCoord)
GLOAM_IMPLEMENT_MULTILIGHTS_VS(MLVF_PhongLocalAttenuated_ShadowMapVtx)
GLOAM_IMPLEMENT_MULTILIGHTS_TESSELLATION(MLVF_PhongLocal)
GLOAM_IMPLEMENT_MULTILIGHTS_TESSELLATION(MLVF_PhongLocal_ShadowMapCoord)
GLOAM_IMPLEMENT_MULTILIGHTS_TESSELLATION(MLVF_PhongLocal_ShadowMapVtx)
GLOAM_IMPLEMENT_MULTILIGHTS_TESSELLATION(MLVF_PhongLocalAttenuated)
GLOAM_IMPLEMENT_MULTILIGHTS_TESSELLATION(MLVF_PhongLocalAttenuated_ShadowMapCoord)
GLOAM_IMPLEMENT_MULTILIGHTS_TESSELLATION(MLVF_PhongLocalAttenuated_ShadowMapVtx)

GLOAM_IMPLEMENT(, FMultiLightsVS, "GloamMultiLightsVertexShader", "Main", SF_Vertex);
GLOAM_IMPLEMENT(, FMultiLightsHS, "GloamMultiLightsVertexShader", "MainHull", SF_Hull);
GLOAM_IMPLEMENT(, FMultiLightsDS, "GloamMultiLightsVertexShader", "MainDomain", SF_Domain);

// The permutation index is the light combination itself, with no further decoding, and no material
// filter is passed.
IMPLEMENT_PERMUTED_SHADER_TYPE(, FMultiLightsPS_Global, TEXT("GloamPointLightsPixelShader"), TEXT("Main"), SF_Pixel,
                               GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion, nullptr,
                               MLA_NumCombinations);

// Shadow rows are separate types and not permutations, so the row is a template argument. By their
// names they cover one to four shadows split between ortho and persp, plus a row for no light.
#define GLOAM_IMPLEMENT_MULTISHADOWS(Row) \
  GLOAM_IMPLEMENT(template <>, TMultiShadowsPS_Global<Row>, "GloamMultiShadowsPixelShader", "Main", SF_Pixel);
GLOAM_IMPLEMENT_MULTISHADOWS(MSP_0Ortho_1Persp)
GLOAM_IMPLEMENT_MULTISHADOWS(MSP_0Ortho_2Persp)
GLOAM_IMPLEMENT_MULTISHADOWS(MSP_0Ortho_3Persp)
GLOAM_IMPLEMENT_MULTISHADOWS(MSP_0Ortho_4Persp)
GLOAM_IMPLEMENT_MULTISHADOWS(MSP_1Ortho_0Persp)
GLOAM_IMPLEMENT_MULTISHADOWS(MSP_1Ortho_1Persp)
GLOAM_IMPLEMENT_MULTISHADOWS(MSP_1Ortho_2Persp)
GLOAM_IMPLEMENT_MULTISHADOWS(MSP_1Ortho_3Persp)
GLOAM_IMPLEMENT_MULTISHADOWS(MSP_2Ortho_0Persp)
GLOAM_IMPLEMENT_MULTISHADOWS(MSP_2Ortho_1Persp)
GLOAM_IMPLEMENT_MULTISHADOWS(MSP_2Ortho_2Persp)
GLOAM_IMPLEMENT_MULTISHADOWS(MSP_3Ortho_0Persp)
GLOAM_IMPLEMENT_MULTISHADOWS(MSP_3Ortho_1Persp)
GLOAM_IMPLEMENT_MULTISHADOWS(MSP_4Ortho_0Persp)
GLOAM_IMPLEMENT_MULTISHADOWS(MSP_NoLight)

GLOAM_IMPLEMENT(, FVolumetricObscuranceVS, "GloamSSAOShader", "VolumetricObscuranceVS", SF_Vertex);
GLOAM_IMPLEMENT(, FVolumetricObscurancePS, "GloamSSAOShader", "VolumetricObscurancePS", SF_Pixel);
// Just the vertex shader takes the empty body. The pixel shader has its own definition below, and
// using the macro for it too would define the function twice.
GLOAM_NO_ENVIRONMENT(FVolumetricObscuranceVS)
void FVolumetricObscurancePS::ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment& _Environment) {
  _Environment.AddCompilerFlag(2);
}

GLOAM_IMPLEMENT(, FGloamPostProcessEffectMotionBlurFakePS, "GloamPostProcessMotionBlur", "MotionBlurFakePS", SF_Pixel);
GLOAM_IMPLEMENT(, FGloamPostProcessEffectMotionBlurFakeVS, "GloamPostProcessMotionBlur", "MotionBlurFakeVS", SF_Vertex);
GLOAM_NO_ENVIRONMENT(FGloamPostProcessEffectMotionBlurFakePS)
GLOAM_NO_ENVIRONMENT(FGloamPostProcessEffectMotionBlurFakeVS)

#define GLOAM_IMPLEMENT_UBER(Variant) \
  GLOAM_IMPLEMENT(template <>, FGloamPostProcessEffectUberPS<Variant>, "GloamPostProcessUber", "GloamUberPS", SF_Pixel);
GLOAM_UBER_SHADER_VARIANTS(GLOAM_IMPLEMENT_UBER)

#define GLOAM_IMPLEMENT_FLUID(ShaderClass, Entry, Stage) \
  GLOAM_IMPLEMENT(, ShaderClass, "GloamPostProcessFluid", Entry, Stage); \
  GLOAM_NO_ENVIRONMENT(ShaderClass)
GLOAM_IMPLEMENT_FLUID(FGloamPostProcessEffectFluidImpulseScenePS, "ImpulseScenePS", SF_Pixel)
GLOAM_IMPLEMENT_FLUID(FGloamPostProcessEffectFluidImpulseVelocityScenePS, "ImpulseSceneVelocityPS", SF_Pixel)
GLOAM_IMPLEMENT_FLUID(FGloamPostProcessEffectFluidImpulsePS, "ImpulsePS", SF_Pixel)
GLOAM_IMPLEMENT_FLUID(FGloamPostProcessEffectFluidImpulseVelocityPS, "ImpulseVelocityPS", SF_Pixel)
GLOAM_IMPLEMENT_FLUID(FGloamPostProcessEffectFluidVelocityEvaporatePS, "EvaporateVelocityPS", SF_Pixel)
GLOAM_IMPLEMENT_FLUID(FGloamPostProcessEffectFluidImpulseVS, "ImpulseVS", SF_Vertex)
GLOAM_IMPLEMENT_FLUID(FGloamPostProcessEffectFluidAdvectPS, "AdvectPS", SF_Pixel)
GLOAM_IMPLEMENT_FLUID(FGloamPostProcessEffectFluidDivergencePS, "DivergencePS", SF_Pixel)
GLOAM_IMPLEMENT_FLUID(FGloamPostProcessEffectFluidGradientPS, "GradientPS", SF_Pixel)
GLOAM_IMPLEMENT_FLUID(FGloamPostProcessEffectFluidJacobiPS, "JacobiPS", SF_Pixel)
GLOAM_IMPLEMENT_FLUID(FGloamPostProcessEffectFluidBoundaryPS, "BoundaryPS", SF_Pixel)
GLOAM_IMPLEMENT_FLUID(FGloamPostProcessEffectFluidBoundaryVS, "BoundaryVS", SF_Vertex)
GLOAM_IMPLEMENT_FLUID(FGloamPostProcessEffectFluidResult, "ResultPS", SF_Pixel)

// The rain's parameters are bound and set in GloamRainRendering.cpp.
GLOAM_IMPLEMENT(, FGloamRainPostProcessPixelShader, "GloamRainPostProcessShader", "MainPixelShader", SF_Pixel);
GLOAM_IMPLEMENT(, FGloamRainPostProcessVertexShader, "GloamRainPostProcessShader", "MainVertexShader", SF_Vertex);
GLOAM_NO_ENVIRONMENT(FGloamRainPostProcessPixelShader)
GLOAM_NO_ENVIRONMENT(FGloamRainPostProcessVertexShader)

UBOOL SerializeGloamShaderBase(FShader& _Shader, FArchive& Ar) {
  // The qualified call skips virtual dispatch on purpose. Derived Serialize methods call this
  // function, so a virtual call would come straight back here and recurse without end.
  const UBOOL bOk = _Shader.FShader::Serialize(Ar);
  // Archives with licensee versions 55 to 70, both ends included, carry one more DWORD after the
  // base data. Its value is dropped, but it has to be consumed, or every parameter that follows
  // would be read four bytes too early. Versions 54 and 71 have no such field.
  if (Ar.LicenseeVer() >= 55 && Ar.LicenseeVer() <= 70) {
    DWORD Extra = 0;
    Ar << Extra;
  }
  return bOk && !Ar.IsError();
}

// ---- environments ----

void SetMultiLightVertexFactoryDefines(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment,
                                       EMultiLightVertexFactory _Form) {
  // Set for every form, Phong ones included.
  _Environment.SetDefine(TEXT("LOCALVERTEXFACTORY"), 1);
  // At most one of the two shadow map flags is true. A form with neither suffix leaves both at 0,
  // and both defines are still written so that the shader source can rely on them.
  const UBOOL bCoord = _Form == MLVF_Local_ShadowMapCoord || _Form == MLVF_PhongLocal_ShadowMapCoord ||
                       _Form == MLVF_PhongLocalAttenuated_ShadowMapCoord;
  const UBOOL bVertex = _Form == MLVF_Local_ShadowMapVtx || _Form == MLVF_PhongLocal_ShadowMapVtx ||
                        _Form == MLVF_PhongLocalAttenuated_ShadowMapVtx;
  _Environment.SetDefine(TEXT("SHADOW_MAP_COORD"), bCoord ? 1 : 0);
  _Environment.SetDefine(TEXT("SHADOW_MAP_VTX"), bVertex ? 1 : 0);
  // Relies on enum order: the Phong forms must come after the local ones, and the attenuated forms
  // after the other Phong ones. Inserting a value elsewhere in the enum changes which forms
  // tessellate.
  const UBOOL bPhong = _Form >= MLVF_PhongLocal;
  // On a shader model 5 platform, MLVF_PhongLocal_ShadowMapVtx gets tessellation without
  // attenuation, and MLVF_PhongLocalAttenuated gets both. On other platforms neither flag is
  // touched.
  if (bPhong && GloamCacheOnShaderModel5(_Platform)) {
    _Environment.bUseTessellation = TRUE;
    if (_Form >= MLVF_PhongLocalAttenuated) _Environment.bUseTessellationAttenuation = TRUE;
  }
}

void FMultiLightsPS_Global::ModifyCompilationEnvironment(EShaderPlatform _Platform,
                                                         FShaderCompilerEnvironment& _Environment) {
  SetMultiLightCombinationDefines(_Platform, _Environment, (INT)_Environment.PermutationIndex);
}

// Without a parameter map, an empty one stands in, so Bind still runs and receives the
// combination. The map is static and is shared by later calls.
FMultiLightsPS_Global::FMultiLightsPS_Global(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {
  static const FShaderParameterMap NoParameters;
  CombinationParameters.Bind(_Init.ParameterMap ? *_Init.ParameterMap : NoParameters, (INT)_Init.PermutationIndex);
}

UBOOL FMultiLightsPS_Global::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  // The combination is taken from the permutation index and set before the parameters are read.
  // Keep it ahead of the next line, so the block already knows which combination it belongs to.
  if (Ar.IsLoading()) CombinationParameters.Combination = (INT)GetPermutationIndex();
  Ar << CombinationParameters;
  return bOk && !Ar.IsError();
}

// The row arrives as an argument because each row is its own shader type; there is no permutation
// index to decode as there is for the lights.
FMultiShadowsPixelShaderBase::FMultiShadowsPixelShaderBase(const CompiledShaderInitializerType& _Init, INT _Row)
    : FGlobalShader(_Init) {
  static const FShaderParameterMap NoParameters;
  ShadowParameters.Bind(_Init.ParameterMap ? *_Init.ParameterMap : NoParameters, _Row);
}

UBOOL FMultiShadowsPixelShaderBase::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << ShadowParameters;
  return bOk && !Ar.IsError();
}

// Returns the feature bits of an uber shader variant. An index outside the table gives 0, which
// SetGloamUberShaderDefines turns into every define being "0".
DWORD GetGloamUberShaderFeatures(INT _Variant) {
  // Indexed by variant, so entries must keep the variant order. Variant 0 holds 54 = 32 + 16 + 4 +
  // 2, which switches on USE_DOF_FG, USE_DOF_BG and USE_COLORCORRECTBLENDDEPTH. No entry combines
  // 64 with 16 or 32, so simple depth of field never appears alongside the foreground or
  // background kind.
  static const DWORD Features[GloamUberShader_NumVariants] = {54, 2,  50, 18, 34, 66, 6,  54, 22, 38,
                                                              58, 26, 42, 62, 30, 46, 70, 74, 78};
  return _Variant >= 0 && _Variant < GloamUberShader_NumVariants ? Features[_Variant] : 0;
}

// Each define is written as "1" or "0" and never left out, so the shader source can test its value
// directly. Bit 2 is set in every table entry but has no define here. Variant 18 holds 78 = 64 + 8
// + 4 + 2 and so gets the simple depth of field with both blend defines.
void SetGloamUberShaderDefines(FShaderCompilerEnvironment& _Environment, INT _Variant) {
  const DWORD Features = GetGloamUberShaderFeatures(_Variant);
  _Environment.SetDefine(TEXT("USE_DOF_FG"), (Features & 32) ? TEXT("1") : TEXT("0"));
  _Environment.SetDefine(TEXT("USE_DOF_BG"), (Features & 16) ? TEXT("1") : TEXT("0"));
  _Environment.SetDefine(TEXT("USE_DOFSIMPLE"), (Features & 64) ? TEXT("1") : TEXT("0"));
  _Environment.SetDefine(TEXT("USE_COLORCORRECTBLENDDEPTH"), (Features & 4) ? TEXT("1") : TEXT("0"));
  _Environment.SetDefine(TEXT("USE_COLORCORRECTBLENDDOF"), (Features & 8) ? TEXT("1") : TEXT("0"));
}

// ---- material tests ----

UBOOL GloamCacheForFocusVision(EShaderPlatform, const FMaterial* _Material, const FVertexFactoryType*) {
  // The null test comes first, so a missing material is refused without being dereferenced. The
  // other material tests follow the same pattern.
  return _Material && _Material->HasUsage(MATUSAGE_GloamFocusVision) && _Material->IsTranslucent();
}

UBOOL GloamCacheForLitTranslucency(EShaderPlatform, const FMaterial* _Material, const FVertexFactoryType*) {
  return _Material && _Material->IsTranslucent() && _Material->IsLit();
}

UBOOL GloamCacheForStaticLitTranslucency(EShaderPlatform _Platform, const FMaterial* _Material,
                                         const FVertexFactoryType* _Type) {
  // Narrows the plain lit translucency test: the vertex factory must also exist and support static
  // lighting. A null factory type passes the plain test but fails this one.
  return GloamCacheForLitTranslucency(_Platform, _Material, _Type) && _Type && _Type->SupportsStaticLighting();
}

UBOOL GloamCacheForDepthPass(EShaderPlatform, const FMaterial* _Material, const FVertexFactoryType* _Type) {
  // This is a substring match, so a factory whose name merely contains FLocalVertexFactory is
  // accepted too. Translucent materials are refused.
  return _Type && appStrstr(_Type->GetName(), TEXT("FLocalVertexFactory")) && _Material && !_Material->IsTranslucent();
}

UBOOL GloamCacheForMultiLights(EShaderPlatform, const FMaterial* _Material, const FVertexFactoryType*) {
  // The material has to be flagged for this usage and must not be translucent; lit translucent
  // materials go through GloamCacheForLitTranslucency instead.
  return _Material && _Material->HasUsage(MATUSAGE_GloamMultiLights) && !_Material->IsTranslucent();
}

UBOOL GloamCacheForMultiLightsTessellation(EShaderPlatform _Platform, const FMaterial* _Material,
                                           const FVertexFactoryType* _Type) {
  // Same material rule as the vertex and pixel stages, limited to platforms that have hull and
  // domain shaders.
  return GloamCacheOnShaderModel5(_Platform) && GloamCacheForMultiLights(_Platform, _Material, _Type);
}

// ---- lit translucency ----

UBOOL FilterLitTranslucencyPermutation(const FMaterial* _Material, DWORD _Index) {
  // Both filters share one rule, and the last argument tells it whether the static-light class is
  // asking.
  return ShouldCacheLitTranslucencyPermutation(_Material, _Index, FALSE);
}

UBOOL FilterStaticLitTranslucencyPermutation(const FMaterial* _Material, DWORD _Index) {
  return ShouldCacheLitTranslucencyPermutation(_Material, _Index, TRUE);
}

void FLitTranslucencyPixelShaderBase::SetPermutationDefines(EShaderPlatform _Platform,
                                                            FShaderCompilerEnvironment& _Environment) {
  // One index packs the light combination, the shadow row and the local light count. The
  // constructor and Serialize use the same decoder, so a change to the packing reaches all three,
  // but shaders stored under the old indices would then be read with the wrong meaning.
  const FLitTranslucencyPermutation P = DecodeLitTranslucencyPermutation(_Environment.PermutationIndex);
  SetMultiLightCombinationDefines(_Platform, _Environment, P.Combination);
  SetMultiShadowDefines(_Platform, _Environment, P.ShadowRow);
  SetMultiLocalLightDefines(_Platform, _Environment, P.GetNumLocalLights());
}

// Binds with the decoded parts that chose the defines at compile time, so the parameters looked up
// are those the permutation was built with. An empty map stands in when none is given.
FLitTranslucencyPixelShaderBase::FLitTranslucencyPixelShaderBase(const CompiledShaderInitializerType& _Init)
    : FShader(_Init) {
  static const FShaderParameterMap NoParameters;
  const FShaderParameterMap& Map = _Init.ParameterMap ? *_Init.ParameterMap : NoParameters;
  const FLitTranslucencyPermutation P = DecodeLitTranslucencyPermutation(_Init.PermutationIndex);
  CombinationParameters.Bind(Map, P.Combination);
  ShadowParameters.Bind(Map, P.ShadowRow);
  LocalLightParameters.Bind(Map);
  MaterialParameters.Bind(Map);
  LightColorParameter.Bind(Map, TEXT("LightColor"));
}

UBOOL FLitTranslucencyPixelShaderBase::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  // The combination and row are worked out from the permutation index on loading and must be in
  // place before the parameter blocks below are read.
  if (Ar.IsLoading()) {
    const FLitTranslucencyPermutation P = DecodeLitTranslucencyPermutation(GetPermutationIndex());
    CombinationParameters.Combination = P.Combination;
    ShadowParameters.Row = P.ShadowRow;
  }
  Ar << CombinationParameters << ShadowParameters << LocalLightParameters;
  // The two material parameters are written one by one, so a field added to that structure is not
  // stored until it is added here as well.
  Ar << MaterialParameters.ViewProjectionMatrixParameter << MaterialParameters.CameraPositionParameter;
  Ar << LightColorParameter;
  return bOk && !Ar.IsError();
}

FStaticLitTranslucencyPixelShader::FStaticLitTranslucencyPixelShader(const CompiledShaderInitializerType& _Init)
    : FLitTranslucencyPixelShaderBase(_Init) {
  // The base constructor has already coped with a missing map by using an empty one. Here the
  // light map parameters are simply left unbound.
  if (!_Init.ParameterMap) return;
  LightMapScaleParameter.Bind(*_Init.ParameterMap, TEXT("LightMapScale"));
  LightMapTextureParameter.Bind(*_Init.ParameterMap, TEXT("LightMapTexture"));
}

// The base record comes first and the two light map parameters are appended to it, so a change to
// the base layout changes this one too.
UBOOL FStaticLitTranslucencyPixelShader::Serialize(FArchive& Ar) {
  const UBOOL bOk = FLitTranslucencyPixelShaderBase::Serialize(Ar);
  Ar << LightMapScaleParameter << LightMapTextureParameter;
  return bOk && !Ar.IsError();
}

// ---- the list ----

TArray<FShaderType*> GetGloamEngineShaderTypes() {
  // Some entries are implemented elsewhere, such as the cloak chase, FXAA and radial blur shaders.
  // The uber variants expand from the same GLOAM_UBER_SHADER_VARIANTS list that implements them,
  // so a new variant appears in both places by itself; the other types must be added by hand.
  FShaderType* const Types[] = {
      &FDistortionApplyPS::StaticType,
      &FFocusVisionPixelShader::StaticType,
      &FLitTranslucencyVertexShader::StaticType,
      &FLitTranslucencyPixelShader::StaticType,
      &FStaticLitTranslucencyPixelShader::StaticType,
      &FDepthFloatVertexShader::StaticType,
      &FDepthFloatPixelShader::StaticType,
      &TMultiLightsVS_Global<MLVF_Local>::StaticType,
      &TMultiLightsVS_Global<MLVF_Local_ShadowMapCoord>::StaticType,
      &TMultiLightsVS_Global<MLVF_Local_ShadowMapVtx>::StaticType,
      &TMultiLightsVS_Global<MLVF_PhongLocal>::StaticType,
      &TMultiLightsVS_Global<MLVF_PhongLocal_ShadowMapCoord>::StaticType,
      &TMultiLightsVS_Global<MLVF_PhongLocal_ShadowMapVtx>::StaticType,
      &TMultiLightsVS_Global<MLVF_PhongLocalAttenuated>::StaticType,
      &TMultiLightsVS_Global<MLVF_PhongLocalAttenuated_ShadowMapCoord>::StaticType,
      &TMultiLightsVS_Global<MLVF_PhongLocalAttenuated_ShadowMapVtx>::StaticType,
      &TMultiLightsHS_Global<MLVF_PhongLocal>::StaticType,
      &TMultiLightsHS_Global<MLVF_PhongLocal_ShadowMapCoord>::StaticType,
      &TMultiLightsHS_Global<MLVF_PhongLocal_ShadowMapVtx>::StaticType,
      &TMultiLightsHS_Global<MLVF_PhongLocalAttenuated>::StaticType,
      &TMultiLightsHS_Global<MLVF_PhongLocalAttenuated_ShadowMapCoord>::StaticType,
      &TMultiLightsHS_Global<MLVF_PhongLocalAttenuated_ShadowMapVtx>::StaticType,
      &TMultiLightsDS_Global<MLVF_PhongLocal>::StaticType,
      &TMultiLightsDS_Global<MLVF_PhongLocal_ShadowMapCoord>::StaticType,
      &TMultiLightsDS_Global<MLVF_PhongLocal_ShadowMapVtx>::StaticType,
      &TMultiLightsDS_Global<MLVF_PhongLocalAttenuated>::StaticType,
      &TMultiLightsDS_Global<MLVF_PhongLocalAttenuated_ShadowMapCoord>::StaticType,
      &TMultiLightsDS_Global<MLVF_PhongLocalAttenuated_ShadowMapVtx>::StaticType,
      &FMultiLightsVS::StaticType,
      &FMultiLightsHS::StaticType,
      &FMultiLightsDS::StaticType,
      &FMultiLightsPS_Global::StaticType,
      &TMultiShadowsPS_Global<MSP_0Ortho_1Persp>::StaticType,
      &TMultiShadowsPS_Global<MSP_0Ortho_2Persp>::StaticType,
      &TMultiShadowsPS_Global<MSP_0Ortho_3Persp>::StaticType,
      &TMultiShadowsPS_Global<MSP_0Ortho_4Persp>::StaticType,
      &TMultiShadowsPS_Global<MSP_1Ortho_0Persp>::StaticType,
      &TMultiShadowsPS_Global<MSP_1Ortho_1Persp>::StaticType,
      &TMultiShadowsPS_Global<MSP_1Ortho_2Persp>::StaticType,
      &TMultiShadowsPS_Global<MSP_1Ortho_3Persp>::StaticType,
      &TMultiShadowsPS_Global<MSP_2Ortho_0Persp>::StaticType,
      &TMultiShadowsPS_Global<MSP_2Ortho_1Persp>::StaticType,
      &TMultiShadowsPS_Global<MSP_2Ortho_2Persp>::StaticType,
      &TMultiShadowsPS_Global<MSP_3Ortho_0Persp>::StaticType,
      &TMultiShadowsPS_Global<MSP_3Ortho_1Persp>::StaticType,
      &TMultiShadowsPS_Global<MSP_4Ortho_0Persp>::StaticType,
      &TMultiShadowsPS_Global<MSP_NoLight>::StaticType,
      &FVolumetricObscuranceVS::StaticType,
      &FVolumetricObscurancePS::StaticType,
      &FGloamPostProcessEffectCloakChasePS::StaticType,
      &FGloamPostProcessEffectCloakChaseVS::StaticType,
      &FGloamPostProcessEffectFxaaVS::StaticType,
      &FGloamPostProcessEffectFxaaPS::StaticType,
      &FGloamPostProcessEffectMotionBlurFakePS::StaticType,
      &FGloamPostProcessEffectMotionBlurFakeVS::StaticType,
      &FGloamPostProcessEffectRadialblurVS::StaticType,
      &FGloamPostProcessEffectRadialblurPS::StaticType,
      &FGloamPostProcessEffectUberVS::StaticType,
#define GLOAM_UBER_TYPE(Variant) &FGloamPostProcessEffectUberPS<Variant>::StaticType,
      GLOAM_UBER_SHADER_VARIANTS(GLOAM_UBER_TYPE)
#undef GLOAM_UBER_TYPE
      &FGloamPostProcessEffectFluidImpulseScenePS::StaticType,
      &FGloamPostProcessEffectFluidImpulseVelocityScenePS::StaticType,
      &FGloamPostProcessEffectFluidImpulsePS::StaticType,
      &FGloamPostProcessEffectFluidImpulseVelocityPS::StaticType,
      &FGloamPostProcessEffectFluidVelocityEvaporatePS::StaticType,
      &FGloamPostProcessEffectFluidImpulseVS::StaticType,
      &FGloamPostProcessEffectFluidAdvectPS::StaticType,
      &FGloamPostProcessEffectFluidDivergencePS::StaticType,
      &FGloamPostProcessEffectFluidGradientPS::StaticType,
      &FGloamPostProcessEffectFluidJacobiPS::StaticType,
      &FGloamPostProcessEffectFluidBoundaryPS::StaticType,
      &FGloamPostProcessEffectFluidBoundaryVS::StaticType,
      &FGloamPostProcessEffectFluidResult::StaticType,
      &FGloamPostProcessDOFBlur1TapVS::StaticType,
      &FGloamPostProcessDOFBlur1TapPS::StaticType,
      &FGloamPostProcessDOFBlur2TapAlphaPS::StaticType,
      &FGloamPostProcessDOFBlur4TapVS::StaticType,
      &FGloamPostProcessDOFBlur4TapPS::StaticType,
      &FGloamRainPostProcessPixelShader::StaticType,
      &FGloamRainPostProcessVertexShader::StaticType,
  };
  // Returned by value in array order, so a caller may change its copy freely; the pointers still
  // refer to the shared static type objects.
  TArray<FShaderType*> List;
  for (FShaderType* Type : Types) List.AddItem(Type);
  return List;
}

INT RegisterGloamShaderTypes() {
  // The table is set up first, ahead of the fog and depth of field registration.
  InitMultiLightCombinationTable();
  // The total adds this list to the counts returned by the two other register functions. C++ does
  // not fix the order in which the operands are evaluated, so neither of those functions may
  // depend on the other having run.
  return GetGloamEngineShaderTypes().Num() + RegisterGloamFogShaderTypes() + RegisterGloamDepthOfFieldShaderTypes();
}
