#include "GloamScreenEffectsRendering.h"

#include "GloamRenderPassSupport.h"
#include "GloamShaderRegistry.h"

#include "SceneRenderingStates.h"
#include "ScenePostProcess.h"
#include "UnArchive.h"
#include "UnCoreGlobals.h"
#include "UnMathBase.h"
#include "UnSceneProxy.h"

IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectCloakChaseVS, TEXT("GloamPostProcessCloakChase"), TEXT("CloakChaseVS"),
                      SF_Vertex, GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);
IMPLEMENT_SHADER_TYPE(, FGloamPostProcessEffectCloakChasePS, TEXT("GloamPostProcessCloakChase"), TEXT("CloakChasePS"),
                      SF_Pixel, GloamShaderMinPackageVersion, GloamShaderMinLicenseePackageVersion);

INT GGloamScreenshotTileX = 0;
INT GGloamScreenshotTileY = 0;

UBOOL FGloamPostProcessEffectCloakChaseVS::Serialize(FArchive& Ar) { return SerializeGloamShaderBase(*this, Ar); }

FGloamPostProcessEffectCloakChasePS::FGloamPostProcessEffectCloakChasePS(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  static const FShaderParameterMap NoParameters;
  const FShaderParameterMap& Map = _Init.ParameterMap ? *_Init.ParameterMap : NoParameters;
  SceneTextures.Bind(Map);
  IntensityGainDesaturation.Bind(Map, TEXT("IntensityGainDesaturation"));
}

UBOOL FGloamPostProcessEffectCloakChasePS::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << SceneTextures << IntensityGainDesaturation;
  return bOk && !Ar.IsError();
}

void GetCloakChaseShaderValues(const FGloamPostProcessCloakChaseParams& _Params, FLOAT _Out[3]) {
  _Out[0] = Clamp(_Params.Intensity, 0.f, 1.f);
  _Out[1] = Clamp(_Params.Gain, 0.01f, 1.f);
  _Out[2] = Clamp(_Params.Desaturation, 0.f, 1.f);
}

namespace {

FGloamBoundShaderState GCloakChaseState;

}  // namespace

void RenderCloakChasePass(const FSceneView& _View, const FGloamPostProcessCloakChaseParams& _Params,
                          UBOOL _bLastEffectInGroup) {
  BeginSceneColorPass(_View, _bLastEffectInGroup);
  auto* VS = FindGloamGlobalShader<FGloamPostProcessEffectCloakChaseVS>();
  auto* PS = FindGloamGlobalShader<FGloamPostProcessEffectCloakChasePS>();
  GCloakChaseState.Set(VS, PS);
  SetOpaquePostProcessStates();
  RHISetColorWriteMask(CW_RED | CW_GREEN | CW_BLUE);
  PS->SceneTextures.Set(_View.bMirrored, SSS_PointClamp);
  FLOAT Values[3];
  GetCloakChaseShaderValues(_Params, Values);
  SetPixelShaderValue(PS->IntensityGainDesaturation, Values, sizeof(Values));
  DrawViewQuad(_View, _bLastEffectInGroup);
  FinishSceneColorPass(_View, _bLastEffectInGroup);
  RHISetColorWriteMask(CW_RGBA);
}

void GetScreenshotTileUVs(FLOAT _Out[4]) {
  const INT Tiles = GEngineSwitches.TiledShotResolution;
  if (Tiles <= 0) {
    _Out[0] = _Out[1] = 0.f;
    _Out[2] = _Out[3] = 1.f;
    return;
  }
  const FLOAT Size = 1.f / (FLOAT)Tiles;
  _Out[0] = (FLOAT)Clamp(GGloamScreenshotTileX, 0, Tiles - 1) * Size;
  _Out[1] = (FLOAT)Clamp(GGloamScreenshotTileY, 0, Tiles - 1) * Size;
  _Out[2] = _Out[3] = Size;
}

void DrawViewMaterialQuad(const FSceneView& _View, const FMaterialRenderProxy* /*_Material*/, UBOOL _bScreenshotTiles) {
  BeginSceneColorPass(_View, FALSE);
  SetOpaquePostProcessStates();
  RHISetColorWriteMask(CW_RED | CW_GREEN | CW_BLUE);
  if (_bScreenshotTiles && GEngineSwitches.TiledShotResolution > 0) {
    // A clip-space tile at (-1, -1) of 2 x 2 with the tile's part of the effect.
    FLOAT UV[4];
    GetScreenshotTileUVs(UV);
    const FFilterVertex Vertices[4] = {
        {FVector4(-1.f, 1.f, 0.f, 1.f), FVector2D(UV[0], UV[1])},
        {FVector4(1.f, 1.f, 0.f, 1.f), FVector2D(UV[0] + UV[2], UV[1])},
        {FVector4(-1.f, -1.f, 0.f, 1.f), FVector2D(UV[0], UV[1] + UV[3])},
        {FVector4(1.f, -1.f, 0.f, 1.f), FVector2D(UV[0] + UV[2], UV[1] + UV[3])},
    };
    RHIDrawPrimitiveUP(PT_TriangleStrip, 2, Vertices, sizeof(FFilterVertex));
  } else {
    DrawViewQuad(_View, FALSE);
  }
  RHISetColorWriteMask(CW_RGBA);
  FinishSceneColorPass(_View, FALSE);
}
