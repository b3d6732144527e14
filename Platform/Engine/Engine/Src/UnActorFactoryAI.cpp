// The AI actor factory.
#include "UnActorFactoryAI.h"

#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnCoreGlobals.h"
#include "UnPawn.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UActorFactoryAI) {
  CONFIG(Editor);
  PROPERTY_CLASS(PawnClass, APawn, CPF_Edit);
  PROPERTY_CLASS(ControllerClass, AController, CPF_Edit);
}

UActorFactoryAI::UActorFactoryAI() { MenuName = TEXT("Add AI"); }

AActor* UActorFactoryAI::CreateActor(const FVector* Location, const FRotator* Rotation, const UObject* ActorFactoryData) {
  UClass* const Placed = NewActorClass;
  // The base method spawns whatever NewActorClass names, so the pawn class stands in for that one
  // call and the factory's own class is put back right after it.
  if (PawnClass) NewActorClass = PawnClass;
  AActor* Actor = Super::CreateActor(Location, Rotation, ActorFactoryData);
  NewActorClass = Placed;
  APawn* Pawn = Cast<APawn>(Actor);
  if (!Pawn || !ControllerClass || !ControllerClass->IsChildOf(AController::StaticClass())) return Actor;
  Pawn->ControllerClass = ControllerClass;
  // In the editor the pawn only remembers its controller class; in play a controller is spawned,
  // unless the pawn already has one.
  if (GIsEditor || Pawn->Controller) return Actor;
  Pawn->SpawnDefaultController();
  return Actor;
}

UBOOL UActorFactoryAI::CanCreateActor(FString& OutErrorMsg) {
  return PawnClass != nullptr || Super::CanCreateActor(OutErrorMsg);
}
