// The editor's drawing of a smart-object light's gameplay radius (the reach that counts for
// stealth and the AI), orange when it disagrees with the light's own radius.
#pragma once

#include "UnPrimitiveComponent.h"
#include "UnSceneProxy.h"

class FMaterialRenderProxy;

class UGloamDrawLightGameplayRadiusComponent : public UDrawLightRadiusComponent {
  DECLARE_CLASS(UGloamDrawLightGameplayRadiusComponent, UDrawLightRadiusComponent, CLASS_Config, GloamGame)

public:
  // Bit of LightRadiusFlags: the gameplay radius does not match the light.
  enum : DWORD { LIGHTRADIUS_Mismatch = 0x1 };

  // On a smart object, takes its light's gameplay radius and whether it mismatches.
  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
};

class FGloamDrawLightGameplayRadiusSceneProxy : public FPrimitiveSceneProxy {
public:
  // Bits of mDrawFlags.
  enum : DWORD { DRAW_WireSphere = 0x1, DRAW_LitSphere = 0x2, DRAW_Mismatch = 0x4 };

  explicit FGloamDrawLightGameplayRadiusSceneProxy(const UGloamDrawLightGameplayRadiusComponent* _Component);

  // As the engine's light-radius proxy: the world group, shadows when cast, no dynamic relevance.
  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;
  DWORD GetMemoryFootprint() const override { return sizeof(*this); }

  FColor mColor;
  const FMaterialRenderProxy* mMaterial = nullptr;
  FLOAT mRadius = 0.f;
  INT mSegments = 0;
  DWORD mDrawFlags = 0;
};
