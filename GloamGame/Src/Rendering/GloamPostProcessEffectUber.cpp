/*
 * Runs the combined post-process pass through a scene proxy that holds its own settings, while the
 * effect object keeps itself in the post-process depth group.
 */
#include "GloamPostProcessEffectUber.h"

#include "DebugDraw.h"
#include "GloamUberPostProcessRendering.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPostProcessEffectUber) {}

FGloamPostProcessSceneProxyUber::FGloamPostProcessSceneProxyUber(const UPostProcessEffect* _Effect,
                                                                 const FPostProcessSettings* _WorldSettings)
    : FPostProcessSceneProxy(_Effect), mSettings(_WorldSettings ? *_WorldSettings : FPostProcessSettings()) {}

UBOOL FGloamPostProcessSceneProxyUber::Render(const FSceneView& _View) {
  mLastFeatures = RenderUberPostProcess(_View, mSettings, bFinalEffectInGroup);
  return TRUE;
}

void UGloamPostProcessEffectUber::PostLoad() {
  Super::PostLoad();
  // Set after the base load, so it overrides whatever group was saved.
  SceneDPG = SDPG_PostProcess;
}

void UGloamPostProcessEffectUber::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  SceneDPG = SDPG_PostProcess;
  Super::PostEditChangeProperty(_Event);
}

FPostProcessSceneProxy* UGloamPostProcessEffectUber::CreateSceneProxy(const FPostProcessSettings* _WorldSettings) {
  return new FGloamPostProcessSceneProxyUber(this, _WorldSettings);
}
