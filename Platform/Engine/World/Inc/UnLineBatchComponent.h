// The line batcher as a primitive: lists of lines, points and triangles (its "meshes"), each
// record with a remaining life time, aged by its tick and drawn by its scene proxy. The proxy
// copies the lists, so new records reach the renderer when the component is re-attached.
#pragma once

#include "DebugDraw.h"
#include "UnPrimitiveComponent.h"
#include "UnSceneProxy.h"

class ULineBatchComponent : public UPrimitiveComponent {
  DECLARE_CLASS(ULineBatchComponent, UPrimitiveComponent, 0, Engine)

public:
  // Its lists; records drawn without a life time last until the next tick.
  FDebugDrawRecorder Batcher{FALSE};

  // Whether any list holds a record.
  virtual UBOOL HasContent() const { return !Batcher.IsEmpty(); }

  void Tick(FLOAT DeltaSeconds) override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
};

// The proxy of a line batcher: copies of its lists, relevant in every depth-priority group a record
// is in.
class FLineBatcherSceneProxy : public FPrimitiveSceneProxy {
public:
  explicit FLineBatcherSceneProxy(const ULineBatchComponent* Component);

  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* View) override;
  void DrawDynamicElements(FPrimitiveDrawInterface* PDI, const FSceneView* View, UINT DPGIndex,
                           DWORD Flags = PDF_DynamicElements) override;
  DWORD GetMemoryFootprint() const override;

  TArray<FBatchedLine> Lines;
  TArray<FBatchedPoint> Points;
  TArray<FBatchedTriangle> Triangles;
};
