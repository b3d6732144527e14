// Actor factories.
#include "UnActorFactory.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshActor.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UActorFactory) {
  CONFIG(Editor);
  PROPERTY_CLASS(NewActorClass, AActor);
  PROPERTY(MenuName, CPF_Config);
}

TMulticastHook<void(AActor*)> UActorFactory::OnActorCreated;

// Spawning needs both a world and a class, otherwise the result is null. A null Location or
// Rotation is replaced by a default-constructed one.
AActor* UActorFactory::CreateActor(const FVector* Location, const FRotator* Rotation, const UObject* /*ActorFactoryData*/) {
  if (!GWorld || !NewActorClass) return nullptr;
  return GWorld->SpawnActor(NewActorClass, NAME_None, Location ? *Location : FVector(),
                            Rotation ? *Rotation : FRotator());
}

// Looks at the class alone and leaves the message untouched; CreateActor also needs a world, so
// its result must still be checked for null.
UBOOL UActorFactory::CanCreateActor(FString& /*OutErrorMsg*/) { return NewActorClass != nullptr; }

IMPLEMENT_CLASS(UActorFactorySkeletalMesh) {}

UActorFactorySkeletalMesh::UActorFactorySkeletalMesh() {
  NewActorClass = ASkeletalMeshActor::StaticClass();
  MenuName = TEXT("Add SkeletalMesh");
}
