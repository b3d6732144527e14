// A display aid: one straight line from the owning actor to a target actor. No collision, no game
// logic; its bounds span both actors so the line is culled with them.
#pragma once

#include "UnColor.h"
#include "UnPrimitiveComponent.h"
#include "UnSceneProxy.h"

class AActor;

class UGloamTargetArrowComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UGloamTargetArrowComponent, UPrimitiveComponent, CLASS_Config, GloamGame)

public:
  // No line without it.
  AActor* TargetActor = nullptr;
  FColor LineColor = FColor(255, 255, 255, 255);
  // Drawn only while the owner is selected in the editor.
  BITFIELD bDrawOnlyWhenSelected : 1 = 0;

  UGloamTargetArrowComponent();

  // The box spanning the owner's and the target's locations (the one there is; the origin
  // without either).
  void UpdateBounds() override;
  // The renderer owns and deletes it.
  FPrimitiveSceneProxy* CreateSceneProxy() override;
};

class FGloamTargetArrowSceneProxy : public FDebugRenderSceneProxy {
public:
  explicit FGloamTargetArrowSceneProxy(const UGloamTargetArrowComponent* _Component);
};
