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

namespace {
void DrawCircleLines(FPrimitiveDrawInterface* PDI, const FVector& Base, const FVector& X, const FVector& Y,
                     const FLinearColor& Color, FLOAT Radius, INT NumSides, BYTE DepthPriority) {
  const FLOAT Step = 2.f * PI / (FLOAT)NumSides;
  FVector Last = Base + X * Radius;
  for (INT Side = 1; Side <= NumSides; ++Side) {
    const FLOAT Angle = Step * (FLOAT)Side;
    const FVector Next = Base + (X * appCos(Angle) + Y * appSin(Angle)) * Radius;
    PDI->DrawLine(Last, Next, Color, DepthPriority);
    Last = Next;
  }
}
}  // namespace

void DrawWireSphere(FPrimitiveDrawInterface* PDI, const FVector& Base, const FLinearColor& Color, FLOAT Radius,
                    INT NumSides, BYTE DepthPriority) {
  if (!PDI || NumSides < 1) return;
  const FVector X(1.f, 0.f, 0.f), Y(0.f, 1.f, 0.f), Z(0.f, 0.f, 1.f);
  DrawCircleLines(PDI, Base, X, Y, Color, Radius, NumSides, DepthPriority);
  DrawCircleLines(PDI, Base, X, Z, Color, Radius, NumSides, DepthPriority);
  DrawCircleLines(PDI, Base, Y, Z, Color, Radius, NumSides, DepthPriority);
}

void DrawDirectionalArrow(FPrimitiveDrawInterface* PDI, const FMatrix& ArrowToWorld, const FLinearColor& Color,
                          FLOAT Length, FLOAT ArrowSize, BYTE DepthPriority) {
  if (!PDI) return;
  const FVector Tip = ArrowToWorld.TransformFVector(FVector(Length, 0.f, 0.f));
  PDI->DrawLine(Tip, ArrowToWorld.TransformFVector(FVector()), Color, DepthPriority);
  const FVector Barbs[4] = {FVector(Length - ArrowSize, ArrowSize, 0.f), FVector(Length - ArrowSize, -ArrowSize, 0.f),
                            FVector(Length - ArrowSize, 0.f, ArrowSize), FVector(Length - ArrowSize, 0.f, -ArrowSize)};
  for (const FVector& Barb : Barbs) PDI->DrawLine(Tip, ArrowToWorld.TransformFVector(Barb), Color, DepthPriority);
}
