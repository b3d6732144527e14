// Pawns.
#include "UnPawn.h"

#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_CLASS(APawn) {
  PROPERTY(CylinderComponent, CPF_Edit | CPF_EditConst);
  PROPERTY(Controller);
}

APawn::APawn() {
  CylinderComponent = CreateComponent<UCylinderComponent>(TEXT("CollisionCylinder"));
  Components.AddItem(CylinderComponent);
  CollisionComponent = CylinderComponent;
  bCollideActors = 1;
  bCollideWorld = 1;
  bBlockActors = 1;
  bProjTarget = 1;
  bCollideWhenPlacing = 1;
  bRotateToDesired = 1;
  // About 110 degrees a second on each axis, as 65536 units make a full turn.
  RotationRate = FRotator(20000, 20000, 20000);
}

// Sets the pawn's side of the link only; AController::Possess has set its own side before the
// call.
void APawn::PossessedBy(AController* C) { Controller = C; }

void APawn::UnPossessed() { Controller = nullptr; }

DWORD APawn::GetTraceKind(const UPrimitiveComponent* /*Primitive*/) const { return TRACE_Pawns; }

void APawn::PostScriptDestroyed() {
  Super::PostScriptDestroyed();
  // A controller that has already taken another pawn keeps it; otherwise its pointer here is
  // cleared directly, without UnPossess.
  if (Controller && Controller->Pawn == this) Controller->Pawn = nullptr;
  Controller = nullptr;
}
