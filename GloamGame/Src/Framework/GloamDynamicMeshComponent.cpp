/*
 * Draws a triangle mesh whose vertices and indices are supplied at run time. The component
 * computes the bounds, picks the material and creates a scene proxy, which receives its own copies
 * of the arrays. In threaded rendering the copies travel to the proxy in a render command;
 * otherwise they are handed over directly. The proxy checks them, fills its buffers and submits
 * one mesh element per draw. The bLocalBounds flag decides for bounds and drawing alike whether
 * positions are local to the component or already in the world.
 */
#include "GloamDynamicMeshComponent.h"

#include "RHI.h"
#include "RenderingThread.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnOutputDevice.h"

#include <cstring>

IMPLEMENT_CLASS(UGloamDynamicMeshComponent) {
  PROPERTY_BOOL(bLocalBounds, CPF_Edit);
  PROPERTY(BoundsMin, CPF_Edit);
  PROPERTY(BoundsMax, CPF_Edit);
  PROPERTY(Indices);
  PROPERTY(Materials, CPF_Edit);
}

UGloamDynamicMeshComponent::~UGloamDynamicMeshComponent() = default;

void UGloamDynamicMeshComponent::UpdateBounds() {
  // Half the box size, so a box from (0,0,0) to (10,20,30) has extent and origin (5,10,15). In the
  // world case the sphere radius is the extent's length, about 18.7.
  const FVector Extent = (BoundsMax - BoundsMin) * 0.5f;
  const FVector Origin = BoundsMin + Extent;
  if (bLocalBounds) {
    Bounds = FBoxSphereBounds(FBox(Origin - Extent, Origin + Extent).TransformBy(LocalToWorld));
  } else {
    Bounds = FBoxSphereBounds(Origin, Extent, Extent.Size());
  }
}

// Element 0 alone can have a material of its own; other elements and an empty slot get the
// engine's default. The result is null if there is no engine either.
UMaterialInterface* UGloamDynamicMeshComponent::GetMaterial(INT _ElementIndex) const {
  UMaterialInterface* Material = _ElementIndex == 0 && Materials.Num() > 0 ? Materials[0] : nullptr;
  if (!Material && GEngine) Material = GEngine->DefaultMaterial;
  return Material;
}

FPrimitiveSceneProxy* UGloamDynamicMeshComponent::CreateSceneProxy() {
  FGloamDynamicMeshSceneProxy* Proxy = new FGloamDynamicMeshSceneProxy(this);
  // Copied on the calling thread, so the render thread does not read the component's arrays while
  // the game may be changing them.
  TArray<FGloamDynamicMeshVertex> VertexCopy = Vertices;
  TArray<INT> IndexCopy = Indices;
  if (GIsThreadedRendering) {
    ENQUEUE_UNIQUE_RENDER_COMMAND_THREEPARAMETER(TransferVerticesCommand, FGloamDynamicMeshSceneProxy*, Target, Proxy,
                                                 TArray<FGloamDynamicMeshVertex>, NewVertices, std::move(VertexCopy),
                                                 TArray<INT>, NewIndices, std::move(IndexCopy),
                                                 { Target->TransferVertices(NewVertices, NewIndices); });
  } else {
    Proxy->TransferVertices(VertexCopy, IndexCopy);
  }
  return Proxy;
}

// ----------------------------------------------------------------------------------------------
// The proxy.

FGloamDynamicMeshSceneProxy::FGloamDynamicMeshSceneProxy(const UGloamDynamicMeshComponent* _Component)
    : FPrimitiveSceneProxy(_Component), mbLocalBounds(_Component->bLocalBounds) {
  if (const UMaterialInterface* Material = _Component->GetMaterial(0)) {
    mMaterialRenderProxy = Material->GetRenderProxy();
    mMaterialRelevance = Material->GetViewRelevance();
  }
}

// Render resources have to be released before their members are destroyed.
FGloamDynamicMeshSceneProxy::~FGloamDynamicMeshSceneProxy() { ReleaseBuffers(); }

void FGloamDynamicMeshSceneProxy::ReleaseBuffers() {
  // The factory goes first because its streams refer to the vertex buffer.
  mVertexFactory.ReleaseResource();
  mVertexBuffer.ReleaseResource();
  mIndexBuffer.ReleaseResource();
}

void FGloamDynamicMeshSceneProxy::FDynamicVertexBuffer::InitRHI() {
  const UINT Size = (UINT)Vertices.Num() * sizeof(FGloamDynamicMeshVertex);
  VertexBufferRHI = RHICreateVertexBuffer(Size, nullptr, RUF_Static);
  if (!VertexBufferRHI) return;
  if (void* Data = RHILockVertexBuffer(VertexBufferRHI, 0, Size, FALSE)) {
    memcpy(Data, Vertices.GetData(), Size);
    RHIUnlockVertexBuffer(VertexBufferRHI);
  }
}

void FGloamDynamicMeshSceneProxy::FDynamicIndexBuffer::InitRHI() {
  const UINT Size = (UINT)Indices.Num() * sizeof(INT);
  IndexBufferRHI = RHICreateIndexBuffer(sizeof(INT), Size, nullptr, RUF_Static);
  if (!IndexBufferRHI) return;
  if (void* Data = RHILockIndexBuffer(IndexBufferRHI, 0, Size)) {
    memcpy(Data, Indices.GetData(), Size);
    RHIUnlockIndexBuffer(IndexBufferRHI);
  }
}

// Rebuilds the GPU resources from the given arrays and takes their contents over, so the caller's
// arrays should not be used afterwards. It must run where render resources may be created and
// released.
void FGloamDynamicMeshSceneProxy::TransferVertices(TArray<FGloamDynamicMeshVertex>& _Vertices, TArray<INT>& _Indices) {
  ReleaseBuffers();
  // Zeroed before the checks, so that each early return leaves a proxy that DrawDynamicElements
  // skips.
  mNumPrimitives = 0;
  mMaxVertexIndex = 0;
  if (_Vertices.Num() < 3 || _Indices.Num() < 3) return;
  // An index past the vertices would read outside the vertex buffer.
  for (const INT Index : _Indices) {
    if (Index < 0 || Index >= _Vertices.Num()) {
      warnf(TEXT("Dynamic mesh: index %d outside its %d vertices; the mesh is not drawn"), Index, _Vertices.Num());
      return;
    }
  }
  // The arrays must be in place before InitResource, because the buffers' InitRHI sizes and fills
  // them from here.
  mVertexBuffer.Vertices = std::move(_Vertices);
  mIndexBuffer.Indices = std::move(_Indices);

  constexpr UINT Stride = sizeof(FGloamDynamicMeshVertex);
  FLocalVertexFactory::FDataType Data;
  Data.PositionComponent = FVertexStreamComponent(&mVertexBuffer, offsetof(FGloamDynamicMeshVertex, Position), Stride,
                                                  VET_Float3);
  Data.TextureCoordinates = FVertexStreamComponent(&mVertexBuffer, offsetof(FGloamDynamicMeshVertex, TexCoord),
                                                   Stride, VET_Float2);
  Data.ColorComponent =
      FVertexStreamComponent(&mVertexBuffer, offsetof(FGloamDynamicMeshVertex, Color), Stride, VET_Color);
  Data.TangentBasisComponents[0] =
      FVertexStreamComponent(&mVertexBuffer, offsetof(FGloamDynamicMeshVertex, TangentX), Stride, VET_PackedNormal);
  Data.TangentBasisComponents[1] =
      FVertexStreamComponent(&mVertexBuffer, offsetof(FGloamDynamicMeshVertex, TangentZ), Stride, VET_PackedNormal);
  mVertexFactory.SetData(Data);

  // The buffers come before the vertex factory, which streams from the vertex buffer.
  mVertexBuffer.InitResource();
  mIndexBuffer.InitResource();
  mVertexFactory.InitResource();

  // Whole triangles only: 7 indices give 2 triangles and the last index is unused.
  mNumPrimitives = (UINT)mIndexBuffer.Indices.Num() / 3;
  mMaxVertexIndex = (UINT)mVertexBuffer.Vertices.Num() - 1;
  mElementLocalToWorld = FMatrix::Identity;
  mElementWorldToLocal = FMatrix::Identity;
}

FPrimitiveViewRelevance FGloamDynamicMeshSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance;
  Relevance.bDynamicRelevance = IsShown(_View);
  Relevance.SetDPG(GetDepthPriorityGroup(_View), TRUE);
  Relevance.AddMaterialRelevance(mMaterialRelevance);
  return Relevance;
}

void FGloamDynamicMeshSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View,
                                                      UINT _DPGIndex) {
  // Draws just in the pass of the proxy's own depth group, so the mesh is not submitted once for
  // each group.
  if (!_PDI || mNumPrimitives == 0 || _DPGIndex != GetDepthPriorityGroup(_View)) return;
  FMeshElement Mesh;
  Mesh.VertexFactory = &mVertexFactory;
  Mesh.IndexBuffer = &mIndexBuffer;
  Mesh.MaterialRenderProxy = mMaterialRenderProxy;
  if (mbLocalBounds) {
    Mesh.LocalToWorld = GetLocalToWorld();
    Mesh.WorldToLocal = GetLocalToWorld().InverseSafe();
    // A negative determinant means that the transform mirrors the mesh, which flips the winding of
    // its triangles; culling has to flip with it.
    Mesh.ReverseCulling = GetLocalToWorld().Determinant() < 0.f;
  } else {
    // The vertices are in the world already.
    Mesh.LocalToWorld = mElementLocalToWorld;
    Mesh.WorldToLocal = mElementWorldToLocal;
  }
  Mesh.FirstIndex = 0;
  Mesh.NumPrimitives = mNumPrimitives;
  Mesh.MinVertexIndex = 0;
  Mesh.MaxVertexIndex = mMaxVertexIndex;
  Mesh.Type = PT_TriangleList;
  Mesh.DepthPriorityGroup = (BYTE)_DPGIndex;
  _PDI->DrawMesh(Mesh);
}

DWORD FGloamDynamicMeshSceneProxy::GetMemoryFootprint() const {
  // Max counts the reserved capacity of the arrays, not just the elements in use. The arrays stay
  // in memory after the upload.
  return sizeof(*this) + GetAllocatedSize() + (DWORD)(mVertexBuffer.Vertices.Max() * sizeof(FGloamDynamicMeshVertex)) +
         (DWORD)(mIndexBuffer.Indices.Max() * sizeof(INT));
}
