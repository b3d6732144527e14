// Static meshes: a mesh asset whose collision is a triangle mesh with surfaces (the same triangles
// and checks as level geometry), the component that places one, and the actor that stands one in a
// level as part of its geometry.
#pragma once

#include "UnActor.h"
#include "UnCollisionShapes.h"
#include "UnPrimitiveComponent.h"

class UMaterialInterface;
class UStaticMeshComponent;

// One level of detail of a static mesh as the renderer draws it: vertex streams and a triangle
// list. Tangents are unit vectors; UVs holds NumTexCoords sets of one pair per vertex.
struct FStaticMeshLODModel {
  TArray<FVector> Positions;
  TArray<FVector> TangentX;
  TArray<FVector> TangentZ;
  TArray<FVector2D> UVs[2];
  INT NumTexCoords = 1;
  TArray<INT> Indices;

  INT GetNumVertices() const { return Positions.Num(); }
  INT GetNumTriangles() const { return Indices.Num() / 3; }
};

// A named place on a static mesh, relative to the mesh.
class UStaticMeshSocket : public UObject {
  DECLARE_CLASS(UStaticMeshSocket, UObject, 0, Engine)

public:
  FName SocketName;
  FVector RelativeLocation;
  FRotator RelativeRotation;
  FVector RelativeScale = FVector(1.f, 1.f, 1.f);

  // The socket's place relative to the component's mesh; FALSE without a component that shows a
  // mesh.
  UBOOL GetSocketMatrix(FMatrix& OutMatrix, const UStaticMeshComponent* MeshComp) const;
};
class ULODPolicy;
class URB_BodySetup;
class UTraceCollisionMeshUsage;
class UGuidanceMaterial;

// What a static mesh stands for: its category decides its collision handling (level impostors get
// no default LOD policy) and where its memory lives.
enum EStaticMeshCategory : BYTE {
  SMCAT_Default = 0,
  SMCAT_LevelImpostor = 1,
  SMCAT_FakeBackground_Sky_Water = 2,
  SMCAT_MAX = 3,
};
DECLARE_ENUM(EStaticMeshCategory)

// Game additions: the mesh's Phong tessellation, its override bounds and its LOD descriptions.
struct FPhongTesselationParam {
  FLOAT Intensity = 0.f;
  FLOAT Subdivision = 0.f;
  FLOAT BackfaceCulling = 0.f;
};
DECLARE_STRUCT(FPhongTesselationParam)

struct FSMBoundingBox {
  FLOAT CenterX = 0.f;
  FLOAT CenterY = 0.f;
  FLOAT CenterZ = 0.f;
  FLOAT ExtentX = 0.f;
  FLOAT ExtentY = 0.f;
  FLOAT ExtentZ = 0.f;
};
DECLARE_STRUCT(FSMBoundingBox)

struct FStaticMeshRenderData {
  INT NumVertices = 0;
};
DECLARE_STRUCT(FStaticMeshRenderData)

struct FStaticMeshLODElement {
  UMaterialInterface* Material = nullptr;
  BITFIELD bEnableShadowCasting : 1 = 1;
  BITFIELD bEnableCollision : 1 = 1;
};
DECLARE_STRUCT(FStaticMeshLODElement)

struct FStaticMeshLODInfo {
  FLOAT LightmapResolutionScale = 1.f;  // deprecated
  BITFIELD ForceVertexLighting : 1 = 0;
  TArray<FStaticMeshLODElement> Elements;
};
DECLARE_STRUCT(FStaticMeshLODInfo)

// Game additions: what fire needs of one triangle of the most detailed level (index order): the
// mean of its corners, its unit normal, the lengths of its edges (corner 0 to 1, 1 to 2, 2 to 0)
// and its area.
struct FStaticMeshFireTriangle {
  FVector Centroid;
  FVector Normal;
  FLOAT Edge01 = 0.f;
  FLOAT Edge12 = 0.f;
  FLOAT Edge20 = 0.f;
  FLOAT Area = 0.f;
};
DECLARE_STRUCT(FStaticMeshFireTriangle)

// Game additions: a named place on the mesh, in its own space.
struct FStaticMeshNamedPoint {
  FString Name;
  FVector Position;
};
DECLARE_STRUCT(FStaticMeshNamedPoint)

class UStaticMesh : public UObject {
  DECLARE_CLASS(UStaticMesh, UObject, 0, Engine)

public:
  TArray<UStaticMeshSocket*> Sockets;

  // The physical material of each surface index the triangles use.
  TArray<UPhysicalMaterial*> SurfacePhysMaterials;
  // Sight lines (TRACE_Visible) pass through it.
  BITFIELD bNoVisibilityBlock : 1 = 0;
  // Collision boxes as content describes the mesh: PostLoad adds them to CollisionMesh (surface
  // 0), builds it and gives the mesh a body set-up of the same boxes.
  TArray<FBox> CollisionBoxes;

  // What the renderer draws: its levels of detail (most detailed first) and their materials.
  NOT_REFLECTED TArray<FStaticMeshLODModel> LODModels;
  TArray<UMaterialInterface*> Materials;

  // Objects other systems made for this mesh and nothing else refers to (its climbing guidance):
  // they live as long as it does.
  NOT_REFLECTED TArray<UObject*> AttachedData;

  // Collision triangles in the mesh's own space. Built meshes check faster; a mesh changed after it
  // is placed takes effect when its components update their collision.
  FCollisionTriangleMesh CollisionMesh;

  // The twelve triangles of a box, fronts out.
  void AddBox(const FBox& Box, WORD SurfaceIndex = 0, WORD Flags = 0) {
    CollisionMesh.AddBox(Box, SurfaceIndex, Flags);
  }
  void Build() { CollisionMesh.Build(); }
  // Without a body set-up of its own, the mesh's simple collision becomes its CollisionBoxes, so
  // that what reads only simple collision (shape checks, simple line and box checks, bodies) sees
  // what its triangles show.
  void BuildBodySetupFromCollisionBoxes();
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
  // Whether it has a per-triangle collision tree.
  UBOOL HasCollisionTriangles() const { return CollisionMesh.GetNumTriangles() > 0; }
  FBox GetBounds() const { return CollisionMesh.GetBounds(); }
  // The box of the most detailed level's vertices; the collision's without render data.
  FBox GetRenderBounds() const;
  // Null for a surface index without a material.
  UPhysicalMaterial* GetSurfacePhysMaterial(INT SurfaceIndex) const;
  // The first socket of that name; null without one.
  UStaticMeshSocket* FindSocket(FName InSocketName) const;
  void PostLoad() override;

  // Game additions (Engine/).
  // Line and box queries test the simple collision (the body set-up) instead of the triangles.
  BITFIELD UseSimpleLineCollision : 1 = 1;
  BITFIELD UseSimpleBoxCollision : 1 = 1;
  BITFIELD UseSimpleRigidBodyCollision : 1 = 1;
  BITFIELD UseFullPrecisionUVs : 1 = 0;
  BITFIELD bUsedForInstancing : 1 = 0;
  // It takes part in sound propagation.
  BITFIELD bUsedForPropagation : 1 = 0;
  BITFIELD bUseMaximumStreamingTexelRatio : 1 = 0;
  BITFIELD bPartitionForEdgeGeometry : 1 = 1;
  BITFIELD bCanBecomeDynamic : 1 = 0;
  BITFIELD bUseDefaultBlackVertexColor : 1 = 0;
  BITFIELD bDoNotOverridePhysicalMaterial : 1 = 0;
  FPhongTesselationParam Phong;
  BITFIELD bCanBeBaseForPawns : 1 = 1;
  BITFIELD bCanStepUpOn : 1 = 1;
  BYTE Category = SMCAT_Default;
  // Which LOD answers visual-mesh collision queries, and the index within it.
  BYTE kDOPLODLevel = 0;
  BYTE kDOPLODIndex = 0;
  INT LightMapResolutionLDQuality = 0;
  FLOAT LightmapBudgetScale = 1.f;
  INT LightMapCoordinateIndex = 0;
  ULODPolicy* LODPolicy = nullptr;
  TArray<UGuidanceMaterial*> GuidanceNodeMaterials;
  TArray<UGuidanceMaterial*> GuidanceEdgeMaterials;
  TArray<UGuidanceMaterial*> GuidanceSurfaceMaterials;
  UTraceCollisionMeshUsage* TraceCollisionMeshUsage = nullptr;
  TArray<FStaticMeshLODInfo> LODInfo;
  // The simple collision; null: none.
  URB_BodySetup* BodySetup = nullptr;
  BITFIELD bOverrideBounds : 1 = 0;
  FSMBoundingBox BoundingBox;
  FString SourceFilePath;
  FString SourceFileTimestamp;
  // Its level-of-detail count: its LOD descriptions, at least one.
  INT GetNumLODs() const { return Max(LODInfo.Num(), 1); }
  // The triangles the renderer draws at that level of detail; 0 for a level the mesh lacks.
  INT GetLODTriangleCount(INT LODIndex) const {
    return LODModels.IsValidIndex(LODIndex) ? LODModels(LODIndex).GetNumTriangles() : 0;
  }
  SCRIPT_NATIVE(INT, GetLOD0TriangleCount, ())
  SCRIPT_NATIVE(INT, GetLOD1TriangleCount, ())
  SCRIPT_NATIVE(INT, GetLOD2TriangleCount, ())
  SCRIPT_NATIVE(INT, GetLOD3TriangleCount, ())
  // The editor's tool tip of a property, from the "UnrealEd" localisation; empty for none.
  static FString GetPropertyToolTip(const TCHAR* PropertyName);

  // Game additions (Engine/Src/StaticMeshFireData.cpp): the fire data of the most detailed level,
  // built by the editor and kept with the mesh: one record per triangle, and per vertex the next
  // vertex of its ring (the vertices within 1 unit of it on every axis; a lone vertex names
  // itself). The game only uses it while it still matches the level.
  BITFIELD bFireDataBuilt : 1 = 0;
  TArray<FStaticMeshFireTriangle> FireTriangles;
  TArray<INT> FireRingLinks;
  TArray<FStaticMeshNamedPoint> NamedPoints;
  // Boxes whose faces give the most detailed level when content has no other render data, each
  // face cut into that many strips a side.
  TArray<FBox> RenderBoxes;
  INT RenderBoxSubdivisions = 1;
  // Builds the fire data from the level and marks the mesh changed.
  void BuildFireData();
  // The data does not describe the level (never built, other counts, a level that fails its check).
  UBOOL IsFireDataStale() const;
  // The level's vertex buffer is usable: vertices, whole triangles, indices in range, finite
  // positions.
  UBOOL IsFireVertexBufferValid() const;
  // The next vertex of the ring; a link outside the vertices names the vertex itself.
  INT GetFireRingNext(INT VertexIndex) const {
    const INT Next = FireRingLinks.IsValidIndex(VertexIndex) ? FireRingLinks(VertexIndex) : VertexIndex;
    return Next >= 0 && Next < FireRingLinks.Num() ? Next : VertexIndex;
  }
  // The positions of the named points whose names contain the text, in order.
  void GetNamedPointPositions(const TCHAR* Substring, TArray<FVector>& OutPositions) const;
  // The level made of RenderBoxes (faces outwards, four vertices a quad).
  void BuildRenderBoxes();
};

// Game additions: what a static mesh component saves of itself for a level record (its place in
// its actor, which a rigid body changes, and whether it is hidden).
struct FStaticMeshComponentStateRecord {
  FVector Translation;
  FRotator Rotation;
  FVector Scale3D = FVector(1.f, 1.f, 1.f);
  BITFIELD bHiddenGame : 1 = 0;
};
DECLARE_STRUCT(FStaticMeshComponentStateRecord)

class UStaticMeshComponent : public UMeshComponent {
  DECLARE_CLASS(UStaticMeshComponent, UMeshComponent, 0, Engine)

public:
  UStaticMesh* StaticMesh = nullptr;

  // Its mesh's socket of that name; null without a mesh or such a socket.
  UStaticMeshSocket* GetSocketByName(FName InSocketName) const;

  // Changes the mesh and the collision with it. FALSE when it is the same mesh.
  UBOOL SetStaticMesh(UStaticMesh* NewMesh);

  UBOOL GetCollisionShape(FCollisionShape& OutShape) const override;
  // Game addition: its body set-up's elements as convex shapes (Engine/Src/GJKGeomPrimitives.cpp).
  void GetGJKGeoms(FMemStack& Mem, TArray<FGJKGeom*>& Shapes, DWORD TraceFlags, BYTE Channel) override;
  void UpdateBounds() override;
  // The override, else the material of the surface hit.
  UPhysicalMaterial* GetHitPhysMaterial(const FCheckResult& Hit) const override;
  UBOOL IsCollisionDataPendingKill() const override;

  // Game additions.
  // Its built lighting per level of detail, and the second set the build keeps.
  TArray<FStaticMeshComponentLODInfo> LODData;
  TArray<FStaticMeshComponentLODInfo> LODDataSecond;
  // The mesh belongs to the city hub (its level's information says so).
  BITFIELD bCityHubMesh : 1 = 0;
  // The full name of its mesh, recorded in the editor so that a missing mesh can be reported (or
  // the report itself, for a placeholder).
  FString MeshFullName;
  // Its own LOD policy; null: the mesh's, else the engine's default.
  ULODPolicy* mLODPolicy = nullptr;
  // The policy it goes by: its own, its mesh's, else the engine's default (none for a level
  // impostor).
  ULODPolicy* GetLODPolicy() const;
  // In the editor, outside play: a missing mesh (or the placeholder) is loaded again by the name
  // it had; when that fails the placeholder stands in, MeshFullName marked "**BadRef**".
  void RestoreMissingMesh();
  void PostLoad() override;

protected:
  // Remembers the mesh's name in the editor before the engine's attach steps.
  void Attach() override;

public:
  // Game additions (Engine/Src/StaticMeshFireData.cpp): the per-instance vertex colours of the most
  // detailed level (one colour per vertex), the mark that the renderer must take them, and the two
  // flags of fire painting. The editor leaves them; a burning mesh replaces them every frame, so
  // they hold the fire as it was last painted. RenderColorUpdates counts the replacements.
  TArray<FColor> InstanceVertexColors;
  BITFIELD bInstanceColorsNeedUpdate : 1 = 0;
  BITFIELD bFireColors : 1 = 0;
  BITFIELD bFireDiagnostics : 1 = 0;
  NOT_REFLECTED INT RenderColorUpdates = 0;
  NOT_REFLECTED UBOOL bColorUpdateEnqueued = FALSE;
  // Replaces the colours of the most detailed level on the rendering thread
  // ("UpdatePrimitiveColorsCmd"), at once without one.
  void UpdateInstanceVertexColors(const FColor* Colors, INT Count);
  // The colours once every replacement sent has arrived.
  const TArray<FColor>& GetInstanceVertexColors();
  // Waits for a colour command still on its way to it.
  void BeginDestroy() override;

  // A mesh that takes part in rigid-body physics may have moved: it has state to save.
  UBOOL HasStateToSave() const { return BlockRigidBody; }
  void SaveState(FStaticMeshComponentStateRecord& OutRecord) const;
  void LoadState(const FStaticMeshComponentStateRecord& Record);
};

// A static mesh placed in a level: part of its geometry (bWorldGeometry), static, blocking.
class AStaticMeshActor : public AActor {
  DECLARE_CLASS(AStaticMeshActor, AActor, CLASS_Placeable, Engine)

public:
  UStaticMeshComponent* StaticMeshComponent = nullptr;

  AStaticMeshActor();

  // Game additions (Engine/Src/ActorRecords.cpp): its records are its component's mesh records
  // (persistent and checkpoint alike); without a component it keeps nothing.
  SCRIPT_NATIVE(UBOOL, ShouldSaveForPersistency, ())
  SCRIPT_NATIVE(UBOOL, ShouldSaveForCheckpoint, ())
  SCRIPT_NATIVE(void, CreatePersistentRecord, (FMeshComponentPersistentRecord & Record))
  SCRIPT_NATIVE(void, ApplyPersistentRecord, (FMeshComponentPersistentRecord & Record))
  SCRIPT_NATIVE(void, CreateCheckpointRecord, (FMeshComponentPersistentRecord & Record))
  SCRIPT_NATIVE(void, ApplyCheckpointRecord, (FMeshComponentPersistentRecord & Record))
  // A mesh hidden in game that does not cast shadows: the actor stands for nothing the player sees.
  virtual UBOOL IsHiddenShadowlessMesh() const;
  // How often the editor changed it: each edit move and each change of a named property.
  BYTE EditCounter = 0;
  void PostEditMove(UBOOL bFinished) override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  UBOOL MayRecord() const override { return TRUE; }
};

// A static mesh spawned and moved at run time (thrown objects, projectiles): not part of the level's
// geometry, and it may be placed with a different mesh than its archetype's.
class ADynamicSMActor : public AActor {
  DECLARE_CLASS(ADynamicSMActor, AActor, 0, Engine)

public:
  UStaticMeshComponent* StaticMeshComponent = nullptr;
  // The material instance its mesh draws with, whose parameters gameplay drives; none by default.
  UMaterialInterface* MaterialInstance = nullptr;

  ADynamicSMActor();
};

// Game additions: an interp actor's mesh record (the leading words are its script side's).
struct FInterpActorMeshRecord {
  INT ScriptWords[8] = {};
  FMeshComponentPersistentRecord MeshComponentRecord;
};
DECLARE_STRUCT(FInterpActorMeshRecord)

// A mesh that level scripts move along their tracks (Matinee): movable, and the actors riding on it
// move with it.
class AInterpActor : public AActor {
  DECLARE_CLASS(AInterpActor, AActor, CLASS_Placeable, Engine)

public:
  UStaticMeshComponent* StaticMeshComponent = nullptr;
  // Game addition: pawns its mesh overlaps after a driven move get out of its way.
  BITFIELD bCheckPawnOverlap : 1 = 0;

  AInterpActor();

  // Game additions (Engine/Src/ActorRecords.cpp): the mesh part of its records, for its script
  // side's records.
  SCRIPT_NATIVE(void, CreateMeshPersistentRecord, (FInterpActorMeshRecord & Record))
  SCRIPT_NATIVE(void, ApplyMeshPersistentRecord, (FInterpActorMeshRecord & Record))
};
