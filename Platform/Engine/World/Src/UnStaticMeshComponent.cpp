// Static meshes, their components and the actors that place them in levels.
#include "UnStaticMeshComponent.h"

#include "UnClassBuilder.h"
#include "UnMaterial.h"
#include "UnPhysMaterial.h"

IMPLEMENT_CLASS(UStaticMeshSocket) {
  PROPERTY(SocketName, CPF_Edit);
  PROPERTY(RelativeLocation, CPF_Edit);
  PROPERTY(RelativeRotation, CPF_Edit);
  PROPERTY(RelativeScale, CPF_Edit);
}

UBOOL UStaticMeshSocket::GetSocketMatrix(FMatrix& OutMatrix, const UStaticMeshComponent* MeshComp) const {
  if (!MeshComp || !MeshComp->StaticMesh) return FALSE;
  OutMatrix = FScaleRotationTranslationMatrix(RelativeScale, RelativeRotation, RelativeLocation);
  return TRUE;
}

IMPLEMENT_CLASS(UStaticMesh) {
  PROPERTY(Sockets, CPF_Edit);
  PROPERTY(SurfacePhysMaterials, CPF_Edit);
  PROPERTY_BOOL(bNoVisibilityBlock, CPF_Edit);
  PROPERTY(CollisionBoxes, CPF_Edit);
  PROPERTY(Materials, CPF_Edit);
}

FBox UStaticMesh::GetRenderBounds() const {
  if (LODModels.Num() == 0 || LODModels(0).Positions.Num() == 0) return GetBounds();
  FBox Box(LODModels(0).Positions(0), LODModels(0).Positions(0));
  for (const FVector& Position : LODModels(0).Positions) Box += Position;
  return Box;
}

UStaticMeshSocket* UStaticMesh::FindSocket(FName InSocketName) const {
  for (UStaticMeshSocket* Socket : Sockets) {
    if (Socket && Socket->SocketName == InSocketName) return Socket;
  }
  return nullptr;
}

UStaticMeshSocket* UStaticMeshComponent::GetSocketByName(FName InSocketName) const {
  return StaticMesh ? StaticMesh->FindSocket(InSocketName) : nullptr;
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
