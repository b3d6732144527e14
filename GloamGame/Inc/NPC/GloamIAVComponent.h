// IAV components: many small static-mesh instances (crowds, ambient props) placed by one component
// and drawn in batches by its scene proxy (GloamIAVSceneProxy.h). Every instance refers to shared
// mesh, physics, display and spawn-listener tables by 8-bit indexes. Near the viewer the massive
// IAV manager (GloamMassiveIAVManager.h) shows a component's instances as pooled static-mesh
// components instead, hidden in the batch meanwhile.
#pragma once

#include "UnActor.h"
#include "UnMatrix.h"
#include "UnMeshBuiltData.h"
#include "UnPrimitiveComponent.h"
#include "UnStaticMeshComponent.h"

class UMaterialInterface;
class UPhysicalMaterial;
class URB_BodySetup;
class UTraceCollisionMeshUsage;
struct FPhysicsObject;
class UStaticMesh;
class UTexture;
class UGloamIAVStaticMeshComponent;
class AGloamIAVActor;
class FGloamIAVRenderData;

enum : BYTE {
  // Light-map kinds 0 to 2 cannot be batched; 7 is none.
  IAVLIGHTMAP_None = 7,
  // An instance's spawn-listener index when it has none.
  IAVLISTENER_None = 255,
};

// Which renderers draw an instance.
enum EGloamIAVAvailability : BYTE {
  IAVAVAIL_Every = 0,
  IAVAVAIL_OlderOnly = 1,
  IAVAVAIL_CurrentOnly = 2,
};

// The massive IAV manager's bits of a component's state word.
enum : DWORD {
  // Recent drawing is judged by mSecondLastRenderTime, and render time never marks it.
  IAVSTATE_UseSecondRenderTime = 1u << 0,
  IAVSTATE_Marked = 1u << 1,
  IAVSTATE_BeyondDistance = 1u << 2,
};

// Physics-table flag bits.
enum : DWORD {
  IAVPHYS_Collision = 1u << 1,
  // The instance's body handle takes these: blocking actors, step-up, floor for pawns.
  IAVPHYS_BlockActors = 1u << 2,
  IAVPHYS_CanStepUpOn = 1u << 4,
  IAVPHYS_CanBeFloor = 1u << 5,
};

// AGloamIAVActor::mFlags.
enum : DWORD {
  IAVACTOR_Enabled = 1u << 0,
  IAVACTOR_Built = 1u << 1,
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
  // Leading data: the placement matrix (rows 0 to 2 the axes, row 3 the translation; made from
  // location, rotation and scale), the mesh's box in the instance's frame and the light maps
  // (the first of kind 0 to 5 is the one used).
  NOT_REFLECTED FMatrix Transform = FMatrix::Identity;
  FBox LocalBox;
  NOT_REFLECTED FGloamIAVLightMapInteraction LightMaps[3];
  FVector Location;
  FVector Scale3D = FVector(1.f, 1.f, 1.f);
  FRotator Rotation;
  BYTE MeshIndex = 0;
  BYTE PhysicsIndex = 0;
  BYTE DisplayIndex = 0;
  BYTE ListenerIndex = IAVLISTENER_None;
  // EGloamIAVAvailability.
  BYTE Availability = IAVAVAIL_Every;
  // Per-LOD render data for the older and for the current-generation renderers, and the cooked
  // data block.
  NOT_REFLECTED TArray<FStaticMeshComponentLODInfo> OlderLODData;
  NOT_REFLECTED TArray<FStaticMeshComponentLODInfo> CurrentLODData;
  NOT_REFLECTED TArray<BYTE> CookedData;
  // The editor's source component the instance was made from (none in game).
  NOT_REFLECTED UStaticMeshComponent* SourceComponent = nullptr;

  void UpdateTransform();
  UBOOL IsAvailableFor(UBOOL _bCurrentGeneration) const;
  TArray<FStaticMeshComponentLODInfo>& LODDataFor(UBOOL _bCurrentGeneration) {
    return _bCurrentGeneration ? CurrentLODData : OlderLODData;
  }
};
DECLARE_STRUCT(FGloamIAVInstance)

struct FGloamIAVLODMaterials {
  TArray<UMaterialInterface*> Materials;
};
DECLARE_STRUCT(FGloamIAVLODMaterials)

struct FGloamIAVMeshEntry {
  enum : WORD { BATCH_NotMergeable = 0xFFFF };
  UStaticMesh* Mesh = nullptr;
  // Per element; a null entry keeps the mesh's own.
  TArray<UMaterialInterface*> Materials;
  // Per LOD, per element; they win over Materials.
  TArray<FGloamIAVLODMaterials> LODMaterials;
  // -1: none.
  INT LightMapIndex = -1;
  BYTE DisplayFlags[2] = {0, 0};
  FLOAT DisplayValues[2] = {0.f, 0.f};
  // The level of detail drawn.
  NOT_REFLECTED INT LODInUse = 0;
  NOT_REFLECTED WORD BatchingIndex = 0;

  // A mesh with a level of detail and a first material.
  UBOOL IsValid() const;
  UMaterialInterface* GetMaterial() const;
};
DECLARE_STRUCT(FGloamIAVMeshEntry)

struct FGloamIAVPhysicsEntry {
  // IAVPHYS_*: the collision switches.
  DWORD Flags = 0;
  BYTE RBChannel = 0;
  // Asked first how a query channel sees the instance (none: the mesh's, then the engine's), and
  // the material override its body handle reports.
  UTraceCollisionMeshUsage* ResponseOverride = nullptr;
  UObject* MaterialOverride = nullptr;
};
DECLARE_STRUCT(FGloamIAVPhysicsEntry)

struct FGloamIAVDisplaySettings {
  BYTE bAcceptsLights = 1;
  BYTE bCastShadow = 1;
  DWORD Flags = 0;
  FLOAT CullDistance = 0.f;
  FLOAT Values[2] = {0.f, 0.f};
};
DECLARE_STRUCT(FGloamIAVDisplaySettings)

// Told when an instance is shown by a spawned component.
class IGloamIAVSpawnListener {
public:
  virtual ~IGloamIAVSpawnListener() = default;
  virtual void OnIAVInstanceSpawned(UGloamIAVStaticMeshComponent* _Component, DWORD _Value) = 0;
};

struct FGloamIAVSpawnListener {
  UObject* Object = nullptr;
  DWORD Value = 0;
};
DECLARE_STRUCT(FGloamIAVSpawnListener)

struct FGloamIAVSpawnListenerList {
  TArray<FGloamIAVSpawnListener> Listeners;
};
DECLARE_STRUCT(FGloamIAVSpawnListenerList)

// One instance's rigid-body slot (cooked games): requested while the instance collides, and its
// body once made.
struct FGloamIAVBodySlot {
  UBOOL bRequested = FALSE;
  class PxRigidActor* Body = nullptr;
  // The body's record, which the physics scene tells when it releases the body with itself.
  class URB_BodyInstance* Record = nullptr;

  // The body while the scene still has it.
  PxRigidActor* GetLiveBody() const;
  // Releases a live body; forgets one the scene has released already.
  void Release();
};

class UGloamIAVComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UGloamIAVComponent, UPrimitiveComponent, 0, GloamGame)

public:
  TArray<FGloamIAVInstance> Instances;
  TArray<FGloamIAVMeshEntry> MeshEntries;
  TArray<FGloamIAVPhysicsEntry> PhysicsEntries;
  TArray<FGloamIAVDisplaySettings> DisplaySettings;
  TArray<FGloamIAVSpawnListenerList> SpawnListeners;
  // The manager's budget and distance category, 0 to 2 (GetCategory).
  BYTE Category = 0;
  // Round every instance.
  FBox InstanceBounds;
  // Batches are built only when set.
  BITFIELD bBatching : 1 = 1;
  // Set by the renderer while the proxy draws the instances itself.
  BITFIELD bRenderedThisFrame : 1 = 0;
  INT LastRenderedFrame = 0;

  // The massive IAV manager's bookkeeping.
  NOT_REFLECTED DWORD mManagerState = 0;
  NOT_REFLECTED TArray<UGloamIAVStaticMeshComponent*> mSpawnedComponents;
  NOT_REFLECTED FLOAT mSecondLastRenderTime = 0.f;
  NOT_REFLECTED INT mMarkStamp = 0;
  NOT_REFLECTED INT mSpawnGeneration = 0;
  // The stored data did not hold together (its instance tables or registry table); it shows and
  // spawns nothing.
  NOT_REFLECTED UBOOL mbDataDamaged = FALSE;
  NOT_REFLECTED FGloamIAVRenderData* mRenderData = nullptr;
  NOT_REFLECTED TArray<FGloamIAVBodySlot> mBodies;
  // One body handle per instance (kind 2), null for an instance without collision or mesh; the
  // world's collision queries consider them while the component is attached.
  NOT_REFLECTED TArray<FPhysicsObject*> mHandles;
  NOT_REFLECTED TArray<INT> mRegistryIndexes;

  // A stored category above 2 reads as 2: it indexes three lists and table entries.
  INT GetCategory() const { return Category > 2 ? 2 : Category; }
  UBOOL HasSpawnedComponents() const { return mSpawnedComponents.Num() > 0; }

  // Round the stored box.
  void UpdateBounds() override;
  // A proxy only with at least one instance.
  FPrimitiveSceneProxy* CreateSceneProxy() override;
  // An instance's material of that element at that LOD: its mesh entry's LOD override, its
  // override, else the mesh's own; null for an instance out of range.
  UMaterialInterface* GetInstanceMaterial(INT _Element, INT _LOD, INT _Instance) const;
  virtual UPhysicalMaterial* GetInstancePhysicalMaterial(INT _Instance) const;
  // The proxy's instanced flag (the instances hidden in the batch), through the rendering thread
  // ("SetInstanciatedCommand").
  void SetInstanced(UBOOL _bInstanced);
  // Mesh entries that pass the batching test get batching index 0, the others 0xFFFF.
  void AssignBatchingIndices();
  // Rounds InstanceBounds from the instances' boxes and transforms.
  void RecomputeInstanceBounds();

  // Cooked content for one renderer generation: instances of the other go, and the tables keep
  // only the entries still used.
  void StripForRendererGeneration(UBOOL _bCurrentGeneration);

  // Per-instance body slots (cooked games): one per instance, a request for each that collides.
  // Physics initialisation makes the requested bodies in the world's physics scene (none without
  // one, or while the component does not collide); termination releases them.
  void RefreshBodySlots();
  void InitComponentRBPhys(UBOOL _bFixed) override;
  void TermComponentRBPhys(UObject* _Scene) override;

  // Every instance's handle: made for one with a collidable physics entry and a mesh, refreshed
  // when it exists, destroyed otherwise.
  void RefreshHandles();
  void ReleaseHandles();
  FPhysicsObject* GetInstancePhysicsObject(INT _Index) const override;
  // The physics entry's response, then the mesh's, then the engine's first default.
  UBOOL GetInstanceChannelResponse(INT _Index, BYTE _Channel, UBOOL& _bInOutBlock, UBOOL& _bOutIgnore) const override;
  UObject* GetInstanceMaterialOverride(INT _Index) const override;
  void CreateInstanceBody(INT _Value, INT _Index) override;
  void DestroyInstanceBody(INT _Value, INT _Index) override;

  // The manager's spawn and release of the instances' components.
  void SpawnInstances(TArray<UGloamIAVStaticMeshComponent*>& _Pool, INT _Generation);
  void ReleaseInstances(TArray<UGloamIAVStaticMeshComponent*>& _Released, INT _CurrentGeneration);

  void Serialize(FArchive& _Ar) override;
  // Registers the instances and drops those that cannot be shown (no mesh, an index past its table).
  void PostLoad() override;
  void AddReferencedObjects(TArray<UObject*>& _ObjectArray) override;
  void BeginDestroy() override;

protected:
  void Attach() override;
  void Detach() override;

private:
  UBOOL IsInstanceValid(const FGloamIAVInstance& _Instance) const;
  void RegisterHandles(UBOOL _bRegister);
};

// An IAV instance's body handle (kind 2): placed by the instance's record, flagged from its
// physics entry and the component; and brought up to date from them.
FPhysicsObject* InitIAVHandle(FPhysicsObject& _Handle, UGloamIAVComponent* _Component, FGloamIAVInstance& _Instance,
                              URB_BodySetup* _BodySetup, UStaticMesh* _StaticMesh, INT _Index);
void RefreshIAVHandle(FPhysicsObject& _Handle);

// A pooled component that shows one IAV instance.
class UGloamIAVStaticMeshComponent : public UStaticMeshComponent {
  DECLARE_CLASS(UGloamIAVStaticMeshComponent, UStaticMeshComponent, CLASS_Transient, GloamGame)

public:
  NOT_REFLECTED TArray<FStaticMeshComponentLODInfo>* mInstanceLODData = nullptr;
  NOT_REFLECTED AGloamIAVActor* mIAVActor = nullptr;

  // Gone when its IAV actor is.
  UBOOL IsPendingKillOrActorGone() const;
  UBOOL IsValidComponent() const override { return !IsPendingKillOrActorGone(); }
  // The IAV component's instance bodies stand for its own in cooked games.
  void InitComponentRBPhys(UBOOL _bFixed) override;
  void TermComponentRBPhys(UObject* _Scene) override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
  // Back to its pooled state.
  void ResetForPool();
};

// What the actor's components draw with; released through the rendering thread.
class FGloamIAVRenderData {
public:
  void BeginInit();
  void BeginRelease();
  UBOOL IsReleased() const;
  UBOOL IsInitialized() const { return mbInitialized; }

private:
  UBOOL mbInitialized = FALSE;
  UBOOL mbReleaseStarted = FALSE;
  // Passed once the rendering thread has done with it.
  class FRenderCommandFence* mFence = nullptr;

public:
  ~FGloamIAVRenderData();
};

class AGloamIAVActor : public AActor {
  DECLARE_CLASS(AGloamIAVActor, AActor, CLASS_Placeable, GloamGame)

public:
  // The first of IAVComponents, made with the actor.
  UGloamIAVComponent* IAVComponent = nullptr;
  // Every IAV component of the actor (kept with IAVComponent first by SyncIAVComponents).
  TArray<UGloamIAVComponent*> IAVComponents;
  // Lights whose influence is below it do not light the instances.
  FLOAT LightInteractionThreshold = 0.f;
  // Drawn instead of the meshes' materials when set.
  UMaterialInterface* OverrideMaterial = nullptr;
  // IAVACTOR_*.
  DWORD mFlags = IAVACTOR_Enabled | IAVACTOR_Built;
  // Editor scratch lists, emptied before saving.
  NOT_REFLECTED TArray<UObject*> mScratchSources;
  NOT_REFLECTED TArray<INT> mScratchIndexes;
  NOT_REFLECTED FGloamIAVRenderData* mRenderData = nullptr;

  AGloamIAVActor();
  UBOOL IsEnabled() const { return (mFlags & IAVACTOR_Enabled) != 0; }
  UBOOL IsBuilt() const { return (mFlags & IAVACTOR_Built) != 0; }

  void SyncIAVComponents();
  void Spawned() override;
  void PostLoad() override;
  // Joins the massive IAV manager (JoinGameManagers), and asks for "MIAV NEEDS TO BE REBUILT" when
  // not built.
  void PostBeginPlay() override;
  // An enabled actor joins the massive IAV manager.
  void JoinGameManagers() override;
  void PostScriptDestroyed() override;
  void BeginDestroy() override;
  void FinishDestroy() override;
  UBOOL IsReadyForFinishDestroy() const;
  // The editor's clean-up before saving: components missing, pending kill or empty go.
  void PreSave() override;

private:
  void LeaveManager();
};
