// IAV components: many small static-mesh instances (crowds, ambient props) placed by one component
// and drawn in batches by its scene proxy (GloamIAVSceneProxy.h).
#pragma once

#include "UnActor.h"
#include "UnMatrix.h"
#include "UnPrimitiveComponent.h"

class UMaterialInterface;
class UStaticMesh;
class UTexture;

enum : BYTE {
  // Light-map kinds 0 to 2 cannot be batched; 7 is none.
  IAVLIGHTMAP_None = 7,
};

// How an instance is lit from its light map: coordinate scale and bias, up to three textures and
// the light-map kind.
struct FGloamIAVLightMapInteraction {
  FVector2D CoordinateScale{1.f, 1.f};
  FVector2D CoordinateBias{0.f, 0.f};
  UTexture* Textures[3] = {nullptr, nullptr, nullptr};
  BYTE Kind = IAVLIGHTMAP_None;
};

struct FGloamIAVInstance {
  // Rows 0 to 2 the axes, row 3 the translation.
  FMatrix Transform = FMatrix::Identity;
  INT MeshEntry = 0;
  // 1: not drawn at rendering settings 4 to 8; 2: drawn only at those; 0: always.
  BYTE FilterByte = 0;
  // Its stored light-map interactions; the first of kind 0 to 5 is the one used.
  FGloamIAVLightMapInteraction LightMaps[3];
};

struct FGloamIAVMeshEntry {
  enum : WORD { BATCH_NotMergeable = 0xFFFF };
  UStaticMesh* Mesh = nullptr;
  // The level of detail drawn.
  INT LODInUse = 0;
  WORD BatchingIndex = 0;

  // A mesh with a level of detail and a first material.
  UBOOL IsValid() const;
  UMaterialInterface* GetMaterial() const;
};

class UGloamIAVComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UGloamIAVComponent, UPrimitiveComponent, 0, GloamGame)

public:
  NOT_REFLECTED TArray<FGloamIAVInstance> Instances;
  NOT_REFLECTED TArray<FGloamIAVMeshEntry> MeshEntries;
  // Batches are built only when set.
  BITFIELD bBatching : 1 = 1;
  // Set by the renderer while the proxy draws the instances itself.
  BITFIELD bRenderedThisFrame : 1 = 0;
  INT LastRenderedFrame = 0;

  // A proxy only with at least one instance.
  FPrimitiveSceneProxy* CreateSceneProxy() override;
  // The proxy's instanced flag, through the rendering thread ("SetInstanciatedCommand").
  void SetInstanced(UBOOL _bInstanced);
  // Mesh entries that pass the batching test get batching index 0, the others 0xFFFF.
  void AssignBatchingIndices();
  // Loaded content gets its batching indices.
  void PostLoad() override;
};

class AGloamIAVActor : public AActor {
  DECLARE_CLASS(AGloamIAVActor, AActor, CLASS_Placeable, GloamGame)

public:
  UGloamIAVComponent* IAVComponent = nullptr;
  // Lights whose influence is below it do not light the instances.
  FLOAT LightInteractionThreshold = 0.f;
  // Drawn instead of the meshes' materials when set.
  UMaterialInterface* OverrideMaterial = nullptr;

  AGloamIAVActor();
};
