// The navigation mesh view: a primitive on the world information with one record per shown
// database, each drawn as coloured triangles with its pathdata family's material. The records'
// GPU buffers are made by the rendering thread on the first draw and released through it.
#pragma once

#include "RenderResource.h"
#include "UnColor.h"
#include "UnMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnSceneProxy.h"
#include "UnVertexFactory.h"

struct FKynapseRenderEntry;
class UKynapsePathdataFamily;

// 32 bytes: the navigation mesh's vertex stream.
struct FKynapseNavMeshVertex {
  FVector Position;
  FLOAT TexCoord[2] = {0.f, 0.f};
  FPackedNormal TangentX;
  FPackedNormal TangentZ;
  FColor Color;
};
static_assert(sizeof(FKynapseNavMeshVertex) == 32, "the navigation mesh's vertex stride");

// The GPU side of one record: made and released on the rendering thread.
class FKynapsePathDataGPUResources {
public:
  ~FKynapsePathDataGPUResources();
  // From the entry's vertices (three a triangle); nothing when it holds none.
  void Create(const FKynapseRenderEntry& _Entry);
  void Release();
  UBOOL IsCreated() const { return mbCreated; }
  UINT GetNumTriangles() const { return mNumTriangles; }
  const FLocalVertexFactory& GetVertexFactory() const { return mVertexFactory; }
  const FIndexBuffer& GetIndexBuffer() const { return mIndexBuffer; }
  const TArray<FKynapseNavMeshVertex>& GetVertices() const { return mVertexBuffer.Vertices; }
  const TArray<DWORD>& GetIndices() const { return mIndexBuffer.Indices; }

private:
  class FNavMeshVertexBuffer : public FVertexBuffer {
  public:
    TArray<FKynapseNavMeshVertex> Vertices;
    void InitRHI() override;
  };
  class FNavMeshIndexBuffer : public FIndexBuffer {
  public:
    TArray<DWORD> Indices;
    void InitRHI() override;
  };
  FNavMeshVertexBuffer mVertexBuffer;
  FNavMeshIndexBuffer mIndexBuffer;
  FLocalVertexFactory mVertexFactory;
  UINT mNumTriangles = 0;
  UBOOL mbCreated = FALSE;
};

struct FKynapsePathDataRenderRecord {
  FKynapseRenderEntry* Entry = nullptr;
  UKynapsePathdataFamily* Family = nullptr;
  // Always there; holds buffers once the first draw made them.
  FKynapsePathDataGPUResources* Resources = nullptr;
};

class UKynapsePathDataRenderingComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UKynapsePathDataRenderingComponent, UPrimitiveComponent, 0, KynapseEngine)

public:
  NOT_REFLECTED TArray<FKynapsePathDataRenderRecord> mRecords;

  void AddRecord(FKynapseRenderEntry* _Entry, UKynapsePathdataFamily* _Family);
  // The record of the entry, with its GPU resources; FALSE when there is none.
  UBOOL RemoveRecord(FKynapseRenderEntry* _Entry);
  void RemoveAllRecords();
  const FKynapsePathDataRenderRecord* FindRecord(const FKynapseRenderEntry* _Entry) const;

  // The union of the records' boxes; none: a zero box at the origin.
  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
  void BeginDestroy() override;
};

// A family material's render proxy with "FamilyColor" given the family's colour.
class FKynapseFamilyColorMaterialProxy : public FMaterialRenderProxy {
public:
  FKynapseFamilyColorMaterialProxy(const FMaterialRenderProxy* _Parent, const FLinearColor& _Color)
      : FMaterialRenderProxy(_Parent ? _Parent->GetMaterialInterface() : nullptr), mParent(_Parent), mColor(_Color) {}
  UBOOL GetVectorValue(FName _ParameterName, FLinearColor* _OutValue) const override;
  const FMaterialRenderProxy* GetParent() const { return mParent; }
  const FLinearColor& GetColor() const { return mColor; }

private:
  const FMaterialRenderProxy* mParent;
  FLinearColor mColor;
};

class FKynapsePathDataSceneProxy : public FPrimitiveSceneProxy {
public:
  explicit FKynapsePathDataSceneProxy(const UKynapsePathDataRenderingComponent* _Component);
  ~FKynapsePathDataSceneProxy() override;

  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  // One mesh per record: its buffers made first when the renderer is ready and the entry has
  // vertices.
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;
  DWORD GetMemoryFootprint() const override;

private:
  struct FProxyRecord {
    const FKynapseRenderEntry* Entry = nullptr;
    FKynapsePathDataGPUResources* Resources = nullptr;
    FKynapseFamilyColorMaterialProxy* Material = nullptr;
  };
  TArray<FProxyRecord> mRecords;
  FMaterialViewRelevance mMaterialRelevance;
};
