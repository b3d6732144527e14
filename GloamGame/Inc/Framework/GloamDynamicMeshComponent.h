// A primitive that draws a triangle list game code fills while the game runs (the dynamic mesh
// cube's box, for one). The component keeps the geometry and its box; its scene proxy keeps the
// rendering thread's copies, which a re-attach of the component replaces.
#pragma once

#include "RenderResource.h"
#include "UnColor.h"
#include "UnMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnSceneProxy.h"
#include "UnVertexFactory.h"

// 32 bytes: the stride of the vertex streams.
struct FGloamDynamicMeshVertex {
  FVector Position;
  FLOAT TexCoord[2] = {0.f, 0.f};
  FColor Color;
  FPackedNormal TangentX;
  FPackedNormal TangentZ;
};
static_assert(sizeof(FGloamDynamicMeshVertex) == 32, "the vertex streams' stride");

class UGloamDynamicMeshComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UGloamDynamicMeshComponent, UPrimitiveComponent, 0, GloamGame)

public:
  // The box and the vertices are in the component's own space; else in the world's.
  BITFIELD bLocalBounds : 1 = 0;
  FVector BoundsMin;
  FVector BoundsMax;
  NOT_REFLECTED TArray<FGloamDynamicMeshVertex> Vertices;
  // Three a triangle.
  TArray<INT> Indices;
  // The first is drawn with; without one, the engine's default material.
  TArray<UMaterialInterface*> Materials;

  ~UGloamDynamicMeshComponent() override;
  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
  INT GetNumElements() const override { return 1; }
  UMaterialInterface* GetMaterial(INT _ElementIndex) const override;
};

// The rendering thread's copy of a dynamic mesh.
class FGloamDynamicMeshSceneProxy : public FPrimitiveSceneProxy {
public:
  explicit FGloamDynamicMeshSceneProxy(const UGloamDynamicMeshComponent* _Component);
  ~FGloamDynamicMeshSceneProxy() override;

  // On the rendering thread: the buffers and the vertex factory are made again from the copies,
  // which the proxy takes. Fewer than three vertices or three indices (not one whole triangle), or
  // an index outside the vertices, leave the proxy drawing nothing.
  void TransferVertices(TArray<FGloamDynamicMeshVertex>& _Vertices, TArray<INT>& _Indices);

  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex) override;
  DWORD GetMemoryFootprint() const override;

  UINT GetNumTriangles() const { return mNumPrimitives; }
  UINT GetMaxVertexIndex() const { return mMaxVertexIndex; }
  const FLocalVertexFactory& GetVertexFactory() const { return mVertexFactory; }

private:
  class FDynamicVertexBuffer : public FVertexBuffer {
  public:
    TArray<FGloamDynamicMeshVertex> Vertices;
    void InitRHI() override;
  };
  class FDynamicIndexBuffer : public FIndexBuffer {
  public:
    TArray<INT> Indices;
    void InitRHI() override;
  };
  void ReleaseBuffers();

  FDynamicVertexBuffer mVertexBuffer;
  FDynamicIndexBuffer mIndexBuffer;
  FLocalVertexFactory mVertexFactory;
  FMaterialRenderProxy* mMaterialRenderProxy = nullptr;
  FMaterialViewRelevance mMaterialRelevance;
  UBOOL mbLocalBounds = FALSE;
  FMatrix mElementLocalToWorld = FMatrix::Identity;
  FMatrix mElementWorldToLocal = FMatrix::Identity;
  UINT mNumPrimitives = 0;
  UINT mMaxVertexIndex = 0;
};
