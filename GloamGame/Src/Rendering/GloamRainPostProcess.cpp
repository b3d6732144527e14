/*
 * Passes the rain effect's edited values to the rain render pass. The scene proxy copies them when
 * it is made and draws from those copies, so a later edit to the effect shows only in proxies made
 * afterwards.
 */
#include "GloamRainPostProcess.h"

#include "GloamRainRendering.h"
#include "UnCurve.h"
#include "UnSceneProxy.h"

IMPLEMENT_CLASS(UGloamRainPostProcess) {
  PROPERTY(IntensityCurve, CPF_Edit);
  PROPERTY(RainEndDistance, CPF_Edit);
  PROPERTY_INT(LayerParam, CPF_Edit);
}

FPostProcessSceneProxy* UGloamRainPostProcess::CreateSceneProxy(const FPostProcessSettings* _WorldSettings) {
  // The proxy's constructor takes the settings by reference, so a null block must be turned away
  // here.
  if (!_WorldSettings) return nullptr;
  return new FGloamRainPostProcessSceneProxy(this, *_WorldSettings);
}

FGloamRainPostProcessSceneProxy::FGloamRainPostProcessSceneProxy(const UGloamRainPostProcess* _Effect,
                                                                 const FPostProcessSettings& _Settings)
    : FPostProcessSceneProxy(_Effect),
      IntensityCurve(_Effect->IntensityCurve),
      RainEndDistance(_Effect->RainEndDistance),
      LayerParam(_Effect->LayerParam) {
  ExtraValues[0] = _Effect->ExtraValues[0];
  ExtraValues[1] = _Effect->ExtraValues[1];
  // The wind is taken only when bit 0 of its flags is set; otherwise WindVector keeps its initial
  // value.
  if (_Settings.Wind.Flags & 1) WindVector = _Settings.Wind.WindVector;
}

UBOOL FGloamRainPostProcessSceneProxy::Render(const FSceneView& _View) {
  FGloamRainPassParams Params;
  Params.IntensityCurve = IntensityCurve;
  Params.RainEndDistance = RainEndDistance;
  Params.LayerParam = LayerParam;
  Params.WindVector = WindVector;
  RenderRainPass(_View, Params);
  return TRUE;
}
