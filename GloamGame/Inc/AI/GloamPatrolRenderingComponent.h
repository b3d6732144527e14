// What designers see of a patrol or sentinel point: a line to every point it links to in the
// point's colour, "CustomAction" above patrol points that carry one, and in the editor the
// direction line of a point that asks one and has no links. A debug-draw component: no collision.
#pragma once

#include "UnPrimitiveComponent.h"
#include "UnSceneProxy.h"

class UGloamPatrolRenderingComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UGloamPatrolRenderingComponent, UPrimitiveComponent, CLASS_Config, GloamGame)

public:
  UGloamPatrolRenderingComponent();

  // A box round the point and every point it links to.
  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
};

class FGloamPatrolRenderingSceneProxy : public FDebugRenderSceneProxy {
public:
  explicit FGloamPatrolRenderingSceneProxy(const UGloamPatrolRenderingComponent* _Component);

  // Drawn as dynamic elements only for plain points (not patrol, mini-map editor or sentinel ones).
  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;

  const AActor* mOwner = nullptr;
};
