// Falling rain over the view, in layers at perceived distances that the wind of the view's settings
// drifts.
#pragma once

#include "UnPostProcessChain.h"
#include "UnPostProcessSettings.h"

class UCurve;

class UGloamRainPostProcess : public UPostProcessEffect {
  DECLARE_CLASS(UGloamRainPostProcess, UPostProcessEffect, 0, GloamGame)

public:
  // Sampled over the world's time by the layers' history (clamped to 0..1; none: full rain).
  UCurve* IntensityCurve = nullptr;
  FLOAT RainEndDistance = 0.f;
  INT LayerParam = 0;
  // Carried into the proxy, not read by the pass.
  QWORD ExtraValues[2] = {0, 0};

  // Null without settings; else a proxy with the settings' wind while its record is on.
  FPostProcessSceneProxy* CreateSceneProxy(const FPostProcessSettings* _WorldSettings) override;
};

class FGloamRainPostProcessSceneProxy : public FPostProcessSceneProxy {
public:
  FGloamRainPostProcessSceneProxy(const UGloamRainPostProcess* _Effect, const FPostProcessSettings& _Settings);
  UBOOL Render(const FSceneView& _View) override;

  const UCurve* IntensityCurve = nullptr;
  FLOAT RainEndDistance = 0.f;
  INT LayerParam = 0;
  QWORD ExtraValues[2] = {0, 0};
  FVector WindVector;
};
