/*
 * Moves props that have been pushed or struck, in two ways. The mesh mover hands a mesh to rigid
 * body physics: it saves the mesh's settings, pushes the body, checks it at intervals and can put
 * the settings back when it rests. The monostatic component simulates a rocking prop itself, with
 * a spring, a rim pivot and damping, and writes the pose each tick. Both are found or created per
 * actor, attach to the owner of their target and detach themselves when done, so a caller should
 * look them up again rather than keep them.
 */
#include "GloamPhysicsReactions.h"

#include "CollisionCandidates.h"
#include "GloamAudioDevice.h"
#include "GloamElementInteractionVolume.h"
#include "GloamHitAreaVolume.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamSmartObject.h"
#include "RigidBodyPhysics.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnPhysMaterial.h"
#include "UnPhysicsAsset.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "ZudidStack.h"

IMPLEMENT_STRUCT(FGloamPhysicsMoveParams, GloamGame) {
  PROPERTY(Impulse);
  PROPERTY(Location);
  PROPERTY(BoneName);
  PROPERTY_INT(LinearFlags);
  PROPERTY(AngularImpulse);
  PROPERTY_INT(AngularFlags);
  PROPERTY(RBChannel);
  PROPERTY_INT(MoveFlags);
}

IMPLEMENT_CLASS(UGloamPhysicsMeshMoverComponent) {
  CONFIG(Engine);
  PROPERTY(mTarget);
  PROPERTY(mMoveState, CPF_Transient);
  PROPERTY(mSavedRBChannel, CPF_Transient);
  PROPERTY(mSavedTickGroup, CPF_Transient);
  PROPERTY(mForceControlState);
  PROPERTY(mTimer, CPF_Transient);
  PROPERTY(mParams, CPF_Transient);
  PROPERTY_INT(mSavedState, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamPhysicReactionSettings) {}

IMPLEMENT_CLASS(UGloamMonostaticMeshComponent) {
  CONFIG(Engine);
  PROPERTY(mRotation, CPF_Transient);
  PROPERTY(mSwingReference, CPF_Transient);
  PROPERTY(mRestRotation, CPF_Transient);
  PROPERTY(mRestLocation, CPF_Transient);
  PROPERTY(mAngularVelocity, CPF_Transient);
  PROPERTY(mAngularImpulse, CPF_Transient);
  PROPERTY(mPivot, CPF_Transient);
  PROPERTY(mPivotOffset, CPF_Transient);
  PROPERTY(mInertia, CPF_Transient);
  PROPERTY(mInverseInertia, CPF_Transient);
  PROPERTY(mLastSide, CPF_Transient);
  PROPERTY(mTimeAccumulator, CPF_Transient);
  PROPERTY(mMesh);
  PROPERTY(bActive, CPF_Transient);
  PROPERTY(mSavedOwnerPhysics, CPF_Transient);
  PROPERTY_BOOL(bFirstImpulse, CPF_Transient);
}

void RegisterSmartObjectReactionNatives(FNativePackageContents& P) {
  P.Struct<FGloamPhysicsMoveParams>();
  P.Class<UGloamPhysicsMeshMoverComponent>();
  P.Class<UGloamMonostaticMeshComponent>();
  P.Class<UGloamPhysicReactionSettings>();
  P.Struct<FGloamHitAreaTouch>();
  P.Class<AGloamHitAreaVolume>();
  P.Class<AGloamElementInteractionVolume>();
}

void InitImpulseRecord(FGloamImpulseRecord& _Record) { _Record = FGloamPhysicsMoveParams(); }

namespace {

UBOOL IsLiveComponent(const UActorComponent* _Component) {
  return _Component && !_Component->IsPendingKill() && !_Component->HasAnyFlags(RF_Unreachable);
}

// Tests each axis by itself, not the length: (0.00009, 0.00009, 0.00009) counts as nothing under
// the default limit although it is longer than 0.0001.
UBOOL HasSomeComponent(const FVector& _V, FLOAT _Min = 1e-4f) {
  return Abs(_V.X) >= _Min || Abs(_V.Y) >= _Min || Abs(_V.Z) >= _Min;
}

// Re-attaches a reaction component to the owner of what it acts on.
void AttachToOwnerOf(UActorComponent* _Component, UPrimitiveComponent* _Target) {
  AActor* Owner = _Target ? _Target->GetOwner() : nullptr;
  if (!Owner) return;
  // The component must leave its old owner first, or two actors would list it.
  if (AActor* Old = _Component->GetOwner()) {
    if (Old != Owner) Old->DetachComponent(_Component);
  }
  if (!_Component->IsAttached()) Owner->AttachComponent(_Component);
}

}  // namespace

// -- The physics mover -------------------------------------------------------------------------------

UGloamPhysicsMeshMoverComponent* FindOrCreateMover(AActor* _Actor, UPrimitiveComponent* _Target, UBOOL _bCreate) {
  if (!_Actor || !_Target) return nullptr;
  for (UActorComponent* Component : _Actor->Components) {
    auto* Found = Cast<UGloamPhysicsMeshMoverComponent>(Component);
    if (!IsLiveComponent(Found)) continue;
    // An idle mover is taken over for the new target, and one already on this target is used
    // again. A mover busy with another mesh is passed over, so two meshes of one actor can move at
    // once.
    if (Found->mMoveState == PHYSICSMOVER_Idle || Found->mTarget == _Target) {
      Found->SetTarget(_Target);
      return Found;
    }
  }
  if (!_bCreate) return nullptr;
  auto* Created = ConstructObject<UGloamPhysicsMeshMoverComponent>(_Actor);
  if (!Created) return nullptr;
  Created->SetTarget(_Target);
  return Created;
}

void UGloamPhysicsMeshMoverComponent::SetTarget(UPrimitiveComponent* _Target) {
  // Setting the same target again changes nothing, so a push during a move keeps the timer and the
  // saved settings.
  if (_Target == mTarget) return;
  mTarget = _Target;
  AttachToOwnerOf(this, _Target);
  mSavedState |= MOVERSAVED_RestoreAllowed;
  // Start reads a timer of zero as a fresh move and saves the new target's settings.
  mTimer = 0.f;
}

void UGloamPhysicsMeshMoverComponent::StartMove(const FGloamPhysicsMoveParams& _Params) {
  if (!mTarget || !mTarget->IsAttached()) return;
  auto* Skeletal = Cast<USkeletalMeshComponent>(mTarget);
  // Without a physics asset instance a skeletal mesh has no bodies to push, so the request is
  // dropped.
  if (Skeletal && !Skeletal->PhysicsAssetInstance) return;
  mMoveState = PHYSICSMOVER_StartRequested;
  mParams = _Params;
  AddToCollisionRefreshList(mTarget->GetPhysicsObject());
  UWorld* World = mTarget->GetWorld();
  // Within the world's tick the push happens at once; otherwise the request waits for this
  // component's next Tick. The parameters must be stored by now, because Start reads them.
  if (World && World->IsInTick()) Step(0.f);
}

void UGloamPhysicsMeshMoverComponent::StopMove(UBOOL _bRestore) {
  if (!mTarget || !mTarget->IsAttached()) return;
  // The choice is kept as a flag because the stop may be carried out later, when Restore reads it.
  if (_bRestore) {
    mSavedState |= MOVERSAVED_RestoreAllowed;
  } else {
    mSavedState &= ~MOVERSAVED_RestoreAllowed;
  }
  mMoveState = PHYSICSMOVER_StopRequested;
  UWorld* World = mTarget->GetWorld();
  if (World && World->IsInTick()) Step(0.f);
}

void UGloamPhysicsMeshMoverComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  AActor* Actor = GetOwner();
  if (mTarget && Actor) {
    // An owner in a movement mode of its own would fight the simulation over its collision
    // component, so the move ends. It also ends if the target has been detached.
    const UBOOL bOwnerMoves = Actor->Physics != PHYS_None && Actor->Physics != PHYS_RigidBody;
    if ((bOwnerMoves && Actor->CollisionComponent == mTarget) || !mTarget->IsAttached()) {
      // An idle mover has nothing of its own to undo.
      if (mMoveState != PHYSICSMOVER_Idle) Restore();
      Finish();
      return;
    }
  }
  Step(_DeltaSeconds);
}

void UGloamPhysicsMeshMoverComponent::Step(FLOAT _DeltaSeconds) {
  switch (mMoveState) {
    case PHYSICSMOVER_StartRequested:
      Start();
      // Cleared after Start, not before: a timer above zero tells Start that this push falls
      // within a running move, whose saved settings must stay.
      mTimer = 0.f;
      mMoveState = PHYSICSMOVER_Moving;
      break;
    case PHYSICSMOVER_Moving:
      mTimer += _DeltaSeconds;
      // The checks run once per CheckInterval rather than each tick.
      if (mTimer < CheckInterval) break;
      mTimer = 0.f;
      if (ShouldKeepMoving()) break;
      Restore();
      Finish();
      break;
    case PHYSICSMOVER_StopRequested:
      Restore();
      Finish();
      break;
    default: break;
  }
}

// FALSE ends the move. It comes when the target is gone or detached, or its body is missing,
// fixed, not dynamic, asleep, long unseen or out of the world.
UBOOL UGloamPhysicsMeshMoverComponent::ShouldKeepMoving() const {
  if (!mTarget || !mTarget->IsAttached()) return FALSE;
  URB_BodyInstance* Body = mTarget->BodyInstance;
  if (auto* Skeletal = Cast<USkeletalMeshComponent>(mTarget)) {
    Body = nullptr;
    if (Skeletal->PhysicsAssetInstance) {
      // The first dynamic body speaks for the whole skeleton; the others are not asked.
      for (URB_BodyInstance* Each : Skeletal->PhysicsAssetInstance->Bodies) {
        if (Each && Each->IsRigidDynamic()) {
          Body = Each;
          break;
        }
      }
    }
  }
  if (!Body || !Body->IsRigidDynamic() || Body->IsFixed() || !Body->IsAwake()) return FALSE;
  // Unseen for longer than the world allows: it rolls on out of sight.
  const UWorld* World = mTarget->GetWorld();
  if (const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr) {
    if (mTarget->LastRenderTime < Info->GetSeenRenderTime()) return FALSE;
  }
  const FBoxSphereBounds& Bounds = mTarget->Bounds;
  // The whole box has to lie inside the world, so a prop is stopped as soon as one face passes the
  // limit on any axis.
  for (INT Axis = 0; Axis < 3; ++Axis) {
    if (Bounds.Origin[Axis] - Bounds.BoxExtent[Axis] < -WorldBox) return FALSE;
    if (Bounds.Origin[Axis] + Bounds.BoxExtent[Axis] > WorldBox) return FALSE;
  }
  return TRUE;
}

void UGloamPhysicsMeshMoverComponent::Start() {
  if (!mTarget) return;
  AActor* Actor = GetOwner();
  auto* Skeletal = Cast<USkeletalMeshComponent>(mTarget);
  if (mTimer == 0.f) {
    // A fresh move: what to put back afterwards.
    mSavedRBChannel = mTarget->RBChannel;
    mSavedTickGroup = Actor ? BYTE(Actor->TickGroup) : 0;
    // Drops what an earlier move saved but keeps the permission to restore, which SetTarget or
    // StopMove has set.
    mSavedState &= MOVERSAVED_RestoreAllowed;
    if (mTarget->BodyInstance && mTarget->BodyInstance->IsValidBodyInstance()) mSavedState |= MOVERSAVED_HadBody;
    if (Skeletal && Skeletal->bPhysicsSceneLinked) mSavedState |= MOVERSAVED_HadBody;
    if (mTarget->BlockRigidBody) mSavedState |= MOVERSAVED_BlockRigidBody;
    if (mTarget->bNotifyRigidBodyCollision) mSavedState |= MOVERSAVED_NotifyRigidBodyCollision;
    if (Skeletal && Skeletal->PhysicsAssetInstance) mSavedState |= MOVERSAVED_HadPhysicsAssetInstance;
    if (Skeletal && (Skeletal->SkelPhysicsFlags & USkeletalMeshComponent::SKELFLAG_ZudidStackRequested)) {
      mSavedState |= MOVERSAVED_HadForceControl;
    }
  }
  // A simulated body for the push.
  mTarget->SetBlockRigidBody(TRUE);
  mTarget->RBChannel = mParams.RBChannel;
  mTarget->SetNotifyRigidBodyCollision(TRUE);
  // The owner now ticks after the asynchronous physics work, so that it sees the body's new
  // position in the same frame.
  if (Actor) Actor->SetTickGroup(TG_PostAsyncWork);
  if (Skeletal) Skeletal->SetHasPhysicsAssetInstance(TRUE);

  URB_BodyInstance* Body = mTarget->BodyInstance;
  if (Skeletal) {
    if (!Skeletal->bPhysicsSceneLinked) Skeletal->InitComponentRBPhys(FALSE);
  } else if (!Body || !Body->IsValidBodyInstance()) {
    // The body simulates: the owner's physics says whether a primitive's body is made dynamic.
    const EPhysics OwnerPhysics = Actor ? Actor->Physics : PHYS_None;
    // The field is written directly and put back at once, so the owner never goes through a real
    // change of physics mode.
    if (Actor) Actor->Physics = PHYS_RigidBody;
    mTarget->InitComponentRBPhys(FALSE);
    if (Actor) Actor->Physics = OwnerPhysics;
    Body = mTarget->BodyInstance;
  } else if (Body->IsFixed()) {
    // Noted on a fresh move only. On a second push the body is free because of this move, and the
    // saved flag must still say that it was fixed.
    if (mTimer == 0.f) mSavedState |= MOVERSAVED_WasFixed;
    Body->SetFixed(FALSE);
  }
  // A sleeping body would fail the first check in ShouldKeepMoving and end the move.
  mTarget->WakeRigidBody();
  if (Body && Body->BodyActor) SetShapeFilterFlag(SHAPEFILTER_ContinuousCollision, TRUE, Body);

  if (Skeletal) {
    if (!Skeletal->ZudidStack || !Skeletal->ZudidStack->IsActive()) RequestForceControlStack(Skeletal);
    UZudidStack* Stack = Skeletal->ZudidStack;
    FZudidStackEntry* Top = Stack ? Stack->GetTopEntry() : nullptr;
    // Pushed only if it is not on top already, so repeated pushes do not pile up copies that the
    // single pop in Restore would leave behind.
    if (Stack && mForceControlState && (!Top || Top->State != mForceControlState)) {
      Stack->Bind(Skeletal, TRUE);
      Stack->PushState(mForceControlState, -1.f, -1.f);
    }
  }

  // The linear part: a velocity set is the change from the body's own.
  const UBOOL bVelChange = (mParams.LinearFlags & PHYSICSMOVE_VelocityChange) != 0;
  // A set velocity passes even when it is zero, because that is how a body is brought to a halt.
  // With both flags set, a wanted 300 on a body moving at 100 adds 200, and a wanted 0 adds -100.
  // With a bone name the body's own velocity is not subtracted.
  if (HasSomeComponent(mParams.Impulse) || (mParams.LinearFlags & PHYSICSMOVE_SetVelocity)) {
    FVector Linear = mParams.Impulse;
    if (bVelChange && (mParams.LinearFlags & PHYSICSMOVE_SetVelocity) && mParams.BoneName.IsNone() && Body &&
        Body->IsRigidDynamic()) {
      Linear -= Body->GetLinearVelocity();
    }
    mTarget->AddImpulse(Linear, mParams.Location, mParams.BoneName, bVelChange);
  }
  // The angular part, on a simulated body only.
  if ((HasSomeComponent(mParams.AngularImpulse) || (mParams.AngularFlags & PHYSICSMOVE_SetVelocity)) && Body &&
      Body->IsRigidDynamic() && !Body->IsFixed()) {
    const UBOOL bAngularVelChange = (mParams.AngularFlags & PHYSICSMOVE_VelocityChange) != 0;
    FVector Angular = mParams.AngularImpulse;
    if (bAngularVelChange && (mParams.AngularFlags & PHYSICSMOVE_SetVelocity)) Angular -= Body->GetAngularVelocity();
    Body->AddTorque(Angular, bAngularVelChange);
  }
}

void UGloamPhysicsMeshMoverComponent::Restore() {
  // Both sides must agree: the move's parameters have to ask for a restore, and the last SetTarget
  // or StopMove must have allowed it. Otherwise the mesh stays as the move left it.
  if (!mTarget || !(mSavedState & MOVERSAVED_RestoreAllowed) || !(mParams.MoveFlags & PHYSICSMOVE_Restore)) return;
  AActor* Actor = GetOwner();
  auto* Skeletal = Cast<USkeletalMeshComponent>(mTarget);
  if (Skeletal && Skeletal->ZudidStack && mForceControlState) {
    Skeletal->ZudidStack->PopZudidState(mForceControlState->StateName, -1.f);
  }
  URB_BodyInstance* Body = mTarget->BodyInstance;
  if (Body && Body->IsValidBodyInstance() && !Body->IsFixed() && (mSavedState & MOVERSAVED_WasFixed)) Body->SetFixed(TRUE);
  // A body that Start had to create is taken away again; one that was there before stays.
  if (!(mSavedState & MOVERSAVED_HadBody)) mTarget->TermComponentRBPhys(nullptr);
  mTarget->RBChannel = mSavedRBChannel;
  mTarget->SetBlockRigidBody((mSavedState & MOVERSAVED_BlockRigidBody) != 0);
  mTarget->SetNotifyRigidBodyCollision((mSavedState & MOVERSAVED_NotifyRigidBodyCollision) != 0);
  if (Skeletal && !(mSavedState & MOVERSAVED_HadPhysicsAssetInstance)) Skeletal->SetHasPhysicsAssetInstance(FALSE);
  if (Skeletal && !(mSavedState & MOVERSAVED_HadForceControl)) {
    Skeletal->SkelPhysicsFlags &= ~USkeletalMeshComponent::SKELFLAG_ZudidStackRequested;
  }
  if (Actor) Actor->SetTickGroup(ETickingGroup(mSavedTickGroup));
}

void UGloamPhysicsMeshMoverComponent::Finish() {
  if (mTarget) RemoveFromCollisionRefreshList(mTarget->GetPhysicsObject());
  mMoveState = PHYSICSMOVER_Idle;
  mTimer = 0.f;
  // Comes last, since the owner is needed up to here. Once detached, the component is no longer
  // found through the actor's component list.
  if (AActor* Actor = GetOwner()) Actor->DetachComponent(this);
}

// -- The monostatic reaction --------------------------------------------------------------------------

UGloamMonostaticMeshComponent* FindOrCreateMonostatic(AActor* _Actor, UPrimitiveComponent* _Mesh, UBOOL _bCreate) {
  auto* Mesh = Cast<UMeshComponent>(_Mesh);
  if (!_Actor || !Mesh) return nullptr;
  UGloamMonostaticMeshComponent* Found = nullptr;
  for (UActorComponent* Component : _Actor->Components) {
    auto* Each = Cast<UGloamMonostaticMeshComponent>(Component);
    // A component that is not rocking can be taken over; a rocking one is returned only for its
    // own mesh.
    if (IsLiveComponent(Each) && (!Each->bActive || Each->mMesh == Mesh)) {
      Found = Each;
      break;
    }
  }
  if (!Found && _bCreate) Found = ConstructObject<UGloamMonostaticMeshComponent>(_Actor);
  if (Found) Found->InitForMesh(Mesh);
  return Found;
}

// Records the rest pose, bounds and inertia and leaves the component waiting for ApplyImpulse. A
// call for the mesh it already has returns at once, so a hit on a rocking prop does not reset the
// swing.
void UGloamMonostaticMeshComponent::InitForMesh(UMeshComponent* _Mesh) {
  if (!_Mesh || _Mesh == mMesh || Cast<USkeletalMeshComponent>(mMesh)) return;
  mMesh = _Mesh;
  AttachToOwnerOf(this, _Mesh);
  auto* Static = Cast<UStaticMeshComponent>(_Mesh);
  // Without a body setup there is no collision proxy, and the rest bounds are not filled in here.
  const UBOOL bHasBody = Static && Static->StaticMesh && Static->StaticMesh->BodySetup;
  if (bHasBody) {
    mRestTransform = _Mesh->LocalToWorld;
    const FBoxSphereBounds& Bounds = _Mesh->Bounds;
    mRestBounds[0] = Bounds.Origin.X;
    mRestBounds[1] = Bounds.Origin.Y;
    mRestBounds[2] = Bounds.Origin.Z;
    mRestBounds[3] = Bounds.BoxExtent.X;
    mRestBounds[4] = Bounds.BoxExtent.Y;
    mRestBounds[5] = Bounds.BoxExtent.Z;
    mRestBounds[6] = Bounds.SphereRadius;
    if (!mCollisionProxy) mCollisionProxy = new FPhysicsObject;
    InitMoverProxyHandle(*mCollisionProxy, _Mesh, mRestTransform, Bounds);
    if (_Mesh->ShouldCollide()) RegisterProxy(TRUE);
  }
  // While the prop rocks, the proxy at the rest pose stands in for collision, and this flag of the
  // mesh's own object is held clear. EndRocking lets go of it.
  if (FPhysicsObject* Own = _Mesh->GetPhysicsObject()) Own->HoldFlagsClear(PHYSOBJF_AllowSimple, TRUE);

  mRotation = FQuat::Identity;
  mSwingReference = FQuat::Identity;
  mAngularVelocity = mPivotOffset = mAngularImpulse = mPivot = FVector();
  mRestLocation = _Mesh->LocalToWorld.GetOrigin();
  FMatrix Rotation = _Mesh->LocalToWorld;
  Rotation.RemoveScaling();
  Rotation.SetOrigin(FVector());
  // A mesh scaled to nothing leaves no axes to build a rotation from, so identity is used.
  const UBOOL bNoRotation = Rotation.GetAxis(0).IsZero() && Rotation.GetAxis(1).IsZero() && Rotation.GetAxis(2).IsZero();
  mRestRotation = bNoRotation ? FQuat::Identity : FQuat(Rotation);
  bFirstImpulse = 1;
  mLastSide = 1.f;
  mTimeAccumulator = 0.f;

  if (AActor* Actor = GetOwner()) {
    mSavedOwnerPhysics = Actor->Physics;
    // Tick takes any other physics mode on the owner as a sign that something else moves it, so
    // the mode has to be none before rocking starts.
    Actor->SetPhysics(PHYS_None);
  }

  if (HasSomeComponent(_Mesh->MonostaticInertia, 1e-30f)) {
    mInertia = _Mesh->MonostaticInertia;
  } else {
    FVector Extent = Static && Static->StaticMesh ? Static->StaticMesh->GetBounds().GetExtent() : FVector();
    // Inertia of a solid box from its half extents, with the height doubled beforehand. The
    // material's density, or 1, serves if the mesh has no mass of its own. Scaled extents X = 1, Y
    // = 1, Z = 2 with a mass value of 12 give M = 2 and (4 + 16) * 2 = 40 about both X and Y.
    const FLOAT X = UnitScale * Extent.X, Y = UnitScale * Extent.Y, Z = 2.f * UnitScale * Extent.Z;
    FLOAT Mass = _Mesh->MonostaticMass;
    if (Mass <= 0.f) {
      const UPhysicalMaterial* Material = _Mesh->PhysMaterialOverride;
      if (!Material && bHasBody) Material = Static->StaticMesh->BodySetup->PhysMaterial;
      Mass = Material ? Material->Density : 1.f;
    }
    const FLOAT M = (X > 0.f ? X : 1.f) * (Y > 0.f ? Y : 1.f) * (Z > 0.f ? Z : 1.f) * Mass / 12.f;
    mInertia = FVector((Square(2.f * Y) + Square(2.f * Z)) * M, (Square(2.f * X) + Square(2.f * Z)) * M,
                       (Square(2.f * X) + Square(2.f * Y)) * M);
  }
  // It never turns about its vertical.
  mInertia.Z = LockedInertia;
  // An axis with zero inertia gets a zero inverse, so it does not turn and nothing is divided by
  // zero.
  for (INT Axis = 0; Axis < 3; ++Axis) mInverseInertia[Axis] = mInertia[Axis] != 0.f ? 1.f / mInertia[Axis] : 0.f;
  bActive = 0;
}

FLOAT UGloamMonostaticMeshComponent::GetMaxAngle() const {
  return mMesh ? mMesh->MonostaticMaxAngle * (PI / 180.f) : 0.f;
}

void UGloamMonostaticMeshComponent::ApplyImpulse(const FVector& _Location, const FVector& _Impulse) {
  if (!mMesh || !mMesh->IsAttached() || !HasSomeComponent(_Location) || !HasSomeComponent(_Impulse)) return;
  bActive = 1;
  // From here on the work is done in the prop's rest frame, where the bounds, the pivot and the
  // swing are kept.
  const FVector P = mRestRotation.UnrotateVector(_Location - mRestLocation);
  const FVector J = mRestRotation.UnrotateVector(_Impulse);
  const FLOAT Ex = mRestBounds[3], Ey = mRestBounds[4], Ez = mRestBounds[5];

  const FVector p = P * UnitScale, j = J * UnitScale;
  // The lever crossed with the push: the prop leans away from what struck it.
  const FVector t = p ^ j;
  const FVector Origin =
      mRestRotation.UnrotateVector(FVector(mRestBounds[0], mRestBounds[1], mRestBounds[2]) - mRestLocation);
  // The upper corner of the rest bounds on the side that was struck. It gives the longest lever
  // that the hit is measured against.
  const FVector K(UnitScale * (Origin.X + (P.X >= 0.f ? Ex : -Ex)), UnitScale * (Origin.Y + (P.Y >= 0.f ? Ey : -Ey)),
                  UnitScale * (Origin.Z + Ez));
  // A hit through the corner itself turns nothing.
  const FLOAT Lever = (p ^ K).Size();
  // The share of the full speed this hit earns: a turning moment of 2 against a lever of 8 gives
  // 0.25, and anything above 1 is cut to 1.
  const FLOAT D = Lever > 0.f ? Clamp(t.Size() / Lever, 0.f, 1.f) : 0.f;
  // An impulse that no simulation step has used yet is included, so two hits between steps add up.
  const FVector W = (mAngularImpulse + t) * mInverseInertia;
  const FLOAT WSize = W.Size();
  const FVector n = WSize > 0.f ? W / WSize : FVector();
  const FLOAT Ek = 0.5f * WSize * WSize;
  const FLOAT c = mMesh->MonostaticStiffness;
  const FLOAT Theta = appAcos(Clamp(mRotation.W, -1.f, 1.f));
  const FLOAT A = GetMaxAngle();
  // The energy left before the largest tilt. Theta is half the tilt, because W is the cosine of
  // the half angle. Upright with c = 4 and A = 0.5, Eb is 0.5; a hit with WSize 3 has Ek = 4.5, so
  // Eb limits it and the speed is 1 times D.
  const FLOAT Eb = 0.5f * c * A * A - 0.5f * c * Square(2.f * Theta);
  // Leaning beyond its largest tilt already: the hit adds no speed.
  const FLOAT Speed = Eb > 0.f ? appSqrt(2.f * Min(Ek, Eb)) * D : 0.f;
  // Stored as momentum; Simulate multiplies by the inverse inertia and gets n * Speed back, except
  // on an axis locked below.
  mAngularImpulse = n * Speed * mInertia;

  const FLOAT Size = mAngularImpulse.Size();
  const FVector Axis = Size > 1e-32f ? mAngularImpulse / Size : FVector();
  const FLOAT XTerm = mAngularImpulse.X * mInverseInertia.X, YTerm = mAngularImpulse.Y * mInverseInertia.Y;
  // The signs put the pivot on the rim the prop leans towards. A push along +X above the base
  // gives a moment about +Y, so SigmaX is 1 and the prop tips over its +X edge.
  const FLOAT SigmaX = mInverseInertia.Y * mAngularImpulse.Y >= 0.f ? 1.f : -1.f;
  const FLOAT SigmaY = mInverseInertia.X * mAngularImpulse.X >= 0.f ? -1.f : 1.f;
  UBOOL bNewPivot = FALSE;
  FVector NewPivot;
  auto LockAxis = [this](INT _Axis) {
    mInertia[_Axis] = LockedInertia;
    mInverseInertia[_Axis] = 1.f / LockedInertia;
  };
  switch (mMesh->MonostaticPivotMode) {
    case 1:
      // In modes 1 to 3 the first hit settles the edge and locks the other axis. Later hits can
      // only rock the prop over that edge or the one opposite.
      if (!bFirstImpulse) break;
      NewPivot = FVector(RimFactor * Ex * SigmaX, 0.f, 0.f);
      LockAxis(0);
      bNewPivot = TRUE;
      break;
    case 2:
      if (!bFirstImpulse) break;
      NewPivot = FVector(0.f, RimFactor * Ey * SigmaY, 0.f);
      LockAxis(1);
      bNewPivot = TRUE;
      break;
    case 3:
      if (!bFirstImpulse) break;
      // The axis with the faster turn wins. With XTerm 0.2 and YTerm -0.9 the prop rocks about Y
      // over its -X edge, and X is locked.
      if (Abs(XTerm) >= Abs(YTerm)) {
        NewPivot = FVector(0.f, RimFactor * Ey * SigmaY, 0.f);
        LockAxis(1);
      } else {
        NewPivot = FVector(RimFactor * Ex * SigmaX, 0.f, 0.f);
        LockAxis(0);
      }
      bNewPivot = TRUE;
      break;
    case 4: {
      FVector Flat(P.X, P.Y, 0.f);
      const FLOAT Squared = Flat.SizeSquared();
      if (Squared < 1e-8f) {
        Flat = FVector();
      } else if (Squared != 1.f) {
        Flat = Flat / appSqrt(Squared);
      }
      // Mode 4 follows the struck side on each hit, at a radius from the mean half extent: 40 and
      // 20 give 30 times RimFactor. A hit on the centre line gives no direction and so no offset.
      NewPivot = Flat * (0.5f * RimFactor * (Ex + Ey));
      bNewPivot = TRUE;
      break;
    }
    default: break;
  }
  if (bNewPivot) {
    // A push that adds no speed has no axis: the swing keeps the side it is judged by.
    if (!Axis.IsZero()) mSwingReference = FQuat(Axis, PI);
    // Later pivots are averaged with the present one, so it does not jump: (10, 0, 0) and (0, 10,
    // 0) give (5, 5, 0).
    mPivot = mPivot.IsZero() ? NewPivot : (mPivot + NewPivot) * 0.5f;
  }
  bFirstImpulse = 0;
}

void UGloamMonostaticMeshComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  AActor* Actor = GetOwner();
  if ((Actor && Actor->Physics != PHYS_None) || !mMesh || !mMesh->IsAttached()) {
    // The owner's physics is not restored here, since that would overwrite the mode that has just
    // taken over.
    if (bActive) EndRocking(FALSE);
    return;
  }
  if (!bActive) return;
  UBOOL bSettled = FALSE;
  Simulate(_DeltaSeconds, bSettled);
  // The pose is written before rocking ends, so that a settled prop is put exactly at rest before
  // the owner's physics comes back.
  ApplyPose();
  if (bSettled) EndRocking(TRUE);
}

void UGloamMonostaticMeshComponent::Simulate(FLOAT _DeltaSeconds, UBOOL& _bOutSettled) {
  UWorld* World = GetWorld();
  const AWorldInfo* Info = World ? World->GetWorldInfo() : nullptr;
  const FLOAT H = Step * (Info ? Info->TimeDilation : 1.f);
  // A step of zero would keep the loop below from ever ending.
  if (H <= 0.f) return;
  const FLOAT c = mMesh->MonostaticStiffness;
  const FLOAT A = GetMaxAngle();
  mTimeAccumulator += _DeltaSeconds;
  // Runs in fixed steps and carries the rest over to the next tick: with H = 0.02, a frame of 0.05
  // runs two steps and leaves 0.01.
  while (mTimeAccumulator >= H) {
    const FLOAT Theta = appAcos(Clamp(mRotation.W, -1.f, 1.f));
    const FLOAT SinTheta = appSin(Theta);
    // Close to upright the axis cannot be read from the rotation, as it would mean dividing by
    // almost zero. Any axis will do there, since the spring term vanishes with the angle.
    const FVector U = SinTheta < 1e-4f ? FVector(1.f, 0.f, 0.f)
                                       : FVector(mRotation.X, mRotation.Y, mRotation.Z) / SinTheta;
    // The spring pulls back in proportion to the full tilt, 2 * Theta. The impulse counts in one
    // step only, as it is cleared further down.
    mAngularVelocity += mAngularImpulse * mInverseInertia - U * (c * H * 2.f * Theta);
    // Still: no turn this step.
    const FLOAT Turn = (mAngularVelocity * H).Size();
    if (Turn > 0.f) {
      mRotation = FQuat(mAngularVelocity.SafeNormal(), Turn) * mRotation;
      if (mRotation.SizeSquared() <= 1e-8f) {
        mRotation = FQuat::Identity;
      } else {
        mRotation.Normalize();
      }
    }
    const FLOAT Dot = mRotation | mSwingReference;
    const FLOAT Side = Dot < 0.f ? -1.f : 1.f;
    // Shifts the prop so that its pivot point stays put while it turns. On the other side of
    // upright the sign flips, which is the same as turning about the opposite rim, at -mPivot.
    mPivotOffset = (mPivot - mRotation.RotateVector(mPivot)) * Side;
    if (Side != mLastSide) {
      // Swinging through upright: damped, and it knocks.
      mLastSide = Side;
      const FLOAT Limit = A * appSqrt(Max(c, 0.f));
      const FLOAT Ratio = Limit > 0.f ? Min(mAngularVelocity.Size() / Limit, CrossingDampingCap) : CrossingDampingCap;
      // Slow crossings and fast ones keep different shares of their speed. At a quarter of the
      // limit, if the cap allows it, a minimum of 0.5 and a maximum of 0.9 give 0.5 * 0.4 + 0.5 =
      // 0.7.
      mAngularVelocity *= appSqrt(Ratio) * (mMesh->MonostaticDampingMax - mMesh->MonostaticDampingMin) +
                          mMesh->MonostaticDampingMin;
      MakeImpact(mAngularVelocity.Size());
    }
    mAngularImpulse = FVector();
    mTimeAccumulator -= H;
    const UBOOL bUpright = Abs(mRotation.X) <= SettleThreshold && Abs(mRotation.Y) <= SettleThreshold &&
                           Abs(mRotation.Z) <= SettleThreshold && Abs(mRotation.W - 1.f) <= SettleThreshold;
    // Speed and tilt must both be small: a prop swinging fast through upright is not settled, and
    // neither is one standing still at its largest tilt. The leftover tilt is then removed.
    if (mAngularVelocity.SizeSquared() <= SettleThreshold && bUpright) {
      mRotation = FQuat::Identity;
      mPivotOffset = FVector();
      _bOutSettled = TRUE;
      break;
    }
  }
}

void UGloamMonostaticMeshComponent::MakeImpact(FLOAT _AngularSpeed) {
  auto* SmartObject = Cast<AGloamSmartObject>(GetOwner());
  if (!SmartObject) return;
  // A crossing at half of PI radians per second gives 0.5, which scales both the audio parameter
  // and the impulse of the hit. The speed passed in is the one after damping.
  const FLOAT Strength = Clamp(_AngularSpeed / PI, 0.f, 1.f);
  UGloamAudioDevice::SetActorGameParameter(SmartObject, ImpactParameter, Strength, NAME_None, 0,
                                           AkCurveInterpolation_Linear);
  FGloamHitDescription Hit;
  Hit.Source = SmartObject;
  Hit.SetHitTypes(ImpactHitType);
  Hit.HitComponent = Cast<UStaticMeshComponent>(mMesh);
  Hit.PhysMaterial = mMesh->PhysMaterialOverride;
  Hit.HitLocation = SmartObject->Location;
  Hit.HitNormal = FVector(1.f, 0.f, 0.f);
  Hit.HitDirection = SmartObject->Rotation.Vector();
  Hit.Impulse = ImpactImpulse * Strength;
  FGloamSORequestResult Result;
  // The prop is struck by itself: it is both the source of the hit and the object that processes
  // it.
  SmartObject->ProcessHit(Result, SmartObject, Hit, 2, FName(TEXT("Default")));
}

void UGloamMonostaticMeshComponent::ApplyPose() {
  if (!mMesh) return;
  // The swing is kept relative to the rest pose, so the rest rotation is applied on top of it, and
  // the pivot offset is turned into world space the same way.
  const FQuat WorldRotation = mRestRotation * mRotation;
  const FVector WorldLocation = mRestLocation + mRestRotation.RotateVector(mPivotOffset);
  AActor* Actor = GetOwner();
  // If the mesh is the owner's collision component the whole actor moves with it; otherwise only
  // the mesh moves within its owner.
  if (Actor && Actor->CollisionComponent == mMesh) {
    Actor->Location = WorldLocation;
    Actor->Rotation = WorldRotation.Rotator();
    Actor->ForceUpdateComponents(FALSE);
    return;
  }
  // The mesh's own placement within its owner.
  FMatrix World = FQuatRotationTranslationMatrix(WorldRotation, WorldLocation);
  const FMatrix Parent = mMesh->GetParentToWorld();
  FMatrix ParentNoScale = Parent;
  // The parent's scale is taken out before inverting, so that it does not get into the mesh's
  // relative offset and rotation.
  ParentNoScale.RemoveScaling();
  const FMatrix Relative = World * ParentNoScale.InverseSafe();
  mMesh->Translation = Relative.GetOrigin();
  mMesh->Rotation = Relative.Rotator();
  mMesh->ConditionalUpdateTransform();
}

void UGloamMonostaticMeshComponent::RegisterProxy(UBOOL _bRegister) {
  // Meshes without a body setup may have no proxy, so callers need not check for one.
  if (!mCollisionProxy) return;
  UWorld* World = mMesh ? mMesh->GetWorld() : GetWorld();
  FCollisionCandidateRegistry* Registry = GetCollisionCandidateRegistry(World);
  if (!Registry) return;
  if (_bRegister) {
    Registry->AddCandidate(mCollisionProxy);
  } else {
    Registry->RemoveCandidate(mCollisionProxy);
  }
}

void UGloamMonostaticMeshComponent::EndRocking(UBOOL _bRestorePhysics) {
  RegisterProxy(FALSE);
  if (mMesh) {
    if (FPhysicsObject* Own = mMesh->GetPhysicsObject()) Own->HoldFlagsClear(PHYSOBJF_AllowSimple, FALSE);
  }
  AActor* Actor = GetOwner();
  if (_bRestorePhysics && Actor) Actor->SetPhysics(EPhysics(mSavedOwnerPhysics));
  // Cleared before detaching, so that Detach does not take the proxy out a second time.
  bActive = 0;
  if (Actor) Actor->DetachComponent(this);
}

void UGloamMonostaticMeshComponent::StopMonostatic() {
  if (bActive) EndRocking(FALSE);
}

void UGloamMonostaticMeshComponent::OnMeshBodyTerminated() {
  // The proxy must not go on pointing at the setup of a body that has ended. The rocking itself
  // continues.
  if (bActive && mCollisionProxy) mCollisionProxy->Mesh.BodySetup = nullptr;
}

void UGloamMonostaticMeshComponent::Attach() {
  Super::Attach();
  // The proxy is listed only while the component is attached, so a reattachment in the middle of a
  // swing has to add it again.
  if (bActive) RegisterProxy(TRUE);
}

void UGloamMonostaticMeshComponent::Detach() {
  if (bActive) RegisterProxy(FALSE);
  Super::Detach();
}

void UGloamMonostaticMeshComponent::BeginDestroy() {
  // The registry holds the bare pointer, so the proxy has to be taken out before it is deleted.
  RegisterProxy(FALSE);
  delete mCollisionProxy;
  mCollisionProxy = nullptr;
  Super::BeginDestroy();
}
