// Skeletal-mesh actors.
#include "UnSkeletalMeshActor.h"

#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(ASkeletalMeshActor) { PROPERTY(SkeletalMeshComponent, CPF_Edit | CPF_EditConst); }

ASkeletalMeshActor::ASkeletalMeshActor() {
  SkeletalMeshComponent = CreateComponent<USkeletalMeshComponent>(TEXT("SkeletalMeshComponent0"));
  Components.AddItem(SkeletalMeshComponent);
  CollisionComponent = SkeletalMeshComponent;
  bCollideActors = 1;
  bBlockActors = 1;
}
