// Pawns: the actors a controller possesses, colliding as an upright cylinder.
#pragma once

#include "UnActor.h"

class AController;
class UCylinderComponent;

class APawn : public AActor {
  DECLARE_CLASS(APawn, AActor, 0, Engine)

public:
  UCylinderComponent* CylinderComponent = nullptr;
  AController* Controller = nullptr;

  // Game additions.

  APawn();

  // Called by the controller that takes this pawn (Possess), and when it lets go (UnPossess).
  virtual void PossessedBy(AController* C);
  virtual void UnPossessed();

  DWORD GetTraceKind(const UPrimitiveComponent* Primitive) const override;
  void PostScriptDestroyed() override;
};
