// Static meshes, their components and the actors that place them in levels.
#include "UnStaticMeshComponent.h"

#include "UnClassBuilder.h"
#include "UnPhysMaterial.h"
#include "UnPhysicsAsset.h"

IMPLEMENT_ENUM(EStaticMeshCategory, Engine, "SMCAT_Default", "SMCAT_LevelImpostor", "SMCAT_FakeBackground_Sky_Water",
               "SMCAT_MAX")

IMPLEMENT_CLASS(UStaticMesh) {
  PROPERTY(SurfacePhysMaterials, CPF_Edit);
  PROPERTY_BOOL(bNoVisibilityBlock, CPF_Edit);
  PROPERTY(CollisionBoxes, CPF_Edit);
  // Game additions.
  PROPERTY_BOOL(UseSimpleLineCollision, CPF_Edit);
  PROPERTY_BOOL(UseSimpleBoxCollision, CPF_Edit);
  PROPERTY_BOOL(UseSimpleRigidBodyCollision, CPF_Edit);
  PROPERTY_BOOL(bUsedForPropagation, CPF_Edit);
  PROPERTY_BOOL(bCanBeBaseForPawns, CPF_Edit);
  PROPERTY_BOOL(bCanStepUpOn, CPF_Edit);
  PROPERTY_ENUM(Category, EStaticMeshCategory, CPF_Edit);
  PROPERTY_FORWARD(LODPolicy, ULODPolicy, CPF_Edit);
  PROPERTY_FORWARD(GuidanceNodeMaterials, UGuidanceMaterial, CPF_Edit);
  PROPERTY_FORWARD(GuidanceEdgeMaterials, UGuidanceMaterial, CPF_Edit);
  PROPERTY_FORWARD(GuidanceSurfaceMaterials, UGuidanceMaterial, CPF_Edit);
  PROPERTY_FORWARD(TraceCollisionMeshUsage, UTraceCollisionMeshUsage, CPF_Edit);
  PROPERTY(BodySetup, CPF_Edit);
}

UPhysicalMaterial* UStaticMesh::GetSurfacePhysMaterial(INT SurfaceIndex) const {
  return SurfacePhysMaterials.IsValidIndex(SurfaceIndex) ? SurfacePhysMaterials[SurfaceIndex] : nullptr;
}

void UStaticMesh::PostLoad() {
  Super::PostLoad();
  if (CollisionBoxes.Num() == 0) return;
  for (const FBox& Box : CollisionBoxes) AddBox(Box);
  Build();
}

IMPLEMENT_STRUCT(FStaticMeshComponentStateRecord, Engine) {
  PROPERTY(Translation);
  PROPERTY(Rotation);
  PROPERTY(Scale3D);
  PROPERTY_BOOL(bHiddenGame);
}

void UStaticMeshComponent::SaveState(FStaticMeshComponentStateRecord& OutRecord) const {
  OutRecord.Translation = Translation;
  OutRecord.Rotation = Rotation;
  OutRecord.Scale3D = Scale3D;
  OutRecord.bHiddenGame = HiddenGame;
}

void UStaticMeshComponent::LoadState(const FStaticMeshComponentStateRecord& Record) {
  SetTranslation(Record.Translation);
  SetRotation(Record.Rotation);
  Scale3D = Record.Scale3D;
  SetHiddenGame(Record.bHiddenGame);
}

IMPLEMENT_CLASS(UStaticMeshComponent) {
  PROPERTY(StaticMesh, CPF_Edit);
  // Game additions.
  PROPERTY_BOOL(bCityHubMesh);
  PROPERTY(mStaticMeshFullName);
  PROPERTY_FORWARD(mLODPolicy, ULODPolicy);
}

UBOOL UStaticMeshComponent::SetStaticMesh(UStaticMesh* NewMesh) {
  if (NewMesh == StaticMesh) return FALSE;
  StaticMesh = NewMesh;
  if (IsAttached()) {
    UpdateBounds();
    UpdateCollision();
  }
  return TRUE;
}

UBOOL UStaticMeshComponent::GetCollisionShape(FCollisionShape& OutShape) const {
  if (!StaticMesh || StaticMesh->IsPendingKill() || StaticMesh->CollisionMesh.GetNumTriangles() == 0) return FALSE;
  OutShape = FCollisionShape::MakeTriangleMesh(StaticMesh->CollisionMesh, LocalToWorld);
  return OutShape.GetType() != FCollisionShape::Type_None;
}

void UStaticMeshComponent::UpdateBounds() {
  if (StaticMesh && StaticMesh->GetBounds().IsValid) {
    Bounds = FBoxSphereBounds(StaticMesh->GetBounds().TransformBy(LocalToWorld));
  } else {
    Super::UpdateBounds();
  }
}

UPhysicalMaterial* UStaticMeshComponent::GetHitPhysMaterial(const FCheckResult& Hit) const {
  if (PhysMaterialOverride) return PhysMaterialOverride;
  return StaticMesh ? StaticMesh->GetSurfacePhysMaterial(Hit.SurfaceIndex) : nullptr;
}

UBOOL UStaticMeshComponent::IsCollisionDataPendingKill() const { return StaticMesh && StaticMesh->IsPendingKill(); }

IMPLEMENT_CLASS(AStaticMeshActor) { PROPERTY(StaticMeshComponent, CPF_Edit | CPF_EditConst); }
IMPLEMENT_CLASS(AInterpActor) { PROPERTY(StaticMeshComponent, CPF_Edit | CPF_EditConst); }

AStaticMeshActor::AStaticMeshActor() {
  StaticMeshComponent = CreateComponent<UStaticMeshComponent>(TEXT("StaticMeshComponent0"));
  Components.AddItem(StaticMeshComponent);
  CollisionComponent = StaticMeshComponent;
  bStatic = 1;
  bWorldGeometry = 1;
  bMovable = 0;
  bCollideActors = 1;
  bBlockActors = 1;
}

AInterpActor::AInterpActor() {
  StaticMeshComponent = CreateComponent<UStaticMeshComponent>(TEXT("StaticMeshComponent0"));
  Components.AddItem(StaticMeshComponent);
  CollisionComponent = StaticMeshComponent;
  bCollideActors = 1;
  bBlockActors = 1;
}
