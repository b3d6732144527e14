// The engine's rigid-body physics over the physics scenes: one scene per world, made with the
// world's first body; the world's level geometry as fixed bodies; the step started after the
// pre-async group and waited for after the during-async group, then contacts dispatched and
// simulated actors moved to their bodies' interpolated poses.
#pragma once

#include "CoreTypes.h"

struct FPhysXScene;
class UWorld;

// Installs the world hooks (once; the engine's registration calls it).
void InitRigidBodyPhysics();
// The world's physics scene; made on first use when bCreate and the physics is initialised.
FPhysXScene* GetWorldPhysXScene(UWorld* World, UBOOL bCreate = FALSE);
// Releases the world's scene and every body in it (the world's clean-up does it).
void ReleaseWorldPhysXScene(UWorld* World);
