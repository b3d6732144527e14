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
#include "UnStaticMeshComponent.h"
#include "UnTick.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

struct FWorldPhysics {
  FPhysXScene* Scene = nullptr;
  // The fixed bodies of the levels' geometry, and the triangle counts they were made from.
  TArray<const FLevelGeometry*> Geometry;
  TArray<INT> GeometryTriangles;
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

PxTransform ToPx(const FMatrix& M) {
  FMatrix Rotation = M;
  Rotation.RemoveScaling();
  Rotation.SetOrigin(FVector());
  const FQuat Q(Rotation);
  return PxTransform(ToPx(M.GetOrigin()), PxQuat(Q.X, Q.Y, Q.Z, Q.W).getNormalized());
}

// Every channel: the engine's channel mapping is not settled here, so bodies collide with all.
PxFilterData BodyFilterData(const UPrimitiveComponent* Component) {
  PxFilterData Data;
  Data.word0 = Component && Component->bNotifyRigidBodyCollision ? GLOAM_FILTER_ReportContacts : 0;
  Data.word1 = 0;
  Data.word2 = 0xFFFFFFFFu;
  return Data;
}

// The level geometry as fixed triangle-mesh bodies, made again when it changed.
void RefreshGeometryBodies(UWorld* World, FWorldPhysics& Physics) {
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
    Physics.GeometryTriangles.AddItem(Level->GetMesh().GetNumTriangles());
    const TArray<FVector>& Vertices = Level->GetMesh().GetVertices();
    const TArray<FCollisionTriangle>& Triangles = Level->GetMesh().GetTriangles();
    if (Triangles.Num() == 0) continue;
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
    if (!Shape) {
      Actor->release();
      continue;
    }
    Shape->setSimulationFilterData(BodyFilterData(nullptr));
    // The level's geometry belongs to the world info, as its hits do.
    FRigidBodyUserData* Body = new FRigidBodyUserData();
    Body->OwnerActor = World->GetWorldInfo();
    Actor->userData = Body;
    Physics.Scene->Scene->addActor(*Actor);
    Physics.Scene->Actors.AddItem(Actor);
    Physics.GeometryActors.AddItem(Actor);
  }
}

// Simulated bodies move their owners; the blend of the last two substeps is what is shown.
void MoveSimulatedActors(FPhysXScene& Scene) {
  for (PxRigidActor* Actor : Scene.Actors) {
    if (Actor->getType() != PxActorType::eRIGID_DYNAMIC) continue;
    if (static_cast<PxRigidDynamic*>(Actor)->getRigidDynamicFlags() & PxRigidDynamicFlag_eKINEMATIC) continue;
    FRigidBodyUserData* Body = FRigidBodyUserData::From(Actor);
    AActor* Owner = Body && Body->OwnerComponent ? Body->OwnerComponent->GetOwner() : nullptr;
    if (!Owner || Owner->IsPendingKillActor() || Owner->Physics != PHYS_RigidBody) continue;
    const PxTransform Pose = Scene.Stepper->GetInterpolatedPose(Actor);
    Owner->Location = ToVector(Pose.p);
    Owner->Rotation = FQuat(Pose.q.x, Pose.q.y, Pose.q.z, Pose.q.w).Rotator();
    Owner->ForceUpdateComponents(TRUE);
  }
}

// Fixed bodies follow their components: where the engine moved one, it goes over the frame's
// substeps.
void SetKinematicTargets(FPhysXScene& Scene) {
  for (PxRigidActor* Actor : Scene.Actors) {
    if (Actor->getType() != PxActorType::eRIGID_DYNAMIC) continue;
    PxRigidDynamic* Dynamic = static_cast<PxRigidDynamic*>(Actor);
    if (!(Dynamic->getRigidDynamicFlags() & PxRigidDynamicFlag_eKINEMATIC)) continue;
    FRigidBodyUserData* Body = FRigidBodyUserData::From(Actor);
    if (!Body || !Body->OwnerComponent) continue;
    const PxTransform Target = ToPx(Body->OwnerComponent->LocalToWorld);
    const PxTransform Now = Actor->getGlobalPose();
    const FLOAT Turn = std::fabs(Target.q.x * Now.q.x + Target.q.y * Now.q.y + Target.q.z * Now.q.z + Target.q.w * Now.q.w);
    if ((Target.p - Now.p).magnitudeSquared() > 0.f || Turn < 1.f - 1e-6f) {
      PhysXSetKinematicTarget(Dynamic, Target);
    }
  }
}

void OnTickGroupPass(UWorld* World, ETickingGroup Group, UBOOL bPriorityPass, ELevelTick, FLOAT DeltaSeconds) {
  if (bPriorityPass) return;
  FWorldPhysics* Physics = WorldPhysics().Find(World);
  if (!Physics || !Physics->Scene) return;
  FPhysXScene& Scene = *Physics->Scene;
  if (Group == TG_PreAsyncWork) {
    RefreshGeometryBodies(World, *Physics);
    SetKinematicTargets(Scene);
    Scene.Stepper->StartStep(DeltaSeconds);
    Physics->bStepStarted = TRUE;
  } else if (Group == TG_DuringAsyncWork && Physics->bStepStarted) {
    Physics->bStepStarted = FALSE;
    Scene.Stepper->WaitForStep();
    Scene.Collector->DispatchContacts();
    MoveSimulatedActors(Scene);
  }
}

}  // namespace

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
  FPhysXScene* Scene = Physics->Scene;
  WorldPhysics().Remove(World);
  // A scene the manager's shut-down released already is not released again.
  if (GPhysXManager && GPhysXManager->Scenes.ContainsItem(Scene)) GPhysXManager->ReleaseScene(Scene);
}

void InitRigidBodyPhysics() {
  static UBOOL bInstalled = FALSE;
  if (bInstalled) return;
  bInstalled = TRUE;
  UWorld::OnTickGroupPass.AddPermanent(&OnTickGroupPass);
  UWorld::OnCleanup.AddPermanent([](UWorld* World) { ReleaseWorldPhysXScene(World); });
}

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
  if (!EngineMaterial && Mesh->BodySetup) EngineMaterial = Mesh->BodySetup->PhysMaterial;
  PxMaterial* Material = GPhysXManager->GetMaterial(EngineMaterial);
  const FKAggregateGeom* Geometry = Mesh->BodySetup ? &Mesh->BodySetup->AggGeom : nullptr;
  if (Geometry && Geometry->BoxElems.Num() + Geometry->SphereElems.Num() + Geometry->SphylElems.Num() > 0) {
    for (const FKBoxElem& Box : Geometry->BoxElems) {
      FMatrix Local = Box.TM;
      Local.SetOrigin(Local.GetOrigin() * Scale);
      Actor->createShape(PxGeometry::Box(ToPx(Box.HalfExtent * Scale)), *Material, ToPx(Local));
    }
    const FLOAT Uniform = Max(Scale.X, Max(Scale.Y, Scale.Z));
    for (const FKSphereElem& Sphere : Geometry->SphereElems) {
      FMatrix Local = Sphere.TM;
      Local.SetOrigin(Local.GetOrigin() * Scale);
      Actor->createShape(PxGeometry::Sphere(Sphere.Radius * Uniform), *Material, ToPx(Local));
    }
    for (const FKSphylElem& Sphyl : Geometry->SphylElems) {
      // The kit's capsules lie along x; sphyls stand along z.
      FMatrix Local = FRotationMatrix(FRotator(16384, 0, 0)) * Sphyl.TM;
      Local.SetOrigin(Sphyl.TM.GetOrigin() * Scale);
      Actor->createShape(PxGeometry::Capsule(Sphyl.Radius * Uniform, Sphyl.Length * 0.5f * Uniform), *Material,
                         ToPx(Local));
    }
  } else {
    const FBox Bounds = Mesh->GetBounds();
    if (!Bounds.IsValid) {
      Actor->release();
      return;
    }
    Actor->createShape(PxGeometry::Box(ToPx(Bounds.GetExtent() * Scale)), *Material,
                       PxTransform(ToPx(Bounds.GetCenter() * Scale)));
  }
  for (PxU32 i = 0; i < Actor->getNbShapes(); ++i) Actor->getShape(i)->setSimulationFilterData(BodyFilterData(this));

  FRigidBodyUserData* Body = new FRigidBodyUserData();
  Body->OwnerComponent = this;
  Actor->userData = Body;
  Scene->Scene->addActor(*Actor);
  Scene->Actors.AddItem(Actor);
  if (bSimulated && !bFixed) Scene->Stepper->TrackActor(Actor);
  BodyActor = Actor;
}

void UPrimitiveComponent::TermComponentRBPhys(UObject*) {
  if (!BodyActor) return;
  PxRigidActor* Actor = BodyActor;
  BodyActor = nullptr;
  if (FPhysXScene* Scene = GetPhysXScene(Actor)) Scene->Stepper->WaitForStep();
  ReleasePhysXActor(Actor);
}
