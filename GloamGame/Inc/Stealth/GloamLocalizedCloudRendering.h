// Drawing localized clouds: every cell holding gas is a small curved sprite (a cap of the unit
// sphere), up to 24 cells per draw through per-instance shader constants, with six directional
// lit colours per cell from its neighbours' light levels. The proxy works on the render thread on
// copies that the game thread sends ("UpdateCloudProxyCmd").
#pragma once

#include "GloamLocalizedCloudLattice.h"
#include "RenderResource.h"
#include "UnSceneProxy.h"
#include "UnMaterialShaderParameters.h"
#include "UnVertexFactory.h"

class FArchive;
class FGloamCloudLightData;
struct FMeshElement;
struct FSceneView;
class FMaterialRenderProxy;
class ULightComponent;
class UGloamLocalizedCloudComponent;
class UGloamLocalizedCloudParticle;
struct FGloamLocalizedCloudLOD;

// Cells per draw, and the floats of one draw's shader block.
inline constexpr INT CLOUD_BatchSize = 24;
inline constexpr INT CLOUD_ShaderBlockFloats = CLOUD_BatchSize * 4 * 3 + CLOUD_BatchSize * 6 * 4 + 4;
static_assert(CLOUD_ShaderBlockFloats == 868, "the cloud's shader block");
// The material usage clouds need ("bUsedWithLocalizedCloud").
inline constexpr INT MATUSAGE_LocalizedCloud = 12;
// The engine-wide switch of the camera-inside test.
extern UBOOL GLocalizedCloudCameraInsideTest;

// One vertex of the sprite mesh: its place on the unit sphere and the three curves at its radius.
struct FGloamCloudSpriteVertex {
  FVector Position;
  FLOAT Curves[3] = {0.f, 0.f, 0.f};
};
static_assert(sizeof(FGloamCloudSpriteVertex) == 24, "sprite vertices are 24 bytes");

// One draw's shader constants: "Positions", "Winds", "LitColors", "RandomOffsets", "Properties".
struct FGloamCloudShaderBlock {
  FLOAT Positions[CLOUD_BatchSize][4];
  FLOAT Winds[CLOUD_BatchSize][4];
  FLOAT LitColors[CLOUD_BatchSize][6][4];
  FLOAT RandomOffsets[CLOUD_BatchSize][4];
  FLOAT Properties[4];
};
static_assert(sizeof(FGloamCloudShaderBlock) == CLOUD_ShaderBlockFloats * sizeof(FLOAT), "no padding");

class FVertexFactoryType;
// Its type among the engine's vertex-factory types ("FGloamLocalizedCloudVertexFactory"): used
// with materials, without static or dynamic lighting, precise previous positions, the local-to-world
// matrix or tessellation; refused on platform code 3, else only for materials that admit clouds.
extern FVertexFactoryType GGloamLocalizedCloudVertexFactoryType;

// The vertex factory of n instances at once ("GloamLocalizedCloudVertexFactory"); it binds the
// draw's shader block.
class FGloamLocalizedCloudVertexFactory : public FVertexFactory {
public:
  static const TCHAR* GetShaderName() { return TEXT("GloamLocalizedCloudVertexFactory"); }
  // The shader parameters it binds, in order.
  static const TCHAR* const ParameterNames[7];

  void Setup(const FVertexBuffer* _Sprites, const FVertexBuffer* _Instances, INT _NumInstances);
  void InitRHI() override;
  INT GetNumInstances() const { return NumInstances; }
  // The constants of the draw being made.
  FGloamCloudShaderBlock Block;
  // The level of detail's grid resolution and sprite size, for the draw's properties.
  INT GridResolution = 0;
  FLOAT SpriteSize = 0.f;

private:
  const FVertexBuffer* Sprites = nullptr;
  const FVertexBuffer* Instances = nullptr;
  INT NumInstances = 0;
};

// The factory's shader parameters, bound by name in the order of ParameterNames, and their upload
// for one draw of the factory (at most one chunk per array).
class FGloamLocalizedCloudVertexFactoryShaderParameters {
public:
  enum { PARAM_Positions, PARAM_Winds, PARAM_LitColors, PARAM_RandomOffsets, PARAM_Properties, PARAM_Color,
         PARAM_WorldViewMatrix, PARAM_Count };
  FShaderParameter Parameters[PARAM_Count];

  void Bind(const FShaderParameterMap& _Map);
  void Serialize(FArchive& _Ar);
  // Nothing for a draw of another factory.
  void SetMesh(const FMeshElement& _Mesh, const FSceneView& _View) const;
};

// One level of detail's sprite mesh: its vertices and indices, the instance indices and the 24
// factories.
class FGloamCloudRenderData {
public:
  explicit FGloamCloudRenderData(const FGloamLocalizedCloudLOD& _LOD);
  // Hands the resources to the render side.
  void BeginInit();
  // Releases them on the render side and deletes the data after them.
  static void BeginReleaseAndDelete(FGloamCloudRenderData* _Data);

  INT Resolution;
  TArray<FGloamCloudSpriteVertex> Vertices;
  TArray<WORD> Indices;
  class FSpriteVertexBuffer : public FVertexBuffer {
  public:
    const FGloamCloudRenderData* Owner = nullptr;
    void InitRHI() override;
  } SpriteVertexBuffer;
  class FSpriteIndexBuffer : public FIndexBuffer {
  public:
    const FGloamCloudRenderData* Owner = nullptr;
    void InitRHI() override;
  } SpriteIndexBuffer;
  // Instance i in all four bytes of entry i.
  class FInstanceBuffer : public FVertexBuffer {
  public:
    void InitRHI() override;
  } InstanceBuffer;
  FGloamLocalizedCloudVertexFactory VertexFactories[CLOUD_BatchSize];
};

// What the game thread sends the proxy: copies of the cells, cluster boxes and light colours.
struct FGloamCloudRenderUpdate {
  TArray<FGloamCloudCell> Cells;
  TArray<FBox> ClusterBoxes;
  FLinearColor LightColors[CLOUD_NumLightSlots];
  BYTE PresentMask = 0;
  BYTE RestrictedMask = 0;
  FVector LatticeOrigin;
  // The lights whose reach touches the component's bounds (its light interactions).
  TArray<ULightComponent*> Lights;

  // A cloud sends an update whenever its cells change, every frame while gas spreads: the lists
  // the proxy lets go of (its previous ones) are kept, a few, for the next updates. Thread-safe:
  // the rendering thread keeps, the game thread takes. Taken lists are empty; FALSE when none
  // were kept.
  static UBOOL TakeKeptLists(FGloamCloudRenderUpdate& _Out);
  static void KeepLists(FGloamCloudRenderUpdate& _Spent);
};

class FGloamLocalizedCloudSceneProxy : public FPrimitiveSceneProxy {
public:
  // Per drawn cell: six lit colours and its wind.
  struct FRenderRecord {
    FLinearColor LitColors[6];
    FVector Wind;
  };

  FGloamLocalizedCloudSceneProxy(const UGloamLocalizedCloudComponent* _Component, FGloamCloudRenderUpdate&& _Initial);

  // The render command's step: the copies become the proxy's, the light lists follow.
  void ApplyUpdate(FGloamCloudRenderUpdate& _Update);
  // Once per frame, on its first view: the shared light list, the camera-inside test and the
  // render records.
  void PrepareForFrame(const FSceneView* _View);
  // The settings' render data match their levels of detail (built again when not); always TRUE.
  UBOOL CheckRenderData();

  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;
  DWORD GetMemoryFootprint() const override;

  // The lit colour a cell of one or two gases shows in each of its six directions.
  void ComputeCellColors(INT _Cell, FLinearColor (&_Out)[6]);
  // A neighbour's light, summed over the slots of list A (_bAllLights) or B; cached per frame.
  FLinearColor GetNeighbourLight(INT _Cell, INT _Neighbour, UBOOL _bAllLights);

  TArray<FGloamCloudCell> Cells;
  TArray<FBox> ClusterBoxes;
  FLinearColor LightColors[CLOUD_NumLightSlots];
  // Slots lit at all (A), and those of them not restricted (B).
  TArray<INT> LightListA;
  TArray<INT> LightListB;
  TArray<ULightComponent*> Lights;
  TArray<FRenderRecord> RenderRecords;
  // Each cell's render record, -1 for none.
  TArray<INT> RecordIndex;
  // Per cell: it takes the near pass; it takes the normal one.
  TArray<BYTE> NearPass;
  TArray<BYTE> NormalPass;
  UBOOL bCameraInside = FALSE;
  UBOOL bDirty = TRUE;
  const UGloamLocalizedCloudParticle* Settings;
  FGloamCloudLightData* LightData;
  const FMaterialRenderProxy* MaterialProxies[3] = {nullptr, nullptr, nullptr};
  FLOAT CellSize;
  FVector LatticeOrigin;

private:
  INT FindCellByKey(DWORD _Key) const;
  INT FindNeighbourCell(INT _Cell, INT _Neighbour) const;
  // The pass's cells in batches, in the pass's order (EGloamCloudDrawPass).
  void DrawPass(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex, const TArray<INT>& _CellsOfPass,
                const FMaterialRenderProxy* _Material, INT _Pass);
  // The per-frame cache of neighbour light (per list), by cell.
  TArray<FLinearColor> mNeighbourLight[2];
  TArray<BYTE> mNeighbourLightKnown[2];
  // The frame prepared last, by its world time.
  FLOAT mLastPreparedTime = -1.f;
};
