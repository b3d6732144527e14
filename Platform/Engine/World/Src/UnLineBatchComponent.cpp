/*
 * Draws batched lines, points and triangles through a scene proxy. The component's batcher holds
 * the items and is advanced by Tick, while CreateSceneProxy copies its three arrays into a new
 * proxy. The proxy draws from those copies, so later changes in the batcher appear only once
 * another proxy is created.
 */
#include "UnLineBatchComponent.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(ULineBatchComponent) {}

void ULineBatchComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  Batcher.Tick(DeltaSeconds);
}

FPrimitiveSceneProxy* ULineBatchComponent::CreateSceneProxy() { return new FLineBatcherSceneProxy(this); }

FLineBatcherSceneProxy::FLineBatcherSceneProxy(const ULineBatchComponent* Component)
    : FPrimitiveSceneProxy(Component) {
  if (!Component) return;
  Lines = Component->Batcher.GetLines();
  Points = Component->Batcher.GetPoints();
  Triangles = Component->Batcher.GetTriangles();
}

// Marks each depth group that holds at least one item. This must agree with DrawDynamicElements,
// which draws only items whose priority equals DPGIndex.
FPrimitiveViewRelevance FLineBatcherSceneProxy::GetViewRelevance(const FSceneView* View) {
  FPrimitiveViewRelevance Relevance;
  Relevance.bDynamicRelevance = IsShown(View);
  for (const FBatchedLine& Line : Lines) Relevance.SetDPG(Line.DepthPriority, TRUE);
  for (const FBatchedPoint& Point : Points) Relevance.SetDPG(Point.DepthPriority, TRUE);
  for (const FBatchedTriangle& Triangle : Triangles) Relevance.SetDPG(Triangle.DepthPriority, TRUE);
  return Relevance;
}

void FLineBatcherSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* PDI, const FSceneView* /*View*/,
                                                 UINT DPGIndex, DWORD /*Flags*/) {
  if (!PDI) return;
  for (const FBatchedLine& Line : Lines) {
    if (Line.DepthPriority == DPGIndex) PDI->DrawLine(Line.Start, Line.End, Line.Color, Line.DepthPriority, Line.Thickness);
  }
  for (const FBatchedPoint& Point : Points) {
    if (Point.DepthPriority == DPGIndex) PDI->DrawPoint(Point.Position, Point.Color, Point.PointSize, Point.DepthPriority);
  }
  // Triangles draw as their outlines: the headless renderer has no material for them.
  for (const FBatchedTriangle& Triangle : Triangles) {
    if (Triangle.DepthPriority != DPGIndex) continue;
    // The remainder closes the outline: the edges run 0-1, 1-2 and 2-0.
    for (INT i = 0; i < 3; ++i)
      PDI->DrawLine(Triangle.Vertices[i], Triangle.Vertices[(i + 1) % 3], Triangle.Color, Triangle.DepthPriority);
  }
}

// Counts the elements in use, not spare array capacity.
DWORD FLineBatcherSceneProxy::GetMemoryFootprint() const {
  return (DWORD)(sizeof(*this) + Lines.Num() * sizeof(FBatchedLine) + Points.Num() * sizeof(FBatchedPoint) +
                 Triangles.Num() * sizeof(FBatchedTriangle));
}
