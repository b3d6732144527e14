// Controllers: the actors that decide for a pawn (the player's input, an AI) and possess it.
#pragma once

#include "UnActor.h"

class APawn;

class AController : public AActor {
  DECLARE_CLASS(AController, AActor, 0, Engine)

public:
  APawn* Pawn = nullptr;

  // Game additions.

  AController();

  // Takes the pawn, letting go of the pawn held before and taking the pawn from its controller.
  virtual void Possess(APawn* InPawn, UBOOL bVehicleTransition = FALSE);
  virtual void UnPossess();

  void PostScriptDestroyed() override;
};
