// Skeletal-mesh actors.
#include "UnSkeletalMeshActor.h"

#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_STRUCT(FSkeletalMeshActorPersistentRecord, Engine) {
  PROPERTY(Flags);
  PROPERTY(Location);
  PROPERTY(Rotation);
  PROPERTY_INT(ExtraBlock0);
  PROPERTY_INT(ExtraBlock1);
  PROPERTY(SkeletalMeshComponentRecord);
  PROPERTY(SkeletalMeshPath);
  PROPERTY(PhysicsAssetPath);
  PROPERTY(SpawnedBoneTransforms);
  PROPERTY(SpawnFlags);
}

IMPLEMENT_CLASS(ASkeletalMeshActor) {
  PROPERTY(SkeletalMeshComponent, CPF_Edit | CPF_EditConst);
  // Game additions: one structure serves level records and checkpoints.
  PROPERTY_BOOL(bCheckpointPlacement);
  INNER_STRUCT(PersistentRecord, FSkeletalMeshActorPersistentRecord);
  INNER_STRUCT(CheckpointRecord, FSkeletalMeshActorPersistentRecord);
  NATIVE(ShouldSaveForPersistency);
  NATIVE(ShouldSaveForCheckpoint);
  NATIVE(CreatePersistentRecord);
  NATIVE(ApplyPersistentRecord);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
}

IMPLEMENT_CLASS(ASkeletalMeshActorMAT) {}

IMPLEMENT_CLASS(ASkeletalMeshActorSpawnable) {
  // Game additions.
  PROPERTY_BOOL(bKeepSpawnedPose, CPF_Edit);
}

ASkeletalMeshActor::ASkeletalMeshActor() : ASkeletalMeshActor(USkeletalMeshComponent::StaticClass()) {}

// The caller picks the mesh component's class; the default constructor delegates here with
// USkeletalMeshComponent.
ASkeletalMeshActor::ASkeletalMeshActor(UClass* MeshComponentClass) {
  SkeletalMeshComponent =
      Cast<USkeletalMeshComponent>(CreateComponentObject(MeshComponentClass, FName(TEXT("SkeletalMeshComponent0"))));
  Components.AddItem(SkeletalMeshComponent);
  // The component in the actor's list is also the one it collides with; both hold the same object.
  CollisionComponent = SkeletalMeshComponent;
  bCollideActors = 1;
  bBlockActors = 1;
}

// While the flag is set, UpdateCloth doesn't suspend the cloth however long the mesh goes
// unrendered; MAT_FinishAnimControl gives that up again.
void ASkeletalMeshActor::MAT_BeginAnimControl(UInterpGroup* /*InInterpGroup*/) {
  if (SkeletalMeshComponent) SkeletalMeshComponent->bClothKeepSimulating = TRUE;
}

void ASkeletalMeshActor::MAT_FinishAnimControl(UInterpGroup* /*InInterpGroup*/) {
  if (SkeletalMeshComponent) SkeletalMeshComponent->bClothKeepSimulating = FALSE;
}

void ASkeletalMeshActor::PreviewBeginAnimControl(UInterpGroup* InInterpGroup) {
  MAT_BeginAnimControl(InInterpGroup);
  USkeletalMeshComponent* Component = SkeletalMeshComponent;
  if (!Component) return;
  // A forced update: posed now, whether the view sees the mesh or not.
  const UBOOL bUpdateWhenNotRendered = Component->bUpdateSkelWhenNotRendered;
  // Without this, UpdateAnimation returns before recording a pose for a mesh whose last view test
  // failed.
  Component->bUpdateSkelWhenNotRendered = 1;
  // Zero seconds are passed, so the animation is posed without being advanced; FinishAnimation
  // then takes the pose in this call instead of at the next update.
  Component->UpdateAnimation(0.f);
  Component->FinishAnimation();
  // FinishAnimation returns early when no job had a result, so the bone matrices are rebuilt here
  // in either case.
  if (Component->SkeletalMesh) Component->RefreshBoneTransforms();
  Component->bUpdateSkelWhenNotRendered = bUpdateWhenNotRendered;
}

void ASkeletalMeshActorMAT::PreviewBeginAnimControl(UInterpGroup* InInterpGroup) {
  // The tree is set up before the base call, because that call already poses the mesh through it.
  if (SkeletalMeshComponent) SkeletalMeshComponent->InitAnimTree();
  Super::PreviewBeginAnimControl(InInterpGroup);
}
