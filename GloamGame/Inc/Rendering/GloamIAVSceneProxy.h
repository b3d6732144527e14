// The IAV component's scene proxy: it gathers the instances into batches of at most 2,000 and draws
// each batch as one mesh element. Instances with their own mesh and the same light-map data are
// merged into one world-space vertex and index buffer (their meshes' lowest levels of detail);
// instances whose mesh is not mergeable are drawn as instances of the game info's shared mesh,
// each stretched to its own mesh's bounds. Rendering thread.
#pragma once

#include "GloamIAVComponent.h"
#include "RenderResource.h"
#include "UnSceneProxy.h"
#include "UnShader.h"
#include "UnVertexFactory.h"

class FIAVSceneProxy;

enum : INT { IAV_MaxBatchInstances = 2000 };

// The vertex factory of both batch kinds: position, tangents, colour, two texture-coordinate sets
// and the five four-float streams of the 80-byte per-instance record. Its shaders are
// "LocalVertexFactoryBatch" with MAX_FACTORYTEXCOORDS "2" and ELEMENTMATRIX_NBR_ROWS "4".
class FBatchedStaticMeshVertexFactory : public FVertexFactory {
public:
  struct FDataType {
    FVertexStreamComponent PositionComponent;
    FVertexStreamComponent TangentBasisComponents[2];
    FVertexStreamComponent ColorComponent;
    FVertexStreamComponent TextureCoordinates[2];
    FVertexStreamComponent InstanceStreams[5];
  };
  static const TCHAR* GetShaderFileName() { return TEXT("LocalVertexFactoryBatch"); }
  static void ModifyCompilationEnvironment(FShaderCompilerEnvironment& _Environment) {
    _Environment.SetDefine(TEXT("MAX_FACTORYTEXCOORDS"), TEXT("2"));
    _Environment.SetDefine(TEXT("ELEMENTMATRIX_NBR_ROWS"), TEXT("4"));
  }
  void SetData(const FDataType& _Data) { mData = _Data; }
  const FDataType& GetData() const { return mData; }
  void InitRHI() override;

private:
  FDataType mData;
};

// Seven 16-byte values of a light-map interaction: scale and bias, the textures, the kind.
struct FIAVLightMapRecord {
  FVector2D CoordinateScale{1.f, 1.f};
  FVector2D CoordinateBias{0.f, 0.f};
  UTexture* Textures[3] = {nullptr, nullptr, nullptr};
  BYTE Kind = IAVLIGHTMAP_None;

  // Kinds 3, 4 and 5 also compare their first 1, 2 or 3 textures; kind 6 never equals; 7 always.
  UBOOL Matches(const FIAVLightMapRecord& _Other) const;
};

struct FIAVInstanceGroup {
  TArray<INT> InstanceIndices;
  INT Unused = -1;
  UMaterialInterface* Material = nullptr;
  FIAVLightMapRecord LightMap;
  INT ShadowValue = 0;
};

struct FIAVInstanceBucket {
  TArray<INT> InstanceIndices;
};

// One batch: its render resources and what it draws.
class FIAVBatch : public FRenderResource {
public:
  enum : UINT { ATTRIBUTE_STRIDE = 20, INSTANCE_STRIDE = 80 };

  TArray<INT> InstanceIndices;
  // Totals of the merged geometry (32 bits: a batch of 2,000 small meshes passes 65,535 vertices).
  INT TriangleTotal = 0;
  INT VertexTotal = 0;
  // Null for a merged batch.
  UStaticMesh* SharedMesh = nullptr;
  FIAVSceneProxy* Proxy = nullptr;
  // The light map of the batch's first instance (a merged batch's coordinates are relative to it).
  FIAVLightMapRecord BatchLightMap;
  UMaterialInterface* Material = nullptr;

  // CPU copies of what the buffers hold.
  TArray<FVector> Positions;
  TArray<BYTE> Attributes;
  TArray<DWORD> Indices;
  TArray<FLOAT> InstanceData;

  void InitRHI() override;
  void ReleaseRHI() override;
  FMeshElement MakeMeshElement() const;

  FBatchedStaticMeshVertexFactory MergedFactory;
  FBatchedStaticMeshVertexFactory SharedFactory;

private:
  void BuildMerged();
  void BuildShared();
  class FBatchVertexBuffer : public FVertexBuffer {
  public:
    const void* Data = nullptr;
    UINT Size = 0;
    void InitRHI() override;
  };
  class FBatchIndexBuffer : public FIndexBuffer {
  public:
    const void* Data = nullptr;
    UINT Size = 0;
    void InitRHI() override;
  };
  FBatchVertexBuffer mPositionBuffer, mAttributeBuffer, mInstanceBuffer, mSharedVertexBuffer;
  FBatchIndexBuffer mIndexBuffer;
  TArray<FLOAT> mSharedVertices;
};

class FIAVSceneProxy : public FPrimitiveSceneProxy {
public:
  // _bCategoryDisplayFlag: bit 0 of the display flags of the component's category.
  FIAVSceneProxy(UGloamIAVComponent* _Component, UBOOL _bBatching, UStaticMesh* _SharedMesh,
                 UBOOL _bCategoryDisplayFlag = FALSE);
  ~FIAVSceneProxy() override;

  // The engine's rendering setting that the filter bytes read (4 to 8: the high settings).
  static INT& RenderingSetting();

  // Releases the previous batches, builds the groups and buckets and draws each batch once.
  void DrawStaticElements(FPrimitiveDrawInterface* _PDI);
  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  // 0x241 when drawn in the depth pass (not instanced, and a high setting or the debug switch).
  DWORD GetVisibilityReport(INT _FrameNumber);
  // The engine's light-interaction kind for a light of those flags and influence.
  INT GetLightInteraction(DWORD _LightFlags, FLOAT _Influence) const;
  DWORD GetMemoryFootprint() const override { return sizeof(*this) + GetAllocatedSize(); }

  void SetInstanced(UBOOL _bInstanced) { mbInstanced = _bInstanced; }
  UBOOL IsInstanced() const { return mbInstanced; }
  const TArray<FIAVBatch*>& GetBatches() const { return mBatches; }
  const UGloamIAVComponent* GetComponent() const { return mComponent; }
  UBOOL HasCategoryDisplayFlag() const { return mbCategoryDisplayFlag; }

  // The debug switch the cheat menu shows by these names.
  static constexpr const TCHAR* DebugSwitchName = TEXT("Render Occluded SM In Depth Pass");
  static constexpr const TCHAR* DebugSwitchCategory = TEXT("Rendering");
  static UBOOL& RenderOccludedInDepthPass();

private:
  void ReleaseBatches();
  void BuildGroupsAndBuckets(TArray<FIAVInstanceGroup>& _Groups, TArray<FIAVInstanceBucket>& _Buckets);

  UGloamIAVComponent* mComponent;
  AGloamIAVActor* mOwnerActor;
  UBOOL mbInstanced;
  UBOOL mbBatching;
  UStaticMesh* mSharedMesh;
  UBOOL mbCategoryDisplayFlag;
  TArray<FIAVLightMapRecord> mLightCache;
  TArray<FIAVBatch*> mBatches;
};

// The proxy of a component that stands for one IAV instance. It starts unshown: until a view asks
// for it, it submits no static elements (it remembers where it would), draws dynamically with the
// IAV draw flag and reports dynamic relevance; the first view that asks shows it, and from then it
// is an ordinary static-mesh proxy.
class FGloamIAVStaticMeshSceneProxy : public FPrimitiveSceneProxy {
public:
  enum : DWORD { PDF_IAVInstance = 0x100 };
  explicit FGloamIAVStaticMeshSceneProxy(const UPrimitiveComponent* _Component) : FPrimitiveSceneProxy(_Component) {}

  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  void DrawStaticElements(FPrimitiveDrawInterface* _PDI);
  DWORD GetMemoryFootprint() const override { return sizeof(*this) + GetAllocatedSize(); }
  UBOOL IsShownInstance() const { return mbShown; }
  // Where the static elements go once it is shown (null before any draw).
  FPrimitiveDrawInterface* GetPendingStaticPDI() const { return mPendingPDI; }

private:
  UBOOL mbShown = FALSE;
  FPrimitiveDrawInterface* mPendingPDI = nullptr;
};

// The engine's float-to-half conversion: sign kept, mantissa truncated, below the smallest normal
// half 0, above the largest the largest finite half.
WORD IAVFloatToHalf(FLOAT _Value);
