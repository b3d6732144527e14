// The game's combining pass as an effect of a post-process chain: each shown frame its proxy copies
// the view's blended settings on the game thread and draws the uber pass on the rendering thread.
#pragma once

#include "UnPostProcessChain.h"
#include "UnPostProcessSettings.h"

class FGloamPostProcessSceneProxyUber : public FPostProcessSceneProxy {
public:
  // Without settings the copy is a fresh block.
  FGloamPostProcessSceneProxyUber(const UPostProcessEffect* _Effect, const FPostProcessSettings* _WorldSettings);
  UBOOL Render(const FSceneView& _View) override;

  FPostProcessSettings mSettings;
  // The feature value the last render drew with.
  DWORD mLastFeatures = 0;
};

class UGloamPostProcessEffectUber : public UPostProcessEffect {
  DECLARE_CLASS(UGloamPostProcessEffectUber, UPostProcessEffect, 0, GloamGame)

public:
  ~UGloamPostProcessEffectUber() override = default;
  // Both keep the effect in the post-process group whatever was saved or edited.
  void PostLoad() override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  FPostProcessSceneProxy* CreateSceneProxy(const FPostProcessSettings* _WorldSettings) override;
};
