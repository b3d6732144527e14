// The engine's rigid-body physics over the physics scenes: one scene per world, made with the
// world's first body; the world's level geometry as fixed bodies; the step started after the
// pre-async group and waited for after the during-async group, then contacts dispatched and
// simulated actors moved to their bodies' interpolated poses.
#pragma once

#include "CoreTypes.h"
#include "UnMatrix.h"
#include "UnVector.h"

struct FPhysXScene;
class PxRigidActor;
class UPhysicalMaterial;
class UPrimitiveComponent;
class UStaticMesh;
class UWorld;

// Installs the world hooks (once; the engine's registration calls it).
void InitRigidBodyPhysics();
// The world's physics scene; made on first use when bCreate and the physics is initialised.
FPhysXScene* GetWorldPhysXScene(UWorld* World, UBOOL bCreate = FALSE);
// Releases the world's scene and every body in it (the world's clean-up does it).
void ReleaseWorldPhysXScene(UWorld* World);

// A component's simulated root body as the frame shows it: the body's interpolated world pose and
// its velocities.
struct FRigidBodyFollowState {
  FMatrix WorldTM = FMatrix::Identity;
  FVector LinearVelocity;
  FVector AngularVelocity;
};
// The root body of the component (a skeletal mesh's asset root body, else its own); FALSE when it
// has none in a scene.
UBOOL GetRootBodyState(const UPrimitiveComponent* Component, FRigidBodyFollowState& OutState);
// The velocity of the component's own body; FALSE when it has no rigid body.
UBOOL GetComponentBodyVelocity(const UPrimitiveComponent* Component, FVector& OutVelocity);

// A fixed body of one instance that a component places itself (the game's IAV instances): the
// mesh's simple collision (else its box) at the matrix, scale included, with the physical material,
// its record naming the component and the body index. Null while the world has no physics scene,
// or for a mesh without a shape.
PxRigidActor* CreateFixedInstanceBody(UPrimitiveComponent* Owner, INT BodyIndex, UStaticMesh* Mesh,
                                      const FMatrix& LocalToWorld, UPhysicalMaterial* PhysMaterial);
void ReleaseFixedInstanceBody(PxRigidActor* Actor);

// Sets (bOn) or clears FlagValue in word 0 of the simulation filter data of every shape of the
// actor; with 8 on a simulated body also its shapes' swept bounds: (8, TRUE) is how continuous
// collision detection is switched on for a body.
inline constexpr DWORD SHAPEFILTER_ContinuousCollision = 0x8;
void SetShapeFilterFlag(DWORD FlagValue, UBOOL bOn, PxRigidActor* Actor);
// The same on a body's actor, remembered by the body when it has none.
void SetShapeFilterFlag(DWORD FlagValue, UBOOL bOn, class URB_BodyInstance* Body);
