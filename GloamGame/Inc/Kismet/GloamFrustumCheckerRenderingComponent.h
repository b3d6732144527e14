// What designers see of a frustum checker: the bounds of its reach and, for a cone-shaped
// checker, its cone drawn in lines. A debug-draw component: no collision, no game logic.
#pragma once

#include "UnPrimitiveComponent.h"
#include "UnSceneProxy.h"

class AGloamFrustumChecker;

class UGloamFrustumCheckerRenderingComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UGloamFrustumCheckerRenderingComponent, UPrimitiveComponent, CLASS_Config, GloamGame)

public:
  UGloamFrustumCheckerRenderingComponent();

  // A cube round the checker, half the size of its reach (100 without one); empty at the origin
  // without a checker owner.
  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
};

// The checker's settings as they were when the proxy was made.
class FGloamFrustumCheckerSceneProxy : public FPrimitiveSceneProxy {
public:
  explicit FGloamFrustumCheckerSceneProxy(const UGloamFrustumCheckerRenderingComponent* _Component);

  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;
  DWORD GetMemoryFootprint() const override { return sizeof(*this); }

  UBOOL mbChecker = FALSE;
  UBOOL mbWantsDraw = FALSE;
  UBOOL mbUseRadius = FALSE;
  UBOOL mbCone = FALSE;
  FLOAT mRadius = 0.f;
  // Degrees, the cone's full opening.
  FLOAT mAngle = 0.f;
  FVector mLocation;
  FRotator mRotation;
};

// The cone's colours: the sphere of a cone wider than a half turn, the lines of a checker without
// a reach, and the inner and outer lines of one with a reach.
inline const FColor FrustumCheckerSphereColor(0x1A, 0xFF, 0x1A, 0xFF);
inline const FColor FrustumCheckerNoRadiusColor(255, 255, 0, 255);
inline const FColor FrustumCheckerInnerColor(0, 160, 255, 255);
inline const FColor FrustumCheckerOuterColor(255, 64, 0, 255);
