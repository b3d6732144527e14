/*
 * Swaps an intact mesh for a skeletal mesh of pieces, throws the pieces and later removes them.
 * RequestBreak only records the hit; Tick then carries the state from Requested through Simulating
 * and Hidden to Finished, calling Break on the first step. The timer is shared by the stages and
 * restarts with each. No step leads back to Idle, so a component breaks once.
 */
#include "GloamBreakableMeshComponent.h"

#include "CollisionCandidates.h"
#include "RigidBodyPhysics.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "ZudidStack.h"

IMPLEMENT_CLASS(UGloamBreakableMeshComponent) {
  CONFIG(Engine);
  PROPERTY(mSimulationTime);
  PROPERTY(mIntactMesh);
  PROPERTY(mBrokenMesh);
  PROPERTY(mBreakState, CPF_Transient);
  PROPERTY(mImpulseMode, CPF_Transient);
  PROPERTY(mImpulseLevel, CPF_Transient);
  PROPERTY(mHit, CPF_Transient);
  PROPERTY(mForceControlState);
  PROPERTY(mTimer, CPF_Transient);
}

void UGloamBreakableMeshComponent::SetMeshes(UPrimitiveComponent* _IntactMesh, USkeletalMeshComponent* _BrokenMesh) {
  mIntactMesh = _IntactMesh;
  mBrokenMesh = _BrokenMesh;
}

void UGloamBreakableMeshComponent::RequestBreak(const FGloamHitDescription& _Hit, BYTE _ImpulseMode, BYTE _ImpulseLevel) {
  // Only the first request counts: once the state has left Idle, later hits do not replace the
  // stored one.
  if (!mIntactMesh || !mBrokenMesh || mBreakState != BREAKABLEMESH_Idle) return;
  // The swap needs the intact mesh on the actor and the pieces still off it.
  if (!mIntactMesh->IsAttached() || mBrokenMesh->IsAttached() || !mBrokenMesh->SkeletalMesh) return;
  mBreakState = BREAKABLEMESH_Requested;
  mHit = _Hit;
  mImpulseMode = _ImpulseMode;
  mImpulseLevel = _ImpulseLevel;
}

void UGloamBreakableMeshComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  switch (mBreakState) {
    case BREAKABLEMESH_Requested:
      Break();
      mTimer = 0.f;
      mBreakState = BREAKABLEMESH_Simulating;
      break;
    case BREAKABLEMESH_Simulating: {
      if (!mBrokenMesh) break;
      // Time stands still while the pieces' animation is paused, so a pause does not use up the
      // simulation.
      if (!mBrokenMesh->bPauseAnims) mTimer += _DeltaSeconds;
      // The simulation ends when its time is up, or earlier if the pieces have spread beyond
      // MaxSpread.
      if (mTimer < mSimulationTime && mBrokenMesh->Bounds.BoxExtent.Size() <= MaxSpread) break;
      // Taken off the refresh list while the physics object still exists; the next call tears it
      // down.
      RemoveFromCollisionRefreshList(mBrokenMesh->GetPhysicsObject());
      mBrokenMesh->TermComponentRBPhys(nullptr);
      mBrokenMesh->SetHiddenGame(TRUE);
      mTimer = 0.f;
      mBreakState = BREAKABLEMESH_Hidden;
      break;
    }
    case BREAKABLEMESH_Hidden:
      mTimer += _DeltaSeconds;
      if (mTimer < RemoveDelay) break;
      if (AActor* Actor = GetOwner()) Actor->DetachComponent(mBrokenMesh);
      mBreakState = BREAKABLEMESH_Finished;
      break;
    default: break;
  }
}

void UGloamBreakableMeshComponent::Break() {
  AActor* Actor = GetOwner();
  if (!Actor || !mIntactMesh || !mBrokenMesh) return;
  // The pieces take the intact mesh's place on the actor.
  mIntactMesh->TermComponentRBPhys(nullptr);
  mBrokenMesh->Translation = mIntactMesh->Translation;
  mBrokenMesh->Rotation = mIntactMesh->Rotation;
  mBrokenMesh->Scale = mIntactMesh->Scale;
  mBrokenMesh->Scale3D = mIntactMesh->Scale3D;
  mBrokenMesh->AbsoluteTranslation = mIntactMesh->AbsoluteTranslation;
  mBrokenMesh->AbsoluteRotation = mIntactMesh->AbsoluteRotation;
  mBrokenMesh->AbsoluteScale = mIntactMesh->AbsoluteScale;
  // Saved before the detach, so the pieces can be given exactly this world transform once
  // attached.
  const FMatrix IntactToWorld = mIntactMesh->LocalToWorld;
  Actor->DetachComponent(mIntactMesh);
  Actor->AttachComponent(mBrokenMesh);
  Actor->CollisionComponent = mBrokenMesh;
  if (!mBrokenMesh->LocalToWorld.Equals(IntactToWorld)) {
    mBrokenMesh->LocalToWorld = IntactToWorld;
    mBrokenMesh->ConditionalUpdateTransform();
  }

  // A simulated body that rigid bodies collide with.
  mBrokenMesh->BlockRigidBody = TRUE;
  mBrokenMesh->RBChannel = mIntactMesh->RBChannel;
  mBrokenMesh->RBCollideWithChannels = mIntactMesh->RBCollideWithChannels;
  mBrokenMesh->SetHasPhysicsAssetInstance(TRUE);
  // Attaching may already have linked the physics, and then it must not be set up a second time.
  if (!mBrokenMesh->bPhysicsSceneLinked) mBrokenMesh->InitComponentRBPhys(FALSE);
  RequestForceControlStack(mBrokenMesh);
  if (mBrokenMesh->ZudidStack && mForceControlState) mBrokenMesh->ZudidStack->PushState(mForceControlState, -1.f, -1.f);
  Actor->SetTickGroup(TG_PostAsyncWork);
  Actor->SetPhysics(PHYS_None);
  Actor->Velocity = FVector();
  // Tick removes this entry again when the simulation ends.
  AddToCollisionRefreshList(mBrokenMesh->GetPhysicsObject());
  // The fresh bodies are put where the pieces are now, so that the mesh's next update does not
  // teleport them and take their throw away.
  mBrokenMesh->TickZudidStack(0.f);
  ThrowPieces();
}

FVector UGloamBreakableMeshComponent::GetThrowDirection(const FVector& _BodyCentre) const {
  if (mImpulseMode != BREAKABLEMESH_ImpulseFromCentre) return mHit.HitDirection;
  FVector Direction = _BodyCentre - (mBrokenMesh ? mBrokenMesh->Bounds.Origin : FVector());
  // Pieces level with the centre still leave a little upwards.
  const FLOAT Length = Direction.Size();
  // With MinUpward at 0.2, a direction of (3, 4, 0) has length 5 and gets a Z of 1. Pieces below
  // the centre are raised the same way. The result is not of unit length; ThrowPieces normalises
  // it.
  if (Direction.Z < MinUpward * Length) Direction.Z = MinUpward * Length;
  return Direction;
}

void UGloamBreakableMeshComponent::ThrowPieces() {
  // Levels 1 to 3 pick entries 0 to 2 of the speed table; with another level the pieces get no
  // impulse.
  if (mImpulseLevel < 1 || mImpulseLevel > 3) return;
  const FLOAT Speed = ThrowSpeeds[mImpulseLevel - 1];
  UPhysicsAssetInstance* Instance = mBrokenMesh->PhysicsAssetInstance;
  if (!Instance) return;
  for (URB_BodyInstance* Body : Instance->Bodies) {
    if (!Body || !Body->BodyActor) continue;
    // Continuous collision keeps fast, small pieces from passing through thin geometry between two
    // steps.
    SetShapeFilterFlag(SHAPEFILTER_ContinuousCollision, TRUE, Body);
    FVector Direction = GetThrowDirection(Body->GetGlobalPose().GetOrigin());
    // A body exactly at the centre has no direction; it stays zero and gets no push.
    if (Direction.Size() > 0.f) Direction = Direction.SafeNormal();
    Body->AddImpulse(Direction * Speed, TRUE);
  }
}
