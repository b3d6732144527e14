// The game's flag words on primitives: W2's collision bits drive the collision switches.
#include "UnPrimitiveComponent.h"

void UPrimitiveComponent::ApplyCollisionFlags() {
  CollideActors = (PrimitiveFlags2 & PRIMFLAGS2_CollideActors) ? 1 : 0;
  BlockActors = (PrimitiveFlags2 & PRIMFLAGS2_BlockActors) ? 1 : 0;
  BlockRigidBody = (PrimitiveFlags2 & PRIMFLAGS2_BlockRigidBody) ? 1 : 0;
  UpdateCollision();
}
