/*
 * Draws rain as a full-view quad over the scene colour. RenderRainPass updates a per-view history
 * into a parameter block, renders the indoor mask, then binds the shader pair and hands both
 * shaders the same block. The block carries seven-element arrays of current and old values, so the
 * array sizes here must agree with it. The history and the bound shader state are globals that
 * last from frame to frame.
 */
#include "GloamRainRendering.h"

#include "GloamShaderRegistry.h"
#include "SceneRenderTargets.h"
#include "SceneRenderingStates.h"
#include "UnSceneProxy.h"

PerceivedDistanceHistory GGloamRainHistory(1, 7);

FGloamRainPostProcessVertexShader::FGloamRainPostProcessVertexShader(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  const FShaderParameterMap& Map = GetGloamParameterMap(_Init);
  ScreenToUV.Bind(Map, TEXT("ScreenToUV"));
  OldScreenToUV.Bind(Map, TEXT("OldScreenToUV"));
  PerceivedDistance.Bind(Map, TEXT("PerceivedDistance"));
  OldPerceivedDistance.Bind(Map, TEXT("OldPerceivedDistance"));
  ProjCoefs.Bind(Map, TEXT("ProjCoefs"));
}

UBOOL FGloamRainPostProcessVertexShader::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  // This order is the stored layout for loading as well as saving, so it has to stay in step with
  // data already written. The base part comes first.
  Ar << ScreenToUV << OldScreenToUV << PerceivedDistance << OldPerceivedDistance << ProjCoefs;
  return bOk && !Ar.IsError();
}

void FGloamRainPostProcessVertexShader::SetParameters(const FSceneView& _View,
                                                      const FGloamPerceivedDistanceBlock& _Block) const {
  // Seven matrices of 64 bytes are offered, 448 in all; the helper cuts this down to what the
  // shader actually bound.
  SetVertexShaderMatrixArray(ScreenToUV, _Block.ScreenToUV, 7);
  SetVertexShaderMatrixArray(OldScreenToUV, _Block.OldScreenToUV, 7);
  SetVertexShaderSevenFloatElement(PerceivedDistance, _Block.PerceivedDistance, 0);
  SetVertexShaderSevenFloatElement(OldPerceivedDistance, _Block.OldPerceivedDistance, 0);
  // These two projection entries tie device depth to view depth. In a perspective view depth =
  // M[3][2] / (device - M[2][2]): with 1 and -10, a device depth of 0.5 means 20.
  const FVector4 Coefs(_View.ProjectionMatrix.M[2][2], _View.ProjectionMatrix.M[3][2], 0.f, 0.f);
  SetVertexShaderValue(ProjCoefs, &Coefs, sizeof(Coefs));
}

FGloamRainPostProcessPixelShader::FGloamRainPostProcessPixelShader(const CompiledShaderInitializerType& _Init)
    : FGlobalShader(_Init) {
  const FShaderParameterMap& Map = GetGloamParameterMap(_Init);
  SceneTextures.Bind(Map);
  FrontFaceTexture.Bind(Map, TEXT("FrontFaceTexture"));
  BackFaceTexture.Bind(Map, TEXT("BackFaceTexture"));
  BlendingRatio.Bind(Map, TEXT("BlendingRatio"));
  PerceivedDistance.Bind(Map, TEXT("PerceivedDistance"));
  RainEndDistance.Bind(Map, TEXT("RainEndDistance"));
}

UBOOL FGloamRainPostProcessPixelShader::Serialize(FArchive& Ar) {
  const UBOOL bOk = SerializeGloamShaderBase(*this, Ar);
  Ar << SceneTextures << FrontFaceTexture << BackFaceTexture << BlendingRatio << PerceivedDistance << RainEndDistance;
  return bOk && !Ar.IsError();
}

void FGloamRainPostProcessPixelShader::SetParameters(const FSceneView& _View, const FGloamPerceivedDistanceBlock& _Block,
                                                     FLOAT _RainEndDistance) const {
  SceneTextures.Set(_View.bMirrored, SSS_PointClamp);
  // Mask 0 holds the front faces and mask 1 the back faces; point sampling keeps neighbouring
  // texels from being mixed.
  SetTextureParameter(FrontFaceTexture, GetSceneSamplerState(SSS_PointClamp), GGloamFogIndoorMask.GetMaskTexture(0));
  SetTextureParameter(BackFaceTexture, GetSceneSamplerState(SSS_PointClamp), GGloamFogIndoorMask.GetMaskTexture(1));
  SetPixelShaderSevenFloatElement(BlendingRatio, _Block.BlendingRatio, 0);
  SetPixelShaderSevenFloatElement(PerceivedDistance, _Block.PerceivedDistance, 0);
  SetPixelShaderValue(RainEndDistance, &_RainEndDistance, sizeof(FLOAT));
}

namespace {

FGloamBoundShaderState GRainBoundState;

}  // namespace

void RenderRainPass(const FSceneView& _View, const FGloamRainPassParams& _Params) {
  FGloamPerceivedDistanceBlock Block;
  // When this setting is 0 or less no history entry is looked up or created, and the shaders get
  // the block as it was constructed.
  if (GGloamRainHistory.GetConfig(1) > 0) {
    GGloamRainHistory.Update(GGloamRainHistory.FindOrCreate(_View), _View, _Params.RainEndDistance,
                             _Params.RainEndDistance, _Params.LayerParam, _Params.WindVector, _Params.IntensityCurve,
                             Block);
  }
  // Must come before the draw, whose pixel shader samples both mask textures, and before the scene
  // colour is bound as target.
  GGloamFogIndoorMask.RenderIndoorMask(_View, _View.GloamFogConstants);

  RHISetBlendState(GetSceneBlendState(FBlendStateInitializerRHI()));
  RHISetRasterizerState(GetSceneRasterizerState(FRasterizerStateInitializerRHI()));
  RHISetDepthState(GetCommonDepthStencilState(CDS_WriteLessEqual));
  // Alpha is masked out, so the scene colour's alpha survives the rain. The full mask is put back
  // at the end because this state outlives the pass.
  RHISetColorWriteMask(CW_RED | CW_GREEN | CW_BLUE);
  BeginSceneColorPass(_View, FALSE);

  auto* VertexShader = FindGloamGlobalShader<FGloamRainPostProcessVertexShader>();
  auto* PixelShader = FindGloamGlobalShader<FGloamRainPostProcessPixelShader>();
  GRainBoundState.Set(VertexShader, PixelShader);
  // Parameters are sent by buffer index and offset without naming a shader, so the pair is bound
  // first.
  VertexShader->SetParameters(_View, Block);
  PixelShader->SetParameters(_View, Block, _Params.RainEndDistance);
  DrawViewQuad(_View, FALSE);
  FinishSceneColorPass(_View, FALSE);
  RHISetColorWriteMask(CW_RGBA);
}
