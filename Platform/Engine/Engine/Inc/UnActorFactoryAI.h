// The actor factory of computer-driven pawns: it places a pawn and, in play, the controller that
// possesses it.
#pragma once

#include "UnActorFactory.h"

class UActorFactoryAI : public UActorFactory {
  DECLARE_CLASS(UActorFactoryAI, UActorFactory, CLASS_Config, Engine)

public:
  // The pawn it places (NewActorClass when none) and the controller it gives the pawn (none:
  // the pawn is placed without one).
  UClass* PawnClass = nullptr;
  UClass* ControllerClass = nullptr;

  UActorFactoryAI();

  // The pawn (or whatever actor the class makes) at Location and Rotation; a pawn is possessed by
  // a new ControllerClass controller outside the editor, where the placed pawn only records the
  // class (its ControllerClass) for play to spawn.
  AActor* CreateActor(const FVector* Location, const FRotator* Rotation, const UObject* ActorFactoryData) override;
  UBOOL CanCreateActor(FString& OutErrorMsg) override;
};
