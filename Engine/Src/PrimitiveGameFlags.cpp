// The game's flag words on primitives: W2's collision bits drive the collision switches.
#include "UnPrimitiveComponent.h"

// The switches are set before UpdateCollision, which would otherwise work from the old ones.
void UPrimitiveComponent::ApplyCollisionFlags() {
  CollideActors = (PrimitiveFlags2 & PRIMFLAGS2_CollideActors) ? 1 : 0;
  BlockActors = (PrimitiveFlags2 & PRIMFLAGS2_BlockActors) ? 1 : 0;
  BlockRigidBody = (PrimitiveFlags2 & PRIMFLAGS2_BlockRigidBody) ? 1 : 0;
  UpdateCollision();
}

// The reverse of ApplyCollisionFlags: the three bits are cleared and rebuilt from the switches,
// and the word's other bits survive. The switches themselves do not change, so no collision update
// follows.
void UPrimitiveComponent::CaptureCollisionFlags() {
  const DWORD Bits = PRIMFLAGS2_CollideActors | PRIMFLAGS2_BlockActors | PRIMFLAGS2_BlockRigidBody;
  PrimitiveFlags2 = (PrimitiveFlags2 & ~Bits) | (CollideActors ? PRIMFLAGS2_CollideActors : 0u) |
                    (BlockActors ? PRIMFLAGS2_BlockActors : 0u) | (BlockRigidBody ? PRIMFLAGS2_BlockRigidBody : 0u);
}
