// A primitive that draws a triangle list game code fills while the game runs: camera-facing
// ribbons along a polyline, and the dynamic mesh cube's box. The component keeps the geometry and
// its box; its scene proxy keeps the rendering thread's copies, which SetMeshData sends it and a
// re-attach of the component replaces.
#pragma once

#include "RenderResource.h"
#include "UnActor.h"
#include "UnColor.h"
#include "UnMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnSceneProxy.h"
#include "UnVertexFactory.h"

#include <cstddef>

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
  // Drawn with; without one, the engine's default material.
  UMaterialInterface* Material = nullptr;
  BITFIELD bLocalBounds : 1 = 0;
  FVector LocalBoundsMin;
  FVector LocalBoundsMax;
  NOT_REFLECTED TArray<FGloamDynamicMeshVertex> Vertices;
  // Three a triangle.
  TArray<INT> Indices;

  ~UGloamDynamicMeshComponent() override;

  // Replaces the mesh (copying the lists, or exchanging them with the component's own so the
  // caller gets the previous ones), unless neither the old nor the new mesh has a whole triangle.
  // The box follows the vertices; the component re-attaches at the next update and its proxy takes
  // copies at once.
  void SetMeshData(TArray<FGloamDynamicMeshVertex>& _Vertices, TArray<INT>& _Indices, UBOOL _bCopy);
  void ClearMesh();
  // A ribbon along the points facing the view point: width, U and V ranges along its length (V
  // tiles every _VTileLength units, once over the whole ribbon when 0), colours of its two sides
  // at the start and at the end. Fewer than two points clear the mesh.
  void BuildRibbon(const TArray<FVector>& _Points, const FVector& _ViewPoint, FLOAT _WidthStart, FLOAT _WidthEnd,
                   FLOAT _UStart, FLOAT _UEnd, FLOAT _VStart, FLOAT _VEnd, FLOAT _VTileLength,
                   const FLinearColor& _ColorA0, const FLinearColor& _ColorB0, const FLinearColor& _ColorA1,
                   const FLinearColor& _ColorB1);

  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
  INT GetNumElements() const override { return 1; }
  UMaterialInterface* GetMaterial(INT _ElementIndex) const override;
};

// The rope's tube: a dynamic mesh in its own space that the rope actor hands its geometry to.
class UGloamRopeMeshComponent : public UGloamDynamicMeshComponent {
  DECLARE_CLASS(UGloamRopeMeshComponent, UGloamDynamicMeshComponent, 0, GloamGame)

public:
  UGloamRopeMeshComponent() { bLocalBounds = 1; }
  // An empty pair clears the tube; the lists are taken over unless _bCopy.
  void SetGeometry(TArray<FGloamDynamicMeshVertex>& _Vertices, TArray<INT>& _Indices, UBOOL _bCopy) {
    SetMeshData(_Vertices, _Indices, _bCopy);
  }
  // World seconds.
  FLOAT GetLastRenderTime() const { return LastRenderTime; }
};

// The rendering thread's copy of a dynamic mesh.
class FGloamDynamicMeshSceneProxy : public FPrimitiveSceneProxy {
public:
  explicit FGloamDynamicMeshSceneProxy(const UGloamDynamicMeshComponent* _Component);
  ~FGloamDynamicMeshSceneProxy() override;

  // A proxy is made at each re-attach, every frame for a rope: the memory of the proxies the
  // rendering thread has deleted is kept for the next ones (a few, thread-safe). A proxy still
  // alive is never given out again.
  static void* operator new(std::size_t _Size);
  static void operator delete(void* _Memory, std::size_t _Size) noexcept;

  // On the rendering thread: the buffers and the vertex factory are made again from the copies,
  // which the proxy takes. Fewer than three vertices or three indices (not one whole triangle), or
  // an index outside the vertices, leave the proxy drawing nothing.
  void TransferVertices(TArray<FGloamDynamicMeshVertex>& _Vertices, TArray<INT>& _Indices);

  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;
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

// A placeable unit cube (-1 to 1 on each axis) drawn with a chosen material through its first
// dynamic mesh component.
class AGloamDynamicMeshCube : public AActor {
  DECLARE_CLASS(AGloamDynamicMeshCube, AActor, CLASS_Placeable, GloamGame)

public:
  UMaterialInterface* CubeMaterial = nullptr;

  AGloamDynamicMeshCube();
  // 24 vertices and 36 indices, four corners and two triangles a face.
  virtual void BuildCube();
  // The component takes the material and the cube is built.
  void PostLoad() override;
  // A material set in the editor goes to the component.
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;

  UGloamDynamicMeshComponent* GetMeshComponent() const;
};

