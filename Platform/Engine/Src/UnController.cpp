// Controllers.
#include "UnController.h"

#include "UnClassBuilder.h"
#include "UnPawn.h"

IMPLEMENT_CLASS(AController) { PROPERTY(Pawn); }

AController::AController() { bHidden = 1; }

void AController::Possess(APawn* InPawn, UBOOL /*bVehicleTransition*/) {
  if (!InPawn || InPawn->IsPendingKillActor() || InPawn == Pawn) return;
  if (Pawn) UnPossess();
  // A pawn has one controller: the one that held it lets go.
  if (InPawn->Controller && InPawn->Controller != this) InPawn->Controller->UnPossess();
  Pawn = InPawn;
  Pawn->PossessedBy(this);
}

void AController::UnPossess() {
  if (!Pawn) return;
  APawn* Old = Pawn;
  Pawn = nullptr;
  if (Old->Controller == this) Old->UnPossessed();
}

void AController::PostScriptDestroyed() {
  Super::PostScriptDestroyed();
  UnPossess();
}
