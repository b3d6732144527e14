/*
 * Joins the engine's actors, components and ragdolls to one PhysX scene per world. A body record
 * and its physics actor point at each other, through BodyActor and userData. In each frame's tick
 * groups the level geometry and kinematic targets are brought up to date and a step is started;
 * later the step is waited for, contacts are dispatched and simulated owners are moved. Between
 * those two passes the step may still be running, so functions that create, release or change a
 * body first wait for it. Body and joint records also keep their own state, which serves while no
 * physics actor exists and is used to build one.
 */
#include "RigidBodyPhysics.h"

#include <cmath>

#include "ContactCollector.h"
#include "PhysXIntegration.h"
#include "PhysXStepper.h"
#include "UnActor.h"
#include "UnLevelGeometry.h"
#include "UnMap.h"
#include "UnPhysicsAsset.h"
#include "UnPrimitiveComponent.h"
#include "UnQuat.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnTick.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

struct FWorldPhysics {
  FPhysXScene* Scene = nullptr;
  // The fixed bodies of the levels' geometry, and the triangle counts they were made from.
  TArray<const FLevelGeometry*> Geometry;
  // Runs parallel to Geometry, entry for entry.
  TArray<INT> GeometryTriangles;
  // Can be shorter than Geometry: a level without triangles, or whose shape could not be made, has
  // no actor here.
  TArray<PxRigidActor*> GeometryActors;
  // A step was started this frame: its results are taken after the during-async group, even when
  // a body made meanwhile had to wait for it.
  UBOOL bStepStarted = FALSE;
};

TMap<UWorld*, FWorldPhysics>& WorldPhysics() {
  static TMap<UWorld*, FWorldPhysics> Worlds;
  return Worlds;
}

PxVec3 ToPx(const FVector& V) { return PxVec3(V.X, V.Y, V.Z); }
FVector ToVector(const PxVec3& V) { return FVector(V.x, V.y, V.z); }

// A physics pose has no scale, so scaling is removed before the quaternion is taken; the origin
// comes from the untouched matrix. Callers that need the scale put it into the shapes instead.
PxTransform ToPx(const FMatrix& M) {
  FMatrix Rotation = M;
  Rotation.RemoveScaling();
  Rotation.SetOrigin(FVector());
  const FQuat Q(Rotation);
  return PxTransform(ToPx(M.GetOrigin()), PxQuat(Q.X, Q.Y, Q.Z, Q.W).getNormalized());
}

// The result is unscaled: a scale dropped by ToPx does not come back.
FMatrix ToMatrix(const PxTransform& T) {
  return FQuatRotationTranslationMatrix(FQuat(T.q.x, T.q.y, T.q.z, T.q.w), ToVector(T.p));
}

// Every channel: the engine's channel mapping is not settled here, so bodies collide with all.
PxFilterData BodyFilterData(const UPrimitiveComponent* Component) {
  PxFilterData Data;
  Data.word0 = GetBodyFilterWord0(Component);
  Data.word1 = 0;
  Data.word2 = 0xFFFFFFFFu;
  return Data;
}

// The simple collision of a body set-up as the actor's shapes, scaled; FALSE when it has none.
UBOOL AddSetupShapes(PxRigidActor* Actor, const FKAggregateGeom& Geometry, const FVector& Scale, PxMaterial& Material) {
  // Returns before touching the actor, so a caller can still give it a fallback shape.
  if (Geometry.BoxElems.Num() + Geometry.SphereElems.Num() + Geometry.SphylElems.Num() == 0) return FALSE;
  for (const FKBoxElem& Box : Geometry.BoxElems) {
    FMatrix Local = Box.TM;
    // Only the offset is scaled; the element's rotation stays as it is.
    Local.SetOrigin(Local.GetOrigin() * Scale);
    Actor->createShape(PxGeometry::Box(ToPx(Box.HalfExtent * Scale)), Material, ToPx(Local));
  }
  // Spheres and capsules have one radius, so they take the largest axis: scale (1,2,3) turns a
  // radius of 10 into 30.
  const FLOAT Uniform = Max(Scale.X, Max(Scale.Y, Scale.Z));
  for (const FKSphereElem& Sphere : Geometry.SphereElems) {
    FMatrix Local = Sphere.TM;
    Local.SetOrigin(Local.GetOrigin() * Scale);
    Actor->createShape(PxGeometry::Sphere(Sphere.Radius * Uniform), Material, ToPx(Local));
  }
  for (const FKSphylElem& Sphyl : Geometry.SphylElems) {
    // The kit's capsules lie along x; sphyls stand along z.
    FMatrix Local = FRotationMatrix(FRotator(16384, 0, 0)) * Sphyl.TM;
    // The quarter turn, 16384 of the 65536 units in a full circle, brings x to z before the
    // element's own transform acts. The origin is then set again from that transform, scaled.
    Local.SetOrigin(Sphyl.TM.GetOrigin() * Scale);
    // The capsule takes half the length of its straight part: a Length of 40 at scale 1 gives 20.
    Actor->createShape(PxGeometry::Capsule(Sphyl.Radius * Uniform, Sphyl.Length * 0.5f * Uniform), Material,
                       ToPx(Local));
  }
  return TRUE;
}

// The body's actor once its scene's step is done: the game thread changes nothing while it runs.
PxRigidActor* SettledActor(const URB_BodyInstance* Body) {
  PxRigidActor* Actor = Body->BodyActor;
  if (FPhysXScene* Scene = GetPhysXScene(Actor)) Scene->Stepper->WaitForStep();
  return Actor;
}

// Kinematic bodies count as dynamic here, so callers that must leave them alone test bFixed or the
// kinematic flag. Null means no actor or a static one, and callers then use the record's state.
PxRigidDynamic* DynamicOf(const URB_BodyInstance* Body) {
  PxRigidActor* Actor = SettledActor(Body);
  return Actor && Actor->getType() == PxActorType::eRIGID_DYNAMIC ? static_cast<PxRigidDynamic*>(Actor) : nullptr;
}

// The level geometry as fixed triangle-mesh bodies, made again when it changed.
void RefreshGeometryBodies(UWorld* World, FWorldPhysics& Physics) {
  // Same means the same levels in the same order with the same triangle counts. One difference
  // rebuilds the bodies of all levels.
  const TArray<const FLevelGeometry*>& Levels = World->GetLevelGeometry();
  UBOOL bSame = Levels.Num() == Physics.Geometry.Num();
  for (INT i = 0; bSame && i < Levels.Num(); ++i) {
    bSame = Levels[i] == Physics.Geometry[i] && Levels[i]->GetMesh().GetNumTriangles() == Physics.GeometryTriangles[i];
  }
  if (bSame) return;
  for (PxRigidActor* Actor : Physics.GeometryActors) ReleasePhysXActor(Actor);
  Physics.GeometryActors.Empty();
  Physics.Geometry.Empty();
  Physics.GeometryTriangles.Empty();
  PxMaterial* Material = GPhysXManager->GetMaterial(nullptr);
  for (const FLevelGeometry* Level : Levels) {
    Physics.Geometry.AddItem(Level);
    // Recorded before the test for triangles. An empty level left out here would make the
    // comparison fail, and everything would be rebuilt each frame.
    Physics.GeometryTriangles.AddItem(Level->GetMesh().GetNumTriangles());
    const TArray<FVector>& Vertices = Level->GetMesh().GetVertices();
    const TArray<FCollisionTriangle>& Triangles = Level->GetMesh().GetTriangles();
    if (Triangles.Num() == 0) continue;
    // Flat arrays: three floats per vertex and three indices per triangle, so vertex 2 starts at
    // Points[6].
    TArray<FLOAT> Points;
    for (const FVector& V : Vertices) {
      Points.AddItem(V.X);
      Points.AddItem(V.Y);
      Points.AddItem(V.Z);
    }
    TArray<PxU32> Indices;
    for (const FCollisionTriangle& T : Triangles) {
      for (INT c = 0; c < 3; ++c) Indices.AddItem(PxU32(T.Vertex[c]));
    }
    PxRigidStatic* Actor = GPhysXManager->Physics->createRigidStatic(PxTransform());
    PxShape* Shape = Actor->createShape(
        PxGeometry::TriangleMesh(Points.GetData(), PxU32(Vertices.Num()), Indices.GetData(), PxU32(Triangles.Num())),
        *Material);
    // The actor has not joined the scene yet, so it is released directly. The level stays recorded
    // and is not tried again until the geometry changes.
    if (!Shape) {
      Actor->release();
      continue;
    }
    Shape->setSimulationFilterData(BodyFilterData(nullptr));
    // The level's geometry belongs to the world info, as its hits do; only the physics holds its
    // record.
    URB_BodyInstance* Body = ConstructObject<URB_BodyInstance>(World->GetWorldInfo());
    Body->AddToRoot();
    Body->OwnerActor = World->GetWorldInfo();
    Body->BodyIndex = 0;
    Body->bHasActor = TRUE;
    Body->bFixed = TRUE;
    Body->bRigidDynamic = FALSE;
    Body->BodyActor = Actor;
    Actor->userData = Body;
    Physics.Scene->Scene->addActor(*Actor);
    Physics.Scene->Actors.AddItem(Actor);
    Physics.GeometryActors.AddItem(Actor);
  }
}

// Null for a missing component, a missing body, a static body or a kinematic one.
// FollowedComponent counts on the null check, as it passes on failed casts.
PxRigidDynamic* SimulatedActorOf(const UPrimitiveComponent* Component) {
  PxRigidActor* Actor = Component ? Component->BodyActor : nullptr;
  if (!Actor || Actor->getType() != PxActorType::eRIGID_DYNAMIC) return nullptr;
  auto* Dynamic = static_cast<PxRigidDynamic*>(Actor);
  return (Dynamic->getRigidDynamicFlags() & PxRigidDynamicFlag_eKINEMATIC) ? nullptr : Dynamic;
}

// The simulated body an actor follows: its collision component's, else its first component's.
UPrimitiveComponent* FollowedComponent(AActor* Owner) {
  if (SimulatedActorOf(Owner->CollisionComponent)) return Owner->CollisionComponent;
  for (UActorComponent* Component : Owner->Components) {
    auto* Primitive = Cast<UPrimitiveComponent>(Component);
    if (SimulatedActorOf(Primitive)) return Primitive;
  }
  return nullptr;
}

// Simulated bodies move their owners, each owner once; the blend of the last two substeps is what
// is shown.
void MoveSimulatedActors(FPhysXScene& Scene) {
  // Works in two passes: the owners are collected first, then synchronised.
  TArray<AActor*> Owners;
  for (PxRigidActor* Actor : Scene.Actors) {
    if (Actor->getType() != PxActorType::eRIGID_DYNAMIC) continue;
    if (static_cast<PxRigidDynamic*>(Actor)->getRigidDynamicFlags() & PxRigidDynamicFlag_eKINEMATIC) continue;
    URB_BodyInstance* Body = GetBodyInstance(Actor);
    // An asset's bodies move their bones (through the state stack), not their owner.
    if (!Body || !Body->OwnerComponent || Body->OwnerComponent->BodyActor != Actor) continue;
    AActor* Owner = Body->OwnerComponent->GetOwner();
    // An owner that has left PHYS_RigidBody is no longer placed by its body, even while the body
    // still exists.
    if (!Owner || Owner->IsPendingKillActor() || Owner->Physics != PHYS_RigidBody) continue;
    Owners.AddUniqueItem(Owner);
  }
  // An owner's follow may destroy actors or release bodies: the scene's list is not walked meanwhile.
  for (AActor* Owner : Owners) {
    // Checked again, because synchronising an earlier owner may have killed this one since the
    // list was made.
    if (!Owner->IsPendingKillActor()) Owner->SyncActorToRBPhysics();
  }
}

// Fixed bodies follow their components: where the engine moved one, it goes over the frame's
// substeps.
void SetKinematicTargets(FPhysXScene& Scene) {
  for (PxRigidActor* Actor : Scene.Actors) {
    if (Actor->getType() != PxActorType::eRIGID_DYNAMIC) continue;
    PxRigidDynamic* Dynamic = static_cast<PxRigidDynamic*>(Actor);
    if (!(Dynamic->getRigidDynamicFlags() & PxRigidDynamicFlag_eKINEMATIC)) continue;
    URB_BodyInstance* Body = GetBodyInstance(Actor);
    // An asset's fixed bodies get their targets from the state stack and the pose drive.
    if (!Body || !Body->OwnerComponent || Body->OwnerComponent->BodyActor != Actor) continue;
    const PxTransform Target = ToPx(Body->OwnerComponent->LocalToWorld);
    const PxTransform Now = Actor->getGlobalPose();
    // The dot product of two unit quaternions is the cosine of half the angle between them. Its
    // sign is dropped because q and -q are the same rotation.
    const FLOAT Turn = std::fabs(Target.q.x * Now.q.x + Target.q.y * Now.q.y + Target.q.z * Now.q.z + Target.q.w * Now.q.w);
    // Any change of position counts, but a turn must exceed about 0.16 degrees: cos(half) = 1 -
    // 1e-6 gives half = 0.0014 radians.
    if ((Target.p - Now.p).magnitudeSquared() > 0.f || Turn < 1.f - 1e-6f) {
      PhysXSetKinematicTarget(Dynamic, Target);
    }
  }
}

// Runs the frame's physics in two parts, one per tick group. Priority passes are left out, so a
// group's work is not done twice, and a world without a scene does nothing.
void OnTickGroupPass(UWorld* World, ETickingGroup Group, UBOOL bPriorityPass, ELevelTick, FLOAT DeltaSeconds) {
  if (bPriorityPass) return;
  FWorldPhysics* Physics = WorldPhysics().Find(World);
  if (!Physics || !Physics->Scene) return;
  FPhysXScene& Scene = *Physics->Scene;
  if (Group == TG_PreAsyncWork) {
    // The order matters: geometry may change only while no step runs, and the targets must be in
    // place before the step that moves bodies to them.
    RefreshGeometryBodies(World, *Physics);
    SetKinematicTargets(Scene);
    Scene.Stepper->StartStep(DeltaSeconds);
    Physics->bStepStarted = TRUE;
  } else if (Group == TG_DuringAsyncWork && Physics->bStepStarted) {
    Physics->bStepStarted = FALSE;
    // Contacts and poses are read only after the step has finished; contacts go out before the
    // owners move.
    Scene.Stepper->WaitForStep();
    Scene.Collector->DispatchContacts();
    MoveSimulatedActors(Scene);
  }
}

}  // namespace

// Takes the pose from the first simulated body found and does nothing when there is none. Location
// and Rotation are written directly, so the components are updated explicitly afterwards.
void AActor::SyncActorToRBPhysics() {
  UPrimitiveComponent* Component = FollowedComponent(this);
  FPhysXScene* Scene = Component ? GetPhysXScene(Component->BodyActor) : nullptr;
  if (!Scene) return;
  const PxTransform Pose = Scene->Stepper->GetInterpolatedPose(Component->BodyActor);
  Location = ToVector(Pose.p);
  Rotation = FQuat(Pose.q.x, Pose.q.y, Pose.q.z, Pose.q.w).Rotator();
  ForceUpdateComponents(TRUE);
}

// For a skeletal mesh with asset bodies the root body replaces the component's own. On FALSE,
// OutState is left as it was. The pose is interpolated between substeps, while the velocities are
// the actor's current ones.
UBOOL GetRootBodyState(const UPrimitiveComponent* Component, FRigidBodyFollowState& OutState) {
  if (!Component) return FALSE;
  const URB_BodyInstance* Body = Component->BodyInstance;
  const auto* Skeletal = Cast<USkeletalMeshComponent>(Component);
  if (Skeletal && Skeletal->PhysicsAssetInstance && Skeletal->PhysicsAssetInstance->Bodies.Num() > 0) {
    // The asset's first body is its root.
    Body = Skeletal->PhysicsAssetInstance->Bodies[0];
  }
  PxRigidActor* Actor = Body ? Body->BodyActor : nullptr;
  FPhysXScene* Scene = GetPhysXScene(Actor);
  if (!Actor || !Scene || Actor->getType() != PxActorType::eRIGID_DYNAMIC) return FALSE;
  const auto* Dynamic = static_cast<const PxRigidDynamic*>(Actor);
  OutState.WorldTM = ToMatrix(Scene->Stepper->GetInterpolatedPose(Actor));
  OutState.LinearVelocity = ToVector(Dynamic->getLinearVelocity());
  OutState.AngularVelocity = ToVector(Dynamic->getAngularVelocity());
  return TRUE;
}

// A static body gives TRUE with zero velocity; FALSE means there is no body in a scene, and
// OutVelocity is then untouched.
UBOOL GetComponentBodyVelocity(const UPrimitiveComponent* Component, FVector& OutVelocity) {
  PxRigidActor* Actor = Component ? Component->BodyActor : nullptr;
  if (!Actor || !GetPhysXScene(Actor)) return FALSE;
  OutVelocity = Actor->getType() == PxActorType::eRIGID_DYNAMIC
                    ? ToVector(static_cast<const PxRigidDynamic*>(Actor)->getLinearVelocity())
                    : FVector();
  return TRUE;
}

// An existing scene is returned whatever bCreate says. Gravity is read once, at creation. A failed
// creation stores no entry, so the next call can try again.
FPhysXScene* GetWorldPhysXScene(UWorld* World, UBOOL bCreate) {
  if (!World) return nullptr;
  if (FWorldPhysics* Physics = WorldPhysics().Find(World)) return Physics->Scene;
  if (!bCreate || !GPhysXManager) return nullptr;
  AWorldInfo* Info = World->GetWorldInfo();
  const FLOAT GravityZ = Info ? Info->GetGravityZ() : -520.f;
  FPhysXScene* Scene = GPhysXManager->CreateScene(FVector(0.f, 0.f, GravityZ));
  if (!Scene) return nullptr;
  FWorldPhysics Physics;
  Physics.Scene = Scene;
  WorldPhysics().Set(World, Physics);
  return Scene;
}

void ReleaseWorldPhysXScene(UWorld* World) {
  FWorldPhysics* Physics = WorldPhysics().Find(World);
  if (!Physics) return;
  // Copied out before Remove, which takes away the entry that Physics points to.
  FPhysXScene* Scene = Physics->Scene;
  WorldPhysics().Remove(World);
  // A scene the manager's shut-down released already is not released again.
  if (GPhysXManager && GPhysXManager->Scenes.ContainsItem(Scene)) GPhysXManager->ReleaseScene(Scene);
}

void InitRigidBodyPhysics() {
  static UBOOL bInstalled = FALSE;
  // Without this guard a second call would add the handlers again and each frame would be stepped
  // twice.
  if (bInstalled) return;
  bInstalled = TRUE;
  UWorld::OnTickGroupPass.AddPermanent(&OnTickGroupPass);
  // The map is keyed by the world's address, so the entry has to go when the world is cleaned up.
  UWorld::OnCleanup.AddPermanent([](UWorld* World) { ReleaseWorldPhysXScene(World); });
}

// Gives a static-mesh component its body. An owner in PHYS_RigidBody gets a dynamic actor, made
// kinematic by bFixed; another owner gets a static actor, and only if the component blocks rigid
// bodies. A component that already has a body, or has no static mesh, is left alone.
void UPrimitiveComponent::InitComponentRBPhys(UBOOL bFixed) {
  if (BodyActor || !GPhysXManager || !GPhysXManager->Physics) return;
  AActor* Owner = GetOwner();
  if (!Owner || !GetWorld()) return;
  const UBOOL bSimulated = Owner->Physics == PHYS_RigidBody;
  if (!bSimulated && !BlockRigidBody) return;
  // The shapes: a static mesh's body set-up, else the box of its collision.
  UStaticMeshComponent* MeshComponent = Cast<UStaticMeshComponent>(this);
  UStaticMesh* Mesh = MeshComponent ? MeshComponent->StaticMesh : nullptr;
  if (!Mesh) return;
  FPhysXScene* Scene = GetWorldPhysXScene(GetWorld(), TRUE);
  if (!Scene) return;
  // Actors spawn while the step runs on the worker: the scene changes only once it is done.
  Scene->Stepper->WaitForStep();

  const PxTransform Pose = ToPx(LocalToWorld);
  const FVector Scale = LocalToWorld.GetScaleVector();
  PxRigidActor* Actor = nullptr;
  if (bSimulated) {
    PxRigidDynamic* Dynamic = GPhysXManager->Physics->createRigidDynamic(Pose);
    if (bFixed) Dynamic->setRigidDynamicFlag(PxRigidDynamicFlag_eKINEMATIC, true);
    Actor = Dynamic;
  } else {
    Actor = GPhysXManager->Physics->createRigidStatic(Pose);
  }
  UPhysicalMaterial* EngineMaterial = PhysMaterialOverride;
  // The component's override comes first, then the body set-up's material; with neither, null is
  // passed on.
  if (!EngineMaterial && Mesh->BodySetup) EngineMaterial = Mesh->BodySetup->PhysMaterial;
  PxMaterial* Material = GPhysXManager->GetMaterial(EngineMaterial);
  if (!Mesh->BodySetup || !AddSetupShapes(Actor, Mesh->BodySetup->AggGeom, Scale, *Material)) {
    const FBox Bounds = Mesh->GetBounds();
    if (!Bounds.IsValid) {
      Actor->release();
      return;
    }
    // The fallback is the mesh's bounding box. Bounds centred at (0,0,50) with extent (20,20,50)
    // and scale 2 give half extents (40,40,100) at (0,0,100).
    Actor->createShape(PxGeometry::Box(ToPx(Bounds.GetExtent() * Scale)), *Material,
                       PxTransform(ToPx(Bounds.GetCenter() * Scale)));
  }
  // Filter data is set before the actor joins the scene, so the first step already filters its
  // contacts.
  for (PxU32 i = 0; i < Actor->getNbShapes(); ++i) Actor->getShape(i)->setSimulationFilterData(BodyFilterData(this));

  // The record outlives the actor: TermComponentRBPhys keeps it and it is used again here, which
  // is why its state fields are written afresh.
  if (!BodyInstance) BodyInstance = ConstructObject<URB_BodyInstance>(this);
  URB_BodyInstance* Body = BodyInstance;
  Body->OwnerComponent = this;
  Body->BodyIndex = 0;
  Body->BodyFlags = 0;
  Body->bHasActor = TRUE;
  Body->bFixed = !bSimulated || bFixed;
  Body->bRigidDynamic = bSimulated;
  Body->GlobalPose = LocalToWorld;
  Body->BodyActor = Actor;
  Actor->userData = Body;
  Scene->Scene->addActor(*Actor);
  Scene->Actors.AddItem(Actor);
  // Only freely moving bodies of components are handed to the stepper for tracking.
  if (bSimulated && !bFixed) Scene->Stepper->TrackActor(Actor);
  BodyActor = Actor;
}

void UPrimitiveComponent::TermComponentRBPhys(UObject*) {
  if (!BodyActor) return;
  PxRigidActor* Actor = BodyActor;
  // Cleared before the release, so the component no longer shows an actor that is going away, and
  // a second call returns at once.
  BodyActor = nullptr;
  if (FPhysXScene* Scene = GetPhysXScene(Actor)) Scene->Stepper->WaitForStep();
  ReleasePhysXActor(Actor);
  if (BodyInstance) {
    BodyInstance->bHasActor = FALSE;
    BodyInstance->bFixed = FALSE;
  }
}

// Makes a static body for one instance of a mesh and never creates the scene for it: without one
// the result is null. The body is not stored in Owner, so the caller keeps the pointer and ends it
// with ReleaseFixedInstanceBody.
PxRigidActor* CreateFixedInstanceBody(UPrimitiveComponent* Owner, INT BodyIndex, UStaticMesh* Mesh,
                                      const FMatrix& LocalToWorld, UPhysicalMaterial* PhysMaterial) {
  if (!Owner || !Mesh || !GPhysXManager || !GPhysXManager->Physics) return nullptr;
  FPhysXScene* Scene = GetWorldPhysXScene(Owner->GetWorld(), FALSE);
  if (!Scene) return nullptr;
  Scene->Stepper->WaitForStep();
  PxRigidActor* Actor = GPhysXManager->Physics->createRigidStatic(ToPx(LocalToWorld));
  const FVector Scale = LocalToWorld.GetScaleVector();
  UPhysicalMaterial* EngineMaterial = PhysMaterial;
  if (!EngineMaterial && Mesh->BodySetup) EngineMaterial = Mesh->BodySetup->PhysMaterial;
  PxMaterial* Material = GPhysXManager->GetMaterial(EngineMaterial);
  if (!Mesh->BodySetup || !AddSetupShapes(Actor, Mesh->BodySetup->AggGeom, Scale, *Material)) {
    const FBox Bounds = Mesh->GetBounds();
    if (!Bounds.IsValid) {
      Actor->release();
      return nullptr;
    }
    Actor->createShape(PxGeometry::Box(ToPx(Bounds.GetExtent() * Scale)), *Material,
                       PxTransform(ToPx(Bounds.GetCenter() * Scale)));
  }
  for (PxU32 i = 0; i < Actor->getNbShapes(); ++i) Actor->getShape(i)->setSimulationFilterData(BodyFilterData(Owner));
  URB_BodyInstance* Body = ConstructObject<URB_BodyInstance>(Owner);
  Body->OwnerComponent = Owner;
  Body->BodyIndex = BodyIndex;
  Body->bHasActor = TRUE;
  Body->bFixed = TRUE;
  Body->bRigidDynamic = FALSE;
  Body->GlobalPose = LocalToWorld;
  Body->BodyActor = Actor;
  // Only the physics holds the record, until the body is released.
  Body->AddToRoot();
  Actor->userData = Body;
  Scene->Scene->addActor(*Actor);
  Scene->Actors.AddItem(Actor);
  return Actor;
}

void ReleaseFixedInstanceBody(PxRigidActor* Actor) {
  if (!Actor) return;
  // Read first, because the actor and its userData cannot be used after the release.
  URB_BodyInstance* Body = static_cast<URB_BodyInstance*>(Actor->userData);
  if (FPhysXScene* Scene = GetPhysXScene(Actor)) Scene->Stepper->WaitForStep();
  ReleasePhysXActor(Actor);
  if (Body) Body->RemoveFromRoot();
}

// Links the mesh to the world's scene and makes its asset instance if there is none; the bFixed
// argument is ignored. TermComponentRBPhys acts only after this has set bPhysicsSceneLinked.
void USkeletalMeshComponent::InitComponentRBPhys(UBOOL) {
  if (!PhysicsAsset || !GPhysXManager || !GPhysXManager->Physics || !GetWorld()) return;
  if (!GetWorldPhysXScene(GetWorld(), TRUE)) return;
  if (!PhysicsAssetInstance) {
    PhysicsAssetInstance = ConstructObject<UPhysicsAssetInstance>(this);
    PhysicsAssetInstance->InitInstance(PhysicsAsset);
  }
  bPhysicsSceneLinked = TRUE;
  SkelPhysicsFlags |= SKELFLAG_RigidBodySetUp;
  bZudidTeleportPending = TRUE;
}

void USkeletalMeshComponent::SetHasPhysicsAssetInstance(UBOOL bOn) {
  if (bOn) {
    if (PhysicsAssetInstance || !PhysicsAsset) return;
    UPhysicsAssetInstance* Instance = ConstructObject<UPhysicsAssetInstance>(this);
    Instance->InitInstance(PhysicsAsset);
    SetPhysicsAssetInstance(Instance);
    return;
  }
  if (!PhysicsAssetInstance) return;
  // Must come before the instance is dropped, since the bodies and joints are reached through it.
  TermComponentRBPhys(nullptr);
  SetPhysicsAssetInstance(nullptr);
}

void USkeletalMeshComponent::AddImpulse(const FVector& Impulse, const FVector& Position, FName BoneName,
                                        UBOOL bVelChange) {
  // Recorded even when there is no asset instance to push.
  PendingImpulse += Impulse;
  LastImpulsePosition = Position;
  LastImpulseBone = BoneName;
  if (!PhysicsAsset || !PhysicsAssetInstance) return;
  // A bone's body, or every body of the asset.
  const INT Only = BoneName.IsNone() ? INDEX_NONE : PhysicsAsset->FindBodyIndex(BoneName);
  // A named bone without a body pushes nothing; it does not fall back to the whole ragdoll.
  if (!BoneName.IsNone() && Only == INDEX_NONE) return;
  for (INT i = 0; i < PhysicsAssetInstance->Bodies.Num(); ++i) {
    URB_BodyInstance* Body = PhysicsAssetInstance->Bodies[i];
    if (!Body || (Only != INDEX_NONE && i != Only)) continue;
    // A zero position stands for no position, and the impulse then causes no turn. With no bone
    // named, each body receives the full impulse, not a share of it.
    if (Position.IsZero()) {
      Body->AddImpulse(Impulse, bVelChange);
    } else {
      Body->AddImpulseAtPosition(Impulse, Position, bVelChange);
    }
  }
}

void USkeletalMeshComponent::TermComponentRBPhys(UObject*) {
  // Only a link to a scene of ours is undone.
  if (!bPhysicsSceneLinked || !GetWorldPhysXScene(GetWorld())) return;
  bPhysicsSceneLinked = FALSE;
  SkelPhysicsFlags &= ~SKELFLAG_RigidBodySetUp;
  if (!PhysicsAssetInstance) return;
  // Joints go first, while the actors they connect still exist.
  for (URB_ConstraintInstance* Joint : PhysicsAssetInstance->Constraints) {
    if (Joint) Joint->ReleaseKitJoint();
  }
  for (URB_BodyInstance* Body : PhysicsAssetInstance->Bodies) {
    // Only the actors are released; the records stay in the instance and InitBody can give them
    // actors again.
    if (Body && Body->BodyActor) Body->TermBody();
  }
}

// -- Body instances ------------------------------------------------------------------------------
// Each operation keeps the body's state and, when the body has its actor, does the same to it.

namespace {

// An asset's body (or an anchor, without a set-up) made in its component's world scene.
void CreateBodyActor(URB_BodyInstance* Body, URB_BodySetup* Setup) {
  UPrimitiveComponent* Component = Body->OwnerComponent;
  if (!GPhysXManager || !GPhysXManager->Physics || !Component || !Component->GetWorld()) return;
  FPhysXScene* Scene = GetWorldPhysXScene(Component->GetWorld(), TRUE);
  if (!Scene) return;
  Scene->Stepper->WaitForStep();
  // A fixed body is also made dynamic, with the kinematic flag, because SetFixed switches that
  // flag on the existing actor and a static actor has none.
  PxRigidDynamic* Actor = GPhysXManager->Physics->createRigidDynamic(ToPx(Body->GlobalPose));
  if (Body->bFixed) Actor->setRigidDynamicFlag(PxRigidDynamicFlag_eKINEMATIC, true);
  PxFilterData Filter = BodyFilterData(Component);
  if (Setup) {
    PxMaterial* Material = GPhysXManager->GetMaterial(Setup->PhysMaterial);
    AddSetupShapes(Actor, Setup->AggGeom, Body->Scale3D, *Material);
  } else {
    Actor->createShape(PxGeometry::Sphere(Body->AnchorDesc.SphereRadius), *GPhysXManager->GetMaterial(nullptr));
    // An anchor is not one of the ragdoll's bodies: it carries its own bits alone.
    Filter.word0 = Body->AnchorDesc.FilterWord0;
  }
  // Bits asked of the body before its actor was made (continuous collision) come with it.
  Filter.word0 |= Body->ShapeFilterFlags;
  // Done after all shapes are added and before the actor joins the scene, so each shape gets the
  // same filter bits.
  for (PxU32 i = 0; i < Actor->getNbShapes(); ++i) {
    Actor->getShape(i)->setSimulationFilterData(Filter);
    if (Body->ShapeFilterFlags & SHAPEFILTER_ContinuousCollision) Actor->getShape(i)->setSweptBounds(true);
  }
  Actor->userData = Body;
  Scene->Scene->addActor(*Actor);
  Scene->Actors.AddItem(Actor);
  // Tracked even when fixed, unlike a component's own body, so a later SetFixed(FALSE) needs no
  // further registration.
  Scene->Stepper->TrackActor(Actor);
  Body->BodyActor = Actor;
}

}  // namespace

// The fields are set first because CreateBodyActor reads the pose, scale and fixed state from
// them. When an actor exists already it is kept, and only the record changes.
void URB_BodyInstance::InitBody(URB_BodySetup* Setup, const FMatrix& Transform, const FVector& Scale, UBOOL bInFixed) {
  bHasActor = TRUE;
  bFixed = bInFixed;
  GlobalPose = Transform;
  Scale3D = Scale;
  LinearVelocity = AngularVelocity = FVector();
  if (!BodyActor) CreateBodyActor(this, Setup);
}

// Clearing bHasActor makes later operations such as WakeUp, SetFixed and AddImpulse return early.
// A repeated call finds no actor and releases nothing.
void URB_BodyInstance::TermBody() {
  bHasActor = FALSE;
  bFixed = FALSE;
  BodyFlags &= ~RIGIDBODY_KinematicTargetPending;
  if (PxRigidActor* Actor = BodyActor) {
    if (FPhysXScene* Scene = GetPhysXScene(Actor)) Scene->Stepper->WaitForStep();
    ReleasePhysXActor(Actor);
    BodyActor = nullptr;
  }
}

void URB_BodyInstance::SetFixed(UBOOL bNewFixed) {
  if (!bHasActor) return;
  bFixed = bNewFixed;
  if (PxRigidDynamic* Actor = DynamicOf(this)) Actor->setRigidDynamicFlag(PxRigidDynamicFlag_eKINEMATIC, bNewFixed != 0);
}

// Changes the flag alone: InitComponentRBPhys reads it when it makes a body, and an existing body
// is not touched here.
void UPrimitiveComponent::SetBlockRigidBody(UBOOL bNewBlockRigidBody) { BlockRigidBody = bNewBlockRigidBody ? 1 : 0; }

// Covers the component's own body and, for a skeletal mesh, the bodies of its asset. Only the
// report bit of word0 changes, so role and other bits are kept.
void UPrimitiveComponent::SetNotifyRigidBodyCollision(UBOOL bNewNotify) {
  bNotifyRigidBodyCollision = bNewNotify ? 1 : 0;
  TArray<URB_BodyInstance*> Bodies;
  if (BodyInstance) Bodies.AddItem(BodyInstance);
  if (USkeletalMeshComponent* Mesh = Cast<USkeletalMeshComponent>(this); Mesh && Mesh->PhysicsAssetInstance) {
    Bodies.Append(Mesh->PhysicsAssetInstance->Bodies);
  }
  for (URB_BodyInstance* Body : Bodies) {
    PxRigidActor* Actor = Body ? SettledActor(Body) : nullptr;
    if (!Actor) continue;
    for (PxU32 i = 0; i < Actor->getNbShapes(); ++i) {
      PxShape* Shape = Actor->getShape(i);
      PxFilterData Data = Shape->getSimulationFilterData();
      Data.word0 = bNewNotify ? (Data.word0 | GLOAM_FILTER_ReportContacts) : (Data.word0 & ~GLOAM_FILTER_ReportContacts);
      Shape->setSimulationFilterData(Data);
    }
  }
}

void UPrimitiveComponent::WakeRigidBody(FName /*BoneName*/) {
  if (BodyInstance) BodyInstance->WakeUp();
}

// Without a bone name the component's own body and all the asset's bodies wake. A name with no
// matching body, or with no asset to search, wakes nothing.
void USkeletalMeshComponent::WakeRigidBody(FName BoneName) {
  if (BoneName.IsNone()) Super::WakeRigidBody(BoneName);
  if (!PhysicsAssetInstance) return;
  const INT Only = BoneName.IsNone() || !PhysicsAsset ? INDEX_NONE : PhysicsAsset->FindBodyIndex(BoneName);
  if (!BoneName.IsNone() && Only == INDEX_NONE) return;
  for (INT i = 0; i < PhysicsAssetInstance->Bodies.Num(); ++i) {
    URB_BodyInstance* Body = PhysicsAssetInstance->Bodies[i];
    if (Body && (Only == INDEX_NONE || i == Only)) Body->WakeUp();
  }
}

void URB_BodyInstance::WakeUp() {
  if (!bHasActor) return;
  ++WakeCount;
  if (PxRigidDynamic* Actor = DynamicOf(this)) Actor->wakeUp();
}

// A fixed body is never awake. Without a physics actor, any velocity left in the record counts as
// awake.
UBOOL URB_BodyInstance::IsAwake() const {
  if (!bHasActor || bFixed || !bRigidDynamic) return FALSE;
  if (PxRigidDynamic* Actor = DynamicOf(this)) return !Actor->isSleeping();
  return !LinearVelocity.IsZero() || !AngularVelocity.IsZero();
}

// Places the body at once, with no motion between the old and new pose; MoveKinematic is the way
// to have a fixed body travel there.
void URB_BodyInstance::SetGlobalPose(const FMatrix& Pose, UBOOL bWake) {
  if (!bHasActor) return;
  GlobalPose = Pose;
  if (PxRigidActor* Actor = SettledActor(this)) Actor->setGlobalPose(ToPx(Pose));
  if (bWake) WakeUp();
}

void URB_BodyInstance::SetVelocities(const FVector& Linear, const FVector& Angular) {
  LinearVelocity = Linear;
  AngularVelocity = Angular;
  if (PxRigidDynamic* Actor = DynamicOf(this)) {
    // PhysX does not take velocities for a kinematic actor, so they are kept in the record only.
    if (!(Actor->getRigidDynamicFlags() & PxRigidDynamicFlag_eKINEMATIC)) {
      Actor->setLinearVelocity(ToPx(Linear));
      Actor->setAngularVelocity(ToPx(Angular));
    }
  }
}

// Applies to fixed bodies only. The record takes the target pose immediately, although the actor
// gets there during the step.
void URB_BodyInstance::MoveKinematic(const FMatrix& Target) {
  if (!bHasActor || !bFixed) return;
  GlobalPose = Target;
  ++KinematicMoves;
  // The stepper spreads the move over the frame's substeps.
  if (PxRigidDynamic* Actor = DynamicOf(this)) PhysXSetKinematicTarget(Actor, ToPx(Target));
}

FMatrix URB_BodyInstance::GetGlobalPose() const { return BodyActor ? ToMatrix(BodyActor->getGlobalPose()) : GlobalPose; }

void URB_BodyInstance::ClearKinematicTarget() {
  BodyFlags &= ~RIGIDBODY_KinematicTargetPending;
  if (PxRigidDynamic* Actor = DynamicOf(this)) PhysXClearKinematicTarget(Actor);
}

void URB_BodyInstance::AddForceAtPosition(const FVector& Force, const FVector& Position) {
  if (!bHasActor || bFixed) return;
  if (PxRigidDynamic* Actor = DynamicOf(this)) {
    PxRigidBodyExt::addForceAtPos(*Actor, ToPx(Force), ToPx(Position));
    return;
  }
  PendingForce += Force;
  // The operator ^ is the cross product, taken about the pose's origin. A force (0,0,5) applied 10
  // along y from there gives the torque (50,0,0).
  PendingTorque += (Position - GlobalPose.GetOrigin()) ^ Force;
}

void URB_BodyInstance::AddAngularVelocity(const FVector& Delta) {
  if (!bHasActor || bFixed) return;
  AngularVelocity += Delta;
  if (PxRigidDynamic* Actor = DynamicOf(this)) Actor->setAngularVelocity(Actor->getAngularVelocity() + ToPx(Delta));
}

void URB_BodyInstance::AddImpulse(const FVector& Impulse, UBOOL bVelChange) {
  if (!bHasActor || bFixed) return;
  if (PxRigidDynamic* Actor = DynamicOf(this)) {
    // The last argument wakes a sleeping actor. A velocity change ignores mass, whereas an impulse
    // is divided by it.
    Actor->addForce(ToPx(Impulse), bVelChange ? PxForceMode::eVELOCITY_CHANGE : PxForceMode::eIMPULSE, true);
    return;
  }
  // Without an actor the wake is only counted. A velocity change goes straight into the velocity;
  // an impulse, which depends on mass, is left pending.
  ++WakeCount;
  if (bVelChange) {
    LinearVelocity += Impulse;
  } else {
    PendingImpulse += Impulse;
  }
}

void URB_BodyInstance::AddImpulseAtPosition(const FVector& Impulse, const FVector& Position, UBOOL bVelChange) {
  if (!bHasActor || bFixed) return;
  if (PxRigidDynamic* Actor = DynamicOf(this)) {
    PxRigidBodyExt::addForceAtPos(*Actor, ToPx(Impulse), ToPx(Position),
                                  bVelChange ? PxForceMode::eVELOCITY_CHANGE : PxForceMode::eIMPULSE, true);
    return;
  }
  // Without an actor the push is split into a linear part and a turning part. An impulse (0,0,2)
  // applied 3 along y from the origin adds the torque (6,0,0).
  AddImpulse(Impulse, bVelChange);
  AddTorque((Position - GlobalPose.GetOrigin()) ^ Impulse, bVelChange);
}

void URB_BodyInstance::AddTorque(const FVector& Torque, UBOOL bVelChange) {
  if (!bHasActor || bFixed) return;
  if (PxRigidDynamic* Actor = DynamicOf(this)) {
    Actor->addTorque(ToPx(Torque), bVelChange ? PxForceMode::eVELOCITY_CHANGE : PxForceMode::eIMPULSE, true);
    return;
  }
  if (bVelChange) {
    AngularVelocity += Torque;
  } else {
    PendingAngularImpulse += Torque;
  }
}

// Sets or clears the bits on every shape and leaves the others: word0 of 5 with flag 2 becomes 7
// when on, and 5 again when off.
void SetShapeFilterFlag(DWORD FlagValue, UBOOL bOn, PxRigidActor* Actor) {
  if (!Actor) return;
  if (FPhysXScene* Scene = GetPhysXScene(Actor)) Scene->Stepper->WaitForStep();
  // Swept bounds follow the continuous-collision bit on dynamic actors alone; a static actor has
  // no motion to sweep.
  const UBOOL bSwept = (FlagValue & SHAPEFILTER_ContinuousCollision) && Actor->getType() == PxActorType::eRIGID_DYNAMIC;
  for (PxU32 i = 0; i < Actor->getNbShapes(); ++i) {
    PxShape* Shape = Actor->getShape(i);
    PxFilterData Data = Shape->getSimulationFilterData();
    Data.word0 = bOn ? (Data.word0 | FlagValue) : (Data.word0 & ~FlagValue);
    Shape->setSimulationFilterData(Data);
    if (bSwept) Shape->setSweptBounds(bOn != 0);
  }
}

void SetShapeFilterFlag(DWORD FlagValue, UBOOL bOn, URB_BodyInstance* Body) {
  if (!Body) return;
  // Remembered in the record, so the call also works before the actor exists: CreateBodyActor adds
  // these bits to the new shapes.
  Body->ShapeFilterFlags = bOn ? (Body->ShapeFilterFlags | FlagValue) : (Body->ShapeFilterFlags & ~FlagValue);
  SetShapeFilterFlag(FlagValue, bOn, Body->BodyActor);
}

FVector URB_BodyInstance::GetLinearVelocity() const {
  if (PxRigidDynamic* Actor = DynamicOf(this)) return ToVector(Actor->getLinearVelocity());
  return LinearVelocity;
}

FVector URB_BodyInstance::GetAngularVelocity() const {
  if (PxRigidDynamic* Actor = DynamicOf(this)) return ToVector(Actor->getAngularVelocity());
  return AngularVelocity;
}

void URB_BodyInstance::PutToSleep() {
  LinearVelocity = FVector();
  AngularVelocity = FVector();
  if (PxRigidDynamic* Actor = DynamicOf(this)) {
    // A kinematic actor is left out, as PhysX does not allow putPtoSleep on one.
    if (!(Actor->getRigidDynamicFlags() & PxRigidDynamicFlag_eKINEMATIC)) Actor->putToSleep();
  }
}

void URB_BodyInstance::BeginDestroy() {
  // The physics actor's userData points at this record, so the actor has to go before the object
  // does.
  if (BodyActor) TermBody();
  Super::BeginDestroy();
}

URB_BodyInstance* UPhysicsAssetInstance::CreateKinematicAnchor(const FMatrix& Pose, const FKinematicAnchorDesc& Desc) {
  URB_BodyInstance* Anchor = MakeBodyInstance();
  // Only its creator holds it.
  Anchor->AddToRoot();
  // The component and the anchor's settings must be set before InitBody, which takes the world,
  // the sphere radius and the filter bits from them. A null set-up is what selects the sphere.
  Anchor->OwnerComponent = Cast<UPrimitiveComponent>(GetOuter());
  Anchor->AnchorDesc = Desc;
  Anchor->InitBody(nullptr, Pose, FVector(1.f, 1.f, 1.f), TRUE);
  return Anchor;
}

void UPhysicsAssetInstance::ReleaseKinematicAnchor(URB_BodyInstance* Anchor) {
  if (!Anchor) return;
  // The actor goes first: once off the root set, the record may be garbage collected.
  Anchor->TermBody();
  Anchor->RemoveFromRoot();
}

// -- Joints --------------------------------------------------------------------------------------
namespace {

PxTransform ToPx(const FBoneAtom& Atom) {
  const FQuat& Q = Atom.Rotation;
  return PxTransform(ToPx(Atom.Translation), PxQuat(Q.X, Q.Y, Q.Z, Q.W).getNormalized());
}

// The table must follow the order of EJointAxis, because the axis number is used directly as an
// index.
PxD6Axis KitAxis(INT Axis) {
  static const PxD6Axis Axes[JOINTAXIS_MAX] = {PxD6Axis::eX,      PxD6Axis::eY,      PxD6Axis::eZ,
                                               PxD6Axis::eSWING1, PxD6Axis::eSWING2, PxD6Axis::eTWIST};
  return Axes[Axis];
}

}  // namespace

// Brings the physics joint into line with this record, creating it when both ends are ready. A
// missing body is no error: the call returns, and a later one can make the joint. The limits,
// motions and drives are written in full each time, so repeated calls give the same joint.
void URB_ConstraintInstance::SyncKitJoint() {
  PxRigidActor* Actor1 = bHasJoint && Body1 ? Body1->BodyActor : nullptr;
  PxRigidActor* Actor2 = bHasJoint && Body2 ? Body2->BodyActor : nullptr;
  // A body that lost or changed its actor took the scene's joint out.
  if (KitJoint && (KitJoint->getActor(0) != Actor1 || KitJoint->getActor(1) != Actor2)) ReleaseKitJoint();
  // Only the first body may be absent, and only for a joint to the world; the second is required.
  if ((!Actor1 && !bToWorld) || !Actor2 || !GPhysXManager || !GPhysXManager->Physics) return;
  FPhysXScene* Scene = GetPhysXScene(Actor2);
  // A joint cannot connect actors from two different scenes.
  if (!Scene || (Actor1 && GetPhysXScene(Actor1) != Scene)) return;
  Scene->Stepper->WaitForStep();
  if (!KitJoint) {
    KitJoint = PxD6JointCreate(*GPhysXManager->Physics, Actor1, ToPx(LocalFrame1), Actor2, ToPx(LocalFrame2));
    if (!KitJoint) return;
    // Pair filtering works on the actors, so a choice made before they existed is applied when the
    // joint is made.
    if (bCollisionDisabled && Actor1) SetPairCollisionDisabled(Actor1, Actor2, TRUE);
  }
  for (INT Axis = 0; Axis < JOINTAXIS_MAX; ++Axis) KitJoint->setMotion(KitAxis(Axis), PxD6Motion(Motions[Axis]));
  // The state's linear limit is in physics units; the kit simulates in engine units.
  KitJoint->setLinearLimit(LinearLimit / U2PScale);
  KitJoint->setSwingLimit(SwingYAngle, SwingZAngle);
  KitJoint->setTwistLimit(TwistLower, TwistUpper);
  // The drive number is cast directly to PxD6Drive, so the two enumerations must agree in order.
  for (INT Kind = 0; Kind < JOINTDRIVE_MAX; ++Kind) {
    PxD6JointDrive Drive;
    Drive.stiffness = Drives[Kind].Stiffness;
    Drive.damping = Drives[Kind].Damping;
    Drive.forceLimit = Drives[Kind].ForceLimit;
    Drive.isAcceleration = Drives[Kind].bAcceleration != 0;
    KitJoint->setDrive(PxD6Drive(Kind), Drive);
  }
  KitJoint->setDrivePosition(ToPx(DrivePose));
}

void URB_ConstraintInstance::ReleaseKitJoint() {
  if (!KitJoint) return;
  // The scene is found through the second actor because the first can be null in a joint to the
  // world.
  if (PxRigidActor* Actor = KitJoint->getActor(1)) {
    if (FPhysXScene* Scene = GetPhysXScene(Actor)) Scene->Stepper->WaitForStep();
  }
  KitJoint->release();
  KitJoint = nullptr;
}

void URB_ConstraintInstance::SetCollisionDisabled(UBOOL bDisabled) {
  // Kept even without actors, so that SyncKitJoint can apply it when it creates the joint.
  bCollisionDisabled = bDisabled;
  // Between the two physics actors as well (the pair filter).
  if (Body1 && Body2) SetPairCollisionDisabled(Body1->BodyActor, Body2->BodyActor, bDisabled);
}

void URB_ConstraintInstance::BeginDestroy() {
  // Releases the physics joint before the record is destroyed, since KitJoint is held only as a
  // plain pointer.
  ReleaseKitJoint();
  Super::BeginDestroy();
}
