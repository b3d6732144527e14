// Actor factories.
#include "UnActorFactory.h"

#include "UnClassBuilder.h"
#include "UnSkeletalMeshActor.h"

IMPLEMENT_CLASS(UActorFactory) {
  CONFIG(Editor);
  PROPERTY_CLASS(NewActorClass, AActor);
  PROPERTY(MenuName, CPF_Config);
}

IMPLEMENT_CLASS(UActorFactorySkeletalMesh) {}

UActorFactorySkeletalMesh::UActorFactorySkeletalMesh() {
  NewActorClass = ASkeletalMeshActor::StaticClass();
  MenuName = TEXT("Add SkeletalMesh");
}
