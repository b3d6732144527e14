// Static meshes: a mesh asset whose collision is a triangle mesh with surfaces (the same triangles
// and checks as level geometry), the component that places one, and the actor that stands one in a
// level as part of its geometry.
#pragma once

#include "UnActor.h"
#include "UnCollisionShapes.h"
#include "UnPrimitiveComponent.h"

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

class UStaticMesh : public UObject {
  DECLARE_CLASS(UStaticMesh, UObject, 0, Engine)

public:
  // The physical material of each surface index the triangles use.
  TArray<UPhysicalMaterial*> SurfacePhysMaterials;
  // Sight lines (TRACE_Visible) pass through it.
  BITFIELD bNoVisibilityBlock : 1 = 0;
  // Collision boxes as content describes the mesh: PostLoad adds them to CollisionMesh (surface
  // 0) and builds it.
  TArray<FBox> CollisionBoxes;

  // Collision triangles in the mesh's own space. Built meshes check faster; a mesh changed after it
  // is placed takes effect when its components update their collision.
  FCollisionTriangleMesh CollisionMesh;

  // The twelve triangles of a box, fronts out.
  void AddBox(const FBox& Box, WORD SurfaceIndex = 0, WORD Flags = 0) {
    CollisionMesh.AddBox(Box, SurfaceIndex, Flags);
  }
  void Build() { CollisionMesh.Build(); }
  // Whether it has a per-triangle collision tree.
  UBOOL HasCollisionTriangles() const { return CollisionMesh.GetNumTriangles() > 0; }
  FBox GetBounds() const { return CollisionMesh.GetBounds(); }
  // Null for a surface index without a material.
  UPhysicalMaterial* GetSurfacePhysMaterial(INT SurfaceIndex) const;
  void PostLoad() override;

  // Game additions (Engine/).
  // Line and box queries test the simple collision (the body set-up) instead of the triangles.
  BITFIELD UseSimpleLineCollision : 1 = 1;
  BITFIELD UseSimpleBoxCollision : 1 = 1;
  BITFIELD UseSimpleRigidBodyCollision : 1 = 1;
  BITFIELD bUsedForPropagation : 1 = 0;
  BITFIELD bCanBeBaseForPawns : 1 = 1;
  BITFIELD bCanStepUpOn : 1 = 1;
  BYTE Category = SMCAT_Default;
  ULODPolicy* LODPolicy = nullptr;
  TArray<UGuidanceMaterial*> GuidanceNodeMaterials;
  TArray<UGuidanceMaterial*> GuidanceEdgeMaterials;
  TArray<UGuidanceMaterial*> GuidanceSurfaceMaterials;
  UTraceCollisionMeshUsage* TraceCollisionMeshUsage = nullptr;
  // The simple collision; null: none.
  URB_BodySetup* BodySetup = nullptr;
  // Its level-of-detail count (a headless mesh has one).
  INT GetNumLODs() const { return 1; }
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

class UStaticMeshComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UStaticMeshComponent, UPrimitiveComponent, 0, Engine)

public:
  UStaticMesh* StaticMesh = nullptr;

  // Changes the mesh and the collision with it. FALSE when it is the same mesh.
  UBOOL SetStaticMesh(UStaticMesh* NewMesh);

  UBOOL GetCollisionShape(FCollisionShape& OutShape) const override;
  void UpdateBounds() override;
  // The override, else the material of the surface hit.
  UPhysicalMaterial* GetHitPhysMaterial(const FCheckResult& Hit) const override;
  UBOOL IsCollisionDataPendingKill() const override;

  // Game additions.
  // The mesh belongs to the city hub (its level's information says so).
  BITFIELD bCityHubMesh : 1 = 0;
  // The full name of its mesh, recorded in the editor so that a missing mesh can be reported (or
  // the report itself, for a placeholder).
  FString mStaticMeshFullName;
  // Its own LOD policy; null: the mesh's, else the engine's default.
  ULODPolicy* mLODPolicy = nullptr;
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
};

// A mesh that level scripts move along their tracks (Matinee): movable, and the actors riding on it
// move with it.
class AInterpActor : public AActor {
  DECLARE_CLASS(AInterpActor, AActor, CLASS_Placeable, Engine)

public:
  UStaticMeshComponent* StaticMeshComponent = nullptr;

  AInterpActor();
};
