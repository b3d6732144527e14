// Scene proxies.
#include "UnSceneProxy.h"

#include "UnMaterial.h"
#include "UnPrimitiveComponent.h"

void FPrimitiveViewRelevance::AddMaterialRelevance(const FMaterialViewRelevance& Material) {
  bOpaqueRelevance = bOpaqueRelevance || Material.bOpaque;
  bMaskedRelevance = bMaskedRelevance || Material.bMasked;
  bTranslucentRelevance = bTranslucentRelevance || Material.bTranslucent;
  bLitRelevance = bLitRelevance || Material.bLit;
}

FPrimitiveSceneProxy::FPrimitiveSceneProxy(const UPrimitiveComponent* Component)
    : LocalToWorld(Component ? Component->LocalToWorld : FMatrix::Identity),
      DepthPriorityGroup(Component ? Component->DepthPriorityGroup : (BYTE)SDPG_World),
      bHiddenGame(Component && Component->HiddenGame) {}

UBOOL FPrimitiveSceneProxy::IsShown(const FSceneView* /*View*/) const { return !bHiddenGame; }

FPrimitiveViewRelevance FPrimitiveSceneProxy::GetViewRelevance(const FSceneView* View) {
  FPrimitiveViewRelevance Relevance;
  Relevance.bDynamicRelevance = IsShown(View);
  Relevance.SetDPG(GetDepthPriorityGroup(View), TRUE);
  return Relevance;
}

void FDebugRenderSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* PDI, const FSceneView* View, UINT DPGIndex,
                                                 DWORD /*Flags*/) {
  if (!PDI || DPGIndex != GetDepthPriorityGroup(View)) return;
  for (const FDebugLine& Line : Lines) PDI->DrawLine(Line.Start, Line.End, FLinearColor(Line.Color), (BYTE)DPGIndex, Line.Thickness);
}
