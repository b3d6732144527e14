/*
 * Draws a light's gameplay radius as a sphere and marks one that fails its check. UpdateBounds
 * takes the radius from the owning smart object and sets or clears the mismatch flag. The scene
 * proxy copies radius, colour, material and flags when it is built and draws from those copies, so
 * a later change to the component shows just through a new proxy.
 */
#include "GloamDrawLightGameplayRadiusComponent.h"

#include "GSOPointLightSource.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"
#include "UnMaterial.h"

IMPLEMENT_CLASS(UGloamDrawLightGameplayRadiusComponent) { CONFIG(Engine); }

void UGloamDrawLightGameplayRadiusComponent::UpdateBounds() {
  if (Cast<AGloamSmartObject>(Owner)) {
    // The radius must be set before the base call at the end, which would otherwise work with the
    // old one.
    SphereRadius = UGloamSmartObjectPointLightComponent::GetLightRadius(Owner);
    const UBOOL bMatches = UGloamSmartObjectPointLightComponent::CheckLightRadius(Owner, SphereRadius);
    if (bMatches) LightRadiusFlags &= ~LIGHTRADIUS_Mismatch;
    else LightRadiusFlags |= LIGHTRADIUS_Mismatch;
  }
  UDrawLightRadiusComponent::UpdateBounds();
}

FPrimitiveSceneProxy* UGloamDrawLightGameplayRadiusComponent::CreateSceneProxy() {
  return new FGloamDrawLightGameplayRadiusSceneProxy(this);
}

FGloamDrawLightGameplayRadiusSceneProxy::FGloamDrawLightGameplayRadiusSceneProxy(
    const UGloamDrawLightGameplayRadiusComponent* _Component)
    : FPrimitiveSceneProxy(_Component),
      mColor(_Component->SphereColor),
      mMaterial(_Component->SphereMaterial ? _Component->SphereMaterial->GetRenderProxy() : nullptr),
      mRadius(_Component->SphereRadius),
      mSegments(_Component->SphereSides) {
  if (_Component->bDrawWireSphere) mDrawFlags |= DRAW_WireSphere;
  if (_Component->bDrawLitSphere) mDrawFlags |= DRAW_LitSphere;
  if (_Component->LightRadiusFlags & UGloamDrawLightGameplayRadiusComponent::LIGHTRADIUS_Mismatch) mDrawFlags |= DRAW_Mismatch;
}

FPrimitiveViewRelevance FGloamDrawLightGameplayRadiusSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance;
  // Names the same depth group that the draw calls below use.
  Relevance.SetDPG(SDPG_World, TRUE);
  Relevance.bShadowRelevance = IsShadowCast(_View);
  return Relevance;
}

void FGloamDrawLightGameplayRadiusSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI,
                                                                  const FSceneView* /*_View*/, UINT /*_DPGIndex*/,
                                                                  DWORD /*_Flags*/) {
  if (!_PDI) return;
  const UBOOL bMismatch = (mDrawFlags & DRAW_Mismatch) != 0;
  const FColor Color = bMismatch ? FColor(255, 128, 64, 255) : mColor;
  // Unselected, only a mismatch shows, at a fixed size so that it catches the eye.
  if (!IsSelected() && !bMismatch) return;
  // A selected light with a radius of 500 is drawn at 500; unselected and with a mismatch it is
  // drawn at 100.
  const FLOAT Radius = IsSelected() ? mRadius : 100.f;
  const FVector Origin(LocalToWorld.M[3][0], LocalToWorld.M[3][1], LocalToWorld.M[3][2]);
  if (mDrawFlags & DRAW_WireSphere) {
    // Three circles, one in each plane of the component's own axes, so the outline turns with it.
    const FVector X = LocalToWorld.GetAxis(0), Y = LocalToWorld.GetAxis(1), Z = LocalToWorld.GetAxis(2);
    DrawCircle(_PDI, Origin, X, Y, FLinearColor(Color), Radius, mSegments, SDPG_World);
    DrawCircle(_PDI, Origin, X, Z, FLinearColor(Color), Radius, mSegments, SDPG_World);
    DrawCircle(_PDI, Origin, Y, Z, FLinearColor(Color), Radius, mSegments, SDPG_World);
  }
  if ((mDrawFlags & DRAW_LitSphere) && mMaterial) {
    // Half as many rings as sides: 32 segments give 16.
    DrawSphere(_PDI, Origin, FVector(Radius, Radius, Radius), mSegments, mSegments / 2, mMaterial, SDPG_World);
  }
}
